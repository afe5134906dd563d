#include "shell/mainwindow/WindowHints.h"

#include <QGuiApplication>
#include <QList>
#include <QWidget>

#if defined(QZ_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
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
constexpr uint32_t kFuncAll = 1;
constexpr uint32_t kDecorBorder = 2, kDecorResizeHandle = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32,
                   kDecorMaximize = 64;

xcb_connection_t *connection()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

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
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < n; ++i)
            values << data[i];
    }
    std::free(reply);
    return values;
}

} // namespace
#endif

bool ForbidMoving(QWidget *window)
{
#ifdef QZ_X11_HINTS
    xcb_connection_t *c = connection();
    if (!window || !c)
        return false;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t hints = atom(c, "_MOTIF_WM_HINTS");
    if (hints == xcb_atom_t(XCB_ATOM_NONE))
        return false;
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
    xcb_connection_t *c = connection();
    if (!window || !c || !window->internalWinId())
        return false;
    const QList<uint32_t> v = property(c, xcb_window_t(window->internalWinId()), atom(c, "_MOTIF_WM_HINTS"));
    return v.size() >= 2 && (v[0] & kHintsFunctions) && !(v[1] & kFuncAll) && !(v[1] & kFuncMove);
#else
    Q_UNUSED(window);
    return false;
#endif
}

int WindowManagerAllowsMoving(const QWidget *window)
{
#ifdef QZ_X11_HINTS
    xcb_connection_t *c = connection();
    if (!window || !c || !window->internalWinId())
        return -1;
    const QList<uint32_t> actions =
        property(c, xcb_window_t(window->internalWinId()), atom(c, "_NET_WM_ALLOWED_ACTIONS"));
    if (actions.isEmpty())
        return -1;
    return actions.contains(atom(c, "_NET_WM_ACTION_MOVE")) ? 1 : 0;
#else
    Q_UNUSED(window);
    return -1;
#endif
}

} // namespace shell
