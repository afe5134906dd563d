// The gift manager and its gift dialog: add takes the current row's member
// and saving without one is refused, giving 500 points to a member with 300
// leaves -200 and taking it back restores 300 (money totals and points by
// one statement; a failed write keeps the old status and verifier), the
// first gift of a year gets serial 1, a typed value is not overwritten by
// the price it produced, and a region lists its descendants also after a
// new find.

#include "app/CommandTable.h"
#include "care/CardGifts.h"
#include "care/TClientGiftForm.h"
#include "care/TSelectClientGiftShowEditForm.h"
#include "care/TSelectGiftNameForm.h"
#include "care/TShowCardGiftForm.h"
#include "core/TDateForm.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/QZTreeView.h"
#include "core/TQZQuery.h"
#include "members/TSelectClientForm.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/pickers/TSetStatusForm.h"
#include "support/GrantRights.h"
#include "support/ProgramFixture.h"
#include "support/TempDataRoot.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QtTest>

using support::exec;

namespace {
// Reads straight from the database through qz::GetSQLValue, so an assertion sees what was stored
// and not what a window's query still holds. The result is text, which is why a count is compared
// with "1".
QString value(const QString &sql, const QVariantList &params = {})
{
    return qz::GetSQLValue(qz::QZCardDatabase, sql, params);
}
// Inserts a gift directly, past the forms and their checks. Date, name, price 20, number 1 and
// money 20 are the same for each gift; id, member, points and status vary. VERIFY_NAME is not set,
// so tests that look at the verifier either store one first or expect none.
void addGift(const QString &giftId, const QString &recordId, double points, const QString &status)
{
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, GIFT_NAME, "
                        "GIFT_PRICE, GIFT_NUMBER, GIFT_MONEY, GIFT_INTEGRAL, STATUS) "
                        "VALUES (?, ?, '2026-01-05', '雨伞', 20, 1, 20, ?, ?)"),
         {giftId, recordId, points, status});
}
} // namespace

// Drives the gift windows as a user would, over a database filled for each test. Dialogs do not
// wait for input: the installed presenter hands them to a handler, which works the dialog and
// returns its result. A test therefore sets an answer, builds and shows the window, sets the next
// answer and then clicks. The click returns once the handler has finished, so values collected in
// the handler are compared after it.
class TestGiftManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogAddTakesCurrentMember();
    void dialogPicksMember();
    void giveAndTakeBackPoints();
    void failedWriteKeepsOldStatus();
    void firstGiftOfYearIsSerialOne();
    void typedValueKeepsItsValue();
    void regionListsDescendantsAfterFind();
    void entryHelpersAlike_data();
    void entryHelpersAlike();
    void memberWindowPreselectsNoStatus();

private:
    // Sets who answers the dialogs from here on, replacing the previous handler. Find dialogs take
    // all data, other dialogs go to `next`, and without a `next` they are rejected. It has to be
    // in place before a manager window is shown, so that a find raised by the opening is answered.
    void answer(std::function<int(QDialog *)> next = {})
    {
        m_presenter.dialogHandler = [next](QDialog *d) {
            if (auto *find = qobject_cast<qz::TQZFindForm *>(d)) {
                find->takeAllData();
                return find->result();
            }
            return next ? next(d) : int(QDialog::Rejected);
        };
    }
    // Answers the status dialog by choosing the entry with this text and returning Accepted. The
    // dialog's own OK handler is not run, so its check for a missing choice plays no part here;
    // memberWindowPreselectsNoStatus covers that path. A text not in the list leaves the box
    // without a selection.
    void answerStatus(const QString &status)
    {
        answer([status](QDialog *d) {
            auto *f = qobject_cast<TSetStatusForm *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->QZComboBox1->setCurrentIndex(f->QZComboBox1->findText(status));
            return int(QDialog::Accepted);
        });
    }
    // Runs `step` in the member's gift window (0) or in the manager's gift
    // dialog (1), the window shown and active, with the gift data set; the
    // dialogs opened meanwhile go to m_inner.
    void inGiftWindow(int window, const std::function<void(QWidget *, TQZQuery *)> &step)
    {
        // Looks up m_inner when a dialog opens, not when this is set up, so a step may assign or
        // clear it while the window is already open.
        auto inner = [this](QDialog *d) { return m_inner ? m_inner(d) : int(QDialog::Rejected); };
        if (window == 0) {
            m_presenter.dialogHandler = inner;
            // Declared before the form because the form keeps its address: locals are destroyed in
            // reverse order, so the member's row outlives the window that uses it.
            TQZQuery client;
            client.setConnectionName(qz::QZCardDatabase);
            client.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C1'"));
            client.setCachedUpdates(true);
            client.open();
            TShowCardGiftForm form;
            form.ClientQuery = &client;
            form.show();
            // Without an active window QApplication::focusWidget() gives null, and the steps read
            // the focused widget's name.
            QApplication::setActiveWindow(&form);
            step(&form, form.Query);
            // A step may leave an added gift open, as entryHelpersAlike does; it is dropped here
            // before the form goes away.
            if (form.Query->isEditing())
                form.Query->CancelData();
            return;
        }
        answer();
        TClientGiftForm m;
        m.show();
        // Runs the step inside the gift dialog, which itself runs inside button_editClick below.
        // Dialogs opened by the step come back to this same handler and fall through to `inner`.
        // The handler refers to locals of this function and stays installed after it returns, so
        // set a new answer before opening further dialogs.
        answer([&](QDialog *d) {
            auto *dialog = qobject_cast<TSelectClientGiftShowEditForm *>(d);
            if (!dialog)
                return inner(d);
            dialog->show();
            QApplication::setActiveWindow(dialog);
            step(dialog, m.Query);
            if (m.Query->isEditing())
                dialog->button_cancelClick();
            return int(QDialog::Rejected);
        });
        // Edit works on the current gift, so callers insert one first.
        m.button_editClick();
    }
    // Answer for dialogs opened from within the gift window. Steps empty it before they end,
    // because the assigned lambda refers to their local variables.
    std::function<int(QDialog *)> m_inner;
    // Holds the data directory of one test: created before the database is opened and released
    // after it is closed.
    std::unique_ptr<TempDataRoot> m_root;
    platform::RecordingDialogPresenter m_presenter;
};

// QtTest calls this before each test function and again for each data row, so no gift or option of
// one run reaches the next. If the database does not open, QVERIFY2 ends init and the test itself
// is not run.
void TestGiftManager::init()
{
    m_root = std::make_unique<TempDataRoot>();
    qz::resetGlobalState();
    QString error;
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    platform::DialogPresenter::install(&m_presenter);
    m_presenter.clear();
    qz::CurrentUserId = QStringLiteral("ADMIN");
    qz::CurrentUserName = QStringLiteral("管理员");
    qz::CurrentCompanyName = QStringLiteral("本店");
    // Rights are stored under the user id, so the id has to be set first.
    grantRights(qz::CurrentUserId);
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
         "('R1', 'G001', '华东', 1), ('R11', 'R1', '上海', 1), ('R2', 'G001', '华南', 2)");
    // One member at each place that matters for the tree: C1 in R1, C2 in its child R11 and C3 in
    // the sibling R2. Choosing R1 must therefore give C1 and C2 but not C3.
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_INTEGRAL) "
         "VALUES ('R1', 'C1', '1001', '张三', 0), ('R11', 'C2', '1002', '李四', 0), ('R2', 'C3', '1003', '王五', 0)");
}

// Undoes init in reverse: the presenter is taken out, then the connection is closed, and after
// that the data directory is released.
void TestGiftManager::cleanup()
{
    platform::DialogPresenter::install(nullptr);
    platform::Database::close(qz::QZCardDatabase);
    m_root.reset();
}

// The one stored gift belongs to C2, so C2's row is current when the dialog opens and the new gift
// must start with number 1002 and record id C2. The button caption in the expected text is the one
// shown while editing.
void TestGiftManager::dialogAddTakesCurrentMember()
{
    addGift("202600000001", "C2", 10, care::kGiftNotGiven);
    answer();
    TClientGiftForm m;
    m.show();
    QCOMPARE(m.Query->recordCount(), 1);
    QString member, refusal;
    // Results are carried out in strings because QVERIFY and QCOMPARE return without a value on
    // failure, which a lambda returning int cannot do.
    answer([&](QDialog *d) {
        auto *dialog = qobject_cast<TSelectClientGiftShowEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        dialog->Button_addClick();
        member = dialog->LabelClientId->text() + "/" + m.Query->fieldByName("CLIENT_RECORD_ID")->text() + "/" +
                 dialog->Button_Client->text();
        // Id and name are filled in so that the member is what the save finds missing, and the
        // refusal is the one about the member.
        m.Query->fieldByName("GIFT_ID")->setText("202600000002");
        m.Query->fieldByName("GIFT_NAME")->setText("雨伞");
        // Without a member the save is refused.
        m.Query->fieldByName("CLIENT_ID")->clear();
        m_presenter.clear();
        dialog->button_saveClick();
        refusal = m_presenter.texts().join(',');
        dialog->button_cancelClick();
        return int(QDialog::Rejected);
    });
    m.button_addClick();
    QCOMPARE(member, QStringLiteral("1002/C2/会员选择"));
    QCOMPARE(refusal, QStringLiteral("必须选择一个会员"));
    // Still one gift: neither the refused save nor the cancelled add left a row behind.
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_GIFT_TABLE"), QStringLiteral("1"));
}

// While adding, the member button picks the member (through the member
// picker the application hands in) and the gift takes its values.
void TestGiftManager::dialogPicksMember()
{
    app::installOpeners();
    addGift("202600000001", "C2", 10, care::kGiftNotGiven);
    answer();
    TClientGiftForm m;
    m.show();
    QString member;
    // Serves two dialogs, one nested in the other: the click on the member button opens the
    // picker, which enters this lambda a second time and takes the first branch.
    answer([&](QDialog *d) {
        if (auto *picker = qobject_cast<TSelectClientForm *>(d)) {
            // The picker is not shown here, so its set-up and loading are called by hand before
            // the row is located. Its current row on Accepted is the choice; C3 differs from C2,
            // the member the add starts with.
            picker->Create();
            picker->LoadClients();
            picker->Query->locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C3"));
            return int(QDialog::Accepted);
        }
        auto *dialog = qobject_cast<TSelectClientGiftShowEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        dialog->Button_addClick();
        dialog->Button_Client->click();
        member = dialog->LabelClientId->text() + "/" + m.Query->fieldByName("CLIENT_RECORD_ID")->text() + "/" +
                 m.Query->fieldByName("CLIENT_NAME")->text();
        dialog->button_cancelClick();
        return int(QDialog::Rejected);
    });
    m.button_addClick();
    QCOMPARE(member, QStringLiteral("1003/C3/王五"));
}

// Giving and taking back both recompute the member's totals. Purchase S1 has 80 real and 30 paid
// money, so 50 is owed; its 300 points less the gift's 500 make -200, which shows that points may
// go below zero. Once the gift is taken back its points no longer count and 300 remains.
void TestGiftManager::giveAndTakeBackPoints()
{
    exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_REAL_MONEY, "
         "ENDPRODUCT_PAY_MONEY, ENDPRODUCT_INTEGRAL, STATUS) VALUES ('S1', 'C1', 80, 30, 300, '已审核')");
    // Starts the member with the points of S1, the same figure the end of the test expects back.
    exec("UPDATE QZ_CLIENT_TABLE SET CLIENT_INTEGRAL = 300 WHERE CLIENT_RECORD_ID = 'C1'");
    addGift("202600000001", "C1", 500, care::kGiftNotGiven);
    answer();
    TClientGiftForm m;
    m.show();
    answerStatus(care::kGiftIsGiven);
    m.button_checkClick();
    // SQLite does the joining and writes real numbers with a decimal, hence -200.0; the plain
    // column read further down arrives as 300.
    QCOMPARE(value("SELECT CLIENT_INTEGRAL||'/'||CLIENT_REAL_MONEY||'/'||CLIENT_OWE_MONEY FROM QZ_CLIENT_TABLE "
                   "WHERE CLIENT_RECORD_ID = 'C1'"),
             QStringLiteral("-200.0/80.0/50.0"));
    QCOMPARE(value("SELECT STATUS||'/'||VERIFY_NAME FROM QZ_CLIENT_GIFT_TABLE"), QStringLiteral("已赠送/管理员"));
    // Another user takes it back in a window of their own.
    qz::CurrentUserName = QStringLiteral("店长");
    // Puts the plain answer back before the second window opens; the status answer would reject a
    // find dialog.
    answer();
    TClientGiftForm other;
    other.show();
    answerStatus(care::kGiftNotGiven);
    other.button_checkClick();
    QCOMPARE(value("SELECT CLIENT_INTEGRAL FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C1'"), QStringLiteral("300"));
    QCOMPARE(value("SELECT STATUS||'/'||VERIFY_NAME FROM QZ_CLIENT_GIFT_TABLE"), QStringLiteral("未赠送/店长"));
}

// The trigger aborts the update of the member's points, so the whole change has to be given up:
// gift status and verifier must stay as they were, in the table as well as in the open window.
void TestGiftManager::failedWriteKeepsOldStatus()
{
    addGift("202600000001", "C1", 500, care::kGiftNotGiven);
    // A verifier who is neither empty nor the current user, so that a cleared name and an
    // overwritten one would both be noticed.
    exec("UPDATE QZ_CLIENT_GIFT_TABLE SET VERIFY_NAME = '前任'");
    answer();
    TClientGiftForm m;
    m.show();
    // The member row cannot be written: the totals statement fails.
    exec("CREATE TRIGGER no_totals BEFORE UPDATE OF CLIENT_INTEGRAL ON QZ_CLIENT_TABLE "
         "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    answerStatus(care::kGiftIsGiven);
    m_presenter.clear();
    m.button_checkClick();
    QVERIFY(m_presenter.texts().contains(QStringLiteral("修改会员资料里该会员销售数据发生错误")));
    QCOMPARE(value("SELECT STATUS||'/'||VERIFY_NAME FROM QZ_CLIENT_GIFT_TABLE"), QStringLiteral("未赠送/前任"));
    // The window's own row is checked too; otherwise it could show a status that was never stored.
    QCOMPARE(m.Query->fieldByName("STATUS")->text(), care::kGiftNotGiven);
    QCOMPARE(m.Query->fieldByName("VERIFY_NAME")->text(), QStringLiteral("前任"));
}

// Serials count within a year. In 2026, for example, the stored gift would be 202500000007 and the
// next id must be 202600000001, not one that continues with 8.
void TestGiftManager::firstGiftOfYearIsSerialOne()
{
    const QString year = QString::number(QDate::currentDate().year());
    const QString lastYear = QString::number(QDate::currentDate().year() - 1);
    addGift(lastYear + "00000007", "C1", 10, care::kGiftNotGiven);
    exec("UPDATE SYS_ID_TABLE SET AUTO_ID = '是' WHERE NAME_ID = '会员礼品赠送管理'");
    // The update above covers an existing option row; the insert runs when there is none, so the
    // option never gets a second row.
    if (value("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '会员礼品赠送管理'") == "0")
        exec("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('会员礼品赠送管理', '是')");
    answer();
    TClientGiftForm m;
    m.show();
    // Confirms that the window took up the option, so a wrong id further down is not just
    // numbering being off.
    QVERIFY(m.AutoGiftId);
    QString id;
    answer([&](QDialog *d) {
        auto *dialog = qobject_cast<TSelectClientGiftShowEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        dialog->Button_addClick();
        id = m.Query->fieldByName("GIFT_ID")->text();
        dialog->button_cancelClick();
        return int(QDialog::Rejected);
    });
    m.button_addClick();
    QCOMPARE(id, year + "00000001");
}

// Money typed by hand works out the price: 100 for 3 pieces gives 33.33. If that price then worked
// out the money again, 33.33 * 3 = 99.99 would replace the typed 100.
void TestGiftManager::typedValueKeepsItsValue()
{
    addGift("202600000001", "C1", 10, care::kGiftNotGiven);
    answer();
    TClientGiftForm m;
    m.show();
    QString result;
    answer([&](QDialog *d) {
        auto *dialog = qobject_cast<TSelectClientGiftShowEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        dialog->button_editClick();
        m.Query->fieldByName("GIFT_NUMBER")->setText("3");
        dialog->QZDBEditMoney->setFocus();
        // The dialog is not made the active window in this test, and setFocus alone may then
        // deliver no focus event, so one is sent to the money field directly.
        QEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(dialog->QZDBEditMoney, &in);
        m.Query->fieldByName("GIFT_MONEY")->setText("100");
        result = m.Query->fieldByName("GIFT_MONEY")->text() + "/" + m.Query->fieldByName("GIFT_PRICE")->text();
        dialog->button_cancelClick();
        return int(QDialog::Rejected);
    });
    m.button_editClick();
    QCOMPARE(result, QStringLiteral("100/33.33"));
}

// R1 lists two gifts, that of its own member C1 and that of C2 in the child region R11. The root
// lists all three.
void TestGiftManager::regionListsDescendantsAfterFind()
{
    addGift("202600000001", "C1", 1, care::kGiftNotGiven);
    addGift("202600000002", "C2", 1, care::kGiftNotGiven);
    addGift("202600000003", "C3", 1, care::kGiftNotGiven);
    answer();
    TClientGiftForm m;
    m.show();
    QCOMPARE(m.Query->recordCount(), 3);
    QTreeWidgetItem *root = m.QZTreeView->topLevelItem(0);
    root->setExpanded(true);
    QTreeWidgetItem *east = nullptr;
    // R1 hangs directly below the root, so one level of children is enough.
    for (int i = 0; i < root->childCount(); ++i)
        if (m.QZTreeView->GetNodeId(root->child(i)) == "R1")
            east = root->child(i);
    QVERIFY(east);
    m.QZTreeView->setCurrentItem(east);
    QCOMPARE(m.Query->recordCount(), 2);
    // The handler takes all data in this find, yet the chosen region must still hold the list at
    // two.
    m.button_findClick();
    QCOMPARE(m.Query->recordCount(), 2);
    m.QZTreeView->setCurrentItem(root);
    QCOMPARE(m.Query->recordCount(), 3);
}

// The member's gift window and the manager's gift dialog take a gift alike:
// the focus starts on the gift number (on the date with automatic
// numbering), the date edit takes dates only and Enter in it opens the
// calendar, Enter in an empty gift name opens the catalogue.
void TestGiftManager::entryHelpersAlike_data()
{
    // The number selects the branch of inGiftWindow: 0 for the member's window, 1 for the
    // manager's dialog. Both must pass the same checks.
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("numbering");
    QTest::newRow("member's window") << 0 << false;
    QTest::newRow("member's window, numbered") << 0 << true;
    QTest::newRow("manager's dialog") << 1 << false;
    QTest::newRow("manager's dialog, numbered") << 1 << true;
}

void TestGiftManager::entryHelpersAlike()
{
    QFETCH(int, window);
    QFETCH(bool, numbering);
    if (numbering)
        exec("INSERT OR REPLACE INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, '是')", {care::kGiftIdOption});
    // The picked day, 9 December, differs from this date, so finding it in the field proves that
    // it came from the calendar.
    qz::ServerDate = QStringLiteral("2026-12-21");
    addGift("202600000001", "C1", 10, care::kGiftNotGiven);
    QStringList offered, focus;
    bool dateFilter = false;
    QString pickedDate;
    inGiftWindow(window, [&](QWidget *form, TQZQuery *gifts) {
        auto *id = form->findChild<qz::TQZDBEdit *>(QStringLiteral("QZDBEditId"));
        auto *date = form->findChild<qz::TQZDBComboEdit *>(QStringLiteral("QZDBComboEditDate"));
        auto *name = form->findChild<qz::TQZDBComboEdit *>(QStringLiteral("QZDBComboEditName"));
        // A failure here leaves just the lambda. The checks after inGiftWindow still run and fail
        // as well, because nothing was collected.
        QVERIFY(id && date && name);
        dateFilter = date->editType() == qz::etDate;
        auto *add = form->findChild<QPushButton *>(window == 0 ? QStringLiteral("button_add")
                                                               : QStringLiteral("Button_add"));
        QVERIFY(add);
        add->click();
        QVERIFY(gifts->isEditing());
        focus << QApplication::focusWidget()->objectName();
        bool accept = true;
        // Notes the class of each dialog in order of opening. `accept` is read at that moment, so
        // switching it later turns the following dialogs into cancelled ones, the catalogue
        // included.
        m_inner = [&](QDialog *d) {
            offered << QString::fromLatin1(d->metaObject()->className());
            if (auto *calendar = qobject_cast<qz::TDateForm *>(d))
                calendar->setDate(QDate(2026, 12, 9));
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        };
        // Enter in the date: the calendar; a chosen date moves on.
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Return);
        pickedDate = gifts->fieldByName(QStringLiteral("GIFT_DATE"))->text();
        focus << QApplication::focusWidget()->objectName();
        // Cancelled, the focus stays.
        accept = false;
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Return);
        focus << QApplication::focusWidget()->objectName();
        // Enter in the empty gift name: the catalogue.
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        // The lambda refers to `accept`, which ends with this step.
        m_inner = {};
    });
    QVERIFY(dateFilter);
    QCOMPARE(offered.join(QLatin1Char(',')), QStringLiteral("qz::TDateForm,qz::TDateForm,TSelectGiftNameForm"));
    QCOMPARE(pickedDate, QStringLiteral("2026-12-09"));
    // Three focus readings: after the add, after a date was chosen, and after the calendar was
    // cancelled.
    QCOMPARE(focus, (QStringList{numbering ? "QZDBComboEditDate" : "QZDBEditId", "QZDBComboEditName",
                                 "QZDBComboEditDate"}));
}

// The member's own gift window asks for the status with nothing chosen, so
// that OK without a choice changes nothing.
void TestGiftManager::memberWindowPreselectsNoStatus()
{
    addGift("202600000001", "C1", 10, care::kGiftNotGiven);
    // Tells a status dialog that never opened from one that opened empty, which gives just "|".
    QString shown = QStringLiteral("<not asked>");
    inGiftWindow(0, [&](QWidget *form, TQZQuery *) {
        m_inner = [&](QDialog *d) {
            if (auto *status = qobject_cast<TSetStatusForm *>(d)) {
                shown = status->CurrentStatus + "|" + status->QZComboBox1->currentText();
                status->Button_okClick(); // OK without a choice
                // Passes on the dialog's own result instead of forcing Accepted, so the refused OK
                // reaches the window as it would in use.
                return d->result();
            }
            return int(QDialog::Rejected);
        };
        static_cast<TShowCardGiftForm *>(form)->button_OkClick();
        m_inner = {};
    });
    QCOMPARE(shown, QStringLiteral("|"));
    QVERIFY(m_presenter.texts().contains(QStringLiteral("必须选择状态")));
    // In SQLite, joining text with NULL gives NULL, so the unset verifier is replaced by "-" to
    // keep the status readable.
    QCOMPARE(value("SELECT STATUS || IFNULL(VERIFY_NAME, '-') FROM QZ_CLIENT_GIFT_TABLE"), QStringLiteral("未赠送-"));
}

QTEST_MAIN(TestGiftManager)
#include "tst_giftmanager.moc"
