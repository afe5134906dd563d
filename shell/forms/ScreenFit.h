#pragma once
// Keeps a window on the screen. The sizes and places the windows are given
// were made for one screen; on a smaller one a window would stick out. A
// window that fits stays exactly where it was put; one that does not is
// moved into the screen's available area, and shrunk to it (its minimum
// size giving way) when it is larger than that area.

class QWidget;
class QRect;

namespace shell {

// Moves or shrinks the top-level window so that its frame lies inside the
// available area of its screen. Nothing changes for a window that fits.
void FitIntoScreen(QWidget *window);

// The frame the window has, or will have once the window manager has put
// its decorations round it (the frame of another framed window of the
// program when its own is not known yet).
QRect expectedFrameGeometry(const QWidget *window);

} // namespace shell
