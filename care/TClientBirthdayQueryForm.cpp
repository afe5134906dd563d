/*
 * Shows the members whose birthday falls within a number of days, reusing the member list of the
 * base class. OpenMemberQuery decides the first load: a start-up condition, the day-window dialog
 * or an empty list; later loads and region choices go through RegionSearch, which scans without a
 * dialog. The dialog and the scan both fill the same Query and grid. m_loaded and Activated hold
 * back region searches until the first load has begun and the window has been activated.
 */
#include "care/TClientBirthdayQueryForm.h"

#include "care/BirthdaySearch.h"
#include "care/TFindBirthdayForm.h"
#include "care/TSelectClientAwakeForm.h"
#include "care/TShowCardGiftForm.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/QZThread.h"
#include "core/QZTreeView.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "members/ClientTables.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/forms/TQZChild.h"
#include "shell/options/Birthday.h"
#include "shell/options/Options.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {
const QString kServices = QStringLiteral("会员服务管理");
} // namespace

TClientBirthdayQueryForm::TClientBirthdayQueryForm(QWidget *owner) : TClientForm(owner)
{
    setObjectName(QStringLiteral("ClientBirthdayQueryForm"));
    setWindowTitle(QStringLiteral("会员生日查询窗口"));
    FindBirthday = new TFindBirthdayForm(this);
    // The dialog gets this window's query, source and grid, so its search result lands directly in
    // the list; runDialog then only has to update the caption.
    FindBirthday->ResultQuery = Query;
    FindBirthday->ResultSource = DS;
    FindBirthday->ResultGrid = DBGrid1;
    // Only the member commands: no layout designer, no region commands, and
    // the base form's save, extra and check buttons stay hidden.
    LayoutCommandsOffered = false;
    RegionCommandsOffered = false;
    button_save->setVisible(false);
    Button_Other->setVisible(false);
    button_check->setVisible(false);
}

TClientBirthdayQueryForm::~TClientBirthdayQueryForm() = default;

// Records the first activation and still passes the event on. QZTreeViewChange relies on this flag
// to ignore tree selections made while the window is being set up.
bool TClientBirthdayQueryForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Activated = true;
    return TClientForm::event(event);
}

void TClientBirthdayQueryForm::FormShow()
{
    // The column name is read before the base FormShow runs, so a load started from there already
    // sees the current setting.
    qz::BirthdayFieldName = shell::ReadBirthdayFieldName();
    FindCaption = QStringLiteral("查找条件：");
    TClientForm::FormShow();
}

// Leaves Query open with no rows rather than closed, so the columns are in place and isActive()
// holds.
void TClientBirthdayQueryForm::EmptyList()
{
    Query->CloseData();
    BuildColumnSettings();
    Query->setSql(care::kBirthdayEmptySql);
    Query->OpenData();
}

bool TClientBirthdayQueryForm::runDialog(const QString &suffix)
{
    // The region is handed over anew for each run, because the tree selection may have changed
    // since the dialog was last used.
    FindBirthday->RegionCondition = care::BirthdayRegionCondition(SelectedRegionID);
    care::BirthdayChecksOff off(MemberChecks);
    if (platform::DialogPresenter::current().execDialog(FindBirthday) != QDialog::Accepted)
        return false;
    // With a count of 3, 7 days entered and the suffix of the first load, the caption reads "共找到 3
    // 个在 7 日内过生日的会员". A cancelled dialog returns earlier and keeps the old caption.
    FindCaption = QStringLiteral("共找到 ") + FindBirthday->FoundCount + QStringLiteral(" 个在 ") +
                  FindBirthday->QZEdit1->text() + suffix;
    QZ3DLabel1->SetCaption(FindCaption);
    return true;
}

// The first load: today's birthdays for the start-up question, else the
// day-window dialog (the empty list when it is closed or no column is set).
// Later loads (a layout change) search the selected region again.
void TClientBirthdayQueryForm::OpenMemberQuery()
{
    SuppressTreeReload = false;
    if (m_loaded) {
        RegionSearch();
        return;
    }
    // Set before any of the branches below, so even a first load that ends in a warning or a
    // cancelled dialog counts: the next call goes to RegionSearch and does not ask again.
    m_loaded = true;
    QueriedRegionID = SelectedRegionID;
    if (!StartCondition.isEmpty()) {
        Query->CloseData();
        // The condition is placed directly after WHERE, so it must be a complete expression
        // without a leading AND.
        Query->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE ") + StartCondition +
                      QStringLiteral(" ORDER BY CLIENT_ID"));
        Query->OpenData();
        FindCaption = StartCaption;
        QZ3DLabel1->SetCaption(FindCaption);
        return;
    }
    if (qz::BirthdayFieldName.isEmpty()) {
        qz::ShowWarningMessage(care::kNoBirthdayField);
        EmptyList();
        return;
    }
    // A cancelled dialog falls back to the empty list only if Query is not open; a list that is
    // already open stays.
    if (!runDialog(QStringLiteral(" 日内过生日的会员")) && !Query->isActive())
        EmptyList();
    QZ3DLabel1->SetCaption(FindCaption);
}

void TClientBirthdayQueryForm::button_findClick()
{
    if (qz::BirthdayFieldName.isEmpty()) {
        qz::ShowWarningMessage(care::kNoBirthdayField);
        return;
    }
    runDialog(QStringLiteral(" 日内过生日的客户"));
}

// Returns 0 and shows the empty list when no birthday column is set. Otherwise the day window
// comes from qz::BirthdayWindowDays, not from the dialog's edit field.
int TClientBirthdayQueryForm::RegionSearch()
{
    if (qz::BirthdayFieldName.isEmpty()) {
        qz::ShowWarningMessage(care::kNoBirthdayField);
        EmptyList();
        return 0;
    }
    int found = 0;
    {
        // The inner block ends the wait window and this object before the caption is updated.
        care::BirthdayChecksOff off(MemberChecks, care::kClientIdTaken);
        // The wait window stands in for the dialog's animation: its first
        // bar counts the members of the region as they are tested.
        qz::TQZThread wait(this);
        wait.setCaption(QStringLiteral("正在修改数据....."));
        wait.setProgressBar1(false);
        wait.setProgressBar2(false);
        wait.setProgressBar3(false);
        // Declared before StartWait so that the wait window is also stopped when the scan throws.
        const auto stop = qScopeGuard([&wait] { wait.StopWait(); });
        wait.StartWait();
        int position = 0;
        care::BirthdayScanProgress progress;
        // The bar stays hidden until the total is known. For 250 members its maximum becomes 250
        // and each step raises the shared position by one, from 1 upwards.
        progress.start = [&wait](int total) {
            wait.SetBar1Max(total);
            wait.setProgressBar1(true);
        };
        progress.step = [&wait, &position] { wait.SetBar1Position(++position); };
        found = care::ScanBirthdays(Query, DBGrid1, care::BirthdayRegionCondition(SelectedRegionID),
                                    qz::BirthdayWindowDays, progress);
    }
    QueriedRegionID = SelectedRegionID;
    FindCaption = QStringLiteral("共找到 ") + QString::number(found) + QStringLiteral(" 个在 ") +
                  QString::number(qz::BirthdayWindowDays) + QStringLiteral(" 日内过生日的会员");
    QZ3DLabel1->SetCaption(FindCaption);
    return found;
}

void TClientBirthdayQueryForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    // Without a node the list is closed and the region falls back to "G001", the same value used
    // for a node with an empty ID.
    if (!node) {
        Query->CloseData();
        SelectedRegionID = QStringLiteral("G001");
        SelectedRegionName.clear();
        SelectedRegionNode = nullptr;
        return;
    }
    SelectedRegionNode = node;
    SelectedRegionID = QZTreeView->GetNodeId(node);
    if (SelectedRegionID.isEmpty())
        SelectedRegionID = QStringLiteral("G001");
    SelectedRegionName = QZTreeView->GetNodeName(node);
    // The region fields above are updated in any case; only the search is skipped, so the next
    // load still uses the region chosen last.
    if (!Activated || SuppressTreeReload || !m_loaded)
        return;
    try {
        // An Abort ends the search quietly, since it must not escape into the tree's change
        // handling; other exceptions pass through.
        RegionSearch();
    } catch (const platform::Abort &) {
    }
}

// With no current member it returns false without a message; the warning appears only when the
// right is missing. The rights are loaded on each call for the current user.
bool TClientBirthdayQueryForm::browseRight(const QString &program)
{
    if (!Query->isActive() || Query->isEmpty())
        return false;
    TUserRights rights;
    QZChild->LoadUserRights(kServices, program, rights, qz::CurrentUserId);
    if (!rights.Browse) {
        qz::ShowWarningMessage(QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限"));
        return false;
    }
    return true;
}

void TClientBirthdayQueryForm::SpeedButton6Click()
{
    if (browseRight(QStringLiteral("事务提醒资料管理")))
        TClientForm::SpeedButton6Click();
}

void TClientBirthdayQueryForm::SpeedButton8Click()
{
    if (browseRight(QStringLiteral("会员礼品赠送管理")))
        TClientForm::SpeedButton8Click();
}

// The member and its dependent rows go in one transaction, as in every
// member window; the member's own stored files stay in the document folder.
void TClientBirthdayQueryForm::button_deleteClick()
{
    // A closed query raises Abort, while an open but empty one simply returns.
    if (!Query->GetActive())
        throw platform::Abort();
    if (Query->isEmpty())
        return;
    members::DeleteClientRecord(Query);
}

namespace care {

// A non-empty condition makes the first load skip the day-window dialog and use `caption` as the
// list's title.
QWidget *CreateBirthdayWindowAtStartup(QWidget *owner, const QString &condition, const QString &caption)
{
    auto *form = new TClientBirthdayQueryForm(owner);
    form->StartCondition = condition;
    form->StartCaption = caption;
    return form;
}

} // namespace care
