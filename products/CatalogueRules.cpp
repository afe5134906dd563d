/*
 * Builds the column descriptions, SQL text, checks and delete steps shared by the windows on item
 * and type tables, with an ItemKind supplying the table and column names so that products and
 * accessories take the same path. One record description per kind and table feeds the window's
 * fields, the id generation, the checks and the update statements. The type tree loads one level
 * at a time, its expanding handler setting the queries for the node being opened. Deletes keep a
 * fixed order: attachment ids are read while their rows exist, rows go inside a transaction, and
 * files are removed only after the commit, since a rollback cannot bring a file back.
 */
#include "products/CatalogueRules.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZTreeView.h"
#include "core/SqlDialect.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "records/RecordKind.h"
#include "shell/options/TreeHelpers.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVariant>

#include <list>

namespace products {

namespace {

const QString kAudit = QStringLiteral("EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE");

// The create stamps, named for the message of an empty value.
qz::TInsertDataArray namedCreateStamps()
{
    // Relies on CreateStamps() giving at least two entries, the name first and the date second;
    // another order there would swap the two captions.
    qz::TInsertDataArray stamps = records::CreateStamps();
    stamps[0].DisplayName = QStringLiteral("建档人员");
    stamps[1].DisplayName = QStringLiteral("建档日期");
    return stamps;
}

// The columns the catalogue window and the item picker end with.
std::vector<records::Column> itemTail(const ItemKind &kind)
{
    return {{.field = "NOTE", .caption = "备注", .find = "T"},
            {.field = "CREATE_NAME", .caption = "建档人员", .find = "T"},
            {.field = "CREATE_DATE", .caption = "建档日期", .type = "D", .find = "D"},
            {.field = "EDIT_NAME", .caption = "修改人员", .find = "T"},
            {.field = "EDIT_DATE", .caption = "修改日期", .type = "D", .find = "D"},
            {.field = KeptText(kind.typeIdColumn), .caption = KeptText(kind.typeIdColumn), .required = true,
             .hidden = true},
            {.field = KeptText(kind.recordIdColumn), .caption = "记录编号", .required = true, .hidden = true}};
}

records::RecordKind makeItemRecord(const ItemKind &kind)
{
    // Seven columns of its own, to which the loop below adds the seven of itemTail. The order here
    // is the order of the field list.
    records::RecordKind record{
        .table = kind.masterTable,
        .key = {kind.recordIdColumn},
        .id = {.field = KeptText(kind.recordIdColumn), .kind = "T", .digits = 12, .prefix = "C"},
        .duplicateMessage = QStringLiteral("纪录编号重复"),
        .columns = {{.field = KeptText(kind.typeNameColumn), .caption = KeptText(kind.rootCaption), .required = true,
                     .footer = "合计"},
                    {.field = KeptText(kind.nameColumn), .caption = KeptText(kind.word + QStringLiteral("名称")),
                     .find = "T", .required = true, .footer = "@Count"},
                    {.field = "COST_PRICE", .caption = "成本价格", .type = "N", .hidden = true},
                    {.field = "SELL_PRICE", .caption = "销售价格", .type = "N", .find = "T"},
                    {.field = KeptText(kind.storeColumn), .caption = "库存数量", .type = "N", .find = "T",
                     .footer = "@Sum"},
                    {.field = "COST_MONEY_STOREROOM", .caption = "成本金额", .type = "N", .hidden = true,
                     .footer = "@Sum", .moneyDigits = 11},
                    {.field = "SELL_MONEY_STOREROOM", .caption = "售价金额", .type = "N", .width = 19,
                     .footer = "@Sum", .moneyDigits = 11}}};
    for (const records::Column &c : itemTail(kind))
        record.columns.push_back(c);
    return record;
}

records::RecordKind makeTypeRecord(const ItemKind &kind)
{
    return records::RecordKind{
        .table = kind.typeTable,
        .key = {kind.typeIdColumn},
        .id = {.field = KeptText(kind.typeIdColumn), .kind = "T", .digits = 12},
        .duplicateMessage = QStringLiteral("纪录编号重复"),
        .columns = records::WithNoteAndEditStamps(
            {{.field = "ORDER_ID", .caption = "记录编号", .required = true},
             {.field = KeptText(kind.typeIdColumn), .caption = "记录编号"},
             {.field = KeptText(kind.typeNameColumn), .caption = KeptText(kind.rootCaption), .find = "T",
              .required = true}})};
}

// `columns` must not be empty, since the last one becomes the trigger field. Columns beyond
// ItemCount are not taken into the check. ORDER_ID gets the value kind "N", other columns "C".
qz::TCheckData uniqueCheck(const QString &table, const QString &keyColumn, const QStringList &columns,
                           const QString &message, QWidget *control = nullptr)
{
    qz::TCheckData c;
    c.SqlHead = QStringLiteral("SELECT ") + keyColumn + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    for (int i = 0; i < columns.size() && i < qz::TCheckData::ItemCount; ++i) {
        c.Items[i].FieldName = columns[i];
        c.Items[i].ColumnName = columns[i];
        c.Items[i].ValueKind = columns[i] == QLatin1String("ORDER_ID") ? QStringLiteral("N") : QStringLiteral("C");
    }
    c.TriggerField = columns.last();
    c.Message = message;
    c.IsDuplicateCheck = true;
    c.CheckControl = control;
    return c;
}

QString typeChildrenSql(const ItemKind &kind)
{
    // The text stops at the equals sign because the parent's id has to follow it; that is why
    // TypeTreeExpanding hands over the ORDER BY part separately.
    return QStringLiteral("SELECT ") + kind.typeIdColumn + QStringLiteral(",") + kind.typeNameColumn +
           QStringLiteral(",ORDER_ID FROM ") + kind.typeTable + QStringLiteral(" WHERE PRIOR_ID = ");
}

QString typeCountSql(const ItemKind &kind)
{
    return QStringLiteral("SELECT Count(") + kind.typeIdColumn + QStringLiteral(") FROM ") + kind.typeTable +
           QStringLiteral(" WHERE PRIOR_ID = ");
}

} // namespace

// ---- Descriptors ------------------------------------------------------------

const char *KeptText(const QString &text)
{
    // Each call adds an entry, also for a text kept before, and none is ever erased, so the
    // returned pointers stay valid.
    static std::list<QByteArray> texts;
    return texts.emplace_back(text.toUtf8()).constData();
}

const records::RecordKind &ItemRecordKind(const ItemKind &kind)
{
    // Both kinds are built on the first call, whichever is asked for. The array order must match
    // the index below: 0 for products, 1 for accessories. `kind` only picks the slot, so its own
    // names are not read here.
    static const records::RecordKind kinds[2] = {makeItemRecord(productKind()), makeItemRecord(adjunctKind())};
    return kinds[kind.isProduct() ? 0 : 1];
}

const records::RecordKind &TypeRecordKind(const ItemKind &kind)
{
    // Built and indexed in the same way as the item records; the returned reference stays valid
    // while the program runs.
    static const records::RecordKind kinds[2] = {makeTypeRecord(productKind()), makeTypeRecord(adjunctKind())};
    return kinds[kind.isProduct() ? 0 : 1];
}

qz::TFieldsDataArrayPtr CatalogueFields(const ItemKind &kind)
{
    return ItemRecordKind(kind).fields();
}

qz::TFieldsDataArrayPtr PickerFields(const ItemKind &kind)
{
    std::vector<records::Column> columns{
        {.field = KeptText(kind.typeNameColumn), .caption = KeptText(kind.rootCaption), .required = true},
        {.field = KeptText(kind.nameColumn), .caption = KeptText(kind.word + QStringLiteral("名称")), .find = "T",
         .required = true},
        {.field = KeptText(kind.storeColumn), .caption = "库存数量", .type = "N", .find = "T", .required = true},
        {.field = "COST_PRICE", .caption = "成本价格", .type = "N", .hidden = true},
        {.field = "SELL_PRICE", .caption = "销售价格", .type = "N", .find = "T"}};
    // The warranty column stands between the five columns above and the seven of itemTail: 5 + 7 =
    // 12 without it, 13 with it.
    if (kind.hasRepairDate)
        columns.push_back({.field = KeptText(kind.repairDateColumn), .caption = "保修期限", .find = "DT"});
    for (const records::Column &c : itemTail(kind))
        columns.push_back(c);
    return records::FieldsOf(columns);
}

qz::TFieldsDataArrayPtr TypeFields(const ItemKind &kind)
{
    return TypeRecordKind(kind).fields();
}

void SetFieldVisible(const qz::TFieldsDataArrayPtr &fields, const QString &name, bool visible)
{
    // A width of -2 marks a hidden column. Showing replaces only that mark, with 19 for money
    // cells and 0 for others, so a width already set on a visible column is kept. Hiding
    // overwrites the width, so a column hidden and shown again comes back with 19 or 0.
    for (qz::TFieldsData &f : *fields) {
        if (f.FieldName != name)
            continue;
        f.Visible = visible;
        if (visible && f.DisplayWidth == -2)
            f.DisplayWidth = f.MoneyCells ? 19 : 0;
        else if (!visible)
            f.DisplayWidth = -2;
    }
}

qz::TCheckDataArrayPtr ItemChecks(const ItemKind &kind, const QString &nameMessage)
{
    auto c = qz::newCheckDataArray();
    // The name check stands ahead of the record id check in the list.
    c->append(uniqueCheck(kind.masterTable, kind.recordIdColumn, {kind.nameColumn}, nameMessage));
    c->append(*ItemRecordKind(kind).checks());
    return c;
}

qz::TCheckDataArrayPtr TypeChecks(const ItemKind &kind, QWidget *orderControl)
{
    auto c = qz::newCheckDataArray();
    // uniqueCheck makes the last column, ORDER_ID, the trigger. The change through back() below
    // has to come before the type id checks are appended, or it would alter one of those instead.
    c->append(uniqueCheck(kind.typeTable, kind.typeIdColumn, {QStringLiteral("PRIOR_ID"), QStringLiteral("ORDER_ID")},
                          QStringLiteral("序号重复"), orderControl));
    // A sibling order the user typed is refused, not drawn anew.
    c->back().TriggerField = QStringLiteral("PRIOR_ID");
    c->append(*TypeRecordKind(kind).checks());
    return c;
}

void FillItemInsertData(const ItemKind &kind, qz::TInsertDataArray &data)
{
    // The assignment drops what `data` held before, so filling the same array twice does not
    // double the entries.
    data = namedCreateStamps();
    data.append(ItemRecordKind(kind).idInsert());
}

void FillTypeInsertData(const ItemKind &kind, qz::TInsertDataArray &data)
{
    data.clear();
    data.append(TypeRecordKind(kind).idInsert());
    data.append(namedCreateStamps());
    qz::TInsertData order;
    order.FieldName = QStringLiteral("ORDER_ID");
    order.DisplayName = QStringLiteral("记录编号");
    order.Kind = QStringLiteral("C");
    data.append(order);
    // Has to follow the append of ORDER_ID, because SetTypeOrderParent only changes an entry it
    // finds. The root is the starting parent; a window adding below another type calls it again.
    SetTypeOrderParent(data, RootTypeId);
}

void SetTypeOrderParent(qz::TInsertDataArray &data, const QString &parentId)
{
    // The condition is replaced, not extended, so the parent can be changed repeatedly. Parent
    // G001 gives " PRIOR_ID = 'G001'". An array without an ORDER_ID entry stays as it is.
    for (qz::TInsertData &d : data)
        if (d.FieldName == QLatin1String("ORDER_ID"))
            d.Condition = QStringLiteral(" PRIOR_ID = ") + qz::quoted(parentId);
}

void FillEditStamps(qz::TEditDataArray &data)
{
    data = records::EditStamps();
}

void SetupItemUpdateSql(const ItemKind &kind, platform::UpdateSql *update, bool pickerKey)
{
    QStringList extraKey;
    // `pickerKey` has an effect for products only; accessories keep the plain record id key even
    // when it is set.
    if (pickerKey && kind.isProduct())
        extraKey << kind.typeIdColumn << kind.nameColumn;
    ItemRecordKind(kind).setupFullSql(update, extraKey);
}

void SetupTypeUpdateSql(const ItemKind &kind, platform::UpdateSql *update)
{
    TypeRecordKind(kind).setupFullSql(update);
}

QString TypeLookupSql(const ItemKind &kind)
{
    return QStringLiteral("SELECT ") + kind.typeIdColumn + QStringLiteral(",") + kind.typeNameColumn +
           QStringLiteral(" FROM  ") + kind.typeTable;
}

void AddTypeNameLookup(const ItemKind &kind, platform::DataSet *items, platform::DataSet *types)
{
    // A field already present is left alone, so a second call adds no second column of the same
    // name.
    if (items->findField(kind.typeNameColumn))
        return;
    platform::Field *f =
        items->addField(kind.typeNameColumn, platform::FieldType::String, 20, platform::FieldKind::Lookup);
    f->setLookup(types, kind.typeIdColumn, kind.typeIdColumn, kind.typeNameColumn);
}

void EnsureTypeInLookup(const ItemKind &kind, platform::Query *types, const QString &typeId)
{
    if (!types || typeId.isEmpty())
        return;
    // A query opened just now reads the current rows, so the search for the type can be left out.
    if (!types->isActive()) {
        types->open();
        return;
    }
    // Looks up the id by itself rather than the name, so a type whose name is null is not taken
    // for a missing one. Closing first makes open() read the table again.
    if (types->lookup(kind.typeIdColumn, {typeId}, kind.typeIdColumn).isNull()) {
        types->close();
        types->open();
    }
}

// ---- Type tree ----------------------------------------------------------------

void SetupTypeTree(const ItemKind &kind, qz::TQZTreeView *tree)
{
    tree->setDataBaseName(qz::QZCardDatabase);
    tree->RootId = RootTypeId;
    tree->RootName = kind.rootCaption;
    tree->SetupTree(0, QString(), QString(), QString(), QString(), 0);
    tree->SetupTree(1, QString(), QString(), QStringLiteral("A"), QString(), 0);
    // The handler keeps the address of the kind, not a copy, so both the kind and the tree must
    // outlive any expanding of nodes.
    const ItemKind *k = &kind;
    tree->OnExpanding = [k, tree](QTreeWidgetItem *node) { TypeTreeExpanding(*k, tree, node); };
    tree->HookTreeEvents();
}

void BuildTypeTree(qz::TQZTreeView *tree)
{
    tree->BuildTree();
    // A tree that came out empty has no node to select, and topLevelItem(0) would be null.
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

void TypeTreeExpanding(const ItemKind &kind, qz::TQZTreeView *tree, QTreeWidgetItem *node)
{
    // Both slots are emptied before the level is tested, so that a node outside the range does not
    // load with the queries left from the node expanded before it.
    tree->SetupTree(0, QString(), QString(), QString(), QString(), 0);
    tree->SetupTree(1, QString(), QString(), QString(), QString(), 0);
    const int level = TypeNodeLevel(node);
    if (level < 0 || level > MaxTypeLevel)
        return;
    tree->SetupTree(0, typeChildrenSql(kind), QStringLiteral(" ORDER BY ORDER_ID"), QStringLiteral("C"), QString(),
                    0);
    // Children of a level-4 type are listed without asking for theirs, so
    // nothing below level 5 shows as expandable.
    if (level < MaxTypeLevel)
        tree->SetupTree(1, typeCountSql(kind), QString(), QStringLiteral("C"), QString(), 0);
}

void ReadChosenType(const ItemKind &kind, const qz::TQZTreeView *tree, QTreeWidgetItem *node, QString &typeId,
                    QString &typeName)
{
    // The root is the top-level item, so having a parent is what tells a type from the root.
    const bool type = node && node->parent();
    typeId = type ? tree->GetNodeId(node) : RootTypeId;
    typeName = type ? tree->GetNodeName(node) : kind.rootCaption;
}

int TypeNodeLevel(const QTreeWidgetItem *node)
{
    if (!node)
        return -1;
    int level = 0;
    // Counts the steps up to the top: a type directly under the root has one parent and gives 1,
    // its child gives 2. The -1 for no node falls below the range tested in TypeTreeExpanding.
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

bool TypeNodeHasChildren(const QTreeWidgetItem *node) { return node && node->childCount() > 0; }

// ---- Subtree and delete checks ----------------------------------------------

QString TypeSubtreeCondition(const ItemKind &kind, const QString &typeId)
{
    // The root stands for the whole catalogue, so there is nothing to restrict. Callers must
    // expect the empty text and add no AND or WHERE for it.
    if (typeId.isEmpty() || typeId == RootTypeId)
        return QString();
    QString descendants;
    if (kind.isProduct())
        shell::BuildEndproductTypeSubtreeFilter(typeId, QString(), QString(), descendants);
    else
        shell::BuildAdjunctTypeSubtreeFilter(typeId, QString(), QString(), descendants);
    const QString own = kind.typeIdColumn + QStringLiteral(" = ") + qz::quoted(typeId);
    if (descendants.trimmed().isEmpty())
        return QStringLiteral(" ") + own + QStringLiteral(" ");
    // The parentheses hold the OR together when the caller joins this to other conditions with
    // AND; without them AND would bind to the first part only.
    return QStringLiteral(" (") + own + QStringLiteral(" OR ") + descendants.trimmed() + QStringLiteral(") ");
}

QString TypeDeleteRefusal(const ItemKind &kind, const QString &typeId)
{
    // Items are counted before sales, so a type used by both is refused with the message about
    // items. Only rows carrying this very id count; those of types below it do not.
    const QString count = QStringLiteral("SELECT COUNT(") + kind.typeIdColumn + QStringLiteral(") FROM ");
    const QString where = QStringLiteral(" WHERE ") + kind.typeIdColumn + QStringLiteral(" = ?");
    if (qz::GetSQLNumber(qz::QZCardDatabase, count + kind.masterTable + where, {typeId}) > 0)
        return kind.typeHasItems;
    if (qz::GetSQLNumber(qz::QZCardDatabase, count + kind.salesTable + where, {typeId}) > 0)
        return kind.typeHasSales;
    return QString();
}

QString AttachmentFolder() { return qz::DataRootPath + QStringLiteral("/DataFile/"); }

QStringList ItemAttachmentFiles(const ItemKind &kind, const QString &recordId)
{
    // Has to run while the attachment rows still exist, since the file ids are stored nowhere else
    // that this code reads. Documents come first, then pictures.
    QStringList found;
    auto collect = [&](const QString &table, const char *idColumn, const char *titleColumn) {
        auto q = qz::OpenQuery(qz::QZCardDatabase,
                               QStringLiteral("SELECT %1,%2 FROM %3 WHERE %4 = ?")
                                   .arg(QLatin1String(idColumn), QLatin1String(titleColumn), table,
                                        kind.recordIdColumn),
                               {recordId});
        // Value 0 is the record id, which is also the file name, and value 1 the title; a row
        // counts only when both are filled.
        while (q->next())
            if (!q->value(1).toString().isEmpty() && !q->value(0).toString().isEmpty())
                found << q->value(0).toString();
    };
    collect(kind.fileTable, "FILE_RECORD_ID", "FILE_TITLE_NAME");
    collect(kind.pictureTable, "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME");
    return found;
}

bool DeleteItemAttachmentRows(const ItemKind &kind, const QString &recordId, QStringList *files)
{
    // Read before the deletes below, after which the ids could no longer be found.
    const QStringList found = ItemAttachmentFiles(kind, recordId);

    platform::Transaction tx(qz::QZCardDatabase); // a savepoint inside the caller's transaction
    const QString where = QStringLiteral(" WHERE ") + kind.recordIdColumn + QStringLiteral(" = ?");
    if (!qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("DELETE FROM ") + kind.fileTable + where, {recordId})) {
        tx.rollback();
        qz::ShowWarningMessage(kind.fileRowsDeleteFailed);
        return false;
    }
    if (!qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("DELETE FROM ") + kind.pictureTable + where, {recordId})) {
        // Also takes back the document rows deleted just above, so the item never keeps only half
        // of its attachments. The rollback is done before the message is shown.
        tx.rollback();
        qz::ShowWarningMessage(kind.pictureRowsDeleteFailed);
        return false;
    }
    tx.commit();
    // Reached only when both deletes worked, so a failed call adds nothing. The ids are appended
    // to what the list already holds; a null `files` means the caller does not want them.
    if (files)
        *files += found;
    return true;
}

void RemoveAttachmentFiles(const QStringList &files)
{
    const QString folder = AttachmentFolder();
    for (const QString &id : files) {
        // A record id is a file name; anything with a path separator is not ours.
        if (id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) || id == QLatin1String("..") ||
            id == QLatin1String("."))
            continue;
        // The result is not looked at: the rows are already gone, and a file that is missing or
        // cannot be removed does not stop the others.
        QFile::remove(folder + id);
    }
}

bool DeleteItemAttachments(const ItemKind &kind, const QString &recordId)
{
    // The files go once their rows are gone: a failed row delete leaves rows
    // and files as they were.
    QStringList files;
    {
        // The inner block ends this transaction before any file is touched.
        // DeleteItemAttachmentRows opens its own inside it, and its failure leaves the block
        // without a commit.
        platform::Transaction tx(qz::QZCardDatabase);
        if (!DeleteItemAttachmentRows(kind, recordId, &files))
            return false;
        tx.commit();
    }
    RemoveAttachmentFiles(files);
    return true;
}

void DeleteAttachmentRowsFirst(const ItemKind &kind, TQZQuery *items, QStringList *pendingFiles)
{
    // Takes the place of a before-delete handler set earlier. It holds a reference to the kind and
    // the bare list pointer, so both must live as long as the query can delete. Abort thrown here
    // stops the item's own delete.
    items->events().beforeDelete = [&kind, pendingFiles](platform::DataSet &ds) {
        if (!DeleteItemAttachmentRows(kind, ds.fieldByName(kind.recordIdColumn)->text(), pendingFiles))
            throw platform::Abort();
    };
}

void DeleteItemWithAttachments(TQZQuery *items, QStringList &pendingFiles, const std::function<void()> &deleteItem)
{
    // Ids left over from an earlier attempt would otherwise have their files removed after this
    // commit, although their rows may still exist.
    pendingFiles.clear();
    // Empties the list on every way out, including an Abort thrown from the before-delete handler.
    // It runs at the end of the function, after RemoveAttachmentFiles has used the list.
    const auto forget = qScopeGuard([&pendingFiles] { pendingFiles.clear(); });
    {
        platform::Transaction tx(items->connectionName());
        // The before-delete handler fills `pendingFiles` during this call, so the attachment rows
        // and the item belong to the same transaction.
        deleteItem();
        // An unfinished delete leaves before the commit and before the file removal.
        if (!items->SaveDone())
            return;
        tx.commit();
    }
    RemoveAttachmentFiles(pendingFiles);
}

void DeleteItemRecord(const ItemKind &kind, TQZQuery *items)
{
    // Without a current row there is no record id to read, so the action is broken off before
    // anything is asked or changed.
    if (!items->isActive() || items->isEmpty())
        throw platform::Abort();
    // Taken before DeleteData, since afterwards the current row is another one and the attachment
    // rows may be gone. The list is local, so this does not depend on what a handler collects.
    const QStringList files = ItemAttachmentFiles(kind, items->fieldByName(kind.recordIdColumn)->text());
    {
        platform::Transaction tx(items->connectionName());
        items->DeleteData();
        if (!items->SaveDone())
            return;
        tx.commit();
    }
    RemoveAttachmentFiles(files);
}

// ---- Stock values -------------------------------------------------------------

QString StockValueText(const QString &stockText, const QString &priceText)
{
    // An unknown stock or price leaves the cell empty instead of showing zero; a text of "0" is
    // not empty and is calculated.
    if (stockText.isEmpty() || priceText.isEmpty())
        return QString();
    // Stock "3" and price "2.50" give 3 * 2.5 = 7.5, which is then rounded to two digits.
    return qz::RoundAmount(2, QString(), qz::MoneyToFloat(stockText) * qz::MoneyToFloat(priceText));
}

void CalcStockValues(const ItemKind &kind, platform::DataSet &items)
{
    // Both amounts use this one stock text but each its own price, so an empty cost price blanks
    // the cost amount and leaves the selling amount calculated. AddStockValueFields must have
    // added the target fields.
    const QString stock = items.fieldByName(kind.storeColumn)->text();
    items.fieldByName(QStringLiteral("COST_MONEY_STOREROOM"))
        ->setText(StockValueText(stock, items.fieldByName(QStringLiteral("COST_PRICE"))->text()));
    items.fieldByName(QStringLiteral("SELL_MONEY_STOREROOM"))
        ->setText(StockValueText(stock, items.fieldByName(QStringLiteral("SELL_PRICE"))->text()));
}

void AddStockValueFields(platform::DataSet *items)
{
    // The names must match those in makeItemRecord and CalcStockValues. Fields already there are
    // kept, so the call can be repeated.
    for (const char *name : {"COST_MONEY_STOREROOM", "SELL_MONEY_STOREROOM"})
        if (!items->findField(QLatin1String(name)))
            items->addField(QLatin1String(name), platform::FieldType::Float, 0, platform::FieldKind::Calculated);
}

} // namespace products

#include "core/TQZQuery.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/pickers/TSelectEditForm.h"

namespace products {

bool PickWarranty(const ItemKind &kind, TQZQuery *items)
{
    // The value is written into the open record, so a query that is only browsing is turned away
    // before the list is shown.
    if (!kind.hasRepairDate || !items || !items->isActive() || !items->isEditing())
        return false;
    TSelectEditForm form;
    if (!form.SetLookupTable(kind.repairDateColumn, QStringLiteral("保修期限"), kind.repairDatePickTable))
        return false;
    form.Query->OpenData();
    qz::ForceFocusWindow(&form);
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return false;
    // Tested again because the dialog ran its own event loop, in which the record may have left
    // edit mode. An empty list has no row to take a value from.
    if (!form.Query->isActive() || form.Query->isEmpty() || !items->isEditing())
        return false;
    items->fieldByName(kind.repairDateColumn)->setText(form.Query->fieldByName(kind.repairDateColumn)->text());
    return true;
}

} // namespace products
