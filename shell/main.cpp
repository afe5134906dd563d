// The program qzcard: opens (or creates) the database on the default data
// root and shows the main window.

#include "shell/ProgramDatabase.h"
#include "platform/ui/DialogPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>

// Opens the database before building any window, so a failed open ends the program with code 2
// after the reason is shown, and a successful one leads to the event loop, whose exit code is
// returned.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qzcard"));
    QApplication::setApplicationDisplayName(QStringLiteral("会员管理系统"));

    QString error;
    if (!shell::openProgramDatabase(&error)) {
        // Printed in the local 8-bit encoding before the dialog, so the reason is already on
        // stderr while the message is shown.
        std::fprintf(stderr, "qzcard: %s\n", error.toLocal8Bit().constData());
        platform::MessageRequest r;
        r.kind = platform::MessageKind::Error;
        r.title = QStringLiteral("错误信息");
        r.text = error;
        platform::DialogPresenter::current().message(r);
        return 2;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("会员管理系统"));
    auto *label = new QLabel(QStringLiteral("会员管理系统"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
