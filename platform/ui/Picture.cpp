/*
 * Turns raw image bytes into a QImage, choosing the decoder by their first bytes: "BM" goes to
 * Qt's BMP reader, FF D8 to libjpeg, and other non-empty input to Qt's own format detection. The
 * JPEG path keeps its state in a JpegJob owned by decodeJpeg, while runJpeg does the libjpeg
 * calls, because a fatal libjpeg error arrives as a long jump. Input that cannot be decoded gives
 * a null image.
 */
#include "platform/ui/Picture.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform {

namespace {

// manager must stay the first member: libjpeg hands jpegFailed only the jpeg_error_mgr pointer,
// which is cast back to the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr)
{
}

// Everything the decoder touches lives here, so nothing local is clobbered
// when libjpeg jumps back on an error.
struct JpegJob {
    jpeg_decompress_struct info;
    JpegError error;
    QImage image;
    QByteArray row;
    bool adobeInverted = false;
};

bool runJpeg(JpegJob *job, const unsigned char *data, unsigned long size)
{
    job->info.err = jpeg_std_error(&job->error.manager);
    job->error.manager.error_exit = jpegFailed;
    job->error.manager.output_message = jpegQuiet;
    // Gives 0 on the first pass and 1 after a jump from jpegFailed, so a fatal error in a libjpeg
    // call below ends here.
    if (setjmp(job->error.jump)) {
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    jpeg_create_decompress(&job->info);
    jpeg_mem_src(&job->info, data, size);
    jpeg_save_markers(&job->info, JPEG_APP0 + 14, 0xFFFF);
    if (jpeg_read_header(&job->info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    const bool cmyk = job->info.jpeg_color_space == JCS_CMYK || job->info.jpeg_color_space == JCS_YCCK;
    // libjpeg does not convert CMYK to RGB, so such pictures are read as CMYK and converted below;
    // BGRX matches Format_RGB32 in little-endian memory and is read straight into the image.
    job->info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    job->adobeInverted = cmyk && job->info.saw_Adobe_marker;
    jpeg_start_decompress(&job->info);
    job->image = QImage(int(job->info.output_width), int(job->info.output_height), QImage::Format_RGB32);
    if (job->image.isNull()) {
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    if (cmyk)
        job->row.resize(qsizetype(job->info.output_width) * 4);
    while (job->info.output_scanline < job->info.output_height) {
        const int y = int(job->info.output_scanline);
        if (!cmyk) {
            JSAMPROW line = job->image.scanLine(y);
            jpeg_read_scanlines(&job->info, &line, 1);
            continue;
        }
        JSAMPROW line = reinterpret_cast<JSAMPROW>(job->row.data());
        jpeg_read_scanlines(&job->info, &line, 1);
        QRgb *out = reinterpret_cast<QRgb *>(job->image.scanLine(y));
        for (unsigned x = 0; x < job->info.output_width; ++x) {
            int c = line[x * 4], m = line[x * 4 + 1], ye = line[x * 4 + 2], k = line[x * 4 + 3];
            if (!job->adobeInverted) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            // By now 255 means no ink. Plain values c = 0 and k = 55 become 255 and 200, giving
            // red 255 * 200 / 255 = 200.
            out[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
        }
    }
    jpeg_finish_decompress(&job->info);
    jpeg_destroy_decompress(&job->info);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return QImage();
    JpegJob job;
    if (!runJpeg(&job, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size()))
        return QImage();
    return job.image;
}

QImage decodeBmp(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "BMP");
}

QImage decodePicture(const QByteArray &bytes)
{
    if (bytes.size() >= 2 && bytes.startsWith("BM"))
        return decodeBmp(bytes);
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8)
        return decodeJpeg(bytes);
    if (bytes.isEmpty())
        return QImage();
    return QImage::fromData(bytes);
}

} // namespace platform
