#pragma once
// The pictures of the main window's tool buttons, section buttons and
// section shortcuts, drawn at run time: a rounded tile in the colour of the
// command's menu with one character that names the command.

#include <QPixmap>
#include <QString>

namespace shell {

// The picture of a command of the command table (by its name).
QPixmap commandPicture(const QString &commandName, int size);
// The picture of a section button (sections 1 to 4).
QPixmap sectionPicture(int section, int size);
// The tile itself: `glyph` on a tile of colour `tile`.
QPixmap drawTile(const QString &glyph, const QColor &tile, int size);

} // namespace shell
