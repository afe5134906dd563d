#pragma once
// Pictures kept in blob fields and files: BMP (Qt's reader), JPEG (decoded
// with libjpeg-turbo), and whatever else Qt reads (PNG, GIF).

#include <QByteArray>
#include <QImage>

namespace platform {

// Decodes by the bytes' signature; a null image when they are no picture.
QImage decodePicture(const QByteArray &bytes);
QImage decodeJpeg(const QByteArray &bytes);
QImage decodeBmp(const QByteArray &bytes);

} // namespace platform
