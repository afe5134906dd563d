#pragma once
// The rules every writer of the catalogue tables applies, for either item
// kind: column descriptions, generated values, edit stamps, checks before
// save and update statements of the item masters and the type tables; the
// loading of a type tree; the condition of a type's subtree; the checks
// before a type is deleted; the attachment cascade before an item is
// deleted; and the stock values of an item row.

#include "core/Descriptors.h"
#include "products/ItemKind.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTreeWidgetItem;
class TQZQuery;
namespace platform {
class DataSet;
class Query;
class UpdateSql;
}
namespace qz {
class TQZTreeView;
}
namespace records {
struct RecordKind;
}

namespace products {

// ---- Descriptors ------------------------------------------------------------

// UTF-8 of a name built at run time (a kind's column), kept for as long as
// the program runs, for the plain text fields of the record descriptions.
const char *KeptText(const QString &text);

// The item rows of a kind as a record kind (records/RecordKind.h): the
// master table keyed by the record id, the generated "C" number and its
// duplicate check, the catalogue window's columns.
const records::RecordKind &ItemRecordKind(const ItemKind &kind);
// The type rows: the type table keyed by the type id, the generated id and
// its check, the type editor's columns.
const records::RecordKind &TypeRecordKind(const ItemKind &kind);

// The 14 columns of the catalogue window (cost columns hidden: the window
// shows them to users with the manage right).
qz::TFieldsDataArrayPtr CatalogueFields(const ItemKind &kind);
// The columns of the item picker (12 for products, 13 for accessories).
qz::TFieldsDataArrayPtr PickerFields(const ItemKind &kind);
// The 8 columns of a type row.
qz::TFieldsDataArrayPtr TypeFields(const ItemKind &kind);
// Makes the named column visible or hidden in the array.
void SetFieldVisible(const qz::TFieldsDataArrayPtr &fields, const QString &name, bool visible);

// Name unique over the whole master (message `nameMessage`), record id
// unique ("纪录编号重复", a new record's time id is drawn again first).
qz::TCheckDataArrayPtr ItemChecks(const ItemKind &kind, const QString &nameMessage);
// Sibling order unique ("序号重复", focus to `orderControl`), type id unique.
qz::TCheckDataArrayPtr TypeChecks(const ItemKind &kind, QWidget *orderControl = nullptr);

// CREATE_NAME, CREATE_DATE (now) and the record id "C" + "yymmddhhnnss".
void FillItemInsertData(const ItemKind &kind, qz::TInsertDataArray &data);
// The type id "yymmddhhnnss", CREATE_NAME, CREATE_DATE and ORDER_ID (the
// parent's largest plus 1; the parent is set with SetTypeOrderParent).
void FillTypeInsertData(const ItemKind &kind, qz::TInsertDataArray &data);
void SetTypeOrderParent(qz::TInsertDataArray &data, const QString &parentId);
// EDIT_NAME and EDIT_DATE (now).
void FillEditStamps(qz::TEditDataArray &data);

// Insert, modify and delete statements of the item master. `pickerKey`:
// the product picker's modify and delete locate the row by old record id,
// type id and name together.
void SetupItemUpdateSql(const ItemKind &kind, platform::UpdateSql *update, bool pickerKey = false);
void SetupTypeUpdateSql(const ItemKind &kind, platform::UpdateSql *update);

// The lookup query of the type names ("SELECT <ID>,<NAME> FROM  <types>")
// and the lookup column it feeds on the item query (created once, before
// the item query first opens).
QString TypeLookupSql(const ItemKind &kind);
void AddTypeNameLookup(const ItemKind &kind, platform::DataSet *items, platform::DataSet *types);
// Reopens the lookup when it does not know the type (a type added since
// the window opened), so that a new row's type name is found.
void EnsureTypeInLookup(const ItemKind &kind, platform::Query *types, const QString &typeId);

// ---- Type tree ----------------------------------------------------------------

// Database, root "G001" with the kind's root caption, a placeholder under
// every new node, the expanding handler; then hooks the tree's events.
// The window sets OnChange itself.
void SetupTypeTree(const ItemKind &kind, qz::TQZTreeView *tree);
// Builds the tree and selects its first node (the root).
void BuildTypeTree(qz::TQZTreeView *tree);
// The slot settings for expanding a node at its level (0..4).
void TypeTreeExpanding(const ItemKind &kind, qz::TQZTreeView *tree, QTreeWidgetItem *node);
// Level below the root (root 0); -1 for no node.
int TypeNodeLevel(const QTreeWidgetItem *node);
// Whether the node has children, loaded or still waiting as placeholder.
bool TypeNodeHasChildren(const QTreeWidgetItem *node);
// The id and name of the chosen type: the node's, the root's ("G001" and
// the root caption) for the root node and for none.
void ReadChosenType(const ItemKind &kind, const qz::TQZTreeView *tree, QTreeWidgetItem *node, QString &typeId,
                    QString &typeName);

// ---- Subtree and delete checks ----------------------------------------------

// Empty for no type or the root; " <ID> = '<id>' " for a type without
// descendants; " (<ID> = '<id>' OR <descendants>) " otherwise.
QString TypeSubtreeCondition(const ItemKind &kind, const QString &typeId);
// The refusal of deleting a type that items or sales still use, or the
// empty text when it may go (children are the caller's check).
QString TypeDeleteRefusal(const ItemKind &kind, const QString &typeId);

// Removes the document and picture rows of an item (one transaction) and
// then their files in DataRootPath/DataFile (rows whose title is empty keep
// their file). On failure shows the kind's message, keeps rows and files
// and returns false.
bool DeleteItemAttachments(const ItemKind &kind, const QString &recordId);
// The rows part of that, inside the caller's transaction: deletes the rows
// and adds the ids of their files to `files`, to be removed once the
// caller's transaction has committed.
bool DeleteItemAttachmentRows(const ItemKind &kind, const QString &recordId, QStringList *files);
// Removes attached files by id from AttachmentFolder(); an id that could
// leave the folder is passed over.
void RemoveAttachmentFiles(const QStringList &files);
// Deletes the current item of `items` by `deleteItem` (the windows' delete,
// whose before-delete handler calls DeleteItemAttachmentRows with
// `pendingFiles`) in one transaction with its attachment rows, and removes
// the files only after the commit: a failed delete keeps rows and files.
void DeleteItemWithAttachments(TQZQuery *items, QStringList &pendingFiles, const std::function<void()> &deleteItem);
// The before-delete handler of an item list: the current item's attachment
// rows go first, their files collected in `pendingFiles`; a failure stops
// the delete.
void DeleteAttachmentRowsFirst(const ItemKind &kind, TQZQuery *items, QStringList *pendingFiles);
// The ids of an item's documents and pictures that have a stored file.
QStringList ItemAttachmentFiles(const ItemKind &kind, const QString &recordId);
// Deletes the current item of `items` (its confirmation and the
// before-delete handler of the catalogue window, which deletes the
// attachment rows) in one transaction; the item's stored files are removed
// after the commit. The edit dialog's delete.
void DeleteItemRecord(const ItemKind &kind, TQZQuery *items);
// The folder of attached files, with a trailing "/".
QString AttachmentFolder();

// ---- Stock values -------------------------------------------------------------

// RoundAmount(2) of stock × price when both texts are not empty; empty otherwise.
QString StockValueText(const QString &stockText, const QString &priceText);
// The catalogue's calculated columns COST_MONEY_STOREROOM and
// SELL_MONEY_STOREROOM for the record being calculated.
void CalcStockValues(const ItemKind &kind, platform::DataSet &items);
// Adds the two calculated columns to the item query (before it first opens).
void AddStockValueFields(platform::DataSet *items);

} // namespace products

class TQZQuery;
namespace products {
// The warranty pick of the accessory dialogs: the pick list of
// QZ_ADJUNCT_REPAIR_DATE_TABLE; on OK its value goes into the record being
// added or edited. True when a value was taken; nothing while browsing.
bool PickWarranty(const ItemKind &kind, TQZQuery *items);
} // namespace products
