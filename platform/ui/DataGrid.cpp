/*
 * Shows the rows of a DataSet in a table view and keeps the two in step. DataSetModel turns the
 * DataSource's signals into row, cell and header notices, and its reloaded signal makes DataGrid
 * set column widths and visibility again. The current row travels both ways: syncToDataSet()
 * selects the data set's row and currentChanged() moves the data set, with flags to stop one from
 * setting off the other. Cells pass through GridDelegate, where hooks may change or replace the
 * drawing. Footer values are computed by recalcFooters(), kept as text and painted in a strip
 * below the viewport. Widths, titles, hidden flags and footers are keyed by upper-cased field
 * name, so they survive a change of column order.
 */
#include "platform/ui/DataGrid.h"

#include "platform/data/Text.h"
#include "platform/ui/Application.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace platform {

// --- DataSetModel -------------------------------------------------------------------

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent)
{
}

DataSet *DataSetModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

// Moves the model to another source, or to none when source is null. The old connections are cut
// first, so signals of the former source no longer reach this model; the closing reload() then
// takes over the new state.
void DataSetModel::setDataSource(DataSource *source)
{
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections << connect(source, &DataSource::activeChanged, this, [this](bool) { reload(); });
        m_connections << connect(source, &DataSource::dataSetReplaced, this, [this] { reload(); });
        m_connections << connect(source, &DataSource::layoutChanged, this, [this] { reload(); });
        m_connections << connect(source, &DataSource::refreshed, this, [this] { reload(); });
        // Rows may be inserted inside the known range or right behind it. With 10 rows, first 10
        // and count 5 announce rows 10 to 14; first 11 would leave a gap, so the model is read
        // again instead.
        m_connections << connect(source, &DataSource::rowsInserted, this, [this](int first, int count) {
            if (count <= 0 || first > m_rows)
                return reload();
            // While this is set, isChangingRows() lets DataGrid::currentChanged() tell a current
            // row shifted by the view from one chosen by the user, and the data set is not moved.
            m_changing = true;
            beginInsertRows(QModelIndex(), first, first + count - 1);
            m_rows += count;
            endInsertRows();
            m_changing = false;
        });
        // The removed range must lie within the known rows. With 10 rows, first 8 and count 2 is
        // accepted, while first 9 and count 2 reaches 11 and leads to a full reload.
        m_connections << connect(source, &DataSource::rowsRemoved, this, [this](int first, int count) {
            if (count <= 0 || first + count > m_rows)
                return reload();
            m_changing = true;
            beginRemoveRows(QModelIndex(), first, first + count - 1);
            m_rows -= count;
            endRemoveRows();
            m_changing = false;
        });
        m_connections << connect(source, &DataSource::rowChanged, this, [this](int row) {
            if (row >= 0 && row < m_rows && !m_fields.isEmpty())
                emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
        });
        // A change in one field renews every cell of the current row, not just its own. A null
        // field is ignored here.
        m_connections << connect(source, &DataSource::dataChanged, this, [this](Field *field) {
            DataSet *ds = dataSet();
            if (field && ds && ds->currentRow() >= 0 && ds->currentRow() < m_rows && !m_fields.isEmpty())
                emit dataChanged(index(ds->currentRow(), 0), index(ds->currentRow(), int(m_fields.size()) - 1));
        });
    }
    reload();
}

// Compares what the data set offers now with what was last announced and takes one of three ways:
// keep the columns and adjust the rows, enter the closing state, or reset the model. An inactive
// data set or a disabled source counts as no fields and no rows. Each way ends with reloaded.
void DataSetModel::reload()
{
    QList<Field *> fields;
    int rows = 0;
    DataSet *ds = dataSet();
    if (ds && ds->isActive() && m_source->isEnabled()) {
        fields = ds->visibleFields();
        rows = ds->fetchedCount();
    }
    // The same columns as before (a reopening, a refresh, a relabelling):
    // the header keeps its sections and only the rows and cells are renewed.
    bool sameShape = !fields.isEmpty() && fields.size() == m_names.size();
    // Names are compared in order and with their case, so the same fields in another order make a
    // different shape and lead to a reset.
    for (qsizetype i = 0; sameShape && i < fields.size(); ++i)
        sameShape = fields[i]->name() == m_names[i];
    m_changing = true;
    // m_finishing is set by finishClosing() alone. It makes this condition fail for an empty field
    // list, so that the second pass reaches the reset below.
    if (sameShape || (fields.isEmpty() && !m_names.isEmpty() && !m_finishing)) {
        // Closing keeps the sections and the rows (without fields, so
        // without columns for the grid and with empty cells) until the event
        // loop runs: a reopening of the same columns in between takes them
        // back, and only the rows it has more or fewer are announced.
        if (fields.isEmpty() && !m_fields.isEmpty()) {
            // The captions must be saved before m_fields is emptied: columnTitle() asks the field,
            // and falls back on m_labels once there is none.
            for (qsizetype i = 0; i < m_fields.size(); ++i)
                m_labels[i] = columnTitle(int(i));
            // Queued, so it runs after the current call chain. A second reload() while still
            // closed finds m_fields empty already and queues nothing more.
            QMetaObject::invokeMethod(this, [this] { finishClosing(); }, Qt::QueuedConnection);
        }
        m_fields = fields;
        if (fields.isEmpty()) {
            m_changing = false;
            emit reloaded();
            return;
        }
        // Just the difference at the end is announced: going from 100 rows to 40 removes rows 40
        // to 99, and going from 40 to 100 inserts the same range. This keeps the view's selection
        // and scroll position for the rows that stay.
        if (rows < m_rows) {
            beginRemoveRows(QModelIndex(), rows, m_rows - 1);
            m_rows = rows;
            endRemoveRows();
        } else if (rows > m_rows) {
            beginInsertRows(QModelIndex(), m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        }
        const int last = int(m_names.size()) - 1;
        // The rows that stayed may hold other values now, so all cells are renewed even when the
        // row count is unchanged.
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, last));
        // The header measures every caption again when told of a change:
        // only the captions that did change are announced.
        int first = -1, end = -1;
        // One range covers the first to the last changed caption. If captions 1 and 3 of four
        // changed, sections 1 to 3 are announced, with the unchanged 2 among them.
        for (int i = 0; i <= last; ++i) {
            QString title = columnTitle(i);
            if (title != m_announced.value(i)) {
                if (first < 0)
                    first = i;
                end = i;
                m_announced[i] = std::move(title);
            }
        }
        if (first >= 0)
            emit headerDataChanged(Qt::Horizontal, first, end);
    } else if (!fields.isEmpty() || !m_names.isEmpty() || m_rows > 0) {
        beginResetModel();
        m_fields = fields;
        m_rows = rows;
        m_names.clear();
        m_labels.clear();
        m_columnByName.clear();
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            m_names.append(m_fields[i]->name());
            m_labels.append(QString());
            // If two names are equal in upper case, the later column replaces the earlier one in
            // this lookup.
            m_columnByName.insert(upperName(m_fields[i]->name()), int(i));
        }
        m_announced.clear();
        // A second loop, as the views read the captions after the reset; recording them here means
        // that the next reload() with the same columns announces none of them again unless they
        // differ.
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            m_announced.append(columnTitle(int(i)));
        endResetModel();
    }
    m_changing = false;
    emit reloaded();
}

// True between the closing of the data set and finishClosing(): the fields are gone, but the names
// that hold the header's sections are still there.
bool DataSetModel::isClosing() const
{
    return m_fields.isEmpty() && !m_names.isEmpty();
}

// Ends the closing state with a real reset. If the data set was opened again in the meantime, or
// an earlier queued call did the work, isClosing() is false and nothing happens.
void DataSetModel::finishClosing()
{
    if (!isClosing())
        return;
    m_finishing = true;
    reload();
    m_finishing = false;
}

// Gives -1 for an unknown name, and also during closing, when m_columnByName is still filled but
// there are no fields behind it.
int DataSetModel::columnOf(const QString &fieldName) const
{
    return m_fields.isEmpty() ? -1 : m_columnByName.value(upperName(fieldName), -1);
}

// A title set through setColumnTitle() wins over the field's display label.
QString DataSetModel::columnTitle(int column) const
{
    Field *f = fieldAt(column);
    if (!f)
        return m_labels.value(column); // closed: the caption it had
    auto it = m_titles.constFind(upperName(f->name()));
    return it != m_titles.constEnd() ? it.value() : f->displayLabel();
}

// The title is stored by field name, so it outlives resets and column moves. Without a field at
// that column, as in the closing state, the call has no effect.
void DataSetModel::setColumnTitle(int column, const QString &title)
{
    Field *f = fieldAt(column);
    if (!f)
        return;
    const QString key = upperName(f->name());
    auto it = m_titles.find(key);
    if (it != m_titles.end() && it.value() == title)
        return;
    m_titles.insert(key, title);
    // Noting the title as announced keeps the next reload() from reporting the same change to the
    // header a second time.
    if (column < m_announced.size())
        m_announced[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

// Counts the names, not the fields, so that the header keeps its sections while the model is
// closing.
int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    DataSet *ds = dataSet();
    Field *f = fieldAt(index.column());
    // The model can hold more rows than the data set, for example while closing. Such cells are
    // empty rather than read past the fetched rows.
    if (!ds || !f || index.row() >= ds->fetchedCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return ds->rowDisplayText(index.row(), f);
    case Qt::EditRole:
        return ds->rowValue(index.row(), f);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(f->alignment() | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnTitle(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    DataSet *ds = dataSet();
    // Fetching is held back while the data set's controls are disabled, so a view that scrolls to
    // its end in that time does not load rows.
    return !parent.isValid() && ds && ds->isActive() && !ds->allFetched() && !ds->controlsDisabled();
}

// m_rows is not changed here. It grows when the source reports the new rows through rowsInserted,
// or on a reload().
void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        dataSet()->fetchMore();
}

// --- Cells ------------------------------------------------------------------------------

namespace {

// A plain one-line text cell drawn as the common style draws it: clipped
// to the cell, the panel (background, selection) by the style itself, then
// the text, laid out in
// the cell less the focus-frame margin, aligned in the line and placed
// vertically by its bounding height. The style lays
// the same text out three times (size, eliding, drawing); here it is laid
// out once. Anything the style may draw otherwise (another style, a check,
// an icon, the focus frame, editing, wrapping, eliding, several lines) is
// left to the style: false.
bool paintPlainText(QPainter *painter, QStyleOptionViewItem &o, const QStyle *style)
{
    if (qstrcmp(style->metaObject()->className(), "QFusionStyle") != 0 || o.text.isEmpty()
        || (o.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        || (o.features & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator
                          | QStyleOptionViewItem::HasDecoration))
        || !o.icon.isNull() || o.textElideMode != Qt::ElideNone || !o.showDecorationSelected)
        return false;
    // The extra pixel beside the focus-frame margin matches the style's own text inset, so text
    // does not shift between cells drawn here and cells drawn by the style.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
    const QRect textRect = o.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(o.direction);
    textOption.setAlignment(QStyle::visualAlignment(o.direction, o.displayAlignment));
    QTextLayout layout(o.text, o.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    line.setPosition(QPointF(0, 0));
    // With manual wrapping a second line arises from a line break within the text, not from its
    // width. Text that is too wide stays on one line and is cut by the clip below.
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    // Nothing has been painted up to here, so returning false leaves the style a clean start.
    if (!oneLine || line.height() > textRect.height())
        return false;
    // Only the top of this rectangle is used. The horizontal place comes from the line width and
    // the alignment in the text option, and using both would shift the text twice.
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, o.displayAlignment,
                                             layout.boundingRect().size().toSize(), textRect);

    painter->save();
    // An existing clip is narrowed, not replaced, so a partial repaint does not spill outside its
    // region.
    painter->setClipRect(o.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, painter, o.widget);
    QPalette::ColorGroup group = o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(o.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(o.palette.color(group, o.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                            : QPalette::Text));
    layout.draw(painter, QPointF(textRect.x(), placed.top()));
    painter->restore();
    return true;
}

} // namespace

// Draws one cell in steps that build on each other: the grid supplies the values, the attribute
// hook may change them, the paint hook may draw the cell itself by returning true, and otherwise
// the result goes to paintPlainText() or to the style.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        DataGrid::Cell cell = m_grid->cellFor(index);
        cell.selected = option.state & QStyle::State_Selected;
        cell.current = option.state & QStyle::State_HasFocus;
        cell.font = option.font;
        if (m_grid->m_attrHook)
            m_grid->m_attrHook(cell);
        if (m_grid->m_paintHook && m_grid->m_paintHook(painter, option.rect, cell))
            return;
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // initStyleOption() fills in the model's values, so what the hook left in the cell has to
        // be written after it.
        o.text = cell.text;
        o.font = cell.font;
        o.displayAlignment = cell.alignment;
        if (cell.background.isValid())
            o.backgroundBrush = cell.background;
        if (cell.foreground.isValid()) {
            o.palette.setColor(QPalette::Text, cell.foreground);
            // The style takes the text colour of a selected row from HighlightedText. Setting both
            // roles keeps the cell's own colour whether or not the row is selected.
            o.palette.setColor(QPalette::HighlightedText, cell.foreground);
        }
        QStyle *style = o.widget ? o.widget->style() : m_grid->style();
        if (!paintPlainText(painter, o, style))
            style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    }

private:
    DataGrid *m_grid;
};

// A bare surface for the footer strip. The grid does the painting, as it holds the texts, the
// column positions and the paint hook.
class FooterBar : public QWidget {
public:
    explicit FooterBar(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_grid->paintFooter(&p);
    }

private:
    DataGrid *m_grid;
};

// --- The column header -------------------------------------------------------------------

namespace {

// The column header. Its size hint lays out every caption's text again
// after each reset of the model, that is each time the list is reopened; a
// section's size depends only on what is measured (caption, font, sort
// indicator, alignment, style and resolution), so sizes are kept by those
// and each caption is laid out once.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // as the table view's own header
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ensurePolished(); // a style sheet may set the font
        const QAbstractItemModel *m = model();
        // A size hint, icon or font given for a single section is not part of the cache key, so
        // such sections are measured by the base class each time.
        if (!m || m->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid()
            || m->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid()
            || m->headerData(logicalIndex, orientation(), Qt::FontRole).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        const Measure now{font(), style(), logicalDpiY(), devicePixelRatio(), int(defaultAlignment()),
                          isSortIndicatorShown()};
        // One change in the common conditions makes every stored size wrong, so the whole cache is
        // dropped. Within the same conditions, columns with equal captions share one entry.
        if (!(now == m_measure)) {
            m_sizes.clear();
            m_measure = now;
        }
        const QString caption = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        auto it = m_sizes.constFind(caption);
        if (it != m_sizes.constEnd())
            return *it;
        // Bounds the cache when captions keep changing: it is emptied as a whole and fills again
        // with the captions in use.
        if (m_sizes.size() > 4000)
            m_sizes.clear();
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        m_sizes.insert(caption, size);
        return size;
    }

    void changeEvent(QEvent *e) override
    {
        // A new style sheet can alter padding, which Measure does not hold. The sizes are dropped
        // before the base class handles the event, since that may measure the sections again.
        if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange)
            m_sizes.clear();
        QHeaderView::changeEvent(e);
    }

private:
    // What a caption's size depends on besides its text.
    struct Measure {
        QFont font;
        const QStyle *style = nullptr;
        int dpi = 0;
        qreal ratio = 0;
        int alignment = 0;
        bool sortIndicator = false;
        bool operator==(const Measure &o) const
        {
            return style == o.style && dpi == o.dpi && ratio == o.ratio && alignment == o.alignment
                   && sortIndicator == o.sortIndicator && font == o.font;
        }
    };
    mutable Measure m_measure;
    mutable QHash<QString, QSize> m_sizes; // by caption
};

} // namespace

// --- DataGrid -----------------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_model(new DataSetModel(this)), m_footer(new FooterBar(this))
{
    // The header is replaced before setModel(), which hands the model to the headers present at
    // that time.
    setHorizontalHeader(new GridHeader(this));
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    // Lets a column be narrowed to nothing; the footer and filler painting skip columns of zero
    // width.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    m_footer->hide();

    connect(m_model, &DataSetModel::reloaded, this, [this] { applyColumns(); });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &DataGrid::sectionMoved);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::sectionResized);
    connect(horizontalHeader(), &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

// Connects the grid to a source, or clears it when source is null. The widths of the former
// source's columns are forgotten, while hidden flags and footers stay.
void DataGrid::setDataSource(DataSource *source)
{
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_widths.clear();
    // The model connects first. Qt calls slots in the order of connection, so for signals that
    // both listen to, the model's rows are up to date before the grid selects a row or adds up a
    // footer.
    m_model->setDataSource(source);
    if (source) {
        // Widths set by the user last for one opening and are dropped at each change of the active
        // state. On closing, this handler leaves the footer texts as they are.
        m_connections << connect(source, &DataSource::activeChanged, this, [this](bool active) {
            m_widths.clear();
            applyColumns();
            if (active)
                recalcFooters();
            syncToDataSet();
        });
        m_connections << connect(source, &DataSource::scrolled, this, [this] { syncToDataSet(); });
        m_connections << connect(source, &DataSource::refreshed, this, [this] {
            recalcFooters();
            syncToDataSet();
        });
        m_connections << connect(source, &DataSource::rowsRemoved, this, [this] { recalcFooters(); });
        // Footers are computed again when editing ends, not on each state change. m_wasEditing
        // holds the previous state, because the signal does not tell it.
        m_connections << connect(source, &DataSource::stateChanged, this, [this] {
            DataSet *ds = dataSet();
            const bool editing = ds && ds->isEditing();
            if (m_wasEditing && !editing && ds && ds->isActive())
                recalcFooters();
            m_wasEditing = editing;
        });
    }
    applyColumns();
    recalcFooters();
    syncToDataSet();
}

void DataGrid::setPixelsPerChar(double pixels)
{
    m_pixelsPerChar = pixels > 0 ? pixels : 6.25;
    applyColumns();
}

int DataGrid::widthForChars(int chars) const
{
    // With 6.25 pixels per character, 10 characters give 62.5, rounded to 63, plus 4 pixels of
    // padding: 67.
    return int(std::lround(chars * m_pixelsPerChar)) + 4;
}

// Gives each column the width stored for its name, or else one from the field's display width. It
// runs after each reload and relies on columnCount() being 0 while the model is closing, since the
// fields are used without a null check.
void DataGrid::applyColumns()
{
    // Setting widths fires sectionResized(). Without this flag the computed widths would be stored
    // as if the user had chosen them, and would hide later changes of display width or pixels per
    // character.
    m_applying = true;
    for (int c = 0; c < columnCount(); ++c) {
        Field *f = m_model->fieldAt(c);
        const QString key = upperName(f->name());
        setColumnWidth(c, m_widths.value(key, widthForChars(f->displayWidth())));
        setColumnHidden(c, m_hidden.value(key, false));
    }
    m_applying = false;
    m_footer->update();
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    Field *f = columnField(column);
    if (!f)
        return;
    // Stored by name as well as applied, so that applyColumns() can hide the column again after
    // the next reload.
    m_hidden.insert(upperName(f->name()), !visible);
    setColumnHidden(column, !visible);
    m_footer->update();
}

// Reached for the user's drag as well as for widths set in code. Only a change outside
// applyColumns() and sectionMoved() is remembered and reported.
void DataGrid::sectionResized(int logical, int, int newSize)
{
    m_footer->update();
    if (m_applying || m_moving)
        return;
    if (Field *f = columnField(logical))
        m_widths.insert(upperName(f->name()), newSize);
    emit columnResized(logical, newSize);
}

void DataGrid::sectionMoved(int logical, int from, int to)
{
    Q_UNUSED(logical);
    if (m_moving)
        return;
    // Put the header back and move the field instead: columns always stand
    // in field order, so a column's index is its place on the screen.
    m_moving = true;
    // This call fires sectionMoved() again, and m_moving makes that inner call return at once.
    // After a move from 1 to 3, the section at 3 goes back to 1, so both numbers are valid column
    // indexes again.
    horizontalHeader()->moveSection(to, from);
    m_moving = false;
    Field *moved = columnField(from);
    Field *target = columnField(to);
    if (!moved || !target)
        return;
    // All present widths are stored by name before the field moves, because the reload that
    // follows a new layout sets widths from m_widths.
    for (int c = 0; c < columnCount(); ++c)
        if (Field *f = columnField(c))
            m_widths.insert(upperName(f->name()), columnWidth(c));
    // The field index is taken from the target, not from the column number: columns stand for
    // visible fields, so the two may differ when a field is not visible.
    moved->setIndex(target->index());
    emit columnMoved(from, to);
    syncToDataSet();
}

// Selects the data set's current row in the view and scrolls to it, keeping the current column
// where possible. m_syncing stops currentChanged() from sending this selection back as a move.
void DataGrid::syncToDataSet()
{
    DataSet *ds = dataSet();
    m_syncing = true;
    if (!ds || !ds->isActive() || ds->currentRow() < 0 || ds->currentRow() >= m_model->rowCount()
        || columnCount() == 0) {
        // A closing model keeps its rows, and the selection with them, for
        // a reopening before the event loop runs.
        if (selectionModel() && !m_model->isClosing())
            selectionModel()->clearSelection();
    } else {
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        if (column >= columnCount())
            column = 0;
        const QModelIndex index = m_model->index(ds->currentRow(), column);
        // An opening hands the same row on more than once (the data set
        // opened, then its first scroll): it is selected once.
        QItemSelectionModel *selection = selectionModel();
        const QItemSelection selected = selection->selection();
        // The row counts as selected if the current index matches and the selection is exactly one
        // range from the first to the last column of that row.
        const bool already = selection->currentIndex() == index && selected.size() == 1
            && selected.first()
                == QItemSelectionRange(m_model->index(index.row(), 0),
                                       m_model->index(index.row(), m_model->columnCount() - 1));
        if (!already)
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_syncing = false;
}

// Passes the user's choice of row on to the data set. Changes made by syncToDataSet(), by row
// notices of the model or to the row already current are left out.
void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    DataSet *ds = dataSet();
    if (m_syncing || m_model->isChangingRows() || !current.isValid() || !ds || !ds->isActive()
        || current.row() == ds->currentRow())
        return;
    try {
        ds->moveTo(current.row());
    } catch (...) {
        handleCurrentException();
    }
    // The selection model is still in the middle of its own change here, so the way back to the
    // data set's row waits for the event loop.
    if (ds->currentRow() != current.row())
        QTimer::singleShot(0, this, [this] { syncToDataSet(); }); // the move was refused
}

DataGrid::Cell DataGrid::cellFor(const QModelIndex &index) const
{
    Cell cell;
    cell.row = index.row();
    cell.field = m_model->fieldAt(index.column());
    cell.text = m_model->data(index, Qt::DisplayRole).toString();
    cell.alignment = cell.field ? (cell.field->alignment() | Qt::AlignVCenter) : Qt::AlignLeft | Qt::AlignVCenter;
    cell.font = font();
    return cell;
}

void DataGrid::setPadRows(bool on)
{
    m_padRows = on;
    viewport()->update();
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (m_padRows) {
        QPainter p(viewport());
        paintFillerRows(&p);
    }
}

// Continues the grid below the last row with empty rows, down to the viewport's edge. With 3 rows
// of 20 pixels, unscrolled, and a viewport of 150, they start at 60, 80, 100, 120 and 140.
void DataGrid::paintFillerRows(QPainter *painter)
{
    const int rows = m_model->rowCount();
    const int rowHeight = verticalHeader()->defaultSectionSize();
    int y = rows > 0 ? rowViewportPosition(rows - 1) + this->rowHeight(rows - 1) : 0;
    if (rows > 0 && rowViewportPosition(rows - 1) < 0 && y < 0)
        y = 0;
    const QColor line = palette().color(QPalette::Mid);
    for (; y < viewport()->height(); y += rowHeight) {
        for (int c = 0; c < columnCount(); ++c) {
            if (isColumnHidden(c) || columnWidth(c) <= 0)
                continue;
            const QRect rect(columnViewportPosition(c), y, columnWidth(c), rowHeight);
            Cell cell;
            // Row -1 tells the hooks that this is a filler and that there is no record behind it.
            cell.row = -1;
            cell.field = m_model->fieldAt(c);
            cell.font = font();
            cell.alignment = cell.field->alignment() | Qt::AlignVCenter;
            if (m_attrHook)
                m_attrHook(cell);
            if (m_paintHook && m_paintHook(painter, rect, cell))
                continue;
            if (cell.background.isValid())
                painter->fillRect(rect, cell.background);
            if (showGrid()) {
                painter->setPen(line);
                painter->drawLine(rect.topRight(), rect.bottomRight());
                painter->drawLine(rect.bottomLeft(), rect.bottomRight());
            }
        }
    }
}

// --- Footer ----------------------------------------------------------------------------------

int DataGrid::footerHeight() const
{
    return verticalHeader()->defaultSectionSize() + 2;
}

// updateGeometries() does the rest: it reserves the strip and places, shows or hides the footer.
void DataGrid::setFooterVisible(bool visible)
{
    if (m_footerVisible == visible)
        return;
    m_footerVisible = visible;
    updateGeometries();
}

void DataGrid::setFooter(const QString &fieldName, const Footer &footer)
{
    const QString key = upperName(fieldName);
    auto it = m_footers.constFind(key);
    if (footer.kind == FooterKind::None) {
        if (it == m_footers.constEnd())
            return;
        m_footers.remove(key);
    } else {
        // The same footer again (a layout applied on each opening): its
        // value is already there.
        if (it != m_footers.constEnd() && it->kind == footer.kind && it->sumField == footer.sumField
            && it->text == footer.text && it->alignment == footer.alignment && m_footerTexts.contains(key))
            return;
        m_footers.insert(key, footer);
    }
    recalcFooters();
}

DataGrid::Footer DataGrid::footer(const QString &fieldName) const
{
    return m_footers.value(upperName(fieldName));
}

// The texts are cleared along with the footers because recalcFooters() returns at once when there
// are none.
void DataGrid::clearFooters()
{
    m_footers.clear();
    m_footerTexts.clear();
    m_footer->update();
}

void DataGrid::setFooterPaintHook(FooterPaintHook hook)
{
    m_footerPaint = std::move(hook);
    m_footer->update();
}

// Computes a footer's text without the value hook. The field may be null, when the data set is
// closed or has no field of that name; a fixed text needs neither of them.
QString DataGrid::defaultFooterValue(Field *field, const Footer &footer) const
{
    DataSet *ds = dataSet();
    switch (footer.kind) {
    case FooterKind::Text:
        return footer.text;
    case FooterKind::Count:
        return ds && ds->isActive() ? QString::number(ds->recordCount()) : QString();
    case FooterKind::Sum: {
        if (!ds || !ds->isActive())
            return QString();
        // An empty sumField means that the footer adds up its own column; otherwise any field of
        // the data set can supply the values.
        Field *summed = footer.sumField.isEmpty() ? field : ds->findField(footer.sumField);
        if (!summed)
            return QString();
        // Loads the remaining rows first, so the sum covers the whole set and not just the part
        // scrolled into view.
        ds->fetchAll();
        double sum = 0;
        for (int r = 0; r < ds->fetchedCount(); ++r) {
            const QVariant v = ds->rowValue(r, summed);
            if (!v.isValid())
                continue;
            // Numbers held as text are trimmed and read with a decimal point, whatever the locale;
            // text that is no number adds 0. Values of "12.5", " 3 " and "abc" give 15.5.
            sum += v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble() : v.toDouble();
        }
        return numberText(sum);
    }
    case FooterKind::None:
        break;
    }
    return QString();
}

// Fills m_footerTexts anew from the value hook, or from defaultFooterValue() without one. Summing
// may fetch rows and so raise signals that lead back here; m_inFooters turns such nested calls
// away.
void DataGrid::recalcFooters()
{
    if (m_inFooters || m_footers.isEmpty())
        return;
    m_inFooters = true;
    try {
        DataSet *ds = dataSet();
        m_footerTexts.clear();
        for (auto it = m_footers.constBegin(); it != m_footers.constEnd(); ++it) {
            Field *f = ds && ds->isActive() ? ds->findField(it.key()) : nullptr;
            m_footerTexts.insert(it.key(), m_footerValue ? m_footerValue(f, it.value()) : defaultFooterValue(f, it.value()));
        }
    } catch (...) {
        // The flag has to be lowered on an exception too, or no footer would ever be computed
        // again.
        m_inFooters = false;
        throw;
    }
    // Lowered before the signal, so a listener may itself ask for another calculation.
    m_inFooters = false;
    m_footer->update();
    emit footersRecalculated();
}

QString DataGrid::footerText(const QString &fieldName) const
{
    return m_footerTexts.value(upperName(fieldName));
}

QString DataGrid::footerText(int column) const
{
    Field *f = columnField(column);
    return f ? footerText(f->name()) : QString();
}

// The rectangle is in the grid's coordinates, so the footer's position is added to the section's.
// It is empty for a hidden column, a column out of range or a hidden footer.
QRect DataGrid::footerCellRect(int column) const
{
    if (!m_footerVisible || column < 0 || column >= columnCount() || isColumnHidden(column))
        return QRect();
    const int x = horizontalHeader()->sectionViewportPosition(column);
    return QRect(m_footer->x() + x, m_footer->y(), columnWidth(column), m_footer->height());
}

void DataGrid::paintFooter(QPainter *painter)
{
    const QRect all = m_footer->rect();
    painter->fillRect(all, palette().color(QPalette::Button));
    const QColor line = palette().color(QPalette::Mid);
    for (int c = 0; c < columnCount(); ++c) {
        if (isColumnHidden(c) || columnWidth(c) <= 0)
            continue;
        const QRect rect(horizontalHeader()->sectionViewportPosition(c), 0, columnWidth(c), all.height());
        // Columns scrolled out of sight are skipped, which also spares calling the paint hook for
        // them.
        if (rect.right() < 0 || rect.left() > all.width())
            continue;
        Field *f = columnField(c);
        const QString key = upperName(f->name());
        const QString text = m_footerTexts.value(key);
        painter->save();
        painter->setClipRect(rect);
        if (!m_footerPaint || !m_footerPaint(painter, rect, f, text)) {
            const Footer footerOfColumn = m_footers.value(key);
            painter->setPen(palette().color(QPalette::ButtonText));
            painter->drawText(rect.adjusted(2, 0, -2, 0), int(footerOfColumn.alignment), text);
        }
        // Undoes the clip and whatever the hook changed on the painter, so the separator and the
        // next column start from a known state.
        painter->restore();
        painter->setPen(line);
        painter->drawLine(rect.topRight(), rect.bottomRight());
    }
    painter->setPen(line);
    painter->drawLine(all.topLeft(), all.topRight());
}

// Reserves the footer's strip after the base class has laid out headers and scroll bars. The
// headers use the same viewport margins, so the left, top and right ones are passed on unchanged.
void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The footer takes a strip of the viewport's bottom margin, above the
    // horizontal scroll bar.
    const int height = m_footerVisible ? footerHeight() : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != height)
        setViewportMargins(m.left(), m.top(), m.right(), height);
    const QRect vg = viewport()->geometry();
    // QRect::bottom() is the last row of pixels inside: a viewport at 20 with height 200 has
    // bottom 219, so the footer starts at 220. Sharing the viewport's left edge and width lets
    // section positions serve as x positions in the footer.
    m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), height);
    m_footer->setVisible(height > 0);
    m_footer->update();
}

} // namespace platform
