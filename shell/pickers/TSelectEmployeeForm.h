#pragma once
// "人员选择窗口": picks an employee over the department tree. On OK the
// caller reads EMPLOYEE_NAME (or EMPLOYEE_ID) of Query_Select's current row.
// With NodeOnly, OK needs only a selected department (the list may be empty).

#include "core/Descriptors.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TSelectEmployeeForm;
}
class QCheckBox;
class QPushButton;
class QTreeWidgetItem;
class TQZDataSource;
class TQZNDBGrid;
class TQZQuery;
namespace qz {
class TQZTreeView;
}

class TSelectEmployeeForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectEmployeeForm(QWidget *parent = nullptr);
    ~TSelectEmployeeForm() override;

    qz::TQZTreeView *QZTreeView;
    TQZNDBGrid *DBGrid;
    TQZQuery *Query_Select;
    TQZDataSource *Source_Select;
    QPushButton *Button_OK;
    QPushButton *Button_Cancel;
    QCheckBox *CheckBox1;

    bool NodeOnly = false;
    QString DepartmentId() const { return m_deptId; }
    QString DepartmentName() const { return m_deptName; }

    // Loads the employees of the selected department (and, unless CheckBox1
    // is ticked, of its sub-departments); nothing when loaded for it already.
    void LoadEmployees();
    void SelectNode(QTreeWidgetItem *node);
    void Button_OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Builds the tree and selects its root unless it holds departments already.
    void buildTreeWhenBare();

    std::unique_ptr<Ui::TSelectEmployeeForm> ui;
    qz::TFieldsDataArrayPtr m_fields;
    QString m_deptId = QStringLiteral("G001");
    QString m_deptName;
    QString m_loadedId;
    QTreeWidgetItem *m_node = nullptr;
    bool m_shown = false;
};
