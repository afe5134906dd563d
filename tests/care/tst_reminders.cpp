// The reminders of one member: the yearly reminder numbers, the duplicate
// number and required-value refusals, the owner rule, the status change, the
// row colours, the pick-list inputs, an empty member's list and the wrapped
// report cells.

#include "care/ReminderRules.h"
#include "care/TSelectClientAwakeForm.h"
#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZComboEdit.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/print/PrevForm.h"
#include "support/ProgramFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using support::exec;

namespace {

// Reads straight from the database, not through the form's query, so a comparison proves what was
// stored rather than what the form still holds.
QString value(const QString &sql, const QVariantList &params = {})
{
    return qz::GetSQLValue(qz::QZCardDatabase, sql, params);
}

// Inserts a row behind the form's back, so none of the form's numbering, owner or required-value
// checks apply. Call it before openList() when the list has to contain the row. The creator is
// what the owner rule looks at; the employee is fixed and plays no part.
void addReminder(const QString &id, const QString &client, const QDate &date, const QString &creator,
                 const QString &status = care::kAwakeValid, const QString &name = QStringLiteral("回访"))
{
    // The bound values follow the column order, not the parameter order: the name comes before the
    // status, and the literal employee between them takes no placeholder.
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE, AWAKE_NAME, "
                        "AWAKE_EMPLOYEE_NAME, STATUS, CREATE_NAME) VALUES (?, ?, ?, ?, '张三', ?, ?)"),
         {id, client, date.toString(Qt::ISODate), name, status, creator});
}

// Objects released with deleteLater() outlive a plain processEvents() call, so their
// DeferredDelete events are sent explicitly first.
void settle()
{
    // Running one deletion or event can queue another, so a few rounds are made; the fixed count
    // keeps the helper from looping forever.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Grants the five ordinary rights in every case and leaves only Currency to the caller. That is
// the right which lifts the owner rule, so a refusal in these tests cannot come from a missing
// Edit or Delete right.
TUserRights allRights(bool currency)
{
    TUserRights r;
    r.Add = r.Edit = r.Delete = r.Browse = r.Print = true;
    r.Currency = currency;
    r.Found = true;
    return r;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and again around each data row, so
// rows of one table do not see each other's reminders. The fixture itself lives as long as the
// test object.
class TestReminders : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numbersFollowTheYear();
    void saveRefusals_data();
    void saveRefusals();
    void ownerRule_data();
    void ownerRule();
    void statusChange();
    void rowColours_data();
    void rowColours();
    void pickListInputs();
    void emptyMember();
    void reportCells_data();
    void reportCells();

private:
    // Member and rights are set before show(), and the tests use the query as soon as this
    // returns. The caller owns the form; as a local of the test it is destroyed before cleanup()
    // closes the database.
    std::unique_ptr<TSelectClientAwakeForm> openList(const QString &client, bool currency = false)
    {
        auto form = std::make_unique<TSelectClientAwakeForm>();
        form->ClientRecordID = client;
        form->ClientID = QStringLiteral("H001");
        form->ClientName = QStringLiteral("王五");
        form->Rights = allRights(currency);
        form->show();
        return form;
    }
    support::ProgramFixture m_fixture;
    // Must stay below m_fixture: members are initialised in declaration order, and this one takes
    // an address inside the fixture.
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
};

// The tests reuse the same reminder numbers and compare exact row counts, so they depend on the
// state being reset here.
void TestReminders::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    // The handlers capture locals of their test by reference; one left installed would refer to
    // variables that no longer exist.
    m_presenter->dialogHandler = nullptr; // every test starts without one
    qz::CurrentUserId = QStringLiteral("U1");
    // This name decides ownership: a reminder created by 李四 counts as the user's own, and the same
    // name is expected in CREATE_NAME and VERIFY_NAME.
    qz::CurrentUserName = QStringLiteral("李四");
}

void TestReminders::cleanup()
{
    // Pending deletions run while the database is still open, so widgets that hold queries do not
    // outlive it.
    settle();
    m_fixture.closeDatabase();
}

void TestReminders::numbersFollowTheYear()
{
    // The highest number of 2026 belongs to another member, so 2026000008 for M1 shows that the
    // serial is not counted per member.
    addReminder(QStringLiteral("2026000007"), QStringLiteral("OTHER"), QDate(2026, 3, 1), QStringLiteral("李四"));
    auto form = openList(QStringLiteral("M1"));
    // MonthText has to be set before AppendData(), because the number is already in the record
    // before it is posted. The reminder date stays in 2026 even for the 2027 months, which proves
    // that the year comes from MonthText: 202701 gives 2027000001.
    auto addOne = [&](const QString &month) {
        form->Query->MonthText = month;
        form->Query->AppendData();
        form->Query->fieldByName(QStringLiteral("AWAKE_DATE"))->setText(QStringLiteral("2026-05-01"));
        form->Query->fieldByName(QStringLiteral("AWAKE_NAME"))->setText(QStringLiteral("送货"));
        form->Query->fieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME"))->setText(QStringLiteral("张三"));
        const QString id = form->Query->fieldByName(QStringLiteral("AWAKE_ID"))->text();
        form->Query->PostData();
        return id;
    };
    // The serial continues across members and starts again in a new year.
    QCOMPARE(addOne(QStringLiteral("202605")), QStringLiteral("2026000008"));
    QCOMPARE(addOne(QStringLiteral("202701")), QStringLiteral("2027000001"));
    QCOMPARE(addOne(QStringLiteral("202702")), QStringLiteral("2027000002"));
    QVERIFY(m_presenter->messages.isEmpty());
    // addOne() sets neither status nor creator, so this count also checks the values a new record
    // gets by itself. The seeded row belongs to OTHER and is not counted.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_AWAKE_TABLE WHERE CLIENT_RECORD_ID = 'M1' "
                                  "AND STATUS = '有效提醒' AND CREATE_NAME = '李四'")),
             QStringLiteral("3"));
}

void TestReminders::saveRefusals_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // M1's reminder 2026000002 is renumbered to one that OTHER holds, so numbers must be unique
    // across members, not just within the list shown.
    QTest::newRow("number of another member") << QStringLiteral("2026000001") << QStringLiteral("送货")
                                              << QStringLiteral("提醒编号重复");
    // The record keeps its own number here, so the single expected message also shows that a
    // reminder is not taken for a duplicate of itself.
    QTest::newRow("no content") << QStringLiteral("2026000002") << QString()
                                << QStringLiteral("提醒内容必须有一个值");
}

void TestReminders::saveRefusals()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, message);
    addReminder(QStringLiteral("2026000001"), QStringLiteral("OTHER"), QDate(2026, 3, 1), QStringLiteral("李四"));
    addReminder(QStringLiteral("2026000002"), QStringLiteral("M1"), QDate(2026, 3, 2), QStringLiteral("李四"));
    // The list holds only M1's reminder, so the edit button acts on 2026000002.
    auto form = openList(QStringLiteral("M1"));
    form->button_edit->click();
    QVERIFY(form->Query->isEditing());
    form->Query->fieldByName(QStringLiteral("AWAKE_ID"))->setText(id);
    form->Query->fieldByName(QStringLiteral("AWAKE_NAME"))->setText(name);
    form->button_save->click();
    QCOMPARE(m_presenter->texts(), QStringList{message});
    // A refused save leaves the record in edit mode, so the user can correct the input instead of
    // typing it again.
    QVERIFY(form->Query->isEditing());
    form->Query->CancelData();
    // 回访 is the default content of addReminder(); finding it unchanged shows that nothing of the
    // refused edit was written.
    QCOMPARE(value(QStringLiteral("SELECT AWAKE_NAME FROM QZ_CLIENT_AWAKE_TABLE WHERE CLIENT_RECORD_ID = 'M1' "
                                  "AND AWAKE_ID = '2026000002'")),
             QStringLiteral("回访"));
}

void TestReminders::ownerRule_data()
{
    QTest::addColumn<QString>("creator");
    QTest::addColumn<bool>("currency");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("own reminder") << QStringLiteral("李四") << false << true;
    QTest::newRow("another user's") << QStringLiteral("赵六") << false << false;
    QTest::newRow("another user's, management right") << QStringLiteral("赵六") << true << true;
}

// One reminder goes through edit, status change and delete in turn. Delete has to come last, since
// it removes the row the other two need.
void TestReminders::ownerRule()
{
    QFETCH(QString, creator);
    QFETCH(bool, currency);
    QFETCH(bool, allowed);
    addReminder(QStringLiteral("2026000001"), QStringLiteral("M1"), QDate(2026, 3, 1), creator);
    auto form = openList(QStringLiteral("M1"), currency);
    QCOMPARE(form->Query->recordCount(), 1);

    // Edit.
    form->button_edit->click();
    // Cancelled when editing began, so that the status change below starts from a browsing query.
    QCOMPARE(form->Query->isEditing(), allowed);
    if (allowed)
        form->Query->CancelData();
    else
        QCOMPARE(m_presenter->texts(),
                 QStringList{QStringLiteral("您没有管理权限，不能修改其他用户录入的事务提醒资料")});

    // Status change: the picker only opens when allowed.
    m_presenter->clear();
    // The messages are cleared before this step and before the delete, so texts() holds only the
    // refusal of the step being checked.
    form->button_Ok->click();
    QCOMPARE(m_presenter->dialogsShown.size(), allowed ? 1 : 0);
    if (!allowed)
        QCOMPARE(m_presenter->texts(),
                 QStringList{QStringLiteral("您没有管理权限，不能修改其他用户录入的事务提醒资料")});

    // Delete (the question is answered Yes).
    m_presenter->clear();
    form->button_delete->click();
    // The table holds just the one row added above, so 0 means deleted and 1 means the refusal
    // left it alone.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_AWAKE_TABLE")), allowed ? "0" : "1");
    if (!allowed)
        QCOMPARE(m_presenter->texts(),
                 QStringList{QStringLiteral("您没有管理权限，不能删除其他用户录入的事务提醒资料")});
}

void TestReminders::statusChange()
{
    addReminder(QStringLiteral("2026000001"), QStringLiteral("M1"), QDate(2026, 3, 1), QStringLiteral("李四"));
    auto form = openList(QStringLiteral("M1"));
    QString choice = care::kAwakeVoid;
    // Starts with a text the picker would not return, so the empty string expected later proves
    // that the handler really ran and read the box.
    QString preselected = QStringLiteral("none");
    // Plays the user in the status picker: it shows the dialog, reads the box before changing it,
    // chooses and confirms. The dialog's own result is returned, so a refusal by the OK button
    // would reach the form too.
    m_presenter->dialogHandler = [&](QDialog *dialog) {
        auto *picker = qobject_cast<TSetStatusForm *>(dialog);
        if (!picker)
            return int(QDialog::Rejected);
        picker->show(); // the preselection happens on show
        preselected = picker->QZComboBox1->currentText();
        picker->QZComboBox1->setCurrentText(choice);
        picker->Button_ok->click();
        return picker->result();
    };
    form->button_Ok->click();
    // The member's list opens the picker without a preselection.
    QCOMPARE(preselected, QString());
    // Status and checker are read as one text. In SQL a null on either side of || makes the whole
    // result null, so a missing VERIFY_NAME would fail here as well.
    QCOMPARE(value(QStringLiteral("SELECT STATUS || '/' || VERIFY_NAME FROM QZ_CLIENT_AWAKE_TABLE")),
             QStringLiteral("作废提醒/李四"));
    QCOMPARE(value(QStringLiteral("SELECT VERIFY_DATE FROM QZ_CLIENT_AWAKE_TABLE")), qz::ServerDate);

    // The same status again changes nothing.
    exec(QStringLiteral("UPDATE QZ_CLIENT_AWAKE_TABLE SET VERIFY_NAME = 'X'"));
    // The handler is still installed and picks the void status again. X serves as a marker: had
    // the form written the record once more, 李四 would have replaced it.
    form->button_Ok->click();
    QCOMPARE(value(QStringLiteral("SELECT VERIFY_NAME FROM QZ_CLIENT_AWAKE_TABLE")), QStringLiteral("X"));
    QVERIFY(!form->Query->isEditing());
}

// Today is the border: a valid reminder due today has the same colour as one due in five days, and
// only from yesterday backwards does it change. A void reminder gets no colour, however late it
// is.
void TestReminders::rowColours_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<uint>("bgr"); // 0: the grid's own colour
    QTest::newRow("valid, due yesterday") << care::kAwakeValid << -1 << 0xFFDD95u;
    QTest::newRow("valid, due today") << care::kAwakeValid << 0 << 0xD2D2FFu;
    QTest::newRow("valid, due later") << care::kAwakeValid << 5 << 0xD2D2FFu;
    QTest::newRow("void, overdue") << care::kAwakeVoid << -3 << 0u;
}

void TestReminders::rowColours()
{
    QFETCH(QString, status);
    QFETCH(int, dayOffset);
    QFETCH(uint, bgr);
    // The due dates are offsets from the current day because the grid's hook is given no date to
    // compare with.
    const QDate today = QDate::currentDate();
    addReminder(QStringLiteral("2026000001"), QStringLiteral("M1"), today.addDays(dayOffset), QStringLiteral("李四"),
                status);
    auto form = openList(QStringLiteral("M1"));
    // An invalid QColor stands for no colour of its own; it equals the untouched colours of a
    // Cell, so the void row passes the same comparisons.
    const QColor expected = bgr ? qz::colorFromBgr(bgr) : QColor();
    // The rule is checked on its own first, so a failure further down points to the grid's hook
    // and not to the colour choice.
    QCOMPARE(care::ReminderRowColor(status, today.addDays(dayOffset).toString(Qt::ISODate), today), expected);

    // Through the grid's hook: the background, or the text of a selected cell.
    platform::DataGrid::Cell cell;
    cell.row = 0;
    form->DBGrid->OnApplyCellAttr(form->DBGrid, nullptr, cell);
    QCOMPARE(cell.background, expected);
    platform::DataGrid::Cell selected;
    selected.row = 0;
    selected.selected = true;
    form->DBGrid->OnApplyCellAttr(form->DBGrid, nullptr, selected);
    QCOMPARE(selected.foreground, expected);
    // A selected cell keeps its selection background; the row colour goes to its text only.
    QVERIFY(!selected.background.isValid());
}

void TestReminders::pickListInputs()
{
    // One row in each table leaves no doubt about which value first() picks.
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_AWAKE_NAME_TABLE (AWAKE_NAME) VALUES ('电话回访')"));
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_AWAKE_RESULT_TABLE (AWAKE_RESULT) VALUES ('已完成')"));
    auto form = openList(QStringLiteral("M1"));
    QStringList tables;
    // Captured by reference, so changing it later switches the installed handler between
    // cancelling and picking.
    bool accept = true;
    // Records which table each pick list was opened on. Any other dialog, such as the date picker
    // near the end, is rejected, which acts as a cancel.
    m_presenter->dialogHandler = [&](QDialog *dialog) {
        auto *picker = qobject_cast<TSelectEditForm *>(dialog);
        if (!picker)
            return int(QDialog::Rejected);
        tables << picker->tableName().trimmed();
        if (!accept || picker->Query->isEmpty())
            return int(QDialog::Rejected);
        picker->Query->first();
        return int(QDialog::Accepted);
    };
    // Browsing: the helpers do nothing.
    bool stay = false;
    // The flag selects the list: true is the content, false the result. stay comes back true when
    // the focus must not move on, and is reset before most calls so an old value cannot pass.
    care::EnterReminderList(form->inputs(), true, stay);
    QVERIFY(tables.isEmpty());

    form->button_add->click();
    QVERIFY(form->Query->isEditing());
    // The content cannot be typed.
    QVERIFY(form->QZDBComboEditName->isReadOnly() || !form->QZDBComboEditName->directInput());

    // Enter in the empty content opens its list; a cancelled pick keeps the focus there.
    accept = false;
    stay = false;
    care::EnterReminderList(form->inputs(), true, stay);
    QCOMPARE(tables, QStringList{QStringLiteral("QZ_CLIENT_AWAKE_NAME_TABLE")});
    QVERIFY(stay);
    QVERIFY(form->Query->fieldByName(QStringLiteral("AWAKE_NAME"))->text().isEmpty());

    accept = true;
    stay = false;
    care::EnterReminderList(form->inputs(), true, stay);
    QCOMPARE(form->Query->fieldByName(QStringLiteral("AWAKE_NAME"))->text(), QStringLiteral("电话回访"));

    // Enter in a filled content moves on without a list.
    tables.clear();
    stay = false;
    care::EnterReminderList(form->inputs(), true, stay);
    QVERIFY(tables.isEmpty());
    QVERIFY(!stay);

    // The result button uses the member list's result table.
    QVERIFY(care::PickReminderList(form->inputs(), false));
    QCOMPARE(tables, QStringList{QStringLiteral("QZ_CLIENT_AWAKE_RESULT_TABLE")});
    QCOMPARE(form->Query->fieldByName(QStringLiteral("AWAKE_RESULT"))->text(), QStringLiteral("已完成"));

    // A valid typed date moves on; a wrong one warns and opens the date picker.
    form->Query->fieldByName(QStringLiteral("AWAKE_DATE"))->setText(QStringLiteral("2026-06-01"));
    stay = false;
    // The pick lists above were counted too, so the date checks compare with this starting value
    // and not with zero.
    const int dialogs = m_presenter->dialogsShown.size();
    care::EnterReminderDate(form->inputs(), stay);
    QVERIFY(!stay);
    QCOMPARE(m_presenter->dialogsShown.size(), dialogs);
    // Typed into the edit box rather than set on the field, as a user would do it; month 13 makes
    // it an impossible date.
    form->QZDBComboEditDate->setText(QStringLiteral("2026-13-01"));
    care::EnterReminderDate(form->inputs(), stay);
    QVERIFY(stay); // the picker was cancelled
    QCOMPARE(m_presenter->dialogsShown.size(), dialogs + 1);
    QVERIFY(m_presenter->texts().last().startsWith(QStringLiteral("错误的")));
    form->Query->CancelData();
}

void TestReminders::emptyMember()
{
    // A reminder of another member is in the table, so the empty list shows that the form filters
    // by member and not that there is no data.
    addReminder(QStringLiteral("2026000001"), QStringLiteral("OTHER"), QDate(2026, 3, 1), QStringLiteral("赵六"));
    auto form = openList(QStringLiteral("M1"));
    QVERIFY(form->Query->isEmpty());
    QCOMPARE(form->LabelClientID->text(), QStringLiteral("H001"));
    QCOMPARE(form->LabelClientName->text(), QStringLiteral("王五"));
    QCOMPARE(form->button_Ok->text(), QStringLiteral("审核[F3]"));
    QVERIFY(!form->button_find->isVisible());
    // With no current record, edit, delete, status change and print must all do nothing, without a
    // message or a dialog.
    form->button_edit->click();
    form->button_delete->click();
    form->button_Ok->click();
    // PrevForm is a global; it is cleared so that a preview left by another test cannot be
    // mistaken for one opened here.
    PrevForm = nullptr;
    form->Button_Print->click();
    QVERIFY(!PrevForm);
    QVERIFY(m_presenter->messages.isEmpty());
    QVERIFY(m_presenter->dialogsShown.isEmpty());
    QVERIFY(!form->Query->isEditing());

    // Adding must work from an empty list too, and the new record has to receive its member and
    // status without help from a selected row.
    form->button_add->click();
    QVERIFY(form->Query->isEditing());
    QCOMPARE(form->Query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text(), QStringLiteral("M1"));
    QCOMPARE(form->Query->fieldByName(QStringLiteral("STATUS"))->text(), care::kAwakeValid);
    form->Query->CancelData();
}

// The width counts bytes, with two for a Chinese character: 30 of them fill 60 exactly and stay on
// one line, and one more letter makes 61 and wraps. The limit itself still fits, as 59 in 59
// shows.
void TestReminders::reportCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("twoLines");
    QTest::newRow("content of 60 bytes") << QString(30, QChar(0x4E00)) << 60 << false;
    QTest::newRow("content of 61 bytes") << QString(30, QChar(0x4E00)) + QLatin1Char('a') << 60 << true;
    QTest::newRow("result of 59 bytes") << QString(59, QLatin1Char('a')) << 59 << false;
    QTest::newRow("result of 60 bytes") << QString(60, QLatin1Char('a')) << 59 << true;
}

void TestReminders::reportCells()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, twoLines);
    // Starts with the opposite of the expected answer, so the comparison fails if the function
    // leaves the flag unwritten.
    bool two = !twoLines;
    const QString printed = care::ReminderCellText(text, width, &two);
    QCOMPARE(two, twoLines);
    QCOMPARE(printed.contains(QLatin1Char('\n')), twoLines);
    // Wrapping may only insert line breaks; with them removed the text must be the original, with
    // nothing lost or cut.
    QCOMPARE(QString(printed).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')), text);

    // The member's report: one page of 23 rows, and the preview opens on it.
    addReminder(QStringLiteral("2026000001"), QStringLiteral("M1"), QDate(2026, 3, 1), QStringLiteral("李四"),
                care::kAwakeValid, text);
    // The text was stored as the content for every data row, including those named after the
    // result, so the print also runs with long texts.
    auto form = openList(QStringLiteral("M1"));
    PrevForm = nullptr;
    form->Button_Print->click();
    QVERIFY(PrevForm);
    QCOMPARE(PrevForm->QZExcel->ReportName, QStringLiteral("会员事务提醒资料"));
    QCOMPARE(PrevForm->windowModality(), Qt::ApplicationModal); // the preview is modal
    QCOMPARE(form->MemberLine(), qz::ClientIdCaption + QStringLiteral("H001  ") + qz::ClientNameCaption
                                     + QStringLiteral("王五"));
    // Any deletion that closing the preview queues is carried out here, while the list form it was
    // opened from still exists.
    PrevForm->close();
    settle();
}

// Supplies main() with the application object the widgets need. The moc include below is required
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestReminders)
#include "tst_reminders.moc"
