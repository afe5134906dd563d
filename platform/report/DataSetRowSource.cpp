/*
 * Passes a report's row calls on to a data set that it points to but does not own. The moving
 * calls do nothing while the set is missing or inactive, and the reading calls check eof() first,
 * so they reach for a field only when there is a current row.
 */
#include "platform/report/DataSetRowSource.h"

#include "platform/data/DataSet.h"
#include "platform/data/Text.h"

#include <charconv>

namespace platform {

bool DataSetRowSource::isOpen() const
{
    return m_dataSet && m_dataSet->isActive();
}

void DataSetRowSource::first()
{
    if (isOpen())
        m_dataSet->first();
}

void DataSetRowSource::next()
{
    if (isOpen())
        m_dataSet->next();
}

bool DataSetRowSource::eof() const
{
    // A closed or missing set counts as ended, so a loop until eof() stops at once.
    return !isOpen() || m_dataSet->isEmpty() || m_dataSet->eof();
}

QVariant DataSetRowSource::value(const QString &field) const
{
    if (eof())
        return {};
    Field *f = m_dataSet->findField(field);
    return f ? f->value() : QVariant();
}

QString DataSetRowSource::displayText(const QString &field) const
{
    if (eof())
        return {};
    Field *f = m_dataSet->findField(field);
    return f ? f->displayText() : QString();
}

QString DataSetRowSource::text(const QString &field) const
{
    if (eof())
        return {};
    Field *f = m_dataSet->findField(field);
    return f ? f->text() : QString();
}

bool DataSetRowSource::textUtf8(const QString &field, QByteArrayView *utf8) const
{
    if (eof())
        return false;
    return m_dataSet->currentStoredText(m_dataSet->findField(field), utf8);
}

// Returns the count of characters written, or -1 when there is no number to give. No terminating
// zero is added for integers; the longest qint64 takes 20 of the 32 characters.
int DataSetRowSource::numberText(const QString &field, char *out) const
{
    if (eof())
        return -1;
    bool integer = false;
    qint64 whole = 0;
    double real = 0;
    if (!m_dataSet->currentStoredNumber(m_dataSet->findField(field), &integer, &whole, &real))
        return -1;
    // As Field::text() makes it: an integer's digits, a real by numberText().
    if (integer)
        return int(std::to_chars(out, out + 32, whole).ptr - out);
    return numberTextChars(real, out);
}

} // namespace platform
