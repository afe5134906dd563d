#pragma once
// The rows a banded report (or an export) walks: a cursor with first, next
// and an end mark, and the fields of the current row by name. The data set
// of the data layer is adapted to it by a thin wrapper; MemoryRowSource holds
// rows in memory (scratch lists, tests).

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

class ReportRowSource {
public:
    virtual ~ReportRowSource() = default;

    virtual bool isOpen() const = 0;
    virtual void first() = 0;
    // Moves to the next row; at the last row it moves to the end mark.
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The value of a field of the current row; a null QVariant at the end or
    // for an unknown field.
    virtual QVariant value(const QString &field) const = 0;
    // The text a field shows on screen (its display format applied). The
    // default is textOf(value(field)).
    virtual QString displayText(const QString &field) const;
    // The field's value as plain text, the form an export writes. The
    // default is textOf(value(field)).
    virtual QString text(const QString &field) const;
    // text() as UTF-8 bytes the source already holds (valid until the
    // cursor moves), so an export writes them without converting; false
    // when the source has them only as a value (the default), and the
    // caller uses text().
    virtual bool textUtf8(const QString &field, QByteArrayView *utf8) const;
    // text() of a number the source holds as a number, made as ASCII bytes
    // into `out` (room for 32) without a QVariant or QString; their count,
    // or -1 when the source has it only as a value (the default), and the
    // caller uses text().
    virtual int numberText(const QString &field, char *out) const;

    // A value's plain text: valueText() of the data layer (numbers in their
    // shortest form with up to 15 significant digits, dates as yyyy-MM-dd,
    // date-times as yyyy-MM-dd hh:mm:ss, null as empty).
    static QString textOf(const QVariant &value);
};

// Rows held in memory. Field names are matched without regard to case.
class MemoryRowSource : public ReportRowSource {
public:
    MemoryRowSource() = default;
    explicit MemoryRowSource(const QStringList &fields, const QList<QVariantList> &rows = {});

    void setFields(const QStringList &fields);
    const QStringList &fields() const { return m_fields; }
    void addRow(const QVariantList &row);
    void clearRows();
    int rowCount() const { return int(m_rows.size()); }
    int fieldIndex(const QString &field) const;
    // The 0-based position of the current row; rowCount() at the end.
    int position() const { return m_pos; }

    void setOpen(bool open) { m_open = open; }

    bool isOpen() const override { return m_open; }
    void first() override { m_pos = 0; }
    void next() override;
    bool eof() const override { return !m_open || m_pos >= m_rows.size(); }
    QVariant value(const QString &field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
    bool m_open = true;
};

} // namespace platform
