#include "reports/QZExcel.h"

#include "core/Common.h"
#include "core/Gbk.h"
#include "platform/data/Database.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QUrl>

#include <charconv>
#include <cstring>
#include <xlsxwriter.h>

namespace reports {

namespace {

int byteLength(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return qz::gbkLength(text);
    }
    return int(text.size());
}

} // namespace

bool excelKeepsAsText(const QString &trimmed)
{
    const int bytes = byteLength(trimmed);
    return bytes > 10 || (bytes > 8 && !trimmed.contains(QLatin1Char('.')));
}

namespace {

// The number rule over UTF-16 units or ASCII bytes alike.
template<typename Unit> bool numberOf(const Unit *t, int n, double *value)
{
    // sign, integer digits (optionally grouped by thousands), fraction
    if (n == 0 || n > 40)
        return false;
    auto isDigit = [](Unit c) { return c >= Unit('0') && c <= Unit('9'); };
    int i = 0;
    if (t[0] == Unit('+') || t[0] == Unit('-'))
        ++i;
    const int intStart = i;
    int digits = 0, groupDigits = 0;
    bool grouped = false;
    while (i < n) {
        const Unit c = t[i];
        if (isDigit(c)) {
            ++digits;
            ++groupDigits;
        } else if (c == Unit(',')) {
            if ((!grouped && (groupDigits < 1 || groupDigits > 3)) || (grouped && groupDigits != 3))
                return false;
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
        ++i;
    }
    if (grouped && groupDigits != 3)
        return false;
    const int intDigits = digits;
    if (intDigits > 1 && t[intStart] == Unit('0'))
        return false; // "007" keeps its zeros as a text
    if (i < n && t[i] == Unit('.')) {
        ++i;
        while (i < n && isDigit(t[i])) {
            ++digits;
            ++i;
        }
    }
    if (i != n || digits == 0)
        return false;
    // The text is now known to be plain ASCII digits with an optional sign,
    // commas and one point: converted from a byte copy without the commas
    // (correctly rounded, as any exact conversion), not through the locale
    // machinery of QString::toDouble, which cost most of an export's time.
    char buf[48];
    int len = 0;
    for (int k = t[0] == Unit('+') ? 1 : 0; k < n; ++k) {
        if (t[k] != Unit(','))
            buf[len++] = char(t[k]);
    }
    double d = 0;
    const auto [end, error] = std::from_chars(buf, buf + len, d);
    if (error != std::errc() || end != buf + len)
        return false;
    if (value)
        *value = d;
    return true;
}

} // namespace

bool excelAsciiNumber(QByteArrayView trimmed, double *value)
{
    return numberOf(trimmed.data(), int(qMin<qsizetype>(trimmed.size(), 41)), value);
}

bool excelNumber(const QString &trimmed, double *value)
{
    return numberOf(reinterpret_cast<const char16_t *>(trimmed.utf16()), int(qMin<qsizetype>(trimmed.size(), 41)),
                    value);
}

QString excelSheetName(const QString &name)
{
    static const QString invalid = QStringLiteral("[]:*?/\\");
    QString out;
    for (QChar c : name.trimmed())
        out += invalid.contains(c) ? QLatin1Char('_') : c;
    while (out.startsWith(QLatin1Char('\'')))
        out.remove(0, 1);
    // Count characters (code points), not UTF-16 units.
    QString cut;
    int count = 0;
    for (qsizetype i = 0; i < out.size() && count < 31; ++i, ++count) {
        cut += out.at(i);
        if (out.at(i).isHighSurrogate() && i + 1 < out.size())
            cut += out.at(++i);
    }
    while (cut.endsWith(QLatin1Char('\'')))
        cut.chop(1);
    if (cut.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        cut += QLatin1Char('_');
    if (cut.trimmed().isEmpty())
        cut = QStringLiteral("Sheet1");
    return cut;
}

} // namespace reports

namespace {

void warn(const QString &text)
{
    qz::ShowWarningMessage(text);
}

bool openingSuppressed()
{
    return qEnvironmentVariableIsSet("QZCARD_TEST") || QGuiApplication::platformName() == QLatin1String("offscreen");
}

// Writes the cells of one sheet in row order (the workbook is written in
// constant memory, so no row may be revisited).
class SheetWriter {
public:
    SheetWriter(lxw_workbook *book, lxw_worksheet *sheet) : m_sheet(sheet)
    {
        m_text = workbook_add_format(book);
        format_set_num_format_index(m_text, 49); // the built-in text format "@"
    }

    bool ok() const { return m_ok; }

    // A value under the text rule: kept as text, an ordinary number, or a
    // plain text the sheet shows as it is.
    void value(int row, int col, const QString &raw)
    {
        const QString t = raw.trimmed();
        if (t.isEmpty() || !m_ok)
            return;
        double d = 0;
        if (reports::excelKeepsAsText(t))
            string(row, col, t, m_text);
        else if (reports::excelNumber(t, &d))
            check(worksheet_write_number(m_sheet, row, col, d, nullptr));
        else
            string(row, col, t, nullptr);
    }

    // The same for a value given as UTF-8 bytes, written as they are when
    // they are exactly what the text would be written as: well-formed, with
    // no zero byte, no byte order mark, no noncharacter and no space at
    // either end outside ASCII (which the text trims). False when the
    // bytes were not used; the caller then writes the text.
    bool utf8Value(int row, int col, QByteArrayView raw)
    {
        const unsigned char *b = reinterpret_cast<const unsigned char *>(raw.data());
        qsizetype n = raw.size();
        if (n > 32767 || (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF))
            return false;
        auto space = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (n > 0 && space(*b)) {
            ++b;
            --n;
        }
        while (n > 0 && space(b[n - 1]))
            --n;
        // One pass: well-formedness, the GBK length, and a point.
        int gbk = 0;
        bool ascii = true, point = false;
        char32_t first = 0, last = 0;
        for (qsizetype i = 0; i < n;) {
            const unsigned char c = b[i];
            if (c < 0x80) {
                if (c == 0)
                    return false;
                point = point || c == '.';
                last = c;
                ++gbk;
                ++i;
                continue;
            }
            ascii = false;
            int extra;
            char32_t cp, min;
            if (c >= 0xC2 && c <= 0xDF) {
                extra = 1, cp = c & 0x1F, min = 0x80;
            } else if (c >= 0xE0 && c <= 0xEF) {
                extra = 2, cp = c & 0x0F, min = 0x800;
            } else if (c >= 0xF0 && c <= 0xF4) {
                extra = 3, cp = c & 0x07, min = 0x10000;
            } else {
                return false;
            }
            for (int k = 1; k <= extra; ++k) {
                if (i + k >= n || (b[i + k] & 0xC0) != 0x80)
                    return false;
                cp = (cp << 6) | (b[i + k] & 0x3F);
            }
            if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xFDD0 && cp <= 0xFDEF)
                || (cp & 0xFFFE) == 0xFFFE)
                return false;
            if (i == 0)
                first = cp;
            last = cp;
            gbk += cp == 0x20AC ? 1 : 2;
            i += extra + 1;
        }
        if (!ascii && (QChar::isSpace(first) || QChar::isSpace(last)))
            return false; // the text trims these too: left to it
        if (n == 0 || !m_ok)
            return true;
        const QByteArrayView t(reinterpret_cast<const char *>(b), n);
        const bool keepsAsText = gbk > 10 || (gbk > 8 && !point);
        double d = 0;
        if (!keepsAsText && ascii && reports::excelAsciiNumber(t, &d)) {
            check(worksheet_write_number(m_sheet, row, col, d, nullptr));
            return true;
        }
        m_buffer.resize(n);
        std::memcpy(m_buffer.data(), b, size_t(n));
        check(worksheet_write_string(m_sheet, row, col, m_buffer.constData(), keepsAsText ? m_text : nullptr));
        return true;
    }

    void text(int row, int col, const QString &t)
    {
        if (!t.isEmpty() && m_ok)
            string(row, col, t, nullptr);
    }

    void number(int row, int col, double d)
    {
        if (m_ok)
            check(worksheet_write_number(m_sheet, row, col, d, nullptr));
    }

private:
    void string(int row, int col, const QString &t, lxw_format *format)
    {
        // A cell holds at most 32767 characters.
        constexpr qsizetype maxChars = 32767;
        const QByteArray utf8 = (t.size() > maxChars ? t.left(maxChars) : t).toUtf8();
        check(worksheet_write_string(m_sheet, row, col, utf8.constData(), format));
    }
    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            m_ok = false;
    }

    lxw_worksheet *m_sheet;
    lxw_format *m_text = nullptr;
    QByteArray m_buffer; // a cell's bytes, with the terminating zero
    bool m_ok = true;
};

// A cell of the heading or footer rows, kept until its row is written.
struct PendingCell {
    QString text;
    bool underRule = true; // the text rule applies (else written as plain text)
};
using PendingRows = QMap<int, QMap<int, PendingCell>>;

void writePending(SheetWriter &w, const PendingRows &rows)
{
    for (auto r = rows.begin(); r != rows.end(); ++r) {
        for (auto c = r->begin(); c != r->end(); ++c) {
            if (c->underRule)
                w.value(r.key(), c.key(), c->text);
            else
                w.text(r.key(), c.key(), c->text);
        }
    }
}

} // namespace

TQZExcel::TQZExcel(QObject *parent) : QObject(parent) {}

QString TQZExcel::newWorkbookPath() const
{
    const QString folder = OutputFolder.isEmpty() ? platform::Database::dataRoot() + QStringLiteral("/Export")
                                                  : OutputFolder;
    QString base = ReportName.trimmed().left(60); // file names stay well within the file system's limit
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : base)
        if (bad.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    base += QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString path = folder + QLatin1Char('/') + base + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + base + QStringLiteral("-%1.xlsx").arg(n);
    return path;
}

void TQZExcel::ExportToExcel(const reports::TExcelFieldArray &fields, const reports::TExcelFieldArray &headings,
                             const reports::TExcelFieldArray &footers)
{
    m_lastWorkbook.clear();
    if (!DataSet || !DataSet->isOpen()) {
        warn(QStringLiteral("没有数据源"));
        return;
    }
    if (ReportName.trimmed().isEmpty()) {
        warn(QStringLiteral("没有报表名称"));
        return;
    }
    DataSet->first();
    if (DataSet->eof()) {
        warn(QStringLiteral("没有数据"));
        return;
    }

    const QString path = newWorkbookPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        warn(QStringLiteral("Excel打开过程发生错误"));
        return;
    }
    const QByteArray pathBytes = QFile::encodeName(path);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(pathBytes.constData(), &options);
    const QByteArray sheetName = reports::excelSheetName(ReportName).toUtf8();
    lxw_worksheet *sheet = book ? workbook_add_worksheet(book, sheetName.constData()) : nullptr;
    if (!sheet) {
        if (book)
            workbook_close(book);
        QFile::remove(path);
        warn(QStringLiteral("Excel打开过程发生错误"));
        return;
    }
    SheetWriter w(book, sheet);

    // Rows and columns below are 0-based. The heading texts take one row,
    // or two when they carry a label; the caption row comes after the
    // deepest of them, so no heading is overwritten by the captions.
    PendingRows top;
    int captionRow = 0;
    for (qsizetype i = 0; i < headings.size(); ++i) {
        const reports::TExcelFieldName &h = headings.at(i);
        if (h.FieldName.isEmpty())
            continue;
        if (!h.Caption.isEmpty()) {
            top[0][int(i)] = {h.Caption, false};
            top[1][int(i)] = {h.FieldName, true};
            captionRow = qMax(captionRow, 2);
        } else {
            top[0][int(i)] = {h.FieldName, true};
            captionRow = qMax(captionRow, 1);
        }
    }
    const int offset = ID ? 1 : 0;
    if (ID)
        top[captionRow][0] = {QStringLiteral("序号"), false};
    for (qsizetype i = 0; i < fields.size(); ++i)
        top[captionRow][offset + int(i)] = {fields.at(i).Caption, false};
    writePending(w, top);

    bool anyField = false;
    for (const auto &f : fields)
        anyField = anyField || !f.FieldName.isEmpty();
    int row = captionRow + 1;
    int counter = 1;
    for (DataSet->first(); !DataSet->eof() && w.ok(); DataSet->next()) {
        if (ID && anyField)
            w.number(row, 0, counter);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString &name = fields.at(i).FieldName;
            if (name.isEmpty())
                continue;
            QByteArrayView utf8;
            char number[32];
            int length = -1;
            if (DataSet->textUtf8(name, &utf8) || (length = DataSet->numberText(name, number)) >= 0) {
                if (length >= 0)
                    utf8 = QByteArrayView(number, length);
                if (w.utf8Value(row, offset + int(i), utf8))
                    continue;
            }
            w.value(row, offset + int(i), DataSet->text(name));
        }
        ++counter;
        ++row;
    }
    while (!DataSet->eof()) // a failed write still leaves the data set at its end
        DataSet->next();

    // Footer texts stand under the columns of the same entry.
    PendingRows bottom;
    for (qsizetype i = 0; i < footers.size(); ++i) {
        const reports::TExcelFieldName &f = footers.at(i);
        if (f.FieldName.isEmpty())
            continue;
        const int col = offset + int(i);
        if (!f.Caption.isEmpty()) {
            bottom[row][col] = {f.Caption, false};
            bottom[row + 1][col] = {f.FieldName, true};
        } else {
            bottom[row][col] = {f.FieldName, true};
        }
    }
    writePending(w, bottom);

    const bool written = w.ok();
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR || !QFileInfo::exists(path)) {
        QFile::remove(path);
        warn(QStringLiteral("Excel打开过程发生错误"));
        return;
    }
    m_lastWorkbook = path;
    if (!written)
        warn(QStringLiteral("Excel打开过程发生错误"));
    bool opened = false;
    if (OpenWorkbook)
        opened = OpenWorkbook(path);
    else if (openingSuppressed())
        return;
    else
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // Without a spreadsheet program the workbook is still written: say where
    // (the export did not fail, so nothing asks for a program to be installed).
    if (!opened)
        warn(QStringLiteral("数据已经导出到文件：") + QDir::toNativeSeparators(path));
}
