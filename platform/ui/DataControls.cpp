/*
 * Ties Qt widgets to fields of a data set through a FieldLink. The link's refresh callback copies
 * the field into the widget, and typed, ticked or chosen values go back through the link's write.
 * Typed text stays pending until the focus leaves or the link asks for it, while a tick or a
 * chosen list row is written at once. Lookup controls hold a copy of the list's keys and texts and
 * find the field's key in it. Flags set while a control shows a value keep that from being taken
 * for user input.
 */
#include "platform/ui/DataControls.h"

#include "platform/data/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Picture.h"

#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace platform {

namespace {

// The field's text to edit while the data set edits, its display text otherwise.
QString shownText(const FieldLink *link)
{
    Field *f = link->field();
    if (!f)
        return QString();
    // The unformatted text is used while editing because writeBack() hands the widget's content to
    // setText().
    return link->isEditing() ? f->text() : f->displayText();
}

int sizeLimit(const Field *f)
{
    // 0 means no limit, which is the answer for a missing field and for types other than String.
    return f && f->type() == FieldType::String ? f->size() : 0;
}

bool isNavigationKey(int key)
{
    // These keys move a combo box's current item or open its list; typing is stopped separately by
    // the read-only line edit.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_F4:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

// After a value was refused on leaving, the control takes the focus back.
void refocusLater(QWidget *w)
{
    // Delayed to the next turn of the event loop, because the focus change in progress would
    // otherwise override it. With the widget as context, the call is dropped if the widget is
    // destroyed first.
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

} // namespace

bool detail::writeBackOnLeaving(QWidget *control, const std::function<void()> &writeBack)
{
    try {
        writeBack();
        return true;
    } catch (...) {
        // Must run inside the catch block, as it rethrows to find the exception. The input stays
        // marked as pending, since writeBack() clears the mark only after a successful write, so
        // leaving again tries again.
        handleCurrentException();
        refocusLater(control);
        return false;
    }
}

// --- DbLineEdit ---------------------------------------------------------------------

DbLineEdit::DbLineEdit(QWidget *parent) : TextBound(parent), m_validator(new GbkLengthValidator(0, this))
{
    setValidator(m_validator);
    // textEdited is emitted for the user's edits and not for setText(), so showing a value leaves
    // nothing pending.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_showing)
            m_dirty = true;
    });
    updateEditable();
}

int DbLineEdit::maxBytes() const
{
    return sizeLimit(field());
}

void DbLineEdit::updateEditable()
{
    m_validator->setMaxBytes(maxBytes());
    // The qualified name matters: setReadOnly() of the bound control is its own switch and calls
    // updateEditable(), which would recurse without end.
    QLineEdit::setReadOnly(!canChange());
}

void DbLineEdit::refresh()
{
    m_showing = true;
    setText(shownText(m_link));
    m_showing = false;
    m_dirty = false;
}

void DbLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Accepting the key keeps the first Esc from reaching a parent such as a dialog; with nothing
    // pending, Esc takes its usual way.
    if (event->key() == Qt::Key_Escape && m_dirty) {
        refresh(); // Esc throws the typed input away
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// --- DbMemo -------------------------------------------------------------------------

DbMemo::DbMemo(QWidget *parent) : TextBound(parent)
{
    // Unlike a line edit's textEdited, this signal also fires for setPlainText(), so the m_showing
    // check in textEdited() is what tells the two apart.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { textEdited(); });
    updateEditable();
}

void DbMemo::updateEditable()
{
    QPlainTextEdit::setReadOnly(!canChange());
}

void DbMemo::refresh()
{
    m_showing = true;
    Field *f = field();
    // The text to fall back to when a later edit is too long.
    m_lastAccepted = f ? f->text() : QString();
    setPlainText(m_lastAccepted);
    m_showing = false;
    m_dirty = false;
}

void DbMemo::textEdited()
{
    if (m_showing)
        return;
    const QString t = toPlainText();
    const int max = sizeLimit(field());
    // This editor takes no validator, so an oversized edit is undone after it happened. The cursor
    // is worked out before setPlainText() resets it: typing X into "abcd" after "ab" gives "abXcd"
    // with the cursor at 3, and 3 - (5 - 4) = 2 puts it back after "ab".
    if (max > 0 && gbkByteLength(t) > max) {
        // Too long for the field: the change is refused.
        const int pos = textCursor().position() - int(t.size() - m_lastAccepted.size());
        m_showing = true;
        setPlainText(m_lastAccepted);
        QTextCursor c = textCursor();
        c.setPosition(qBound(0, pos, int(m_lastAccepted.size())));
        setTextCursor(c);
        m_showing = false;
        return;
    }
    m_lastAccepted = t;
    m_dirty = true;
}


// --- DbComboBox -----------------------------------------------------------------------

DbComboBox::DbComboBox(QWidget *parent) : GuardedCombo(parent), m_validator(new GbkLengthValidator(0, this))
{
    QComboBox::setEditable(true);
    // Otherwise pressing Enter would add the typed text to the offered list.
    setInsertPolicy(QComboBox::NoInsert);
    attachLineEdit();
    connect(this, &QComboBox::activated, this, [this](int) {
        if (m_showing || !canChange())
            return;
        // Picking an item doesn't count as typing, so it is marked here; writeBack() skips a
        // control with nothing pending.
        m_dirty = true;
        try {
            writeBack();
        } catch (...) {
            handleCurrentException();
            // A refused pick goes back to the field's value, whereas refused typing is kept for
            // correction.
            refresh();
        }
    });
    updateEditable();
}

void DbComboBox::attachLineEdit()
{
    // QComboBox deletes its line edit when made non-editable and creates a new one later, so the
    // new one needs the validator and the connection again. The validator belongs to the combo box
    // and outlives the line edit.
    if (QLineEdit *e = lineEdit()) {
        e->setValidator(m_validator);
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!m_showing)
                m_dirty = true;
        });
    }
}

void DbComboBox::setItems(const QStringList &items)
{
    m_showing = true;
    clear();
    addItems(items);
    m_showing = false;
    // Refilling disturbs the current text, so the field's value is shown again; typed input not
    // yet written is lost.
    refresh();
}

void DbComboBox::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    if (editable) {
        setInsertPolicy(QComboBox::NoInsert);
        attachLineEdit();
    }
    updateEditable();
    refresh();
}

void DbComboBox::updateEditable()
{
    m_validator->setMaxBytes(sizeLimit(field()));
    if (QLineEdit *e = lineEdit())
        e->setReadOnly(!canChange());
}

void DbComboBox::refresh()
{
    m_showing = true;
    const QString t = shownText(m_link);
    // In a fixed list the match is exact, including case; a value not listed gives -1, which shows
    // no item.
    if (isEditable())
        setEditText(t);
    else
        setCurrentIndex(findText(t));
    m_showing = false;
    m_dirty = false;
}

bool DbComboBox::refusedKey(const QKeyEvent *event) const
{
    // A combo box without a line edit also selects items by typed letters, so there every key has
    // to be refused.
    return isNavigationKey(event->key()) || !isEditable();
}

// --- DbCheckBox -------------------------------------------------------------------------

DbCheckBox::DbCheckBox(QWidget *parent) : FieldBound(parent)
{
    m_link->onRefresh = [this] { refresh(); };
}

bool DbCheckBox::canChange() const
{
    return !m_ownReadOnly && m_link->canModify();
}

void DbCheckBox::refresh()
{
    Field *f = field();
    bool on = false;
    // A null field, or a Boolean field whose value can't be read, shows as unchecked.
    if (f && !f->isNull()) {
        if (f->type() == FieldType::Boolean) {
            try {
                on = f->toBool();
            } catch (...) {
            }
        } else {
            const QString t = f->text();
            // With "Y;1" as checked texts, a field holding "y" or "1" ticks the box.
            for (const QString &v : m_checked.split(QLatin1Char(';')))
                on = on || t.compare(v, Qt::CaseInsensitive) == 0;
        }
    }
    m_showing = true;
    setChecked(on);
    m_showing = false;
}

void DbCheckBox::nextCheckState()
{
    // Qt calls this for a click or the space key but not for setChecked(), so refresh() never
    // writes to the field. Returning early leaves the tick as it was.
    if (!canChange())
        return;
    QCheckBox::nextCheckState();
    Field *f = field();
    const bool on = isChecked();
    try {
        // Only the first alternative is written: "Y;1" stores "Y".
        m_link->write([&] {
            if (f->type() == FieldType::Boolean)
                f->setValue(on);
            else
                f->setText((on ? m_checked : m_unchecked).section(QLatin1Char(';'), 0, 0));
        });
    } catch (...) {
        handleCurrentException();
        // The tick has already changed on screen, so it is set back to what the field holds.
        refresh();
    }
}

// --- DbLabel --------------------------------------------------------------------------------

DbLabel::DbLabel(QWidget *parent) : FieldBound(parent)
{
    m_link->onRefresh = [this] { refresh(); };
}

void DbLabel::refresh()
{
    Field *f = field();
    setText(f ? f->displayText() : QString());
}

// --- DbImage ---------------------------------------------------------------------------------

DbImage::DbImage(QWidget *parent) : FieldBound(parent)
{
    setFrameShape(QFrame::StyledPanel);
    m_link->onRefresh = [this] { refresh(); };
}

void DbImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

bool DbImage::canChange() const
{
    return !m_ownReadOnly && m_link->canModify();
}

void DbImage::refresh()
{
    Field *f = field();
    // Decoded once per refresh and kept, so repaints don't decode again.
    m_image = f ? decodePicture(f->toBytes()) : QImage();
    update();
}

bool DbImage::loadPicture(const QByteArray &bytes)
{
    // The bytes are decoded as a test before the field is touched, so data that is no picture
    // leaves the old value in place. The image shown is not set here but in refresh().
    if (!canChange() || decodePicture(bytes).isNull())
        return false;
    field()->setValue(bytes);
    return true;
}

bool DbImage::loadPictureFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return loadPicture(file.readAll());
}

bool DbImage::clearPicture()
{
    if (!canChange())
        return false;
    field()->clear();
    return true;
}

void DbImage::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter p(this);
    const QRect area = contentsRect();
    if (m_stretch) {
        p.drawImage(area, m_image);
    } else {
        // A picture larger than the area is cropped evenly around its centre: of one 300 pixels
        // wide, a 100 pixel area shows the middle 100.
        QRect target(QPoint(0, 0), m_image.size());
        target.moveCenter(area.center());
        p.setClipRect(area);
        p.drawImage(target, m_image);
    }
}

// --- LookupRows --------------------------------------------------------------------------------

LookupRows::LookupRows(QObject *parent) : QObject(parent)
{
}

void LookupRows::setListSource(DataSource *source)
{
    // Without this the previous source would go on triggering reloads.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        auto again = [this] { reload(); };
        m_connections << connect(source, &DataSource::activeChanged, this, again);
        m_connections << connect(source, &DataSource::dataSetReplaced, this, again);
        m_connections << connect(source, &DataSource::rowsInserted, this, again);
        m_connections << connect(source, &DataSource::rowsRemoved, this, again);
        m_connections << connect(source, &DataSource::rowChanged, this, again);
        // A change naming one field is left out; only a change without a field reloads the list.
        m_connections << connect(source, &DataSource::dataChanged, this, [this](Field *f) {
            if (!f)
                reload();
        });
        m_connections << connect(source, &DataSource::scrolled, this, &LookupRows::listScrolled);
    }
    reload();
}

void LookupRows::reload()
{
    if (m_reloading)
        return; // fetching the rest of the list reports rows of its own
    m_reloading = true;
    m_keys.clear();
    m_texts.clear();
    DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (ds && ds->isActive()) {
        Field *key = ds->findField(m_keyField);
        Field *text = ds->findField(m_listField.section(QLatin1Char(';'), 0, 0));
        // Without a usable list field the key itself is shown.
        if (!text)
            text = key;
        ds->fetchAll();
        // Keys and texts grow together, one entry per data set row, so an index here is also the
        // row number that chosen() passes to moveTo(). Without a key field that number serves as
        // the key.
        for (int r = 0; r < ds->fetchedCount(); ++r) {
            m_keys.append(key ? ds->rowValue(r, key) : QVariant(r));
            m_texts.append(text ? ds->rowDisplayText(r, text) : QString());
        }
    }
    m_reloading = false;
    emit reloaded();
}

int LookupRows::indexOfKey(const QVariant &key) const
{
    if (!key.isValid())
        return -1;
    // Compared as text, so a number 5 finds a key stored as "5". Of duplicate keys the first row
    // is taken.
    const QString k = valueText(key);
    for (int i = 0; i < m_keys.size(); ++i)
        if (valueText(m_keys[i]) == k)
            return i;
    return -1;
}

// --- LookupBinding -------------------------------------------------------------------------------

LookupBinding::LookupBinding(FieldLink *link, QWidget *control, std::function<void(const QStringList &)> fill,
                             std::function<void(int)> select)
    : link(link), rows(new LookupRows(control)), m_fill(std::move(fill)),
      m_select(std::move(select))
{
    // The callbacks capture this binding's address, so it must not be moved or copied; it lives as
    // a member of its control.
    link->onRefresh = [this] { refresh(); };
    QObject::connect(rows, &LookupRows::reloaded, control, [this] { rebuild(); });
    QObject::connect(rows, &LookupRows::listScrolled, control, [this] {
        // With a data field the selection follows the field's key, so moving through the list data
        // set doesn't affect it.
        if (dataField().isEmpty())
            refresh();
    });
}

bool LookupBinding::canChange() const
{
    if (ownReadOnly)
        return false;
    // Without a data field a choice just moves the list's cursor and changes no value, so an
    // active list is enough and no editing state is needed.
    if (dataField().isEmpty())
        return rows->listSource() && rows->listSource()->isActive();
    return link->canModify();
}

void LookupBinding::rebuild()
{
    // Filling the items can change the widget's current row and signal it; the flag makes chosen()
    // ignore that.
    showing = true;
    m_fill(rows->texts());
    showing = false;
    refresh();
}

void LookupBinding::refresh()
{
    // -1 clears the selection, as for a key that is in no row.
    int row = -1;
    if (!dataField().isEmpty()) {
        Field *f = link->field();
        row = f ? rows->indexOfKey(f->value()) : -1;
    } else if (DataSet *ls = rows->listSource() ? rows->listSource()->dataSet() : nullptr; ls && ls->isActive()) {
        row = ls->currentRow();
    }
    showing = true;
    m_select(row);
    showing = false;
}

void LookupBinding::chosen(int row)
{
    if (showing || row < 0 || row >= rows->count())
        return;
    if (!canChange()) {
        // The widget has already moved to the refused row, so the old one is selected again.
        refresh();
        return;
    }
    try {
        if (!dataField().isEmpty()) {
            Field *f = link->field();
            // Taken as a copy, which stays valid even if the write leads to the rows being
            // reloaded.
            const QVariant key = rows->keys()[row];
            link->write([&] { f->setValue(key); });
        } else {
            rows->listSource()->dataSet()->moveTo(row);
        }
    } catch (...) {
        handleCurrentException();
        refresh();
    }
}

// --- DbLookupList --------------------------------------------------------------------------------

DbLookupList::DbLookupList(QWidget *parent)
    : LookupBound(parent, [this](int row) { setCurrentRow(row); })
{
    // currentRowChanged also fires when code sets the row, so this control depends on the showing
    // flag to avoid writing during a refresh.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) { m_lookup.chosen(row); });
}

// --- DbLookupCombo --------------------------------------------------------------------------------

DbLookupCombo::DbLookupCombo(QWidget *parent)
    : GuardedCombo(parent, [this](int row) { setCurrentIndex(row); })
{
    // activated comes only from the user's choice, not from setCurrentIndex().
    connect(this, &QComboBox::activated, this, [this](int row) { m_lookup.chosen(row); });
}

bool DbLookupCombo::refusedKey(const QKeyEvent *event) const
{
    // Tab and Backtab stay allowed so that the keyboard can still leave the control.
    return event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab;
}

} // namespace platform
