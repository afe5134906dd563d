/*
 * Decides which typed characters an edit may take for its type, and applies the decision to a
 * QLineEdit along with length limits, input-method state and focus colouring. filterKeyPress
 * gathers the text, selection and limit of the edit, lets filterEditKey judge the key without
 * touching a widget, then carries out the verdict. Length limits are passed around with 0 for "no
 * limit", and only maxLengthOf and setMaxLengthOf translate that to the widget's own value.
 */
#include "core/EditTypes.h"

#include "core/Color.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace qz {

namespace {
// QLineEdit's own default maximum length, which stands for "no limit".
constexpr int kUnlimited = 32767;

// Compares against ASCII only, because QChar::isDigit would also accept the digits of other
// scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "#", "$", "%" and the apostrophe pass every filtering edit, as the digits
// do; what they make of the value is checked when the edit writes it into
// its field (on leaving and before a save).
bool isPassedSign(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('$') || c == QLatin1Char('%') || c == QLatin1Char('\'');
}
} // namespace

QColor defaultColorOnFocus()
{
    return colorFromBgr(0xFFFF00);
}

// Returns the character to insert, whether it is accepted and the length limit to use from now on;
// the verdict starts out as the key and limit passed in.
EditKeyVerdict filterEditKey(TEditTypes type, const QString &text, int selectionStart,
                             int selectionLength, QChar key, int maxLength)
{
    EditKeyVerdict v;
    v.character = key;
    v.maxLength = maxLength;

    if (type == etString || type == etPhone)
        return v;
    // Number edits let anything through while a selection from the first
    // character exists: typing then replaces the whole text.
    if ((type == etInteger || type == etFloat) && selectionLength > 0 && selectionStart == 0)
        return v;

    const QChar minus = QLatin1Char('-');
    auto refuse = [&v] {
        v.accepted = false;
        return v;
    };

    switch (type) {
    case etInteger:
    case etFloat:
        // A minus sign in an edit without a limit sets one of 11, enough for "-2147483648". A
        // limit that already exists is kept.
        if ((text.contains(minus) || key == minus) && v.maxLength == 0)
            v.maxLength = 11;
        if (isDigit(key) || isPassedSign(key))
            return v;
        if (key == minus)
            return text.contains(minus) ? refuse() : v;
        if (type == etFloat && (key == QLatin1Char(',') || key == QLatin1Char('.'))) {
            // Comma and period both count as the decimal sign, so with "12,5" in the edit a
            // further "." is refused.
            if (text.contains(QLatin1Char(',')) || text.contains(DecimalSeparator))
                return refuse();
            v.character = DecimalSeparator;
            return v;
        }
        return refuse();
    case etDate:
        if (isDigit(key) || isPassedSign(key) || key == minus || key == QLatin1Char('/'))
            return v;
        return refuse();
    case etTime:
        if (isDigit(key) || isPassedSign(key) || key == QLatin1Char(':'))
            return v;
        return refuse();
    default:
        return v;
    }
}

int maxLengthOf(const QLineEdit *edit)
{
    const int m = edit->maxLength();
    return m >= kUnlimited ? 0 : m;
}

void setMaxLengthOf(QLineEdit *edit, int maxLength)
{
    edit->setMaxLength(maxLength <= 0 ? kUnlimited : maxLength);
}

// True means the key is dealt with here and must not be processed again; false leaves the original
// event to the caller.
bool filterKeyPress(TEditTypes type, QLineEdit *edit, QKeyEvent *event,
                    const std::function<void(QKeyEvent *)> &base)
{
    if (!edit || type == etString || type == etPhone)
        return false;
    const QString typed = event->text();
    if (typed.size() != 1 || !typed.at(0).isPrint())
        return false; // navigation, Backspace, Enter and shortcuts pass
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;

    // selectionStart() is -1 without a selection, so the cursor position stands in for it.
    const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int selLength = edit->hasSelectedText() ? edit->selectedText().size() : 0;
    const EditKeyVerdict v =
        filterEditKey(type, edit->text(), selStart, selLength, typed.at(0), maxLengthOf(edit));
    // Runs before the verdict is checked, so even a refused key can set the limit: a second "-" in
    // an unlimited "-5" is dropped, yet the limit becomes 11.
    if (v.maxLength != maxLengthOf(edit))
        setMaxLengthOf(edit, v.maxLength);
    if (!v.accepted) {
        // Accepting the event keeps the dropped key from travelling on to the parent widget.
        event->accept();
        return true;
    }
    if (v.character != typed.at(0)) {
        // The text of a key event cannot be changed, so a copy with the substituted character goes
        // to the base handler and its accepted state is carried back.
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(v.character),
                           event->isAutoRepeat(), ushort(event->count()));
        base(&replaced);
        event->setAccepted(replaced.isAccepted());
        return true;
    }
    return false;
}

void applyEnterLimits(TEditTypes type, QLineEdit *edit)
{
    if (!edit)
        return;
    // A float edit gets 16 only when it has no limit of its own, while a date edit is always set
    // to 10, the length of "2024-01-31".
    if (type == etFloat && maxLengthOf(edit) == 0)
        setMaxLengthOf(edit, 16);
    else if (type == etDate)
        setMaxLengthOf(edit, 10);
}

void setInputMethodName(QWidget *widget, const QString &ime)
{
    widget->setProperty("ImeName", ime);
    widget->setAttribute(Qt::WA_InputMethodEnabled, !ime.isEmpty());
}

void restoreInputMethod(QWidget *widget)
{
    const QVariant ime = widget->property("ImeName");
    // A widget that never went through setInputMethodName has no such property and keeps its
    // current state.
    if (ime.isValid())
        widget->setAttribute(Qt::WA_InputMethodEnabled, !ime.toString().isEmpty());
}

QColor controlColor(const QWidget *widget)
{
    return widget->palette().color(QPalette::Base);
}

void setControlColor(QWidget *widget, const QColor &color)
{
    if (!color.isValid())
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, color);
    if (qobject_cast<const QComboBox *>(widget))
        p.setColor(QPalette::Button, color);
    widget->setPalette(p);
}

void FocusColor::enter(QWidget *widget)
{
    if (!enabled)
        return;
    // Only the first enter stores the normal colour; a repeated one would read back the focus
    // colour and leave() would then restore that.
    if (!m_focused)
        colorNotOnFocus = controlColor(widget);
    m_focused = true;
    setControlColor(widget, colorOnFocus);
}

void FocusColor::leave(QWidget *widget)
{
    if (!enabled)
        return;
    m_focused = false;
    setControlColor(widget, colorNotOnFocus);
}

} // namespace qz
