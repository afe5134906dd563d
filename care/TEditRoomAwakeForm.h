#pragma once
// "事务提醒显示编辑窗口": the reminder dialog of the reminder manager. It adds,
// edits, deletes and moves through the rows of the manager's query; its
// header shows the member of the current reminder and its status. While a
// row is added or edited the member button ("会员选择") picks the member;
// while browsing ("会员资料") it shows the member card. "打印[F11]" prints
// through the templates of the slot "EditRoomAwakeForm".

#include "care/ReminderRules.h"
#include "core/Descriptors.h"
#include "shell/forms/BaseForms.h"

#include <QPointer>
#include <memory>

// The reminder rules declare the data set, query, picker and edit classes.
class QLabel;
class TSelectClientRegionForm;
class TSelectPrintTableForm;
namespace Ui {
class TEditRoomAwakeForm;
}

class TEditRoomAwakeForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditRoomAwakeForm(QWidget *owner = nullptr);
    ~TEditRoomAwakeForm() override;

    // ---- Set by the manager (Rights is the base form's) ----------------------
    QPointer<TQZQuery> AwakeQuery;
    QPointer<TSelectEmployeeForm> EmployeePicker;
    QPointer<TSelectClientRegionForm> RegionPicker;
    QPointer<platform::DataSet> ClientFieldQuery;
    QPointer<platform::DataSet> RegionLookupQuery;
    bool OpenedForAdd = false;

    QLabel *LabelClientID, *LabelClientName, *PanelStatus;
    QPushButton *ButtonClient;
    // The reminder's edits are the inputs' (inputs()).

    void FormShow() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_cancelClick() override;
    // The status change ("审核[F3]").
    void button_OkClick() override;
    void Button_PrintClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void ButtonClientClick();

    void RefreshHeader();
    void RefreshStatus();
    const care::ReminderInputs &inputs() const { return m_inputs; }

    // The print window as the print command fills it (not shown).
    void SetupPrintForm(TSelectPrintTableForm &form);

private:
    std::unique_ptr<Ui::TEditRoomAwakeForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
    care::ReminderInputs m_inputs;
};
