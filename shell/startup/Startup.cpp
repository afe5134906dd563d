/*
 * Leads the program from the instance check to a confirmed log-on and supplies a plain main window
 * for it to drive. runStartup reaches the window only through StartupMainWindow and the database
 * through the global DM. Each stage needs the one before: DM must exist before the database is
 * opened, and the window's data and the administrator count need it open. Failures come back as an
 * outcome instead of ending the process here, so the caller can still free the main window.
 */
#include "shell/startup/Startup.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZMain.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/admin/BackupRestore.h"
#include "shell/options/Options.h"
#include "shell/startup/TAboutForm.h"
#include "shell/startup/TDM.h"
#include "shell/startup/TEnrolForm.h"
#include "shell/startup/TLogonForm.h"
#include "shell/startup/TShowForm.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>
#include <memory>

namespace shell {

namespace {

// Without a data module the path line stays empty. The text goes to stderr before the message box
// opens, so it is already written while the box waits for the user.
void reportDatabaseFailure(const QString &reason)
{
    const QString path = QDir::toNativeSeparators(DM ? DM->databaseFile() : QString());
    QString text = QStringLiteral("数据库打开过程发生错误") + QLatin1Char('\n') + path;
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    std::fprintf(stderr, "qzcard: %s\n", text.toLocal8Bit().constData());
    qz::ShowWarningMessage(text);
}

// Shows the splash and processes events until its timer has fired once,
// making the data module meanwhile.
void showSplashWhile(const StartupOptions &options, const std::function<void()> &work)
{
    if (!options.showSplash) {
        work();
        return;
    }
    auto splash = std::make_unique<TShowForm>();
    splash->tmMainTimer()->setInterval(options.splashMilliseconds);
    splash->show();
    splash->raise();
    // Draws the splash at once, because work() runs before any event loop could deliver the paint
    // event.
    splash->repaint();
    work();
    // Waits out whatever time work() has left of the interval. WaitForMoreEvents sleeps between
    // events instead of spinning, and the timer's own event wakes it.
    while (splash->tmMainTimer()->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int countAdministrators()
{
    return int(qz::GetSQLNumber(kDatabaseName,
                                QStringLiteral("SELECT  COUNT(USE_ID) from SYS_USER_TABLE WHERE  SYS_USER ='是'")));
}

QString mainWindowCaption()
{
    return qz::CurrentCompanyName + qz::ApplicationTitle;
}

void destroyDataModule()
{
    delete DM;
}

bool installChineseTexts()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Owned by the application, because an installed translator has to live for as long as its
    // texts are looked up.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

StartupOutcome runStartup(StartupMainWindow &mainWindow, const StartupOptions &options)
{
    // The application title is not made Qt's display name: on X11 the
    // platform would append it to every window's title ("提示信息 — 会员管理系统").
    // Before anything touches a file or the database.
    if (qz::TQZMain *controller = mainWindow.controller()) {
        if (!controller->InitializeMain())
            return {false, 0};
    }

    showSplashWhile(options, [] {
        // The result of new is not kept: the code below uses DM, so the constructor has to set
        // that global. With qApp as parent, the module is freed with the application at the
        // latest.
        if (!DM)
            new TDM(qApp);
    });

    QString reason;
    if (!DM->openDatabase(&reason)) {
        reportDatabaseFailure(reason);
        return {false, 1};
    }

    // A backup or restore killed half-way leaves its staging files; only
    // this copy can be using them when it holds the instance name.
    if (qz::TQZMain *controller = mainWindow.controller(); controller && controller->ownsInstanceName())
        RemoveStagingLeftovers();

    int administrators = 0;
    // Both calls read tables and may throw platform::Error. The database is open by now, so the
    // failure path closes it before returning.
    try {
        mainWindow.createFromDatabase();
        administrators = countAdministrators();
    } catch (const platform::Error &error) {
        // A file that opens but whose tables cannot be read.
        reportDatabaseFailure(error.message());
        DM->closeDatabase();
        return {false, 1};
    }

    // Only direct children are searched, so a main window that already made its own About window
    // does not get a second one.
    if (!mainWindow.mainWidget()->findChild<TAboutForm *>(QString(), Qt::FindDirectChildrenOnly))
        new TAboutForm(mainWindow.mainWidget());

    int result = QDialog::Rejected;
    if (administrators > 0) {
        TLogonForm logon(nullptr);
        result = platform::DialogPresenter::current().execDialog(&logon);
    } else {
        TEnrolForm enrol(nullptr);
        result = platform::DialogPresenter::current().execDialog(&enrol);
    }
    // A cancelled dialog leaves the database open and the data module alive; closing them is left
    // to destroyDataModule or the end of the application.
    if (result != QDialog::Accepted)
        return {false, 0};
    mainWindow.startupSucceeded(administrators == 0);
    return {true, 0};
}

// ---------------------------------------------------------------------------

PlainMainWindow::PlainMainWindow(QWidget *parent) : QMainWindow(parent), m_controller(new qz::TQZMain(this))
{
    setObjectName(QStringLiteral("MainForm"));
    m_controller->setDataBaseName(kDatabaseName);
    setWindowTitle(qz::ApplicationTitle);
    auto *label = new QLabel(qz::ApplicationTitle, this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(800, 600);
}

PlainMainWindow::~PlainMainWindow() = default;

void PlainMainWindow::createFromDatabase()
{
    qz::TempPath = qz::GetTempDir();
    qz::DatabasePath = qz::GetAliasPath(kAliasName);
    // The data root is the folder above the database folder: "/srv/shop/data/" loses its final
    // slash, is cut at the last one left and gives "/srv/shop". A path such as "/data", whose only
    // slash comes first, gives an empty root.
    QString root = QDir::fromNativeSeparators(qz::DatabasePath);
    while (root.endsWith(QLatin1Char('/')) && root.size() > 1)
        root.chop(1);
    const int cut = root.lastIndexOf(QLatin1Char('/'));
    qz::DataRootPath = cut > 0 ? root.left(cut) : QString();
    RefreshServerDateTime();
    qz::CurrentCompanyName = qz::GetSQLValue(
        kDatabaseName, QStringLiteral("SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
    // Has to follow the company query, since the caption is put together from the global that the
    // query fills.
    setWindowTitle(mainWindowCaption());

    qz::DemandProgramName = GetProgramName(1, 5, QStringLiteral("资料管理"));
    if (qz::DemandProgramName.isEmpty())
        qz::DemandProgramName = QStringLiteral("会员回访");
    qz::TruckProgramName = GetProgramName(1, 4, QStringLiteral("资料管理"));
    if (qz::TruckProgramName.isEmpty())
        qz::TruckProgramName = QStringLiteral("会员投诉");
    qz::UseProductStock = GetOptionFlag(kOptionProductStock);
    qz::UseAdjunctStock = GetOptionFlag(kOptionAdjunctStock);
    qz::SaleWithAdjuncts = GetOptionFlag(kOptionSaleWithAdjuncts);
}

void PlainMainWindow::showEvent(QShowEvent *event)
{
    // Builds the caption again on each show, so a company name changed since createFromDatabase is
    // picked up.
    setWindowTitle(mainWindowCaption());
    QMainWindow::showEvent(event);
}

} // namespace shell
