#pragma once
// Window-manager hints of the main window and the windows it owns. The main
// window stays where it was placed: on X11 it asks the window manager,
// through the Motif hints, for every function except moving, so that a
// window manager that honours them does not let it be dragged by its title
// bar. The business windows stay above the main window (see OwnByMainWindow).
// Elsewhere (and with window managers that ignore the hints) nothing changes.

class QWidget;

namespace shell {

// Sets the hint on the window's native window; false where it cannot be set
// (no X11 display).
bool ForbidMoving(QWidget *window);

// Whether the window carries the hint (false where there is no X11 display).
bool MovingForbidden(const QWidget *window);

// Whether the window manager offers moving the window (_NET_WM_ALLOWED_ACTIONS
// holds _NET_WM_ACTION_MOVE); -1 when it does not say or there is no X11.
int WindowManagerAllowsMoving(const QWidget *window);

// Whether the window manager offers the action (an atom name such as
// "_NET_WM_ACTION_MINIMIZE") on the window; -1 when it does not say or
// there is no X11.
int WindowManagerAllowsAction(const QWidget *window, const char *action);

// Business windows are owned by the main window and stay above it. On X11
// a top-level window (type Qt::Window or Qt::Dialog) is marked transient for
// the program's window group: WM_TRANSIENT_FOR holds the root window, the
// convention window managers honour as "transient for every ordinary window
// of the group", and the main window is the group's only one. It keeps its
// own title bar buttons and is minimised on its own; marking it transient
// for the main window itself would let a window manager such as openbox
// minimise the main window with it. False where it cannot be set (no X11
// display, another type of window, or no native window yet).
bool OwnByMainWindow(QWidget *window);

// Installed once by the main window: from then on every ordinary window, and
// every dialog that the main window owns or that has no owner, is marked
// after each showing (the platform rewrites the property whenever it shows
// a window), so that the main window's own dialogs come up above the
// business windows too; a dialog shown without an owner first takes the
// active window as its owner. Does nothing without X11.
void KeepOwnedWindowsAbove(QWidget *mainWindow);

// Whether the window's native window carries that mark (false without X11).
bool OwnedByMainWindow(const QWidget *window);

} // namespace shell
