/*
 * Reads layout records from a data set into LayoutRow values, and derives column kinds and edit
 * stamps. ReadLayoutRows moves the data set's own cursor and calls CurrentLayoutRow at each
 * record, so the caller's position is lost. A column the data set lacks gives an empty text or 0
 * instead of an error.
 */
#include "records/LayoutRow.h"
#include "records/RecordKind.h"

#include "core/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <cmath>

namespace records {

namespace {

// NULL counts as 0, like a missing field. Other values are rounded, not cut: 12.6 gives 13.
int wholeNumber(const platform::Field *field)
{
    if (!field || field->isNull())
        return 0;
    return int(std::lround(field->toDouble()));
}

QString textOf(const platform::DataSet &dataSet, const char *name)
{
    const platform::Field *field = dataSet.findField(QString::fromLatin1(name));
    return field ? field->text() : QString();
}

} // namespace

LayoutRow CurrentLayoutRow(const platform::DataSet &dataSet)
{
    LayoutRow row;
    row.FieldName = textOf(dataSet, "FIELD_NAME");
    row.DisplayName = textOf(dataSet, "FIELD_DISPLAY_NAME");
    row.FieldType = textOf(dataSet, "FIELD_TYPE");
    row.FieldWidth = wholeNumber(dataSet.findField(QStringLiteral("FIELD_WIDTH")));
    row.DisplayWidth = wholeNumber(dataSet.findField(QStringLiteral("FIELD_DISPLAY_WIDTH")));
    row.FindType = textOf(dataSet, "FIELD_FIND_TYPE");
    row.OrderType = textOf(dataSet, "FIELD_ORDER_TYPE");
    row.Order = wholeNumber(dataSet.findField(QStringLiteral("FIELD_ORDER")));
    return row;
}

LayoutRows ReadLayoutRows(platform::DataSet &dataSet)
{
    LayoutRows rows;
    // A closed data set is not opened here; it yields an empty list.
    if (!dataSet.isActive())
        return rows;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        rows.append(CurrentLayoutRow(dataSet));
    dataSet.first();
    return rows;
}

// The match is exact and case-sensitive, so "date" falls through to "C".
QString ColumnKindOf(const QString &fieldType)
{
    if (fieldType == QLatin1String("Integer") || fieldType == QLatin1String("Float"))
        return QStringLiteral("N");
    if (fieldType == QLatin1String("Date"))
        return QStringLiteral("D");
    return QStringLiteral("C");
}

// Each call makes a separate array whose values stay as they were at that moment; later stamps
// need a new call or KindArrays::stamp.
qz::TEditDataArrayPtr NewEditStamps()
{
    return std::make_shared<qz::TEditDataArray>(EditStamps());
}

} // namespace records
