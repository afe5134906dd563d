#pragma once
// The two kinds of catalogue item, products and accessories. Every window of
// the catalogue (catalogue window, type tree editor, type picker, item edit
// dialog, item picker, stock-in, totals, ledger, documents and pictures) is
// written once and handed one of these descriptions; everything in which the
// two builds differ is a member here, everything else is the same code.
//
//   const products::ItemKind &kind = products::productKind();
//   query->setSql("SELECT * FROM " + kind.masterTable);
//
// The rules every writer of the four catalogue tables applies (descriptors,
// generated values, checks, update statements, type tree loading, the delete
// checks of a type and the attachment cascade of an item) live in
// products/CatalogueRules.h.

#include <QString>

namespace products {

enum class ItemKindId { Product, Adjunct };

struct ItemKind {
    ItemKindId id;
    QString word; // "产品" / "配件", in captions and messages

    // Tables and columns.
    QString masterTable;    // BOM_ENDPRODUCT_TABLE / QZ_ENDPRODUCT_ADJUNCT_TABLE
    QString typeTable;      // BOM_ENDPRODUCT_TYPE_TABLE / QZ_ADJUNCT_TYPE_TABLE
    QString prefix;         // "ENDPRODUCT_" / "ADJUNCT_"
    QString recordIdColumn; // ENDPRODUCT_RECORD_ID
    QString typeIdColumn;   // ENDPRODUCT_TYPE_ID
    QString typeNameColumn; // ENDPRODUCT_TYPE_NAME (type table; a lookup column of the master)
    QString nameColumn;     // ENDPRODUCT_NAME
    QString storeColumn;    // ENDPRODUCT_STORE_NUMBER
    bool hasRepairDate = false;       // ADJUNCT_REPAIR_DATE ("保修期限")
    QString repairDateColumn;         // empty for products
    QString repairDatePickTable;      // QZ_ADJUNCT_REPAIR_DATE_TABLE
    QString pictureTable;   // QZ_ENDPRODUCT_MASTER_PICTURE_TABLE
    QString fileTable;      // QZ_ENDPRODUCT_MASTER_FILE_TABLE
    QString stockInTable;   // QZ_INTO_ENDPRODUCT_TABLE
    QString salesTable;     // table whose rows keep the item's type id (type delete check)

    // Type tree.
    QString rootCaption;    // "产品类别" / "配件类别"

    // Windows.
    QString catalogueClass, catalogueCaption;   // TEndProductForm, "产品资料录入编辑窗口"
    QString typeEditorClass, typeEditorCaption; // TEndproductTypeForm, "产品类别资料录入编辑窗口"
    QString typePickerClass, typePickerCaption; // TSelectEndproductTypeForm, "产品类别选择窗口"
    QString editDialogClass;                    // TEditEndProductForm
    QString itemPickerClass, itemPickerCaption; // TSelectEndproductEditForm, "产品选择编辑窗口"
    QString costPriceCaption;                   // "产品成本价格输入、编辑、显示窗口"

    // Switch, rights, grid and report keys.
    QString stockSwitchName;   // "产品入出库管理" (SYS_ID_TABLE)
    QString catalogueProgram;  // "产品资料录入编辑", group StockGroup
    QString typeProgram;       // "产品类别录入编辑", group BasicGroup
    QString stockInProgram;    // "产品入库资料管理", group StockGroup
    QString catalogueGridKey;  // "EndProductForm"
    QString catalogueGridTable; // SYS_ENDPRODUCT_NAME_TABLE
    QString pickerGridKey;     // "SelectEndproductEditForm"
    QString pickerGridTable;   // SYS_SELECT_EMPLOYEE_PICTURE_TABLE
    bool pickerGridKeepsOrder = false;
    QString findCaption;       // "产品资料"
    QString itemReportTitle;   // "产品资料报表"
    QString typeReportTitle;   // "产品类别资料列表"

    // Messages.
    QString duplicateName;        // catalogue window: "产品名称重复"
    QString pickerDuplicateName;  // item picker: "已有此产品记录,产品名称和型号重复"
    QString depthLimit;           // "产品类别只能有四级"
    QString typeHasChildren;      // "请先删除该产品类别的下级产品类别"
    QString typeHasItems;         // items of the type exist
    QString typeHasSales;         // sales of the type exist
    QString noTypesYet;           // "必须先在“基本数据录入编辑”菜单下打开“产品类别录入编辑”窗口输入产品类别资料"
    QString chooseTypeNode;       // "必须选择一个产品类别节点"
    QString chooseTypeNodeParen;  // "必须选择一个产品类别(节点)"
    QString chooseItem;           // "必须选择一个产品"
    QString noItemCostPrice;      // "没有产品纪录，不能显示成本价格"
    QString noItemRecord;         // "没有产品记录"
    QString fileRowsDeleteFailed;    // "该产品电子文档记录删除过程发生错误"
    QString pictureRowsDeleteFailed; // "该产品图片文件记录删除过程发生错误"

    // The stock-in switch of this kind as read at start-up.
    bool useStock() const;
    bool isProduct() const { return id == ItemKindId::Product; }
};

// Program groups of the catalogue rights.
inline const QString StockGroup = QStringLiteral("产品库存管理");
inline const QString BasicGroup = QStringLiteral("基本数据录入编辑");
// Id of the (row-less) root of every type tree.
inline const QString RootTypeId = QStringLiteral("G001");
// Deepest level of a type below the root.
constexpr int MaxTypeLevel = 4;

const ItemKind &productKind();
const ItemKind &adjunctKind();
const ItemKind &itemKind(ItemKindId id);

} // namespace products
