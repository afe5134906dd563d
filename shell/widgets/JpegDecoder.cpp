/*
 * Both functions report failure by a null image and an optional reason; the file version reads the
 * bytes and passes them to the data version.
 */
#include "shell/widgets/JpegDecoder.h"

#include "platform/ui/Picture.h"

#include <QFile>

namespace shell {

QImage decodeJpegData(const QByteArray &data, QString *error)
{
    QImage image = platform::decodeJpeg(data);
    // On success error keeps its old content, so test the image, not the string.
    if (image.isNull() && error)
        *error = data.isEmpty() ? QStringLiteral("Empty file") : QStringLiteral("Not a readable JPEG picture");
    return image;
}

QImage decodeJpegFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return QImage();
    }
    return decodeJpegData(file.readAll(), error);
}

} // namespace shell
