// The exception boundary: an error thrown in a slot reaches the application
// error handler, the program keeps running, and an abort stays silent. And
// large blocks below the heap limit come from the heap, not fresh mappings.

#include "platform/data/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogPresenter.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace platform;

// Throws exceptions inside clicked slots and a timer callback and checks where they end up: in a
// handler given to setErrorHandler, or, with none set, as a message in a RecordingDialogPresenter.
// The error handler is shared by the whole program, so a test that sets one clears it again, and
// the test of the default handling depends on that. The last test stands apart: it compares
// glibc's memory counters around one large allocation. All of them run under the Application that
// main creates first.
class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void errorInSlotReachesHandlerAndProgramGoesOn();
    void defaultHandlerShowsErrorAndKeepsAbortSilent_data();
    void defaultHandlerShowsErrorAndKeepsAbortSilent();
    void errorInTimerIsCaughtToo();
    void largeBlocksComeFromTheHeap();
};

void TestApplication::errorInSlotReachesHandlerAndProgramGoesOn()
{
    QStringList seen;
    setErrorHandler([&](const std::exception &e) {
        seen << (isAbort(e) ? QStringLiteral("abort") : QString::fromUtf8(e.what()));
    });
    QPushButton failing(QStringLiteral("保存"));
    QPushButton aborting(QStringLiteral("取消"));
    QPushButton working(QStringLiteral("关闭"));
    int worked = 0;
    QObject::connect(&failing, &QPushButton::clicked, [] { throw DatabaseError(QStringLiteral("写入失败")); });
    QObject::connect(&aborting, &QPushButton::clicked, [] { throw Abort(); });
    QObject::connect(&working, &QPushButton::clicked, [&] { ++worked; });
    failing.show();
    aborting.show();
    working.show();
    QVERIFY(QTest::qWaitForWindowExposed(&failing));

    QTest::mouseClick(&failing, Qt::LeftButton);
    QTest::mouseClick(&aborting, Qt::LeftButton);
    QTest::mouseClick(&working, Qt::LeftButton);
    // The second click on the failing button shows that reporting still works after an earlier
    // error and an abort.
    QTest::mouseClick(&failing, Qt::LeftButton);
    // Cleared before the comparisons: a failed QCOMPARE returns at once and would leave behind a
    // handler that refers to the local list.
    setErrorHandler({});
    QCOMPARE(seen, QStringList({QStringLiteral("EDatabaseError:写入失败"), QStringLiteral("abort"),
                                QStringLiteral("EDatabaseError:写入失败")}));
    QCOMPARE(worked, 1);
    QVERIFY(!failing.isDown()); // the button came back up
}

void TestApplication::defaultHandlerShowsErrorAndKeepsAbortSilent_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("database error") << 0 << QStringLiteral("EDatabaseError:坏了");
    QTest::newRow("engine error") << 1 << QStringLiteral("EDBEngineError:UNIQUE constraint failed");
    QTest::newRow("plain exception") << 2 << QStringLiteral("Exception:plain");
    QTest::newRow("abort") << 3 << QString();
}

void TestApplication::defaultHandlerShowsErrorAndKeepsAbortSilent()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    RecordingDialogPresenter presenter;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [kind] {
        // No case needs a break, because each one ends in a throw.
        switch (kind) {
        case 0:
            throw DatabaseError(QStringLiteral("坏了"));
        case 1:
            throw EngineError::fromSqlite(2067, QStringLiteral("UNIQUE constraint failed"));
        case 2:
            throw std::runtime_error("plain");
        default:
            throw Abort();
        }
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    // An empty text marks the abort row (kind 3), where nothing at all may be recorded; the other
    // rows expect exactly one message.
    if (shown.isEmpty()) {
        QVERIFY(presenter.messages.isEmpty());
    } else {
        QCOMPARE(presenter.texts(), QStringList({shown}));
        QCOMPARE(presenter.messages.first().kind, MessageKind::Error);
    }
}

void TestApplication::errorInTimerIsCaughtToo()
{
    int handled = 0;
    setErrorHandler([&](const std::exception &) { ++handled; });
    QTimer::singleShot(0, [] { throw DatabaseError(QStringLiteral("late")); });
    // The timer fires only when the event loop runs, which QTRY_COMPARE sees to while it waits.
    QTRY_COMPARE(handled, 1);
    setErrorHandler({});
}

void TestApplication::largeBlocksComeFromTheHeap()
{
#if defined(__GLIBC__)
    // Just below the limit: above whatever the allocator would have adjusted
    // itself to without a block that size freed before.
    const size_t size = Application::kHeapBlockMax - 8 * 1024 * 1024;
    const size_t mappedBefore = mallinfo2().hblkhd;
    // The volatile pointer keeps the compiler from dropping a malloc and free pair whose result is
    // hardly used.
    char *volatile block = static_cast<char *>(std::malloc(size));
    QVERIFY(block);
    block[0] = 1;
    block[size - 1] = 1;
    // Read while the block is still held: hblkhd counts bytes in mapped blocks, and after the free
    // a mapping would no longer show.
    const size_t mappedWith = mallinfo2().hblkhd;
    std::free(block);
    QCOMPARE(mappedWith, mappedBefore);
#else
    QSKIP("the allocator's thresholds are glibc's");
#endif
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
