/*
 * Holds what the stock-in windows of both item kinds share: columns, grid and find setup, editing
 * helpers, checks, printing and the status change that adjusts the stock. A StockInKind extends an
 * ItemKind with the stock-in names, a stock function and a record description. Field lists, checks
 * and update statements are all taken from that description, while the print layout names its
 * columns separately. Verification goes through VerifyStockIn, which ties the new status of a line
 * to the stock adjustment.
 */
#include "products/StockIn.h"

#include "products/CatalogueRules.h"
#include "records/KindWindow.h"
#include "records/RecordKind.h"
#include "records/StatusChange.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/FooterValue.h"
#include "core/Money.h"
#include "core/Globals.h"
#include "core/RestoreFields.h"
#include "core/SqlDialect.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TSelectPrintTableForm.h"
#include "core/Color.h"
#include "platform/report/DataSetRowSource.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/stock/StockAdjust.h"
#include "shell/widgets/TErrorMsgForm.h"

#include "core/QZEdits.h"

#include <QApplication>
#include <QPushButton>

#include <exception>

namespace products {

namespace {

// The lines of a kind as a record kind: the manager's list columns.
std::shared_ptr<const records::RecordKind> stockInRecord(const StockInKind &k)
{
    // Called from the StockInKind constructor on an object still being built. The members read
    // here, such as intoTable, numberColumn and nameCaption, must therefore be declared before
    // `record` in the class, because members are initialised in declaration order and not in the
    // order of the initialiser list.
    records::RecordKind record{
        .table = k.intoTable,
        .key = {QStringLiteral("INTO_RECORD_ID"), k.typeIdColumn},
        .id = {.field = "INTO_RECORD_ID", .caption = "记录编号", .kind = "Y", .digits = 12},
        .duplicateMessage = QStringLiteral("纪录编号重复"),
        .columns = {{.field = "STATUS", .caption = "状态", .find = "B", .required = true, .footer = "合计",
                     .choices = "未审核;已审核"},
                    {.field = "INTO_DATE", .caption = "入库日期", .type = "D", .find = "D", .required = true,
                     .footer = "@Count"},
                    {.field = KeptText(k.typeNameColumn), .caption = KeptText(k.rootCaption), .required = true},
                    {.field = KeptText(k.nameColumn), .caption = KeptText(k.nameCaption), .find = "T", .required = true},
                    {.field = KeptText(k.numberColumn), .caption = "入库数量", .find = "T", .required = true,
                     .footer = "@Sum"},
                    {.field = KeptText(k.priceColumn), .caption = "入库单价", .type = "N", .find = "T"},
                    {.field = KeptText(k.moneyColumn), .caption = "入库金额", .type = "N", .find = "T", .footer = "@Sum"},
                    {.field = "INTO_ID", .caption = "单据编号", .find = "T"},
                    {.field = "INTO_EMPLOYEE_NAME", .caption = "经办人员", .find = "T"}},
        // The status statement writes the key again with the status.
        .statusColumns = {QStringLiteral("INTO_RECORD_ID"), k.typeIdColumn, QStringLiteral("STATUS"),
                          QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")}};
    // Appended after the kind's own columns, so the note and stamp columns come last in the field
    // lists made from the record.
    for (const records::Column &c : records::NoteAndStampColumns())
        record.columns.push_back(c);
    return std::make_shared<const records::RecordKind>(std::move(record));
}

} // namespace

// The stock-in columns follow the kind's column prefix, the captions its word.
StockInKind::StockInKind(const ItemKind &kind, AdjustStock adjust)
    : ItemKind(kind), item(&kind), product(kind.isProduct()), intoTable(kind.stockInTable),
      itemTable(kind.masterTable), numberColumn(kind.prefix + QStringLiteral("INTO_NUMBER")),
      priceColumn(kind.prefix + QStringLiteral("INTO_PRICE")), moneyColumn(kind.prefix + QStringLiteral("INTO_MONEY")),
      nameCaption(kind.word + QStringLiteral("名称")), stockProgram(kind.stockInProgram),
      missingItem(kind.word + QStringLiteral("库存里没有该") + kind.word + QStringLiteral("名称的") + kind.word),
      adjustStock(adjust), record(stockInRecord(*this))
{
}

const StockInKind &productStockIn()
{
    // Pairs the description with the function that books product stock. Exchanging the two
    // functions would make a verified line change the other kind's stock.
    static const StockInKind kind(productKind(), &shell::AdjustProductStock);
    return kind;
}

const StockInKind &adjunctStockIn()
{
    static const StockInKind kind(adjunctKind(), &shell::AdjustAdjunctStock);
    return kind;
}

// Members of TFieldsData that are not named here keep their defaults. The type code is read as
// Latin-1, so it has to be plain ASCII such as "C".
qz::TFieldsData FieldEntry(const QString &name, const QString &caption, const char *type, const QString &findKind,
                           const QString &footer, bool required, bool visible, const QString &findText)
{
    return {.FieldName = name,
            .DisplayName = caption,
            .FooterValue = footer,
            .FieldType = QString::fromLatin1(type),
            .FindText = findText,
            .FindKind = findKind,
            .Required = required,
            .Visible = visible};
}

// Starts from the record's full field list and trims it for the list asked for. The manager gets
// it unchanged, the totals keep every column but hide most, and the two line lists lose the type
// column. The changes are made in place on the array that fields() returned.
qz::TFieldsDataArrayPtr StockInFields(const StockInKind &k, StockInList list)
{
    qz::TFieldsDataArrayPtr fields = k.record->fields();
    if (list == StockInList::Manager)
        return fields;
    // Looks a field up by name and returns a reference into the array, which an append or removal
    // can invalidate. The name must be present: reaching Q_UNREACHABLE is undefined behaviour, not
    // a reported error.
    auto field = [&](const QString &name) -> qz::TFieldsData & {
        for (qz::TFieldsData &f : *fields)
            if (f.FieldName == name)
                return f;
        Q_UNREACHABLE();
    };
    if (list == StockInList::Totals) {
        // Only the sums by type and name are read here; the other columns
        // stay in the data for the find and the lines behind a sum.
        for (qz::TFieldsData &f : *fields) {
            f.Required = false;
            // Clears the footers taken over from the record, such as the count under the date, so
            // that just the four set after the loop remain.
            f.FooterValue.clear();
            // Status, type, name, quantity and money stay visible; price, date, document number
            // and the rest are hidden but still in the list.
            const bool summed = f.FieldName == QLatin1String("STATUS") || f.FieldName == k.typeNameColumn ||
                                f.FieldName == k.nameColumn || f.FieldName == k.numberColumn ||
                                f.FieldName == k.moneyColumn;
            f.Visible = summed;
        }
        field(k.typeNameColumn).FooterValue = QStringLiteral("合计");
        field(k.nameColumn).FooterValue = QStringLiteral("合计");
        field(k.numberColumn).FooterValue = QStringLiteral("@Sum");
        field(k.moneyColumn).FooterValue = QStringLiteral("@Sum");
        // Carries the type id along without showing it: both Required and Visible are false.
        fields->append(FieldEntry(k.typeIdColumn, k.typeIdColumn, "C", {}, {}, false, false));
        return fields;
    }
    // The lines of one item or one total carry no type column, and the name
    // is not found by.
    fields->removeIf([&](const qz::TFieldsData &f) { return f.FieldName == k.typeNameColumn; });
    // Fetched after the removal, because removing an entry moves those behind it and an earlier
    // reference could then point at the wrong field.
    qz::TFieldsData &name = field(k.nameColumn);
    name.FindKind.clear();
    // Leaves before the loop below, so an item's own lines keep the record's Required flags and
    // its footers, with the count under the date.
    if (list == StockInList::ItemLines) {
        name.Visible = false;
        name.DisplayWidth = -2;
        return fields;
    }
    for (qz::TFieldsData &f : *fields)
        f.Required = false;
    // For the lines behind a total the date column takes the "合计" label in place of its count, and
    // the count moves to the name column, which is visible here.
    field(QStringLiteral("INTO_DATE")).FooterValue = QStringLiteral("合计");
    name.FooterValue = QStringLiteral("@Count");
    return fields;
}

void SetupStockInGrid(TQZNDBGrid *grid, const qz::TFieldsDataArrayPtr &fields, const QString &layoutName,
                      const QString &layoutTable, bool cellSelection)
{
    records::SetListColumns(nullptr, grid, fields, layoutName, layoutTable);
    grid->LayoutUserId = qz::CurrentUserId;
    // With cell selection the grid's present behaviour is left as it is, not set to single cells.
    if (!cellSelection)
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void SetupStockInFind(qz::TFindFormDialog *find, const qz::TFieldsDataArrayPtr &fields, const QString &allTable)
{
    find->setColorNotOnFocus(qz::DefaultEditColor);
    find->setColor(qz::DefaultEditColor);
    find->setColorOnFocus(qz::DefaultFocusColor);
    find->SetFindFields(fields);
    // An empty name leaves AllDataSQL untouched. Otherwise the text goes into the statement as it
    // stands, so it must be a table name.
    if (!allTable.isEmpty())
        find->AllDataSQL = QStringLiteral("SELECT * FROM ") + allTable;
}

// The result tells whether there was an open, non-empty data set to step in, not whether the
// position changed. A Next that runs past the last record shows the warning and still returns
// true.
bool StepRecord(platform::DataSet *dataSet, RecordStep step)
{
    if (!dataSet || !dataSet->isActive() || dataSet->isEmpty())
        return false;
    switch (step) {
    case RecordStep::First:
        dataSet->first();
        break;
    case RecordStep::Prior:
        dataSet->prior();
        if (dataSet->bof())
            qz::ShowWarningMessage(QStringLiteral("已到第一个纪录"));
        break;
    case RecordStep::Next:
        dataSet->next();
        if (dataSet->eof())
            qz::ShowWarningMessage(QStringLiteral("已到最后一个纪录"));
        break;
    case RecordStep::Last:
        dataSet->last();
        break;
    }
    return true;
}

// An empty result from PickDate counts as no choice: the line keeps its date and the caller gets
// false.
bool PickLineDate(platform::DataSet *line, const QString &typed)
{
    const QString date = qz::PickDate(typed, qz::ServerDate);
    if (date.isEmpty())
        return false;
    line->fieldByName(QStringLiteral("INTO_DATE"))->setText(date);
    return true;
}

// Returns false just when the dialog is not accepted, and the line is then unchanged. Accepting
// while the picker's list is closed or empty returns true and clears the employee name.
bool PickLineEmployee(TSelectEmployeeForm *picker, platform::DataSet *line)
{
    picker->NodeOnly = true;
    qz::ForceFocusWindow(picker);
    if (platform::DialogPresenter::current().execDialog(picker) != QDialog::Accepted)
        return false;
    TQZQuery *list = picker->Query_Select;
    line->fieldByName(QStringLiteral("INTO_EMPLOYEE_NAME"))
        ->setText(list && list->isActive() && !list->isEmpty()
                      ? list->fieldByName(QStringLiteral("EMPLOYEE_NAME"))->text()
                      : QString());
    return true;
}

// Takes number and price as text from the caller, not from the line, so values not yet written to
// the line can be used. The product is rounded once, at the end: 3 at 1.255 reaches RoundAmount as
// 3.765, where rounding the price first would give a different amount.
void WriteLineMoney(const StockInKind &k, platform::DataSet *line, const QString &number, const QString &price)
{
    line->fieldByName(k.moneyColumn)
        ->setText(qz::RoundAmount(2, QString(), qz::MoneyToFloat(number) * qz::MoneyToFloat(price)));
}

QStringList StockInColumns(const StockInKind &k)
{
    return qz::TableColumns(k.intoTable);
}

void SetupFullRowSql(const StockInKind &k, platform::UpdateSql *sql)
{
    k.record->setupFullSql(sql);
}

// The record's status columns are the two key columns, the status, and the verifier's name and
// date; quantity and price are not among them.
void SetupStatusSql(const StockInKind &k, platform::UpdateSql *sql)
{
    k.record->setupStatusSql(sql);
}

// Supplies the starting values of a new line: unverified status, creation stamps, record number
// and the server's date. Each call makes a new array, so a caller may append to its own copy.
qz::TInsertDataArrayPtr StockInInserts()
{
    // Which kind numbers the line does not matter: both number INTO_RECORD_ID alike.
    auto inserts = std::make_shared<qz::TInsertDataArray>(
        qz::TInsertDataArray{records::FixedValue(QStringLiteral("STATUS"), kUnverified)});
    *inserts << records::CreateStamps() << productStockIn().record->idInsert()
             << records::FixedValue(QStringLiteral("INTO_DATE"), qz::ServerDate);
    return inserts;
}

qz::TEditDataArrayPtr StockInEdits()
{
    return std::make_shared<qz::TEditDataArray>(records::EditStamps());
}

// With itemMustExist, a check is added after the record's own that the line's item name is found
// in the kind's item table. When it is not, the message is missingItem, for products
// "产品库存里没有该产品名称的产品".
qz::TCheckDataArrayPtr StockInChecks(const StockInKind &k, bool itemMustExist)
{
    qz::TCheckDataArrayPtr checks = k.record->checks();
    if (itemMustExist) {
        // The same lookup as the duplicate check, failing when nothing is found.
        qz::TCheckData exists = records::DuplicateCheck(k.itemTable, k.nameColumn, k.missingItem);
        exists.IsDuplicateCheck = false;
        checks->append(exists);
    }
    return checks;
}

// An empty result means no restriction, so the caller has to leave the condition out instead of
// joining it with AND. The dialog's parts are joined without a separator and must bring their own
// connectives. The parentheses keep an OR inside them from spreading into a larger condition: X
// AND (A OR B) differs from X AND A OR B.
QString FindConditionOf(const qz::TFindFormDialog &dialog)
{
    if (dialog.IsAllData())
        return {};
    return QStringLiteral("(") + dialog.GetFindWhere().join(QString()) + QStringLiteral(")");
}

bool VerifyStockIn(TQZQuery *query, const StockInKind &k, platform::UpdateSql *statusSql,
                   platform::UpdateSql *fullSql)
{
    // Collects the messages of the stock adjustments, which the `finished` callback shows
    // together. The callbacks capture it and the parameters by reference, so they are valid only
    // until this function returns.
    TErrorMsgForm messages;
    return records::ChangeStatus(
        query, {.first = kUnverified,
                .second = kVerified,
                .statusSql = statusSql,
                .fullSql = fullSql,
                .stampToday = false,
                .reportErrors = true,
                .readColumns = {k.nameColumn, k.numberColumn},
                .writeMore =
                    [&](const QString &chosen) {
                        // The item and quantity as the line is stored, not as this window last saw it.
                        const QString name = query->StoredText(k.nameColumn);
                        const QString number = query->StoredText(k.numberColumn);
                        // The last argument gives the direction: true when the line becomes
                        // verified, false when it goes back to unverified. The function's result
                        // is returned to ChangeStatus as the outcome of this extra write.
                        return k.adjustStock(&messages, name, number, chosen == kVerified);
                    },
                .finished = [&] { messages.showIfAny(); }});
}

void ColorUnverifiedGreen(platform::DataSet *dataSet, int row, QColor &background, QColor &foreground,
                          bool selected)
{
    if (!dataSet || row < 0 || !dataSet->isActive())
        return;
    const platform::Field *status = dataSet->findField(QStringLiteral("STATUS"));
    // Every status other than verified is coloured, an empty one included. A data set without a
    // STATUS column leaves the colours alone.
    if (!status || dataSet->rowText(row, status) == kVerified)
        return;
    // A selected row changes its text colour only, so the selection's background stays
    // recognisable; other rows get a green background with black text.
    if (selected) {
        foreground = qz::colorFromBgr(0x10B439);
    } else {
        background = qz::colorFromBgr(0xE0FC98);
        foreground = Qt::black;
    }
}

void RunPrintWindow(TSelectPrintTableForm &form, platform::DataSet *dataSet)
{
    qz::ForceFocusWindow(&form);
    form.ShowFor(dataSet);
}

// Builds one ordered field list for the print template and derives the Excel columns from it. The
// footer cells further down depend on that order, so moving a field means checking their indexes
// too.
void FillStockInPrint(TSelectPrintTableForm &form, const StockInKind &k, platform::DataSet *dataSet,
                      const platform::DataGrid &grid, bool withType, const QString &printIndex)
{
    // Takes captions as UTF-8 literals. The type and name fields are written out in full because
    // their captions are already QStrings from the kind.
    auto pf = [](const QString &name, const char *caption) {
        return qz::TPrintFields{name, QString::fromUtf8(caption), QStringLiteral("M"), true, true};
    };
    qz::TPrintFieldsArray fields{pf(QStringLiteral("STATUS"), "状态"), pf(QStringLiteral("INTO_DATE"), "入库日期")};
    if (withType)
        fields << qz::TPrintFields{k.typeNameColumn, k.rootCaption, QStringLiteral("M"), true, true};
    fields << qz::TPrintFields{k.nameColumn, k.nameCaption, QStringLiteral("M"), true, true}
           << pf(k.numberColumn, "入库数量") << pf(k.priceColumn, "入库单价") << pf(k.moneyColumn, "入库金额")
           << pf(QStringLiteral("INTO_ID"), "单据编号") << pf(QStringLiteral("INTO_EMPLOYEE_NAME"), "经办人员")
           << pf(QStringLiteral("NOTE"), "备注") << pf(QStringLiteral("VERIFY_DATE"), "审核日期")
           << pf(QStringLiteral("VERIFY_NAME"), "审核人员") << pf(QStringLiteral("CREATE_DATE"), "建档日期")
           << pf(QStringLiteral("CREATE_NAME"), "建档人员") << pf(QStringLiteral("EDIT_DATE"), "修改日期")
           << pf(QStringLiteral("EDIT_NAME"), "修改人员");
    reports::TemplatePrint print;
    print.printIndex = printIndex;
    print.caption = QStringLiteral("设置") + k.word + QStringLiteral("入库资料报表(单表报表模版)");
    print.fields = fields;
    print.templateTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");
    print.excelName = k.word + QStringLiteral("入库资料报表");
    print.keepDataSet = true;
    reports::SetupTemplatePrint(form, dataSet, print);
    // Set after SetupTemplatePrint, and cleared first, so the export has exactly the columns
    // chosen below.
    form.ExcelFields.clear();
    for (const qz::TPrintFields &f : fields) {
        // The type is skipped before the count is tested, so the export has the same columns with
        // or without withType.
        if (f.FieldName == k.typeNameColumn)
            continue;
        // Nine columns run from the status through date, name, quantity, price, money, document
        // number and employee to the note; the verification and stamp fields are left out of the
        // export.
        if (form.ExcelFields.size() == 9)
            break;
        form.ExcelFields.append({f.FieldName, QString(), f.Caption});
    }
    // The six cells line up with the first Excel columns, counted from 0: the label at 2 falls
    // under the name, the sums at 3 and 5 under quantity and money. Cells 0, 1 and 4, for status,
    // date and price, stay empty.
    form.ExcelFooterFields = reports::TExcelFieldArray(6);
    form.ExcelFooterFields[2].FieldName = QStringLiteral("合计:");
    // The sums are taken from the grid's footer and not added up again, so the grid passed in must
    // have footers on the quantity and money columns.
    form.ExcelFooterFields[3].FieldName = qz::GetFooterValue(grid, k.numberColumn);
    form.ExcelFooterFields[5].FieldName = qz::GetFooterValue(grid, k.moneyColumn);
}

} // namespace products
