// The program qzcard: runs the start-up (single-instance check, splash,
// database, log-on or first-run set-up) and then the main window.

#include "app/CommandTable.h"
#include "core/ErrorHandler.h"
#include "platform/ui/Application.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/startup/Startup.h"

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qzcard"));
    shell::installChineseTexts();
    platform::setErrorHandler(qz::applicationErrorHandler());

    app::installOpeners();

    int rc = 0;
    {
        TMainForm mainWindow;
        const shell::StartupOutcome outcome = shell::runStartup(mainWindow);
        if (outcome.runEventLoop) {
            mainWindow.showMaximized();
            rc = app.exec();
        } else {
            rc = outcome.exitCode;
        }
    }
    shell::destroyDataModule();
    return rc;
}
