/*
 * Draws a bevelled push button by hand and decides when it counts as clicked. Setters store their
 * value through shell::setPainted, and those that can change the picture's wanted size then call
 * autoSize, which resizes by sizeHint. paintEvent works everything out afresh from the members:
 * drawState picks the look, pictureRect places the picture, and the caption goes on last. Clicks
 * come from the base class for Space and from the handlers here for Enter and the accelerator key.
 */
#include "shell/widgets/TQZButton.h"

#include "shell/widgets/PaintedProperty.h"
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

// Both colours are copied from the palette here, so a later palette change does not alter them;
// only SetColor and SetFontColor do.
TQZButton::TQZButton(QWidget *parent)
    : QAbstractButton(parent),
      m_color(palette().color(QPalette::Button)),
      m_fontColor(palette().color(QPalette::ButtonText))
{
    setFocusPolicy(Qt::StrongFocus);
    resize(75, 25);
}

void TQZButton::SetAlignment(TAlignment alignment) { shell::setPainted(this, m_alignment, alignment); }

void TQZButton::SetBevelStyle(TButtonBevel style) { shell::setPainted(this, m_bevelStyle, style); }

void TQZButton::SetBevelSize(int size)
{
    // At least 1 is kept even for bbNone, where no frame is drawn but the size still counts in the
    // margins. Store it before autoSize, which reads it through sizeHint.
    shell::setPainted(this, m_bevelSize, size <= 0 ? 1 : size);
    autoSize();
}

void TQZButton::SetColor(const QColor &color) { shell::setPainted(this, m_color, color); }

void TQZButton::SetFontColor(const QColor &color) { shell::setPainted(this, m_fontColor, color); }

void TQZButton::SetPicture(const QPixmap &picture)
{
    // A null picture never leaves here, so clearing always goes through. The button then keeps its
    // size, since autoSize resizes only for a picture.
    if (!picture.isNull() && picture.cacheKey() == m_picture.cacheKey())
        return; // the same picture
    shell::setPainted(this, m_picture, picture);
    autoSize();
}

// No autoSize is needed: sizeHint counts the bevel but not the spacing.
void TQZButton::SetSpacing(int spacing) { shell::setPainted(this, m_spacing, qMax(spacing, 0)); }

void TQZButton::SetStyle(TButtonStyles style)
{
    shell::setPainted(this, m_style, style);
    autoSize();
}

void TQZButton::SetCaption(const QString &caption)
{
    setText(caption); // also takes the accelerator key of the caption
    update();
}

TQZButton::TButtonState TQZButton::drawState() const
{
    if (!isEnabled())
        return stDisabled;
    return isDown() ? stDown : stUp;
}

QColor TQZButton::lighterOf(const QColor &c)
{
    return QColor(qMin(c.red() + 64, 255), qMin(c.green() + 64, 255), qMin(c.blue() + 64, 255));
}

QColor TQZButton::darkerOf(const QColor &c)
{
    return QColor(qMax(c.red() - 64, 0), qMax(c.green() - 64, 0), qMax(c.blue() - 64, 0));
}

QSize TQZButton::sizeHint() const
{
    // Uses the size in logical pixels: a 64x64 pixmap with device pixel ratio 2 counts as 32x32
    // and, with a bevel of 2, gives 36x36.
    if ((m_style & bsAutoSize) && !m_picture.isNull())
        return m_picture.deviceIndependentSize().toSize() + QSize(2 * m_bevelSize, 2 * m_bevelSize);
    return QSize(75, 25);
}

void TQZButton::autoSize()
{
    // With a picture and bsAutoSize the button takes the picture's size
    // plus the frame.
    if ((m_style & bsAutoSize) && !m_picture.isNull())
        resize(sizeHint());
    updateGeometry();
}

QRect TQZButton::pictureRect() const
{
    const int margin = m_bevelSize + m_spacing;
    const QSize size = m_picture.deviceIndependentSize().toSize();
    const int w = width();
    const int h = height();
    // bsStretch is tested first and so wins over bsCenter; the picture then fills the area inside
    // the margins without keeping its aspect ratio.
    if (m_style & bsStretch)
        return rect().adjusted(margin, margin, -margin, -margin);
    const int centreX = (w - size.width()) / 2;
    const int centreY = (h - size.height()) / 2;
    QPoint at(centreX, centreY);
    // In a 100x40 button with margin 4, a 16x16 picture goes to (80, 12) for alMiddleLeft and to
    // (42, 20) for alTopLeft.
    if (!(m_style & bsCenter)) {
        // Opposite the caption.
        switch (m_alignment) {
        case alTopLeft:
        case alTopCenter:
        case alTopRight:
            at = QPoint(centreX, h - margin - size.height());
            break;
        case alMiddleLeft:
            at = QPoint(w - margin - size.width(), centreY);
            break;
        // The middle has no opposite side, so the picture stays centred and the caption is drawn
        // over it.
        case alMiddleCenter:
            break;
        case alMiddleRight:
            at = QPoint(margin, centreY);
            break;
        case alBottomLeft:
        case alBottomCenter:
        case alBottomRight:
            at = QPoint(centreX, margin);
            break;
        }
    }
    return QRect(at, size);
}

void TQZButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    const int bevel = m_bevelSize;
    const int margin = bevel + m_spacing;
    const QColor lighter = lighterOf(m_color);
    const QColor darker = darkerOf(m_color);
    const TButtonState state = drawState();

    p.fillRect(rect(), m_color);
    if (m_bevelStyle != bbNone) {
        // True when exactly one of "pressed" and "lowered" holds: a raised button turns dark at
        // the top left while down, a lowered one turns light. A disabled button counts as not
        // pressed.
        const bool reversed = (state == stDown) != (m_bevelStyle == bbLowered);
        const QColor topLeft = reversed ? darker : lighter;
        const QColor bottomRight = reversed ? lighter : darker;
        // Each pass draws one ring further in. The bottom and right lines come second, so they own
        // the two corners they share with the first pair.
        for (int i = 0; i < bevel; ++i) {
            p.setPen(topLeft);
            p.drawLine(i, i, w - 1 - i, i);
            p.drawLine(i, i, i, h - 1 - i);
            p.setPen(bottomRight);
            p.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
            p.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
        }
    }

    if (hasFocus() && state != stDisabled && (m_style & bsShowFocus)) {
        // One pixel outside the caption's margin: bevel 2 and spacing 2 give 3. With spacing 0 the
        // dots fall on the innermost bevel ring.
        const int inset = bevel + m_spacing - 1;
        QPen pen(m_fontColor);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        // The extra -1 is needed because drawRect's outline reaches one pixel beyond the rectangle
        // on the right and bottom.
        p.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }

    if (!m_picture.isNull())
        p.drawPixmap(pictureRect(), m_picture);

    // The caption without its first "&"; the character after it is the key.
    QString shown = text();
    int keyIndex = -1;
    const qsizetype amp = shown.indexOf(QLatin1Char('&'));
    if (amp >= 0) {
        shown.remove(amp, 1);
        // "Sa&ve" becomes "Save" with key index 2. A trailing "&" is removed but leaves no key to
        // underline.
        if (amp < shown.size())
            keyIndex = int(amp);
    }
    if (shown.isEmpty())
        return;
    p.setFont(font());
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(shown);
    const int textHeight = fm.height();
    int x = margin;
    int y = margin;
    // Relies on the order of TAlignment, three columns to a row: alMiddleRight is 5, so 5 % 3 = 2
    // means right and 5 / 3 = 1 means middle. Reordering the enum would misplace captions.
    switch (m_alignment % 3) {
    case 1: x = margin + (w - 2 * margin - textWidth) / 2; break;
    case 2: x = w - margin - textWidth; break;
    default: break;
    }
    switch (m_alignment / 3) {
    case 1: y = margin + (h - 2 * margin - textHeight) / 2; break;
    case 2: y = h - margin - textHeight; break;
    default: break;
    }
    const int keyLeft = keyIndex >= 0 ? fm.horizontalAdvance(shown.left(keyIndex)) : 0;
    const int keyWidth = keyIndex >= 0 ? fm.horizontalAdvance(shown.mid(keyIndex, 1)) : 0;
    const int underline = fm.size(Qt::TextSingleLine, QStringLiteral("ABC")).height() - 1;
    const auto draw = [&](const QColor &color, int dx, int dy) {
        p.setPen(color);
        p.drawText(QRect(x + dx, y + dy, textWidth + 1, textHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   shown);
        // A character without advance width would give a line running backwards, hence the
        // keyWidth test.
        if (keyIndex >= 0 && (m_style & bsShowKey) && keyWidth > 0)
            p.drawLine(x + dx + keyLeft, y + dy + underline, x + dx + keyLeft + keyWidth - 1, y + dy + underline);
    };
    if (state == stDisabled) {
        // The light copy, one pixel down and right, must come first so that the dark text covers
        // it and the caption looks engraved.
        draw(lighter, 1, 1);
        draw(darker, 0, 0);
    } else {
        draw(m_fontColor, 0, 0);
    }
}

bool TQZButton::event(QEvent *e)
{
    // The caption's accelerator key clicks at once (no animated press).
    if (e->type() == QEvent::Shortcut) {
        // The event counts as handled even while disabled, so the base class never runs its own
        // shortcut handling.
        if (isEnabled())
            click();
        return true;
    }
    return QAbstractButton::event(e);
}

void TQZButton::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Accepting keeps the press from reaching the parent, where a QDialog would trigger its
        // default button.
        e->accept(); // clicked when the key is released
        return;
    }
    QAbstractButton::keyPressEvent(e); // Space shows the button down
}

void TQZButton::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        // A held key also sends auto-repeat releases; skipping them gives one click per press.
        if (isEnabled() && !e->isAutoRepeat())
            click();
        return;
    }
    QAbstractButton::keyReleaseEvent(e); // Space up clicks
}

void TQZButton::focusInEvent(QFocusEvent *e)
{
    QAbstractButton::focusInEvent(e);
    // The dotted frame depends on hasFocus(), so gaining or losing focus needs a repaint.
    update();
}

void TQZButton::focusOutEvent(QFocusEvent *e)
{
    QAbstractButton::focusOutEvent(e);
    update();
}

void TQZButton::changeEvent(QEvent *e)
{
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        update();
}
