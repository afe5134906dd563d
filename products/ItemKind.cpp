/*
 * Builds the descriptions of products and accessories that the catalogue code works from, one
 * shared object for each kind. makeKind sets the members for which the kinds have unrelated
 * values, then fillCommon derives the rest from the word, the prefix and the picker's class name,
 * so the two steps can't be swapped. Callers get constant references through productKind,
 * adjunctKind or itemKind. The stock switch is not part of the stored data: useStock reads the
 * global each time.
 */
#include "products/ItemKind.h"

#include "core/Globals.h"

namespace products {

namespace {

// The facts in which the two kinds differ, side by side: the product's
// value first, the accessory's second.
ItemKind makeKind(ItemKindId id)
{
    const bool p = id == ItemKindId::Product;
    // The literals hold Chinese text, so they are decoded as UTF-8; a Latin-1 conversion would
    // garble the captions.
    auto pick = [p](const char *product, const char *adjunct) { return QString::fromUtf8(p ? product : adjunct); };
    ItemKind k;
    k.id = id;
    k.word = pick("产品", "配件");
    k.masterTable = pick("BOM_ENDPRODUCT_TABLE", "QZ_ENDPRODUCT_ADJUNCT_TABLE");
    k.typeTable = pick("BOM_ENDPRODUCT_TYPE_TABLE", "QZ_ADJUNCT_TYPE_TABLE");
    k.prefix = pick("ENDPRODUCT_", "ADJUNCT_");
    k.hasRepairDate = !p;
    // For products both strings stay empty, so code that uses them has to test hasRepairDate
    // first.
    if (!p) {
        k.repairDateColumn = QStringLiteral("ADJUNCT_REPAIR_DATE");
        k.repairDatePickTable = QStringLiteral("QZ_ADJUNCT_REPAIR_DATE_TABLE");
    }
    k.salesTable = pick("QZ_CLIENT_BUY_TABLE", "QZ_CLIENT_BUY_ADJUNCT_TABLE");
    // The window classes: the catalogue and its edit dialog spell the product
    // "EndProduct", the type windows and the item picker "Endproduct".
    const QString window = pick("EndProduct", "Adjunct"), typed = pick("Endproduct", "Adjunct");
    // Products give TEndProductForm here but TEndproductTypeForm on the next line; for accessories
    // both spellings are "Adjunct". A changed letter case yields a different class name.
    k.catalogueClass = QStringLiteral("T") + window + QStringLiteral("Form");
    k.typeEditorClass = QStringLiteral("T") + typed + QStringLiteral("TypeForm");
    k.typePickerClass = QStringLiteral("TSelect") + typed + QStringLiteral("TypeForm");
    k.editDialogClass = QStringLiteral("TEdit") + window + QStringLiteral("Form");
    k.itemPickerClass = QStringLiteral("TSelect") + typed + QStringLiteral("EditForm");
    k.catalogueGridKey = window + QStringLiteral("Form");
    k.pickerGridTable = pick("SYS_SELECT_EMPLOYEE_PICTURE_TABLE", "SYS_CLIENT_SELL_DBGRID_SUM1_TABLE");
    k.pickerGridKeepsOrder = !p;
    k.pickerDuplicateName = pick("已有此产品记录,产品名称和型号重复", "配件名称重复");
    // These messages differ between the kinds in more than the word, so they are written out whole
    // instead of being composed in fillCommon.
    k.typeHasItems = pick("产品数据库中有该产品类别的产品记录，该产品类别不能删除",
                          "有该配件类别下的配件资料,不能删除该配件类别");
    k.typeHasSales = pick("会员购买产品数据库中有该产品类别的产品记录，该产品类别不能删除",
                          "客户购买的产品有该配件类别下的配件资料,不能删除该配件类别");
    return k;
}

// The members that are the kind word put into one pattern.
void fillCommon(ItemKind &k)
{
    // A reference to the member itself, so nothing below may assign k.word.
    const QString &w = k.word;
    // The prefix brings its own trailing underscore, so the parts join without another: "QZ_" +
    // "ADJUNCT_" + "MASTER_PICTURE_TABLE" gives QZ_ADJUNCT_MASTER_PICTURE_TABLE.
    k.pictureTable = QStringLiteral("QZ_") + k.prefix + QStringLiteral("MASTER_PICTURE_TABLE");
    k.fileTable = QStringLiteral("QZ_") + k.prefix + QStringLiteral("MASTER_FILE_TABLE");
    k.stockInTable = QStringLiteral("QZ_INTO_") + k.prefix + QStringLiteral("TABLE");
    k.catalogueGridTable = QStringLiteral("SYS_") + k.prefix + QStringLiteral("NAME_TABLE");
    // Drops the leading T of the class name: TSelectEndproductEditForm becomes
    // "SelectEndproductEditForm". makeKind must have set itemPickerClass by now, or the key would
    // be empty.
    k.pickerGridKey = k.itemPickerClass.mid(1);
    k.recordIdColumn = k.prefix + QStringLiteral("RECORD_ID");
    k.typeIdColumn = k.prefix + QStringLiteral("TYPE_ID");
    k.typeNameColumn = k.prefix + QStringLiteral("TYPE_NAME");
    k.nameColumn = k.prefix + QStringLiteral("NAME");
    k.storeColumn = k.prefix + QStringLiteral("STORE_NUMBER");
    k.rootCaption = w + QStringLiteral("类别");
    k.catalogueCaption = w + QStringLiteral("资料录入编辑窗口");
    k.typeEditorCaption = w + QStringLiteral("类别资料录入编辑窗口");
    k.typePickerCaption = w + QStringLiteral("类别选择窗口");
    k.itemPickerCaption = w + QStringLiteral("选择编辑窗口");
    k.costPriceCaption = w + QStringLiteral("成本价格输入、编辑、显示窗口");
    k.stockSwitchName = w + QStringLiteral("入出库管理");
    k.catalogueProgram = w + QStringLiteral("资料录入编辑");
    k.typeProgram = w + QStringLiteral("类别录入编辑");
    k.stockInProgram = w + QStringLiteral("入库资料管理");
    k.findCaption = w + QStringLiteral("资料");
    k.itemReportTitle = w + QStringLiteral("资料报表");
    k.typeReportTitle = w + QStringLiteral("类别资料列表");
    k.duplicateName = w + QStringLiteral("名称重复");
    // The text names four levels in words; it has to change together with MaxTypeLevel.
    k.depthLimit = w + QStringLiteral("类别只能有四级");
    k.typeHasChildren = QStringLiteral("请先删除该") + w + QStringLiteral("类别的下级") + w + QStringLiteral("类别");
    k.noTypesYet = QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“") + w +
                   QStringLiteral("类别录入编辑”窗口输入") + w + QStringLiteral("类别资料");
    k.chooseTypeNode = QStringLiteral("必须选择一个") + w + QStringLiteral("类别节点");
    k.chooseTypeNodeParen = QStringLiteral("必须选择一个") + w + QStringLiteral("类别(节点)");
    k.chooseItem = QStringLiteral("必须选择一个") + w;
    k.noItemCostPrice = QStringLiteral("没有") + w + QStringLiteral("纪录，不能显示成本价格");
    k.noItemRecord = QStringLiteral("没有") + w + QStringLiteral("记录");
    k.fileRowsDeleteFailed = QStringLiteral("该") + w + QStringLiteral("电子文档记录删除过程发生错误");
    k.pictureRowsDeleteFailed = QStringLiteral("该") + w + QStringLiteral("图片文件记录删除过程发生错误");
}

ItemKind build(ItemKindId id)
{
    ItemKind k = makeKind(id);
    fillCommon(k);
    return k;
}

} // namespace

// Reads the global at each call, so a description built before the switch was loaded still gives
// the current answer.
bool ItemKind::useStock() const { return isProduct() ? qz::UseProductStock : qz::UseAdjunctStock; }

const ItemKind &productKind()
{
    // Built on the first call, whatever the order in which other files' statics are initialised.
    // The object stays at one address, which StockInKind relies on when it keeps a pointer to it.
    static const ItemKind kind = build(ItemKindId::Product);
    return kind;
}

const ItemKind &adjunctKind()
{
    static const ItemKind kind = build(ItemKindId::Adjunct);
    return kind;
}

// Any id other than Product gives the accessories.
const ItemKind &itemKind(ItemKindId id) { return id == ItemKindId::Product ? productKind() : adjunctKind(); }

} // namespace products
