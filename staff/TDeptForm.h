#pragma once
// "公司部门资料录入编辑窗口": the company and its departments as one tree
// (SYS_COMPANY_TABLE, root "G001" = the company row, loaded node by node),
// with the record of the selected node beside it: the company panel for the
// root, the department panel for a department. A department is added as a
// child of the selected node and gets the next order among its siblings;
// the order is unique among siblings, a node with sub-departments or
// employees is never deleted, and the company row always keeps the ids
// "G001"/"G002". F11 prints the department list of the selected node,
// numbered level by level or with a row-number column.

#include "core/Descriptors.h"
#include "shell/forms/BaseForms.h"

#include <memory>

class QFrame;
class QStackedWidget;
class QTreeWidgetItem;
namespace platform {
class Query;
class Report;
}
namespace qz {
class TQZDBEdit;
class TQZTreeView;
}
namespace Ui {
class TDeptForm;
}

class TDeptForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TDeptForm(QWidget *owner = nullptr);
    ~TDeptForm() override;

    qz::TQZTreeView *QZTreeView;
    QFrame *TreePanel;
    QStackedWidget *PanelRecords;
    QWidget *PanelDept, *PanelCompany;
    qz::TQZDBEdit *QZDBEditDeptName, *QZDBEditDeptPhone, *QZDBEditDeptOrder, *QZDBEditDeptNote;
    qz::TQZDBEdit *QZDBEditCompanyName;
    // The scratch set the printed department list is collected in; its
    // rows are never written to the table.
    platform::Query *QueryPrint;

    QTreeWidgetItem *SelectedNode() const { return m_node; }
    QString SelectedId() const { return m_nodeId; }
    bool CompanyEditing() const { return m_companyEdit; }

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_printClick() override;

    void QZTreeViewChange(QTreeWidgetItem *node);
    void QZTreeViewClick();
    void QueryAfterInsert();
    void QueryAfterEdit();
    void DSStateChange();

    // Opens the query on the selected node's row (nothing while editing or
    // when it is open on that row already).
    void LoadNodeRecord();
    // Appends the print rows of a subtree: the named row first (when a name
    // is given), then the children of `parentId`, depth first, each level
    // numbered from 1 when `numbered`, indented by two blanks per level.
    void AppendPrintRows(const QString &prefix, bool numbered, int orderValue, const QString &note,
                         const QString &parentId, const QString &name);
    // The blanks after a printed number k among `count` siblings, so that
    // the names line up.
    static QString NumberPadding(int count, int k);
    // Collects the print rows of the selected node (option 1 numbered
    // names, 2 a row-number column).
    void CollectPrintRows(int option);
    // RepDept (option 1) or RepDeptOrder (option 2) over the print rows.
    std::unique_ptr<platform::Report> BuildReport(int option);

protected:
    bool event(QEvent *event) override;

private:
    void showPanelOfSelected();
    void updateOrderCondition(const QString &parentId);
    void previewReport(int option);

    std::unique_ptr<Ui::TDeptForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
    qz::TCheckDataArrayPtr m_checks;
    qz::TInsertDataArrayPtr m_inserts;
    qz::TEditDataArrayPtr m_edits;
    QTreeWidgetItem *m_node = nullptr;
    QString m_nodeId = QStringLiteral("G001");
    QString m_openId; // the node id the query was last opened on
    bool m_companyEdit = false;
};
