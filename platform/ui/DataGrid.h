#pragma once
// The data grid: a QTableView over a model of a data source's data set.
//
// - The model reads every cell through the data set's row cache (no copy)
//   and asks the data set for more rows as the view scrolls.
// - Columns are the data set's visible fields in field order, as wide as the
//   fields' display widths (characters x pixelsPerChar()); a column the user
//   drags to another place moves its field (Field::setIndex).
// - The current row follows the data set's current record, and choosing a
//   row makes it the data set's current record.
// - Hooks: cellAttrHook sets font and colours before a cell is drawn,
//   cellPaintHook may draw a cell itself (row -1: an empty filler row below
//   the last record when padRows() is on).
// - A footer row under the columns shows per column a sum, a count or a
//   fixed text; the footer value hook computes the values when set. It
//   stays aligned with the columns through resizing, moving and horizontal
//   scrolling.

#include "platform/data/DataSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QTableView>

#include <functional>

namespace platform {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    DataSource *dataSource() const { return m_source.data(); }
    void setDataSource(DataSource *source);
    DataSet *dataSet() const;

    Field *fieldAt(int column) const { return m_fields.value(column); }
    // The columns with their fields (columnCount() may be more while closing).
    int fieldCount() const { return int(m_fields.size()); }
    int columnOf(const QString &fieldName) const;
    QString columnTitle(int column) const;
    void setColumnTitle(int column, const QString &title);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Rebuilds the columns and rows from the data set; when the columns
    // are the same fields as before, only the rows and cells are renewed.
    // A closed data set has no columns (fieldCount() 0); the view keeps
    // its sections and rows until the event loop runs, for a reopening in
    // between.
    void reload();
    // True while rows are being added or removed: the view's current index
    // moves then without the user choosing a row.
    bool isChangingRows() const { return m_changing; }
    // Closed (or its source disabled) with the sections and rows still
    // kept for a reopening; the event loop then empties it.
    bool isClosing() const;

signals:
    void reloaded();

private:
    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QList<Field *> m_fields;
    QStringList m_names;                 // the columns' field names, as the header has them
    QStringList m_labels;                // their captions, kept while closing
    QStringList m_announced;             // the captions the header was last given
    QHash<QString, int> m_columnByName;  // upper-case field name -> column
    QHash<QString, QString> m_titles; // upper-case field name -> title
    int m_rows = 0;
    bool m_changing = false;
    bool m_finishing = false;
    void finishClosing();
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    struct Cell {
        int row = -1;           // data set row; -1 for a filler row
        Field *field = nullptr;
        QString text;
        bool selected = false;
        bool current = false;
        QFont font;
        QColor background;      // invalid: the grid's own
        QColor foreground;
        Qt::Alignment alignment;
    };
    using CellAttrHook = std::function<void(Cell &cell)>;
    using CellPaintHook = std::function<bool(QPainter *painter, const QRect &rect, const Cell &cell)>;

    enum class FooterKind { None, Sum, Count, Text };
    struct Footer {
        FooterKind kind = FooterKind::None;
        QString sumField; // Sum: the field summed (the column's own when empty)
        QString text;     // Text: shown as it is
        Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    using FooterValueHook = std::function<QString(Field *field, const Footer &footer)>;
    using FooterPaintHook = std::function<bool(QPainter *painter, const QRect &rect, Field *field, const QString &text)>;

    explicit DataGrid(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_model->dataSource(); }
    void setDataSource(DataSource *source);
    DataSetModel *dataModel() const { return m_model; }
    DataSet *dataSet() const { return m_model->dataSet(); }

    // Columns (logical index = position from the left).
    int columnCount() const { return m_model->fieldCount(); }
    Field *columnField(int column) const { return m_model->fieldAt(column); }
    int columnOf(const QString &fieldName) const { return m_model->columnOf(fieldName); }
    QString columnTitle(int column) const { return m_model->columnTitle(column); }
    void setColumnTitle(int column, const QString &title) { m_model->setColumnTitle(column, title); }
    // Hides or shows a column. Kept by field name while the grid lives,
    // through rebuilds and reopenings. Widths set with setColumnWidth() or
    // by the user are kept through rebuilds (a field moved, relabelled or
    // shown) until the data set closes; then the fields' display widths
    // apply again.
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const { return !isColumnHidden(column); }
    double pixelsPerChar() const { return m_pixelsPerChar; }
    void setPixelsPerChar(double pixels);
    int widthForChars(int chars) const;

    void setCellAttrHook(CellAttrHook hook) { m_attrHook = std::move(hook); viewport()->update(); }
    void setCellPaintHook(CellPaintHook hook) { m_paintHook = std::move(hook); viewport()->update(); }
    bool padRows() const { return m_padRows; }
    void setPadRows(bool on);

    // Footers, by field name.
    void setFooter(const QString &fieldName, const Footer &footer);
    Footer footer(const QString &fieldName) const;
    void clearFooters();
    bool isFooterVisible() const { return m_footerVisible; }
    void setFooterVisible(bool visible);
    void setFooterValueHook(FooterValueHook hook) { m_footerValue = std::move(hook); }
    void setFooterPaintHook(FooterPaintHook hook);
    // Recomputes every footer value (also done on open, after a post and a delete).
    void recalcFooters();
    QString footerText(const QString &fieldName) const;
    QString footerText(int column) const;
    // Where a column's footer cell is, in the grid's coordinates (empty
    // for a hidden column).
    QRect footerCellRect(int column) const;
    QWidget *footerBar() const { return m_footer; }
    int footerHeight() const;

    // Makes the view's current row the data set's current record.
    void syncToDataSet();

signals:
    void columnResized(int column, int width);
    void columnMoved(int from, int to);
    void footersRecalculated();

protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class GridDelegate;
    friend class FooterBar;
    void applyColumns();
    void sectionMoved(int logical, int from, int to);
    void sectionResized(int logical, int oldSize, int newSize);
    Cell cellFor(const QModelIndex &index) const;
    QString defaultFooterValue(Field *field, const Footer &footer) const;
    void paintFooter(QPainter *painter);
    void paintFillerRows(QPainter *painter);

    DataSetModel *m_model;
    QWidget *m_footer;
    CellAttrHook m_attrHook;
    CellPaintHook m_paintHook;
    FooterValueHook m_footerValue;
    FooterPaintHook m_footerPaint;
    QHash<QString, Footer> m_footers;     // upper-case field name
    QHash<QString, QString> m_footerTexts;
    QHash<QString, int> m_widths;         // widths set since the data set opened
    QHash<QString, bool> m_hidden;
    QList<QMetaObject::Connection> m_connections;
    double m_pixelsPerChar = 6.25;
    bool m_padRows = false;
    bool m_footerVisible = false;
    bool m_syncing = false;
    bool m_applying = false;
    bool m_inFooters = false;
    bool m_moving = false;
    bool m_wasEditing = false;
};

} // namespace platform
