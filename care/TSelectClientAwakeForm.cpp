/*
 * Shows one member's reminders in a pop-up list, where they can be edited, deleted, given another
 * status and printed. The caller's member fields are read in FormShow, which stamps the member on
 * the record kind and then loads that member's rows, so they must be set before the window is
 * shown. Edit and delete pass one common check before the base class acts, while the status change
 * and the report are handed to the care functions.
 */
#include "care/TSelectClientAwakeForm.h"

#include "ui_TSelectClientAwakeForm.h"

#include "records/KindWindow.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZComboEdit.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/UpdateSql.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

TSelectClientAwakeForm::TSelectClientAwakeForm(QWidget *owner)
    : TQZAppPopForm(owner), m_ui(std::make_unique<Ui::TSelectClientAwakeForm>())
{
    setObjectName(QStringLiteral("SelectClientAwakeForm"));
    setWindowTitle(QStringLiteral("会员事务提醒信息窗口"));
    setFixedSize(680, 420);

    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    // The header above the grid, the edit panel (in Panel3) below it.
    auto *panel1Layout = static_cast<QBoxLayout *>(Panel1->layout());
    panel1Layout->insertWidget(0, m_ui->PanelHeader);
    // Taking Panel3 out and adding it again moves it to the end of the layout.
    panel1Layout->removeWidget(Panel3);
    panel1Layout->addWidget(Panel3);
    Panel3->layout()->setContentsMargins(0, 0, 0, 0);
    Panel3->layout()->addWidget(m_ui->PanelEdit);
    // The layouts have taken over PanelHeader and PanelEdit as children of other widgets, so only
    // the emptied page goes. A control left directly on the page would be deleted with it.
    page->deleteLater();

    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    QZDBComboEditDate = m_ui->QZDBComboEditDate;
    QZDBComboEditName = m_ui->QZDBComboEditName;
    QZDBComboEditEmployee = m_ui->QZDBComboEditEmployee;
    QZDBComboEditResult = m_ui->QZDBComboEditResult;
    QZDBEditNote = m_ui->QZDBEditNote;

    // The status button takes the place of OK; it is the data source's
    // "new" button, enabled while browsing when the user may add.
    button_Ok->setText(QStringLiteral("审核[F3]"));
    DS->Button_New = button_Ok;
    button_find->setVisible(false);
    button_find->setEnabled(false);
    // With the pointer cleared, the data source has no find button to switch on again.
    DS->Button_Find = nullptr;

    m_arrays = records::AttachKind(care::ReminderKind(), {.query = Query, .update = UpdateSQL1, .grid = DBGrid,
                                                          .layoutForm = QStringLiteral("SelectClientAwakeForm"),
                                                          .layoutTable = QStringLiteral("SYS_SELECT_CLIENT_AWAKE_TABLE")});
    Query->SetActiveControl(QStringLiteral("QZDBComboEditDate"));
    care::HookReminderColors(DBGrid, Query);

    // The picker is looked up at each use, because the caller sets it only after this constructor.
    // The QPointer gives null once the picker has been destroyed.
    m_inputs = care::ReminderInputsOf(this, *m_ui, QStringLiteral("QZ_CLIENT_AWAKE_RESULT_TABLE"),
                                      [this]() -> TSelectEmployeeForm * { return EmployeePicker.data(); });
    m_inputs.reminders = Query;
    care::BindReminderEdits(m_inputs, DS);
    care::ConnectReminderInputs(m_inputs);

    // Browsing moves the focus with Enter and the arrow keys, editing only with Enter.
    DS->OnStateChange = [this](TQZDataSource &) {
        QZChild->Options = Query->isEditing() ? TQZChild::moEnter : (TQZChild::moEnter | TQZChild::moUpDn);
    };
}

TSelectClientAwakeForm::~TSelectClientAwakeForm()
{
    // An exception leaving a destructor would end the program, so a failure to close is swallowed.
    try {
        Query->CloseData();
    } catch (...) {
    }
}

void TSelectClientAwakeForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    DBGrid->LayoutUserId = qz::CurrentUserId;
}

void TSelectClientAwakeForm::FormShow()
{
    TQZAppPopForm::FormShow();
    // This cannot move to the constructor, where ClientRecordID is still empty.
    m_arrays.stamp(care::AwakeInserts(ClientRecordID));
    m_ui->LabelIdCaption->setText(qz::ClientIdCaption);
    m_ui->LabelNameCaption->setText(qz::ClientNameCaption);
    LabelClientID->setText(ClientID);
    LabelClientName->setText(ClientName);
    openReminders();
}

void TSelectClientAwakeForm::openReminders()
{
    // The query is closed and its parameters cleared before the new SQL is set, so a repeated
    // showing starts afresh. Reminders due on the same date are ordered by AWAKE_ID.
    Query->CloseData();
    Query->clearParams();
    Query->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_AWAKE_TABLE WHERE CLIENT_RECORD_ID = :CLIENT"
                                 " ORDER BY AWAKE_DATE,AWAKE_ID"));
    Query->setParam(QStringLiteral("CLIENT"), ClientRecordID);
    Query->OpenData();
}

// False stops the edit or delete before the base class is called. A closed query is not refused by
// the second test, which needs an open and empty one; there the owner rule alone decides.
bool TSelectClientAwakeForm::mayChange(bool deleting) const
{
    // The owner rule warns first; an empty list then changes nothing.
    return care::CheckReminderOwner(Query, Rights, deleting) && !(Query->isActive() && Query->isEmpty());
}

void TSelectClientAwakeForm::button_editClick()
{
    if (mayChange(false))
        TQZAppPopForm::button_editClick();
}

void TSelectClientAwakeForm::button_deleteClick()
{
    if (mayChange(true))
        TQZAppPopForm::button_deleteClick();
}

void TSelectClientAwakeForm::button_OkClick()
{
    // The base class handler is not called, so the button does nothing beyond the status change.
    care::ChangeReminderStatus(Query, Rights, false, this);
}

QString TSelectClientAwakeForm::MemberLine() const
{
    // The captions are program-wide settings. With "No: " and "Name: " as captions, member 0012
    // called Li gives "No: 0012  Name: Li".
    return qz::ClientIdCaption + ClientID + QStringLiteral("  ") + qz::ClientNameCaption + ClientName;
}

void TSelectClientAwakeForm::Button_PrintClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    care::PreviewReminderReport(this, Query, QStringLiteral("会员事务提醒资料"), MemberLine());
}
