// The birthday window as a mode of the member list: the day-window search
// reaching over the turn of the year, the region search after activation,
// the start-up condition, the delete guards in their order with the
// member's own files removed after the commit, the colour of a member who
// owes money, the rights of the gift and reminder links, and the print
// bound to this window's own data set.

#include "members/MemberFixture.h"

#include "app/CommandTable.h"
#include "care/TFindBirthdayForm.h"
#include "visits/TQZRequestMemberShowForm.h"
#include "care/TShowCardGiftForm.h"
#include "core/QZEdits.h"
#include "core/QZThread.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "care/TClientBirthdayQueryForm.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "reports/TSelectPrintTableForm.h"
#include "shell/ProgramDatabase.h"
#include "shell/mainwindow/StartupPrompts.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "shell/options/Options.h"
#include "support/GrantRights.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using memberfixture::Fixture;

class TestBirthdayWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup()
    {
        qz::IsSystemAdmin = false;
        f.close();
    }
    void searchReachesOverTheYearEnd();
    void regionSearchAfterActivation();
    void startConditionListsToday();
    void deleteGuardsInOrder();
    void deleteKeepsOwnFiles();
    void owingMemberColoured();
    void giftAndReminderLinksNeedRights();
    void printBindsThisWindow();
    void onlyMemberCommandsForAdministrators();
    void regionSearchShowsWaitWindow();
    void regionSearchRestoresClientIdMessage();

private:
    static QString birthday(int daysFromToday)
    {
        const QDate d = QDate::currentDate().addDays(daysFromToday);
        return QDate(1990, d.month(), d.day() > 28 && d.month() == 2 ? 28 : d.day()).toString("yyyy-MM-dd");
    }
    void member(const QString &region, const QString &record, const QString &id, const QString &date)
    {
        Fixture::addMember(region, record, id, QStringLiteral("会员") + id);
        Fixture::exec("UPDATE QZ_CLIENT_TABLE SET DATE_FIELD1 = ? WHERE CLIENT_RECORD_ID = ?", {date, record});
    }
    // The day-window dialog answers `days`; other dialogs are cancelled.
    void answerDays(const QString &days)
    {
        f.presenter.dialogHandler = [days](QDialog *d) {
            if (auto *find = qobject_cast<TFindBirthdayForm *>(d)) {
                find->QZEdit1->setText(days);
                find->Button_FindClick();
                return find->result();
            }
            return int(QDialog::Rejected);
        };
    }
    QStringList ids(TQZQuery *q)
    {
        QStringList list;
        for (q->first(); !q->eof(); q->next())
            list << q->fieldByName("CLIENT_ID")->text();
        q->first();
        return list;
    }
    // Selects region `id` below the root, the window activated.
    static void selectRegion(TClientBirthdayQueryForm &w, const QString &id)
    {
        QTreeWidgetItem *root = w.QZTreeView->topLevelItem(0);
        root->setExpanded(true);
        for (int i = 0; i < root->childCount(); ++i)
            if (w.QZTreeView->GetNodeId(root->child(i)) == id) {
                w.Activated = true;
                w.QZTreeView->setCurrentItem(root->child(i));
                return;
            }
        QFAIL("no such region");
    }
    Fixture f;
};

void TestBirthdayWindow::init()
{
    app::installOpeners(); // the member windows, as at start-up
    f.open();
    qz::CurrentUserId = QStringLiteral("U1");
    qz::CurrentCompanyName = QStringLiteral("本店");
    qz::DemandProgramName = QStringLiteral("会员回访");
    qz::DemandManageCaption = QStringLiteral("会员回访资料管理");
    qz::TruckProgramName = QStringLiteral("会员投诉");
    qz::TruckManageCaption = QStringLiteral("会员投诉资料管理");
    grantRights(qz::CurrentUserId);
    Fixture::exec("INSERT OR REPLACE INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('会员生日提醒字段', 'DATE_FIELD1')");
    Fixture::addRegion("R1", "G001", "华东", 1);
    Fixture::addRegion("R11", "R1", "上海", 1);
    Fixture::addRegion("R2", "G001", "华南", 2);
    member("R1", "M1", "0001", birthday(5));  // in 7 days; over the year end in late December
    member("R11", "M2", "0002", birthday(1));
    member("R2", "M3", "0003", birthday(10)); // outside the window
    member("R2", "M4", "0004", QString());     // no birthday
    member("R2", "M5", "0005", birthday(-3));  // in the last 7 days
}

void TestBirthdayWindow::searchReachesOverTheYearEnd()
{
    answerDays(QStringLiteral("7"));
    TClientBirthdayQueryForm w;
    w.show();
    QCOMPARE(ids(w.Query), (QStringList{"0001", "0002"}));
    QVERIFY(w.QZ3DLabel1->Caption().startsWith(QStringLiteral("共找到 2 个在 7")));
    answerDays(QStringLiteral("-7"));
    w.button_findClick();
    QCOMPARE(ids(w.Query), QStringList{"0005"});
    // Nothing of the list was written.
    QCOMPARE(Fixture::value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE").toInt(), 5);
}

void TestBirthdayWindow::regionSearchAfterActivation()
{
    answerDays(QStringLiteral("7"));
    TClientBirthdayQueryForm w;
    w.show();
    QTreeWidgetItem *root = w.QZTreeView->topLevelItem(0);
    root->setExpanded(true);
    QTreeWidgetItem *east = nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (w.QZTreeView->GetNodeId(root->child(i)) == "R1")
            east = root->child(i);
    QVERIFY(east);
    w.Activated = true;
    w.QZTreeView->setCurrentItem(east);
    QCOMPARE(ids(w.Query), (QStringList{"0001", "0002"})); // the region and the one below it
    w.QZTreeView->setCurrentItem(root->child(1));
    QCOMPARE(ids(w.Query), QStringList());
}

void TestBirthdayWindow::startConditionListsToday()
{
    member("R2", "M6", "0006", birthday(0));
    std::unique_ptr<QWidget> owner(new QWidget);
    auto *w = static_cast<TClientBirthdayQueryForm *>(care::CreateBirthdayWindowAtStartup(
        owner.get(), shell::birthdayCondition(QStringLiteral("DATE_FIELD1"), QDate::currentDate().month(),
                                              QDate::currentDate().day()),
        QStringLiteral("有 1 个今天过生日的会员")));
    w->show();
    QCOMPARE(ids(w->Query), QStringList{"0006"});
    QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("有 1 个今天过生日的会员"));
    QVERIFY(f.presenter.dialogsShown.isEmpty()); // no day-window dialog
}

void TestBirthdayWindow::deleteGuardsInOrder()
{
    Fixture::exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, STATUS) VALUES ('S1','M1','未审核')");
    Fixture::exec("INSERT INTO QZ_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, STATUS) VALUES ('G1','M1','未赠送')");
    answerDays(QStringLiteral("7"));
    TClientBirthdayQueryForm w;
    w.show();
    f.presenter.clear();
    f.presenter.dialogHandler = nullptr; // confirmations: yes
    try {
        w.button_deleteClick();
    } catch (const platform::Abort &) {
    }
    QVERIFY(f.presenter.texts().contains(QStringLiteral("有该会员购买的产品记录，该会员不能删除")));
    Fixture::exec("DELETE FROM QZ_CLIENT_BUY_TABLE");
    f.presenter.clear();
    try {
        w.button_deleteClick();
    } catch (const platform::Abort &) {
    }
    QVERIFY(f.presenter.texts().contains(QStringLiteral("有该会员礼品赠送记录，该会员不能删除")));
    QCOMPARE(Fixture::value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'").toInt(), 1);
}

void TestBirthdayWindow::deleteKeepsOwnFiles()
{
    Fixture::exec("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (FILE_RECORD_ID, CLIENT_RECORD_ID, FILE_TITLE_NAME) "
                  "VALUES ('F1', 'M1', '合同')");
    const QString path = QDir(shell::documentFolder()).filePath("F1");
    QDir().mkpath(shell::documentFolder());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    answerDays(QStringLiteral("7"));
    TClientBirthdayQueryForm w;
    w.show();
    f.presenter.dialogHandler = nullptr;
    w.button_deleteClick();
    QCOMPARE(Fixture::value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'").toInt(), 0);
    QCOMPARE(Fixture::value("SELECT COUNT(*) FROM QZ_CLIENT_MASTER_FILE_TABLE").toInt(), 0);
    // The member's document row goes; its stored file stays in the document folder.
    QVERIFY(QFile::exists(path));
}

void TestBirthdayWindow::owingMemberColoured()
{
    Fixture::exec("UPDATE QZ_CLIENT_TABLE SET CLIENT_OWE_MONEY = 12 WHERE CLIENT_RECORD_ID = 'M2'");
    answerDays(QStringLiteral("7"));
    TClientBirthdayQueryForm w;
    w.show();
    platform::DataGrid::Cell owing, paid;
    owing.row = 1;
    paid.row = 0;
    w.DBGrid1ApplyCellAttr(nullptr, owing);
    w.DBGrid1ApplyCellAttr(nullptr, paid);
    QCOMPARE(owing.background, QColor(255, 215, 215));
    QVERIFY(!paid.background.isValid());
}

void TestBirthdayWindow::giftAndReminderLinksNeedRights()
{
    answerDays(QStringLiteral("7"));
    TClientBirthdayQueryForm w;
    w.show();
    Fixture::exec("DELETE FROM SYS_RIGHT_TABLE");
    f.presenter.clear();
    w.SpeedButton8Click();
    w.SpeedButton6Click();
    QCOMPARE(f.presenter.texts(), (QStringList{QStringLiteral("您没有在程序\"会员礼品赠送管理\"中的权限"),
                                               QStringLiteral("您没有在程序\"事务提醒资料管理\"中的权限")}));
    QVERIFY(f.presenter.dialogsShown.isEmpty());
    // The member's return visits and complaints need their programs' rights too.
    w.SpeedButton5->click();
    w.SpeedButton7->click();
    QCOMPARE(f.presenter.texts().mid(2), (QStringList{QStringLiteral("您没有在程序\"会员投诉资料管理\"中的权限"),
                                                      QStringLiteral("您没有在程序\"会员回访资料管理\"中的权限")}));
    QVERIFY(f.presenter.dialogsShown.isEmpty());
}

void TestBirthdayWindow::printBindsThisWindow()
{
    answerDays(QStringLiteral("7"));
    TClientBirthdayQueryForm w;
    w.show();
    QString link, index;
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *p = qobject_cast<TSelectPrintTableForm *>(d)) {
            link = p->MasterDataSetLink;
            index = p->PrintIndex;
        }
        return int(QDialog::Rejected);
    };
    w.button_printClick();
    QCOMPARE(link, QStringLiteral("M,ClientBirthdayQueryForm.Query"));
    QCOMPARE(index, QStringLiteral("ClientFormMaster"));

    // The return-visit list opened from here prints over this window's data set too.
    QString visitLink;
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *list = qobject_cast<TQZRequestMemberShowForm *>(d))
            visitLink = list->MasterDataSetLink;
        return int(QDialog::Rejected);
    };
    w.SpeedButton7->click();
    QCOMPARE(visitLink, QStringLiteral("M,ClientBirthdayQueryForm.Query"));
}

void TestBirthdayWindow::onlyMemberCommandsForAdministrators()
{
    qz::IsSystemAdmin = true;
    answerDays(QStringLiteral("7"));
    TClientBirthdayQueryForm w;
    w.show();
    // Neither the layout designer ("设 置") nor the base form's extra and check buttons.
    QVERIFY(w.button_save->isHidden());
    QVERIFY(w.Button_Other->isHidden());
    QVERIFY(w.button_check->isHidden());
    QVERIFY(!w.FormKeyDown(Qt::Key_F8));
    // No region commands: neither the button nor the tree's menu.
    QVERIFY(w.Panel3->isHidden());
    QVERIFY(w.QZTreeView->contextMenuPolicy() != Qt::CustomContextMenu);
    // "移动" stays on F9, the birthday search on F10.
    QVERIFY(!w.button_cancel->isHidden());
    QCOMPARE(w.button_cancel->text(), QStringLiteral("移动"));

    // The member list keeps both for an administrator.
    TClientForm list;
    list.show();
    QVERIFY(!list.button_save->isHidden());
    QCOMPARE(list.button_save->text(), QStringLiteral("设 置"));
    QVERIFY(!list.Panel3->isHidden());
    QCOMPARE(list.QZTreeView->contextMenuPolicy(), Qt::CustomContextMenu);
}

namespace {
// Notes the wait window's caption and first bar as it goes away.
class WaitWatch : public QObject {
public:
    QStringList captions;
    int maximum = -1, value = -1;
    bool barShown = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *form = qobject_cast<qz::TThreadForm *>(o);
        if (form && e->type() == QEvent::Hide) {
            captions << form->windowTitle();
            maximum = form->progressBar(1)->maximum();
            value = form->progressBar(1)->value();
            barShown = !form->progressBar(1)->isHidden();
        }
        return false;
    }
};
} // namespace

void TestBirthdayWindow::regionSearchShowsWaitWindow()
{
    answerDays(QStringLiteral("7"));
    TClientBirthdayQueryForm w;
    w.show();
    f.presenter.clear();
    WaitWatch watch;
    qApp->installEventFilter(&watch);
    selectRegion(w, QStringLiteral("R1"));
    qApp->removeEventFilter(&watch);
    QCOMPARE(ids(w.Query), (QStringList{"0001", "0002"}));
    QCOMPARE(watch.captions, QStringList{QStringLiteral("正在修改数据.....")});
    // One step per member of the region and the region below it.
    QVERIFY(watch.barShown);
    QCOMPARE(watch.maximum, 2);
    QCOMPARE(watch.value, 2);
    // No message box, and the wait window is gone.
    QVERIFY(f.presenter.texts().isEmpty());
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<qz::TThreadForm *>(top) || !top->isVisible());
}

void TestBirthdayWindow::regionSearchRestoresClientIdMessage()
{
    answerDays(QStringLiteral("7"));
    TClientBirthdayQueryForm w;
    w.show();
    auto saveDuplicate = [&] {
        f.presenter.clear();
        w.Query->first();
        w.Query->EditData();
        w.Query->fieldByName("CLIENT_ID")->setValue(QStringLiteral("0003"));
        try {
            w.Query->PostData();
        } catch (const platform::Abort &) {
        }
        if (w.Query->isEditing())
            w.Query->CancelData();
        return f.presenter.texts();
    };
    // After the dialog's search the member number check speaks of members,
    QVERIFY(saveDuplicate().contains(QStringLiteral("会员编号重复")));
    // after a region search of clients,
    selectRegion(w, QStringLiteral("R1"));
    QVERIFY(saveDuplicate().contains(QStringLiteral("客户编号重复")));
    // and after the next dialog search of members again.
    w.button_findClick();
    QVERIFY(saveDuplicate().contains(QStringLiteral("会员编号重复")));
    QCOMPARE(Fixture::value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = '0003'").toInt(), 1);
}

QTEST_MAIN(TestBirthdayWindow)
#include "tst_birthdaywindow.moc"
