#pragma once
// "事务提醒资料管理窗口": the reminders of all members by due-date window. The
// tree on the left holds the eleven windows "到期事务" to "全部事务"; the grid
// lists the reminders of the selected one, narrowed by the find condition.
// Adding, editing and a double click open the reminder dialog
// TEditRoomAwakeForm; "审核" changes the status, "相关客户资料" shows the
// member card, "设置" the user's start-up switch, "打印F11" the report.
//
// The start-up prompt of the main window opens it with FindCondition
// "STATUS = '有效提醒'", the chosen StartNode and StartPending set.

#include "core/Descriptors.h"
#include "core/OwnedPicker.h"
#include "records/KindWindow.h"
#include "shell/forms/BaseForms.h"

#include <QDate>
#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class TQZNDBGrid;
class TSelectClientRegionForm;
class TSelectEmployeeForm;
namespace platform {
class Query;
}
namespace qz {
class TFindFormDialog;
}
namespace Ui {
class TClientAwakeForm;
}

class TClientAwakeForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TClientAwakeForm(QWidget *owner = nullptr);
    ~TClientAwakeForm() override;

    // ---- Set by the start-up prompt ----------------------------------------
    QString FindCondition; // ANDed to every date window; replaced by a find
    int StartNode = 0;
    bool StartPending = false;

    QTreeWidget *TreeView1;
    QLabel *Label1;
    TQZNDBGrid *DBGrid1;
    QPushButton *Button1; // "相关客户资料"
    qz::TFindFormDialog *FindDialog;
    platform::Query *QyClientFieldName;
    platform::Query *QyClientRegion;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(bool &freeOnClose) override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_findClick() override;
    void button_checkClick() override;
    void button_printClick() override;
    void Button_OtherClick() override;
    void Button1Click();
    void DBGrid1DblClick();

    // Loads the reminders of the selected node (see StartPending).
    void LoadNode();
    int selectedNode() const;
    void selectNode(int node);
    // The date the windows are counted from (the machine's date unless set).
    QDate Today() const;
    QDate TodayOverride;

    TSelectEmployeeForm *employeePicker();
    TSelectClientRegionForm *regionPicker();

private:
    void openDialog(bool add);

    std::unique_ptr<Ui::TClientAwakeForm> m_ui;
    records::KindArrays m_arrays;
    qz::OwnedPicker<TSelectEmployeeForm> m_employeePicker;
    qz::OwnedPicker<TSelectClientRegionForm> m_regionPicker;
};

namespace care {
// The manager as the start-up prompt opens it, owned by `owner`; the main
// window shows and registers it.
QWidget *CreateReminderManagerAtStartup(QWidget *owner, const QString &findCondition, int startNode);
} // namespace care
