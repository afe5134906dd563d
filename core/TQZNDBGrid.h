#pragma once
// The list grid of every list window, picker and statistics window: the
// platform grid plus
// - a per-user, per-window column layout (widths and, for order-keeping
//   grids, the column order) kept in one of the grid-layout tables, read
//   before the query opens and written back when the window closes;
// - captions, hidden and removed columns and footers ("@Sum", "@Count" or a
//   fixed text) from the window's TFieldsDataArray, shared with its query;
// - money columns drawn one digit per cell, footer sums added on the values'
//   texts, and filler rows below the last record (KeepHundredRows);
// - OnApplyCellAttr before each data cell is drawn, and a focus colour;
// - a right mouse button press offers RestoreDefaultLayout.
//
// Footer sums of a query whose rows are not all read (and that has no pending
// changes, no master and no record being edited) are added up by the
// database over the query's SQL, so the rows are never all read into the
// grid; a shown grid paints its rows first and fills in those sums right
// after. Otherwise the rows are walked.
//
// Set-up by a window, before its query first opens:
//   grid->setObjectName("DBGrid1");                  // DBGRID_NAME
//   grid->LayoutFormName = "ClientForm";             // FORM_NAME; empty: no layout
//   grid->LayoutTableName = "SYS_CLIENT_DBGRID_TABLE";
//   grid->LayoutKeepsOrder = true;                   // most grids
//   query->SetFieldsData(fields); grid->SetGridFieldsData(fields);
//   grid->SetKeepHundredRows(true);                  // most windows
//   (the query's DBNGride is the grid; the query runs the pre-pass and
//   ApplyGridLayout when it opens)
// and when the window closes, after its data sets are closed:
//   grid->SaveColumnLayout();

#include "core/Descriptors.h"
#include "platform/ui/DataGrid.h"

#include <QColor>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <memory>

class TQZQuery;

namespace platform {
class DataSet;
class Field;
}

// Fired before a data cell is drawn: the handler sets the cell's font and
// colours (the grid's canvas); `cell` also tells the row and whether it is
// selected or current (the cell's state).
using TApplyCellAttrEvent =
    std::function<void(QObject *sender, platform::Field *field, platform::DataGrid::Cell &cell)>;

// The focus colour of a grid: while the grid has the focus and the switch is
// on, its base colour is the focus colour; leaving puts the one before back.
class GridFocusColor {
public:
    void enter(QWidget *grid, bool enabled, const QColor &colorOnFocus);
    void leave(QWidget *grid, bool enabled);

private:
    QColor m_colorBefore;
    bool m_colored = false;
};

class TQZNDBGrid : public platform::DataGrid {
    Q_OBJECT
public:
    explicit TQZNDBGrid(QWidget *parent = nullptr);

    // ---- Layout fields, set by the window before the query opens -------------
    QString LayoutFormName;     // FORM_NAME of this grid's rows; empty: no layout kept
    QString LayoutUserId;       // USE_ID: CurrentUserId when the grid was made
    QString LayoutDatabaseName; // connection of the layout table: QZCardDatabase
    QString LayoutTableName;    // the grid-layout table
    bool LayoutKeepsOrder = false; // column order read and written (FIELD_ORDER)

    // ---- Properties -------------------------------------------------------------
    TApplyCellAttrEvent OnApplyCellAttr;
    QColor ColorOnFocus;
    bool FocusColorChange = false;
    // A right mouse button press offers RestoreDefaultLayout (on by default).
    bool RestoreOnRightButton = true;

    // Widths are recorded only while this is on; the grid and the query switch
    // it off while they rebuild the columns.
    bool SetColWidthChange() const { return m_setColWidthChange; }
    void SetSetColWidthChange(bool on) { m_setColWidthChange = on; }
    // Filler rows below the last record, down to the footer.
    bool KeepHundredRows() const { return padRows(); }
    void SetKeepHundredRows(bool on) { setPadRows(on); }

    // The window's descriptor array, shared (not copied) with its query.
    void SetGridFieldsData(const qz::TFieldsDataArrayPtr &fields);
    const qz::TFieldsDataArrayPtr &GridFieldsData() const { return m_fields; }

    // ---- Layout ------------------------------------------------------------------
    // The pre-pass the query runs before it opens: loads the user's rows and
    // writes widths, visibility and order into the query's descriptors and
    // fields.
    void PrepareLayoutFor(TQZQuery &query);
    // The same on any data set and array (what PrepareLayoutFor runs).
    void PrepareGridLayout(platform::DataSet &dataSet, const qz::TFieldsDataArrayPtr &fields);
    // The saved column order for a data set whose fields did not exist yet
    // at the pre-pass; the query calls it while opening, as soon as the
    // fields are made, so the columns are built once and in that order
    // (otherwise ApplyGridLayout applies it after the opening).
    void ApplyPendingFieldOrder(platform::DataSet &dataSet);
    // Captions, width codes, footers and narrowed-away columns, after open.
    void ApplyGridLayout();
    bool LayoutApplied() const { return m_layoutApplied; }
    void SetLayoutApplied(bool applied) { m_layoutApplied = applied; }
    bool LayoutCleared() const { return m_layoutCleared; }
    // Reads the user's rows into the working lists when they are empty.
    // Throws when the layout table cannot be read.
    void LoadGridLayout();
    // Writes the changed widths and positions in one transaction and
    // discards the working lists. Throws when the stored rows cannot be read.
    void SaveColumnLayout();
    // Asks, then deletes this user's rows of this window and grid.
    void RestoreDefaultLayout();
    // Deletes every user's rows of this window and grid, without asking.
    void ResetLayoutAllUsers();
    // Deletes this user's row of one field.
    void DeleteLayoutField(const QString &fieldName);

    // The working copy of the layout, one entry per recorded column.
    bool HasLayoutLists() const { return m_listsExist; }
    const QStringList &LayoutFields() const { return m_layoutFields; }
    const QStringList &LayoutWidths() const { return m_layoutWidths; }
    const QStringList &LayoutOrders() const { return m_layoutOrders; }
    const QStringList &StoredFields() const { return m_storedFields; }
    const QStringList &StoredWidths() const { return m_storedWidths; }
    const QStringList &StoredOrders() const { return m_storedOrders; }

    // Whether the name is one of the grid-layout tables' form
    // (upper-case letters, digits and "_", ending in "_TABLE").
    static bool IsLayoutTableName(const QString &name);
    // Pixels to characters: x 0.16, rounded half to even.
    static int PixelsToChars(double pixels);

    // Recomputes the footer values now (after a save, cancel or delete).
    void RefreshFooters();

protected:
    virtual void DoApplyCellAttr(platform::Field *field, platform::DataGrid::Cell &cell);
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createLists();
    void discardLists();
    void clearLists();
    void readRows(const QString &orderBy);
    void swapEntries(int a, int b);
    void appendEntry(int column);
    // Each column with a field: a field not in the lists gets an entry,
    // the others are handed to `record` with their entry's index.
    void forEachListedColumn(const std::function<void(int column, qsizetype entry)> &record);
    void recordWidths();
    void recordMove();
    void applyFieldOrder(platform::DataSet &dataSet);
    bool checkTable() const;
    QVariantList keyParams() const;
    int columnPixelWidth(int column) const;
    void setColumnWidthKept(int column, int width);
    const qz::TFieldsData *moneyItem(const platform::Field *field) const;
    bool namesFooterField(const platform::Field *field) const;
    QString footerValue(platform::Field *field, const Footer &footer);
    bool paintCell(QPainter *painter, const QRect &rect, const Cell &cell);
    bool paintFooterCell(QPainter *painter, const QRect &rect, platform::Field *field, const QString &text);
    void trackOpening();
    void recalcFootersQuietly();

    qz::TFieldsDataArrayPtr m_fields;
    bool m_layoutApplied = false;
    bool m_layoutCleared = false;
    bool m_setColWidthChange = false;
    bool m_listsExist = true;
    bool m_loadedThisOpening = false;
    std::unique_ptr<QSqlQuery> m_layoutQuery;
    mutable QString m_checkedTableName;
    mutable bool m_tableNameValid = false;
    bool m_orderPending = false;
    QStringList m_layoutFields, m_layoutWidths, m_layoutOrders;
    QStringList m_storedFields, m_storedWidths, m_storedOrders;
    // Widths given to hidden columns (a hidden section reports no width).
    QHash<QString, int> m_hiddenWidths;
    // Pixel widths the pre-pass turned into width codes, by field name.
    QHash<QString, int> m_savedPixels;
    GridFocusColor m_focusColor;

    // Footer values.
    bool m_sumsSuspended = false;
    bool m_forceSums = false;
    bool m_sumsDeferred = false;
    bool m_paintedSinceOpen = false;
    bool m_wasActive = false;
    const void *m_sumsDataSet = nullptr;
    const void *m_trackedDataSet = nullptr;
    quint64 m_sumsGeneration = 0;
    bool m_sumsValid = false;
    bool m_sumsFailed = false;
    QHash<QString, QString> m_sqlSums;
    qint64 m_sqlCount = 0;
};
