// The program on a real X display (run by run-on-xvfb.sh: Xvfb, openbox, a
// fresh data root): the splash, the first-run set-up with one of its
// messages, the main window, the member list, and a menu, a message box and
// a modal dialog over the member list. After each step Qt's own screen grab
// must show the window drawn (neither blank nor one flat colour), and no
// window may lie partly off the screen. While the set-up's message box is
// up a second copy knocks: the main window must not come up before the
// set-up has succeeded.
//
// The steps run from a timer, so that they also run inside the modal loops
// of the windows they open; every wait is bounded, and a failed step closes
// whatever modal window is up so that the test ends instead of hanging.
// With QZCARD_DISPLAY_SHOTS set to a folder, every grab is saved there.

#include "app/CommandTable.h"
#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/ErrorHandler.h"
#include "core/FindDialogs.h"
#include "core/QZEdits.h"
#include "core/QZMain.h"
#include "members/TClientForm.h"
#include "core/QZDBEdits.h"
#include "core/TQZNDBGrid.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TSelectItemEditForm.h"
#include "shell/users/TUserForm.h"
#include "platform/ui/Application.h"
#include "shell/forms/ScreenFit.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/WindowHints.h"
#include "shell/startup/Startup.h"
#include "shell/startup/TEnrolForm.h"
#include "shell/startup/TSetAutoIDForm.h"
#include "shell/startup/TShowForm.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

QString rectText(const QRect &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// How the pixels of an area are spread: the share of its commonest colour
// and how many colours it has.
struct Spread {
    double commonest = 1.0;
    int colours = 0;
};

Spread spreadIn(const QImage &image, const QRect &area)
{
    const QRect r = area.intersected(image.rect());
    Spread s;
    if (r.isEmpty())
        return s;
    QHash<QRgb, int> counts;
    int most = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int n = ++counts[line[x] | 0xff000000u];
            most = std::max(most, n);
        }
    }
    s.commonest = double(most) / double(r.width() * r.height());
    s.colours = int(counts.size());
    return s;
}

// Runs named steps one after the other from a timer: a step acts once its
// condition holds, and fails when it does not within its time.
class Robot : public QObject {
public:
    struct Step {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
        int timeoutMs;
    };

    Robot()
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_shots = qEnvironmentVariable("QZCARD_DISPLAY_SHOTS");
        if (!m_shots.isEmpty())
            QDir().mkpath(m_shots);
    }

    void step(const QString &name, std::function<bool()> ready, std::function<void()> act = {},
              int timeoutMs = 60000)
    {
        m_steps.append({name, std::move(ready), std::move(act), timeoutMs});
    }
    // Answers a window that may or may not come, whenever it is up.
    void whenever(std::function<bool()> up, std::function<void()> answer)
    {
        m_handlers.append({std::move(up), std::move(answer)});
    }
    void start()
    {
        m_clock.start();
        m_timer.start();
    }
    bool finished() const { return m_index >= m_steps.size(); }
    QString current() const { return finished() ? QString() : m_steps.at(m_index).name; }
    void fail(const QString &what)
    {
        if (!m_failures.contains(what))
            m_failures << what;
    }
    const QStringList &failures() const { return m_failures; }

    // Whether the window is on the screen and drawn: mapped, its area in
    // the screen grab neither blank nor one colour. Checks as well that no
    // window lies partly off the screen. Grabs at most every 250 ms.
    bool drawn(QWidget *w, const QString &what)
    {
        if (!w || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed())
            return false;
        if (m_lastGrab.isValid() && m_lastGrab.elapsed() < 250)
            return false;
        m_lastGrab.start();
        QScreen *screen = w->screen();
        const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area = w->geometry().translated(-screen->geometry().topLeft());
        const Spread s = spreadIn(shot, area);
        const bool ok = s.commonest < 0.97 && s.colours >= 8;
        if (!m_shots.isEmpty())
            shot.save(QStringLiteral("%1/%2-%3%4.png")
                          .arg(m_shots)
                          .arg(++m_shotCount, 2, 10, QLatin1Char('0'))
                          .arg(what, ok ? QString() : QStringLiteral("-blank")));
        if (!ok) {
            m_lastBlank = QStringLiteral("%1 (%2): %3% one colour, %4 colours")
                              .arg(what, rectText(w->geometry()))
                              .arg(qRound(s.commonest * 100))
                              .arg(s.colours);
            return false;
        }
        checkOnScreen();
        return true;
    }

    void checkOnScreen()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Desktop)
                continue;
            const QRect screen = w->screen()->geometry();
            const QRect frame = w->frameGeometry();
            if (!screen.contains(frame))
                fail(QStringLiteral("%1 \"%2\" lies partly off the %3 screen: %4")
                         .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle(),
                              rectText(screen), rectText(frame)));
        }
    }

private:
    void tick()
    {
        if (m_busy)
            return;
        m_busy = true;
        if (!m_failures.isEmpty() || finished()) {
            // Ends whatever is still up, so that the start-up returns.
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            } else if (finished()) {
                m_timer.stop();
            }
            m_busy = false;
            return;
        }
        for (const auto &[up, answer] : m_handlers) {
            if (up()) {
                answer();
                m_busy = false;
                return;
            }
        }
        Step &s = m_steps[m_index];
        if (s.ready()) {
            if (s.act)
                s.act();
            ++m_index;
            m_clock.restart();
            m_lastBlank.clear();
        } else if (m_clock.elapsed() > s.timeoutMs) {
            fail(QStringLiteral("step \"%1\" did not come within %2 s%3")
                     .arg(s.name)
                     .arg(s.timeoutMs / 1000)
                     .arg(m_lastBlank.isEmpty() ? QString() : QStringLiteral("; last grab: ") + m_lastBlank));
        }
        m_busy = false;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastGrab;
    QList<Step> m_steps;
    QList<std::pair<std::function<bool()>, std::function<void()>>> m_handlers;
    qsizetype m_index = 0;
    bool m_busy = false;
    QStringList m_failures;
    QString m_lastBlank;
    QString m_shots;
    int m_shotCount = 0;
};

template <typename T> T *activeModal()
{
    return qobject_cast<T *>(QApplication::activeModalWidget());
}

QMessageBox *messageBoxSaying(const QString &start)
{
    auto *box = activeModal<QMessageBox>();
    return box && box->text().startsWith(start) ? box : nullptr;
}

// Presses a button once the current handler has returned (pressing it may
// open a modal window).
void pressLater(QAbstractButton *button)
{
    QTimer::singleShot(0, button, [button] { button->click(); });
}

void fill(TEnrolForm *enrol, const QString &confirmation)
{
    enrol->companyNameEdit()->setText(QStringLiteral("祁东商行"));
    enrol->phoneEdit()->setText(QStringLiteral("021-5555"));
    enrol->addressEdit()->setText(QStringLiteral("上海路 1 号"));
    enrol->userIdEdit()->setText(QStringLiteral("ADMIN"));
    enrol->userNameEdit()->setText(QStringLiteral("王经理"));
    enrol->passwordEdit()->setText(QStringLiteral("pw1"));
    enrol->confirmEdit()->setText(confirmation);
}

} // namespace

class TestRealDisplay : public QObject {
    Q_OBJECT
private slots:
    void firstRunOnARealDisplay();
};

void TestRealDisplay::firstRunOnARealDisplay()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);

    auto mainWindow = shell::createMainWindow();
    TMainForm *main = mainWindow.get();
    bool startupDone = false;
    bool shownBeforeSetUp = false;
    int knocks = 0;
    connect(main->controller(), &qz::TQZMain::raiseRequested, this, [&] { ++knocks; });
    QWidget *memberList = nullptr;
    QMenu *menu = nullptr;
    QElapsedTimer boxOpen;
    const QString warning = QStringLiteral("会员资料已经保存");

    Robot robot;
    // The switches window after the set-up, and a sort chooser of the member
    // list when its layout offers sorting: answered when they come.
    robot.whenever([&] { return activeModal<TSetAutoIDForm>() && robot.drawn(activeModal<TSetAutoIDForm>(), "switches"); },
                   [&] { pressLater(activeModal<TSetAutoIDForm>()->okButton()); });
    robot.whenever([&] { return activeModal<qz::TSelectItemForm>() != nullptr; },
                   [&] {
                       auto *chooser = activeModal<qz::TSelectItemForm>();
                       QTimer::singleShot(0, chooser, [chooser] { chooser->reject(); });
                   });

    robot.step("splash", [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *splash = qobject_cast<TShowForm *>(w))
                return robot.drawn(splash, "splash");
        return false;
    }, {}, 30000);
    robot.step("set-up window", [&] { return robot.drawn(activeModal<TEnrolForm>(), "setup"); }, [&] {
        TEnrolForm *enrol = activeModal<TEnrolForm>();
        fill(enrol, QStringLiteral("pw2"));
        pressLater(enrol->okButton());
    });
    robot.step("口令确认错误 over the set-up", [&] { return robot.drawn(messageBoxSaying(QStringLiteral("口令确认错误")), "mismatch"); },
               [&] {
                   // A second copy asks this one to come forward.
                   boxOpen.start();
                   auto *second = new QLocalSocket(this);
                   connect(second, &QLocalSocket::connected, second, [second] { second->write("raise\n"); });
                   second->connectToServer(qz::TQZMain::instanceName(main->controller()->applicationTitle()));
               });
    robot.step("the set-up stays in front", [&] { return knocks > 0 && boxOpen.elapsed() > 1500; }, [&] {
        if (main->isVisible() || main->firstShowDone())
            shownBeforeSetUp = true;
        if (!messageBoxSaying(QStringLiteral("口令确认错误")))
            robot.fail(QStringLiteral("the message box of the set-up went away when the second copy knocked"));
        else
            pressLater(messageBoxSaying(QStringLiteral("口令确认错误"))->button(QMessageBox::Ok));
    });
    robot.step("set-up window again", [&] { return robot.drawn(activeModal<TEnrolForm>(), "setup-again"); }, [&] {
        TEnrolForm *enrol = activeModal<TEnrolForm>();
        fill(enrol, QStringLiteral("pw1"));
        pressLater(enrol->okButton());
    });
    robot.step("user name message", [&] { return robot.drawn(messageBoxSaying(QStringLiteral("您的用户名称是")), "enrolled"); },
               [&] { pressLater(messageBoxSaying(QStringLiteral("您的用户名称是"))->button(QMessageBox::Ok)); });
    robot.step("main window", [&] {
        return startupDone && main->firstShowDone() && main->frameGeometry() == screen->availableGeometry()
               && robot.drawn(main, "main");
    }, [&] {
        const QRect frame = main->frameGeometry();
        if (frame.width() > screen->geometry().width())
            robot.fail(QStringLiteral("the main window is %1 px wide on a %2 px screen")
                           .arg(frame.width())
                           .arg(screen->geometry().width()));
        if (!shell::MovingForbidden(main))
            robot.fail(QStringLiteral("the main window does not ask the window manager not to move it"));
        if (shell::WindowManagerAllowsMoving(main) != 0)
            robot.fail(QStringLiteral("the window manager still offers to move the main window"));
        QTimer::singleShot(0, main, [main] { main->commandAction(QStringLiteral("ClientFormItem"))->trigger(); });
    });
    robot.step("member list", [&] {
        memberList = main->openWindow(QStringLiteral("ClientForm"));
        return memberList && !QApplication::activeModalWidget() && robot.drawn(memberList, "members");
    }, [&] {
        const QRect area = screen->availableGeometry();
        if (!area.contains(memberList->frameGeometry()))
            robot.fail(QStringLiteral("the member list (%1) is not inside the screen's available area %2")
                           .arg(rectText(memberList->frameGeometry()), rectText(area)));
        menu = main->findChild<QMenu *>(QStringLiteral("MainMenu1"));
        menu->popup(memberList->geometry().center() - QPoint(100, 100));
    });
    robot.step("menu over the member list", [&] { return robot.drawn(menu, "menu"); }, [&] {
        menu->hide();
        memberList->activateWindow();
        QTimer::singleShot(0, memberList, [warning] { qz::ShowWarningMessage(warning); });
    });
    robot.step("message box over the member list", [&] { return robot.drawn(messageBoxSaying(warning), "message"); },
               [&] { pressLater(messageBoxSaying(warning)->button(QMessageBox::Ok)); });
    robot.step("member list again", [&] { return !QApplication::activeModalWidget() && memberList->isVisible(); }, [&] {
        pressLater(static_cast<TClientForm *>(memberList)->button_find);
    });
    robot.step("find dialog over the member list", [&] {
        return robot.drawn(activeModal<qz::QZFindFormBase>(), "find");
    }, [&] {
        auto *find = activeModal<qz::QZFindFormBase>();
        QTimer::singleShot(0, find, [find] { find->reject(); });
    });
    robot.step("member list closed", [&] { return !QApplication::activeModalWidget(); }, [&] {
        memberList->close();
    });
    robot.step("main window alone", [&] { return !main->openWindow(QStringLiteral("ClientForm")); }, [&] {
        QTimer::singleShot(0, main, [main] { main->commandAction(QStringLiteral("USERMENU"))->trigger(); });
    });
    robot.step("users window", [&] {
        QWidget *users = main->openWindow(QStringLiteral("UserForm"));
        return users && robot.drawn(users, "users");
    }, [&] {
        // Every column title fits its column.
        auto *users = static_cast<TUserForm *>(main->openWindow(QStringLiteral("UserForm")));
        QHeaderView *header = users->DBGrid1->horizontalHeader();
        for (int c = 0; c < users->DBGrid1->columnCount(); ++c) {
            if (!users->DBGrid1->isColumnVisible(c))
                continue;
            const QString title = users->DBGrid1->columnTitle(c);
            const int needed = header->fontMetrics().horizontalAdvance(title) + 6;
            if (header->sectionSize(c) < needed)
                robot.fail(QStringLiteral("the users window clips the title \"%1\" (%2 px for %3 px)")
                               .arg(title)
                               .arg(header->sectionSize(c))
                               .arg(needed));
        }
        users->close();
        QTimer::singleShot(0, main, [main] {
            TSelectEndproductEditForm picker(main);
            platform::DialogPresenter::current().execDialog(&picker);
        });
    });
    robot.step("product picker", [&] { return robot.drawn(activeModal<TSelectEndproductEditForm>(), "picker"); }, [&] {
        // Its edits lie inside it and no caption runs into an edit.
        auto *picker = activeModal<TSelectEndproductEditForm>();
        const QRect inside = picker->rect();
        const QList<QWidget *> edits{static_cast<QWidget *>(picker->QZDBEdit2), picker->QZDBEdit3, picker->QZDBEdit11,
                                     picker->QZDBComboEdit11};
        for (QWidget *e : edits) {
            const QRect r(e->mapTo(picker, QPoint(0, 0)), e->size());
            if (!inside.contains(r))
                robot.fail(QStringLiteral("the product picker cuts off its edit %1 (%2 in %3)")
                               .arg(e->objectName(), rectText(r), rectText(inside)));
        }
        for (QLabel *label : picker->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            QRect text(label->mapTo(picker, QPoint(0, 0)), label->size());
            text.setWidth(label->fontMetrics().horizontalAdvance(label->text()));
            for (QWidget *e : edits)
                if (e->isVisible() && text.intersects(QRect(e->mapTo(picker, QPoint(0, 0)), e->size())))
                    robot.fail(QStringLiteral("the product picker's caption \"%1\" runs into %2")
                                   .arg(label->text(), e->objectName()));
        }
        QTimer::singleShot(0, picker, [picker] { picker->reject(); });
    });
    robot.step("picker closed", [&] { return !QApplication::activeModalWidget(); });

    robot.start();
    shell::StartupOptions options;
    options.splashMilliseconds = 3000;
    const shell::StartupOutcome outcome = shell::runStartup(*main, options);
    if (main->isVisible() || main->firstShowDone())
        shownBeforeSetUp = true;
    startupDone = true;
    QVERIFY2(robot.failures().isEmpty(), qPrintable(robot.failures().join(QLatin1Char('\n'))));
    QVERIFY2(outcome.runEventLoop, qPrintable(QStringLiteral("the start-up ended at step ") + robot.current()));
    QVERIFY2(!shownBeforeSetUp, "the main window came up before the set-up had succeeded");
    main->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(robot.finished() || !robot.failures().isEmpty(), 300000);
    QVERIFY2(robot.failures().isEmpty(), qPrintable(robot.failures().join(QLatin1Char('\n'))));
    QVERIFY2(robot.finished(), qPrintable(QStringLiteral("stopped at step ") + robot.current()));
    QCOMPARE(knocks, 1);
}

int main(int argc, char *argv[])
{
    // The program's own application object, error handler and texts.
    platform::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qzcard"));
    platform::setErrorHandler(qz::applicationErrorHandler());
    shell::installChineseTexts();
    app::installOpeners();
    TestRealDisplay test;
    const int rc = QTest::qExec(&test, argc, argv);
    shell::destroyDataModule();
    return rc;
}

#include "tst_realdisplay.moc"
