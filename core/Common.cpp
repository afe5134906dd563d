/*
 * Supplies shared helpers for message boxes, SQL access, text formatting, files, command enabling
 * and date picking. Message boxes and the date dialog run through platform::DialogPresenter. Most
 * SQL calls end in runQuery, which throws on failure; the ExecSQL family turns that into false,
 * while the query and value functions let it reach the caller. FormatPattern fills in the text for
 * the Fmt variants and throws when pattern and arguments disagree. The command functions keep no
 * state of their own: their nesting counters belong to the caller and must be passed in again on
 * every call.
 */
#include "core/Common.h"

#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/TDateForm.h"
#include "core/Tag.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Text.h"
#include "platform/ui/DialogPresenter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSqlError>
#include <QSqlRecord>
#include <QWidget>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qz {

// ---- Message boxes -------------------------------------------------------

namespace {

QWidget *activeForm()
{
    // Without a QApplication, as in a console process, there are no widgets to ask, so the box
    // gets no owner.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    // No window is active while another program has the focus; an open modal dialog then still
    // serves as owner.
    return QApplication::activeModalWidget();
}

QMessageBox::StandardButton showBox(platform::MessageKind kind, const QString &title, const QString &text,
                                    QWidget *owner, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    // The owner comes forward before the box opens, so the box does not appear over a window that
    // is hidden behind others. A null owner skips this.
    if (owner)
        ForceFocusWindow(owner);
    return platform::DialogPresenter::current().message({.kind = kind,
                                                         .title = title,
                                                         .text = text,
                                                         .owner = owner,
                                                         .topmost = true,
                                                         .buttons = buttons,
                                                         .defaultButton = defaultButton});
}

const QString kInfoTitle = QStringLiteral("提示信息");
const QString kErrorTitle = QStringLiteral("错误信息");

} // namespace

void ShowWarningMessage(const QString &text)
{
    showBox(platform::MessageKind::Warning, kInfoTitle, text, activeForm(), QMessageBox::Ok, QMessageBox::Ok);
}

void ShowErrorMessage(const QString &text)
{
    showBox(platform::MessageKind::Error, kErrorTitle, text, activeForm(), QMessageBox::Ok, QMessageBox::Ok);
}

bool ConfirmMessage(const QString &text)
{
    // Yes is the default button, so Enter confirms. Every result other than Yes counts as a
    // refusal.
    return showBox(platform::MessageKind::Question, kInfoTitle, text + QStringLiteral(" ?"), activeForm(),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

void ShowWarningMessageTo(QWidget *owner, const QString &text)
{
    showBox(platform::MessageKind::Warning, kInfoTitle, text, owner, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowErrorMessageTo(QWidget *owner, const QString &text)
{
    showBox(platform::MessageKind::Error, kErrorTitle, text, owner, QMessageBox::Ok, QMessageBox::Ok);
}

// The search starts at the parent, so a widget passed in is not considered itself. For an action
// whose parent is a button on a form, the button is found first and its top-level window returned.
// The object must not be null; without a widget among its ancestors the result is null.
QWidget *OwnerWindowOf(const QObject *object)
{
    for (QObject *o = object->parent(); o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->window();
    return nullptr;
}

void ForceFocusWindow(QWidget *window)
{
    if (!window)
        return;
    // The argument may be a child widget; raising and activating apply to its top-level window.
    QWidget *top = window->window();
    top->raise();
    top->activateWindow();
    if (window->isWindow()) {
        // A window that already has a focus widget keeps it; setting the focus on the window
        // itself would take it away from the control the user is in.
        if (!window->focusWidget())
            window->setFocus(Qt::OtherFocusReason);
    } else {
        window->setFocus(Qt::OtherFocusReason);
    }
}

// ---- SQL helpers ---------------------------------------------------------

platform::EngineError EngineErrorOf(const QSqlDatabase &db, const QSqlError &error)
{
    // Text that is not a number converts to 0, which is treated below as "no code known".
    int code = error.nativeErrorCode().toInt();
    if (sqlite3 *h = platform::Database::handle(db)) {
        // The driver may report the primary code; the connection still
        // holds the extended one of the same failure.
        const int extended = sqlite3_extended_errcode(h);
        // Code 19 (constraint) with extended code 2067 (unique constraint) matches, as 2067 & 0xFF
        // is 19, and the more precise 2067 is used. A different low byte belongs to some other
        // failure and is ignored.
        if (code == 0 || (code <= 0xFF && (extended & 0xFF) == code))
            code = extended;
    }
    // 0 is SQLITE_OK, and an error must not carry the success code.
    if (code == 0)
        code = SQLITE_ERROR;
    // The engine's own text is preferred; text() is the fallback for failures the driver reports
    // without one.
    QString message = error.databaseText();
    if (message.isEmpty())
        message = error.text();
    return platform::EngineError::fromSqlite(code, message);
}

namespace {

platform::EngineError notOpenError(const QSqlDatabase &db)
{
    return platform::EngineError::fromSqlite(
        SQLITE_CANTOPEN, QStringLiteral("database %1 is not open").arg(db.connectionName()));
}

// Runs the statement and returns the query positioned before its first row;
// raises the engine error, leaving no query behind, when it fails. Without
// parameters the text runs unprepared unless it is to be run again.
std::unique_ptr<QSqlQuery> runQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &params,
                                    bool forwardOnly, bool prepared = false)
{
    // Checked first, so a closed connection is reported as SQLITE_CANTOPEN with its name instead
    // of as a failure of the statement.
    if (!db.isOpen())
        throw notOpenError(db);
    auto q = std::make_unique<QSqlQuery>(db);
    q->setForwardOnly(forwardOnly);
    bool ok;
    if (params.isEmpty() && !prepared) {
        ok = q->exec(sql);
    } else {
        ok = q->prepare(sql);
        if (ok) {
            // Values are bound by position, so params must follow the order of the placeholders.
            for (const QVariant &p : params)
                q->addBindValue(p);
            ok = q->exec();
        }
    }
    if (!ok) {
        // The error is read while the query still exists, since lastError() belongs to it. Only
        // then is the query destroyed, which releases its statement before the exception reaches a
        // handler that may use the connection again.
        platform::EngineError e = EngineErrorOf(db, q->lastError());
        q.reset();
        throw e;
    }
    return q;
}

QString valueText(const QVariant &v)
{
    if (v.isNull())
        return {};
    // Floating-point values go through FloatToText, so numbers read from the database are written
    // the same way as in FormatPattern's plain %g.
    const int type = v.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return FloatToText(v.toDouble());
    return v.toString();
}

} // namespace

bool ExecSQL(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    // A closed connection and a failing statement both end as false; the message is lost to the
    // caller.
    try {
        runQuery(db, sql, params, true);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool ExecSQL(const QString &databaseName, const QString &sql, const QVariantList &params)
{
    return ExecSQL(platform::Database::connection(databaseName), sql, params);
}

bool ExecSQLFmt(const QString &databaseName, const QString &pattern, const QVariantList &args)
{
    QString sql;
    try {
        // A pattern that does not fit its arguments counts as a failed statement here, whereas
        // GetSQLValueFmt and GetSQLRowFmt let the ConversionError through.
        sql = FormatPattern(pattern, args);
    } catch (const std::exception &) {
        return false;
    }
    return ExecSQL(databaseName, sql);
}

std::unique_ptr<QSqlQuery> OpenQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    // Not forward-only, so the caller may move back or start over with first(), as
    // FillComboFromQuery does. The first next() reaches the first row.
    return runQuery(db, sql, params, false);
}

std::unique_ptr<QSqlQuery> OpenQuery(const QString &databaseName, const QString &sql, const QVariantList &params)
{
    return OpenQuery(platform::Database::connection(databaseName), sql, params);
}

// Runs a statement that is needed repeatedly and keeps it prepared in kept between calls. The
// returned reference points into kept: the next call with the same pointer replaces its rows or
// destroys it, so reading must be finished by then.
QSqlQuery &OpenKeptQuery(std::unique_ptr<QSqlQuery> &kept, const QString &databaseName, const QString &sql,
                         const QVariantList &params)
{
    const QSqlDatabase db = platform::Database::connection(databaseName);
    // The driver of a closed connection is gone (or finalized its
    // statements): the kept query then fails and is prepared again.
    if (kept && db.isOpen() && kept->driver() == db.driver() && kept->lastQuery() == sql) {
        for (qsizetype i = 0; i < params.size(); ++i)
            kept->bindValue(int(i), params[i]);
        // Running again only needs new values bound. A failure here is not reported but falls
        // through to a fresh preparation, whose own failure does throw.
        if (kept->exec())
            return *kept;
    }
    // The old statement is released before the new one is prepared, and kept stays empty if
    // runQuery throws.
    kept.reset();
    kept = runQuery(db, sql, params, true, true);
    return *kept;
}

std::unique_ptr<QSqlQuery> OpenQueryFor(const QString &databaseName, const QString &sql, QWidget *window,
                                        const QVariantList &params)
{
    try {
        return OpenQuery(databaseName, sql, params);
    } catch (...) {
        // The window comes forward first, so that it is in front when a handler further up reports
        // the error. The bare throw passes on the original exception.
        ForceFocusWindow(window);
        throw;
    }
}

QString GetSQLValue(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    // No row and a NULL in the first column both give a null string; a failing statement throws
    // instead.
    auto q = runQuery(db, sql, params, true);
    if (!q->next())
        return {};
    return valueText(q->value(0));
}

QString GetSQLValue(const QString &databaseName, const QString &sql, const QVariantList &params)
{
    return GetSQLValue(platform::Database::connection(databaseName), sql, params);
}

QString GetSQLValueFmt(const QString &databaseName, const QString &pattern, const QVariantList &args)
{
    return GetSQLValue(databaseName, FormatPattern(pattern, args));
}

// True only when the scan reached the end without meeting a value twice; NULLs do not count, and
// an empty table gives true. False also covers a missing handle, a failed preparation and a read
// error, so it does not prove a duplicate. Table and column names enter the SQL text as they are.
bool NoValueShared(const QString &databaseName, const QString &table, const QString &column)
{
    sqlite3 *db = platform::Database::handle(databaseName);
    if (!db)
        return false;
    const QByteArray sql = (QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                            QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NOT NULL ORDER BY ") + column)
                               .toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    // Equal values sort next to each other: each is compared with the one
    // before it as the database compares them (numbers by value, texts and
    // blobs byte by byte).
    std::string previous;
    double previousNumber = 0;
    // 0 is no SQLite column type, so the first row cannot equal a predecessor.
    int previousType = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const int type = sqlite3_column_type(statement, 0);
        bool same = false;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            const double number = sqlite3_column_double(statement, 0);
            // Integer and float compare across types: 3 followed by 3.0 is a duplicate.
            same = (previousType == SQLITE_INTEGER || previousType == SQLITE_FLOAT) && number == previousNumber;
            previousNumber = number;
        } else {
            // SQLite returns a null pointer for a zero-length blob, hence the empty string in its
            // place. The type must match as well, so a text and a blob with the same bytes stay
            // different.
            const char *bytes = static_cast<const char *>(sqlite3_column_blob(statement, 0));
            const int size = sqlite3_column_bytes(statement, 0);
            same = type == previousType && previous.compare(0, previous.size(), bytes ? bytes : "", size) == 0;
            previous.assign(bytes ? bytes : "", size);
        }
        // Leaving here keeps rc at SQLITE_ROW, so the final comparison with SQLITE_DONE gives
        // false, as it does for an error code.
        if (same)
            break;
        previousType = type;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

double GetSQLNumber(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    // The value takes the way through text, so MoneyToFloat also decides what an empty result,
    // from no row or a NULL, amounts to.
    return MoneyToFloat(GetSQLValue(db, sql, params));
}

double GetSQLNumber(const QString &databaseName, const QString &sql, const QVariantList &params)
{
    return GetSQLNumber(platform::Database::connection(databaseName), sql, params);
}

// The shape of the result depends on the query: no row gives an invalid QVariant, one column the
// bare value, several columns a QVariantList in column order. A caller that changes its column
// list from two to one must stop expecting a list.
QVariant GetSQLRow(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    auto q = runQuery(db, sql, params, true);
    if (!q->next())
        return {};
    const int n = q->record().count();
    if (n == 1)
        return q->value(0);
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i)
        row << q->value(i);
    return row;
}

QVariant GetSQLRow(const QString &databaseName, const QString &sql, const QVariantList &params)
{
    return GetSQLRow(platform::Database::connection(databaseName), sql, params);
}

QVariant GetSQLRowFmt(const QString &databaseName, const QString &pattern, const QVariantList &args)
{
    return GetSQLRow(databaseName, FormatPattern(pattern, args));
}

void FillComboFromQuery(QComboBox *combo, QSqlQuery &query, const QString &fieldName)
{
    QStringList items;
    // An unknown field gives -1, and each row then adds an empty item.
    const int field = query.record().indexOf(fieldName);
    for (bool ok = query.first(); ok; ok = query.next())
        items << (field >= 0 ? valueText(query.value(field)) : QString());
    // The rows are read before the combo is touched. With a null combo the query is still walked
    // to its end.
    if (combo) {
        combo->clear();
        combo->addItems(items);
    }
}

QString GetAliasPath(const QString &alias)
{
    return platform::Database::aliasFolder(alias);
}

// ---- FormatPattern -------------------------------------------------------

namespace {

bool isIntegral(const QVariant &v)
{
    return platform::isIntegerType(v.metaType().id());
}

bool isFloating(const QVariant &v)
{
    return platform::isFloatType(v.metaType().id());
}

bool isText(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar;
}

QString withThousands(const QString &fixed)
{
    QString sign;
    QString t = fixed;
    // The sign is set aside so it does not count as a digit; "-123" would otherwise become
    // "-,123".
    if (t.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        t.remove(0, 1);
    }
    const QString intPart = t.section(QLatin1Char('.'), 0, 0);
    const QString rest = t.contains(QLatin1Char('.')) ? QLatin1Char('.') + t.section(QLatin1Char('.'), 1) : QString();
    QString grouped;
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        // A comma goes wherever a multiple of three digits remains: in 1234567 that is before
        // index 1 (6 left) and index 4 (3 left), giving 1,234,567.
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += intPart.at(i);
    }
    return sign + grouped + rest;
}

} // namespace

QString FormatPattern(const QString &pattern, const QVariantList &args)
{
    // Replaces each specifier of the form %[index:][-][width][.precision]type with an argument and
    // copies all other text. Argument types are checked strictly: an integer given to %f throws
    // instead of being converted. Any error throws ConversionError, so no partly filled text is
    // returned.
    auto invalid = [&] {
        return platform::ConversionError(QStringLiteral("Format '") + pattern
                                         + QStringLiteral("' invalid or incompatible with argument"));
    };
    QString out;
    int argIndex = 0;
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    auto nextArg = [&]() -> QVariant {
        if (argIndex >= args.size())
            throw platform::ConversionError(QStringLiteral("No argument for format '") + pattern
                                            + QLatin1Char('\''));
        return args.at(argIndex++);
    };
    auto readNumber = [&](int *value) -> bool {
        // A star takes its number from the argument list ahead of the value itself: "%*d" with 5
        // and 42 gives 42 padded to five characters.
        if (i < n && pattern.at(i) == QLatin1Char('*')) {
            const QVariant v = nextArg();
            if (!isIntegral(v))
                throw invalid();
            *value = v.toInt();
            ++i;
            return true;
        }
        const qsizetype start = i;
        while (i < n && pattern.at(i).isDigit())
            ++i;
        // Without digits the caller's preset stays in place: width 0, or precision 0 after a lone
        // point.
        if (i == start)
            return false;
        *value = pattern.mid(start, i - start).toInt();
        return true;
    };

    while (i < n) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i < n && pattern.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // [index:]
        {
            // Digits are an index only if a colon follows; otherwise the position goes back and
            // they are read again as the width, as in "%10s". An index also moves the running
            // position: "%1:s %s" uses arguments 1 and 2, counted from 0.
            const qsizetype save = i;
            while (i < n && pattern.at(i).isDigit())
                ++i;
            if (i > save && i < n && pattern.at(i) == QLatin1Char(':')) {
                argIndex = pattern.mid(save, i - save).toInt();
                ++i;
            } else {
                i = save;
            }
        }
        bool left = false;
        if (i < n && pattern.at(i) == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = 0;
        readNumber(&width);
        // -1 marks "not given", which has to stay distinct from an explicit 0, as in "%.0f".
        int precision = -1;
        if (i < n && pattern.at(i) == QLatin1Char('.')) {
            ++i;
            precision = 0;
            readNumber(&precision);
        }
        if (i >= n)
            throw invalid();
        // The type letter is accepted in either case; the output does not depend on it.
        const QChar type = pattern.at(i).toLower();
        ++i;
        const QVariant arg = nextArg();
        QString item;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (!isIntegral(arg))
                throw invalid();
            const qlonglong v = arg.toLongLong();
            QString digits = QString::number(v < 0 ? -v : v);
            // Precision sets the least number of digits, and the sign goes on afterwards: "%.4d"
            // with -42 gives -0042.
            if (precision > digits.size())
                digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
            item = (v < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'x': {
            if (!isIntegral(arg))
                throw invalid();
            item = QString::number(arg.toULongLong(), 16).toUpper();
            if (precision > item.size())
                item = QString(precision - item.size(), QLatin1Char('0')) + item;
            break;
        }
        case 'f':
            if (!isFloating(arg))
                throw invalid();
            item = FixedText(arg.toDouble(), precision < 0 ? 2 : precision);
            break;
        case 'n':
            if (!isFloating(arg))
                throw invalid();
            item = withThousands(FixedText(arg.toDouble(), precision < 0 ? 2 : precision));
            break;
        case 'e': {
            if (!isFloating(arg))
                throw invalid();
            // Precision counts significant digits here, while QString::number expects decimals,
            // hence digits - 1. For "%.3e", 1500 is first written as 1.50E+03.
            const int digits = precision < 1 ? 15 : std::min(precision, 18);
            item = QString::number(arg.toDouble(), 'E', digits - 1);
            // The exponent has at least three digits.
            const qsizetype e = item.indexOf(QLatin1Char('E'));
            // e + 2 skips the E and the sign. In 1.50E+03 two exponent digits remain, so one zero
            // goes in: 1.50E+003.
            if (e >= 0 && item.size() - e - 2 < 3)
                item.insert(e + 2, QString(3 - (item.size() - e - 2), QLatin1Char('0')));
            break;
        }
        case 'g':
            if (!isFloating(arg))
                throw invalid();
            item = precision < 1 ? FloatToText(arg.toDouble()) : QString::number(arg.toDouble(), 'g', precision);
            break;
        case 's':
            if (!isText(arg))
                throw invalid();
            item = arg.toString();
            // For text, precision is the greatest length: "%.3s" with "abcdef" gives "abc".
            if (precision >= 0)
                item.truncate(precision);
            break;
        default:
            throw invalid();
        }
        // Width only pads; a longer item is never cut.
        if (item.size() < width) {
            const QString pad(width - item.size(), QLatin1Char(' '));
            item = left ? item + pad : pad + item;
        }
        out += item;
    }
    return out;
}

// ---- Text helpers --------------------------------------------------------

QString GetDelimitedItem(const QString &text, const QString &separator, int index)
{
    // index counts the separators passed: in "a;b;c" with ";", 1 gives "b", 2 gives "c", and 3 or
    // 0 gives an empty string. -1 asks for whatever follows the last separator, or the whole text
    // if it has none. An empty separator would match without end, so it is handled here.
    if (separator.isEmpty())
        return index == -1 ? text : QString();
    QString remainder = text;
    int count = 0;
    for (;;) {
        const qsizetype at = remainder.indexOf(separator);
        if (at < 0)
            return index == -1 ? remainder : QString();
        ++count;
        remainder = remainder.mid(at + separator.size());
        if (count == index) {
            const qsizetype next = remainder.indexOf(separator);
            return next < 0 ? remainder : remainder.left(next);
        }
    }
}

namespace {

// GBK byte width of one character: one for ASCII and the euro sign, two for
// every other character (as qz::gbkLength counts).
int gbkWidth(char32_t c)
{
    return (c < 0x80 || c == 0x20AC) ? 1 : 2;
}

struct GbkChar {
    qsizetype index; // position in the QString
    qsizetype units; // UTF-16 units
    int offset;      // first byte, 0-based
    int width;
};

QList<GbkChar> gbkChars(const QString &text)
{
    QList<GbkChar> out;
    out.reserve(text.size());
    int offset = 0;
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        qsizetype units = 1;
        // A surrogate pair is one character of two UTF-16 units. A lone surrogate is taken as a
        // character of its own, so i still advances.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        const int w = gbkWidth(c);
        out.append({i, units, offset, w});
        offset += w;
        i += units;
    }
    return out;
}

} // namespace

// Tells whether cutting the text after n GBK bytes would split a two-byte character. In "a中" the
// second character fills bytes 2 and 3, so n = 2 gives true, while 1 and 3 give false.
bool IsHalfChar(const QString &text, int n)
{
    if (n < 1)
        return false;
    for (const GbkChar &ch : gbkChars(text)) {
        // Offsets only rise, so no later character can contain byte n.
        if (ch.offset >= n)
            return false;
        if (ch.width == 2 && ch.offset == n - 1)
            return true;
    }
    return false;
}

bool IsHalfChar(const QByteArray &bytes, int n)
{
    if (n < 1)
        return false;
    qsizetype i = 0;
    while (i < bytes.size() && i < n) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        // The walk starts at the first byte because a trail byte may lie in the same range as a
        // lead byte and cannot be recognised by itself. A lead byte at the very end has no partner
        // and counts as a single character.
        const bool lead = b >= 0x81 && b <= 0xFE && i + 1 < bytes.size();
        if (lead && i == n - 1)
            return true;
        i += lead ? 2 : 1;
    }
    return false;
}

QString WrapText(const QString &text, int width)
{
    // Inserts line breaks by GBK byte positions. With width 4, "abcdefghij" is cut before byte 4,
    // then before byte 9 of the lengthened text, giving "abc", "def" and "ghij".
    if (width < 1)
        return text;
    QString result = text;
    int lineStart = 1; // byte position (from 1) where the current line begins
    for (int p = width + 1;; p += width + 1) {
        // Each inserted break shifts the characters behind it, so positions are worked out anew in
        // every round.
        const QList<GbkChar> chars = gbkChars(result);
        const int length = chars.isEmpty() ? 0 : chars.last().offset + chars.last().width;
        if (p > length)
            break;
        // The character holding byte position pos.
        auto charAt = [&](int pos) -> const GbkChar & {
            qsizetype k = 0;
            while (k + 1 < chars.size() && chars.at(k + 1).offset < pos)
                ++k;
            return chars.at(k);
        };
        const GbkChar &holder = charAt(p);
        int cut; // the break goes in front of this byte position
        if (holder.width == 2 && holder.offset + 1 == p) {
            cut = p; // byte p begins a two-byte character: break before it
        } else {
            // Break before byte p - 1, unless that byte ends a two-byte
            // character, which then stays whole on this line.
            const GbkChar &before = charAt(p - 1);
            cut = before.offset + 1 == p - 1 ? p - 1 : p;
        }
        // Never an empty line.
        if (cut <= lineStart)
            cut = lineStart + charAt(lineStart).width;
        if (cut > length)
            continue; // never a break at the very end
        // Translates the byte position into a QString index; the two differ as soon as a two-byte
        // character comes before the cut.
        qsizetype insertAt = result.size();
        for (const GbkChar &ch : chars) {
            if (ch.offset + 1 == cut) {
                insertAt = ch.index;
                break;
            }
        }
        result.insert(insertAt, QStringLiteral("\r\n"));
        // The break takes two bytes, so the next line starts that much further on.
        lineStart = cut + 2;
    }
    return result;
}

QString PadZeros(const QString &text, int n)
{
    if (n <= 0)
        return {};
    // "42" with n = 5 gives "00042". Longer text loses characters on the left, so "12345" with 3
    // gives "345". At most nine zeros are added: "42" with 12 comes out eleven characters long.
    return (QStringLiteral("000000000") + text).right(n);
}

// ---- Files and folders ---------------------------------------------------

namespace {

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString withoutTrailingSeparator(QString path)
{
    // The last character stays, so the root "/" does not turn into an empty path.
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

bool isDatabaseFolder(const QString &folder)
{
    if (DatabasePath.isEmpty())
        return false;
    // The names are compared first, ignoring case, which also works for folders that do not exist.
    const QString a = withoutTrailingSeparator(QDir::cleanPath(folder));
    const QString b = withoutTrailingSeparator(QDir::cleanPath(DatabasePath));
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    const QString ca = QFileInfo(folder).canonicalFilePath();
    // Canonical paths reveal the same folder behind a symbolic link. They are empty for a missing
    // folder, and without the first test two missing folders would count as equal.
    return !ca.isEmpty() && ca == QFileInfo(DatabasePath).canonicalFilePath();
}

} // namespace

bool IsDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString GetTempDir()
{
    QString dir = QDir::tempPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool CopyFolder(const QString &source, const QString &target)
{
    if (!IsDirectory(source) || target.isEmpty())
        return false;
    // A copy into the folder itself would never end.
    const QString src = QFileInfo(source).canonicalFilePath();
    const QString dst = QFileInfo(target).absoluteFilePath();
    // The added slash keeps siblings apart: "/data/ab" is not inside "/data/a".
    if (dst == src || dst.startsWith(src + QLatin1Char('/')))
        return false;
    std::error_code ec;
    std::filesystem::copy(fsPath(source), fsPath(target),
                          std::filesystem::copy_options::recursive
                              | std::filesystem::copy_options::overwrite_existing,
                          ec);
    // Errors arrive in ec instead of as exceptions. Files copied before the failure stay in the
    // target.
    return !ec;
}

void DeleteStrayTableFiles(const QString &folder)
{
    // An empty path would make QDir use the current directory and delete there. The program's own
    // database folder is left alone as well.
    if (folder.isEmpty() || isDatabaseFolder(folder))
        return;
    QDir dir(folder);
    if (!dir.exists())
        return;
    // Hidden and system files are included; subfolders are not entered.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : files) {
        // Upper case makes the comparison independent of how the name is written, so "x.db" goes
        // too.
        const QString ext = fi.suffix().toUpper();
        if (ext != QLatin1String("DB") && ext != QLatin1String("MB"))
            continue;
        if (fi.fileName().toUpper() == QLatin1String("SYS_BACK_TABLE.DB"))
            continue;
        QFile::remove(fi.absoluteFilePath()); // a file that cannot go is left
    }
}

// ---- Command groups ------------------------------------------------------

namespace {

void applyGroup(QWidget *toolBar, QWidget *menu, bool enable, int groupTag, bool toolBarTakes300)
{
    // Tag 300 belongs to every group in the menu, but in the tool bar only if the caller says so.
    auto inMenuGroup = [&](int tag) { return tag == groupTag || tag == 300; };
    auto inToolBarGroup = [&](int tag) { return tag == groupTag || (toolBarTakes300 && tag == 300); };
    if (menu) {
        // Only the items directly inside each top-level menu are switched; top-level entries and
        // deeper submenus keep their state.
        for (QAction *top : menu->actions()) {
            QMenu *sub = top->menu();
            if (!sub)
                continue;
            for (QAction *item : sub->actions())
                if (inMenuGroup(tagOf(item)))
                    item->setEnabled(enable);
        }
    }
    if (toolBar) {
        for (QAction *a : toolBar->actions())
            if (inToolBarGroup(tagOf(a)))
                a->setEnabled(enable);
        // Buttons placed on the bar as plain child widgets do not appear among its actions, so
        // they are searched for separately.
        for (QAbstractButton *b : toolBar->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            if (inToolBarGroup(tagOf(b)))
                b->setEnabled(enable);
    }
}

// The counting scheme: enabling counts down first, the group is applied
// when its counter is 0, disabling counts up afterwards. The counter never
// goes below 0, so an enable without a matching disable cannot leave the
// group unable to be switched off again.
void countAndApply(QWidget *toolBar, QWidget *menu, bool enable, int &counter, int groupTag, bool toolBarTakes300)
{
    // Two disables followed by two enables: the first disable switches the group off and counts to
    // 1, the second only counts to 2, the first enable drops to 1 without effect, and the second
    // reaches 0 and switches the group on.
    if (enable && counter > 0)
        --counter;
    if (counter == 0)
        applyGroup(toolBar, menu, enable, groupTag, toolBarTakes300);
    if (!enable)
        ++counter;
}

} // namespace

void SetMenuEnabledByTag(QWidget *toolBar, QWidget *mainMenu, bool enable, int &firstCounter, int &secondCounter,
                         bool secondGroup)
{
    // Without a menu nothing happens at all: the tool bar keeps its state and the counters are not
    // moved.
    if (!mainMenu)
        return;
    // Each group has its own counter, so disabling one does not hold up the other. Switching the
    // second group leaves tool bar entries tagged 300 alone.
    if (secondGroup)
        countAndApply(toolBar, mainMenu, enable, secondCounter, 200, false);
    else
        countAndApply(toolBar, mainMenu, enable, firstCounter, 100, true);
}

void SetButtonsEnabledByTag(QWidget *toolBar, QWidget *menu, bool enable, int &firstCounter, int &secondCounter,
                            bool secondGroup)
{
    if (!menu)
        return;
    // Same scheme with tags 20 and 10, but here the tool bar entries tagged 300 follow both
    // groups.
    if (secondGroup)
        countAndApply(toolBar, menu, enable, secondCounter, 20, true);
    else
        countAndApply(toolBar, menu, enable, firstCounter, 10, true);
}

// ---- Dates ---------------------------------------------------------------

QString PickDate(const QString &dateText, const QString &defaultText)
{
    QString text = dateText;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Cuts off a time of day together with the two characters before its colon: "2024-01-05 12:30"
    // has the colon at index 13, so 11 characters remain and trimming drops the space. A bare
    // "12:30" leaves nothing, and the default is used.
    if (colon >= 0)
        text = text.left(std::max<qsizetype>(0, colon - 2)).trimmed();

    TDateForm form;
    QDate date;
    if (!text.isEmpty()) {
        // Text that is not a date raises no error; the form keeps the date it was created with.
        if (TryStrToDate(text, &date))
            form.setDate(date);
    } else {
        // The default must be a valid date once it is needed; otherwise this throws before the
        // dialog opens.
        if (!TryStrToDate(defaultText, &date))
            throw platform::ConversionError(QLatin1Char('\'') + defaultText
                                            + QStringLiteral("' is not a valid date"));
        form.setDate(date);
    }
    ForceFocusWindow(&form);
    // Cancelling gives an empty string, not the date passed in, so the caller can tell it from a
    // confirmed date.
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return {};
    return DateToStr(form.date());
}

} // namespace qz
