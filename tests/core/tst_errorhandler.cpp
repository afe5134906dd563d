// The application error handler: what the user sees for each kind of error,
// read from the test dialog presenter.

#include "core/Common.h"
#include "core/ErrorHandler.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QtTest>

#include <sqlite3.h>

#include <stdexcept>

namespace {

// Checks which message boxes the application raises for each kind of exception. A test builds an
// error by hand or provokes one in a temporary SQLite database, then passes it to shownFor(),
// which runs the handler under a recording presenter and returns the recorded boxes in order. The
// test compares their count, kind, title and text. The mark for an error already shown carries
// over from one call to the next, so the test for it keeps a single presenter over several calls.
struct Shown {
    platform::MessageKind kind;
    QString title;
    QString text;
};

// The presenter must exist before the handler runs: the handler is not handed one, yet the boxes
// are read back from this object. It is local, so each call starts with an empty record, and the
// messages are copied out before it is destroyed. Taking the base class by reference keeps the
// exception's real type for the handler.
QList<Shown> shownFor(const std::exception &e)
{
    platform::RecordingDialogPresenter presenter;
    qz::HandleAppException(nullptr, e);
    QList<Shown> out;
    for (const auto &m : presenter.messages)
        out.append({m.kind, m.title, m.text});
    return out;
}

// Sets the native code independently of the engine code, so that a test can pair a known engine
// code with a nonzero native code.
platform::EngineError engineError(int code, int nativeCode, const QString &message)
{
    platform::EngineErrorEntry e;
    e.errorCode = code;
    e.nativeCode = nativeCode;
    e.message = message;
    return platform::EngineError({e});
}

} // namespace

class TestErrorHandler : public QObject {
    Q_OBJECT
private slots:
    void fixedEngineTexts_data();
    void fixedEngineTexts();
    void duplicateKeyFromTheDatabase();
    void unknownEngineError();
    void engineErrorWithoutEntries();
    void otherErrors_data();
    void otherErrors();
    void abortIsSilent();
    void pendingErrorAfterAShownMessage();
    void handlerForTheApplication();
};

void TestErrorHandler::fixedEngineTexts_data()
{
    QTest::addColumn<int>("sqliteCode");
    QTest::addColumn<QString>("warning");
    // The constraint codes are SQLite's extended ones: 1555, 2067 and 787 all have 19 in the low
    // byte, so the mapping has to look at the whole code to tell a duplicate key from a foreign
    // key.
    QTest::newRow("primary key") << SQLITE_CONSTRAINT_PRIMARYKEY << "数据库主键重复";
    QTest::newRow("unique") << SQLITE_CONSTRAINT_UNIQUE << "数据库主键重复";
    QTest::newRow("foreign key") << SQLITE_CONSTRAINT_FOREIGNKEY << "其它的数据库表中存在对该纪录的引用,纪录不能删除";
    QTest::newRow("cannot open") << SQLITE_CANTOPEN << "数据库打开过程发生错误";
    QTest::newRow("not a database") << SQLITE_NOTADB << "数据库打开过程发生错误";
    QTest::newRow("corrupt") << SQLITE_CORRUPT << "数据库打开过程发生错误";
    QTest::newRow("too big") << SQLITE_TOOBIG << "数据太大,不能保存数据";
    QTest::newRow("busy") << SQLITE_BUSY << "有未关闭的数据表";
    QTest::newRow("locked") << SQLITE_LOCKED << "有未关闭的数据表";
}

void TestErrorHandler::fixedEngineTexts()
{
    QFETCH(int, sqliteCode);
    QFETCH(QString, warning);
    const auto shown = shownFor(platform::EngineError::fromSqlite(sqliteCode, QStringLiteral("engine text")));
    // Only the fixed warning, no error box after it.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, platform::MessageKind::Warning);
    QCOMPARE(shown.first().title, QStringLiteral("提示信息"));
    QCOMPARE(shown.first().text, warning);
}

void TestErrorHandler::duplicateKeyFromTheDatabase()
{
    TempDataRoot root;
    QString error;
    QVERIFY2(platform::Database::open(qz::QZCardDatabase, root.dataFolder(), QStringLiteral("qzcard.sqlite"), &error),
             qPrintable(error));
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("CREATE TABLE T (ID TEXT PRIMARY KEY)")));
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("INSERT INTO T VALUES ('A')")));
    QList<Shown> shown;
    try {
        qz::OpenQuery(qz::QZCardDatabase, QStringLiteral("INSERT INTO T VALUES ('A')"));
        QFAIL("the duplicate was written");
    } catch (const std::exception &e) {
        shown = shownFor(e);
    }
    // Closed before the comparisons, because a failing QCOMPARE returns from the test at once and
    // would skip the close.
    platform::Database::close(qz::QZCardDatabase);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("数据库主键重复"));
}

void TestErrorHandler::unknownEngineError()
{
    TempDataRoot root;
    QString error;
    QVERIFY2(platform::Database::open(qz::QZCardDatabase, root.dataFolder(), QStringLiteral("qzcard.sqlite"), &error),
             qPrintable(error));
    QList<Shown> shown;
    try {
        qz::GetSQLValue(qz::QZCardDatabase, QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        QFAIL("no error");
    } catch (const std::exception &e) {
        shown = shownFor(e);
    }
    platform::Database::close(qz::QZCardDatabase);
    // No fixed text fits this error, so a general warning comes first and the details follow. The
    // expected numbers hang together: 51 * 256 + 3 = 13059, and the last one, 1, is SQLITE_ERROR,
    // which SQLite reports for a missing table.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).kind, platform::MessageKind::Warning);
    QCOMPARE(shown.at(0).text, QStringLiteral("数据库操作错误"));
    QCOMPARE(shown.at(1).kind, platform::MessageKind::Error);
    QCOMPARE(shown.at(1).title, QStringLiteral("错误信息"));
    // Kind, the codes (code, category, sub-code, native code), a tab, the
    // engine's message and a carriage return.
    QCOMPARE(shown.at(1).text, QStringLiteral("EDBEngineError:ErrorCode: (13059,51,3,1)\tno such table: NO_SUCH_TABLE\r"));
}

void TestErrorHandler::engineErrorWithoutEntries()
{
    // Without an entry there is no code to look up, and the general warning is left out as well.
    // The text ends at the tab.
    const auto shown = shownFor(platform::EngineError({}));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, platform::MessageKind::Error);
    QCOMPARE(shown.first().text, QStringLiteral("EDBEngineError:ErrorCode:\t"));
}

void TestErrorHandler::otherErrors_data()
{
    // Exceptions of different types cannot share a column, so a row holds a number that
    // otherErrors() turns into an exception. Row numbers and case labels must stay in step.
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    const int warning = int(platform::MessageKind::Warning);
    const int error = int(platform::MessageKind::Error);
    // Conversion errors give warnings without a type prefix. The messages for a bad date and a bad
    // %d are replaced by a hint, while the third is shown as it came.
    QTest::newRow("bad date") << 0 << warning << "请按格式YYYY-MM-DD 输入日期";
    QTest::newRow("bad %d") << 1 << warning << "指定的格式与参数类型不匹配!";
    QTest::newRow("other conversion") << 2 << warning << "'abc' is not a valid floating point value";
    QTest::newRow("database error") << 3 << error << "EDatabaseError:Field 'X' not found";
    QTest::newRow("range error") << 4 << error << "ERangeError:List index out of bounds (5)";
    QTest::newRow("plain exception") << 5 << error << "Exception:disk full";
    QTest::newRow("a key given twice is not a known code") << 6 << error
                                                          << "EDBEngineError:ErrorCode: (9729,38,1,5)\tdup\r";
}

void TestErrorHandler::otherErrors()
{
    QFETCH(int, which);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QList<Shown> shown;
    switch (which) {
    case 0:
        shown = shownFor(platform::ConversionError(QStringLiteral("'2023-02-30' is not a valid date")));
        break;
    case 1: {
        // The conversion error the pattern functions raise for "%d" with a text.
        try {
            // If nothing is thrown, the list stays empty and the count check after the switch
            // fails.
            qz::FormatPattern(QStringLiteral("%d"), {QStringLiteral("x")});
        } catch (const std::exception &e) {
            shown = shownFor(e);
        }
        break;
    }
    case 2:
        shown = shownFor(platform::ConversionError(QStringLiteral("'abc' is not a valid floating point value")));
        break;
    case 3:
        shown = shownFor(platform::DatabaseError(QStringLiteral("Field 'X' not found")));
        break;
    case 4:
        shown = shownFor(platform::RangeError(QStringLiteral("List index out of bounds (5)")));
        break;
    case 5:
        shown = shownFor(std::runtime_error("disk full"));
        break;
    case 6:
        // The fixed texts hold only for native code 0.
        shown = shownFor(engineError(platform::EngineError::KeyViolation, 5, QStringLiteral("dup")));
        // The general warning is checked here and then taken off, which leaves the error box for
        // the common checks below.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.first().text, QStringLiteral("数据库操作错误"));
        shown.removeFirst();
        break;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(int(shown.first().kind), kind);
    QCOMPARE(shown.first().text, text);
}

void TestErrorHandler::abortIsSilent()
{
    QVERIFY(shownFor(platform::Abort()).isEmpty());
}

void TestErrorHandler::pendingErrorAfterAShownMessage()
{
    platform::RecordingDialogPresenter presenter;
    // A fixed warning marks the error as shown: the pending box is skipped
    // once, and the mark is cleared for the next one.
    qz::ShowDBEngineError(platform::EngineError::fromSqlite(SQLITE_CONSTRAINT_UNIQUE, QString()));
    qz::ShowPendingError(QStringLiteral("skipped"));
    qz::ShowPendingError(QStringLiteral("shown"));
    QCOMPARE(presenter.texts(), (QStringList{QStringLiteral("数据库主键重复"), QStringLiteral("shown")}));
    // Every call of the handler starts with the mark cleared.
    presenter.clear();
    // Sets the mark again. If the handler did not clear it, "next" would be dropped just as
    // "skipped" was above.
    qz::ShowDBEngineError(platform::EngineError::fromSqlite(SQLITE_CONSTRAINT_UNIQUE, QString()));
    qz::HandleAppException(nullptr, std::runtime_error("next"));
    QCOMPARE(presenter.texts(), (QStringList{QStringLiteral("数据库主键重复"), QStringLiteral("Exception:next")}));
}

void TestErrorHandler::handlerForTheApplication()
{
    platform::RecordingDialogPresenter presenter;
    const auto handler = qz::applicationErrorHandler();
    handler(platform::DatabaseError(QStringLiteral("m")));
    QCOMPARE(presenter.texts(), QStringList{QStringLiteral("EDatabaseError:m")});
}

QTEST_MAIN(TestErrorHandler)
#include "tst_errorhandler.moc"
