// Every list window the main window opens shows its grids' columns under
// their captions: no visible column is headed by its raw field name.

#include "app/CommandTable.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogPresenter.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"
#include "shell/mainwindow/MainCommands.h"
#include "shell/mainwindow/TMainForm.h"
#include "support/TempDataRoot.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

class TestGridTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::installOpeners(); } // the command table, as at start-up
    void init();
    void cleanup();
    void noRawColumnNames_data();
    void noRawColumnNames();

private:
    std::unique_ptr<TempDataRoot> m_root;
    std::unique_ptr<platform::RecordingDialogPresenter> m_presenter;
};

void TestGridTitles::init()
{
    m_root = std::make_unique<TempDataRoot>();
    m_presenter = std::make_unique<platform::RecordingDialogPresenter>();
    QString error;
    QVERIFY2(openProgramDatabase(&error), qPrintable(error));
    qz::resetGlobalState();
    for (const schema::Program &p : schema::programs())
        qz::ExecSQL(kDatabaseName,
                    QStringLiteral("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                   "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT, EDIT_RIGHT) "
                                   "VALUES ('ADMIN', ?, ?, '是', '是', '是', '是', '是', '是')"),
                    {p.groupId, p.id});
    qz::CurrentUserId = QStringLiteral("ADMIN");
    qz::CurrentUserName = QStringLiteral("管理员");
    qz::IsSystemAdmin = true;
    qz::JustEnrolled = true;
}

void TestGridTitles::cleanup()
{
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
    QPointer<QWidget> window = form.openWindow(key);
    QVERIFY2(window, qPrintable(m_presenter->texts().join(QLatin1Char('|'))));

    // A field name is an identifier of capitals, digits and underscores.
    static const QRegularExpression rawName(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    QStringList raw;
    for (platform::DataGrid *grid : window->findChildren<platform::DataGrid *>()) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            platform::Field *f = grid->columnField(c);
            if (!f || !grid->isColumnVisible(c) || grid->columnWidth(c) <= 4)
                continue;
            const QString title = grid->columnTitle(c);
            if (title == f->name() && rawName.match(title).hasMatch())
                raw << grid->objectName() + QLatin1Char('.') + title;
        }
    }
    QVERIFY2(raw.isEmpty(), qPrintable(raw.join(QLatin1String(", "))));
    window->close();
}

QTEST_MAIN(TestGridTitles)
#include "tst_gridtitles.moc"
