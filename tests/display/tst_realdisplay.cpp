// The program on a real X display (run by run-on-xvfb.sh: Xvfb or Xorg with
// the dummy driver, openbox, a fresh data root): the splash, the first-run
// set-up with one of its messages, the main window, the member list, and a
// menu, a message box, the find dialog and the member edit dialog (centred
// on its owner, its first field's focus colour leaving with the focus) over
// the member list, a second business window and a dialog of the main window
// over it, and a window of the member list's height at its top. After each
// step the X server's screen must show the window drawn: the picture is
// taken by a client of its own (this program started again with
// --grab-root, one GetImage of the root window), never by the program's own
// grab, and the window's area in it must be neither blank nor one flat
// colour and must show what the window itself holds. A window under a
// modal box is drawn again once the box has closed. Business windows stay
// above the main window when the main window is active, keep their own
// minimise and close, are minimised without the main window and come back
// through "打开的窗口". No window may lie partly off the screen, and each is
// titled on the X server with its own caption, nothing added. While the
// set-up's message box is up a second copy knocks: the main window must not
// come up before the set-up has succeeded.
//
// The steps run from a timer, so that they also run inside the modal loops
// of the windows they open; every wait is bounded, and a failed step closes
// whatever modal window is up so that the test ends instead of hanging.
// With QZCARD_DISPLAY_SHOTS set to a folder, every screen picture is saved
// there.

#include "app/CommandTable.h"
#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/ErrorHandler.h"
#include "core/FindDialogs.h"
#include "core/QZEdits.h"
#include "core/QZMain.h"
#include "members/TClientForm.h"
#include "members/TEditClientForm.h"
#include "core/QZTreeView.h"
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
#include "shell/forms/BaseForms.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <functional>

#ifdef QZ_HAVE_XCB
#include <xcb/xcb.h>
#endif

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

// The share of the area's pixels that equal the window's own picture of
// itself (same size as the area).
double likeness(const QImage &screen, const QRect &area, const QImage &own)
{
    if (own.size() != area.size() || !screen.rect().contains(area) || area.isEmpty())
        return 0.0;
    qint64 same = 0;
    for (int y = 0; y < area.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(screen.constScanLine(area.top() + y)) + area.left();
        const auto *b = reinterpret_cast<const QRgb *>(own.constScanLine(y));
        for (int x = 0; x < area.width(); ++x)
            same += ((a[x] ^ b[x]) & 0x00ffffffu) == 0;
    }
    return double(same) / double(qint64(area.width()) * area.height());
}

// The X server's screen as a client of its own sees it: this program
// started again with --grab-root. A null image, with the reason, when that
// fails.
QImage serverScreen(QString *error)
{
    QProcess helper;
    helper.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--grab-root")});
    if (!helper.waitForFinished(30000)) {
        helper.kill();
        helper.waitForFinished();
        *error = QStringLiteral("the screen capture did not end");
        return {};
    }
    const QImage image = QImage::fromData(helper.readAllStandardOutput(), "PPM");
    if (helper.exitCode() != 0 || image.isNull()) {
        *error = QStringLiteral("the screen capture failed: ") + QString::fromLocal8Bit(helper.readAllStandardError());
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

#ifdef QZ_HAVE_XCB
xcb_connection_t *x11()
{
    auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// The window's place in the root window's stacking order (higher is nearer
// the viewer): the place of the child of the root that holds it, its frame
// when a window manager has reparented it; -1 when unknown.
int stackingPlace(const QWidget *w)
{
    xcb_connection_t *c = x11();
    if (!c || !w || !w->internalWinId())
        return -1;
    xcb_window_t window = xcb_window_t(w->internalWinId());
    xcb_window_t root = 0;
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return -1;
        root = tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        window = parent;
    }
    xcb_query_tree_reply_t *top = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!top)
        return -1;
    const xcb_window_t *children = xcb_query_tree_children(top);
    int place = -1;
    for (int i = 0; i < xcb_query_tree_children_length(top); ++i)
        if (children[i] == window)
            place = i;
    std::free(top);
    return place;
}

// Whether the window is mapped and all its ancestors are (not minimised).
bool viewable(const QWidget *w)
{
    xcb_connection_t *c = x11();
    if (!c || !w || !w->internalWinId())
        return false;
    xcb_get_window_attributes_reply_t *a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(w->internalWinId())), nullptr);
    const bool result = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return result;
}

// The title the window carries on the X server (_NET_WM_NAME), as the window
// manager shows it; null when unknown.
QString serverTitle(const QWidget *w)
{
    xcb_connection_t *c = x11();
    if (!c || !w || !w->internalWinId())
        return {};
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    xcb_get_property_reply_t *p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->internalWinId()), atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
        nullptr);
    QString title;
    if (p && p->format == 8)
        title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(p)),
                                  xcb_get_property_value_length(p));
    std::free(p);
    return title;
}
#else
int stackingPlace(const QWidget *) { return -1; }
bool viewable(const QWidget *) { return false; }
QString serverTitle(const QWidget *) { return {}; }
#endif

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

    // Whether the window is on the screen and drawn: mapped, its area in the
    // X server's screen neither blank nor one colour and showing what the
    // window holds. Checks as well that no window lies partly off the
    // screen. Takes a picture at most every 250 ms.
    bool drawn(QWidget *w, const QString &what)
    {
        if (!w || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed())
            return false;
        if (m_lastGrab.isValid() && m_lastGrab.elapsed() < 250)
            return false;
        QString error;
        const QImage shot = serverScreen(&error);
        m_lastGrab.start();
        if (shot.isNull()) {
            m_lastBlank = error;
            return false;
        }
        const QRect area = w->geometry().translated(-w->screen()->geometry().topLeft());
        const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const Spread s = spreadIn(shot, area);
        const double like = likeness(shot, area, own);
        const bool ok = s.commonest < 0.97 && s.colours >= 8 && like >= 0.9;
        if (!m_shots.isEmpty())
            shot.save(QStringLiteral("%1/%2-%3%4.png")
                          .arg(m_shots)
                          .arg(++m_shotCount, 2, 10, QLatin1Char('0'))
                          .arg(what, ok ? QString() : QStringLiteral("-blank")));
        if (!ok) {
            m_lastBlank = QStringLiteral("%1 (%2) on the X server's screen: %3% one colour, %4 colours, %5% like the "
                                         "window's own picture")
                              .arg(what, rectText(w->geometry()))
                              .arg(qRound(s.commonest * 100))
                              .arg(s.colours)
                              .arg(qRound(like * 100));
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
            // The window manager shows the window's own title, nothing added.
            const QString title = serverTitle(w);
            if (w->windowType() != Qt::Popup && !title.isNull() && title != w->windowTitle())
                fail(QStringLiteral("%1 \"%2\" is titled \"%3\" on the X server")
                         .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle(), title));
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
    QRect memberListOpened; // its frame as it opened
    QMenu *menu = nullptr;
    QElapsedTimer boxOpen;
    QElapsedTimer mainActive;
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
    // The titles the window manager shows are the windows' own captions.
    auto titled = [&](const QWidget *w, const QString &expected) {
        const QString title = serverTitle(w);
        if (title != expected)
            robot.fail(QStringLiteral("a window that should be titled \"%1\" is titled \"%2\" on the X server")
                           .arg(expected, title));
    };
    robot.step("set-up window", [&] { return robot.drawn(activeModal<TEnrolForm>(), "setup"); }, [&] {
        TEnrolForm *enrol = activeModal<TEnrolForm>();
        titled(enrol, QStringLiteral("注册窗口"));
        fill(enrol, QStringLiteral("pw2"));
        pressLater(enrol->okButton());
    });
    robot.step("口令确认错误 over the set-up", [&] { return robot.drawn(messageBoxSaying(QStringLiteral("口令确认错误")), "mismatch"); },
               [&] {
                   titled(messageBoxSaying(QStringLiteral("口令确认错误")), QStringLiteral("提示信息"));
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
        titled(main, QStringLiteral("祁东商行会员管理系统"));
        if (!shell::MovingForbidden(main))
            robot.fail(QStringLiteral("the main window does not ask the window manager not to move it"));
        if (shell::WindowManagerAllowsMoving(main) != 0)
            robot.fail(QStringLiteral("the window manager still offers to move the main window"));
        // One region, so that members can be added.
        if (!qz::ExecSQL(qz::QZCardDatabase,
                         QStringLiteral("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, "
                                        "CLIENT_REGION_NAME, ORDER_ID) VALUES ('R1', 'G001', '东区', 1)")))
            robot.fail(QStringLiteral("the region could not be stored"));
        QTimer::singleShot(0, main, [main] { main->commandAction(QStringLiteral("ClientFormItem"))->trigger(); });
    });
    robot.step("member list", [&] {
        memberList = main->openWindow(QStringLiteral("ClientForm"));
        return memberList && !QApplication::activeModalWidget() && robot.drawn(memberList, "members");
    }, [&] {
        const QRect area = screen->availableGeometry();
        memberListOpened = memberList->frameGeometry();
        if (!area.contains(memberList->frameGeometry()))
            robot.fail(QStringLiteral("the member list (%1) is not inside the screen's available area %2")
                           .arg(rectText(memberList->frameGeometry()), rectText(area)));
        menu = main->findChild<QMenu *>(QStringLiteral("MainMenu1"));
        menu->popup(memberList->geometry().center() - QPoint(100, 100));
    });
    robot.step("menu over the member list", [&] { return robot.drawn(menu, "menu"); }, [&] {
        // One use of the main menu: the main window becomes the active one.
        menu->hide();
        mainActive.start();
        main->raise();
        main->activateWindow();
    });
    robot.step("main window active", [&] {
        return QApplication::activeWindow() == main && mainActive.elapsed() > 1500;
    }, [&] {
        // The member list is an owned window: above its owner, with its own
        // minimise and close.
        const int list = stackingPlace(memberList), owner = stackingPlace(main);
        if (list < 0 || owner < 0)
            robot.fail(QStringLiteral("the stacking order of the member list and the main window is unknown"));
        else if (list < owner)
            robot.fail(QStringLiteral("the member list fell behind the main window when the main window became active"));
        if (!shell::OwnedByMainWindow(memberList))
            robot.fail(QStringLiteral("the member list is not marked as a window owned by the main window"));
        for (const char *action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"})
            if (shell::WindowManagerAllowsAction(memberList, action) != 1)
                robot.fail(QStringLiteral("the window manager offers no %1 on the member list").arg(QLatin1String(action)));
        memberList->showMinimized();
    });
    robot.step("member list minimised on its own", [&] { return !viewable(memberList); }, [&] {
        if (!viewable(main))
            robot.fail(QStringLiteral("minimising the member list took the main window away as well"));
        QAction *entry = nullptr;
        if (QAction *windows = main->controller()->windowMenuItem(); windows && windows->menu())
            for (QAction *a : windows->menu()->actions())
                if (a->text().contains(QStringLiteral("会员资料录入编辑")))
                    entry = a;
        if (!entry)
            robot.fail(QStringLiteral("\"打开的窗口\" does not list the member list"));
        else
            QTimer::singleShot(0, main, [entry] { entry->trigger(); });
    }, 10000);
    robot.step("member list back through 打开的窗口", [&] {
        return viewable(memberList) && stackingPlace(memberList) > stackingPlace(main)
               && robot.drawn(memberList, "members-restored");
    }, [&] {
        memberList->activateWindow();
        QTimer::singleShot(0, memberList, [warning] { qz::ShowWarningMessage(warning); });
    });
    robot.step("message box over the member list", [&] { return robot.drawn(messageBoxSaying(warning), "message"); },
               [&] { pressLater(messageBoxSaying(warning)->button(QMessageBox::Ok)); });
    robot.step("member list drawn again after the message box", [&] {
        return !QApplication::activeModalWidget() && robot.drawn(memberList, "members-after-message");
    }, [&] {
        pressLater(static_cast<TClientForm *>(memberList)->button_find);
    });
    robot.step("find dialog over the member list", [&] {
        return robot.drawn(activeModal<qz::QZFindFormBase>(), "find");
    }, [&] {
        auto *find = activeModal<qz::QZFindFormBase>();
        QTimer::singleShot(0, find, [find] { find->reject(); });
    });
    robot.step("member list drawn again after the find dialog", [&] {
        return !QApplication::activeModalWidget() && robot.drawn(memberList, "members-after-find");
    }, [&] {
        auto *members = static_cast<TClientForm *>(memberList);
        QTreeWidgetItem *root = members->QZTreeView->topLevelItem(0);
        root->setExpanded(true);
        if (root->childCount() > 0)
            members->QZTreeView->setCurrentItem(root->child(0));
        pressLater(members->button_add);
    });
    robot.step("member edit dialog over the member list", [&] {
        return robot.drawn(activeModal<TQZBasePopEditShowForm>(), "edit");
    }, [&] {
        // Centred on its owner, at the top its show handler gives it.
        auto *edit = activeModal<TQZBasePopEditShowForm>();
        const QRect frame = edit->frameGeometry(), owner = memberList->frameGeometry();
        if (std::abs(frame.center().x() - owner.center().x()) > 10)
            robot.fail(QStringLiteral("the member edit dialog (%1) is not centred on the member list (%2)")
                           .arg(rectText(frame), rectText(owner)));
        // The focus moves on from the first field, and its focus colour
        // with it.
        static_cast<TEditClientForm *>(edit)->QZDBEdit5->setFocus(Qt::TabFocusReason);
    });
    robot.step("focus on the second field of the edit dialog", [&] {
        auto *edit = activeModal<TEditClientForm>();
        return edit && edit->QZDBEdit5->hasFocus();
    }, [&] {
        auto *edit = activeModal<TEditClientForm>();
        const QColor first = edit->QZDBEdit41->palette().color(QPalette::Base);
        if (first == edit->QZDBEdit41->colorOnFocus())
            robot.fail(QStringLiteral("the first field of the edit dialog keeps the focus colour %1 after the focus left it")
                           .arg(first.name()));
        QTimer::singleShot(0, edit, [edit] {
            edit->button_cancelClick();
            edit->button_closeClick();
        });
    });
    robot.step("member edit dialog closed", [&] { return !QApplication::activeModalWidget(); }, [&] {
        QAction *products = main->commandAction(QStringLiteral("EndProductFormItem"));
        if (!products || !products->isEnabled())
            robot.fail(QStringLiteral("the product list cannot be opened while the member list is open"));
        else
            QTimer::singleShot(0, main, [products] { products->trigger(); });
    });
    robot.step("second business window over the member list", [&] {
        QWidget *products = main->openWindow(QStringLiteral("EndProductForm"));
        return products && !QApplication::activeModalWidget() && robot.drawn(products, "products");
    }, [&] {
        QWidget *products = main->openWindow(QStringLiteral("EndProductForm"));
        if (stackingPlace(products) < stackingPlace(main))
            robot.fail(QStringLiteral("the product list lies behind the main window"));
        products->close();
    });
    robot.step("member list drawn again after the second window", [&] {
        return !main->openWindow(QStringLiteral("EndProductForm")) && !QApplication::activeModalWidget()
               && robot.drawn(memberList, "members-after-products");
    }, [&] {
        // A dialog of the main window comes up above the owned windows.
        QTimer::singleShot(0, main, [main] {
            TSelectEndproductEditForm picker(main);
            platform::DialogPresenter::current().execDialog(&picker);
        });
    });
    robot.step("main window's picker over the member list", [&] {
        return robot.drawn(activeModal<TSelectEndproductEditForm>(), "main-picker");
    }, [&] {
        auto *picker = activeModal<TSelectEndproductEditForm>();
        QTimer::singleShot(0, picker, [picker] { picker->reject(); });
    });
    robot.step("main window's picker closed", [&] { return !QApplication::activeModalWidget(); }, [&] {
        QTimer::singleShot(0, main, [main] { main->commandAction(QStringLiteral("IntoEndproductFormItem"))->trigger(); });
    });
    robot.step("first find of the stock-in list", [&] { return activeModal<qz::QZFindFormBase>() != nullptr; }, [&] {
        auto *find = activeModal<qz::QZFindFormBase>();
        QTimer::singleShot(0, find, [find] { find->reject(); });
    });
    robot.step("stock-in list beside the member list", [&] {
        QWidget *stockIn = main->openWindow(QStringLiteral("IntoEndproductForm"));
        return stockIn && !QApplication::activeModalWidget() && robot.drawn(stockIn, "stock-in");
    }, [&] {
        // The stock-in list takes the main window's height when it is made,
        // the member list when it is first shown: windows of one height open
        // at one top.
        QWidget *stockIn = main->openWindow(QStringLiteral("IntoEndproductForm"));
        const QRect frame = stockIn->frameGeometry();
        if (frame.height() != memberListOpened.height() || frame.top() != memberListOpened.top())
            robot.fail(QStringLiteral("the stock-in list (%1) does not open at the member list's height and top (%2)")
                           .arg(rectText(frame), rectText(memberListOpened)));
        stockIn->close();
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
        titled(users, QStringLiteral("用户管理"));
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

#ifdef QZ_HAVE_XCB
// The screen capture: one GetImage of the root window by a connection of its
// own, written to standard output as a binary PPM. Reads 32-bit pixels of a
// TrueColor root with 8-bit channels, as Xvfb and Xorg give at depth 24.
int grabRoot()
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.data;
    const xcb_visualtype_t *visual = nullptr;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                visual = v.data;
    int bitsPerPixel = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth)
            bitsPerPixel = f.data->bits_per_pixel;
    if (!visual || bitsPerPixel != 32 || visual->red_mask != 0xff0000u || visual->green_mask != 0xff00u
        || visual->blue_mask != 0xffu || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        std::fprintf(stderr, "the root window's pixels are not 32-bit RGB\n");
        return 3;
    }
    const int w = screen->width_in_pixels, h = screen->height_in_pixels;
    xcb_generic_error_t *error = nullptr;
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, uint16_t(w), uint16_t(h), ~0u), &error);
    if (!image) {
        std::fprintf(stderr, "GetImage of the root window failed (error %d)\n", error ? error->error_code : -1);
        return 4;
    }
    const auto *pixels = xcb_get_image_data(image);
    const int stride = xcb_get_image_data_length(image) / h;
    std::printf("P6\n%d %d\n255\n", w, h);
    QByteArray line(w * 3, Qt::Uninitialized);
    for (int y = 0; y < h; ++y) {
        const uint8_t *p = pixels + qsizetype(y) * stride;
        for (int x = 0; x < w; ++x) {
            line[3 * x] = char(p[4 * x + 2]);
            line[3 * x + 1] = char(p[4 * x + 1]);
            line[3 * x + 2] = char(p[4 * x]);
        }
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::free(image);
    xcb_disconnect(c);
    return std::fflush(stdout) == 0 ? 0 : 5;
}
#endif

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--grab-root") == 0) {
#ifdef QZ_HAVE_XCB
        return grabRoot();
#else
        std::fprintf(stderr, "built without xcb: no screen capture\n");
        return 2;
#endif
    }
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
