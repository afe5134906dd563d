#pragma once
// The verification step every verifying window runs (sales, payments,
// gifts, stock-in lines): the status question, then the status written
// together with what the verification writes besides it, in one
// transaction. When any of it fails nothing is kept: the record shows its
// old status, VERIFY_NAME and VERIFY_DATE again. The status write reads the
// stored row inside the transaction and is refused when another window has
// changed its status, or one of the columns the further writes work from,
// since this window read it; those writes take their values from the
// stored row (TQZQuery::StoredText).
//
//   records::StatusChange change;
//   change.first = "未审核"; change.second = "已审核";
//   change.statusSql = UpStatus; change.fullSql = UpdateSQL1;
//   change.writeMore = [&](const QString &chosen) { return RecomputeTotals(chosen == "已审核"); };
//   if (records::ChangeStatus(Query, change)) ...;

#include "shell/pickers/TSetStatusForm.h"

#include <QString>
#include <QStringList>

#include <functional>

class TQZQuery;
namespace platform {
class UpdateSql;
}

namespace records {

struct StatusChange {
    QString first, second; // the statuses offered, in this order
    shell::StatusPreselect preselect = shell::StatusPreselect::Other;
    platform::UpdateSql *statusSql = nullptr; // written through while the status changes (none: the record's own)
    platform::UpdateSql *fullSql = nullptr;   // put back at the end (none: left as it is)
    bool stampToday = true;     // VERIFY_DATE is the date of the moment, not the opening's
    bool sayNotTaken = true;    // "审核过程发生错误" when the record does not hold the chosen status
    bool reportErrors = false;  // an error other than Abort reaches the caller after the rollback
    // The columns writeMore works from besides the status (the item and
    // quantity that move stock): compared with the stored row before the
    // status is written.
    QStringList readColumns;
    // Writes the verification makes besides the status, inside its
    // transaction; false keeps nothing.
    std::function<bool(const QString &chosen)> writeMore;
    // After a written status was taken back (the window puts back what it showed).
    std::function<void()> rolledBack;
    // At the end in every case, before an error is handed on (messages shown).
    std::function<void()> finished;
};

// Asks for the status of the current record of `record` (nothing when the
// list is empty or the record in edit, or when the answer changes nothing)
// and changes it. True when the change was kept; `chosen` gets the status
// chosen.
bool ChangeStatus(TQZQuery *record, const StatusChange &change, QString *chosen = nullptr);

} // namespace records
