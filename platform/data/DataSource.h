#pragma once
// The link between a data set and its controls. Controls and grids connect
// to its signals; it forwards the data set's changes while the data set's
// controls are enabled (DataSet::disableControls holds them back).

#include "platform/data/DataSet.h"

#include <QObject>
#include <QPointer>

namespace platform {

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(DataSet *dataSet, QObject *parent = nullptr);
    ~DataSource() override;

    DataSet *dataSet() const { return m_link.linkedDataSet(); }
    void setDataSet(DataSet *dataSet);
    // A disabled data source shows its controls empty and read-only.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    DataSet::State state() const;
    bool isActive() const { return m_enabled && dataSet() && dataSet()->isActive(); }
    bool isEditing() const { return m_enabled && dataSet() && dataSet()->isEditing(); }

signals:
    void stateChanged();                  // state() changed (opened, closed, edit, insert, browse)
    void activeChanged(bool active);      // opened or closed: fields were made or dropped
    void dataChanged(platform::Field *field); // a field changed; nullptr: the whole record or data set
    void scrolled();                      // another record is current
    void layoutChanged();                 // fields reordered, shown, hidden or relabelled
    void rowsInserted(int first, int count);
    void rowsRemoved(int first, int count);
    void rowChanged(int row);
    void refreshed();                     // everything may have changed (controls enabled again, updates cancelled)
    void updatingRecord();                // write pending input into the fields now
    void dataSetReplaced();               // setDataSet() or the data set went away

private:
    class Link : public DataLink {
    public:
        explicit Link(DataSource *source) : m_source(source) {}

    protected:
        void dataEvent(const DataEvent &event) override { m_source->dataEvent(event); }

    private:
        DataSource *m_source;
    };
    void dataEvent(const DataEvent &event);

    Link m_link;
    bool m_enabled = true;
};

} // namespace platform
