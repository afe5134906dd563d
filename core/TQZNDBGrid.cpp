/*
 * Draws a data grid whose columns follow field descriptions and the layout a user has saved in a
 * database table, and works out its footers. PrepareGridLayout reads the saved rows and puts
 * widths and visibility into the descriptions; ApplyGridLayout then carries them to the columns.
 * Later resizes and moves go into the working lists, which SaveColumnLayout compares with the
 * table, writes and discards. Footers come from one database query while rows are still unfetched,
 * otherwise from the rows themselves, and a visible grid puts the query off until it has been
 * painted.
 */
#include "core/TQZNDBGrid.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/MoneyCells.h"
// TQZQuery.h reads its grid and data-source pointers inline.
#include "core/TQZDBGrid.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Text.h"
#include "platform/data/Transaction.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The two reserved footer values; other non-empty text is shown in the footer as it stands.
const QString SumFooter = QStringLiteral("@Sum");
const QString CountFooter = QStringLiteral("@Count");

// A column with such a footer is kept visible at width 0 when the user has narrowed it away, where
// another column would be hidden.
bool hasValueFooter(const qz::TFieldsData &item)
{
    return item.FooterValue == SumFooter || item.FooterValue == CountFooter;
}

// Footers and drawing ignore case in field names. The layout lists do not: a saved name has to
// match the field's name exactly.
bool sameField(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Runs `f` when the scope ends, also when it is left by an exception.
template<typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    // Destructors may not let exceptions out: a callable that throws here ends the program, so it
    // has to deal with its own errors.
    ~ScopeExit() { m_f(); }
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;

private:
    F m_f;
};

} // namespace

TQZNDBGrid::TQZNDBGrid(QWidget *parent)
    : platform::DataGrid(parent), LayoutUserId(qz::CurrentUserId), LayoutDatabaseName(qz::QZCardDatabase)
{
    // Cells without a row or field do not raise the attribute event from here.
    setCellAttrHook([this](Cell &cell) {
        if (cell.row >= 0 && cell.field)
            DoApplyCellAttr(cell.field, cell);
    });
    setCellPaintHook([this](QPainter *p, const QRect &r, const Cell &c) { return paintCell(p, r, c); });
    setFooterValueHook([this](platform::Field *f, const Footer &footer) { return footerValue(f, footer); });
    setFooterPaintHook(
        [this](QPainter *p, const QRect &r, platform::Field *f, const QString &t) { return paintFooterCell(p, r, f, t); });
    // The signal may also come from widths set by the program; recordWidths ignores it while
    // ApplyGridLayout is at work.
    connect(this, &platform::DataGrid::columnResized, this, [this] { recordWidths(); });
    connect(this, &platform::DataGrid::columnMoved, this, [this] { recordMove(); });
    connect(dataModel(), &platform::DataSetModel::reloaded, this, [this] { trackOpening(); });
}

// Repaints at once because footers and money cells read the descriptions while drawing. Captions,
// widths and visibility follow only with ApplyGridLayout.
void TQZNDBGrid::SetGridFieldsData(const qz::TFieldsDataArrayPtr &fields)
{
    m_fields = fields;
    viewport()->update();
    footerBar()->update();
}

// Counts 6.25 pixels to the character: 100 pixels give 16, 10 give 1.6 and so 2, 9 give 1.44 and
// so 1. Several pixel widths share a result, so the way back is not exact.
int TQZNDBGrid::PixelsToChars(double pixels)
{
    return int(std::nearbyint(pixels * 0.16));
}

bool TQZNDBGrid::IsLayoutTableName(const QString &name)
{
    // A table name cannot be a bound value and goes into the SQL text, hence the strict form:
    // "GRID_TABLE" passes, "grid_table" and "GRID" do not. Methods that build such a statement ask
    // checkTable first.
    static const QRegularExpression form(QStringLiteral("^[A-Z][A-Z0-9_]*_TABLE$"));
    return form.match(name).hasMatch();
}

bool TQZNDBGrid::checkTable() const
{
    // The name is checked again only when it changed.
    if (LayoutTableName != m_checkedTableName) {
        m_checkedTableName = LayoutTableName;
        m_tableNameValid = IsLayoutTableName(LayoutTableName);
    }
    return m_tableNameValid;
}

// The order has to match the placeholders USE_ID, FORM_NAME and DBGRID_NAME in the statements.
// Grids of one form are told apart by their object name alone.
QVariantList TQZNDBGrid::keyParams() const
{
    return {LayoutUserId, LayoutFormName, objectName()};
}

// ---- Working lists -----------------------------------------------------------

void TQZNDBGrid::createLists()
{
    // Tells "read, but this user has no rows" from "not read". Without this mark, resizes and
    // moves are not recorded and nothing is saved.
    m_listsExist = true;
}

// The lists run in parallel: one index means one column in each of them. The m_layout lists follow
// the user's changes, the m_stored lists keep what was read.
void TQZNDBGrid::clearLists()
{
    m_layoutFields.clear();
    m_layoutWidths.clear();
    m_layoutOrders.clear();
    m_storedFields.clear();
    m_storedWidths.clear();
    m_storedOrders.clear();
}

void TQZNDBGrid::discardLists()
{
    clearLists();
    m_listsExist = false;
}

// Moves an entry in all lists together, or names and widths would drift apart. The size test skips
// the order lists, which stay empty when the order is not kept.
void TQZNDBGrid::swapEntries(int a, int b)
{
    for (QStringList *list : {&m_layoutFields, &m_layoutWidths, &m_layoutOrders, &m_storedFields, &m_storedWidths,
                              &m_storedOrders})
        if (a < list->size() && b < list->size())
            list->swapItemsAt(a, b);
}

void TQZNDBGrid::appendEntry(int column)
{
    platform::Field *f = columnField(column);
    if (!f)
        return;
    m_layoutFields << f->name();
    m_layoutWidths << QString::number(columnPixelWidth(column));
    // The "1" stands in for a stored row that does not exist. When SaveColumnLayout looks up a new
    // column such as "AMOUNT" among the stored names, it finds nothing and so takes the column as
    // changed.
    m_storedFields << QStringLiteral("1");
    m_storedWidths << QStringLiteral("1");
    if (LayoutKeepsOrder) {
        m_layoutOrders << QString::number(column);
        m_storedOrders << QStringLiteral("1");
    }
}

// Appends to the lists, so callers clear them first or the entries would double. The sort column
// goes into the SQL text and has to be a fixed column name, as the callers here pass.
void TQZNDBGrid::readRows(const QString &orderBy)
{
    if (!checkTable())
        throw platform::DatabaseError(QStringLiteral("'%1' is not a grid-layout table").arg(LayoutTableName));
    const QString sql = QStringLiteral("SELECT FIELD_WIDTH,FIELD_NAME%1 FROM %2 WHERE USE_ID = ? AND FORM_NAME = ? "
                                       "AND DBGRID_NAME = ? ORDER BY %3")
                            .arg(LayoutKeepsOrder ? QStringLiteral(",FIELD_ORDER") : QString(), LayoutTableName, orderBy);
    // A user without saved rows has them read at every opening: the
    // statement stays prepared.
    QSqlQuery &q = qz::OpenKeptQuery(m_layoutQuery, LayoutDatabaseName, sql, keyParams());
    // Ends the result set but leaves the statement prepared for the next opening, also when
    // reading is left by an exception.
    const auto finish = qScopeGuard([&q] { q.finish(); });
    while (q.next()) {
        const QString name = q.value(1).toString();
        if (name.isEmpty())
            continue;
        const QString width = q.value(0).toString();
        m_layoutWidths << width;
        m_storedWidths << width;
        m_layoutFields << name;
        m_storedFields << name;
        if (LayoutKeepsOrder) {
            // Positions are later compared as text. Both lists get the same text here, so a column
            // that was not moved compares equal.
            const QString order = qz::FloatToText(qz::StrToMoney(q.value(2).toString()));
            m_layoutOrders << order;
            m_storedOrders << order;
        }
    }
    // Set even when no row came back, so that ApplyGridLayout does not ask the database again in
    // the same opening.
    m_loadedThisOpening = true;
}

void TQZNDBGrid::LoadGridLayout()
{
    if (LayoutFormName.isEmpty())
        return;
    // Filled lists are kept, since they may hold resizes not saved yet; reading again would lose
    // them.
    if (m_listsExist && !m_layoutWidths.isEmpty())
        return;
    createLists();
    clearLists();
    readRows(QStringLiteral("FIELD_NAME"));
}

// ---- Pre-pass -------------------------------------------------------------------

void TQZNDBGrid::PrepareLayoutFor(TQZQuery &query)
{
    PrepareGridLayout(query, query.FieldsData());
}

void TQZNDBGrid::applyFieldOrder(platform::DataSet &dataSet)
{
    for (int v = 0; v < m_layoutFields.size(); ++v) {
        if (v >= dataSet.fieldCount())
            break;
        // Loops over its own copy of the list, because setIndex changes the order of the fields.
        // With "B", "A" saved, B is put at place 0 and then A at place 1.
        const QList<platform::Field *> fields = dataSet.fields();
        for (platform::Field *f : fields)
            if (f->name() == m_layoutFields[v])
                f->setIndex(v);
    }
}

void TQZNDBGrid::PrepareGridLayout(platform::DataSet &dataSet, const qz::TFieldsDataArrayPtr &fields)
{
    LoadGridLayout();
    // The lists now hold this user's rows for this opening; ApplyGridLayout
    // does not read them again.
    m_loadedThisOpening = true;
    // Pixel widths from an earlier opening must not be given back to the columns of this one.
    m_savedPixels.clear();
    if (!m_listsExist || !fields)
        return;

    if (LayoutKeepsOrder && m_layoutOrders.size() == m_layoutFields.size()) {
        const int n = int(m_layoutFields.size());
        // Each position is read once; the entries are sorted by it.
        QList<double> positions;
        positions.reserve(n);
        for (const QString &order : std::as_const(m_layoutOrders))
            positions << qz::StrToMoney(order);
        // A bubble sort: positions 2, 0, 1 become 0, 2, 1 and then 0, 1, 2 in the first pass.
        // Equal positions are not swapped and keep the order in which the rows were read.
        for (int pass = 0; pass < n; ++pass)
            for (int j = 0; j + 1 < n; ++j)
                if (positions[j + 1] < positions[j]) {
                    // Entries and positions have to be swapped together, or the next comparison
                    // would judge the wrong column.
                    swapEntries(j, j + 1);
                    positions.swapItemsAt(j, j + 1);
                }
        // Fields made when the data set opens get their places afterwards.
        if (dataSet.fieldCount() == 0)
            m_orderPending = true;
        else
            applyFieldOrder(dataSet);
    }

    for (int j = 0; j < m_layoutFields.size(); ++j) {
        const QString &name = m_layoutFields[j];
        for (qz::TFieldsData &item : *fields) {
            // The window's removal and hiding codes are never overwritten.
            if (item.FieldName.isEmpty() || item.FieldName != name || item.DisplayWidth == -1
                || item.DisplayWidth == -2)
                continue;
            // Ten saved pixels still give 2 characters and are carried over; nine give 1, and the
            // column is treated as narrowed away.
            const int w = PixelsToChars(qz::StrToMoney(m_layoutWidths.value(j)));
            if (w >= 2) {
                item.DisplayWidth = w;
                // The exact pixels are kept beside the character width, which loses them: 98 and
                // 103 pixels both become 16. ApplyGridLayout gives them back.
                m_savedPixels.insert(name, int(std::lround(qz::StrToMoney(m_layoutWidths.value(j)))));
            } else if (hasValueFooter(item)) {
                // Narrowed away, but its footer value is still wanted.
                item.DisplayWidth = 0;
            } else {
                item.DisplayWidth = 0;
                item.Visible = false;
                // Removes the row in the database only. The entry stays in the lists, so the index
                // of the loop around it remains right.
                DeleteLayoutField(item.FieldName);
            }
        }
    }

    // Once a user has saved rows for a grid, they decide which columns exist.
    if (!m_layoutFields.isEmpty())
        for (qz::TFieldsData &item : *fields)
            if (!m_layoutFields.contains(item.FieldName))
                item.Visible = false;
}

// ---- Applying the layout -------------------------------------------------------------

void TQZNDBGrid::ApplyPendingFieldOrder(platform::DataSet &dataSet)
{
    // Another data set leaves the order pending. Whichever runs first after the opening, this
    // method or ApplyGridLayout, applies it and clears the mark.
    if (!m_orderPending || &dataSet != this->dataSet())
        return;
    m_orderPending = false;
    if (LayoutKeepsOrder)
        applyFieldOrder(dataSet);
}

int TQZNDBGrid::columnPixelWidth(int column) const
{
    platform::Field *f = columnField(column);
    if (!f)
        return 0;
    if (!isColumnHidden(column))
        return columnWidth(column);
    // For a hidden column, the width noted by setColumnWidthKept is used, or failing that the
    // width the field asks for. New list entries take their width from here.
    return m_hiddenWidths.value(f->name().toUpper(), widthForChars(f->displayWidth()));
}

void TQZNDBGrid::setColumnWidthKept(int column, int width)
{
    // Noted before it is set, so the width can still be told once the column is hidden. A column
    // set to 0 and then hidden is entered in the lists with 0, not with its field's default.
    if (platform::Field *f = columnField(column))
        m_hiddenWidths.insert(f->name().toUpper(), width);
    setColumnWidth(column, width);
}

void TQZNDBGrid::ApplyGridLayout()
{
    // A call that finds the layout applied only takes the mark away; the call after it does the
    // work again.
    if (m_layoutApplied) {
        m_layoutApplied = false;
        return;
    }
    // While columns change, footerValue returns empty text, so that half-built footers start no
    // query, and recordWidths does not take the program's widths for the user's. The earlier
    // suspension is put back at the end, so a caller's own suspension survives.
    const bool sumsWereSuspended = m_sumsSuspended;
    m_sumsSuspended = true;
    m_setColWidthChange = false;
    // Covers the early returns below as well: a grid with one column or without descriptions still
    // counts as applied.
    ScopeExit finish([this, sumsWereSuspended] {
        m_sumsSuspended = sumsWereSuspended;
        m_layoutApplied = true;
        m_setColWidthChange = true;
        m_loadedThisOpening = false;
        // The variant that swallows errors is needed here because this runs in a destructor.
        if (!m_sumsSuspended)
            recalcFootersQuietly();
    });

    // Comes before the loops below, which look up columns by index, since reordering the fields
    // can change those indexes.
    if (m_orderPending) {
        m_orderPending = false;
        if (platform::DataSet *ds = dataSet(); ds && LayoutKeepsOrder)
            applyFieldOrder(*ds);
    }
    if (!m_fields)
        return;
    const qz::TFieldsDataArray &items = *m_fields;

    // Captions, width codes and footers.
    bool anyFooter = false;
    for (const qz::TFieldsData &item : items) {
        if (columnCount() <= 1)
            return;
        const int c = columnOf(item.FieldName);
        if (c < 0 || item.FieldName.isEmpty())
            continue;
        platform::Field *f = columnField(c);
        f->setDisplayLabel(item.DisplayName);
        // Both codes hide the column; -1 also notes its width as 0, while -2 leaves the width as
        // it was.
        if (item.DisplayWidth == -1) {
            setColumnWidthKept(c, 0);
            setColumnVisible(c, false);
        } else if (item.DisplayWidth == -2) {
            setColumnVisible(c, false);
        } else {
            setColumnVisible(c, item.Visible);
        }
        Footer footer;
        if (item.FooterValue == SumFooter) {
            footer.kind = FooterKind::Sum;
            // The sum may be taken from another field than the column's own; when this is empty,
            // footerValue sums the column itself.
            footer.sumField = item.FooterField;
        } else if (item.FooterValue == CountFooter) {
            footer.kind = FooterKind::Count;
        } else if (!item.FooterValue.isEmpty()) {
            footer.kind = FooterKind::Text;
            footer.text = item.FooterValue;
            footer.alignment = (item.FieldType == QLatin1String("N") ? Qt::AlignRight : Qt::AlignLeft)
                | Qt::AlignVCenter;
        }
        if (footer.kind != FooterKind::None) {
            setFooter(f->name(), footer);
            anyFooter = true;
        }
    }
    if (anyFooter)
        setFooterVisible(true);

    // Columns the user narrowed away in the saved layout.
    if (!LayoutFormName.isEmpty()) {
        if (columnCount() <= 1)
            return;
        // Serves a grid whose rows PrepareGridLayout has not read. They are asked for in saved
        // order, because nothing sorts the lists after this point.
        if ((!m_listsExist || m_layoutWidths.isEmpty()) && !m_loadedThisOpening) {
            createLists();
            clearLists();
            readRows(LayoutKeepsOrder ? QStringLiteral("FIELD_ORDER") : QStringLiteral("FIELD_NAME"));
        }
        for (const qz::TFieldsData &item : items) {
            // Field names are unique in a data set: one column at most.
            const int c = item.FieldName.isEmpty() ? -1 : columnOf(item.FieldName);
            platform::Field *f = c >= 0 ? columnField(c) : nullptr;
            if (!f)
                continue;
            const qsizetype j = m_layoutFields.indexOf(f->name());
            if (j < 0 || !item.Visible)
                continue;
            // From 11 saved pixels the column is shown. At 10 or fewer it is hidden, or kept at
            // width 0 when its footer value is wanted.
            const long width = std::lround(qz::StrToMoney(m_layoutWidths.value(j)));
            if (width > 10) {
                setColumnVisible(c, true);
                // A width that came from the saved layout is given back
                // to the pixel, so that widths do not creep from one
                // session to the next.
                auto saved = m_savedPixels.constFind(f->name());
                // The test finds out whether the description still holds the width taken from the
                // layout. With 100 pixels saved it holds 16, and the column gets its 100 pixels
                // back; if the window has since set 20, the saved pixels are left out.
                if (saved != m_savedPixels.constEnd() && item.DisplayWidth == PixelsToChars(saved.value()))
                    setColumnWidth(c, saved.value());
            } else if (hasValueFooter(item)) {
                setColumnWidthKept(c, 0);
                setColumnVisible(c, true);
            } else {
                setColumnWidthKept(c, 0);
                setColumnVisible(c, false);
            }
        }
    }

    // The window's width codes win over the saved layout.
    if (columnCount() <= 1)
        return;
    // A second pass is needed because the saved layout may have shown a column again: one with
    // code -1 and 120 saved pixels was made visible above and is hidden here.
    for (const qz::TFieldsData &item : items) {
        const int c = item.FieldName.isEmpty() ? -1 : columnOf(item.FieldName);
        platform::Field *f = c >= 0 ? columnField(c) : nullptr;
        if (!f)
            continue;
        setColumnTitle(c, item.DisplayName.isEmpty() ? f->displayLabel() : item.DisplayName);
        if (item.DisplayWidth == -1) {
            setColumnWidthKept(c, 0);
            setColumnVisible(c, false);
        } else if (item.DisplayWidth == -2) {
            setColumnVisible(c, false);
        }
    }
}

// ---- Recording ---------------------------------------------------------------------

void TQZNDBGrid::forEachListedColumn(const std::function<void(int column, qsizetype entry)> &record)
{
    // A column missing from the lists is appended with its present width and place, so it needs no
    // recording. After the first resize the lists therefore cover the columns that have a field,
    // not just the one resized.
    for (int c = 0; c < columnCount(); ++c) {
        platform::Field *f = columnField(c);
        if (!f)
            continue;
        const qsizetype j = m_layoutFields.indexOf(f->name());
        if (j < 0)
            appendEntry(c);
        else
            record(c, j);
    }
}

void TQZNDBGrid::recordWidths()
{
    platform::DataSet *ds = dataSet();
    // Changes count only while the data set is open, the lists exist and ApplyGridLayout is not
    // setting widths itself.
    if (!m_listsExist || !ds || !ds->isActive() || !m_setColWidthChange)
        return;
    forEachListedColumn([this](int c, qsizetype j) {
        if (isColumnHidden(c))
            return; // a hidden column cannot have been resized
        const int width = columnWidth(c);
        // Small changes are ignored in characters: from 100 to 106 pixels is 16 to 17 and is not
        // recorded, to 112 is 18 and is. At 10 characters or fewer the width is taken whatever the
        // difference.
        const int stored = PixelsToChars(qz::StrToMoney(m_layoutWidths[j]));
        const int now = PixelsToChars(width);
        // Narrow columns are always recorded exactly.
        if (stored - now >= 2 || stored - now <= -2 || now <= 10)
            m_layoutWidths[j] = QString::number(width);
    });
}

void TQZNDBGrid::recordMove()
{
    if (!LayoutKeepsOrder || !m_listsExist)
        return;
    // Moving one column shifts its neighbours too, so the present index is written for all listed
    // columns.
    forEachListedColumn([this](int c, qsizetype j) {
        if (j < m_layoutOrders.size())
            m_layoutOrders[j] = QString::number(c);
    });
}

// ---- Saving and deleting -----------------------------------------------------------

void TQZNDBGrid::SaveColumnLayout()
{
    // After a reset, saving would write back the rows just deleted, hence the test of
    // m_layoutCleared.
    if (LayoutFormName.isEmpty() || m_layoutCleared || !m_listsExist)
        return;
    // From here on the lists are dropped whatever happens, so the next opening reads the table
    // again.
    ScopeExit discard([this] { discardLists(); });
    if (m_layoutFields.size() < 2 || !checkTable())
        return;
    // Positions are written only when there is one for each entry; otherwise widths are saved
    // alone.
    const bool order = LayoutKeepsOrder && m_layoutOrders.size() == m_layoutFields.size();

    // Entries whose stored row may differ.
    QList<int> changed;
    for (int s = 0; s < m_layoutFields.size(); ++s) {
        const QString &name = m_layoutFields[s];
        if (name.isEmpty())
            continue;
        if (m_storedFields.size() > 1) {
            const qsizetype i = m_storedFields.indexOf(name);
            if (i >= 0) {
                // An entry is left out when its width differs by at most one character, is above
                // 10 and its position is unchanged: 100 stored and 106 now give 16 and 17, so it
                // is skipped. At 10 or fewer the exact comparison further down decides.
                const int stored = PixelsToChars(qz::StrToMoney(m_storedWidths.value(i)));
                const int now = PixelsToChars(qz::StrToMoney(m_layoutWidths.value(s)));
                if (std::abs(stored - now) <= 1 && now > 10
                    && (!order || m_layoutOrders.value(s) == m_storedOrders.value(i)))
                    continue;
            }
        }
        changed << s;
    }
    if (changed.isEmpty())
        return;

    // Opened only once there is something to write, so an unchanged layout costs no access to the
    // database.
    platform::Transaction transaction(LayoutDatabaseName);
    // The stored rows of this grid, read once.
    struct Stored {
        QString width;
        QString order;
    };
    // Read afresh instead of relying on the m_stored lists, since rows can have gone since then,
    // for example through DeleteLayoutField. Whether a row exists decides between insert and
    // update.
    QHash<QString, Stored> stored;
    {
        const QString sql = QStringLiteral("SELECT FIELD_NAME,FIELD_WIDTH%1 FROM %2 WHERE  USE_ID = ? AND FORM_NAME = ? "
                                           "AND DBGRID_NAME = ?")
                                .arg(order ? QStringLiteral(",FIELD_ORDER") : QString(), LayoutTableName);
        std::unique_ptr<QSqlQuery> q = qz::OpenQuery(LayoutDatabaseName, sql, keyParams());
        while (q->next())
            stored.insert(q->value(0).toString(), {q->value(1).toString(), order ? q->value(2).toString() : QString()});
    }

    const QString insert = order
        ? QStringLiteral("INSERT INTO %1(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH,FIELD_ORDER) "
                         "VALUES(?,?,?,?,?,?)")
              .arg(LayoutTableName)
        : QStringLiteral("INSERT INTO %1(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH) VALUES(?,?,?,?,?)")
              .arg(LayoutTableName);
    // The new values come before the key here and after it in the insert; the value lists below
    // have to be built in the same two orders.
    const QString update = order
        ? QStringLiteral("UPDATE %1 SET FIELD_WIDTH = ?,FIELD_ORDER = ? WHERE  USE_ID = ? AND FORM_NAME = ? "
                         "AND DBGRID_NAME = ? AND FIELD_NAME = ?")
              .arg(LayoutTableName)
        : QStringLiteral("UPDATE %1 SET FIELD_WIDTH = ? WHERE  USE_ID = ? AND FORM_NAME = ? AND DBGRID_NAME = ? "
                         "AND FIELD_NAME = ?")
              .arg(LayoutTableName);
    const QVariantList key = keyParams();
    for (int s : changed) {
        const QString &name = m_layoutFields[s];
        const QVariant width = qlonglong(std::llround(qz::StrToMoney(m_layoutWidths.value(s))));
        const QVariant position = qlonglong(std::llround(qz::StrToMoney(m_layoutOrders.value(s))));
        auto row = stored.constFind(name);
        if (row == stored.constEnd()) {
            QVariantList values = key;
            values << name << width;
            if (order)
                values << position;
            qz::ExecSQL(LayoutDatabaseName, insert, values); // a failing write is skipped
        } else if (row->width != m_layoutWidths.value(s) || (order && row->order != m_layoutOrders.value(s))) {
            // Reached only when the text of the width or position differs from the stored row, so
            // equal rows cause no write.
            QVariantList values{width};
            if (order)
                values << position;
            values << key << name;
            qz::ExecSQL(LayoutDatabaseName, update, values);
        }
    }
    try {
        transaction.commit();
    } catch (const std::exception &) {
        // Nothing is saved; the layout stays as it was stored.
    }
}

void TQZNDBGrid::RestoreDefaultLayout()
{
    if (LayoutFormName.isEmpty())
        return;
    if (!qz::ConfirmMessage(QStringLiteral("是否恢复默认显示设置")))
        return;
    // A table name of the wrong form ends the expression before a statement is built, and counts
    // as a failure.
    const bool ok = checkTable()
        && qz::ExecSQL(LayoutDatabaseName,
                       QStringLiteral("DELETE FROM %1 WHERE  USE_ID = ? AND FORM_NAME = ? AND DBGRID_NAME = ?")
                           .arg(LayoutTableName),
                       keyParams());
    if (ok) {
        qz::ShowWarningMessage(QStringLiteral("请关闭窗口后再重新打开"));
        // The grid on the screen is not changed; the message asks the user to close and reopen the
        // window. Until then the mark keeps SaveColumnLayout from storing the old layout again.
        m_layoutCleared = true;
    } else {
        qz::ShowWarningMessage(QStringLiteral("恢复默认显示设置过程发生错误"));
    }
}

void TQZNDBGrid::ResetLayoutAllUsers()
{
    if (LayoutFormName.isEmpty())
        return;
    // Leaves the user out of the condition, so the rows of all users for this grid go, without a
    // question first.
    const bool ok = checkTable()
        && qz::ExecSQL(LayoutDatabaseName,
                       QStringLiteral("DELETE FROM %1 WHERE FORM_NAME = ? AND DBGRID_NAME = ?").arg(LayoutTableName),
                       {LayoutFormName, objectName()});
    if (ok) {
        m_layoutCleared = true;
        // Without this, the next ApplyGridLayout would only clear the mark and return.
        m_layoutApplied = false;
    } else {
        qz::ShowWarningMessage(QStringLiteral("恢复默认显示设置过程发生错误"));
    }
    // Done after a failure too: the changes recorded so far are dropped and not saved.
    discardLists();
}

void TQZNDBGrid::DeleteLayoutField(const QString &fieldName)
{
    if (LayoutFormName.isEmpty())
        return;
    QVariantList values = keyParams();
    // The field name is the last placeholder, after the three of the key.
    values << fieldName;
    const bool ok = checkTable()
        && qz::ExecSQL(LayoutDatabaseName,
                       QStringLiteral("DELETE FROM %1 WHERE  USE_ID = ? AND FORM_NAME = ? AND DBGRID_NAME = ? "
                                      "AND FIELD_NAME = ?")
                           .arg(LayoutTableName),
                       values);
    if (!ok)
        qz::ShowWarningMessage(QStringLiteral("隐藏字段删除过程发生错误"));
}

// ---- Footers ---------------------------------------------------------------------------

void TQZNDBGrid::trackOpening()
{
    platform::DataSet *ds = dataSet();
    const bool active = ds && ds->isActive();
    // An opening is a change from closed to open, or another data set. A reload of the same open
    // data set leaves the results here, and footerValue then judges them by the generation.
    if (active && (!m_wasActive || ds != m_trackedDataSet)) {
        m_paintedSinceOpen = false;
        m_sumsValid = false;
        m_sumsFailed = false;
        m_sumsDataSet = nullptr;
    }
    m_wasActive = active;
    m_trackedDataSet = ds;
}

void TQZNDBGrid::RefreshFooters()
{
    m_sumsValid = false;
    m_sumsFailed = false;
    m_sumsDataSet = nullptr;
    // Lets footerValue query at once, without waiting for the first painting. The mark is taken
    // away even if the calculation throws, and the exception goes on to the caller.
    m_forceSums = true;
    ScopeExit done([this] { m_forceSums = false; });
    recalcFooters();
}

QString TQZNDBGrid::footerValue(platform::Field *field, const Footer &footer)
{
    if (m_sumsSuspended)
        return QString();
    platform::DataSet *ds = dataSet();
    if (!ds || !ds->isActive() || !field)
        return QString();
    if (footer.kind == FooterKind::Text)
        return footer.text;

    auto *query = qobject_cast<platform::Query *>(ds);
    // The database is asked only when its answer matches the rows and saves fetching them. With
    // everything fetched the rows are at hand; during editing or with updates pending the database
    // does not know the new values; a query with a master is also added up from its rows.
    const bool byDatabase = query && !ds->allFetched() && !ds->isEditing() && !ds->updatesPending() && !query->master();
    platform::Field *summed = field;
    if (footer.kind == FooterKind::Sum && !footer.sumField.isEmpty())
        summed = ds->findField(footer.sumField);
    if (!summed)
        return QString();
    // A field of another kind than Data is added up row by row. A count does not depend on the
    // field and needs only the first condition.
    const bool summedByDatabase = byDatabase && summed->kind() == platform::FieldKind::Data;

    QString text;
    bool done = false;
    if (footer.kind == FooterKind::Sum ? summedByDatabase : byDatabase) {
        // Results belong to one data set and one generation of it. A failed query is remembered in
        // the same way, so it is not repeated for each footer.
        const bool current = m_sumsDataSet == ds && m_sumsGeneration == ds->generation();
        if (!current || (!m_sumsValid && !m_sumsFailed)) {
            // The rows come first: a window shows its rows before the
            // database has added up the whole table.
            if (!m_forceSums && isVisible() && !m_paintedSinceOpen) {
                // Several footers may ask before the first painting; the mark makes them share one
                // timer.
                if (!m_sumsDeferred) {
                    m_sumsDeferred = true;
                    viewport()->update();
                    // A grid that is shown but never painted (covered,
                    // minimised) still gets its sums.
                    QTimer::singleShot(250, this, [this] {
                        // If the grid was painted in the meantime, paintEvent has cleared the mark
                        // and the timer does nothing. Otherwise the grid is marked as painted, or
                        // the calculation would put itself off again.
                        if (m_sumsDeferred) {
                            m_sumsDeferred = false;
                            m_paintedSinceOpen = true;
                            recalcFootersQuietly();
                        }
                    });
                }
                return QString();
            }
            m_sqlSums.clear();
            m_sumsValid = false;
            m_sumsFailed = false;
            // Noted before the query runs, so that a failure also counts for this generation.
            m_sumsDataSet = ds;
            m_sumsGeneration = ds->generation();
            // Gathers the summed fields of the descriptions first, so one query serves their
            // footers. Repeated names are left out.
            QStringList names;
            if (m_fields)
                for (const qz::TFieldsData &item : *m_fields) {
                    if (item.FooterValue != SumFooter)
                        continue;
                    platform::Field *f = ds->findField(item.FooterField.isEmpty() ? item.FieldName : item.FooterField);
                    if (f && f->kind() == platform::FieldKind::Data && !names.contains(f->name(), Qt::CaseInsensitive))
                        names << f->name();
                }
            // A footer can be set without a description; its field is added so that the query
            // covers it too.
            if (footer.kind == FooterKind::Sum && !names.contains(summed->name(), Qt::CaseInsensitive))
                names << summed->name();
            const qz::SqlFooterValues values = qz::sqlFooterValues(*query, names);
            if (values.ok) {
                m_sqlSums = values.sums;
                m_sqlCount = values.count;
                m_sumsValid = true;
            } else {
                m_sumsFailed = true; // walk the rows until the data set changes
            }
        }
        if (m_sumsValid) {
            if (footer.kind == FooterKind::Count) {
                text = QString::number(m_sqlCount);
                done = true;
            } else {
                auto it = m_sqlSums.constFind(summed->name().toUpper());
                // A footer whose field was not in the shared query gets one of its own, and the
                // result is kept for later. If that fails, the rows are added up below.
                if (it == m_sqlSums.constEnd()) {
                    const qz::SqlFooterValues one = qz::sqlFooterValues(*query, {summed->name()});
                    if (one.ok) {
                        m_sqlSums.insert(summed->name().toUpper(), one.sums.value(summed->name().toUpper()));
                        text = one.sums.value(summed->name().toUpper());
                        done = true;
                    }
                } else {
                    text = it.value();
                    done = true;
                }
            }
        }
    }
    if (!done) {
        if (footer.kind == FooterKind::Count) {
            text = QString::number(ds->recordCount());
        } else {
            // A sum from the rows needs them all, so the rest is fetched first; on a large table
            // this is the slow way. Null values are skipped.
            ds->fetchAll();
            qz::FooterSum sum;
            for (int r = 0; r < ds->fetchedCount(); ++r) {
                const QVariant v = ds->rowValue(r, summed);
                if (!v.isValid() || v.isNull())
                    continue;
                sum.add(ds->rowText(r, summed));
            }
            text = sum.text();
        }
    }

    if (m_fields) {
        // A count with a format is shown in that format; other results of an "N" field are rounded
        // when FooterDecimals is given.
        for (const qz::TFieldsData &item : *m_fields) {
            if (!sameField(item.FieldName, field->name()))
                continue;
            if (footer.kind == FooterKind::Count && !item.FooterFormat.isEmpty())
                text = platform::formatFloat(item.FooterFormat, text.toDouble());
            else if (item.FieldType == QLatin1String("N") && !item.FooterDecimals.isEmpty())
                text = qz::roundFooterText(text, item.FooterDecimals, item.FooterRoundMode);
        }
    }
    return text;
}

// ---- Drawing ----------------------------------------------------------------------------

const qz::TFieldsData *TQZNDBGrid::moneyItem(const platform::Field *field) const
{
    if (!m_fields || !field)
        return nullptr;
    // The result points into the field array, so it is good only until that array is replaced or
    // resized; callers use it at once.
    for (const qz::TFieldsData &item : *m_fields)
        if (item.MoneyCells && sameField(item.FieldName, field->name()))
            return &item;
    return nullptr;
}

bool TQZNDBGrid::namesFooterField(const platform::Field *field) const
{
    if (!m_fields || !field)
        return false;
    for (const qz::TFieldsData &item : *m_fields)
        if (!item.FooterField.isEmpty() && sameField(item.FieldName, field->name()))
            return true;
    return false;
}

void TQZNDBGrid::DoApplyCellAttr(platform::Field *field, platform::DataGrid::Cell &cell)
{
    if (OnApplyCellAttr)
        OnApplyCellAttr(this, field, cell);
}

bool TQZNDBGrid::paintCell(QPainter *painter, const QRect &rect, const Cell &cell)
{
    const qz::TFieldsData *item = moneyItem(cell.field);
    // Returning false hands the cell back to the grid's own drawing.
    if (!item)
        return false;
    qz::MoneyDigits digits;
    // A cell without a row gets its digit columns drawn but no digits.
    if (cell.row < 0) {
        digits.empty = true;
    } else if (platform::DataSet *ds = dataSet()) {
        digits = qz::moneyDigitsOfValue(ds->rowValue(cell.row, cell.field));
    }
    const QPalette &pal = palette();
    // Colours set by the attribute event win over the selection colours, so such a cell looks the
    // same when it is selected.
    QBrush fill = cell.background.isValid() ? QBrush(cell.background)
                                            : (cell.selected ? pal.highlight() : pal.base());
    QColor ink = cell.foreground.isValid() ? cell.foreground
                                           : pal.color(cell.selected ? QPalette::HighlightedText : QPalette::Text);
    qz::paintMoneyCells(painter, rect, rect.width(), digits, item->MoneyDigits, fill, ink, cell.font, pal);
    return true;
}

bool TQZNDBGrid::paintFooterCell(QPainter *painter, const QRect &rect, platform::Field *field, const QString &text)
{
    const QPalette &pal = palette();
    if (const qz::TFieldsData *item = moneyItem(field)) {
        // The footer value arrives as finished text, rounding included, and is split into digits
        // from that.
        qz::paintMoneyCells(painter, rect, rect.width(), qz::moneyDigitsOfFooter(text), item->MoneyDigits,
                            pal.button(), pal.color(QPalette::ButtonText), font(), pal);
        return true;
    }
    if (namesFooterField(field)) {
        painter->fillRect(rect, pal.button());
        return true;
    }
    return false;
}

void TQZNDBGrid::paintEvent(QPaintEvent *event)
{
    platform::DataGrid::paintEvent(event);
    m_paintedSinceOpen = true;
    if (m_sumsDeferred) {
        m_sumsDeferred = false;
        // The timer lets painting end first: the rows are on the screen before the query starts,
        // and nothing is recalculated inside a paint event.
        QTimer::singleShot(0, this, [this] { recalcFootersQuietly(); });
    }
}

void TQZNDBGrid::recalcFootersQuietly()
{
    // Called from timers and from the scope guard of ApplyGridLayout, where no caller could handle
    // an exception.
    try {
        recalcFooters();
    } catch (...) {
        // Footers stay empty; the next recalculation tries again.
    }
}

// ---- Focus and mouse ------------------------------------------------------------------

void GridFocusColor::enter(QWidget *grid, bool enabled, const QColor &colorOnFocus)
{
    // Entering twice must not change anything, or the focus colour would be remembered as the
    // colour to go back to.
    if (!enabled || m_colored)
        return;
    QPalette pal = grid->palette();
    m_colorBefore = pal.color(QPalette::Base);
    pal.setColor(QPalette::Base, colorOnFocus);
    grid->setPalette(pal);
    m_colored = true;
}

void GridFocusColor::leave(QWidget *grid, bool enabled)
{
    // Without a matching enter there is no remembered colour to put back.
    if (!enabled || !m_colored)
        return;
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, m_colorBefore);
    grid->setPalette(pal);
    m_colored = false;
}

void TQZNDBGrid::focusInEvent(QFocusEvent *event)
{
    m_focusColor.enter(this, FocusColorChange, ColorOnFocus);
    platform::DataGrid::focusInEvent(event);
}

void TQZNDBGrid::focusOutEvent(QFocusEvent *event)
{
    m_focusColor.leave(this, FocusColorChange);
    platform::DataGrid::focusOutEvent(event);
}

void TQZNDBGrid::mousePressEvent(QMouseEvent *event)
{
    // The grid handles the press first, because the question that may follow waits for the user's
    // answer.
    platform::DataGrid::mousePressEvent(event);
    if (event->button() == Qt::RightButton && RestoreOnRightButton && !LayoutFormName.isEmpty())
        RestoreDefaultLayout();
}
