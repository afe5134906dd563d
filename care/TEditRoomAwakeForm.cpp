/*
 * Edits, steps through and prints the rows of a reminder query that belongs to the caller. The
 * constructor only wires the widgets and binds the inputs; FormShow hands them AwakeQuery, so the
 * caller must set it before the dialog shows. Commands that can change the current row run the
 * base form's command first and then RefreshHeader, which reads the status and the member again
 * from the row that is current afterwards. State changes of the data source arrive through
 * DS->OnStateChange, which switches the member button between picking a member and showing one.
 */
#include "care/TEditRoomAwakeForm.h"

#include "records/MemberOpeners.h"
#include "records/RecordKind.h"
#include "ui_TEditRoomAwakeForm.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZComboEdit.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TSelectPrintTableForm.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

TEditRoomAwakeForm::TEditRoomAwakeForm(QWidget *owner)
    : TQZBasePopEditShowForm(owner), m_ui(std::make_unique<Ui::TEditRoomAwakeForm>())
{
    setObjectName(QStringLiteral("EditRoomAwakeForm"));
    setWindowTitle(QStringLiteral("事务提醒显示编辑窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    Panel1->layout()->addWidget(page);
    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    PanelStatus = m_ui->PanelStatus;
    ButtonClient = m_ui->ButtonClient;

    // The status button takes the place of OK and is enabled like "增加[F5]".
    button_Ok->setText(QStringLiteral("审核[F3]"));
    DS->Button_New = button_Ok;
    m_fields = care::ReminderKind().fields();

    // The data set is the manager's; the inputs get it when the dialog shows.
    m_inputs = care::ReminderInputsOf(this, *m_ui, QStringLiteral("QZ_ROOM_AWAKE_RESULT_TABLE"),
                                      [this]() -> TSelectEmployeeForm * { return EmployeePicker.data(); });
    care::BindReminderEdits(m_inputs, DS);

    connect(ButtonClient, &QPushButton::clicked, this,
            [this] { qz::guarded(this, [this] { ButtonClientClick(); }); });
    // AwakeQuery is tested here because it is a QPointer: it is null until the caller sets it and
    // becomes null again when the query is destroyed, and a state change can come at either time.
    DS->OnStateChange = [this](TQZDataSource &) {
        const bool editing = AwakeQuery && AwakeQuery->isActive() && AwakeQuery->isEditing();
        ButtonClient->setText(editing ? QStringLiteral("会员选择") : QStringLiteral("会员资料"));
        ButtonClient->setEnabled(true);
        QZChild->Options = editing ? TQZChild::moEnter : (TQZChild::moEnter | TQZChild::moUpDn);
        RefreshStatus();
    };
}

TEditRoomAwakeForm::~TEditRoomAwakeForm() = default;

void TEditRoomAwakeForm::FormShow()
{
    // The base form and the inputs get the query before the base FormShow runs, so that call
    // already finds it in place.
    EditDataSet = AwakeQuery;
    m_inputs.reminders = AwakeQuery.data();
    care::ConnectReminderInputs(m_inputs);
    TQZBasePopEditShowForm::FormShow();
    QZChild->RestoreTop = 160;
    move(x(), 50);
    if (AwakeQuery)
        AwakeQuery->SetFieldsData(m_fields);
    // An add goes through the same command as the button, so the new row, the header and the focus
    // are handled in one place. The flag is not reset here: a caller that shows the dialog again
    // for browsing must clear it.
    if (OpenedForAdd)
        Button_addClick();
    RefreshHeader();
    if (AwakeQuery && AwakeQuery->isActive() && AwakeQuery->isEditing())
        m_inputs.date->setFocus();
}

void TEditRoomAwakeForm::RefreshStatus()
{
    // With no query, a closed one or no rows the status is empty, which blanks the panel and gives
    // it the button colour.
    const QString status = AwakeQuery && AwakeQuery->isActive() && !AwakeQuery->isEmpty()
                               ? AwakeQuery->fieldByName(QStringLiteral("STATUS"))->text()
                               : QString();
    PanelStatus->setText(status);
    QPalette palette = PanelStatus->palette();
    // The colour is in blue-green-red order, so 0x0000FF is pure red. The other case must set a
    // colour too, or the red would stay after moving to a row with another status.
    palette.setColor(QPalette::Window, status == care::kAwakeValid ? qz::colorFromBgr(0x0000FF)
                                                                  : palette.color(QPalette::Button));
    PanelStatus->setPalette(palette);
}

void TEditRoomAwakeForm::RefreshHeader()
{
    RefreshStatus();
    // Both texts start empty, so a row without a member clears the labels instead of leaving the
    // previous member's there. The row holds only the member's record id; number and name are
    // looked up in the card database on each call.
    QString id, name;
    if (AwakeQuery && AwakeQuery->isActive() && !AwakeQuery->isEmpty()) {
        const QString client = AwakeQuery->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text();
        if (!client.isEmpty() && client != care::kNoMember) {
            id = qz::GetSQLValue(qz::QZCardDatabase,
                                 QStringLiteral("SELECT CLIENT_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"),
                                 {client});
            name = qz::GetSQLValue(qz::QZCardDatabase,
                                   QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"),
                                   {client});
        }
    }
    LabelClientID->setText(id);
    LabelClientName->setText(name);
}

void TEditRoomAwakeForm::Button_addClick()
{
    TQZBasePopEditShowForm::Button_addClick();
    RefreshHeader();
    m_inputs.date->setFocus();
}

void TEditRoomAwakeForm::button_editClick()
{
    // The owner check comes before the base command, so a refusal leaves the row out of edit mode.
    // The header needs no refresh, as the row stays the same.
    if (!care::CheckReminderOwner(AwakeQuery.data(), Rights, false))
        return;
    TQZBasePopEditShowForm::button_editClick();
    m_inputs.date->setFocus();
}

void TEditRoomAwakeForm::button_deleteClick()
{
    if (!care::CheckReminderOwner(AwakeQuery.data(), Rights, true))
        return;
    TQZBasePopEditShowForm::button_deleteClick();
    // After a delete another row, or none, is current.
    RefreshHeader();
}

void TEditRoomAwakeForm::button_cancelClick()
{
    TQZBasePopEditShowForm::button_cancelClick();
    // ButtonClientClick writes a picked member straight into the labels, so a cancel has to read
    // them back from the restored row.
    RefreshHeader();
}

void TEditRoomAwakeForm::button_OkClick()
{
    // The base handler is not called: this button changes the status and leaves the dialog open.
    // The member cannot change here, so refreshing the status is enough.
    if (care::ChangeReminderStatus(AwakeQuery.data(), Rights, true, this))
        RefreshStatus();
}

void TEditRoomAwakeForm::button1_firstClick()
{
    TQZBasePopEditShowForm::button1_firstClick();
    RefreshHeader();
}

void TEditRoomAwakeForm::button1_priorClick()
{
    TQZBasePopEditShowForm::button1_priorClick();
    RefreshHeader();
}

void TEditRoomAwakeForm::button1_nextClick()
{
    TQZBasePopEditShowForm::button1_nextClick();
    RefreshHeader();
}

void TEditRoomAwakeForm::button1_lastClick()
{
    TQZBasePopEditShowForm::button1_lastClick();
    RefreshHeader();
}

void TEditRoomAwakeForm::ButtonClientClick()
{
    if (!AwakeQuery || !AwakeQuery->isActive())
        return;
    const bool editing = AwakeQuery->isEditing();
    // While browsing, the member comes from the row, and an empty result ends the command. While
    // editing it stays empty, because the picker supplies it.
    const QString client = editing ? QString() : care::ReminderMemberOrWarn(AwakeQuery.data());
    if (!editing && client.isEmpty())
        return;
    ButtonClient->setEnabled(false);
    // Re-enables the button on each way out, early returns and exceptions included.
    const auto enable = qScopeGuard([this] { ButtonClient->setEnabled(true); });
    if (ClientFieldQuery && !ClientFieldQuery->isActive())
        ClientFieldQuery->open();
    if (!editing) {
        records::ShowMemberCard(this, client, ClientFieldQuery);
        return;
    }
    records::MemberValues member;
    // The pick function may be unset. A result counts only with three values: record id, number
    // and name, in that order.
    const auto &pick = records::memberOpeners().pick;
    if (!pick || !pick(this, ClientFieldQuery, RegionLookupQuery, RegionPicker, member) || member.size() < 3)
        return;
    // Only the record id goes into the row; the labels are filled from the pick, which saves the
    // lookup in RefreshHeader.
    AwakeQuery->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->setText(member[0]);
    LabelClientID->setText(member[1]);
    LabelClientName->setText(member[2]);
}

void TEditRoomAwakeForm::SetupPrintForm(TSelectPrintTableForm &form)
{
    reports::TemplatePrint print;
    print.printIndex = QStringLiteral("EditRoomAwakeForm");
    print.caption = QStringLiteral("设置事务提醒资料报表(报表模版)");
    print.masterLink = QStringLiteral("M,ClientAwakeForm.Query");
    print.templateTable = QStringLiteral("SYS_PRINT_ROOM_AWAKE_TABLE");
    // Cleared first, so filling the same form twice does not list the columns twice. One loop
    // fills both lists, which keeps the printed and the exported columns the same and in the same
    // order.
    form.ExcelFields.clear();
    for (const qz::TFieldsData &f : *m_fields) {
        if (!f.Visible)
            continue;
        print.fields.append({f.FieldName, f.DisplayName, QStringLiteral("M"), true, false});
        form.ExcelFields.append({f.FieldName, {}, f.DisplayName});
    }
    print.excelName = QStringLiteral("事务提醒资料");
    print.keepDataSet = true;
    reports::SetupTemplatePrint(form, AwakeQuery.data(), print);
}

void TEditRoomAwakeForm::Button_PrintClick()
{
    if (!AwakeQuery || !AwakeQuery->isActive() || AwakeQuery->isEmpty())
        return;
    TSelectPrintTableForm form(this);
    SetupPrintForm(form);
    platform::DialogPresenter::current().execDialog(&form);
}
