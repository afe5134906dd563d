// The common functions: text helpers, message boxes and their owner rule,
// the SQL helpers on a real database, the stray-table clean-up, the command
// groups of the main window, the date picker and the folder helpers.

#include "core/Common.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/SqlDialect.h"
#include "core/TDateForm.h"
#include "core/Tag.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSqlError>
#include <QSqlResult>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Exercises the core helpers group by group: text and pattern functions against tables of expected
// results, message boxes through a recording presenter, SQL helpers on a real SQLite file,
// clean-up and copying in a temporary folder, command groups on a small main window, and the date
// dialog. The global state is put back before each test, so counters and paths set by one do not
// reach the next. Tests on the table T first call openDatabase, whose three rows their expected
// values refer to, and close the connection at the end.
void touch(const QString &path, const QByteArray &content = "x")
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// Hidden files are listed too, and the names come sorted, so the result can be compared with a
// fixed list. Folders are left out and need a check of their own.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return names;
}

} // namespace

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void init();

    void getDelimitedItem_data();
    void getDelimitedItem();
    void padZeros_data();
    void padZeros();
    void isHalfChar_data();
    void isHalfChar();
    void wrapText_data();
    void wrapText();

    void messageBoxes_data();
    void messageBoxes();
    void confirmAnsweredNo();
    void ownerIsTheActiveWindow();
    void ownerOfTheToVariants();

    void sqlValueAndNumber_data();
    void sqlValueAndNumber();
    void sqlRow();
    void keptQueryRunsAgainPrepared();
    void noValueShared_data();
    void noValueShared();
    void sqlErrorsPropagate_data();
    void sqlErrorsPropagate();
    void execSqlSwallowsErrors();
    void boundValuesAndQuoting();
    void patternFunctions();
    void formatPattern_data();
    void formatPattern();
    void fillComboFromQuery();

    void deleteStrayTableFiles();
    void deleteStrayTableFilesSparesDatabaseFolder_data();
    void deleteStrayTableFilesSparesDatabaseFolder();
    void copyFolder();

    void menuGroupsOverTwoWindows();
    void groupMembership_data();
    void groupMembership();

    void pickDate_data();
    void pickDate();
    void pickDateBadDefaultRaises();
    void dateFormButtons();

    void startValues();

private:
    bool openDatabase(TempDataRoot &root);
};

// QtTest calls this before each test function and before each row of a data table, so every row
// starts from the same global values.
void TestCommon::init()
{
    qz::resetGlobalState();
}

// Returns false at the first failing step, because QVERIFY cannot be used in a function that gives
// a value; the callers wrap the call in QVERIFY. The root must outlive the connection, as the
// database file lies in its folder.
bool TestCommon::openDatabase(TempDataRoot &root)
{
    QString error;
    if (!platform::Database::open(qz::QZCardDatabase, root.dataFolder(), QStringLiteral("qzcard.sqlite"), &error)) {
        qWarning() << error;
        return false;
    }
    // The rows carry the special cases. Row 1 has a NULL note and a money text with sign and
    // thousands comma, row 2 a quote in the name and a money text that is no number, row 3 an
    // empty money text and a whole amount. NAME is unique so that a duplicate can be provoked
    // apart from the primary key.
    const QStringList setup = {
        QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT UNIQUE, MONEY TEXT, AMOUNT REAL, "
                       "NOTE TEXT)"),
        QStringLiteral("INSERT INTO T VALUES (1, '会员', '￥1,234.50', 0.1, NULL)"),
        QStringLiteral("INSERT INTO T VALUES (2, 'O''Brien', 'abc', 0.2, 'x')"),
        QStringLiteral("INSERT INTO T VALUES (3, '张三', '', 42, 'y')"),
    };
    for (const QString &sql : setup)
        if (!qz::ExecSQL(qz::QZCardDatabase, sql))
            return false;
    return true;
}

// ---- Text helpers --------------------------------------------------------

void TestCommon::getDelimitedItem_data()
{
    // The index counts separators: 1 is the item after the first one, so a;b;c gives b. The item
    // before the first separator cannot be reached this way, as index 0 gives an empty text. -1
    // asks for what follows the last separator, and a text without one then comes back whole.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    QTest::newRow("file name of a path") << "C:\\A\\B\\x.doc" << "\\" << -1 << "x.doc";
    QTest::newRow("no separator, last") << "x.doc" << "\\" << -1 << "x.doc";
    QTest::newRow("first item after") << "a;b;c" << ";" << 1 << "b";
    QTest::newRow("second item runs to the end") << "a;b;c" << ";" << 2 << "c";
    QTest::newRow("past the last separator") << "a;b;c" << ";" << 3 << "";
    QTest::newRow("index 0") << "a;b;c" << ";" << 0 << "";
    QTest::newRow("index 0 without separator") << "abc" << ";" << 0 << "";
    QTest::newRow("index below -1") << "a;b" << ";" << -2 << "";
    QTest::newRow("empty items") << "a;;c" << ";" << 1 << "";
    QTest::newRow("trailing separator, last") << "a;b;" << ";" << -1 << "";
    QTest::newRow("long separator") << "a--b--c" << "--" << 2 << "c";
    QTest::newRow("Chinese separator") << "会员，产品，销售" << "，" << 1 << "产品";
    // An empty separator counts as not found: the last item is the whole text, and item 1 is
    // empty.
    QTest::newRow("empty separator, last") << "abc" << "" << -1 << "abc";
    QTest::newRow("empty separator, first") << "abc" << "" << 1 << "";
}

void TestCommon::getDelimitedItem()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(int, index);
    QFETCH(QString, item);
    QCOMPARE(qz::GetDelimitedItem(text, separator, index), item);
}

void TestCommon::padZeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("padded");
    QTest::newRow("42 to 5") << "42" << 5 << "00042";
    QTest::newRow("exact") << "12345" << 5 << "12345";
    QTest::newRow("empty") << "" << 3 << "000";
    // Width 12 would need eleven zeros, but nine is the limit, so the result has ten characters.
    QTest::newRow("at most nine zeros") << "7" << 12 << "0000000007";
    // A text longer than the width loses its front, 123456 at width 4 becoming 3456. Different
    // numbers can thus end up with the same padded text.
    QTest::newRow("longer text keeps its last n") << "123456" << 4 << "3456";
    QTest::newRow("zero width") << "42" << 0 << "";
}

void TestCommon::padZeros()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, padded);
    QCOMPARE(qz::PadZeros(text, n), padded);
}

void TestCommon::isHalfChar_data()
{
    // The position n is counted from 1 in GBK bytes, and the answer is true when that byte is the
    // first half of a two-byte character. A会B has the bytes A, lead, trail, B, so 2 is true while
    // 3 and 4 are false.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("half");
    QTest::newRow("ascii") << "ABCD" << 2 << false;
    QTest::newRow("lead byte") << "A会B" << 2 << true;
    QTest::newRow("trail byte") << "A会B" << 3 << false;
    QTest::newRow("after the character") << "A会B" << 4 << false;
    QTest::newRow("first byte") << "会员" << 1 << true;
    QTest::newRow("second character") << "会员" << 3 << true;
    // 丂 is 0x81 0x40 and 亐 0x81 0x80: neither byte counts as high by value,
    // yet each is one two-byte character.
    QTest::newRow("extension lead") << "丂亐" << 1 << true;
    QTest::newRow("extension trail") << "丂亐" << 2 << false;
    QTest::newRow("extension second") << "丂亐" << 3 << true;
    QTest::newRow("trail below 0xA0") << "狜A" << 1 << true;
    // Positions outside the text, 3 in a text of two bytes or 0, are answered with false.
    QTest::newRow("past the end") << "会" << 3 << false;
    QTest::newRow("zero") << "会" << 0 << false;
}

void TestCommon::isHalfChar()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(bool, half);
    QCOMPARE(qz::IsHalfChar(text, n), half);
    QCOMPARE(qz::IsHalfChar(qz::toGbk(text), n), half); // the same on the GBK bytes
}

void TestCommon::wrapText_data()
{
    // Width counts GBK bytes, two for a Chinese character. The expected breaks lie at multiples of
    // width - 1 bytes, one byte later where a character would be split. 会员会员会员 at width 4 has the
    // marks 3, 6 and 9, which become cuts after 4, 6 and 10 bytes, hence lines of two, one, two
    // and one characters.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("wrapped");
    const QString crlf = QStringLiteral("\r\n");
    // A rest that fits the width is not cut again: after ABC and DEF four bytes remain, and GHIJ
    // stays one line.
    QTest::newRow("ascii, lines one shorter") << "ABCDEFGHIJ" << 4 << "ABC" + crlf + "DEF" + crlf + "GHIJ";
    QTest::newRow("ascii fits") << "ABCD" << 4 << "ABCD";
    QTest::newRow("ascii one over") << "ABCDE" << 4 << "ABC" + crlf + "DE";
    QTest::newRow("GB2312") << "会员会员会员" << 4 << "会员" + crlf + "会" + crlf + "员会" + crlf + "员";
    QTest::newRow("GB2312 after ascii") << "A会员管理系统" << 4 << "A会" + crlf + "员管" + crlf + "理" + crlf + "系统";
    QTest::newRow("mixed") << "会ABC会员" << 4 << "会A" + crlf + "BC会" + crlf + "员";
    QTest::newRow("character ends before the break") << "AB会CD" << 4 << "AB会" + crlf + "CD";
    QTest::newRow("GBK extension") << "丂丂丂丂丂" << 4 << "丂丂" + crlf + "丂" + crlf + "丂丂";
    QTest::newRow("GBK extension mixed") << "A丂B狜C" << 3 << "A丂" + crlf + "B" + crlf + "狜C";
    QTest::newRow("short name stays") << "会员资料录入编辑窗口" << 32 << "会员资料录入编辑窗口";
    QTest::newRow("long name in two lines") << "会员资料录入编辑窗口会员资料录入编辑窗口"
                                         << 32 << "会员资料录入编辑窗口会员资料录入" + crlf + "编辑窗口";
    // A step of width - 1 would be 0 here and the wrapping would never move on; one character a
    // line is expected.
    QTest::newRow("width 1 ends") << "AB" << 1 << "A" + crlf + "B";
    QTest::newRow("width 2, two-byte text") << "会员" << 2 << "会" + crlf + "员";
    QTest::newRow("width 0 unchanged") << "ABC" << 0 << "ABC";
    QTest::newRow("empty") << "" << 4 << "";
}

void TestCommon::wrapText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, wrapped);
    const QString result = qz::WrapText(text, width);
    QCOMPARE(result, wrapped);
    // Nothing but line breaks was added.
    QString plain = result;
    plain.remove(QStringLiteral("\r\n"));
    QCOMPARE(plain, text);
}

// ---- Message boxes -------------------------------------------------------

void TestCommon::messageBoxes_data()
{
    // The number picks the call in messageBoxes. 0 to 2 find their owner themselves, 3 and 4 are
    // the To variants, which are handed a null owner there.
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("warning") << 0 << int(platform::MessageKind::Warning) << "提示信息" << "请确认是否删除";
    QTest::newRow("error") << 1 << int(platform::MessageKind::Error) << "错误信息" << "请确认是否删除";
    // ConfirmMessage adds a blank and a question mark to the text. The other functions show it as
    // given.
    QTest::newRow("question") << 2 << int(platform::MessageKind::Question) << "提示信息" << "请确认是否删除 ?";
    QTest::newRow("warning to") << 3 << int(platform::MessageKind::Warning) << "提示信息" << "请确认是否删除";
    QTest::newRow("error to") << 4 << int(platform::MessageKind::Error) << "错误信息" << "请确认是否删除";
}

void TestCommon::messageBoxes()
{
    QFETCH(int, which);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    platform::RecordingDialogPresenter presenter;
    const QString text = QStringLiteral("请确认是否删除");
    switch (which) {
    case 0: qz::ShowWarningMessage(text); break;
    case 1: qz::ShowErrorMessage(text); break;
    // No answer is queued in the presenter for this row, and the confirmation still has to come
    // back true. The answer no is covered by confirmAnsweredNo.
    case 2: QVERIFY(qz::ConfirmMessage(text)); break;
    case 3: qz::ShowWarningMessageTo(nullptr, text); break;
    case 4: qz::ShowErrorMessageTo(nullptr, text); break;
    }
    QCOMPARE(presenter.messages.size(), 1);
    const platform::MessageRequest &m = presenter.messages.first();
    QCOMPARE(int(m.kind), kind);
    QCOMPARE(m.title, title);
    QCOMPARE(m.text, shown);
    // No window is active: owned by the application, and still topmost.
    QCOMPARE(m.owner, nullptr);
    QVERIFY(m.topmost);
    if (which == 2)
        QCOMPARE(m.buttons, QMessageBox::Yes | QMessageBox::No);
    else
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestCommon::confirmAnsweredNo()
{
    platform::RecordingDialogPresenter presenter;
    // An answer put in this list is given to the next question in place of the presenter's usual
    // one.
    presenter.answers << QMessageBox::No;
    QVERIFY(!qz::ConfirmMessage(QStringLiteral("请确认是否删除")));
    QCOMPARE(presenter.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
}

void TestCommon::ownerIsTheActiveWindow()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("active"));
    window.show();
    window.activateWindow();
    // activateWindow is only a request to the window system. Without this wait the message could
    // be raised while no window is active and get no owner.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    platform::RecordingDialogPresenter presenter;
    qz::ShowWarningMessage(QStringLiteral("a"));
    qz::ShowErrorMessage(QStringLiteral("b"));
    qz::ConfirmMessage(QStringLiteral("c"));
    QCOMPARE(presenter.messages.size(), 3);
    for (const auto &m : presenter.messages) {
        QCOMPARE(m.owner, &window);
        QVERIFY(m.topmost);
    }
}

void TestCommon::ownerOfTheToVariants()
{
    QWidget active;
    active.show();
    active.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&active));
    // This window is never shown, so it can become the owner only by being handed in, not by being
    // active.
    QWidget other;
    platform::RecordingDialogPresenter presenter;
    qz::ShowWarningMessageTo(&other, QStringLiteral("a"));
    qz::ShowErrorMessageTo(nullptr, QStringLiteral("b"));
    QCOMPARE(presenter.messages.size(), 2);
    QCOMPARE(presenter.messages.at(0).owner, &other);
    // The given handle rules: no handle means the application, not the active window.
    QCOMPARE(presenter.messages.at(1).owner, nullptr);
}

// ---- SQL helpers ---------------------------------------------------------

void TestCommon::sqlValueAndNumber_data()
{
    // Each statement is read once as text and once as number. A missing row, a NULL and an empty
    // text all give an empty text and 0, so callers of GetSQLValue cannot tell these cases apart.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("number");
    QTest::newRow("text") << "SELECT NAME FROM T WHERE ID = 1" << "会员" << 0.0;
    QTest::newRow("no row") << "SELECT NAME FROM T WHERE ID = 99" << "" << 0.0;
    QTest::newRow("null") << "SELECT NOTE FROM T WHERE ID = 1" << "" << 0.0;
    // The text comes back as stored, while the number is read past the currency sign and the
    // thousands comma: ￥1,234.50 gives 1234.5.
    QTest::newRow("money text") << "SELECT MONEY FROM T WHERE ID = 1" << "￥1,234.50" << 1234.5;
    QTest::newRow("not a number") << "SELECT MONEY FROM T WHERE ID = 2" << "abc" << 0.0;
    QTest::newRow("empty text") << "SELECT MONEY FROM T WHERE ID = 3" << "" << 0.0;
    // 0.1 + 0.2 is 0.30000000000000004 as a double. The text must still be 0.3, and the number
    // passes because QCOMPARE allows doubles a tiny difference.
    QTest::newRow("real sum in shortest form") << "SELECT SUM(AMOUNT) FROM T WHERE ID < 3" << "0.3" << 0.3;
    // AMOUNT is a REAL column, yet a whole value must appear as 42, without a decimal part.
    QTest::newRow("integer") << "SELECT AMOUNT FROM T WHERE ID = 3" << "42" << 42.0;
    QTest::newRow("count") << "SELECT COUNT(*) FROM T" << "3" << 3.0;
    QTest::newRow("first row only") << "SELECT NAME FROM T ORDER BY ID DESC" << "张三" << 0.0;
    // Qt reads a colon followed by a name as a placeholder in prepared statements. Inside a
    // literal it has to come through untouched.
    QTest::newRow("colon in a literal") << "SELECT 'a:b :c'" << "a:b :c" << 0.0;
}

void TestCommon::sqlValueAndNumber()
{
    QFETCH(QString, sql);
    QFETCH(QString, value);
    QFETCH(double, number);
    TempDataRoot root;
    QVERIFY(openDatabase(root));
    QCOMPARE(qz::GetSQLValue(qz::QZCardDatabase, sql), value);
    QCOMPARE(qz::GetSQLNumber(qz::QZCardDatabase, sql), number);
    // The same through a given connection.
    QCOMPARE(qz::GetSQLValue(platform::Database::connection(qz::QZCardDatabase), sql), value);
    // Closed before root goes out of scope, as the open file lies in its folder.
    platform::Database::close(qz::QZCardDatabase);
}

void TestCommon::sqlRow()
{
    TempDataRoot root;
    QVERIFY(openDatabase(root));
    // The shape of the answer follows the statement: a null variant for no row, the bare value for
    // one column, a list for several. A caller has to know how many columns it selects.
    QVERIFY(qz::GetSQLRow(qz::QZCardDatabase, QStringLiteral("SELECT NAME FROM T WHERE ID = 99")).isNull());
    const QVariant one = qz::GetSQLRow(qz::QZCardDatabase, QStringLiteral("SELECT NAME FROM T WHERE ID = 1"));
    QCOMPARE(one.metaType().id(), QMetaType::QString);
    QCOMPARE(one.toString(), QStringLiteral("会员"));
    const QVariant three =
        qz::GetSQLRow(qz::QZCardDatabase, QStringLiteral("SELECT ID, NAME, NOTE FROM T WHERE ID = 1"));
    QCOMPARE(three.metaType().id(), QMetaType::QVariantList);
    const QVariantList fields = three.toList();
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields.at(0).toInt(), 1);
    QCOMPARE(fields.at(1).toString(), QStringLiteral("会员"));
    // Inside a list a NULL stays null, where GetSQLValue would turn it into an empty text.
    QVERIFY(fields.at(2).isNull());
    platform::Database::close(qz::QZCardDatabase);
}

// A kept query is executed again with new values without being prepared
// again; another text, a closed and reopened connection or a table made
// anew still give the right rows, and a failure leaves nothing kept.
void TestCommon::keptQueryRunsAgainPrepared()
{
    TempDataRoot root;
    QVERIFY(openDatabase(root));
    const QString sql = QStringLiteral("SELECT NAME FROM T WHERE ID >= ? ORDER BY ID");
    // Reads the first column of the remaining rows. The finish at the end resets the statement but
    // keeps it prepared, so no half-open reading stands in the way when the table is dropped
    // further down.
    auto names = [](QSqlQuery &q) {
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        q.finish();
        return out;
    };
    // The driver's handle is a variant around SQLite's statement pointer. Read as an untyped
    // pointer it can be compared without SQLite's header; the same pointer after a second call is
    // the sign that the statement was not prepared again.
    auto statementOf = [](QSqlQuery &q) {
        const QVariant h = q.result()->handle();
        return h.isValid() ? *static_cast<void *const *>(h.constData()) : nullptr;
    };
    std::unique_ptr<QSqlQuery> kept;
    QCOMPARE(names(qz::OpenKeptQuery(kept, qz::QZCardDatabase, sql, {2})), QStringList({"O'Brien", "张三"}));
    // Both the query's address and the statement are noted, since a new query object or a new
    // statement would each mean that the kept one was given up.
    QSqlQuery *first = kept.get();
    void *statement = statementOf(*kept);
    QVERIFY(statement);
    QCOMPARE(names(qz::OpenKeptQuery(kept, qz::QZCardDatabase, sql, {1})), QStringList({"会员", "O'Brien", "张三"}));
    QCOMPARE(kept.get(), first);
    QCOMPARE(statementOf(*kept), statement);
    // Read in part: the next reading still starts at its first row.
    QVERIFY(qz::OpenKeptQuery(kept, qz::QZCardDatabase, sql, {1}).next());
    QCOMPARE(names(qz::OpenKeptQuery(kept, qz::QZCardDatabase, sql, {3})), QStringList({"张三"}));
    QCOMPARE(statementOf(*kept), statement);

    // Another text is prepared anew.
    QCOMPARE(names(qz::OpenKeptQuery(kept, qz::QZCardDatabase, QStringLiteral("SELECT NOTE FROM T WHERE ID = ?"), {2})),
             QStringList({"x"}));

    // The table made anew with its columns in another order.
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("DROP TABLE T")));
    // NAME and ID change places. A column position remembered from the old table would now read 5
    // where 新 is expected.
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("CREATE TABLE T (NAME TEXT, ID INTEGER)")));
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("INSERT INTO T VALUES ('新', 5)")));
    QCOMPARE(names(qz::OpenKeptQuery(kept, qz::QZCardDatabase, sql, {1})), QStringList({"新"}));

    // The connection closed and opened again.
    platform::Database::close(qz::QZCardDatabase);
    QString error;
    QVERIFY(platform::Database::open(qz::QZCardDatabase, root.dataFolder(), QStringLiteral("qzcard.sqlite"), &error));
    // The text is the same as in the call before, but the kept query belongs to the closed
    // connection. It has to be made anew, and the row is read back from the file.
    QCOMPARE(names(qz::OpenKeptQuery(kept, qz::QZCardDatabase, sql, {1})), QStringList({"新"}));

    // A failure propagates and keeps nothing.
    QVERIFY_THROWS_EXCEPTION(platform::EngineError,
                             qz::OpenKeptQuery(kept, qz::QZCardDatabase, QStringLiteral("SELECT * FROM NO_SUCH"), {}));
    // After an error the pointer is null, so the next call starts afresh and not from a failed
    // statement.
    QVERIFY(!kept);
    platform::Database::close(qz::QZCardDatabase);
    // A closed connection raises the same error type as a bad statement, and here too nothing may
    // stay kept.
    QVERIFY_THROWS_EXCEPTION(platform::EngineError, qz::OpenKeptQuery(kept, qz::QZCardDatabase, sql, {1}));
    QVERIFY(!kept);
}

void TestCommon::noValueShared_data()
{
    QTest::addColumn<QString>("values"); // the rows' values, as SQL
    QTest::addColumn<bool>("unshared");
    QTest::newRow("all apart") << "('0003'), ('0001'), ('0002')" << true;
    // Two NULLs do not count as a shared value, but two empty texts, further down, do.
    QTest::newRow("nulls aside") << "(NULL), ('0001'), (NULL), ('0002')" << true;
    QTest::newRow("one shared") << "('0002'), ('0001'), ('0003'), ('0001')" << false;
    QTest::newRow("the last two") << "('0001'), ('0009'), ('0009')" << false;
    QTest::newRow("empty texts") << "(''), ('0001'), ('')" << false;
    QTest::newRow("a prefix") << "('0001'), ('00011'), ('000')" << true;
    // A number and a text are different values in SQLite even when they read alike. The whole
    // number 1 and 1.0, in the next row, are equal.
    QTest::newRow("a number and its text") << "(1), ('1')" << true;
    QTest::newRow("a whole number twice") << "(1), (2.5), (1.0)" << false;
    // The byte 0x31 is the character 1, yet bytes and text stay different kinds of value, so
    // nothing is shared.
    QTest::newRow("bytes and text") << "(X'31'), ('1'), (X'32')" << true;
    QTest::newRow("no rows") << QString() << true;
}

void TestCommon::noValueShared()
{
    QFETCH(QString, values);
    QFETCH(bool, unshared);
    TempDataRoot root;
    QVERIFY(openDatabase(root));
    // CODE is declared without a type, so SQLite converts nothing on insert. Otherwise the rows
    // that mix numbers, texts and bytes would not test what they name.
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("CREATE TABLE M (CODE)")));
    // An index keeps its values in order, so equal ones stand next to each other.
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("CREATE INDEX IX_M ON M (CODE)")));
    // An INSERT without rows would be a syntax error, so for the row without values the table just
    // stays empty, which must count as nothing shared.
    if (!values.isEmpty())
        QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("INSERT INTO M VALUES ") + values));
    QCOMPARE(qz::NoValueShared(qz::QZCardDatabase, QStringLiteral("M"), QStringLiteral("CODE")), unshared);
    // A walk that cannot run finds nothing apart.
    QVERIFY(!qz::NoValueShared(qz::QZCardDatabase, QStringLiteral("NO_SUCH"), QStringLiteral("CODE")));
    platform::Database::close(qz::QZCardDatabase);
}

void TestCommon::sqlErrorsPropagate_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("errorCode");
    // Row 1 already holds the ID 1 and the name 会员. One insert breaks the primary key, the other
    // the unique column, and both must give the same code.
    QTest::newRow("duplicate primary key") << "INSERT INTO T (ID, NAME) VALUES (1, 'new')"
                                           << int(platform::EngineError::KeyViolation);
    QTest::newRow("duplicate unique value") << "INSERT INTO T (ID, NAME) VALUES (7, '会员')"
                                            << int(platform::EngineError::KeyViolation);
    QTest::newRow("no such table") << "SELECT * FROM NO_SUCH_TABLE" << int(platform::EngineError::GeneralSql);
    QTest::newRow("syntax") << "SELEKT 1" << int(platform::EngineError::GeneralSql);
}

void TestCommon::sqlErrorsPropagate()
{
    QFETCH(QString, sql);
    QFETCH(int, errorCode);
    TempDataRoot root;
    QVERIFY(openDatabase(root));
    // Turns a raised EngineError into its code, with 0 for a call that raised nothing. An error of
    // another type is not caught and fails the test by itself.
    auto codeOf = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const platform::EngineError &e) {
            return e.errorCode();
        }
        return 0;
    };
    // The same statement goes through each of the reading helpers, so they must agree on the code
    // and none may hide the failure.
    QCOMPARE(codeOf([&] { qz::OpenQuery(qz::QZCardDatabase, sql); }), errorCode);
    QCOMPARE(codeOf([&] { qz::GetSQLValue(qz::QZCardDatabase, sql); }), errorCode);
    QCOMPARE(codeOf([&] { qz::GetSQLRow(qz::QZCardDatabase, sql); }), errorCode);
    QWidget window;
    QCOMPARE(codeOf([&] { qz::OpenQueryFor(qz::QZCardDatabase, sql, &window); }), errorCode);
    // The failed statements left nothing behind: the table is as it was.
    QCOMPARE(qz::GetSQLNumber(qz::QZCardDatabase, QStringLiteral("SELECT COUNT(*) FROM T")), 3.0);
    platform::Database::close(qz::QZCardDatabase);
    // A database that is not open cannot be opened.
    QCOMPARE(codeOf([&] { qz::GetSQLValue(qz::QZCardDatabase, QStringLiteral("SELECT 1")); }),
             int(platform::EngineError::CannotOpen));
}

void TestCommon::execSqlSwallowsErrors()
{
    TempDataRoot root;
    QVERIFY(openDatabase(root));
    // ID 1 is taken. The same kind of failure that raises in the reading helpers comes back from
    // ExecSQL only as false, so a caller that ignores the result does not learn of it.
    QVERIFY(!qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("INSERT INTO T (ID) VALUES (1)")));
    QVERIFY(!qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("DELETE FROM NO_SUCH_TABLE")));
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("UPDATE T SET NOTE = 'z' WHERE ID = 3")));
    QCOMPARE(qz::GetSQLValue(qz::QZCardDatabase, QStringLiteral("SELECT NOTE FROM T WHERE ID = 3")), QStringLiteral("z"));
    platform::Database::close(qz::QZCardDatabase);
    // Even a database that is not open gives false here and raises nothing.
    QVERIFY(!qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("SELECT 1")));
}

void TestCommon::boundValuesAndQuoting()
{
    TempDataRoot root;
    QVERIFY(openDatabase(root));
    // Put into the statement's text, this would make the condition true for each row and count 3.
    // Bound, it is compared as a name that no row has, so the count is 0.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    // Bound: the value is data, whatever it holds.
    QCOMPARE(qz::GetSQLValue(qz::QZCardDatabase, QStringLiteral("SELECT COUNT(*) FROM T WHERE NAME = ?"), {hostile}),
             QStringLiteral("0"));
    QCOMPARE(qz::GetSQLValue(qz::QZCardDatabase, QStringLiteral("SELECT ID FROM T WHERE NAME = ?"),
                             {QStringLiteral("O'Brien")}),
             QStringLiteral("2"));
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("UPDATE T SET NOTE = ? WHERE ID = ?"), {hostile, 3}));
    QCOMPARE(qz::GetSQLValue(qz::QZCardDatabase, QStringLiteral("SELECT NOTE FROM T WHERE ID = 3")), hostile);
    // Of the IDs 1, 2 and 3 two lie above 1, so the third step must fail.
    auto q = qz::OpenQuery(qz::QZCardDatabase, QStringLiteral("SELECT ID FROM T WHERE ID > ? ORDER BY ID"), {1});
    QVERIFY(q->next());
    QCOMPARE(q->value(0).toInt(), 2);
    QVERIFY(q->next());
    QVERIFY(!q->next());
    // Destroys the query before its connection is closed.
    q.reset();
    platform::Database::close(qz::QZCardDatabase);
}

void TestCommon::patternFunctions()
{
    TempDataRoot root;
    QVERIFY(openDatabase(root));
    QCOMPARE(qz::GetSQLValueFmt(qz::QZCardDatabase, QStringLiteral("SELECT NAME FROM T WHERE ID = %d"), {2}),
             QStringLiteral("O'Brien"));
    // The pattern puts a %s argument in as it stands, so quoting is the caller's part. The quoted
    // helper must also double the quote inside O'Brien, or the statement would end too early.
    QCOMPARE(qz::GetSQLRowFmt(qz::QZCardDatabase, QStringLiteral("SELECT ID FROM T WHERE NAME = %s"),
                              {qz::quoted(QStringLiteral("O'Brien"))})
                 .toInt(),
             2);
    QVERIFY(qz::ExecSQLFmt(qz::QZCardDatabase, QStringLiteral("UPDATE T SET AMOUNT = %f WHERE ID = %d"), {2.5, 3}));
    QCOMPARE(qz::GetSQLNumber(qz::QZCardDatabase, QStringLiteral("SELECT AMOUNT FROM T WHERE ID = 3")), 2.5);
    // A pattern that does not fit its arguments: ExecSQLFmt says false, the
    // fetching form raises the conversion error.
    QVERIFY(!qz::ExecSQLFmt(qz::QZCardDatabase, QStringLiteral("DELETE FROM T WHERE ID = %d"), {QStringLiteral("1")}));
    // All three rows are still there: the text argument was refused for %d before any DELETE ran.
    QCOMPARE(qz::GetSQLNumber(qz::QZCardDatabase, QStringLiteral("SELECT COUNT(*) FROM T")), 3.0);
    QString message;
    try {
        qz::GetSQLValueFmt(qz::QZCardDatabase, QStringLiteral("%d"), {QStringLiteral("x")});
    } catch (const platform::ConversionError &e) {
        message = e.message();
    }
    // The message names the part of the pattern that did not fit, here %d.
    QCOMPARE(message, QStringLiteral("Format '%d' invalid or incompatible with argument"));
    platform::Database::close(qz::QZCardDatabase);
}

void TestCommon::formatPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("text"); // "!" = raises
    QTest::newRow("integer and text") << "%d-%s" << QVariantList{42, QStringLiteral("会员")} << "42-会员";
    QTest::newRow("percent") << "100%%" << QVariantList{} << "100%";
    // The double nearest to 2.675 lies slightly below it, so rounding its binary value would give
    // 2.67. The expected 2.68 comes from rounding the decimal digits.
    QTest::newRow("fixed default two") << "%f" << QVariantList{2.675} << "2.68";
    // 1.25 is exact as a double and so a true half. It goes up to 1.3, where rounding to the even
    // digit would give 1.2.
    QTest::newRow("fixed precision") << "%.1f" << QVariantList{1.25} << "1.3";
    QTest::newRow("thousands") << "%n" << QVariantList{1234567.5} << "1,234,567.50";
    QTest::newRow("width and left") << "[%5d][%-4s]" << QVariantList{7, QStringLiteral("ab")} << "[    7][ab  ]";
    // The precision of an integer counts digits and leaves out the sign: 42 is filled to four
    // digits and the minus stands before them.
    QTest::newRow("zero-padded integer") << "%.4d" << QVariantList{-42} << "-0042";
    QTest::newRow("hex") << "%x" << QVariantList{255} << "FF";
    // The number before the colon picks the argument, counted from 0, so %1 is b and %0 is a.
    QTest::newRow("index") << "%1:s %0:s" << QVariantList{QStringLiteral("a"), QStringLiteral("b")} << "b a";
    // A star takes the width from the argument list, here 4, and the value 5 is the argument after
    // it.
    QTest::newRow("star width") << "%*d" << QVariantList{4, 5} << "   5";
    QTest::newRow("text precision") << "%.2s" << QVariantList{QStringLiteral("abcdef")} << "ab";
    QTest::newRow("general") << "%g" << QVariantList{0.1 + 0.2} << "0.3";
    // Types are strict: a whole number fits neither %s nor %f, and a text does not fit %d even
    // when it holds digits. Callers have to convert their values first.
    QTest::newRow("integer for text") << "%s" << QVariantList{1} << "!";
    QTest::newRow("text for integer") << "%d" << QVariantList{QStringLiteral("1")} << "!";
    QTest::newRow("integer for float") << "%f" << QVariantList{1} << "!";
    QTest::newRow("missing argument") << "%d %d" << QVariantList{1} << "!";
    QTest::newRow("unknown type") << "%q" << QVariantList{1} << "!";
    QTest::newRow("dangling percent") << "50%" << QVariantList{} << "!";
}

void TestCommon::formatPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QVariantList, args);
    QFETCH(QString, text);
    QString result;
    try {
        result = qz::FormatPattern(pattern, args);
    } catch (const platform::ConversionError &) {
        result = QStringLiteral("!");
    }
    QCOMPARE(result, text);
}

void TestCommon::fillComboFromQuery()
{
    TempDataRoot root;
    QVERIFY(openDatabase(root));
    QComboBox combo;
    // This entry has to vanish. If the list were only added to, the count below would be 4 and not
    // 3.
    combo.addItem(QStringLiteral("old"));
    auto q = qz::OpenQuery(qz::QZCardDatabase, QStringLiteral("SELECT ID, NAME FROM T ORDER BY ID"));
    QVERIFY(q->next()); // a walked query is walked again from the first row
    qz::FillComboFromQuery(&combo, *q, QStringLiteral("NAME"));
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(0), QStringLiteral("会员"));
    QCOMPARE(combo.itemText(2), QStringLiteral("张三"));
    q.reset();
    platform::Database::close(qz::QZCardDatabase);
}

// ---- Files and folders ---------------------------------------------------

void TestCommon::deleteStrayTableFiles()
{
    TempDataRoot root;
    const QString folder = root.path();
    // The extension decides in whatever case, so a.db, A.MB and c.Db go. sys_back_table.db is
    // spared by its name in spite of its extension, and x.DB.bak stays because its extension is
    // bak.
    for (const char *name : {"a.db", "A.MB", "sys_back_table.db", "b.px", "x.DB.bak", "qzcard.sqlite",
                             "qzcard.sqlite-wal", "qzcard.sqlite-shm", "c.Db"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    QDir(folder).mkdir(QStringLiteral("d.db")); // a folder, not a table file
    // The clean-up spares the folder named here, so it must be set, and to another folder than the
    // one being cleaned, before the call.
    qz::DatabasePath = root.dataFolder();
    qz::DeleteStrayTableFiles(folder);
    QCOMPARE(filesIn(folder), (QStringList{"b.px", "qzcard.sqlite", "qzcard.sqlite-shm", "qzcard.sqlite-wal",
                                           "sys_back_table.db", "x.DB.bak"}));
    QVERIFY(QFileInfo(folder + "/d.db").isDir());
}

void TestCommon::deleteStrayTableFilesSparesDatabaseFolder_data()
{
    // How DatabasePath and the folder handed in are spelled; %1 = the database folder.
    QTest::addColumn<QString>("databasePath");
    // The marker %1 is replaced by the database folder in the test itself, since the temporary
    // folder does not exist yet when this table is built.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("upperCaseDatabasePath");
    QTest::newRow("same") << "%1" << "%1" << false;
    QTest::newRow("trailing separator") << "%1" << "%1/" << false;
    QTest::newRow("database path with separator") << "%1/" << "%1" << false;
    // The path is turned to capitals as a whole, so the two spellings differ by case alone and
    // must still count as one folder.
    QTest::newRow("other case") << "%1" << "%1" << true;
    // This spelling leads up and back into the database folder. Only a comparison of the folders
    // meant, not of the texts, sees that they are the same.
    QTest::newRow("through the parent") << "%1" << "%1/../Data" << false;
}

void TestCommon::deleteStrayTableFilesSparesDatabaseFolder()
{
    QFETCH(QString, databasePath);
    QFETCH(QString, folder);
    QFETCH(bool, upperCaseDatabasePath);
    TempDataRoot root;
    // The program's own database in its folder, open as at run time.
    QString error;
    QVERIFY2(platform::Database::open(qz::QZCardDatabase, root.dataFolder(), QStringLiteral("qzcard.sqlite"), &error),
             qPrintable(error));
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("CREATE TABLE X (A)")));
    // A file of this name is deleted in other folders. That it survives below shows that the
    // folder was recognised, whichever way its path was written.
    touch(root.dataFolder() + "/a.db");
    qz::DatabasePath = databasePath.arg(root.dataFolder());
    if (upperCaseDatabasePath)
        qz::DatabasePath = qz::DatabasePath.toUpper();
    qz::DeleteStrayTableFiles(folder.arg(root.dataFolder()));
    QVERIFY(QFile::exists(root.dataFolder() + "/a.db"));
    QVERIFY(QFile::exists(root.dataFolder() + "/qzcard.sqlite"));
    // The start-up call on the parent folder never reaches the database file.
    qz::DatabasePath = root.dataFolder();
    qz::DeleteStrayTableFiles(root.path());
    QVERIFY(QFile::exists(root.dataFolder() + "/qzcard.sqlite"));
    // Beyond the file being there, the open database must still answer. X was made without rows,
    // so the count is 0.
    QCOMPARE(qz::GetSQLValue(qz::QZCardDatabase, QStringLiteral("SELECT COUNT(*) FROM X")), QStringLiteral("0"));
    platform::Database::close(qz::QZCardDatabase);
}

void TestCommon::copyFolder()
{
    TempDataRoot root;
    const QString source = root.path() + "/DataFile";
    // Two levels and a Chinese folder name check that the copy goes down the tree and keeps such
    // names.
    QVERIFY(QDir().mkpath(source + "/会员/sub"));
    touch(source + "/a.doc", "A");
    touch(source + "/会员/sub/b.jpg", "B");
    const QString target = root.path() + "/backup/DataFile20240101";
    // Only the parent of the target is made here; CopyFolder has to create the target folder
    // itself.
    QVERIFY(QDir().mkpath(root.path() + "/backup"));
    QVERIFY(qz::CopyFolder(source, target));
    QFile b(target + "/会员/sub/b.jpg");
    QVERIFY(b.open(QIODevice::ReadOnly));
    // The content is compared too, since an empty file of the right name would pass a check for
    // existence.
    QCOMPARE(b.readAll(), QByteArray("B"));
    QVERIFY(qz::IsDirectory(target));
    QVERIFY(!qz::IsDirectory(target + "/a.doc"));
    QVERIFY(!qz::IsDirectory(root.path() + "/none"));
    // Into itself, or from nowhere: refused.
    QVERIFY(!qz::CopyFolder(source, source + "/inner"));
    // The refusal has to come before anything is created. A copy into its own source would keep
    // finding the files it has just written.
    QVERIFY(!QFileInfo::exists(source + "/inner"));
    QVERIFY(!qz::CopyFolder(root.path() + "/none", target + "2"));
    // The path ends in a slash, so a file name can be appended to it directly.
    QVERIFY(qz::GetTempDir().endsWith(QLatin1Char('/')));
}

// ---- Command groups ------------------------------------------------------

namespace {

// A main window with a menu and a tool bar whose items carry Tags.
struct MainWindowFixture {
    // The window owns the bars and their actions through Qt's parent links. The pointers and maps
    // below only refer to them and must not be used after it is gone.
    QMainWindow window;
    QMenuBar *menu = nullptr;
    QToolBar *toolBar = nullptr;
    // A QMap is sorted by key, so disabledItems lists the Tags in text order, with 10 and 100
    // before 20. The expected lists have to be written in that order.
    QMap<QString, QAction *> items;   // second-level menu items by name
    QMap<QString, QAction *> buttons; // tool-bar actions by name
    QAction *deep = nullptr;          // a third-level item with Tag 100
    QToolButton *looseButton = nullptr; // a button placed on the tool bar directly, Tag 100

    MainWindowFixture()
    {
        menu = window.menuBar();
        QMenu *m = menu->addMenu(QStringLiteral("会员"));
        // The Tags cover both groups of each of the two functions. The item with Tag 0 belongs to
        // none of them and has to stay enabled throughout.
        for (int tag : {100, 200, 300, 10, 20, 0}) {
            QAction *a = m->addAction(QString::number(tag));
            qz::setTag(a, tag);
            items.insert(QString::number(tag), a);
        }
        QMenu *sub = m->addMenu(QStringLiteral("更多"));
        deep = sub->addAction(QStringLiteral("deep"));
        qz::setTag(deep, 100);
        toolBar = window.addToolBar(QStringLiteral("tools"));
        for (int tag : {100, 200, 300, 10, 20}) {
            QAction *a = toolBar->addAction(QString::number(tag));
            qz::setTag(a, tag);
            buttons.insert(QString::number(tag), a);
        }
        // Made as a child of the tool bar without being added as an action, so it does not appear
        // among the bar's actions and can be reached only as a child widget.
        looseButton = new QToolButton(toolBar);
        qz::setTag(looseButton, 100);
    }
    QStringList disabledItems() const
    {
        QStringList out;
        for (auto it = items.begin(); it != items.end(); ++it)
            if (!it.value()->isEnabled())
                out << it.key();
        return out;
    }
    QStringList disabledButtons() const
    {
        QStringList out;
        for (auto it = buttons.begin(); it != buttons.end(); ++it)
            if (!it.value()->isEnabled())
                out << it.key();
        return out;
    }
};

// A business window that switches off the Tag 100 group while it lives,
// as the base forms do from their show and destroy handlers.
class GroupWindow {
public:
    // The constructor switches the first group off and the destructor switches it on again. Both
    // calls must pass the same counters and the same group flag, or one counter would stay raised
    // and its group disabled.
    explicit GroupWindow(MainWindowFixture &main) : m_main(main)
    {
        qz::SetMenuEnabledByTag(m_main.toolBar, m_main.menu, false, qz::MenuGroupCounter1, qz::MenuGroupCounter2,
                                false);
    }
    ~GroupWindow()
    {
        qz::SetMenuEnabledByTag(m_main.toolBar, m_main.menu, true, qz::MenuGroupCounter1, qz::MenuGroupCounter2,
                                false);
    }

private:
    // Only a reference, used again in the destructor, so the fixture has to outlive each
    // GroupWindow.
    MainWindowFixture &m_main;
};

} // namespace

void TestCommon::menuGroupsOverTwoWindows()
{
    MainWindowFixture main;
    auto first = std::make_unique<GroupWindow>(main);
    // Tag 300 is a member of both groups and therefore goes off together with Tag 100.
    QCOMPARE(main.disabledItems(), (QStringList{"100", "300"}));
    QCOMPARE(main.disabledButtons(), (QStringList{"100", "300"}));
    QVERIFY(!main.looseButton->isEnabled());
    QVERIFY(main.deep->isEnabled()); // deeper levels are not visited
    // The counter holds how many windows keep the group off. The commands come back only when it
    // returns to 0, which the steps below trace as 1, 2, 1, 0.
    QCOMPARE(qz::MenuGroupCounter1, 1);
    auto second = std::make_unique<GroupWindow>(main);
    QCOMPARE(qz::MenuGroupCounter1, 2);
    first.reset(); // closing the first leaves the items disabled
    QCOMPARE(qz::MenuGroupCounter1, 1);
    QCOMPARE(main.disabledItems(), (QStringList{"100", "300"}));
    second.reset(); // closing the second enables them
    QCOMPARE(qz::MenuGroupCounter1, 0);
    QVERIFY(main.disabledItems().isEmpty());
    QVERIFY(main.disabledButtons().isEmpty());
    QVERIFY(main.looseButton->isEnabled());
    // The calls so far named the first group, so the second counter must not have moved.
    QCOMPARE(qz::MenuGroupCounter2, 0);

    // An enable without a disable before it leaves the counter at 0, so the
    // next window still switches the group off.
    qz::SetMenuEnabledByTag(main.toolBar, main.menu, true, qz::MenuGroupCounter1, qz::MenuGroupCounter2, false);
    QCOMPARE(qz::MenuGroupCounter1, 0);
    // Had the counter gone to -1 above, this window would bring it only to 0. From 0 it goes to 1,
    // and the group is off.
    GroupWindow third(main);
    QCOMPARE(main.disabledItems(), (QStringList{"100", "300"}));

    // Without a main menu nothing happens.
    int a = 0, b = 0;
    qz::SetMenuEnabledByTag(main.toolBar, nullptr, false, a, b, false);
    qz::SetButtonsEnabledByTag(main.toolBar, nullptr, false, a, b, false);
    QCOMPARE(a, 0);
}

void TestCommon::groupMembership_data()
{
    QTest::addColumn<bool>("buttons"); // SetButtonsEnabledByTag, else SetMenuEnabledByTag
    QTest::addColumn<bool>("secondGroup");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("toolButtons");
    QTest::newRow("menu, first") << false << false << QStringList{"100", "300"} << QStringList{"100", "300"};
    // With the second menu group, Tag 300 goes off in the menu but stays enabled on the tool bar,
    // so the two lists differ in this row alone.
    QTest::newRow("menu, second") << false << true << QStringList{"200", "300"} << QStringList{"200"};
    // The button function takes Tag 10 or 20 where the menu function takes 100 or 200. Tag 300
    // goes off in both of its groups, in the menu and on the tool bar.
    QTest::newRow("buttons, first") << true << false << QStringList{"10", "300"} << QStringList{"10", "300"};
    QTest::newRow("buttons, second") << true << true << QStringList{"20", "300"} << QStringList{"20", "300"};
}

void TestCommon::groupMembership()
{
    QFETCH(bool, buttons);
    QFETCH(bool, secondGroup);
    QFETCH(QStringList, items);
    QFETCH(QStringList, toolButtons);
    MainWindowFixture main;
    // Counters of the test's own are handed in, so the global ones stay out of it and both start
    // at 0.
    int first = 0, second = 0;
    // The two functions share one signature, so a single pointer can stand for either.
    auto set = buttons ? qz::SetButtonsEnabledByTag : qz::SetMenuEnabledByTag;
    set(main.toolBar, main.menu, false, first, second, secondGroup);
    QCOMPARE(main.disabledItems(), items);
    QCOMPARE(main.disabledButtons(), toolButtons);
    // Only the counter of the chosen group may move, and the other has to stay at 0.
    QCOMPARE(secondGroup ? second : first, 1);
    QCOMPARE(secondGroup ? first : second, 0);
    set(main.toolBar, main.menu, true, first, second, secondGroup);
    QVERIFY(main.disabledItems().isEmpty());
    QVERIFY(main.disabledButtons().isEmpty());
}

// ---- Dates ---------------------------------------------------------------

void TestCommon::pickDate_data()
{
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QDate>("shownOn");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    QTest::newRow("date") << "2024-03-05" << "2000-01-01" << QDate(2024, 3, 5) << true << "2024-03-05";
    // The time is dropped: the dialog opens on the date, and the date alone comes back.
    QTest::newRow("date and time") << "2024-03-05 10:20:00" << "" << QDate(2024, 3, 5) << true << "2024-03-05";
    // Cancel gives an empty text, not the date handed in. A caller that wants to keep its old
    // value has to check for that.
    QTest::newRow("cancelled") << "2024-03-05 10:20" << "" << QDate(2024, 3, 5) << false << "";
    QTest::newRow("empty takes the default") << "" << "2023-12-31" << QDate(2023, 12, 31) << true << "2023-12-31";
    // The default stands in for an empty text only. A text that is no date leaves the dialog on
    // today, and the default 2000-01-01 is not used.
    QTest::newRow("no date leaves today") << "abc" << "2000-01-01" << QDate::currentDate() << true
                                          << qz::DateToStr(QDate::currentDate());
}

void TestCommon::pickDate()
{
    QFETCH(QString, dateText);
    QFETCH(QString, defaultText);
    QFETCH(QDate, shownOn);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    platform::RecordingDialogPresenter presenter;
    QDate seen;
    QString caption;
    presenter.dialogHandler = [&](QDialog *dialog) {
        auto *form = qobject_cast<qz::TDateForm *>(dialog);
        if (!form)
            return int(QDialog::Rejected);
        // The date is read from the form before the handler answers, so it is the one the user
        // would see first.
        seen = form->date();
        caption = form->windowTitle();
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    };
    QCOMPARE(qz::PickDate(dateText, defaultText), result);
    QCOMPARE(presenter.dialogsShown.size(), 1);
    QCOMPARE(seen, shownOn);
    QCOMPARE(caption, QStringLiteral("日期选择窗口"));
}

void TestCommon::pickDateBadDefaultRaises()
{
    platform::RecordingDialogPresenter presenter;
    QString message;
    try {
        // February has no 30th day. The default is converted before the dialog is presented, so
        // the error is raised and no dialog is recorded.
        qz::PickDate(QString(), QStringLiteral("2023-02-30"));
    } catch (const platform::ConversionError &e) {
        message = e.message();
    }
    QVERIFY(message.contains(QLatin1String("is not a valid date")));
    QVERIFY(presenter.dialogsShown.isEmpty());
}

void TestCommon::dateFormButtons()
{
    qz::TDateForm form;
    // A leap day is the start, so that changing the year has to deal with a date that does not
    // exist there.
    form.setDate(QDate(2024, 2, 29));
    auto *title = form.findChild<QLabel *>(QStringLiteral("LabelTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("2024-02-29"));
    form.priorYear();
    // 2023 has no 29 February, so the day is cut to the last one of that month.
    QCOMPARE(form.date(), QDate(2023, 2, 28));
    QCOMPARE(title->text(), QStringLiteral("2023-02-28"));
    form.nextMonth();
    QCOMPARE(form.date(), QDate(2023, 3, 28));
    form.priorMonth();
    form.nextYear();
    // The cut day does not come back. From 28 March 2023 one month back gives 28 February 2023,
    // and a year on gives the 28th, although 2024 has a 29th.
    QCOMPARE(form.date(), QDate(2024, 2, 28));
    // Picking on the calendar shows in the title too.
    form.calendar()->setSelectedDate(QDate(2024, 2, 10));
    QCOMPARE(title->text(), QStringLiteral("2024-02-10"));

    // F4 closes with cancel from the calendar; Enter on the calendar confirms.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The key goes to the widget that has the focus inside the calendar, or to the calendar itself
    // if none has. F4 must close the form even when pressed in there.
    QTest::keyClick(form.calendar()->focusWidget() ? form.calendar()->focusWidget() : form.calendar(), Qt::Key_F4);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Sets the result by hand, so that Accepted below can come only from the key.
    form.setResult(QDialog::Rejected);
    // The calendar shows its days in a table view of its own, and that is the widget which gets
    // the user's Enter.
    QWidget *view = form.calendar()->findChild<QAbstractItemView *>();
    QVERIFY(view);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.date(), QDate(2024, 2, 10));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The Enter before has left the form accepted. Without this line the check of F3 could pass on
    // the old result.
    form.setResult(QDialog::Rejected);
    QTest::keyClick(view, Qt::Key_F3);
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

// ---- Global state --------------------------------------------------------

void TestCommon::startValues()
{
    // These are the values that resetGlobalState gives in init. A new start value, or one that the
    // reset misses, shows up here.
    QCOMPARE(qz::CurrentUserId, QStringLiteral("k"));
    QVERIFY(!qz::CurrentUserName.isEmpty());
    QVERIFY(!qz::JustEnrolled);
    QVERIFY(!qz::IsSystemAdmin);
    QCOMPARE(qz::CurrentSqlType, qz::urStandard);
    QCOMPARE(qz::ChildShowMode, 90);
    // The colour numbers are blue-green-red.
    QCOMPARE(qz::DefaultBrowseColor, QColor(0xFE, 0xFA, 0xF1));
    // QColor takes red first, so the blue-green-red number 0xF8F7C7 is written here as C7, F7, F8.
    QCOMPARE(qz::DefaultFocusColor, QColor(0xC7, 0xF7, 0xF8));
    QCOMPARE(qz::DefaultEditColor, QColor(0xEE, 0xFD, 0xFD));
    QCOMPARE(qz::DefaultLabelColor, QColor(0xBE, 0xFD, 0xB7));
    QCOMPARE(qz::DefaultLanguage, QStringLiteral("GB"));
}

QTEST_MAIN(TestCommon)
#include "tst_common.moc"
