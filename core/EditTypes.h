#pragma once
// What the program's edit controls share: the kinds of typed input
// (`EditType`), the Enter hook `OnSelect`, the typed-input filter and the
// focus colour.

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace QZEditTypes {
Q_NAMESPACE
// The input a text control lets through, in this order.
enum TEditTypes { etString, etInteger, etFloat, etDate, etTime, etPhone };
Q_ENUM_NS(TEditTypes)
} // namespace QZEditTypes

namespace qz {

using QZEditTypes::TEditTypes;
using enum QZEditTypes::TEditTypes;

// Asked by the per-window component when Enter is pressed in an edit; the
// handler sets the flag to keep the focus in the edit.
using TSelectEvent = std::function<void(bool &value)>;

// The decimal separator the float filter writes.
inline constexpr QChar DecimalSeparator = QLatin1Char('.');

// The colour the edits take while they have the focus ($FFFF00, aqua).
QColor defaultColorOnFocus();

// Outcome of one typed character through the filter of an edit.
struct EditKeyVerdict {
    bool accepted = true;
    QChar character;   // the character to insert (may differ from the key)
    int maxLength = 0; // the edit's maximum length afterwards (0: none)
};

// The typed-input filter of the edits. `text` is the edit's text, the
// selection starts at `selectionStart` (0-based) and is `selectionLength`
// long, `maxLength` is the edit's maximum length (0: none). Only printable
// characters are filtered; navigation keys never reach this function.
EditKeyVerdict filterEditKey(TEditTypes type, const QString &text, int selectionStart,
                             int selectionLength, QChar key, int maxLength);

// Runs the filter for a key press aimed at `edit`. Returns true when the key
// was dealt with here: refused, or replaced and handed to `base` (the
// control's ordinary key handling) as the replacement character. False when
// `base` should take the key as it is.
bool filterKeyPress(TEditTypes type, QLineEdit *edit, QKeyEvent *event,
                    const std::function<void(QKeyEvent *)> &base);

// The maximum length of a line edit as the filters see it (0: none).
int maxLengthOf(const QLineEdit *edit);
void setMaxLengthOf(QLineEdit *edit, int maxLength);

// The length limits an edit takes when it gains the focus: a float edit
// without limit gets 16, a date edit always 10.
void applyEnterLimits(TEditTypes type, QLineEdit *edit);

// Gives a control an input method by name (kept in its "ImeName"
// property): a name switches input methods on, the empty name off.
void setInputMethodName(QWidget *widget, const QString &ime);
// Puts the input method given by setInputMethodName() back after Qt changed
// it (a line edit switches it with its read-only state). Nothing for a
// control that was never given one.
void restoreInputMethod(QWidget *widget);

// The background colour of an input control, and setting it.
QColor controlColor(const QWidget *widget);
void setControlColor(QWidget *widget, const QColor &color);

// The focus colour of one control: remembered colour, focus colour, switch.
class FocusColor {
public:
    QColor colorOnFocus = defaultColorOnFocus();
    QColor colorNotOnFocus; // the colour put back when the focus leaves
    bool enabled = true;    // FocusColorChange

    // A second focus-in before the focus left (after a popup, or a window
    // activated again) keeps the colour remembered at the first.
    void enter(QWidget *widget);
    void leave(QWidget *widget);

private:
    bool m_focused = false;
};

} // namespace qz
