#pragma once
// "会员购买产品资料录入编辑窗口" of the sales manager: the manager's current
// sale in the sale edit panel, with a status panel (red while "未审核"), the
// member button ("购买产品会员资料" shows the member card while browsing,
// "购买产品会员选择" picks the member while adding or editing) and "审核[F3]".
// It has no query of its own: it edits and moves the manager's joined list.
//
//   TShowClientEndproductNameEditForm dialog(this);
//   dialog.SaleDataSet = Query; dialog.Rights = Rights;
//   dialog.StatusUpdateSQL = UpStatus; dialog.FullUpdateSQL = UpdateSQL1; dialog.MoneyUpdateSQL = UpMoney;
//   dialog.AddOnShow = true; dialog.PresetClient = found;   // for a new sale
//   platform::DialogPresenter::current().execDialog(&dialog);

#include "records/TQZMemberRecordDialog.h"

#include <memory>

class TSaleEditPanel;
class TSelectEmployeeForm;
class TSelectEndproductTypeForm;
namespace platform {
class UpdateSql;
}
namespace Ui {
class TShowClientEndproductNameEditForm;
}

class TShowClientEndproductNameEditForm : public TQZMemberRecordDialog {
    Q_OBJECT
public:
    explicit TShowClientEndproductNameEditForm(QWidget *owner = nullptr);
    ~TShowClientEndproductNameEditForm() override;

    // ---- Set by the manager ------------------------------------------------------------
    QPointer<TQZQuery> SaleDataSet;
    TSelectEmployeeForm *EmployeePicker = nullptr;
    TSelectEndproductTypeForm *EndproductTypePicker = nullptr;
    platform::UpdateSql *StatusUpdateSQL = nullptr;
    platform::UpdateSql *FullUpdateSQL = nullptr;
    platform::UpdateSql *MoneyUpdateSQL = nullptr;
    bool AddOnShow = false;
    QStringList PresetClient; // values of MemberColumns(), in that order

    QLabel *LabelIdCaption, *LabelNameCaption, *LabelClientID, *LabelClientName;
    QLabel *Panel3; // the status panel
    TSaleEditPanel *Panel;

    void FormShow() override;
    void Button_addClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_OkClick() override; // "审核[F3]"

private:
    void stateChanged();

    std::unique_ptr<Ui::TShowClientEndproductNameEditForm> m_ui;
};
