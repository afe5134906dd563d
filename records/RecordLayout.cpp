/*
 * Lays out a record dialog's pooled controls at run time: rows of a field table decide which
 * column is bound to which control, where it sits and what its label says. Apply drives it,
 * sending each row through the fixed places and then the slot placers, followed by the tidying
 * pass and the tab chain. The label texts are shared state: a place counts as free while its label
 * still reads UndefinedCaption, so tidying has to wait until every row has written its caption.
 * Two further records built during placement, the slot controls and the tab numbers, feed the
 * widening step and the final tab order.
 */
#include "records/RecordLayout.h"

#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace records {

namespace {
// Tab order of a control that is bound but has no place: after every placed one.
constexpr int kUnplacedTabOrder = 1000;

// A column the data set does not have reads as empty text, so a field table without it yields rows
// that place nothing rather than a failure.
QString textOf(platform::DataSet *rows, const char *name)
{
    platform::Field *f = rows->findField(QString::fromLatin1(name));
    return f ? f->text() : QString();
}
} // namespace

void BindDataControl(QWidget *control, const QString &field, platform::DataSource *source)
{
    if (auto *e = qobject_cast<qz::TQZDBEdit *>(control)) {
        e->setDataSource(source);
        e->setDataField(field);
    } else if (auto *c = qobject_cast<qz::TQZDBComboEdit *>(control)) {
        c->SetDataSource(source);
        c->SetDataField(field);
    }
}

// The kind is held by reference and the geometry is copied, so the kind object has to outlive the
// layout.
RecordLayout::RecordLayout(const RecordLayoutKind &kind, const RecordLayoutGeometry &geometry)
    : m_kind(kind), m_geo(geometry)
{
}

// Date, number and pick-only controls are never recorded here, so their slots give null even when
// occupied.
QWidget *RecordLayout::SlotControl(int slot) const
{
    return slot >= 1 && slot <= LastSlot ? m_slotControls[slot] : nullptr;
}

void RecordLayout::attachPool(QWidget *panel, const QString &idEditName, const QString &nameEditName)
{
    for (int n = 1; n <= NotePlace; ++n)
        labels[n] = panel->findChild<QLabel *>(QStringLiteral("Label%1").arg(n));
    idEdit = panel->findChild<QWidget *>(idEditName);
    nameEdit = panel->findChild<QWidget *>(nameEditName);
    addressEdit = panel->findChild<QWidget *>(QStringLiteral("QZDBEdit_") + m_kind.addressField);
    noteEdit = panel->findChild<QWidget *>(QStringLiteral("QZDBEdit_") + m_kind.noteField);
    // Date and pick columns are looked up under both names. A widget that is not found gets no
    // entry, so the placers later read null for it and skip the column.
    const QStringList columns =
        m_kind.dateFields + m_kind.pickTextFields + m_kind.pickOnlyFields + m_kind.typedFields + m_kind.numberFields;
    for (const QString &column : columns) {
        if (QWidget *w = panel->findChild<QWidget *>(QStringLiteral("QZDBEdit_") + column))
            plainEdits.insert(column, w);
        if (QWidget *w = panel->findChild<QWidget *>(QStringLiteral("QZDBComboEdit_") + column))
            comboEdits.insert(column, w);
    }
}

void RecordLayout::Apply(platform::DataSet *rows)
{
    // A null or closed data set counts as one without rows and takes the same path as an empty
    // field table.
    const int count = rows && rows->isActive() ? rows->recordCount() : 0;
    if (count <= 0 && !m_kind.defaultLayoutWhenEmpty) {
        // Nothing placed: the fixed controls keep their design captions.
    } else if (count <= 0) {
        setCaption(1, m_kind.defaultIdCaption);
        bindControl(idEdit, m_kind.idField, 1);
        setCaption(2, m_kind.defaultNameCaption);
        bindControl(nameEdit, m_kind.nameField, 2);
        putInNoteRow(m_kind.defaultNoteCaption);
    } else {
        rows->first();
        for (int i = 0; i < count; ++i) {
            const QString column = textOf(rows, "FIELD_NAME");
            const QString kind = textOf(rows, "FIELD_FIND_TYPE");
            const QString caption = textOf(rows, "FIELD_DISPLAY_NAME");
            // A slot text that is no number counts as 0 and places nothing.
            const double slot = qz::MoneyToFloat(textOf(rows, "FIELD_ORDER"));
            // Both calls run for each row: the fixed places go by column name alone and ignore the
            // slot, while the placers also need a matching find type.
            placeFixed(column, caption);
            PlaceField(column, kind, slot, caption);
            rows->next();
        }
    }
    // Tidying reads the captions of all places, so it can only follow the last row. The tab chain
    // comes after it and uses the numbers gathered while binding.
    CompactLayout();
    orderTabChain();
}

void RecordLayout::placeFixed(const QString &column, const QString &caption)
{
    // A kind may leave a fixed column name empty; without this test a row with no column name
    // would match it.
    if (column.isEmpty())
        return;
    if (column == m_kind.idField) {
        setCaption(1, caption);
        bindControl(idEdit, column, 1);
    } else if (column == m_kind.nameField) {
        setCaption(2, caption);
        bindControl(nameEdit, m_kind.boundFields.value(column, column), 2);
        // The companion is looked up by the layout column, not by the data field the name control
        // may be bound to instead. It shares tab number 2, and the tie is settled by object name.
        if (QWidget *companion = companions.value(column)) {
            companion->setFocusPolicy(Qt::StrongFocus);
            m_tabOrder.insert(companion, 2);
        }
    } else if (column == m_kind.addressField) {
        setCaption(AddressPlace, caption);
        bindControl(addressEdit, column, AddressPlace);
        if (addressEdit)
            addressEdit->move(m_geo.lefts[0], m_geo.addressTop);
    } else if (column == m_kind.noteField) {
        putInNoteRow(caption);
    }
}

// The find type picks the control for a column that has two: "DT" reaches the button edit, "T" the
// plain edit. A placer returning null means the row is not its case, or its control is absent from
// the pool.
void RecordLayout::PlaceField(const QString &column, const QString &kind, double slot, const QString &caption)
{
    if (PlaceDateField(column, kind, slot, caption))
        return;
    if (PlacePickField(column, kind, slot, caption))
        return;
    if (PlaceTextField(column, kind, slot, caption))
        return;
    PlaceNumberField(column, kind, slot, caption);
}

QWidget *RecordLayout::PlaceDateField(const QString &column, const QString &kind, double slot,
                                      const QString &caption)
{
    if (kind != QLatin1String("D") || !m_kind.dateFields.contains(column))
        return nullptr;
    QWidget *control = comboEdits.value(column);
    if (!control)
        return nullptr;
    // The control starts with the unplaced tab number; putInSlot overwrites it if the slot is
    // usable. The same two steps serve the other placers.
    bindControl(control, m_kind.boundFields.value(column, column), kUnplacedTabOrder);
    putInSlot(control, column, slot, caption, false, m_kind.firstSlot);
    return control;
}

QWidget *RecordLayout::PlacePickField(const QString &column, const QString &kind, double slot,
                                      const QString &caption)
{
    if (kind != QLatin1String("DT"))
        return nullptr;
    const bool text = m_kind.pickTextFields.contains(column);
    if (!text && !m_kind.pickOnlyFields.contains(column))
        return nullptr;
    QWidget *control = comboEdits.value(column);
    if (!control)
        return nullptr;
    // The column's other control would otherwise stay visible at its design position beside the
    // one in use.
    if (text)
        moveOutOfSight(plainEdits.value(column));
    bindControl(control, column, kUnplacedTabOrder);
    putInSlot(control, column, slot, caption, text, m_kind.firstSlot);
    return control;
}

QWidget *RecordLayout::PlaceTextField(const QString &column, const QString &kind, double slot,
                                      const QString &caption)
{
    if (kind != QLatin1String("T"))
        return nullptr;
    if (column == m_kind.noteField && !column.isEmpty()) {
        putInNoteRow(caption);
        return noteEdit;
    }
    const bool pickable = m_kind.pickTextFields.contains(column);
    if (!pickable && !m_kind.typedFields.contains(column))
        return nullptr;
    QWidget *control = plainEdits.value(column);
    if (!control)
        return nullptr;
    if (pickable)
        moveOutOfSight(comboEdits.value(column));
    bindControl(control, column, kUnplacedTabOrder);
    putInSlot(control, column, slot, caption, true, m_kind.firstSlot);
    return control;
}

QWidget *RecordLayout::PlaceNumberField(const QString &column, const QString &kind, double slot,
                                        const QString &caption)
{
    if (kind != QLatin1String("T") || !m_kind.numberFields.contains(column))
        return nullptr;
    QWidget *control = plainEdits.value(column);
    if (!control)
        return nullptr;
    bindControl(control, column, kUnplacedTabOrder);
    putInSlot(control, column, slot, caption, false, m_kind.firstNumberSlot);
    return control;
}

void RecordLayout::bindControl(QWidget *control, const QString &column, int tabOrder)
{
    if (!control)
        return;
    // Without a bind function the control still gets its place and tab number, only no data.
    if (bind)
        bind(control, column);
    control->setFocusPolicy(Qt::StrongFocus);
    m_tabOrder.insert(control, tabOrder);
}

void RecordLayout::putInSlot(QWidget *control, const QString &field, double slot, const QString &caption,
                             bool slotControl, int lowestSlot)
{
    QWidget *companion = companions.value(field);
    if (companion)
        companion->setFocusPolicy(Qt::StrongFocus);
    // Fractions, 0 and numbers outside the range are refused here, before the value is cut to an
    // int and used as an index.
    if (slot != std::floor(slot) || slot < lowestSlot || slot > LastSlot) {
        if (companion) // the companion stays beside its control
            companion->move(control->x() + control->width(), control->y());
        return; // bound and a tab stop, but left out of sight
    }
    // Slots run left to right, four to a row. With the default geometry slot 7 gives row 1 and
    // column 2, both counted from 0, so left 465 and top 10 + 20 * 1 = 30.
    const int n = int(slot);
    const int row = (n - 1) / 4;
    const int column = (n - 1) % 4;
    const int top = m_geo.firstTop + m_geo.rowPitch * row;
    const int width = m_kind.keepPlacedWidth ? control->width() : m_geo.controlWidth;
    control->setGeometry(m_geo.lefts[column], top, width, control->height());
    control->raise();
    m_tabOrder.insert(control, n);
    if (companion) {
        companion->move(control->x() + control->width(), top);
        companion->raise();
        m_tabOrder.insert(companion, n);
    }
    // The caption goes first because it sets the label's width, which placeLabel needs to end the
    // label just left of the control. For slot 7 the right edge falls at 465 - 2 = 463.
    setCaption(n, caption);
    placeLabel(n, m_geo.lefts[column], top);
    if (slotControl)
        m_slotControls[n] = control;
}

void RecordLayout::putInNoteRow(const QString &caption)
{
    setCaption(NotePlace, caption);
    bindControl(noteEdit, m_kind.noteField, NotePlace);
    if (noteEdit)
        noteEdit->move(m_geo.lefts[0], m_geo.noteTop);
}

void RecordLayout::setCaption(int place, const QString &caption)
{
    QLabel *label = labels[place];
    if (!label)
        return;
    // Right-aligned: the right edge stays, the label grows leftwards.
    const int right = label->x() + label->width();
    label->setText(caption);
    const int width = std::max(label->fontMetrics().horizontalAdvance(caption) + 2, 1);
    label->setGeometry(right - width, label->y(), width, label->height());
}

void RecordLayout::placeLabel(int place, int controlLeft, int controlTop)
{
    QLabel *label = labels[place];
    if (!label)
        return;
    const int width = label->width();
    label->setGeometry(controlLeft - m_geo.labelGap - width, controlTop + m_geo.labelDrop, width, label->height());
}

void RecordLayout::moveOutOfSight(QWidget *control)
{
    // Only the vertical position changes. Null is accepted, since callers pass pool lookups that
    // may find nothing.
    if (control)
        control->move(control->x(), m_geo.outOfSight);
}

bool RecordLayout::isFree(int place) const
{
    // A place without a label counts as free, so code that has found a place not free may use its
    // label without a null test.
    QLabel *label = labels[place];
    return !label || label->text() == UndefinedCaption;
}

bool RecordLayout::rowEmpty(int row) const
{
    // Row 2 covers places 5 to 8, row 5 places 17 to 20.
    for (int n = (row - 1) * 4 + 1; n <= row * 4; ++n)
        if (!isFree(n))
            return false;
    return true;
}

int RecordLayout::labelTop(int place) const
{
    QLabel *label = labels[place];
    return label ? label->y() : 0;
}

void RecordLayout::CompactLayout()
{
    // 1. Labels of empty places go.
    for (int n = FirstSlot; n <= NotePlace; ++n)
        if (labels[n] && isFree(n))
            labels[n]->hide();

    // 2. Text controls grow over the free places to their right.
    if (m_kind.nameGrows && nameEdit && isFree(3))
        nameEdit->resize(m_geo.controlWidth + m_geo.columnPitch, nameEdit->height());
    for (int n = m_kind.firstSlot; n < LastSlot; ++n) {
        QWidget *control = m_slotControls[n];
        // The last column has nothing to its right within the row.
        if (!control || n % 4 == 0)
            continue;
        int k = 0;
        // Counting stops at the first taken place or at the start of the next row. With slot 5
        // filled, 6 and 7 free and 8 taken, k is 2 and the width becomes 135 + 201 * 2 = 537.
        for (int next = n + 1; next % 4 != 1 && next <= LastSlot && isFree(next); ++next)
            ++k;
        control->resize(m_geo.controlWidth + m_geo.columnPitch * k, control->height());
    }

    // The first case that applies: a row to move into, and whether the row
    // lies above the place it would come from.
    const auto target = [this](int fromLabelTop, bool &above) {
        above = true;
        int row = 0;
        // Rows are tried from the bottom, looking for an empty one just under a used one. With
        // rows 1 and 2 used and 3 to 5 empty the result is row 3. A result of 0 means there is no
        // row to move into.
        if (rowEmpty(5) && !rowEmpty(4))
            row = 5;
        else if (rowEmpty(4) && !rowEmpty(3))
            row = 4;
        else if (rowEmpty(3) && !rowEmpty(2))
            row = 3;
        else if (rowEmpty(2) && rowEmpty(3))
            return 2;
        if (row)
            above = fromLabelTop > rowTop(row) + m_geo.labelDrop;
        return row;
    };

    // 3. The address row moves up into the first empty grid row.
    if (!isFree(AddressPlace)) {
        bool above = true;
        const int row = target(labelTop(AddressPlace), above);
        if (row && above) {
            const int place = (row - 1) * 4 + 1;
            const QString caption = labels[AddressPlace]->text();
            // The caption moves to the first label of the new row, which step 1 had hidden. That
            // also marks the row as used, so the note cannot choose it too.
            if (QLabel *label = labels[place]) {
                setCaption(place, caption);
                label->show();
            }
            labels[AddressPlace]->hide();
            // Resetting the text frees the address place, which the note step tests next.
            labels[AddressPlace]->setText(UndefinedCaption);
            if (addressEdit)
                addressEdit->move(m_geo.lefts[0], rowTop(row));
        }
    }

    // 4. The note row follows: into the address row, or an empty grid row.
    if (!isFree(NotePlace)) {
        QLabel *label = labels[NotePlace];
        const auto moveNote = [&](int top) {
            label->move(label->x(), top + m_geo.labelDrop);
            if (noteEdit)
                noteEdit->move(m_geo.lefts[0], top);
        };
        // If the address went to row 5, that row is now used and the note takes the address row.
        // If it went to row 3 with 4 and 5 empty, the note goes to row 4 instead.
        if (m_kind.hasAddressRow && isFree(AddressPlace) && !rowEmpty(5)) {
            if (label->y() > rowTop(5) + m_geo.labelDrop)
                moveNote(m_geo.addressTop);
        } else {
            bool above = true;
            const int row = target(label->y(), above);
            if (row && above)
                moveNote(rowTop(row));
        }
    }
}

void RecordLayout::orderTabChain()
{
    // Hash order is arbitrary, so equal numbers, as with companions and unplaced controls, are
    // sorted by object name to keep the chain the same on each run. Address and note keep 21 and
    // 22 even after moving up.
    QList<QWidget *> controls;
    for (auto it = m_tabOrder.cbegin(); it != m_tabOrder.cend(); ++it)
        controls << const_cast<QWidget *>(it.key());
    std::stable_sort(controls.begin(), controls.end(), [this](QWidget *a, QWidget *b) {
        const int oa = m_tabOrder.value(a), ob = m_tabOrder.value(b);
        return oa != ob ? oa < ob : a->objectName() < b->objectName();
    });
    for (int i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

} // namespace records
