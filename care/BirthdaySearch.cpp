#include "care/BirthdaySearch.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/SqlDialect.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "shell/options/Birthday.h"
#include "shell/options/TreeHelpers.h"

#include "platform/data/Database.h"

#include <QMutex>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>
#include <exception>
#include <vector>

namespace care {

namespace {
const QString kRoot = QStringLiteral("G001");
const QString kNoMember = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = 'G'");

bool inWindow(const QString &birthday, int windowDays, const QDate &today)
{
    if (birthday.trimmed().isEmpty())
        return false;
    try {
        return shell::IsBirthdayInWindow(birthday.trimmed(), today.isValid() ? today : QDate::currentDate(),
                                         windowDays);
    } catch (const platform::ConversionError &) {
        // A value that is no date: the member is not listed, the scan goes on.
        return false;
    }
}
} // namespace

QString BirthdayRegionCondition(const QString &regionId)
{
    if (regionId.isEmpty() || regionId == kRoot)
        return QString();
    QString below;
    shell::BuildRegionSubtreeFilter(regionId, QString(), QString(), below);
    const QString own = QStringLiteral("CLIENT_REGION_ID = ") + qz::quoted(regionId);
    if (below.trimmed().isEmpty())
        return QStringLiteral(" ") + own + QStringLiteral(" ");
    return QStringLiteral(" (") + own + QStringLiteral(" OR") + below + QStringLiteral(") ");
}

QString BirthdayMembersSql(const QString &regionCondition)
{
    if (regionCondition.trimmed().isEmpty())
        return QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE  ORDER BY CLIENT_ID");
    return QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE ") + regionCondition + QStringLiteral(" ORDER BY CLIENT_ID");
}

namespace {

// Whether each month and day lies in the day window seen from `today`: the
// answer of the birthday test does not depend on the year of birth, so it
// is worked out once per day of the year (in a leap year, so that 29
// February is asked about too).
struct DayWindow {
    bool in[13][32] = {};
    DayWindow(const QDate &today, int windowDays)
    {
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d)
                if (QDate::isValid(2000, m, d))
                    in[m][d] = inWindow(QDate(2000, m, d).toString(QStringLiteral("yyyy-MM-dd")), windowDays, today);
    }
};

int digits(const QChar *c, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (c[i] < QLatin1Char('0') || c[i] > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c[i].unicode() - '0');
    }
    return v;
}

// The birthday test of one member: a plain "yyyy-MM-dd" by the table, any
// other text by the full test.
bool birthdayMatches(const QString &text, const DayWindow &table, int windowDays, const QDate &today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.size() >= 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-')) {
        const int y = digits(t.constData(), 4), m = digits(t.constData() + 5, 2), d = digits(t.constData() + 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate::isValid(y, m, d) && table.in[m][d];
    }
    return inWindow(t, windowDays, today);
}

// What the SQL function of a scan needs: the window, and the progress step
// run once for every member tested. An exception while testing is kept here
// and thrown again once the statement has stopped.
struct ScanContext {
    const DayWindow *table = nullptr;
    int windowDays = 0;
    QDate today;
    const std::function<void()> *step = nullptr;
    std::exception_ptr error;
};

const char *const kScanPointer = "qz_birthday_scan";
const char *const kInWindowFunction = "qz_birthday_in_window";

int digitsOfBytes(const unsigned char *c, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (c[i] < '0' || c[i] > '9')
            return -1;
        v = v * 10 + (c[i] - '0');
    }
    return v;
}

bool memberInWindow(sqlite3_value *v, const ScanContext &scan)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        return birthdayMatches(QString::number(sqlite3_value_int64(v)), *scan.table, scan.windowDays, scan.today);
    case SQLITE_FLOAT:
        return birthdayMatches(QVariant(sqlite3_value_double(v)).toString(), *scan.table, scan.windowDays, scan.today);
    default:
        break;
    }
    const auto *b = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    if (b && n >= 10 && b[4] == '-' && b[7] == '-') {
        const int y = digitsOfBytes(b, 4), m = digitsOfBytes(b + 5, 2), d = digitsOfBytes(b + 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate::isValid(y, m, d) && scan.table->in[m][d];
    }
    return birthdayMatches(QString::fromUtf8(reinterpret_cast<const char *>(b), b ? n : 0), *scan.table,
                           scan.windowDays, scan.today);
}

// qz_birthday_in_window(birthday, scan): 1 when the birthday lies in the
// scan's window, else 0. A stored "yyyy-MM-dd..." text is tested on its
// bytes; anything else is read as the text the member list shows and given
// the full test, so the answer is always that of birthdayMatches.
void inWindowFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *scan = static_cast<ScanContext *>(sqlite3_value_pointer(argv[1], kScanPointer));
    if (!scan || !scan->table) {
        sqlite3_result_error(context, "qz_birthday_in_window: no scan", -1);
        return;
    }
    try {
        if (scan->step && *scan->step)
            (*scan->step)();
        sqlite3_result_int(context, memberInWindow(argv[0], *scan) ? 1 : 0);
    } catch (...) {
        // Nothing may pass through the database engine: the scan stops and
        // throws it again.
        scan->error = std::current_exception();
        sqlite3_result_error(context, "qz_birthday_in_window: the scan failed", -1);
    }
}

bool registerInWindow(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, kInWindowFunction, 2, SQLITE_UTF8, nullptr, inWindowFunction, nullptr,
                                      nullptr, nullptr)
        == SQLITE_OK;
}

// Prepares `sql` on the connection, registering the function first when the
// connection does not have it yet (also a connection opened anew at the
// address of an earlier one).
sqlite3_stmt *prepareScan(sqlite3 *db, const QByteArray &sql)
{
    static QMutex mutex;
    static QSet<sqlite3 *> registered;
    {
        QMutexLocker lock(&mutex);
        if (!registered.contains(db)) {
            if (!registerInWindow(db))
                throw platform::DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
            registered.insert(db);
        }
    }
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK && std::strstr(sqlite3_errmsg(db), kInWindowFunction)) {
        sqlite3_finalize(statement);
        statement = nullptr;
        if (!registerInWindow(db))
            throw platform::DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
        rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    }
    if (rc != SQLITE_OK || !statement) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        throw platform::DatabaseError(message);
    }
    return statement;
}

QVariant columnValue(sqlite3_stmt *statement, int i)
{
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, i));
    case SQLITE_BLOB: {
        const char *b = static_cast<const char *>(sqlite3_column_blob(statement, i));
        return QVariant(QByteArray(b, sqlite3_column_bytes(statement, i)));
    }
    default: {
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(statement, i)));
    }
    }
}

} // namespace

int ScanBirthdays(TQZQuery *result, TQZNDBGrid *grid, const QString &regionCondition, int windowDays,
                  const BirthdayScanProgress &progress, const QDate &today)
{
    const QString column = qz::BirthdayFieldName;
    const QDate day = today.isValid() ? today : QDate::currentDate();

    result->CloseData();
    // The copies live in the cache only, so the list must keep one.
    result->setCachedUpdates(true);
    result->setSql(kNoMember);
    result->OpenData();
    if (column.isEmpty()) {
        result->first();
        return 0;
    }

    const bool region = !regionCondition.trimmed().isEmpty();
    if (progress.start) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE") +
                              (region ? QStringLiteral(" WHERE ") + regionCondition : QString());
        const int total = int(qz::GetSQLNumber(qz::QZCardDatabase, count, {}));
        if (total > 0)
            progress.start(total);
    }

    // One statement: the database tests every member of the region (the
    // region condition first, so only the region's members are tested and
    // counted) and returns the members found whole, in CLIENT_ID order.
    sqlite3 *db = platform::Database::handle(qz::QZCardDatabase);
    if (!db)
        throw platform::DatabaseError(QStringLiteral("%1: the database is not open").arg(qz::QZCardDatabase));
    QString sql = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE ");
    if (region)
        sql += QStringLiteral("(") + regionCondition + QStringLiteral(") AND ");
    sql += QLatin1String(kInWindowFunction) + QStringLiteral("(") + column + QStringLiteral(", ?1) ORDER BY CLIENT_ID");
    sqlite3_stmt *statement = prepareScan(db, sql.toUtf8());
    const auto finalize = qScopeGuard([statement] { sqlite3_finalize(statement); });

    const DayWindow table(day, windowDays);
    ScanContext scan;
    scan.table = &table;
    scan.windowDays = windowDays;
    scan.today = day;
    scan.step = progress.step ? &progress.step : nullptr;
    sqlite3_bind_pointer(statement, 1, &scan, kScanPointer, nullptr);

    // The result's field of each column, looked up once.
    std::vector<platform::Field *> fields(size_t(sqlite3_column_count(statement)), nullptr);
    for (int i = 0; i < int(fields.size()); ++i)
        fields[size_t(i)] = result->findField(QString::fromUtf8(sqlite3_column_name(statement, i)));

    // The grid is detached while the rows come in.
    QPointer<TQZNDBGrid> detached = grid;
    platform::DataSource *source = grid ? grid->dataSource() : nullptr;
    if (grid)
        grid->setDataSource(nullptr);
    auto finish = [&] {
        if (result->isEditing())
            result->cancel();
        if (detached)
            detached->setDataSource(source);
    };
    try {
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            result->append();
            for (int i = 0; i < int(fields.size()); ++i)
                if (platform::Field *f = fields[size_t(i)])
                    f->setValue(columnValue(statement, i));
            // The copy stays in the list; nothing is written.
            result->ProgramChange = true;
            result->KeepInCache = true;
            result->PostData();
        }
        if (scan.error)
            std::rethrow_exception(scan.error);
        if (rc != SQLITE_DONE)
            throw platform::DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
        result->first();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result->isEmpty() ? 0 : result->recordCount();
}

BirthdayChecksOff::BirthdayChecksOff(const qz::TCheckDataArrayPtr &checks, const QString &clientIdMessage)
    : m_checks(checks), m_clientIdMessage(clientIdMessage)
{
    if (m_checks) {
        m_saved = *m_checks;
        m_checks->clear();
    }
}

BirthdayChecksOff::~BirthdayChecksOff()
{
    if (!m_checks)
        return;
    for (qz::TCheckData &check : m_saved)
        if (check.Items[0].FieldName == QLatin1String("CLIENT_ID"))
            check.Message = m_clientIdMessage;
    *m_checks = m_saved;
}

} // namespace care
