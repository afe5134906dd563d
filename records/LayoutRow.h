#pragma once
// One row of a record layout table (SYS_CLIENT_FIELD_TABLE and the field
// tables built like it: the employees', the service records'): the column,
// its caption, type, widths, find kind, sort flag and slot; and the edit
// stamps every record kind writes.

#include "core/Descriptors.h"

#include <QList>
#include <QString>

namespace platform {
class DataSet;
}

namespace records {

// FIELD_TYPE values.
inline const QString kTypeString = QStringLiteral("String");
inline const QString kTypeDate = QStringLiteral("Date");
inline const QString kTypeFloat = QStringLiteral("Float");

struct LayoutRow {
    QString FieldName;        // FIELD_NAME, the key: the column of the record table
    QString DisplayName;      // FIELD_DISPLAY_NAME, the caption
    QString FieldType;        // "String", "Date" or "Float"
    int FieldWidth = 0;       // FIELD_WIDTH, width of the column (0 for dates and numbers)
    int DisplayWidth = 0;     // FIELD_DISPLAY_WIDTH, in grids and find fields
    QString FindType;         // FIELD_FIND_TYPE: "T" typed, "DT" chosen from a list, "D" a date
    QString OrderType;        // FIELD_ORDER_TYPE: "是" offered as a sort order
    int Order = 0;            // FIELD_ORDER, the slot

    bool isDate() const { return FieldType == kTypeDate; }
    bool isSortable() const { return OrderType == QStringLiteral("是"); }
    bool operator==(const LayoutRow &) const = default;
};
using LayoutRows = QList<LayoutRow>;

// The row of the data set's current record.
LayoutRow CurrentLayoutRow(const platform::DataSet &dataSet);
// The rows of an open data set over a layout table, walked from the first;
// the data set is left on its first row.
LayoutRows ReadLayoutRows(platform::DataSet &dataSet);

// The column kind of a FIELD_TYPE: "N" for "Integer" and "Float", "D" for
// "Date", "C" for anything else.
QString ColumnKindOf(const QString &fieldType);

// EDIT_NAME := CurrentUserName, EDIT_DATE := ServerDate, as they stand now.
qz::TEditDataArrayPtr NewEditStamps();

} // namespace records
