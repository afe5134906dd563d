#pragma once
// A data set seen as the rows a report or an export walks.

#include "platform/report/ReportRowSource.h"

namespace platform {

class DataSet;

class DataSetRowSource : public ReportRowSource {
public:
    explicit DataSetRowSource(DataSet *dataSet) : m_dataSet(dataSet) {}

    DataSet *dataSet() const { return m_dataSet; }

    bool isOpen() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString &field) const override;
    QString displayText(const QString &field) const override;
    QString text(const QString &field) const override;
    bool textUtf8(const QString &field, QByteArrayView *utf8) const override;
    int numberText(const QString &field, char *out) const override;

private:
    DataSet *m_dataSet;
};

} // namespace platform
