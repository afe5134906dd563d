#pragma once
// The template stream: one byte stream per template or built page, read and
// written field by field (little-endian, no gaps; texts as GBK bytes after an
// int32 byte count; flags one byte; pictures as complete BMP file images;
// fonts as 60-byte logical-font records). Three versions are read, the
// newest is always written:
//   0xAA55 base layout, 0xAA56 adds the display format after each cell text,
//   0xAA57 adds the picture flag and picture after the display format.

#include "platform/data/Errors.h"
#include "reports/ReportModel.h"

#include <QList>

class QIODevice;
class TReportControl;

namespace qz {

constexpr quint16 TemplateVersionBase = 0xAA55;
constexpr quint16 TemplateVersionFormat = 0xAA56;
constexpr quint16 TemplateVersionPicture = 0xAA57;

enum class TemplateReadResult {
    Ok,
    BadVersion, // the first word is none of the three versions
    Corrupt     // counts, sizes or references that do not fit, or the stream ends early
};

struct TemplateReadOptions {
    bool keepDisplayFormat = true; // the page reader drops them
    TReportControl *grid = nullptr; // set as Grid of every row read
};

// Reads one template from the device's current position into fresh rows.
// On success `rows` (which must come in empty) receives the rows, owned by
// the caller, and `settings` the header and trailer; the rows' geometry is
// as stored, so the caller lays them out. On failure nothing is handed out
// and both arguments are left as they were.
TemplateReadResult readTemplate(QIODevice &in, TReportPageSettings &settings, QList<TReportLine *> &rows,
                                const TemplateReadOptions &options = {});

// Writes the template at the device's current position, version 0xAA57,
// with the settings as given (the editor sets the zoom to 100 first).
// Without `writeDisplayFormats` every display format is written empty (the
// page writer does so). Texts longer than the model's limit are cut to it.
// Returns false when the device refuses the bytes.
bool writeTemplate(QIODevice &out, const TReportPageSettings &settings, const QList<TReportLine *> &rows,
                   bool writeDisplayFormats = true);

// A template file that cannot be opened or created: the platform's file
// error, raised to the caller.
class TemplateFileError : public platform::Error {
public:
    TemplateFileError(const QString &fileName, const QString &reason);
    QString kindName() const override { return QStringLiteral("EFOpenError"); }
};

// A BMP file image of an empty picture, written for a cell whose picture
// flag is set while it holds no picture.
QByteArray emptyBmp();

} // namespace qz
