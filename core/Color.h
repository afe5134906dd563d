#pragma once
// Colour numbers as the program's texts write them: blue-green-red, so
// $FF0000 is blue and $0000FF red.

#include <QColor>

namespace qz {

QColor colorFromBgr(unsigned int bgr);
unsigned int colorToBgr(const QColor &color);

} // namespace qz
