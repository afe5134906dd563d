// Deletion of old data: each choice empties exactly its tables, the year
// choice only the reminders of that year, and a failure in the middle of a
// choice deletes nothing at all.

#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/QZThread.h"
#include "core/RadioGroup.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"
#include "shell/admin/DatabaseMaintenance.h"
#include "shell/admin/DeleteDataForm.h"
#include "shell/admin/YearForm.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The probe trigger of choiceEmptiesItsTables() is a TEMP one, which SQLite shows only to the
// connection that made it, so the form has to delete through the connection of this same name for
// the probe to fire.
const QString kDb = shell::kDatabaseName;

// Tables no choice may touch.
const QStringList kKept = {"QZ_CLIENT_PAY_MONEY_TABLE", "QZ_CLIENT_REGION_TABLE", "BOM_ENDPRODUCT_TABLE",
                           "QZ_ENDPRODUCT_ADJUNCT_TABLE", "QZ_GIFT_NAME_TABLE", "QZ_EMPLOYEE_TABLE",
                           "SYS_COMPANY_TABLE", "SYS_USER_TABLE"};

// Builds a repeatable value from the column type and the row number, so that no test depends on
// random data. Row 2 of a text column named AWAKE_ID gives "AWA-2", of a real column 2.5. Dates
// start at 2003-06-01 and move on a day per row, so the rows of a small fill all lie in 2003.
QVariant valueFor(const schema::Column &c, int row)
{
    switch (c.type) {
    case schema::ColumnType::Integer: return row;
    case schema::ColumnType::Real: return row + 0.5;
    case schema::ColumnType::Date: return QDate(2003, 6, 1).addDays(row).toString(Qt::ISODate);
    case schema::ColumnType::DateTime: return QStringLiteral("2003-06-01 10:00:00");
    case schema::ColumnType::Blob: return QByteArray("blob") + QByteArray::number(row);
    default: return QStringLiteral("%1-%2").arg(c.name.left(3)).arg(row);
    }
}

// Set while the probe trigger fires: whether an application-modal wait
// window was showing.
bool g_probeCalled = false;
// Kept apart from g_probeCalled so that a trigger that never fired is not mistaken for a wait
// window that was missing.
bool g_probeSawBlockingWait = false;

// SQLite calls this from inside the DELETE statement, once for each row about to go, since its
// triggers work row by row. The flags are only ever raised here, so one sighting of the window in
// several calls is enough.
void probeFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    g_probeCalled = true;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<qz::TThreadForm *>(w) && w->isVisible() && w->windowModality() == Qt::ApplicationModal)
            g_probeSawBlockingWait = true;
    // The trigger's SELECT throws the value away; only the side effect on the two flags counts.
    sqlite3_result_int(ctx, 1);
}

} // namespace

// Each test starts from tables filled by init(), opens the form with openForm(), presses its
// buttons with real mouse clicks and then checks two things: the texts the recording presenter
// collected, in order, and the rows left in the tables. The presenter answers in place of a user,
// so handlers and answers must be set before the click that needs them.
class TestDeleteOld : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choiceEmptiesItsTables_data();
    void choiceEmptiesItsTables();
    void choiceKeepsDocumentFiles_data();
    void choiceKeepsDocumentFiles();
    void yearChoiceDeletesOnlyThatYear();
    void badYearIsRefused();
    void failureInTheMiddleDeletesNothing();
    void refusals();
    void withoutAddRightChoicesAreDisabled();

private:
    // Hands out a connection handle per call instead of keeping one as a member, so that none is
    // held when cleanup() closes the database.
    QSqlDatabase db() { return platform::Database::connection(kDb); }
    void exec(const QString &sql, const QVariantList &params = {});
    int count(const QString &table, const QString &where = QString());
    void fill(const QString &table, int rows);
    void grantAddRight(bool on);
    QMap<QString, int> counts();
    TDeleteDataForm *openForm(int choice);
    // Answers the year window with `year`.
    void answerYear(const QString &year);

    support::ProgramFixture m_fixture;
    // Points into m_fixture and is therefore never deleted here; it must stay declared after the
    // fixture.
    platform::RecordingDialogPresenter *const m_dialogs = &m_fixture.presenter;
    // Turns null by itself when the form is destroyed, which lets cleanup() work whether or not a
    // test has already closed the form.
    QPointer<TDeleteDataForm> m_form;
};

// Binds the parameters to the question marks in order. A failed check leaves only this helper: the
// test is marked as failed, but its caller goes on with the next line.
void TestDeleteOld::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(db());
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (const QVariant &p : params)
        q.addBindValue(p);
    QVERIFY2(q.exec(), qPrintable(sql + ": " + q.lastError().text()));
}

// The second argument is the whole clause, with its WHERE keyword. A failing statement gives -1,
// which cannot pass for an emptied table's 0.
int TestDeleteOld::count(const QString &table, const QString &where)
{
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM %1 %2").arg(table, where)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Takes the column list from the schema and gives a value to every column, so a column added to a
// table is filled without a change here. Row numbers run from 0 to rows - 1.
void TestDeleteOld::fill(const QString &table, int rows)
{
    const schema::Table *t = schema::findTable(table);
    // Stops before the null pointer is used when the schema has no table of that name.
    QVERIFY2(t, qPrintable(table));
    QStringList cols, marks;
    for (const schema::Column &c : t->columns) {
        cols << c.name;
        marks << "?";
    }
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        for (const schema::Column &c : t->columns)
            values << valueFor(c, r);
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(',')), values);
    }
}

void TestDeleteOld::grantAddRight(bool on)
{
    // Removing the old row first makes the helper repeatable: init() grants the right, and a test
    // may call it again to take the right away.
    exec("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U1'");
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) "
         "SELECT 'U1', p.COMPOSE_ID, p.PROGRAM_ID, ? FROM SYS_PROGRAM_TABLE p JOIN SYS_COMPOSE_TABLE c "
         "ON c.COMPOSE_ID = p.COMPOSE_ID WHERE c.COMPOSE_NAME = '系统管理' AND p.PROGRAM_NAME = '过时数据删除'",
         {on ? QStringLiteral("是") : QStringLiteral("否")});
    // An INSERT fed by a SELECT succeeds even when the SELECT finds nothing. Without this check, a
    // renamed program would leave the user without a right row and the tests would fail far from
    // the cause.
    QCOMPARE(count("SYS_RIGHT_TABLE", "WHERE USE_ID = 'U1'"), 1);
}

// Covers the tables of the widest choice together with the kept ones, so a comparison of two
// snapshots also notices rows lost from a table that the tested choice should not touch.
QMap<QString, int> TestDeleteOld::counts()
{
    QMap<QString, int> out;
    for (const QString &t : TDeleteDataForm::tablesOfChoice(3) + kKept)
        out.insert(t, count(t));
    return out;
}

// An index of -1 leaves no option selected. The form stays owned by m_form, so callers must not
// delete the pointer they get.
TDeleteDataForm *TestDeleteOld::openForm(int choice)
{
    m_form = shell::OpenDeleteDataForm(nullptr);
    m_form->radioGroup()->setItemIndex(choice);
    return m_form;
}

void TestDeleteOld::answerYear(const QString &year)
{
    // The year is captured by value because the handler runs later, during the click on the form's
    // OK button, when this method has long returned. It stays installed until another replaces it.
    m_dialogs->dialogHandler = [year](QDialog *d) {
        auto *form = qobject_cast<TYearForm *>(d);
        if (!form)
            return int(QDialog::Rejected);
        // The window is reused between presses, so its result is reset first. If OK refuses the
        // year and leaves the window open, the handler then reports Rejected and not the outcome
        // of an earlier run.
        form->setResult(QDialog::Rejected);
        form->yearEdit()->setText(year);
        form->okButton()->click();
        return form->result();
    };
}

// The order matters: the right row and the test rows need the open database, and the user, the
// program names and the right must be in place before a test opens the form.
void TestDeleteOld::init()
{
    m_fixture.openDatabase();
    m_dialogs->dialogHandler = nullptr; // every test starts without one
    qz::CurrentUserId = QStringLiteral("U1");
    // The captions and questions expected for the first two choices contain these two names.
    qz::TruckProgramName = QStringLiteral("会员投诉");
    qz::DemandProgramName = QStringLiteral("会员回访");
    grantAddRight(true);
    // Four rows here and three in the kept tables; the tests compare with counts taken beforehand,
    // so rows that a table already holds do no harm.
    for (const QString &t : TDeleteDataForm::tablesOfChoice(3))
        fill(t, 4);
    for (const QString &t : kKept)
        fill(t, 3);
    // Gives the document folder real content, so that its removal by the full deletion, and its
    // survival in the other cases, can be seen.
    QVERIFY(QDir().mkpath(shell::documentFolder() + "/member"));
    QFile doc(shell::documentFolder() + "/member/a.txt");
    QVERIFY(doc.open(QIODevice::WriteOnly));
    doc.write("document");
}

// The form goes before the database it works on. Deleting a null pointer does nothing, which
// covers the test whose form has already freed itself.
void TestDeleteOld::cleanup()
{
    delete m_form.data();
    m_fixture.closeDatabase();
    qz::resetGlobalState();
}

// Choice 2 is missing here because it asks for a year and not a yes or no;
// yearChoiceDeletesOnlyThatYear() covers it.
void TestDeleteOld::choiceEmptiesItsTables_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("emptied");
    QTest::newRow("complaints") << 0 << "删除全部会员投诉资料" << "删除全部会员投诉 ?"
                                << QStringList{"QZ_CLIENT_TRUCK_TABLE", "QZ_TRUCK_MASTER_FILE_TABLE",
                                               "QZ_TRUCK_MASTER_PICTURE_TABLE"};
    QTest::newRow("return visits") << 1 << "删除全部会员回访资料" << "删除全部会员回访 ?"
                                   << QStringList{"QZ_CLIENT_DEMAND_TABLE", "QZ_DEMAND_MASTER_FILE_TABLE",
                                                  "QZ_DEMAND_MASTER_PICTURE_TABLE"};
    QTest::newRow("everything") << 3 << "删除全部资料" << "是否删除全部资料 ?" << TDeleteDataForm::tablesOfChoice(3);
}

void TestDeleteOld::choiceEmptiesItsTables()
{
    QFETCH(int, choice);
    QFETCH(QString, caption);
    QFETCH(QString, question);
    QFETCH(QStringList, emptied);
    // The "everything" row takes its expected tables from the very function under test, so a table
    // dropped from that list would go unnoticed. The fixed number guards against that.
    QCOMPARE(TDeleteDataForm::tablesOfChoice(3).size(), 19);

    const QMap<QString, int> before = counts();
    TDeleteDataForm *form = openForm(choice);
    QCOMPARE(form->radioGroup()->items().at(choice), caption);
    QVERIFY(form->radioGroup()->isEnabled());

    // The wait window blocks the other windows while the statements run.
    sqlite3 *h = platform::Database::handle(kDb);
    // The function has to be registered on the connection's own SQLite handle before the trigger
    // fires, or the DELETE would fail with an unknown function.
    QCOMPARE(sqlite3_create_function(h, "qz_probe", 0, SQLITE_UTF8, nullptr, probeFunction, nullptr, nullptr),
             SQLITE_OK);
    exec(QStringLiteral("CREATE TEMP TRIGGER probe BEFORE DELETE ON main.%1 BEGIN SELECT qz_probe(); END")
             .arg(emptied.first()));
    // The flags are globals and would otherwise carry the result of the previous data row into
    // this one.
    g_probeCalled = g_probeSawBlockingWait = false;

    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    // No answer is queued, and the question still counts as agreed to; refusals() queues a No for
    // the opposite case.
    QCOMPARE(m_dialogs->texts(), (QStringList{question, "数据成功删除"}));
    QVERIFY(g_probeCalled);
    QVERIFY(g_probeSawBlockingWait);
    QVERIFY(!form->waitWindow().active());

    const QMap<QString, int> after = counts();
    // Walks the earlier snapshot: for the complaints choice, QZ_CLIENT_TRUCK_TABLE must fall to 0
    // while SYS_USER_TABLE keeps whatever number it had.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), emptied.contains(it.key()) ? 0 : it.value());
    // Only the full deletion takes the document folder with it.
    QCOMPARE(QFileInfo::exists(shell::documentFolder()), choice != 3);
}

void TestDeleteOld::choiceKeepsDocumentFiles_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("emptied"); // the prefix of the rows that go
    QTest::newRow("complaints") << 0 << "T";
    QTest::newRow("return visits") << 1 << "D";
}

// The document and picture rows a choice deletes go; their stored files stay
// in the document folder, as do the files of every other row.
void TestDeleteOld::choiceKeepsDocumentFiles()
{
    QFETCH(int, choice);
    QFETCH(QString, emptied);
    // The first letter of a prefix names the group: T rows go with choice 0, D rows with choice 1,
    // and the C table belongs to neither, so it must keep its rows in both runs.
    const QList<QPair<QString, QString>> tables = {
        {"QZ_TRUCK_MASTER_FILE_TABLE", "TF"},  {"QZ_TRUCK_MASTER_PICTURE_TABLE", "TP"},
        {"QZ_DEMAND_MASTER_FILE_TABLE", "DF"}, {"QZ_DEMAND_MASTER_PICTURE_TABLE", "DP"},
        {"QZ_CLIENT_MASTER_FILE_TABLE", "CF"},
    };
    const QString folder = shell::documentFolder();
    QStringList files;
    for (const auto &[table, prefix] : tables) {
        const QString kind = table.contains("PICTURE") ? "PICTURE" : "FILE";
        // The rowid makes each record id unique within its table and the prefix makes it unique
        // across tables, as in TF1 or DP3, so each row gets a file of its own.
        exec(QStringLiteral("UPDATE %1 SET %2_RECORD_ID = '%3' || rowid").arg(table, kind, prefix));
        // One row per table loses its title, so that rows without one are deleted too and their
        // files are checked like the rest.
        exec(QStringLiteral("UPDATE %1 SET %2_TITLE_NAME = NULL WHERE rowid = (SELECT MIN(rowid) FROM %1)")
                 .arg(table, kind));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("SELECT %1_RECORD_ID FROM %2").arg(kind, table)));
        while (q.next()) {
            QFile f(folder + "/" + q.value(0).toString());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            files << q.value(0).toString();
        }
    }
    // Five tables with four rows each. Were the loops to find no rows, the checks on the files
    // below would pass without testing anything.
    QCOMPARE(files.size(), 20);
    TDeleteDataForm *form = openForm(choice);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts().last(), QStringLiteral("数据成功删除"));
    for (const auto &[table, prefix] : tables) {
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next());
        // Both sides are truth values: with "T", the tables of TF and TP must be empty, and those
        // of DF, DP and CF must not be.
        QCOMPARE(q.value(0).toInt() == 0, prefix.startsWith(emptied));
    }
    for (const QString &name : files)
        QVERIFY2(QFile::exists(folder + "/" + name), qPrintable(name));
    QVERIFY(QFile::exists(folder + "/member/a.txt"));
}

void TestDeleteOld::yearChoiceDeletesOnlyThatYear()
{
    // The rows from init() are dated June 2003 and would blur the result, so the table starts
    // empty here.
    exec("DELETE FROM QZ_CLIENT_AWAKE_TABLE");
    // The dates stand on both sides of each end of 2003, and the empty one is stored as NULL. The
    // status alternates, so rows 1 and 3 are finished and row 2 is not: the state of a reminder
    // must not decide whether it goes.
    const QStringList dates = {"2002-12-31", "2003-01-01", "2003-06-15", "2003-12-31", "2004-01-01", ""};
    for (int i = 0; i < dates.size(); ++i)
        exec("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE, STATUS) VALUES (?, 'C1', ?, ?)",
             {QString::number(i), dates[i].isEmpty() ? QVariant() : QVariant(dates[i]),
              i % 2 ? QStringLiteral("已完成") : QStringLiteral("未完成")});
    const QMap<QString, int> before = counts();

    TDeleteDataForm *form = openForm(2);
    answerYear("2003");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    // This choice asks no yes or no question; the year window takes its place.
    QCOMPARE(m_dialogs->texts(), QStringList{"数据成功删除"});
    QSqlQuery q(db());
    QVERIFY(q.exec("SELECT AWAKE_ID FROM QZ_CLIENT_AWAKE_TABLE ORDER BY AWAKE_ID"));
    QStringList left;
    while (q.next())
        left << q.value(0).toString();
    // Row 0 is the last day of 2002, row 4 the first of 2004, and row 5 has no date and so belongs
    // to no year.
    QCOMPARE(left, (QStringList{"0", "4", "5"}));
    const QMap<QString, int> after = counts();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (it.key() != "QZ_CLIENT_AWAKE_TABLE")
            QCOMPARE(after.value(it.key()), it.value());

    // A second press reuses the year window, which still shows the year.
    TYearForm *year = form->yearForm();
    QVERIFY(year);
    QString shown;
    m_dialogs->dialogHandler = [&](QDialog *d) {
        shown = qobject_cast<TYearForm *>(d)->yearEdit()->text();
        return int(QDialog::Rejected);
    };
    // Drops the success message of the first press, so that the check for no texts speaks of the
    // second press alone.
    m_dialogs->clear();
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(form->yearForm(), year);
    QCOMPARE(shown, "2003");
    QVERIFY(m_dialogs->texts().isEmpty()); // cancelled: nothing asked, nothing deleted
    QCOMPARE(count("QZ_CLIENT_AWAKE_TABLE"), 3);
}

void TestDeleteOld::badYearIsRefused()
{
    TDeleteDataForm *form = openForm(2);
    const QString example = QStringLiteral("错误的年份,正确的年份如2000年是:\"2000\"");
    // Three ways to be wrong: too short, blank, and the right length with a letter inside. The
    // blank one gets its own message, the other two the one with the example.
    for (const QString &typed : {QStringLiteral("203"), QStringLiteral(" "), QStringLiteral("20a3")}) {
        m_dialogs->clear();
        answerYear(typed);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        const QString expected = typed.trimmed().isEmpty() ? QStringLiteral("必须输入删除数据的年份") : example;
        QCOMPARE(m_dialogs->texts(), QStringList{expected});
    }
    QCOMPARE(count("QZ_CLIENT_AWAKE_TABLE"), 4);
}

void TestDeleteOld::failureInTheMiddleDeletesNothing()
{
    // The 14th of the 19 statements fails.
    exec("CREATE TRIGGER stop_delete BEFORE DELETE ON QZ_CLIENT_AWAKE_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // RAISE(ABORT) undoes only the statement it stops and leaves earlier changes of the
    // transaction standing. The tables emptied before it come back only through a rollback of the
    // whole choice, which the dumps below would show.
    QSqlQuery dump(db());
    QMap<QString, QStringList> before;
    for (const QString &t : TDeleteDataForm::tablesOfChoice(3) + kKept) {
        // Ordering by rowid makes the two dumps comparable line by line. The first two columns
        // stand for the row, so this catches changed or swapped rows that a mere count would miss.
        QVERIFY(dump.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t)));
        while (dump.next())
            before[t] << dump.value(0).toString() + dump.value(1).toString();
    }

    TDeleteDataForm *form = openForm(3);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), (QStringList{"是否删除全部资料 ?", "数据删除过程发生错误"}));
    QCOMPARE(m_dialogs->messages.last().kind, platform::MessageKind::Error);

    QMap<QString, QStringList> after;
    for (const QString &t : TDeleteDataForm::tablesOfChoice(3) + kKept) {
        QVERIFY(dump.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t)));
        while (dump.next())
            after[t] << dump.value(0).toString() + dump.value(1).toString();
    }
    QCOMPARE(after, before);
    QVERIFY(QFileInfo::exists(shell::documentFolder() + "/member/a.txt"));
    // The failing path must take the wait window down as well, or it would go on blocking the
    // program.
    QVERIFY(!form->waitWindow().active());
}

void TestDeleteOld::refusals()
{
    const QMap<QString, int> before = counts();
    TDeleteDataForm *form = openForm(-1);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), QStringList{"必须选择删除选项"});

    // Answering No to the question deletes nothing.
    m_dialogs->clear();
    // Queued before the click, because the question is asked while the click is being handled.
    m_dialogs->answers << QMessageBox::No;
    form->radioGroup()->setItemIndex(3);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), QStringList{"是否删除全部资料 ?"});
    QCOMPARE(counts(), before);
}

void TestDeleteOld::withoutAddRightChoicesAreDisabled()
{
    // Replaces the grant made by init() before the form is opened.
    grantAddRight(false);
    TDeleteDataForm *form = openForm(-1);
    QVERIFY(!form->radioGroup()->isEnabled());
    QVERIFY(form->closeButton()->isEnabled());
    QTest::mouseClick(form->closeButton(), Qt::LeftButton);
    // Polls while events are processed, since a form that is freed by a deferred deletion goes
    // away only once control returns to the event loop.
    QTRY_VERIFY(m_form.isNull()); // closed and freed
}

QTEST_MAIN(TestDeleteOld)
#include "tst_deleteold.moc"
