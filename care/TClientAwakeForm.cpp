/*
 * Lists member reminders by due-date window and lets the user find, edit, check and print them.
 * Choosing a tree node runs LoadNode, which builds the SQL from the node's index, Today() and
 * FindCondition and reopens the shared Query; the grid, the reminder dialog, the status change and
 * the report all work on that same Query. The constructor wires widgets and field arrays,
 * FormCreate names the program and hands the fields to the find dialog, and FormShow makes the
 * node selection that triggers the first load. Start-up values must therefore be set before the
 * window is shown.
 */
#include "care/TClientAwakeForm.h"

#include "records/MemberOpeners.h"
#include "ui_TClientAwakeForm.h"

#include "care/ReminderRules.h"
#include "care/TEditRoomAwakeForm.h"
#include "care/TSetAwakeAutoIDForm.h"
#include "records/KindWindow.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "shell/options/Options.h"
#include "shell/pickers/FieldPickers.h"
#include "shell/pickers/FindPickers.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>

namespace {
const QString kFieldLayoutSql = QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");
const QString kRegionSql = QStringLiteral("SELECT CLIENT_REGION_NAME,CLIENT_REGION_ID   FROM  QZ_CLIENT_REGION_TABLE");
} // namespace

TClientAwakeForm::TClientAwakeForm(QWidget *owner) : TQZDForm(owner), m_ui(std::make_unique<Ui::TClientAwakeForm>())
{
    setObjectName(QStringLiteral("ClientAwakeForm"));
    setWindowTitle(QStringLiteral("事务提醒资料管理窗口"));
    // The test keeps both fixed sizes positive: a client area of 1024 x 700 gives a window of 1014
    // x 665. With a smaller or still unknown area the window stays resizable and starts at 900 x
    // 560.
    if (qz::MainClientWidth > 10 && qz::MainClientHeight > 35) {
        setFixedSize(qz::MainClientWidth - 10, qz::MainClientHeight - 35);
    } else {
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(900, 560);
    }
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    Panel1->layout()->addWidget(page);
    TreeView1 = m_ui->TreeView1;
    Label1 = m_ui->Label1;
    DBGrid1 = m_ui->DBGrid1;
    Button1 = m_ui->Button1;
    // A node is known by its position alone, so the items must be added in the order that
    // ReminderNodeCaption and ReminderWindowSql number them; selectedNode() returns this same
    // index.
    for (int node = 0; node < care::kAwakeNodeCount; ++node)
        new QTreeWidgetItem(TreeView1, QStringList{care::ReminderNodeCaption(node)});

    // "审核" is the data source's "new" button; "设置" is the other button.
    button_check->setText(QStringLiteral("审核"));
    button_check->setVisible(true);
    DS->ButtonCheck = nullptr;
    DS->ButtonNew = button_check;
    Button_Other->setText(QStringLiteral("设置"));
    Button_Other->setVisible(true);

    // The arrays returned here are kept because they are needed three more times: FormCreate
    // passes the fields to the find dialog, FormShow stamps the insert values, and openDialog puts
    // the fields back on Query.
    m_arrays = records::AttachKind(care::ReminderKind(), {.query = Query, .update = UpdateSQL1, .grid = DBGrid1,
                                                          .layoutForm = QStringLiteral("SelectCarAwakeForm"),
                                                          .layoutTable = QStringLiteral("SYS_CLIENT_AWAKE_TABLE")});
    Query->SetDBNGride(DBGrid1);
    DBGrid1->setDataSource(DS);
    care::HookReminderColors(DBGrid1, Query);

    QyClientFieldName = new platform::Query(this);
    QyClientFieldName->setObjectName(QStringLiteral("QyClientFieldName"));
    // Only the SQL is set here. Button1Click opens this query when it is first needed and leaves
    // it open for later clicks.
    QyClientFieldName->setSql(kFieldLayoutSql);
    QyClientRegion = new platform::Query(this);
    QyClientRegion->setObjectName(QStringLiteral("QyClientRegion"));
    QyClientRegion->setSql(kRegionSql);

    FindDialog = new qz::TFindFormDialog(this);
    FindDialog->setCaption(QStringLiteral("事务提醒资料"));
    FindDialog->AllDataSQL = QStringLiteral("SELECT * FROM QZ_CLIENT_AWAKE_TABLE  ");
    // Value and id are references that the picker fills in; for a field not named here both stay
    // as they were.
    FindDialog->PopupWindow = [this](QString &value, QString &id, QString &field) {
        if (field == QLatin1String("AWAKE_NAME"))
            shell::PickAwakeName(value, id);
        else if (field == QLatin1String("AWAKE_RESULT"))
            shell::PickAwakeResult(value, id);
        else if (field == QLatin1String("AWAKE_EMPLOYEE_NAME"))
            shell::PickEmployeeName(employeePicker(), value, id);
    };

    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this] { qz::guarded(this, [this] { LoadNode(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { Button1Click(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { qz::guarded(this, [this] { DBGrid1DblClick(); }); });
}

TClientAwakeForm::~TClientAwakeForm() = default;

void TClientAwakeForm::FormCreate()
{
    TQZDForm::FormCreate();
    GroupName = QStringLiteral("会员服务管理");
    ProgramName = QStringLiteral("事务提醒资料管理");
    DBGrid1->LayoutUserId = qz::CurrentUserId;
    FindDialog->SetFindFields(m_arrays.fields);
}

void TClientAwakeForm::FormShow()
{
    TQZDForm::FormShow();
    FindDialog->setColorOnFocus(qz::DefaultFocusColor);
    FindDialog->setColor(qz::DefaultEditColor);
    // The insert values are built for no particular member, since this window lists the reminders
    // of all of them.
    m_arrays.stamp(care::AwakeInserts(care::kNoMember));
    // The first selection is node 0; a window opened by the prompt then
    // moves on to its start node, which loads it once.
    const int start = FindCondition.isEmpty() ? 0 : StartNode;
    // Selecting a node fires currentItemChanged, and through it LoadNode. With StartNode 3
    // pending, this first call only clears StartPending and sets the label, and the next selection
    // loads node 3; with StartNode 0 this call loads the list itself.
    selectNode(0);
    if (start != 0)
        selectNode(start);
}

void TClientAwakeForm::FormClose(bool &freeOnClose)
{
    TQZDForm::FormClose(freeOnClose);
    // Both pickers are dropped on close, so openDialog has to ask for them again before it uses
    // made().
    m_employeePicker.reset();
    m_regionPicker.reset();
}

QDate TClientAwakeForm::Today() const
{
    return TodayOverride.isValid() ? TodayOverride : QDate::currentDate();
}

// Gives -1 when nothing is selected; LoadNode and button_findClick both test for a negative value
// before they go on.
int TClientAwakeForm::selectedNode() const
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    return item ? TreeView1->indexOfTopLevelItem(item) : -1;
}

// An index outside the tree finds no item and leaves the selection alone. Choosing the node that
// is already current emits no change signal, so it does not reload the list.
void TClientAwakeForm::selectNode(int node)
{
    if (QTreeWidgetItem *item = TreeView1->topLevelItem(node))
        TreeView1->setCurrentItem(item);
}

void TClientAwakeForm::LoadNode()
{
    const int node = selectedNode();
    if (node < 0)
        return;
    // The flag is cleared on the first pass, so the fixed start-up label is written once and
    // cannot overwrite the text of a later find.
    if (StartPending) {
        StartPending = false;
        Label1->setText(QStringLiteral("查找条件：状态 等于 有效提醒"));
        if (StartNode != 0)
            return;
    }
    Query->CloseData();
    Query->setSql(care::ReminderWindowSql(node, Today(), FindCondition));
    Query->OpenData();
}

void TClientAwakeForm::button_findClick()
{
    if (selectedNode() < 0) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个事务提醒日期范围(节点)"));
        return;
    }
    // Closing the dialog without accepting keeps the previous condition, label and list.
    if (!FindDialog->Execute())
        return;
    const QString joined = FindDialog->GetFindWhere().join(QString());
    if (FindDialog->IsAllData() || joined.trimmed().isEmpty())
        FindCondition.clear();
    else
        FindCondition = QStringLiteral("(") + joined + QStringLiteral(")");
    // The label is set before the reload, and LoadNode then applies the new condition to the node
    // that is already selected.
    Label1->setText(QStringLiteral("查找条件：") + FindDialog->GetFindText());
    LoadNode();
}

TSelectEmployeeForm *TClientAwakeForm::employeePicker()
{
    return m_employeePicker.get(this);
}

TSelectClientRegionForm *TClientAwakeForm::regionPicker()
{
    return m_regionPicker.get(this);
}

void TClientAwakeForm::openDialog(bool add)
{
    // The two calls are made for their effect: the pickers must exist before made() hands them to
    // the dialog below.
    employeePicker();
    regionPicker();
    TEditRoomAwakeForm dialog(this);
    dialog.AwakeQuery = Query;
    dialog.Rights = Rights;
    dialog.EmployeePicker = m_employeePicker.made();
    dialog.RegionPicker = m_regionPicker.made();
    dialog.ClientFieldQuery = QyClientFieldName;
    dialog.RegionLookupQuery = QyClientRegion;
    dialog.OpenedForAdd = add;
    // The dialog works on this window's Query, so the window's own field array is put back
    // afterwards. The destructor does this also when execDialog throws, and it runs before the
    // dialog is destroyed because it is declared after it.
    struct Restore {
        TClientAwakeForm *form;
        ~Restore() { form->Query->SetFieldsData(form->m_arrays.fields); }
    } restore{this};
    platform::DialogPresenter::current().execDialog(&dialog);
}

void TClientAwakeForm::button_addClick()
{
    if (!Query->GetActive())
        return;
    openDialog(true);
}

void TClientAwakeForm::button_editClick()
{
    if (!Query->GetActive())
        return;
    if (!care::CheckReminderOwner(Query, Rights, false))
        return;
    openDialog(false);
}

void TClientAwakeForm::DBGrid1DblClick()
{
    // A double click during an edit is ignored, so no second dialog starts on a record that is
    // already being changed.
    if (!Query->GetActive() || Query->isEditing())
        return;
    openDialog(false);
}

void TClientAwakeForm::button_deleteClick()
{
    // The owner check comes first; when it fails, the base class delete is not reached. Its last
    // argument is true here and false for an edit.
    if (!care::CheckReminderOwner(Query, Rights, true))
        return;
    TQZDForm::button_deleteClick();
}

void TClientAwakeForm::button_checkClick()
{
    if (!Query->GetActive() || Query->isEmpty())
        return;
    care::ChangeReminderStatus(Query, Rights, true, this);
}

void TClientAwakeForm::Button1Click()
{
    const QString client = care::ReminderMemberOrWarn(Query);
    if (client.isEmpty())
        return;
    Button1->setEnabled(false);
    // The guard enables the button again on every way out, including an exception from opening the
    // query or showing the card.
    const auto enable = qScopeGuard([this] { Button1->setEnabled(true); });
    if (!QyClientFieldName->isActive())
        QyClientFieldName->open();
    records::ShowMemberCard(this, client, QyClientFieldName);
}

void TClientAwakeForm::Button_OtherClick()
{
    TSetAwakeAutoIDForm settings(this);
    platform::DialogPresenter::current().execDialog(&settings);
}

void TClientAwakeForm::button_printClick()
{
    if (!Query->GetActive() || Query->isEmpty())
        return;
    care::PreviewReminderReport(this, Query, QStringLiteral("事务提醒资料"), QString());
}

namespace care {

// FormShow and LoadNode read these three values, so they are filled in before the window is
// returned to the caller, which has yet to show it.
QWidget *CreateReminderManagerAtStartup(QWidget *owner, const QString &findCondition, int startNode)
{
    auto *form = new TClientAwakeForm(owner);
    form->FindCondition = findCondition;
    form->StartNode = startNode;
    form->StartPending = true;
    return form;
}

} // namespace care
