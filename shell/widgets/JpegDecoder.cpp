#include "shell/widgets/JpegDecoder.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace shell {

namespace {

// libjpeg ends the process on a fatal error unless error_exit jumps back.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onFatalError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (a truncated file, for one) are not printed; what was decoded is
// shown as libjpeg leaves it.
void onMessage(j_common_ptr) {}

inline QRgb cmykToRgb(const JSAMPLE *p, bool inverted)
{
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (inverted) { // Adobe writes CMYK inverted
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    return qRgb((255 - c) * (255 - k) / 255, (255 - m) * (255 - k) / 255, (255 - y) * (255 - k) / 255);
}

} // namespace

QImage decodeJpegData(const QByteArray &data, QString *error)
{
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("Empty file");
        return QImage();
    }

    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = onFatalError;
    err.base.output_message = onMessage;
    err.message[0] = '\0';

    // Nothing with a destructor is created between a setjmp and a libjpeg
    // call that may jump back to it.
    if (setjmp(err.jump)) {
        if (error)
            *error = QString::fromLocal8Bit(err.message);
        jpeg_destroy_decompress(&cinfo);
        return QImage();
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);

    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    const int components = cinfo.output_components;

    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * static_cast<JDIMENSION>(components), 1);

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("Picture too large");
        jpeg_destroy_decompress(&cinfo);
        return QImage();
    }

    // Re-armed now that the image exists, so a failure while reading the
    // scan lines comes back here with the image still alive.
    if (setjmp(err.jump)) {
        if (error)
            *error = QString::fromLocal8Bit(err.message);
        jpeg_destroy_decompress(&cinfo);
        return QImage();
    }
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, row, 1);
        auto *out = reinterpret_cast<QRgb *>(bits + y * stride);
        const JSAMPLE *in = row[0];
        for (int x = 0; x < width; ++x, in += components) {
            if (components == 4)
                out[x] = cmykToRgb(in, cinfo.saw_Adobe_marker);
            else if (components == 3)
                out[x] = qRgb(in[0], in[1], in[2]);
            else
                out[x] = qRgb(in[0], in[0], in[0]);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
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
