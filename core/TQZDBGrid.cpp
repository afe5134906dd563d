/*
 * Draws memo and picture cells itself and opens a clicked one in a viewer window that all these
 * grids share. The base grid works through two hooks set in the constructor, one adjusting a
 * cell's text and colours and one painting it. A click binds the viewer's memo or picture control
 * to this grid's data source and the clicked field. That binding has to be undone when the data
 * set closes or the grid is destroyed, since the viewer outlives both.
 */
#include "core/TQZDBGrid.h"

#include "core/TFormMemo.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Picture.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

namespace {

QPointer<qz::TFormMemo> &sharedViewer()
{
    // The QPointer turns null when the window is deleted, so viewer() can tell that it must create
    // a new one.
    static QPointer<qz::TFormMemo> viewer;
    return viewer;
}

const QString PlaceholderDate = QStringLiteral("1900-01-01");
const QString Ellipsis = QStringLiteral("...");

} // namespace

TQZDBGrid::TQZDBGrid(QWidget *parent) : platform::DataGrid(parent)
{
    setCellAttrHook([this](Cell &cell) {
        if (cell.row < 0 || !cell.field)
            return;
        DoApplyCellAttr(cell.field, cell);
        // The placeholder is blanked after OnApplyCellAttr has run, so the handler still sees the
        // date, and a handler that sets this text gets an empty cell too.
        if (cell.text == PlaceholderDate)
            cell.text.clear();
    });
    setCellPaintHook([this](QPainter *p, const QRect &r, const Cell &c) { return paintCell(p, r, c); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            CellClick(index.column());
    });
    connect(dataModel(), &platform::DataSetModel::reloaded, this, [this] { dataSetActivity(); });
}

TQZDBGrid::~TQZDBGrid()
{
    // The shared viewer must not stay bound to this grid's data source.
    qz::TFormMemo *v = sharedViewer().data();
    // The viewer is left alone when it is bound to some other data source.
    if (v && dataSource()
        && (v->DBMemo1()->dataSource() == dataSource() || v->DBImage1()->dataSource() == dataSource())) {
        v->DBMemo1()->setDataSource(nullptr);
        v->DBImage1()->setDataSource(nullptr);
        v->close();
    }
}

void TQZDBGrid::ApplyColumns()
{
    m_layoutApplied = true;
    viewport()->update();
}

qz::TFormMemo *TQZDBGrid::MemoViewer()
{
    return sharedViewer().data();
}

qz::TFormMemo *TQZDBGrid::viewer()
{
    QPointer<qz::TFormMemo> &v = sharedViewer();
    if (!v)
        v = new qz::TFormMemo;
    // Set on every use, even if another grid created the window: it marks that this grid may have
    // bound the viewer, which dataSetActivity() checks.
    m_createdViewer = true;
    return v.data();
}

QString TQZDBGrid::MemoCellText(const QString &text, const QFontMetrics &metrics, int cellWidth)
{
    // In a cell 100 wide with dots 9 wide, 100 - 2 - 9 leaves 89 for the text. The floor of 2
    // keeps the limit positive in very narrow columns.
    const int available = qMax(2, cellWidth - 2 - metrics.horizontalAdvance(Ellipsis));
    QString s = text;
    auto chopOne = [&s] {
        // A character outside the basic plane takes two QChars; both go together so that no half
        // pair is drawn.
        if (s.size() >= 2 && s.at(s.size() - 1).isLowSurrogate() && s.at(s.size() - 2).isHighSurrogate())
            s.chop(2);
        else
            s.chop(1);
    };
    // One character goes before any measuring: "abc" in a wide cell becomes "ab...", and empty
    // text becomes just the dots.
    if (!s.isEmpty())
        chopOne();
    while (!s.isEmpty() && metrics.horizontalAdvance(s) >= available)
        chopOne();
    return s + Ellipsis;
}

void TQZDBGrid::DoApplyCellAttr(platform::Field *field, platform::DataGrid::Cell &cell)
{
    if (OnApplyCellAttr)
        OnApplyCellAttr(this, field, cell);
}

bool TQZDBGrid::paintCell(QPainter *painter, const QRect &rect, const Cell &cell)
{
    if (cell.row < 0 || !cell.field)
        return false;
    const platform::FieldType type = cell.field->type();
    // Only memo and blob cells are drawn here; false means nothing was painted.
    if (type != platform::FieldType::Memo && type != platform::FieldType::Blob)
        return false;
    platform::DataSet *ds = dataSet();
    if (!ds)
        return false;
    const QPalette &pal = palette();
    // A background set for the cell wins over the selection highlight, and the foreground below
    // follows the same rule.
    const QBrush fill = cell.background.isValid() ? QBrush(cell.background)
                                                  : (cell.selected ? pal.highlight() : pal.base());
    painter->save();
    painter->fillRect(rect, fill);
    if (type == platform::FieldType::Memo) {
        const QColor ink = cell.foreground.isValid()
            ? cell.foreground
            : pal.color(cell.selected ? QPalette::HighlightedText : QPalette::Text);
        painter->setFont(cell.font);
        painter->setPen(ink);
        const QFontMetrics fm(cell.font);
        const QString text = MemoCellText(ds->rowText(cell.row, cell.field), fm, rect.width());
        // drawText takes the baseline, so the ascent is added to bring the top of the letters to
        // the top of the cell.
        painter->drawText(QPoint(rect.left() + 2, rect.top() + fm.ascent()), text);
    } else {
        // The picture is stretched to the cell. Bytes that do not decode leave only the filled
        // background.
        const QImage picture = platform::decodePicture(ds->rowValue(cell.row, cell.field).toByteArray());
        if (!picture.isNull())
            painter->drawImage(rect, picture);
    }
    painter->restore();
    return true;
}

void TQZDBGrid::CellClick(int column)
{
    platform::DataSet *ds = dataSet();
    platform::Field *field = columnField(column);
    if (!dataSource() || !ds || !ds->isActive() || !field)
        return;
    const platform::FieldType type = field->type();
    if (type == platform::FieldType::Blob) {
        qz::TFormMemo *v = viewer();
        v->setWindowTitle(columnTitle(column));
        // Both controls live in one window, so each branch hides the one it does not use.
        v->DBMemo1()->hide();
        v->DBImage1()->setDataSource(dataSource());
        v->DBImage1()->setDataField(field->name());
        v->DBImage1()->show();
        v->show();
    } else if (type == platform::FieldType::Memo) {
        qz::TFormMemo *v = viewer();
        v->setWindowTitle(columnTitle(column));
        platform::DbMemo *memo = v->DBMemo1();
        // An edit typed into the memo for another field is written into that
        // field before the memo is bound anew.
        const bool otherField = !memo->dataField().isEmpty()
            && (memo->dataSource() != dataSource() || memo->dataField() != field->name());
        // Clicking the field already shown skips this, so typing in progress there is not written
        // back by the click.
        if (otherField && memo->hasPendingInput()) {
            try {
                memo->writeBack();
            } catch (...) {
                // The exception stops here, so it does not escape into Qt's signal call and the
                // memo is still bound to the new field.
                platform::handleCurrentException();
            }
        }
        v->DBImage1()->hide();
        memo->setDataSource(dataSource());
        memo->setDataField(field->name());
        memo->setFont(font());
        memo->show();
        // MemoEditable is read at each click, so a change to it takes effect the next time a memo
        // is opened.
        memo->setEnabled(MemoEditable);
        v->show();
    }
}

void TQZDBGrid::dataSetActivity()
{
    platform::DataSet *ds = dataSet();
    // A reload of a data set that is still open keeps the viewer; only a closed or absent one
    // releases it, and only for a grid that has used it.
    if (!m_createdViewer || (ds && ds->isActive()))
        return;
    qz::TFormMemo *v = sharedViewer().data();
    if (!v)
        return;
    v->DBMemo1()->setDataSource(nullptr);
    v->DBMemo1()->setDataField(QString());
    v->DBImage1()->setDataSource(nullptr);
    v->DBImage1()->setDataField(QString());
    v->close();
}

void TQZDBGrid::focusInEvent(QFocusEvent *event)
{
    m_focusColor.enter(this, FocusColorChange, ColorOnFocus);
    platform::DataGrid::focusInEvent(event);
}

void TQZDBGrid::focusOutEvent(QFocusEvent *event)
{
    m_focusColor.leave(this, FocusColorChange);
    platform::DataGrid::focusOutEvent(event);
}
