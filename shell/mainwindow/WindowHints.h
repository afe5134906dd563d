#pragma once
// Window-manager hints of the main window. The main window stays where it
// was placed: on X11 it asks the window manager, through the Motif hints,
// for every function except moving, so that a window manager that honours
// them does not let it be dragged by its title bar. Elsewhere (and with
// window managers that ignore the hints) nothing changes.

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

} // namespace shell
