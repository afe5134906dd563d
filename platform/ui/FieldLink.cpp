/*
 * Ties a control to a field by name: signals of the data source come in, and the control hears of
 * them through its callbacks. The field is looked up on demand and cached; handlers that clear the
 * cache do so before notifying, so callbacks already see the new field.
 */
#include "platform/ui/FieldLink.h"

#include "platform/data/Text.h"

namespace platform {

// The control is the QObject parent and so deletes the link with itself.
FieldLink::FieldLink(QObject *control) : QObject(control)
{
}

void FieldLink::setDataSource(DataSource *source)
{
    if (m_source == source)
        return;
    // Without this the former source would go on driving the control.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    m_resolved = false;
    connectSource();
    stateChanged();
    refresh();
}

void FieldLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    m_resolved = false;
    stateChanged();
    refresh();
}

void FieldLink::connectSource()
{
    if (!m_source)
        return;
    DataSource *s = m_source.data();
    m_connections << connect(s, &DataSource::activeChanged, this, [this](bool) {
        m_resolved = false;
        stateChanged();
        refresh();
    });
    m_connections << connect(s, &DataSource::dataSetReplaced, this, [this] {
        m_resolved = false;
        stateChanged();
        refresh();
    });
    // Runs no callback; the next field() call looks the field up again.
    m_connections << connect(s, &DataSource::layoutChanged, this, [this] { m_resolved = false; });
    m_connections << connect(s, &DataSource::stateChanged, this, [this] {
        stateChanged();
        refresh(); // entering edit shows the text to edit, leaving it the text to show
    });
    m_connections << connect(s, &DataSource::dataChanged, this, [this](Field *f) {
        // A null field refreshes whichever field is linked.
        if (!f || f == field())
            refresh();
    });
    // Called outside write(), so a callback that wants refreshes held back must use write()
    // itself.
    m_connections << connect(s, &DataSource::updatingRecord, this, [this] {
        if (onWriteBack && canModify())
            onWriteBack();
    });
}

DataSet *FieldLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

Field *FieldLink::field() const
{
    if (!m_resolved) {
        DataSet *ds = dataSet();
        // A failed lookup is cached as nullptr too, until something clears m_resolved.
        m_field = (ds && ds->isActive() && !m_fieldName.isEmpty() && m_source->isEnabled()) ? ds->findField(m_fieldName)
                                                                                            : nullptr;
        m_resolved = true;
    }
    return m_field;
}

bool FieldLink::isEditing() const
{
    return m_source && m_source->isEditing();
}

bool FieldLink::canModify() const
{
    Field *f = field();
    return f && isEditing() && !f->isReadOnly() && f->kind() != FieldKind::Calculated && !f->dataSet()->isReadOnly();
}

void FieldLink::write(const std::function<void()> &write)
{
    // Restoring the earlier value rather than false keeps the mark set when a nested write()
    // returns into an outer one. The catch does the same, or refreshes would stay blocked after an
    // exception.
    const bool was = m_writing;
    m_writing = true;
    try {
        write();
    } catch (...) {
        m_writing = was;
        throw;
    }
    m_writing = was;
}

void FieldLink::refresh()
{
    if (!m_writing && onRefresh)
        onRefresh();
}

void FieldLink::stateChanged()
{
    if (onStateChanged)
        onStateChanged();
}

GbkLengthValidator::GbkLengthValidator(int maxBytes, QObject *parent) : QValidator(parent), m_max(maxBytes)
{
}

QValidator::State GbkLengthValidator::validate(QString &input, int &) const
{
    // Invalid, not Intermediate, makes a line edit refuse the keystroke. With a limit of 4, two
    // Chinese characters (2 bytes each) fit, and a further letter is refused.
    return (m_max <= 0 || gbkByteLength(input) <= m_max) ? Acceptable : Invalid;
}

} // namespace platform
