/*
 * Turns the events of one linked data set into Qt signals for controls. Changes in the data set
 * arrive through the link at dataEvent(); setDataSet() and setEnabled() emit signals themselves,
 * because there the data set has not changed but what the controls see of it has. The m_enabled
 * flag gates both the forwarded events and the state that controls ask for.
 */
#include "platform/data/DataSource.h"

namespace platform {

DataSource::DataSource(QObject *parent) : QObject(parent), m_link(this)
{
}

DataSource::DataSource(DataSet *dataSet, QObject *parent) : QObject(parent), m_link(this)
{
    m_link.attach(dataSet);
}

DataSource::~DataSource()
{
    m_link.attach(nullptr);
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (dataSet == m_link.linkedDataSet())
        return;
    // The link changes first, so slots that ask isActive() or state() already get the new data
    // set's answers.
    m_link.attach(dataSet);
    emit dataSetReplaced();
    emit activeChanged(isActive());
    emit stateChanged();
    emit dataChanged(nullptr);
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit activeChanged(isActive());
    emit stateChanged();
    emit dataChanged(nullptr);
}

DataSet::State DataSource::state() const
{
    return m_enabled && dataSet() ? dataSet()->state() : DataSet::State::Inactive;
}

void DataSource::dataEvent(const DataEvent &e)
{
    // Events that come while disabled are dropped, not kept; setEnabled(true) makes up for them by
    // telling controls that everything changed. Detached still passes, since the data set is going
    // for good.
    if (!m_enabled && e.type != DataEventType::Detached)
        return;
    switch (e.type) {
    case DataEventType::ActiveChanged:
        emit activeChanged(isActive());
        emit stateChanged();
        emit dataChanged(nullptr);
        break;
    case DataEventType::StateChanged:
        emit stateChanged();
        break;
    case DataEventType::Scrolled:
        emit dataChanged(nullptr);
        emit scrolled();
        break;
    case DataEventType::RecordChanged:
        emit dataChanged(nullptr);
        break;
    case DataEventType::FieldChanged:
        emit dataChanged(e.field);
        break;
    case DataEventType::DataSetChanged:
        emit refreshed();
        emit dataChanged(nullptr);
        emit scrolled();
        break;
    case DataEventType::LayoutChanged:
        emit layoutChanged();
        break;
    case DataEventType::RowsInserted:
        emit rowsInserted(e.first, e.count);
        break;
    case DataEventType::RowsRemoved:
        emit rowsRemoved(e.first, e.count);
        break;
    case DataEventType::RowChanged:
        emit rowChanged(e.first);
        break;
    case DataEventType::UpdateRecord:
        emit updatingRecord();
        break;
    // The argument below is a constant, so it does not depend on a data set that is being
    // destroyed.
    case DataEventType::Detached:
        // The data set is going: tell the controls while it still exists,
        // then forget it.
        emit activeChanged(false);
        emit stateChanged();
        emit dataSetReplaced();
        break;
    }
}

} // namespace platform
