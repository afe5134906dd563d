// Every list window the main window opens shows its grids' columns under
// their captions: no visible column is headed by its raw field name. The
// drill-down lists of the statistics windows, opened once, show their own
// captions and nothing else.

#include "app/CommandTable.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogPresenter.h"
#include "records/TQZDrillDownForm.h"
#include "records/TQZStatsForm.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"
#include "shell/mainwindow/MainCommands.h"
#include "shell/mainwindow/TMainForm.h"
#include "support/TempDataRoot.h"

#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

// Runs two data-driven checks through a real TMainForm over a temporary data root. One runs each
// main command that opens a keyed window and scans the grids inside it; the other runs statistics,
// drills down and reads the list from within the dialog handler. Both depend on init() having
// opened the database, granted rights and set the current user, and on cleanup() undoing that in
// reverse. Dialogs go to a recording presenter, so no test waits for a person, and the recorded
// texts explain a window that failed to open.
class TestGridTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::installOpeners(); } // the command table, as at start-up
    void init();
    void cleanup();
    void noRawColumnNames_data();
    void noRawColumnNames();
    void drillDownsShowTheirCaptions_data();
    void drillDownsShowTheirCaptions();

private:
    // Declared before the presenter, so that default destruction releases the two in the same
    // order as cleanup(): presenter first, data root last.
    std::unique_ptr<TempDataRoot> m_root;
    std::unique_ptr<platform::RecordingDialogPresenter> m_presenter;
};

void TestGridTitles::init()
{
    // The data root has to exist before openProgramDatabase() runs, so that the database is opened
    // on temporary data.
    m_root = std::make_unique<TempDataRoot>();
    m_presenter = std::make_unique<platform::RecordingDialogPresenter>();
    QString error;
    QVERIFY2(openProgramDatabase(&error), qPrintable(error));
    qz::resetGlobalState();
    // Gives ADMIN every right on every program in the schema, so that a command is not held back
    // for want of a rights row. OR REPLACE lets this run over rows that are already there.
    for (const schema::Program &p : schema::programs())
        qz::ExecSQL(kDatabaseName,
                    QStringLiteral("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                   "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT, EDIT_RIGHT) "
                                   "VALUES ('ADMIN', ?, ?, '是', '是', '是', '是', '是', '是')"),
                    {p.groupId, p.id});
    // Set after resetGlobalState(), which would otherwise overwrite these values. The id matches
    // the USE_ID of the rights rows above.
    qz::CurrentUserId = QStringLiteral("ADMIN");
    qz::CurrentUserName = QStringLiteral("管理员");
    qz::IsSystemAdmin = true;
    qz::JustEnrolled = true;
}

void TestGridTitles::cleanup()
{
    // processEvents() alone does not carry out deleteLater() requests made outside an event loop,
    // so they are sent explicitly. Several rounds are made because one deletion can post further
    // events. This comes before the database is closed, while dying windows may still hold queries
    // on it.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    platform::Database::close(kDatabaseName);
    m_presenter.reset();
    m_root.reset();
}

void TestGridTitles::noRawColumnNames_data()
{
    QTest::addColumn<QString>("command");
    // One row per command that has both a factory and a window key. Without a key the test could
    // not find the opened window again through openWindow().
    for (const MainCommand &c : mainCommands())
        if (c.factory && !c.windowKey.isEmpty())
            QTest::newRow(qPrintable(c.name)) << c.name;
}

void TestGridTitles::noRawColumnNames()
{
    QFETCH(QString, command);
    TMainForm form;
    form.setFirstShowOnShow(false);
    form.createFromDatabase();
    form.show();
    form.runCommand(command);
    const QString key = findMainCommand(command)->windowKey;
    // A QPointer turns null if the window is destroyed, so the check below also covers a window
    // that opened and went away at once.
    QPointer<QWidget> window = form.openWindow(key);
    QVERIFY2(window, qPrintable(m_presenter->texts().join(QLatin1Char('|'))));

    // A field name is an identifier of capitals, digits and underscores.
    static const QRegularExpression rawName(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    QStringList raw;
    for (platform::DataGrid *grid : window->findChildren<platform::DataGrid *>()) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            platform::Field *f = grid->columnField(c);
            // Columns without a field have no name to compare with. A width of 4 or less counts as
            // hidden, so a column of width 4 is skipped and one of width 5 is checked.
            if (!f || !grid->isColumnVisible(c) || grid->columnWidth(c) <= 4)
                continue;
            const QString title = grid->columnTitle(c);
            // Both conditions are needed. A field CLIENT_ID titled "CLIENT_ID" is reported, while
            // a field whose own name is already a Chinese caption equals its title but does not
            // match the pattern, and passes.
            if (title == f->name() && rawName.match(title).hasMatch())
                raw << grid->objectName() + QLatin1Char('.') + title;
        }
    }
    // Titles are gathered first and checked once, so one failure names every offending column of
    // the window as grid.title.
    QVERIFY2(raw.isEmpty(), qPrintable(raw.join(QLatin1String(", "))));
    window->close();
}

void TestGridTitles::drillDownsShowTheirCaptions_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("captions");
    // These six captions end all three lists, so the rows expect 17 + 6 = 23, 10 + 6 = 16 and 11 +
    // 6 = 17 columns.
    const QStringList audit{"审核人员", "审核日期", "建档人员", "建档日期", "修改人员", "修改日期"};
    QTest::newRow("产品销售明细窗口")
        << "ClientSellQueryFormItem"
        << QStringList{"状态", "销售日期", "产品类别", "产品名称", "产品数量", "销售价格", "产品金额", "优惠扣率",
                       "优惠金额", "实售金额", "已付金额", "未付金额", "产品序号", "单据编号", "销售人员", "备注",
                       "会员积分"} + audit;
    QTest::newRow("产品销售收款明细窗口")
        << "ClientPayMomeyQueryFormItem"
        << QStringList{"状态", "付款日期", "会员编号", "会员名称", "付款方式", "付款金额", "帐款名称", "票据编号",
                       "收款人员", "备注"} + audit;
    QTest::newRow("礼品赠送明细显示窗口")
        << "CardGiftQueryFormItem"
        << QStringList{"状态", "赠送编号", "赠送日期", "会员编号", "会员名称", "礼品名称", "礼品单价", "赠送数量",
                       "礼品价值", "消费积分", "备注"} + audit;
}

void TestGridTitles::drillDownsShowTheirCaptions()
{
    QFETCH(QString, command);
    QFETCH(QStringList, captions);
    // One client, M1, with exactly one sale, one payment and one gift. Whichever statistics window
    // the row opens, its drill-down then has a single record to show, which the row count below
    // relies on.
    qz::ExecSQL(kDatabaseName, QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, "
                                              "CLIENT_ID, CLIENT_NAME) VALUES ('G001', 'M1', '0001', '张三')"));
    qz::ExecSQL(kDatabaseName,
                QStringLiteral("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_TYPE_ID, "
                               "SELL_DATE, ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_REAL_MONEY, STATUS) "
                               "VALUES ('S1', 'M1', 'T1', '2026-12-01', '电视机', 1, 100, '已审核')"));
    qz::ExecSQL(kDatabaseName, QStringLiteral("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (PAY_RECORD_ID, SELL_RECORD_ID, "
                                              "CLIENT_RECORD_ID, PAY_MONEY_DATE, PAY_MONEY_NUMBER, STATUS) "
                                              "VALUES ('P1', 'S1', 'M1', '2026-12-02', 40, '已审核')"));
    qz::ExecSQL(kDatabaseName, QStringLiteral("INSERT INTO QZ_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, "
                                              "GIFT_NAME, GIFT_NUMBER, GIFT_MONEY, STATUS) "
                                              "VALUES ('G1', 'M1', '2026-12-03', '雨伞', 1, 20, '已赠送')"));
    TMainForm form;
    form.setFirstShowOnShow(false);
    form.createFromDatabase();
    form.show();
    form.runCommand(command); // its first find is cancelled: an empty result
    auto *stats = qobject_cast<records::TQZStatsForm *>(form.openWindow(findMainCommand(command)->windowKey));
    QVERIFY2(stats, qPrintable(m_presenter->texts().join(QLatin1Char('|'))));
    // The cancelled find left an empty result, so the condition is cleared, the first grouping
    // selected and its query closed before the statistics run again over the inserted records.
    stats->FindCondition.clear();
    stats->Groupings[0].radio->setChecked(true);
    stats->Groupings[0].query->CloseData();
    stats->RunStatistics();
    // The drill-down starts from a statistics row, so an empty or closed query here would make the
    // later checks meaningless.
    QVERIFY(stats->Groupings[0].query->isActive() && !stats->Groupings[0].query->isEmpty());

    // The list as its first showing presents it.
    QStringList shown, raw;
    // Stays -1 if no drill-down form ever reaches the handler, so the comparison with 1 also
    // proves that the list was opened.
    int rows = -1;
    // The handler runs in place of the modal loop, inside SpeedButton4Click(). Dialogs of other
    // types are rejected and leave the results untouched.
    m_presenter->dialogHandler = [&](QDialog *d) {
        auto *list = qobject_cast<records::TQZDrillDownForm *>(d);
        if (!list)
            return int(QDialog::Rejected);
        // Showing the form triggers its first-show work, so the titles must be read after this
        // call and before hide().
        list->show();
        rows = list->Query->recordCount();
        platform::DataGrid *grid = list->DBGrid;
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (!grid->isColumnVisible(c) || grid->columnWidth(c) <= 4)
                continue;
            const QString title = grid->columnTitle(c);
            shown << title;
            // Stricter than the other test: any title equal to its field name counts, whatever its
            // characters. A column without a field still lands in shown and so must match a
            // caption.
            if (platform::Field *f = grid->columnField(c); f && title == f->name())
                raw << title;
        }
        list->hide();
        return int(QDialog::Rejected);
    };
    stats->SpeedButton4Click();
    // The handler holds references to locals of this function while the presenter lives on until
    // cleanup(), so it is removed before they go out of scope.
    m_presenter->dialogHandler = {};
    QCOMPARE(rows, 1);
    QVERIFY2(raw.isEmpty(), qPrintable(QStringLiteral("raw titles: ") + raw.join(QLatin1String(", "))));
    // Sorting both sides makes column order irrelevant, while a missing, extra or duplicated
    // caption still fails the comparison.
    std::sort(shown.begin(), shown.end());
    std::sort(captions.begin(), captions.end());
    QCOMPARE(shown, captions);
    stats->close();
}

QTEST_MAIN(TestGridTitles)
#include "tst_gridtitles.moc"
