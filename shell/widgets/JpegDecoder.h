#pragma once
// Decodes a JPEG file with libjpeg into an image. The viewer uses it for
// ".JPG" and ".JPEG" attachments, whatever Qt's own image plug-ins offer.

#include <QImage>
#include <QString>

namespace shell {

// The decoded picture (RGB32), or a null image when the file cannot be read
// or is not a JPEG; `error` then gets the reason when given.
QImage decodeJpegFile(const QString &path, QString *error = nullptr);
QImage decodeJpegData(const QByteArray &data, QString *error = nullptr);

} // namespace shell
