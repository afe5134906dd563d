/*
 * Gives the fallback answers of a row source and implements one that keeps its rows in memory. The
 * defaults build both texts from value() and decline the two direct byte forms, which sends the
 * caller to text(). The memory source walks its list by index, with the row count as end mark.
 */
#include "platform/report/ReportRowSource.h"

#include "platform/data/Text.h"

namespace platform {

QString ReportRowSource::displayText(const QString &field) const
{
    return textOf(value(field));
}

QString ReportRowSource::text(const QString &field) const
{
    return textOf(value(field));
}

bool ReportRowSource::textUtf8(const QString &, QByteArrayView *) const
{
    return false;
}

int ReportRowSource::numberText(const QString &, char *) const
{
    return -1;
}

QString ReportRowSource::textOf(const QVariant &value)
{
    return valueText(value);
}

MemoryRowSource::MemoryRowSource(const QStringList &fields, const QList<QVariantList> &rows)
    : m_fields(fields), m_rows(rows)
{
}

void MemoryRowSource::setFields(const QStringList &fields)
{
    m_fields = fields;
}

void MemoryRowSource::addRow(const QVariantList &row)
{
    m_rows.append(row);
}

void MemoryRowSource::clearRows()
{
    m_rows.clear();
    m_pos = 0;
}

int MemoryRowSource::fieldIndex(const QString &field) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void MemoryRowSource::next()
{
    // Further calls at the end change nothing, so a row appended then becomes the current one.
    if (m_pos < m_rows.size())
        ++m_pos;
}

QVariant MemoryRowSource::value(const QString &field) const
{
    if (eof())
        return QVariant();
    const int index = fieldIndex(field);
    const QVariantList &row = m_rows.at(m_pos);
    // A row may be shorter than the field list; its missing values read as null.
    if (index < 0 || index >= row.size())
        return QVariant();
    return row.at(index);
}

} // namespace platform
