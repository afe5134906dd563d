/*
 * Asks for a new status and writes it with the caller's further writes in one transaction. The
 * order matters: old texts are kept first, the status is saved, writeMore runs, then the commit.
 * Whatever fails, the steps after the transaction still run: a pending edit is cancelled, shown
 * values are restored, the update object is put back and finished is called, before an error is
 * passed on.
 */
#include "records/StatusChange.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/RestoreFields.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/Transaction.h"
#include "shell/options/Options.h"

#include <exception>

namespace records {

bool ChangeStatus(TQZQuery *record, const StatusChange &change, QString *chosenOut)
{
    if (!record || !record->isActive() || record->isEmpty() || record->isEditing())
        return false;
    const QString oldStatus = record->fieldByName(QStringLiteral("STATUS"))->text();
    const QString chosen = shell::AskStatus(change.first, change.second, oldStatus, change.preselect);
    if (chosen.isEmpty()) {
        if (change.finished)
            change.finished();
        return false;
    }
    if (chosenOut)
        *chosenOut = chosen;

    const QStringList verifyFields{QStringLiteral("STATUS"), QStringLiteral("VERIFY_NAME"),
                                   QStringLiteral("VERIFY_DATE")};
    // Read before VerifyRecord changes these fields; the order must match verifyFields, as the
    // values are restored by position.
    QStringList oldValues;
    for (const QString &f : verifyFields)
        oldValues << record->fieldByName(f)->text();

    bool written = false;
    bool changed = false;
    std::exception_ptr failure;
    if (change.statusSql)
        record->setUpdateObject(change.statusSql);
    try {
        // Lives inside the try block, so leaving it without commit() rolls back before the
        // clean-up below starts.
        platform::Transaction tx(qz::QZCardDatabase);
        if (change.stampToday)
            record->WorkDate = shell::TodayText();
        record->VerifyRecord(chosen, change.readColumns);
        written = record->SaveDone();
        if (written) {
            // A finished save is not enough: the record must also hold the chosen status and be
            // out of edit.
            if (record->fieldByName(QStringLiteral("STATUS"))->text() != chosen || record->isEditing()) {
                if (change.sayNotTaken)
                    qz::ShowWarningMessage(QStringLiteral("审核过程发生错误"));
            } else if (!change.writeMore || change.writeMore(chosen)) {
                // `changed` is set after the commit, so a commit that throws still counts as not
                // kept and the old values return.
                tx.commit();
                changed = true;
            }
        }
    } catch (...) {
        // Held back so that the clean-up runs first.
        failure = std::current_exception();
    }
    if (record->isEditing()) {
        // An error in cancelling is dropped so that it does not hide the first failure.
        try {
            record->CancelData();
        } catch (...) {
        }
    }
    // The status write was rolled back with the rest: the list shows the old one.
    if (written && !changed) {
        try {
            qz::restoreFieldsInMemory(record, verifyFields, oldValues);
        } catch (...) {
        }
        if (change.rolledBack)
            change.rolledBack();
    }
    if (change.fullSql)
        record->setUpdateObject(change.fullSql);
    if (change.finished)
        change.finished();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const platform::Abort &) {
            // The query has said what went wrong.
        } catch (...) {
            // Nothing of the verification was kept; windows that do not
            // report the error end it quietly.
            if (change.reportErrors)
                throw;
        }
    }
    return changed;
}

} // namespace records
