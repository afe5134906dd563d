/*
 * Reads and writes X11 window properties so that the main window is not offered moving and other
 * top-level windows stay above it. The setters fetch the X11 connection, write one property and
 * flush; the query functions read a property back through windowProperty and decode it.
 * KeepOwnedWindowsAbove installs an application-wide event filter that calls OwnByMainWindow after
 * a window is shown. Without XCB support the same functions compile to stubs that do nothing or
 * return false or -1.
 */
#include "shell/mainwindow/WindowHints.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#if defined(QZ_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>
#define QZ_X11_HINTS 1
#endif

namespace shell {

#ifdef QZ_X11_HINTS
namespace {

// The _MOTIF_WM_HINTS property: five 32-bit values.
struct MotifHints {
    uint32_t flags;
    uint32_t functions;
    uint32_t decorations;
    int32_t inputMode;
    uint32_t status;
};
constexpr uint32_t kHintsFunctions = 1, kHintsDecorations = 2;
constexpr uint32_t kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
// With this bit set, the Motif convention reads the other function bits as the ones to remove, so
// a list of allowed functions must leave it out.
constexpr uint32_t kFuncAll = 1;
constexpr uint32_t kDecorBorder = 2, kDecorResizeHandle = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32,
                   kDecorMaximize = 64;

// Null before the application object exists and when Qt runs on a platform other than X11. The
// connection belongs to Qt and must not be closed here.
xcb_connection_t *connection()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's reply. The 0 lets the server create a missing atom, so XCB_ATOM_NONE
// comes back only when the request fails.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The 32-bit values of a property, empty when the window has none.
QList<uint32_t> property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name)
{
    QList<uint32_t> values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    // A missing property is answered with format 0, so it ends in the empty list just as a failed
    // request does.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < n; ++i)
            values << data[i];
    }
    std::free(reply);
    return values;
}

// A property of the native window of `window`, named by `name` (an atom
// or the name of one); empty without an X11 connection or a native window.
template <typename Name> QList<uint32_t> windowProperty(const QWidget *window, Name name)
{
    xcb_connection_t *c = connection();
    // internalWinId does not create a native window, so a query leaves a widget without one as it
    // is.
    if (!window || !c || !window->internalWinId())
        return {};
    xcb_atom_t a;
    if constexpr (std::is_same_v<Name, const char *>)
        a = atom(c, name);
    else
        a = name;
    return property(c, xcb_window_t(window->internalWinId()), a);
}

} // namespace
#endif

bool ForbidMoving(QWidget *window)
{
#ifdef QZ_X11_HINTS
    xcb_connection_t *c = connection();
    if (!window || !c)
        return false;
    // winId creates the native window when there is none yet, so the hint can be set before the
    // first showing.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t hints = atom(c, "_MOTIF_WM_HINTS");
    if (hints == xcb_atom_t(XCB_ATOM_NONE))
        return false;
    // The functions come to 2 + 8 + 16 + 32 = 58, which lacks both move (4) and the all bit (1).
    // The decorations are listed in full so that the title bar and its buttons stay.
    const MotifHints value{kHintsFunctions | kHintsDecorations,
                           kFuncResize | kFuncMinimize | kFuncMaximize | kFuncClose,
                           kDecorBorder | kDecorResizeHandle | kDecorTitle | kDecorMenu | kDecorMinimize
                               | kDecorMaximize,
                           0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, hints, hints, 32, 5, &value);
    xcb_flush(c);
    return true;
#else
    Q_UNUSED(window);
    return false;
#endif
}

bool MovingForbidden(const QWidget *window)
{
#ifdef QZ_X11_HINTS
    const QList<uint32_t> v = windowProperty(window, "_MOTIF_WM_HINTS");
    // The 58 written by ForbidMoving passes both tests on v[1]. A value with the all bit counts as
    // movable, and the size check comes first because a shorter property has no v[1].
    return v.size() >= 2 && (v[0] & kHintsFunctions) && !(v[1] & kFuncAll) && !(v[1] & kFuncMove);
#else
    Q_UNUSED(window);
    return false;
#endif
}

int WindowManagerAllowsMoving(const QWidget *window)
{
    return WindowManagerAllowsAction(window, "_NET_WM_ACTION_MOVE");
}

int WindowManagerAllowsAction(const QWidget *window, const char *action)
{
#ifdef QZ_X11_HINTS
    const QList<uint32_t> actions = windowProperty(window, "_NET_WM_ALLOWED_ACTIONS");
    // An empty list can mean no X11, no native window or no such property, so the answer is -1 and
    // not 0. Past this point the connection is known to exist.
    if (actions.isEmpty())
        return -1;
    return actions.contains(atom(connection(), action)) ? 1 : 0;
#else
    Q_UNUSED(window);
    Q_UNUSED(action);
    return -1;
#endif
}

#ifdef QZ_X11_HINTS
namespace {

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Marks the windows owned by the main window after each showing, once the
// platform has mapped them (and written or cleared the property on the
// way): every ordinary window, and every dialog that the main window owns or
// that has no owner. A dialog shown without an owner first takes the active
// window as its owner, so that it stays above the window it was opened
// from.
class OwnedWindows : public QObject {
public:
    explicit OwnedWindows(QWidget *mainWindow) : QObject(mainWindow), m_main(mainWindow)
    {
        setObjectName(QStringLiteral("OwnedWindows"));
        // The filter sees the events of the whole application. As a child of the main window it is
        // destroyed, and so removed, together with it.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || w == m_main || !w->windowHandle())
            return false;
        QWindow *handle = w->windowHandle();
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Dialog && !handle->transientParent()) {
            // When the active window is not the main one, the dialog gets an owner that fails the
            // test below, so it is left unmarked and stays tied to that window.
            QWidget *active = QApplication::activeWindow();
            if (active && active != w && active->isVisible() && active->windowHandle())
                handle->setTransientParent(active->windowHandle());
        }
        const QWindow *owner = handle->transientParent();
        const bool ownedByMain =
            type == Qt::Window || (type == Qt::Dialog && (!owner || (m_main && owner == m_main->windowHandle())));
        if (ownedByMain) {
            // The Show event arrives before the platform maps the window, so the marking is queued
            // to run afterwards. The guarded pointer covers a window deleted in between.
            QPointer<QWidget> window(w);
            // Mapped as an ordinary window, it came up below the owned ones:
            // once marked it is raised among them.
            QMetaObject::invokeMethod(
                this, [window] {
                    if (window && window->isVisible() && OwnByMainWindow(window))
                        window->raise();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> m_main;
};

} // namespace
#endif

bool OwnByMainWindow(QWidget *window)
{
#ifdef QZ_X11_HINTS
    xcb_connection_t *c = connection();
    if (!window || !c || !window->isWindow() || !window->internalWinId()
        || (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog))
        return false;
    const xcb_window_t group = rootOf(c);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->internalWinId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &group);
    xcb_flush(c);
    return true;
#else
    Q_UNUSED(window);
    return false;
#endif
}

void KeepOwnedWindowsAbove(QWidget *mainWindow)
{
#ifdef QZ_X11_HINTS
    // The object name set in the constructor identifies an installed filter, so a second call adds
    // none.
    if (!mainWindow || !connection()
        || mainWindow->findChild<QObject *>(QStringLiteral("OwnedWindows"), Qt::FindDirectChildrenOnly))
        return;
    new OwnedWindows(mainWindow);
#else
    Q_UNUSED(mainWindow);
#endif
}

bool OwnedByMainWindow(const QWidget *window)
{
#ifdef QZ_X11_HINTS
    const QList<uint32_t> v = windowProperty(window, xcb_atom_t(XCB_ATOM_WM_TRANSIENT_FOR));
    // A non-empty v was read through a connection, so rootOf does not get a null one here.
    return v.size() == 1 && v[0] == rootOf(connection());
#else
    Q_UNUSED(window);
    return false;
#endif
}

} // namespace shell
