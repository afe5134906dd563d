/*
 * Lists the payments behind one statistics row and opens the records linked to the current
 * payment. The constructor builds the links and the column descriptions, and FormCreate applies
 * those columns to the query and grid once the member captions are current. The sale and document
 * links read the row's ids through rowText, while the member links leave that to shared helpers.
 */
#include "sales/TShowClientPayMoneyForm.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "records/StatsSupport.h"
#include "records/MemberRecordLists.h"
#include "records/KindWindow.h"
#include "sales/SaleDocuments.h"
#include "sales/SalePayments.h"
#include "sales/SaleRecord.h"
#include "sales/TShowClientEndproductNameForm.h"

#include <QPushButton>

using records::StatsColumn;

TShowClientPayMoneyForm::TShowClientPayMoneyForm(QWidget *owner) : records::TQZDrillDownForm(owner)
{
    setObjectName(QStringLiteral("ShowClientPayMoneyForm"));
    setWindowTitle(QStringLiteral("产品销售收款明细窗口"));
    Query->SetTableName(sales::kPayTable);
    ButtonSale = AddLink(QStringLiteral("相关产品销售记录"), QStringLiteral("ButtonSale"), [this] { ButtonSaleClick(); });
    ButtonFile = AddLink(QStringLiteral("相关电子文档资料"), QStringLiteral("ButtonFile"), [this] { ButtonFileClick(); });
    ButtonClient = AddLink(QStringLiteral("相关会员资料"), QStringLiteral("ButtonClient"), [this] { ButtonClientClick(); });
    ButtonAwake = AddLink(QStringLiteral("事务提醒资料"), QStringLiteral("ButtonAwake"), [this] { ButtonAwakeClick(); });

    // Takes the description by value and returns the changed copy, so it can wrap a column inside
    // the list below.
    auto req = [](qz::TFieldsData d) {
        d.Required = true;
        return d;
    };
    // Field names are plain Latin-1, but captions hold Chinese text and must be decoded as UTF-8.
    auto text = [](const char *name, const char *caption, const char *type = "C") {
        return StatsColumn(QString::fromLatin1(name), QString::fromUtf8(caption), type);
    };
    // Status comes first in the list and also carries the label of the totals row.
    qz::TFieldsData status = req(StatsColumn(QStringLiteral("STATUS"), QStringLiteral("状态"), "C", QStringLiteral("合计:")));
    // The two choices are separated by a semicolon; the second is the text of an unverified
    // payment.
    status.FindText = QStringLiteral("已审核;未审核");
    m_fields = qz::newFieldsDataArray();
    *m_fields << status << req(text("PAY_MONEY_DATE", "付款日期", "D"))
              << StatsColumn(QStringLiteral("CLIENT_ID"), qz::ClientIdCaption, "C")
              << StatsColumn(QStringLiteral("CLIENT_NAME"), qz::ClientNameCaption, "C") << text("PAY_MODEL", "付款方式")
              << req(records::MoneyColumn(QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额"), 11, 19))
              << text("PAY_MONEY_NAME", "帐款名称") << text("PAY_MONEY_ID", "票据编号")
              << text("PAY_EMPLOYEE_NAME", "收款人员") << text("NOTE", "备注") << text("VERIFY_NAME", "审核人员")
              << text("VERIFY_DATE", "审核日期", "D") << text("CREATE_NAME", "建档人员")
              << text("CREATE_DATE", "建档日期", "D") << text("EDIT_NAME", "修改人员")
              << text("EDIT_DATE", "修改日期", "D")
              << StatsColumn(QStringLiteral("CLIENT_RECORD_ID"), QString(), "C", QString(), false)
              << req(StatsColumn(QStringLiteral("PAY_RECORD_ID"), QStringLiteral("记录编号"), "C", QString(), false))
              << StatsColumn(QStringLiteral("SELL_RECORD_ID"), QString(), "C", QString(), false);

    records::MarkRowsWithStatus(DBGrid, Query, sales::kUnverified, this);
}

void TShowClientPayMoneyForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    // The member captions may have changed since construction.
    for (qz::TFieldsData &d : *m_fields) {
        // Matched by field name and not by position, so columns can be reordered in the
        // constructor without breaking this.
        if (d.FieldName == QLatin1String("CLIENT_ID"))
            d.DisplayName = qz::ClientIdCaption;
        else if (d.FieldName == QLatin1String("CLIENT_NAME"))
            d.DisplayName = qz::ClientNameCaption;
    }
    // Runs after the captions are refreshed, since it receives m_fields. The form name is part of
    // the key under which users' column widths and order are stored, so changing it would leave
    // their saved layouts unused.
    records::SetListColumns(Query, DBGrid, m_fields, QStringLiteral("ShowClientPayMoneyForm"),
                            QStringLiteral("SYS_SHOW_CLIENT_PAY_MONEY_TABLE"));
    Query->SetDBNGride(DBGrid);
}

QString TShowClientPayMoneyForm::rowText(const char *field) const
{
    // Reads the current row, so callers check first that the query is open and not empty.
    return Query->fieldByName(QString::fromLatin1(field))->text();
}

void TShowClientPayMoneyForm::ButtonSaleClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    // This window's Rights go along to the card, where the edit right decides whether documents
    // may be added.
    sales::ShowSaleCard(this, rowText("CLIENT_ID"), rowText("CLIENT_NAME"), rowText("SELL_RECORD_ID"),
                        EmployeePicker.data(), Rights);
}

void TShowClientPayMoneyForm::ButtonFileClick()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有产品销售收款记录,不能有相关电子文档"));
        return;
    }
    const QString sale = rowText("SELL_RECORD_ID");
    // A payment row holds no product name, so it is looked up from the sale id.
    sales::ShowSaleDocuments(this, rowText("CLIENT_ID"), rowText("CLIENT_NAME"), sales::SaleProductName(sale), sale,
                             Rights.Edit);
}

// There is no empty check here: the helper gets the form and the message text. The reminder link
// below passes the form alone.
void TShowClientPayMoneyForm::ButtonClientClick() { records::ShowRowMemberCard(this, QStringLiteral("没有产品销售收款记录")); }

void TShowClientPayMoneyForm::ButtonAwakeClick() { records::ShowRowMemberReminders(this); }
