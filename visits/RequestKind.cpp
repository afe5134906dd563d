/*
 * Binds the service request's tables, columns, captions and callbacks into one RequestKind, and
 * supplies the helpers that prepare its columns for sorting and finding. The number's caption
 * lives in DemandIdCaption and the others in the service record's caption store; storeDemand and
 * demandCaption must split them alike, or a stored caption would not be read back. Member columns
 * are treated apart because the record view takes them from another table.
 */
#include "visits/RequestKind.h"

#include "core/Globals.h"
#include "core/TableStatements.h"
#include "records/LayoutRow.h"
#include "records/StatsSupport.h"
#include "shell/pickers/FieldPickers.h"
#include "visits/RequestDocuments.h"
#include "visits/ServiceRecord.h"

#include <QRegularExpression>
#include <QStringList>

namespace visits {

namespace {

QString demandTitle() { return qz::DemandProgramName; }
QString demandStats() { return qz::DemandStatsCaption; }
QString demandManage() { return qz::DemandManageCaption; }

// The request captions live with the request record; the number's caption
// is kept here for the document windows.
void storeDemand(const QString &column, const QString &caption)
{
    if (column == QLatin1String("DEMAND_ID"))
        DemandIdCaption = caption;
    else
        StoreServiceFieldCaption(visits::demandKind(), column, caption);
}
QString demandCaption(const QString &column)
{
    if (column == QLatin1String("DEMAND_ID"))
        return DemandIdCaption;
    return ServiceFieldCaption(visits::demandKind(), column);
}

} // namespace

const RequestKind &demandWindowKind()
{
    // The values are matched to the fields of RequestKind by position alone. Many neighbours are
    // strings, so two swapped entries would still compile; a new field needs its value at the same
    // place here.
    static const RequestKind k{
        QStringLiteral("QZ_CLIENT_DEMAND_TABLE"),
        QStringLiteral("SYS_CLIENT_DEMAND_FIELD_TABLE"),
        QStringLiteral("DEMAND_RECORD_ID"),
        QStringLiteral("DEMAND_ID"),
        QStringLiteral("DEMAND_DATE_TIME"),
        QStringLiteral("DEMAND_DATE"),
        QStringLiteral("TRANSACT_DATE_TIME"),
        QStringLiteral("TRANSACT_DATE"),
        QStringLiteral("DEMAND_TEXT_FIELD"),
        QStringLiteral("DEMAND_NUMBER"),
        &demandTitle,
        &demandStats,
        QStringLiteral("ClientDemandQueryForm"),
        QStringLiteral("SYS_CLIENT_DEMAND_QUERY_TABLE"),
        QStringLiteral("相关客户资料"),
        QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE"),
        false,
        true,
        true,
        &shell::PickDemandTextField,
        &SeedDemandLayout,
        &storeDemand,
        &demandCaption,
        &DemandResetFlags().GridResetPending,
        QStringLiteral("DEMAND_TIME"),
        QStringLiteral("TRANSACT_TIME"),
        QStringLiteral("SelectClientDemandForm"),
        QStringLiteral("SYS_SELECT_CLIENT_DEMAND_TABLE"),
        false,
        QStringLiteral("  "),
        &demandKind,
        &demandDocumentKind,
        &demandManage,
        QStringLiteral("SelectClientDemandForm"),
        QStringLiteral("SelectClientDemandForm"),
        QStringLiteral("ClientDemandForm"),
        QStringLiteral("ClientDemandForm"),
        QStringLiteral("SYS_CLIENT_DEMAND_TABLE"),
        QStringLiteral("  "),
    };
    return k;
}

bool RequestKind::storesColumn(const QString &column) const
{
    // These come from the member table, so the record table's own column list cannot vouch for
    // them.
    static const QStringList members = {"CLIENT_ID", "CLIENT_NAME", "CLIENT_RELATION_NAME", "CLIENT_PHONE",
                                        "CLIENT_ADD"};
    // The date-time texts sort and are found by their date columns.
    return members.contains(column) || column == dateTimeColumn || column == endDateTimeColumn
           || qz::TableColumns(recordTable).contains(column);
}

QString SpellSortClause(const RequestKind &kind, QString clause)
{
    // For example, "A.DEMAND_DATE_TIME DESC, A.CLIENT_NAME" becomes "A.DEMAND_DATE DESC,
    // B.CLIENT_NAME" by the end of the function.
    clause.replace(kind.dateTimeColumn, kind.dateColumn);
    clause.replace(kind.endDateTimeColumn, kind.endDateColumn);
    // The word boundaries keep longer names whole: A.CLIENT_ID matches, but A.CLIENT_ID_X would
    // not, because an underscore counts as a word character.
    static const QRegularExpression member(
        QStringLiteral("\\bA\\.(CLIENT_ID|CLIENT_NAME|CLIENT_RELATION_NAME|CLIENT_PHONE|CLIENT_ADD)\\b"));
    clause.replace(member, QStringLiteral("B.\\1"));
    return clause;
}

QString FieldTypeToDataKind(const QString &fieldType) { return records::ColumnKindOf(fieldType); }

void PickFindValue(QWidget *owner, const RequestKind &kind, QString &value, QString &id, const QString &fieldName)
{
    if (fieldName == QLatin1String("CLIENT_PHONE")) {
        records::PickPhoneFilter(owner, value, id, QStringLiteral("B"));
        return;
    }
    // Whole names are compared, so DEMAND_TEXT_FIELD12 is not taken for column 1 but matches at n
    // = 12. A field that matches nothing leaves `value` and `id` as they were.
    for (int n = 1; n <= 12; ++n) {
        if (fieldName == kind.textFieldPrefix + QString::number(n)) {
            kind.pickTextField(n, value, id, kind.fieldCaption(fieldName));
            return;
        }
    }
}

} // namespace visits
