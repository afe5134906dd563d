#include "core/QZDBEdits.h"

#include "platform/data/Field.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace qz {

namespace {

bool isPopupFocus(const QFocusEvent *event)
{
    return event->reason() == Qt::PopupFocusReason;
}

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

// --- TQZDBEdit -------------------------------------------------------------------

TQZDBEdit::TQZDBEdit(QWidget *parent) : platform::DbLineEdit(parent)
{
    m_focus.colorNotOnFocus = color();
}

void TQZDBEdit::keyPressEvent(QKeyEvent *event)
{
    if (filterKeyPress(m_editType, this, event,
                       [this](QKeyEvent *k) { platform::DbLineEdit::keyPressEvent(k); }))
        return;
    platform::DbLineEdit::keyPressEvent(event);
}

void TQZDBEdit::focusInEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event)) {
        applyEnterLimits(m_editType, this);
        m_focus.enter(this);
    }
    platform::DbLineEdit::focusInEvent(event);
}

void TQZDBEdit::focusOutEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_focus.leave(this);
    platform::DbLineEdit::focusOutEvent(event);
}

void TQZDBEdit::changeEvent(QEvent *event)
{
    platform::DbLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        restoreInputMethod(this);
}

// --- TQZDBComboBox ---------------------------------------------------------------

TQZDBComboBox::TQZDBComboBox(QWidget *parent) : platform::DbComboBox(parent)
{
    m_focus.colorNotOnFocus = color();
}

void TQZDBComboBox::keyPressEvent(QKeyEvent *event)
{
    if (isEditable() && canChange()
        && filterKeyPress(m_editType, lineEdit(), event,
                          [this](QKeyEvent *k) { platform::DbComboBox::keyPressEvent(k); }))
        return;
    platform::DbComboBox::keyPressEvent(event);
}

void TQZDBComboBox::focusInEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event)) {
        if (isEditable())
            applyEnterLimits(m_editType, lineEdit());
        m_focus.enter(this);
    }
    platform::DbComboBox::focusInEvent(event);
}

void TQZDBComboBox::focusOutEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_focus.leave(this);
    platform::DbComboBox::focusOutEvent(event);
}

// --- lookup controls -------------------------------------------------------------

TQZDBLookupListBox::TQZDBLookupListBox(QWidget *parent) : platform::DbLookupList(parent)
{
    m_focus.colorNotOnFocus = color();
}

void TQZDBLookupListBox::focusInEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_focus.enter(this);
    platform::DbLookupList::focusInEvent(event);
}

void TQZDBLookupListBox::focusOutEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_focus.leave(this);
    platform::DbLookupList::focusOutEvent(event);
}

TQZDBLookupComboBox::TQZDBLookupComboBox(QWidget *parent) : platform::DbLookupCombo(parent)
{
    m_focus.colorNotOnFocus = color();
}

void TQZDBLookupComboBox::focusInEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_focus.enter(this);
    platform::DbLookupCombo::focusInEvent(event);
}

void TQZDBLookupComboBox::focusOutEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_focus.leave(this);
    platform::DbLookupCombo::focusOutEvent(event);
}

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
    m_link->write([&] { f->setText(t); });
    m_dirty = false;
}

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

} // namespace detail

namespace {

// The keys of a data-aware button edit before its ordinary handling:
// Escape puts the field's value back; a character the field does not take
// is dropped.
bool dataKey(QZButtonEditBase *edit, detail::ButtonEditField *binding, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        binding->refresh();
        edit->selectAll();
        event->accept();
        return true;
    }
    QChar c;
    if (isPrintable(event, &c) && !edit->QLineEdit::isReadOnly() && !binding->acceptsCharacter(c)) {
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
bool dataLeave(QZButtonEditBase *edit, detail::ButtonEditField *binding, QFocusEvent *event)
{
    if (isPopupFocus(event))
        return true;
    try {
        binding->writeBack();
    } catch (...) {
        if (event->reason() != Qt::ActiveWindowFocusReason)
            platform::handleCurrentException();
        edit->selectAll();
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
        return false;
    }
    binding->setFocused(false);
    return true;
}

} // namespace

TQZDBComboEdit::TQZDBComboEdit(QWidget *parent)
    : TQZCustomComboEdit(parent), m_binding(new detail::ButtonEditField(this))
{
    m_binding->onEditableChanged = [this] { applyTextReadOnly(); };
    applyTextReadOnly();
}

void TQZDBComboEdit::SetDataSource(platform::DataSource *source)
{
    m_binding->link()->setDataSource(source);
}

void TQZDBComboEdit::SetDataField(const QString &name)
{
    m_binding->link()->setFieldName(name);
}

bool TQZDBComboEdit::textReadOnly() const
{
    return TQZCustomComboEdit::textReadOnly() || !m_binding || !m_binding->canModify();
}

void TQZDBComboEdit::keyPressEvent(QKeyEvent *event)
{
    if (!dataKey(this, m_binding, event))
        TQZCustomComboEdit::keyPressEvent(event);
}

void TQZDBComboEdit::focusInEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_binding->setFocused(true);
    TQZCustomComboEdit::focusInEvent(event);
}

void TQZDBComboEdit::focusOutEvent(QFocusEvent *event)
{
    dataLeave(this, m_binding, event);
    TQZCustomComboEdit::focusOutEvent(event);
}

TQZLDBComboEdit::TQZLDBComboEdit(QWidget *parent)
    : TQZLCustomComboEdit(parent), m_binding(new detail::ButtonEditField(this))
{
    m_binding->onEditableChanged = [this] { applyTextReadOnly(); };
    applyTextReadOnly();
}

void TQZLDBComboEdit::SetDataSource(platform::DataSource *source)
{
    m_binding->link()->setDataSource(source);
}

void TQZLDBComboEdit::SetDataField(const QString &name)
{
    m_binding->link()->setFieldName(name);
}

bool TQZLDBComboEdit::textReadOnly() const
{
    return TQZLCustomComboEdit::textReadOnly() || !m_binding || !m_binding->canModify();
}

void TQZLDBComboEdit::keyPressEvent(QKeyEvent *event)
{
    if (!dataKey(this, m_binding, event))
        TQZLCustomComboEdit::keyPressEvent(event);
}

void TQZLDBComboEdit::focusInEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_binding->setFocused(true);
    TQZLCustomComboEdit::focusInEvent(event);
}

void TQZLDBComboEdit::focusOutEvent(QFocusEvent *event)
{
    dataLeave(this, m_binding, event);
    TQZLCustomComboEdit::focusOutEvent(event);
}

} // namespace qz
