#pragma once
// "公司员工资料录入编辑窗口": the employee list. The company and department
// tree on the left; on the right the employees of the selected department
// and of all departments below it, in a grid whose columns, captions,
// widths, sort choices and find fields come from the employee layout
// (SYS_EMPLOYEE_FIELD_TABLE). Its commands add, edit, move, delete and print
// employees, open an employee's documents and pictures, and let the
// administrator redesign the layout.

#include "core/Descriptors.h"
#include "core/OwnedPicker.h"
#include "records/LayoutRow.h"
#include "records/TQZDesignableListForm.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TQZ3DLabel;
class TQZNDBGrid;
class TSelectDeptForm;
namespace Ui {
class TEmployeeForm;
}
namespace platform {
class Query;
class UpdateSql;
}
namespace qz {
class TFindFormDialog;
class TQZTreeView;
}

class TEmployeeForm : public TQZDesignableListForm {
    Q_OBJECT
public:
    explicit TEmployeeForm(QWidget *owner = nullptr);
    ~TEmployeeForm() override;

    // ---- Components -----------------------------------------------------------
    TQZQuery *QyCompany; // COMPANY_ID, COMPANY_NAME: the department names looked up
    QPushButton *SpeedButton2; // documents
    QPushButton *SpeedButton3; // pictures

    // ---- Window state -----------------------------------------------------------
    QTreeWidgetItem *SelectedNode = nullptr;
    QString SelectedID = QStringLiteral("G001");
    QString SelectedName;
    QString LoadedID;
    QString FindText;
    QString SortClause;
    QStringList SortColumns; // beside SortCaptions
    qz::TCheckDataArrayPtr EmployeeChecks;
    qz::OwnedPicker<TSelectDeptForm> DeptPicker;

    // ---- Handlers -------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate();
    void QZTreeViewChange(QTreeWidgetItem *node);
    void button_addClick() override;
    void button_editClick() override;
    void DBGrid1DblClick();
    void button_deleteClick() override;
    void button_checkClick() override; // "移动"
    void button_findClick() override;
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName);
    void SpeedButton2Click();
    void SpeedButton3Click();
    void button_printClick() override;
    void Button_OtherClick() override; // "设 置"

    // ---- Steps ----------------------------------------------------------------------
    void LoadEmployeeList();
    // What follows a layout redesign: rows reread, every user's saved grid
    // settings dropped, columns rebuilt and the list reloaded.
    void ApplyLayoutChange();
    void ArrangeEmployeeFields();
    void ResetEmployeeColumns();
    void BuildEmployeeColumns();
    const records::LayoutRows &LayoutRows() const { return m_rows; }

protected:
    bool event(QEvent *event) override;

private:
    void openEditDialog(bool forAdd, bool forEdit);
    QString companyPath(const QString &id) const;

    std::unique_ptr<Ui::TEmployeeForm> ui;
    records::LayoutRows m_rows;
    bool m_suppressTreeLoad = false;
};
