/*
 * Shows a department tree beside the employees of the chosen department and accepts one employee,
 * or just a department when NodeOnly is set. A change in the tree runs SelectNode, which stores
 * the department and calls LoadEmployees to query its staff. m_loadedId remembers which department
 * the list was read for, so repeated calls cost no query; whatever else changes the result must
 * clear it. The constructor already builds the tree, and the first showing reads the employees
 * afresh.
 */
#include "shell/pickers/TSelectEmployeeForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/SqlDialect.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/Guarded.h"
#include "shell/options/TreeHelpers.h"
#include "shell/pickers/PickerKeys.h"
#include "ui_TSelectEmployeeForm.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

namespace {
// The department name comes from a subselect, so an employee whose COMPANY_ID has no department
// still appears, with a null name.
const QString kHead = QStringLiteral(
    "SELECT COMPANY_ID,EMPLOYEE_ID,EMPLOYEE_NAME,(SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE D WHERE "
    "D.COMPANY_ID = QZ_EMPLOYEE_TABLE.COMPANY_ID) AS COMPANY_NAME FROM QZ_EMPLOYEE_TABLE ");
const QString kTail = QStringLiteral(" ORDER BY EMPLOYEE_ID");
} // namespace

TSelectEmployeeForm::TSelectEmployeeForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TSelectEmployeeForm>())
{
    ui->setupUi(this);
    m_deptName = qz::CurrentCompanyName;
    QZTreeView = ui->QZTreeView;
    DBGrid = ui->DBGrid;
    CheckBox1 = ui->CheckBox1;
    Button_OK = ui->Button_OK;
    Button_Cancel = ui->Button_Cancel;

    Query_Select = new TQZQuery(this);
    Query_Select->setObjectName(QStringLiteral("Query_Select"));
    Query_Select->setCachedUpdates(true);
    Source_Select = new TQZDataSource(Query_Select, this);
    DBGrid->setDataSource(Source_Select);
    Query_Select->SetDBNGride(DBGrid);

    // The grid's columns; the department id is kept but not shown.
    struct Column {
        // The defaults describe the common case, a visible optional column of type "C", so the
        // entries below name only what differs.
        QString name;
        QString caption;
        QString type = QStringLiteral("C");
        bool required = false;
        bool shown = true;
    };
    const Column columns[] = {
        {.name = QStringLiteral("EMPLOYEE_ID"), .caption = qz::EmployeeIdCaption, .required = true},
        {.name = QStringLiteral("EMPLOYEE_NAME"), .caption = qz::EmployeeNameCaption, .required = true},
        {.name = QStringLiteral("NOTE"), .caption = QStringLiteral("备注")},
        {.name = QStringLiteral("CREATE_NAME"), .caption = QStringLiteral("建档人员")},
        {.name = QStringLiteral("CREATE_DATE"), .caption = QStringLiteral("建档日期"), .type = QStringLiteral("D")},
        {.name = QStringLiteral("EDIT_NAME"), .caption = QStringLiteral("修改人员")},
        {.name = QStringLiteral("EDIT_DATE"), .caption = QStringLiteral("修改日期"), .type = QStringLiteral("D")},
        {.name = QStringLiteral("COMPANY_ID"), .caption = QStringLiteral("选择"), .required = true, .shown = false},
        {.name = QStringLiteral("COMPANY_NAME"), .caption = QStringLiteral("任职部门")},
    };
    m_fields = qz::newFieldsDataArray();
    for (const Column &c : columns) {
        qz::TFieldsData f;
        f.FieldName = c.name;
        f.DisplayName = c.caption;
        f.FieldType = c.type;
        f.Required = c.required;
        f.Visible = c.shown;
        if (!c.shown)
            f.DisplayWidth = -2;
        m_fields->append(f);
    }
    Query_Select->SetFieldsData(m_fields);
    DBGrid->SetGridFieldsData(m_fields);
    DBGrid->SetKeepHundredRows(true);

    QZTreeView->setDataBaseName(qz::QZCardDatabase);
    QZTreeView->setSelectColor(qz::DefaultBrowseColor);
    QZTreeView->RootId = QStringLiteral("G001");
    QZTreeView->RootName = qz::CurrentCompanyName;
    QZTreeView->SetupTree(0, QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "),
                          QStringLiteral(" ORDER BY ORDER_ID"), QStringLiteral("C"), QString(), 0);
    QZTreeView->SetupTree(1, QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "),
                          QString(), QStringLiteral("C"), QString(), 0);
    // The callback has to be in place before the tree is built below, since selecting the first
    // node is what sets the department and loads its employees.
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { qz::guarded(this, [&] { SelectNode(node); }); };
    QZTreeView->HookTreeEvents();
    qz::guarded(this, [this] { buildTreeWhenBare(); });

    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] {
        // The box changes the condition but not the department id, so without this LoadEmployees
        // would take the list as already loaded.
        m_loadedId.clear();
        qz::guarded(this, [this] { LoadEmployees(); });
    });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { Button_OK->click(); });
}

TSelectEmployeeForm::~TSelectEmployeeForm()
{
    // An exception leaving a destructor would end the program, so a failure to close is swallowed.
    try {
        Query_Select->CloseData();
    } catch (...) {
    }
}

void TSelectEmployeeForm::buildTreeWhenBare()
{
    // A lone root without children counts as bare and is built again; a second top-level node or
    // one child under the root is enough to keep the tree.
    if (QZTreeView->topLevelItemCount() <= 1 && (!QZTreeView->rootNode() || QZTreeView->rootNode()->childCount() == 0)) {
        QZTreeView->BuildTree();
        if (QZTreeView->topLevelItemCount() > 0)
            QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
    }
}

void TSelectEmployeeForm::SelectNode(QTreeWidgetItem *node)
{
    m_node = node;
    // With nothing selected the list is closed and the department returns to the root id. Clearing
    // m_loadedId makes the next selection load again.
    if (!node) {
        Query_Select->CloseData();
        m_deptId = QStringLiteral("G001");
        m_loadedId.clear();
        return;
    }
    m_deptId = QZTreeView->GetNodeId(node);
    m_deptName = QZTreeView->GetNodeName(node);
    LoadEmployees();
}

void TSelectEmployeeForm::LoadEmployees()
{
    // A reload would close the query under a row being edited, so the list stays as it is until
    // editing ends.
    if (Query_Select->isActive() && Query_Select->isEditing())
        return;
    // Both tests are needed: closing the query does not clear m_loadedId, so the id alone does not
    // prove that rows are there.
    if (Query_Select->isActive() && m_loadedId == m_deptId)
        return;
    QString condition;
    const QString single = QStringLiteral(" COMPANY_ID = ") + qz::quoted(m_deptId) + QStringLiteral(" ");
    // Three cases. Ticked, only the department's own staff are read. Unticked at the root G001,
    // the condition stays empty and every employee is listed. Unticked elsewhere, the department
    // and its descendants are joined with OR; for a department G002 without descendants just the
    // single comparison remains, as an empty operand after OR would be invalid SQL.
    if (CheckBox1->isChecked()) {
        condition = single;
    } else if (m_deptId != QLatin1String("G001")) {
        QString descendants;
        shell::BuildCompanySubtreeFilter(m_deptId, QString(), QString(), descendants);
        condition = descendants.trimmed().isEmpty()
                        ? single
                        : QStringLiteral(" (COMPANY_ID = ") + qz::quoted(m_deptId) + QStringLiteral(" OR ") +
                              descendants + QStringLiteral(") ");
    }
    Query_Select->CloseData();
    Query_Select->setSql(kHead + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) + kTail);
    Query_Select->OpenData();
    // Noted only after the open, so if that throws, the next call for this department tries again.
    m_loadedId = m_deptId;
}

void TSelectEmployeeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    qz::guarded(this, [this] {
        // A picker made well before its first showing (windows make theirs
        // at first use) shows the departments and employees as they are
        // now, not as they were when it was made.
        if (!m_shown) {
            m_shown = true;
            m_loadedId.clear();
            buildTreeWhenBare();
        }
        // When the tree was just built, its selection has loaded the list already and this returns
        // at once. Later showings also keep the rows while the department is unchanged.
        LoadEmployees();
    });
    DBGrid->setFocus();
}

void TSelectEmployeeForm::Button_OKClick()
{
    // With NodeOnly the employee list is not looked at, so a department without staff can be
    // chosen. Otherwise the query must be open and hold at least one row.
    if (NodeOnly) {
        if (!QZTreeView->currentItem()) {
            qz::ShowWarningMessage(QStringLiteral("必须选择一个部门[节点]"));
            return;
        }
    } else if (!Query_Select->isActive() || Query_Select->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个人员记录"));
        return;
    }
    done(QDialog::Accepted);
}

void TSelectEmployeeForm::keyPressEvent(QKeyEvent *event)
{
    // Clicking the button sends the keys through the same checks as the mouse. Other keys go to
    // QDialog, where Escape still cancels.
    if (!shell::pickerKey(this, event, [this] { Button_OK->click(); }))
        QDialog::keyPressEvent(event);
}
