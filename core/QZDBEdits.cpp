/*
 * Binds a button edit to one database field: refresh() carries the field's text into the edit and
 * writeBack() carries typed input the other way. The flag m_dirty marks input not yet stored, and
 * both a refresh and a successful write clear it. Key presses pass takeKey() first, and leave()
 * writes before it gives up the focused state, because the refresh in setFocused() discards
 * pending input.
 */
#include "core/QZDBEdits.h"

#include "platform/data/Field.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace qz {

namespace {

// A key held with Control, Meta or Alt does not count as typing, so takeKey() leaves shortcuts to
// the edit's ordinary handling.
bool isPrintable(const QKeyEvent *event, QChar *c)
{
    const QString t = event->text();
    if (t.size() != 1 || !t.at(0).isPrint())
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    *c = t.at(0);
    return true;
}

} // namespace

// --- the field binding of the button edits -----------------------------------------

namespace detail {

ButtonEditField::ButtonEditField(QZButtonEditBase *edit)
    : QObject(edit), m_edit(edit), m_link(new platform::FieldLink(edit)),
      m_validator(new platform::GbkLengthValidator(0, edit))
{
    edit->setValidator(m_validator);
    m_link->onRefresh = [this] { refresh(); };
    m_link->onStateChanged = [this] {
        platform::Field *f = m_link->field();
        m_validator->setMaxBytes(f && f->type() == platform::FieldType::String ? f->size() : 0);
        if (onEditableChanged)
            onEditableChanged();
    };
    m_link->onWriteBack = [this] { writeBack(); };
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (!m_showing)
            m_dirty = true;
    });
}

void ButtonEditField::setFocused(bool focused)
{
    m_focused = focused;
    refresh();
}

void ButtonEditField::refresh()
{
    platform::Field *f = m_link->field();
    m_showing = true;
    if (f) {
        const Qt::Alignment a = f->alignment() & Qt::AlignHorizontal_Mask;
        if ((m_edit->alignment() & Qt::AlignHorizontal_Mask) != a) {
            m_edit->clear();
            m_edit->setAlignment(a | Qt::AlignVCenter);
        }
        m_edit->setText(m_focused && m_link->canModify() ? f->text() : f->displayText());
    } else {
        m_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_edit->clear();
    }
    m_showing = false;
    m_dirty = false;
}

void ButtonEditField::writeBack()
{
    platform::Field *f = m_link->field();
    if (!m_dirty || !f || !m_link->canModify())
        return;
    const QString t = m_edit->text();
    // When the field refuses the text, the exception skips the next line, so the input stays
    // pending and a later call tries it again.
    m_link->write([&] { f->setText(t); });
    m_dirty = false;
}

// Judges the character alone, not its place: "1-2" passes for an Integer field and is left to
// setText() in writeBack().
bool ButtonEditField::acceptsCharacter(QChar c) const
{
    const platform::Field *f = m_link->field();
    if (!f)
        return true;
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool sign = c == QLatin1Char('+') || c == QLatin1Char('-');
    switch (f->type()) {
    case platform::FieldType::Integer:
        return digit || sign;
    case platform::FieldType::Float:
        return digit || sign || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('e')
               || c == QLatin1Char('E');
    default:
        return true;
    }
}

bool ButtonEditField::takeKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        refresh();
        m_edit->selectAll();
        event->accept();
        return true;
    }
    QChar c;
    // The qualified call matters: the base's own isReadOnly() reports just its ReadOnly property,
    // not DirectInput or the field's state. In an Integer field "x" beeps and is swallowed, while
    // "-" goes on to the edit.
    if (isPrintable(event, &c) && !m_edit->QLineEdit::isReadOnly() && !acceptsCharacter(c)) {
        QApplication::beep();
        event->accept();
        return true;
    }
    return false;
}

// Leaving writes the typed input; when the field refuses it (an impossible
// date, a number that is none) the field's message says why there and then,
// the text is selected and the focus comes back. A window losing the
// activation (another program, the window closing) shows no message; the
// save checks the value again.
void ButtonEditField::leave(QFocusEvent *event)
{
    if (isPopupFocus(event))
        return;
    try {
        writeBack();
    } catch (...) {
        if (event->reason() != Qt::ActiveWindowFocusReason)
            platform::handleCurrentException();
        m_edit->selectAll();
        QZButtonEditBase *edit = m_edit;
        // Deferred to the event loop because the focus change is still under way here; with the
        // edit as context, the call is dropped if the edit is destroyed first.
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
        return;
    }
    setFocused(false);
}

} // namespace detail

} // namespace qz
