#include "platform/report/ReportRowSource.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace platform {

QString ReportRowSource::displayText(const QString &field) const
{
    return textOf(value(field));
}

QString ReportRowSource::text(const QString &field) const
{
    return textOf(value(field));
}

QString ReportRowSource::textOf(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return QString();
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return value.toString();
    }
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
    if (m_pos < m_rows.size())
        ++m_pos;
}

QVariant MemoryRowSource::value(const QString &field) const
{
    if (eof())
        return QVariant();
    const int index = fieldIndex(field);
    const QVariantList &row = m_rows.at(m_pos);
    if (index < 0 || index >= row.size())
        return QVariant();
    return row.at(index);
}

} // namespace platform
