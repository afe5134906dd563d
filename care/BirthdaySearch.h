#pragma once
// The birthday search over the member table: the members of a region (and
// every region below it) whose birthday, in the column BirthdayFieldName,
// falls in the day window BirthdayWindowDays, copied into a member data set
// that serves as an in-memory list (nothing is written). Used by the
// day-window dialog TFindBirthdayForm and by the birthday window when its
// region changes.

#include "core/Descriptors.h"

#include <QDate>
#include <QString>

#include <functional>

class TQZNDBGrid;
class TQZQuery;

namespace care {

inline const QString kNoBirthdayField = QStringLiteral("没有设置会员生日字段,不可以查找会员生日");
// Opens on no member: the empty list.
inline const QString kBirthdayEmptySql = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'CLIENT_ID'");
inline constexpr int kBirthdayMaxDays = 31;

// The condition on CLIENT_REGION_ID for a region and all regions below it;
// empty at the root "G001" (all members).
QString BirthdayRegionCondition(const QString &regionId);

// The members scanned: of the region condition, or all, in CLIENT_ID order.
QString BirthdayMembersSql(const QString &regionCondition);

// Progress of a scan: the number of members once before the first, then one
// step per member.
struct BirthdayScanProgress {
    std::function<void(int total)> start;
    std::function<void()> step;
};

// Empties `result` (reopened on no member), then appends a copy of every
// member of the region whose birthday lies in the day window, kept in the
// data set's cache only; goes to the first row. A member whose birthday is
// empty or no date is never listed. Whatever happens, a row still being
// appended is dropped and `grid` (detached while the rows come in) is
// attached again. Returns the number of rows listed. The window is counted
// from `today` (none: the machine's date).
int ScanBirthdays(TQZQuery *result, TQZNDBGrid *grid, const QString &regionCondition, int windowDays,
                  const BirthdayScanProgress &progress = {}, const QDate &today = QDate());

// The messages of the member number check once a search has put the checks
// back: the region search of the birthday window gives the second.
inline const QString kMemberIdTaken = QStringLiteral("会员编号重复");
inline const QString kClientIdTaken = QStringLiteral("客户编号重复");

// Empties the save checks of a member list while a search fills it and puts
// them back afterwards, also after an error; the CLIENT_ID check comes back
// with `clientIdMessage`.
class BirthdayChecksOff {
public:
    explicit BirthdayChecksOff(const qz::TCheckDataArrayPtr &checks, const QString &clientIdMessage = kMemberIdTaken);
    ~BirthdayChecksOff();
    BirthdayChecksOff(const BirthdayChecksOff &) = delete;
    BirthdayChecksOff &operator=(const BirthdayChecksOff &) = delete;

private:
    qz::TCheckDataArrayPtr m_checks;
    qz::TCheckDataArray m_saved;
    QString m_clientIdMessage;
};

} // namespace care
