#include "products/StockIn.h"

#include "records/StatusChange.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/FooterValue.h"
#include "core/Globals.h"
#include "core/RestoreFields.h"
#include "core/SqlDialect.h"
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
#include "shell/pickers/TSetStatusForm.h"
#include "shell/stock/StockAdjust.h"
#include "shell/widgets/TErrorMsgForm.h"

#include "core/QZEdits.h"

#include <QApplication>
#include <QPushButton>

#include <exception>

namespace products {

namespace {

// The columns the stock-in side shares with the catalogue.
void takeItemKind(StockInKind &k, const ItemKind &item)
{
    k.item = &item;
    k.product = item.isProduct();
    k.word = item.word;
    k.intoTable = item.stockInTable;
    k.itemTable = item.masterTable;
    k.typeTable = item.typeTable;
    k.typeIdColumn = item.typeIdColumn;
    k.typeNameColumn = item.typeNameColumn;
    k.nameColumn = item.nameColumn;
    k.storeColumn = item.storeColumn;
    k.rootCaption = item.rootCaption;
    k.stockProgram = item.stockInProgram;
}

StockInKind makeProduct()
{
    StockInKind k;
    takeItemKind(k, productKind());
    k.numberColumn = QStringLiteral("ENDPRODUCT_INTO_NUMBER");
    k.priceColumn = QStringLiteral("ENDPRODUCT_INTO_PRICE");
    k.moneyColumn = QStringLiteral("ENDPRODUCT_INTO_MONEY");
    k.nameCaption = QStringLiteral("产品名称");
    k.missingItem = QStringLiteral("产品库存里没有该产品名称的产品");
    k.adjustStock = &shell::AdjustProductStock;
    return k;
}

StockInKind makeAdjunct()
{
    StockInKind k;
    takeItemKind(k, adjunctKind());
    k.numberColumn = QStringLiteral("ADJUNCT_INTO_NUMBER");
    k.priceColumn = QStringLiteral("ADJUNCT_INTO_PRICE");
    k.moneyColumn = QStringLiteral("ADJUNCT_INTO_MONEY");
    k.nameCaption = QStringLiteral("配件名称");
    k.missingItem = QStringLiteral("配件库存里没有该配件名称的配件");
    k.adjustStock = &shell::AdjustAdjunctStock;
    return k;
}

} // namespace

const StockInKind &productStockIn()
{
    static const StockInKind kind = makeProduct();
    return kind;
}

const StockInKind &adjunctStockIn()
{
    static const StockInKind kind = makeAdjunct();
    return kind;
}

qz::TFieldsData FieldEntry(const QString &name, const QString &caption, const char *type, const QString &findKind,
                           const QString &footer, bool required, bool visible, const QString &findText)
{
    qz::TFieldsData f;
    f.FieldName = name;
    f.DisplayName = caption;
    f.FieldType = QString::fromLatin1(type);
    f.FindKind = findKind;
    f.FooterValue = footer;
    f.Required = required;
    f.Visible = visible;
    f.FindText = findText;
    return f;
}

QStringList StockInColumns(const StockInKind &k)
{
    return qz::TableColumns(k.intoTable);
}

namespace {

QStringList stockInKey(const StockInKind &k)
{
    return {QStringLiteral("INTO_RECORD_ID"), k.typeIdColumn};
}

} // namespace

void SetupFullRowSql(const StockInKind &k, platform::UpdateSql *sql)
{
    qz::SetupTableStatements(sql, k.intoTable, stockInKey(k));
}

void SetupStatusSql(const StockInKind &k, platform::UpdateSql *sql)
{
    qz::SetupTableStatements(sql, k.intoTable, stockInKey(k),
                             {QStringLiteral("INTO_RECORD_ID"), k.typeIdColumn, QStringLiteral("STATUS"),
                              QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")});
}

qz::TInsertDataArrayPtr StockInInserts()
{
    auto fixed = [](const char *name, const QString &value) {
        qz::TInsertData d;
        d.FieldName = QString::fromLatin1(name);
        d.Kind = QStringLiteral("A");
        d.Value = value;
        return d;
    };
    qz::TInsertData id;
    id.FieldName = QStringLiteral("INTO_RECORD_ID");
    id.DisplayName = QStringLiteral("记录编号");
    id.Kind = QStringLiteral("Y");
    id.Digits = 12;
    return std::make_shared<qz::TInsertDataArray>(
        qz::TInsertDataArray{fixed("STATUS", kUnverified), fixed("CREATE_NAME", qz::CurrentUserName),
                             fixed("CREATE_DATE", qz::ServerDate), id, fixed("INTO_DATE", qz::ServerDate)});
}

qz::TEditDataArrayPtr StockInEdits()
{
    return std::make_shared<qz::TEditDataArray>(
        qz::TEditDataArray{qz::TEditData{QStringLiteral("EDIT_NAME"), QString(), qz::CurrentUserName},
                           qz::TEditData{QStringLiteral("EDIT_DATE"), QString(), qz::ServerDate}});
}

qz::TCheckDataArrayPtr StockInChecks(const StockInKind &k, bool itemMustExist)
{
    auto checks = qz::newCheckDataArray();
    qz::TCheckData unique;
    unique.SqlHead = QStringLiteral("SELECT INTO_RECORD_ID FROM ") + k.intoTable + QStringLiteral(" WHERE ");
    unique.Items[0].FieldName = QStringLiteral("INTO_RECORD_ID");
    unique.Items[0].ColumnName = QStringLiteral("INTO_RECORD_ID");
    unique.Items[0].ValueKind = QStringLiteral("C");
    unique.Message = QStringLiteral("纪录编号重复");
    unique.TriggerField = QStringLiteral("INTO_RECORD_ID");
    unique.IsDuplicateCheck = true;
    checks->append(unique);
    if (itemMustExist) {
        qz::TCheckData exists;
        exists.SqlHead = QStringLiteral("SELECT ") + k.nameColumn + QStringLiteral(" FROM ") + k.itemTable +
                         QStringLiteral(" WHERE ");
        exists.Items[0].FieldName = k.nameColumn;
        exists.Items[0].ColumnName = k.nameColumn;
        exists.Items[0].ValueKind = QStringLiteral("C");
        exists.Message = k.missingItem;
        exists.TriggerField = k.nameColumn;
        exists.IsDuplicateCheck = false;
        checks->append(exists);
    }
    return checks;
}

QString FindConditionOf(const qz::TFindFormDialog &dialog)
{
    if (dialog.IsAllData())
        return {};
    return QStringLiteral("(") + dialog.GetFindWhere().join(QString()) + QStringLiteral(")");
}

bool VerifyStockIn(TQZQuery *query, const StockInKind &k, platform::UpdateSql *statusSql,
                   platform::UpdateSql *fullSql)
{
    TErrorMsgForm messages;
    records::StatusChange change;
    change.first = kUnverified;
    change.second = kVerified;
    change.statusSql = statusSql;
    change.fullSql = fullSql;
    change.stampToday = false;
    change.reportErrors = true;
    change.writeMore = [&](const QString &chosen) {
        const QString name = query->fieldByName(k.nameColumn)->text();
        const QString number = query->fieldByName(k.numberColumn)->text();
        return k.adjustStock(&messages, name, number, chosen == kVerified);
    };
    change.finished = [&] { messages.showIfAny(); };
    return records::ChangeStatus(query, change);
}

void ColorUnverifiedGreen(platform::DataSet *dataSet, int row, QColor &background, QColor &foreground,
                          bool selected)
{
    if (!dataSet || row < 0 || !dataSet->isActive())
        return;
    const platform::Field *status = dataSet->findField(QStringLiteral("STATUS"));
    if (!status || dataSet->rowText(row, status) == kVerified)
        return;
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

void FillStockInPrint(TSelectPrintTableForm &form, const StockInKind &k, platform::DataSet *dataSet,
                      const platform::DataGrid &grid, bool withType, const QString &printIndex)
{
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
    form.ExcelFields.clear();
    for (const qz::TPrintFields &f : fields) {
        if (f.FieldName == k.typeNameColumn)
            continue;
        if (form.ExcelFields.size() == 9)
            break;
        form.ExcelFields.append({f.FieldName, QString(), f.Caption});
    }
    form.ExcelFooterFields = reports::TExcelFieldArray(6);
    form.ExcelFooterFields[2].FieldName = QStringLiteral("合计:");
    form.ExcelFooterFields[3].FieldName = qz::GetFooterValue(grid, k.numberColumn);
    form.ExcelFooterFields[5].FieldName = qz::GetFooterValue(grid, k.moneyColumn);
}

} // namespace products
