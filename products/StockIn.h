#pragma once
// Stock-in lines of products and accessories: the two tables of identical
// shape, the column descriptors, statements, generated values and checks
// every stock-in window hands to its query, and the verification that
// changes a line's status and moves the item's stock with it.
//
// Everything that differs between the product and the accessory side is
// one StockInKind; the windows are written once against it.

#include "core/Descriptors.h"
#include "products/ItemKind.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

class TErrorMsgForm;
class TQZNDBGrid;
class TQZQuery;
class TSelectEmployeeForm;
class TSelectPrintTableForm;
namespace platform {
class DataGrid;
class DataSet;
class UpdateSql;
}
namespace qz {
class TFindFormDialog;
}
namespace records {
struct RecordKind;
}

namespace products {

inline const QString kUnverified = QStringLiteral("未审核");
inline const QString kVerified = QStringLiteral("已审核");

// The stock-in side of an item kind: the kind's catalogue facts (word,
// type table and columns, name and stock columns, root caption) with the
// stock-in columns, captions and the stock move of its lines.
struct StockInKind : ItemKind {
    using AdjustStock = bool (*)(TErrorMsgForm *, const QString &, const QString &, bool);
    StockInKind(const ItemKind &kind, AdjustStock adjust);

    const ItemKind *item;   // the catalogue side
    bool product;
    QString intoTable;      // the stock-in lines
    QString itemTable;      // the catalogue of the kind
    QString numberColumn;   // ..._INTO_NUMBER
    QString priceColumn;    // ..._INTO_PRICE
    QString moneyColumn;    // ..._INTO_MONEY
    QString nameCaption;    // "产品名称" / "配件名称"
    QString stockProgram;   // rights program of stock-in
    QString missingItem;    // the catalogue lacks the name
    AdjustStock adjustStock;
    // The lines as a record kind (records/RecordKind.h): table and key, the
    // yearly record number, its duplicate check and the manager's list columns.
    std::shared_ptr<const records::RecordKind> record;
};

const StockInKind &productStockIn();
const StockInKind &adjunctStockIn();

inline const QString &kStockGroup = StockGroup;

// One column descriptor.
qz::TFieldsData FieldEntry(const QString &name, const QString &caption, const char *type,
                           const QString &findKind = {}, const QString &footer = {}, bool required = false,
                           bool visible = true, const QString &findText = {});

// The windows that list stock-in lines, each showing the kind's columns its
// own way.
enum class StockInList {
    Manager,   // every line of a type: the kind's columns as they are
    ItemLines, // the lines of one item: no type column, the name hidden
    DrillDown, // the lines behind a total: read-only, counted by name
    Totals,    // the sums by type and by name: only the summed columns shown
};
qz::TFieldsDataArrayPtr StockInFields(const StockInKind &kind, StockInList list);

// A stock window's grid with its saved layout under `layoutName` in `layoutTable`
// (columns kept in their order; whole rows selected unless `cellSelection`).
void SetupStockInGrid(TQZNDBGrid *grid, const qz::TFieldsDataArrayPtr &fields, const QString &layoutName,
                      const QString &layoutTable, bool cellSelection = false);
// The find dialog of a stock window: the edit colours, the fields, and all
// lines of the kind as "all data" (none with an empty table).
void SetupStockInFind(qz::TFindFormDialog *find, const qz::TFieldsDataArrayPtr &fields, const QString &allTable);

// A move of the navigation buttons.
enum class RecordStep { First, Prior, Next, Last };
// Moves `dataSet` (nothing when it is missing, closed or empty: false) and
// says so when a step runs past either end.
bool StepRecord(platform::DataSet *dataSet, RecordStep step);

// Entry helpers of a line in edit:
// the calendar from the typed date; the date picked goes into INTO_DATE
// (false when none was picked).
bool PickLineDate(platform::DataSet *line, const QString &typed);
// The employee picker (employees only, no departments); the name picked
// goes into INTO_EMPLOYEE_NAME, empty when the list has none (false when
// the picker was left).
bool PickLineEmployee(TSelectEmployeeForm *picker, platform::DataSet *line);
// The amount of quantity times price, rounded to cents, into the money column.
void WriteLineMoney(const StockInKind &kind, platform::DataSet *line, const QString &number, const QString &price);

// The seventeen columns of a stock-in table in insert order.
QStringList StockInColumns(const StockInKind &kind);
// The full-row statements (insert, update of every column, delete), keyed
// by the old record id and type id.
void SetupFullRowSql(const StockInKind &kind, platform::UpdateSql *sql);
// The status statements: the update writes only the key, STATUS,
// VERIFY_NAME and VERIFY_DATE.
void SetupStatusSql(const StockInKind &kind, platform::UpdateSql *sql);

// Generated values of a new line (taken from CurrentUserName and ServerDate now).
qz::TInsertDataArrayPtr StockInInserts();
qz::TEditDataArrayPtr StockInEdits();
// The record id is unique; with `itemMustExist` the item name must be in
// the catalogue.
qz::TCheckDataArrayPtr StockInChecks(const StockInKind &kind, bool itemMustExist);

// "(" + the find dialog's conditions joined + ")", empty for all data.
QString FindConditionOf(const qz::TFindFormDialog &dialog);

// Changes the status of the query's current line as the operator chooses in
// the status window and moves the item's stock with it: "已审核" adds the
// quantity, "未审核" takes it out again. Status and stock are written in one
// transaction: an item the catalogue no longer carries moves no stock and
// the status changes all the same; when the item's row cannot be written
// nothing is kept, the line shows its old status and the message window
// lists the item. The query writes through `statusSql`
// meanwhile and through `fullSql` again afterwards. True when the status
// changed.
bool VerifyStockIn(TQZQuery *query, const StockInKind &kind, platform::UpdateSql *statusSql,
                   platform::UpdateSql *fullSql);


// Green background for lines not yet verified (the windows of one item and
// the lines behind a total).
void ColorUnverifiedGreen(platform::DataSet *dataSet, int row, QColor &background, QColor &foreground,
                          bool selected);

// Shows the print window modally with the data set's controls disabled, and
// frees nothing (the caller owns the form).
void RunPrintWindow(TSelectPrintTableForm &form, platform::DataSet *dataSet);

// The stock-in list print (templates in SYS_PRINT_ROOM_MONEY_TABLE) under
// the print index: `withType` adds the type column to the print fields.
void FillStockInPrint(TSelectPrintTableForm &form, const StockInKind &kind, platform::DataSet *dataSet,
                      const platform::DataGrid &grid, bool withType, const QString &printIndex);

} // namespace products
