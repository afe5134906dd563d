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

#include <QPointer>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include "platform/data/Database.h"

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

    // First every member's birthday is tested in the program, one member at
    // a time; only the members found are read whole afterwards.
    QStringList found;
    if (!column.isEmpty()) {
        const DayWindow table(day, windowDays);
        QString head = QStringLiteral("SELECT CLIENT_RECORD_ID,") + column + QStringLiteral(" FROM QZ_CLIENT_TABLE");
        if (!regionCondition.trimmed().isEmpty())
            head += QStringLiteral(" WHERE ") + regionCondition;
        if (progress.start) {
            const QString count = QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE") +
                                  (regionCondition.trimmed().isEmpty() ? QString()
                                                                       : QStringLiteral(" WHERE ") + regionCondition);
            const int total = int(qz::GetSQLNumber(qz::QZCardDatabase, count, {}));
            if (total > 0)
                progress.start(total);
        }
        QSqlQuery members(platform::Database::connection(qz::QZCardDatabase));
        members.setForwardOnly(true);
        if (!members.exec(head + QStringLiteral(" ORDER BY CLIENT_ID")))
            throw platform::DatabaseError(members.lastError().text());
        while (members.next()) {
            if (birthdayMatches(members.value(1).toString(), table, windowDays, day))
                found << members.value(0).toString();
            if (progress.step)
                progress.step();
        }
    }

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
        QSqlQuery member(platform::Database::connection(qz::QZCardDatabase));
        member.setForwardOnly(true);
        member.prepare(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"));
        for (const QString &id : found) {
            member.bindValue(0, id);
            if (!member.exec() || !member.next())
                continue;
            const QSqlRecord record = member.record();
            result->append();
            for (int i = 0; i < record.count(); ++i)
                if (platform::Field *f = result->findField(record.fieldName(i)))
                    f->setValue(member.value(i));
            // The copy stays in the list; nothing is written.
            result->ProgramChange = true;
            result->KeepInCache = true;
            result->PostData();
        }
        result->first();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result->isEmpty() ? 0 : result->recordCount();
}

BirthdayChecksOff::BirthdayChecksOff(const qz::TCheckDataArrayPtr &checks) : m_checks(checks)
{
    if (m_checks) {
        m_saved = *m_checks;
        m_checks->clear();
    }
}

BirthdayChecksOff::~BirthdayChecksOff()
{
    if (m_checks)
        *m_checks = m_saved;
}

} // namespace care
