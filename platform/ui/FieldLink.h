#pragma once
// The link of one data-aware control to one field of a data source's data
// set. It finds the field again whenever the data set opens, tells the
// control when to show the value, when its editability may have changed and
// when to write pending input back (before a post), and whether the field
// may be written now (the data set edits or inserts and the field is not
// read-only).

#include "platform/data/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QValidator>

#include <functional>

namespace platform {

class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject *control);

    DataSource *dataSource() const { return m_source.data(); }
    void setDataSource(DataSource *source);
    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);

    DataSet *dataSet() const;
    Field *field() const; // nullptr while closed or when there is no such field
    bool isActive() const { return field() != nullptr; }
    bool isEditing() const;
    // The field can take a value now.
    bool canModify() const;

    // Runs `write` with the link marked as writing, so that the change
    // notification it causes does not refresh the control over its input.
    void write(const std::function<void()> &write);
    bool isWriting() const { return m_writing; }

    std::function<void()> onRefresh;      // show the field's current value
    std::function<void()> onStateChanged; // editability may have changed
    std::function<void()> onWriteBack;    // store pending input into the field

private:
    void connectSource();
    void refresh();
    void stateChanged();

    QPointer<DataSource> m_source;
    QString m_fieldName;
    mutable Field *m_field = nullptr;
    mutable bool m_resolved = false;
    bool m_writing = false;
    QList<QMetaObject::Connection> m_connections;
};

// Accepts a text only while its GBK length is within a limit (0: none).
class GbkLengthValidator : public QValidator {
    Q_OBJECT
public:
    explicit GbkLengthValidator(int maxBytes, QObject *parent = nullptr);
    int maxBytes() const { return m_max; }
    void setMaxBytes(int maxBytes) { m_max = maxBytes; }
    State validate(QString &input, int &pos) const override;

private:
    int m_max;
};

} // namespace platform
