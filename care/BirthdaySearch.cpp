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
#include <QSqlRecord>

namespace care {

namespace {
const QString kRoot = QStringLiteral("G001");
const QString kNoMember = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = 'G'");

bool inWindow(const QString &birthday, int windowDays)
{
    if (birthday.trimmed().isEmpty())
        return false;
    try {
        return shell::IsBirthdayInWindow(birthday.trimmed(), QDate::currentDate(), windowDays);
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

int ScanBirthdays(TQZQuery *result, TQZNDBGrid *grid, const QString &regionCondition, int windowDays,
                  const BirthdayScanProgress &progress)
{
    const QString column = qz::BirthdayFieldName;
    std::unique_ptr<QSqlQuery> members =
        qz::OpenQuery(qz::QZCardDatabase, BirthdayMembersSql(regionCondition));

    result->CloseData();
    // The copies live in the cache only, so the list must keep one.
    result->setCachedUpdates(true);
    result->setSql(kNoMember);
    result->OpenData();

    QList<QVariantList> rows;
    QStringList names;
    const QSqlRecord record = members->record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    while (members->next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << members->value(i);
        rows << row;
    }
    members.reset();
    const int birthdayIndex = int(names.indexOf(column));
    if (progress.start && !rows.isEmpty())
        progress.start(int(rows.size()));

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
        for (const QVariantList &row : rows) {
            const QString birthday = birthdayIndex >= 0 ? row.at(birthdayIndex).toString() : QString();
            if (!column.isEmpty() && inWindow(birthday, windowDays)) {
                result->append();
                for (int i = 0; i < names.size(); ++i)
                    if (platform::Field *f = result->findField(names.at(i)))
                        f->setValue(row.at(i));
                // The copy stays in the list; nothing is written.
                result->ProgramChange = true;
                result->KeepInCache = true;
                result->PostData();
            }
            if (progress.step)
                progress.step();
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
