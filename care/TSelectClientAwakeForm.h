#pragma once
// "会员事务提醒信息窗口": the reminders of one member, a modal pop-up list on
// TQZAppPopForm in due-date order with an edit panel below the grid. The
// caller sets the public fields, shows it modally and frees it:
//
//   TSelectClientAwakeForm form(this);
//   form.ClientRecordID = id; form.ClientID = number; form.ClientName = name;
//   form.EmployeePicker = employeePicker;  // the caller's, kept by the caller
//   QZChild->LoadUserRights("会员服务管理", "事务提醒资料管理", form.Rights, CurrentUserId);
//   platform::DialogPresenter::current().execDialog(&form);
//
// Edit, delete and the status change ("审核[F3]") follow the owner rule;
// "打印[F11]" previews the member's reminder report.

#include "care/ReminderRules.h"
#include "core/Descriptors.h"
#include "records/KindWindow.h"
#include "shell/forms/BaseForms.h"

#include <QPointer>
#include <memory>

// The reminder rules declare the picker and edit classes.
class QLabel;
namespace Ui {
class TSelectClientAwakeForm;
}

class TSelectClientAwakeForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientAwakeForm(QWidget *owner = nullptr);
    ~TSelectClientAwakeForm() override;

    // ---- Set by the caller --------------------------------------------------
    QString ClientRecordID;
    QString ClientID;
    QString ClientName;
    QPointer<TSelectEmployeeForm> EmployeePicker;
    // Rights: the record of "事务提醒资料管理" (TQZAppPopForm::Rights).

    QLabel *LabelClientID, *LabelClientName;
    qz::TQZDBComboEdit *QZDBComboEditDate, *QZDBComboEditName, *QZDBComboEditEmployee, *QZDBComboEditResult;
    qz::TQZDBEdit *QZDBEditNote;

    void FormCreate() override;
    void FormShow() override;
    void button_editClick() override;
    void button_deleteClick() override;
    // The status change.
    void button_OkClick() override;
    void Button_PrintClick() override;

    const care::ReminderInputs &inputs() const { return m_inputs; }
    // The member line of the report's page header.
    QString MemberLine() const;

private:
    void openReminders();
    bool mayChange(bool deleting) const;

    std::unique_ptr<Ui::TSelectClientAwakeForm> m_ui;
    records::KindArrays m_arrays;
    care::ReminderInputs m_inputs;
};
