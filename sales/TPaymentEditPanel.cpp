/*
 * Edits one payment record through data-bound controls and helps the user fill them from a
 * calendar, pick lists and the employee picker. Attach binds the controls and stores a function
 * that gives the current data set; every helper checks editing() before it writes, and writes into
 * the data set's fields, not into the controls. The button handlers move the focus onward, while
 * the Select handlers report through keepFocus whether it should stay where it is.
 */
#include "sales/TPaymentEditPanel.h"

#include "ui_TPaymentEditPanel.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

namespace {
const QString kMethodTable = QStringLiteral("QZ_PAY_MODEL_TABLE");
const QString kAccountTable = QStringLiteral("QZ_PAY_MONEY_NAME_TABLE");
} // namespace

TPaymentEditPanel::TPaymentEditPanel(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TPaymentEditPanel>())
{
    m_ui->setupUi(this);
    // These pointers are shortcuts to the widgets that setupUi placed in this panel; Qt's parent
    // ownership frees them, so they must not be deleted separately.
    EditPanel = m_ui->EditPanel;
    QZDBComboEdit1 = m_ui->QZDBComboEdit1;
    QZDBComboEdit2 = m_ui->QZDBComboEdit2;
    QZDBComboEdit3 = m_ui->QZDBComboEdit3;
    QZDBComboEdit4 = m_ui->QZDBComboEdit4;
    QZDBEdit1 = m_ui->QZDBEdit1;
    QZDBEdit2 = m_ui->QZDBEdit2;
    QZDBEdit3 = m_ui->QZDBEdit3;

    QZDBEdit1->setEditType(qz::etFloat);
    for (qz::TQZDBComboEdit *c : {QZDBComboEdit1, QZDBComboEdit2, QZDBComboEdit3, QZDBComboEdit4})
        c->setButtonWidth(19);
    // Account name and collector come from their pickers only.
    QZDBComboEdit3->setReadOnly(true);
    QZDBComboEdit4->setReadOnly(true);

    // window() is asked at the click, not here, because the panel may be placed in another window
    // after construction.
    auto onButton = [this](qz::TQZDBComboEdit *edit, void (TPaymentEditPanel::*handler)()) {
        connect(edit, &qz::TQZDBComboEdit::buttonClicked, this,
                [this, handler] { qz::guarded(window(), [&] { (this->*handler)(); }); });
    };
    onButton(QZDBComboEdit1, &TPaymentEditPanel::DateButtonClick);
    onButton(QZDBComboEdit2, &TPaymentEditPanel::MethodButtonClick);
    onButton(QZDBComboEdit3, &TPaymentEditPanel::AccountButtonClick);
    onButton(QZDBComboEdit4, &TPaymentEditPanel::CollectorButtonClick);
    QZDBComboEdit1->OnSelect = [this](bool &keep) { DateSelect(keep); };
    QZDBComboEdit2->OnSelect = [this](bool &keep) { MethodSelect(keep); };
    QZDBComboEdit3->OnSelect = [this](bool &keep) { AccountSelect(keep); };
}

// Defined here because the unique_ptr needs the complete Ui type to destroy it, and the header
// only declares that type.
TPaymentEditPanel::~TPaymentEditPanel() = default;

void TPaymentEditPanel::Attach(TQZDataSource *ds, std::function<platform::DataSet *()> payment)
{
    m_payment = std::move(payment);
    const std::pair<qz::TQZDBComboEdit *, const char *> buttons[] = {{QZDBComboEdit1, "PAY_MONEY_DATE"},
                                                                     {QZDBComboEdit2, "PAY_MODEL"},
                                                                     {QZDBComboEdit3, "PAY_MONEY_NAME"},
                                                                     {QZDBComboEdit4, "PAY_EMPLOYEE_NAME"}};
    for (const auto &[edit, field] : buttons) {
        edit->setDataSource(ds);
        edit->setDataField(QLatin1String(field));
    }
    const std::pair<qz::TQZDBEdit *, const char *> edits[] = {
        {QZDBEdit1, "PAY_MONEY_NUMBER"}, {QZDBEdit2, "PAY_MONEY_ID"}, {QZDBEdit3, "NOTE"}};
    for (const auto &[edit, field] : edits) {
        edit->setDataSource(ds);
        edit->setDataField(QLatin1String(field));
    }
}

// Gives null before Attach, which editing() turns into false, so the helpers then write nothing.
platform::DataSet *TPaymentEditPanel::payment() const { return m_payment ? m_payment() : nullptr; }

bool TPaymentEditPanel::editing() const
{
    platform::DataSet *p = payment();
    return p && p->isActive() && p->isEditing();
}

void TPaymentEditPanel::DateButtonClick()
{
    if (!editing())
        return;
    const QString date = qz::PickDate(QZDBComboEdit1->text(), qz::ServerDate);
    // The edit may end while the calendar is open, so the state is asked again before writing. The
    // focus goes to the amount even after a cancel.
    if (!date.isEmpty() && editing())
        payment()->fieldByName(QStringLiteral("PAY_MONEY_DATE"))->setText(date);
    QZDBEdit1->setFocus();
}

void TPaymentEditPanel::DateSelect(bool &keepFocus)
{
    // A date that passes the check leaves keepFocus as the caller set it; only a failed check
    // opens the calendar.
    if (!editing() || qz::CheckDateText(QZDBComboEdit1->text(), QStringLiteral("错误的日期格式")))
        return;
    const QString date = qz::PickDate(QZDBComboEdit1->text(), qz::ServerDate);
    if (date.isEmpty() || !editing()) {
        keepFocus = true;
        return;
    }
    payment()->fieldByName(QStringLiteral("PAY_MONEY_DATE"))->setText(date);
    keepFocus = false;
}

bool TPaymentEditPanel::pickListValue(const QString &column, const QString &caption, const QString &table)
{
    // The column name is used for both the lookup table and the payment, and the picked text is
    // copied from one to the other. The result is true only when a value was written, and the
    // callers move the focus only then.
    if (!editing())
        return false;
    TSelectEditForm form;
    if (!form.SetLookupTable(column, caption, table))
        return false;
    form.Query->OpenData();
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return false;
    if (!form.Query->isActive() || form.Query->isEmpty() || !editing())
        return false;
    payment()->fieldByName(column)->setText(form.Query->fieldByName(column)->text());
    return true;
}

void TPaymentEditPanel::MethodButtonClick()
{
    if (pickListValue(QStringLiteral("PAY_MODEL"), QStringLiteral("付款方式"), kMethodTable))
        QZDBComboEdit3->setFocus();
}

void TPaymentEditPanel::MethodSelect(bool &keepFocus)
{
    if (!editing() || !QZDBComboEdit2->text().trimmed().isEmpty())
        return;
    MethodButtonClick(); // a pick moves the focus itself
    // Set after a pick as well, because MethodButtonClick has then already put the focus on the
    // account name and it should not be moved again. After a cancel it holds the user in this
    // field.
    keepFocus = true;
}

void TPaymentEditPanel::AccountButtonClick()
{
    if (pickListValue(QStringLiteral("PAY_MONEY_NAME"), QStringLiteral("帐款名称"), kAccountTable))
        QZDBEdit2->setFocus();
}

void TPaymentEditPanel::AccountSelect(bool &keepFocus)
{
    if (!editing() || !QZDBComboEdit3->text().trimmed().isEmpty())
        return;
    AccountButtonClick();
    keepFocus = true;
}

void TPaymentEditPanel::CollectorButtonClick()
{
    if (!editing() || !EmployeePicker)
        return;
    // The picker is shared, and the sale panel sets NodeOnly to its own value, so it is set anew
    // before each showing.
    EmployeePicker->NodeOnly = true;
    if (platform::DialogPresenter::current().execDialog(EmployeePicker) == QDialog::Accepted) {
        TQZQuery *list = EmployeePicker->Query_Select;
        if (list && list->isActive() && !list->isEmpty() && editing())
            payment()
                ->fieldByName(QStringLiteral("PAY_EMPLOYEE_NAME"))
                ->setText(list->fieldByName(QStringLiteral("EMPLOYEE_NAME"))->text());
    }
    QZDBEdit3->setFocus();
}
