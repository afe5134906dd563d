/*
 * Converts between BGR colour numbers and QColor by masking and shifting bytes: $FF8000 gives red
 * 0, green 128, blue 255.
 */
#include "core/Color.h"

namespace qz {

QColor colorFromBgr(unsigned int bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

unsigned int colorToBgr(const QColor &c)
{
    // Alpha is dropped; the top byte stays 0.
    return static_cast<unsigned int>(c.red()) | (static_cast<unsigned int>(c.green()) << 8)
           | (static_cast<unsigned int>(c.blue()) << 16);
}

} // namespace qz
