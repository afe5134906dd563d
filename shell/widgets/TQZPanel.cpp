/*
 * Paints a panel in layers and keeps its children off the shadow. The setters store values through
 * shell::changePainted, and paintEvent reads them all: background, shadow, face, border line, then
 * caption, each over the one before. The shadow width ties the parts together, since faceRect, the
 * border line and the contents margins all derive from it and have to agree.
 */
#include "shell/widgets/TQZPanel.h"

#include "shell/widgets/PaintedProperty.h"
#include "core/Color.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

TQZPanel::TQZPanel(QWidget *parent)
    : QWidget(parent),
      m_color(palette().color(QPalette::Button)),
      m_colorHigh(qz::colorFromBgr(14739688)),
      m_colorLow(qz::colorFromBgr(6852002)),
      m_faceColor(palette().color(QPalette::Button)),
      m_shadowColor(qz::colorFromBgr(8421504)),
      m_fontColor(palette().color(QPalette::WindowText))
{
    resize(185, 41);
    // Needed for the default shadow width, because SetShadowWidth updates the margins only when
    // changePainted returns true.
    updateChildArea();
}

void TQZPanel::SetCaption(const QString &caption) { shell::changePainted(this, m_caption, caption); }

void TQZPanel::SetAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped, so AlignRight | AlignTop is kept as AlignRight; paintEvent
    // always centres the caption vertically.
    shell::changePainted(this, m_alignment, alignment & Qt::AlignHorizontal_Mask);
}

void TQZPanel::SetColor(const QColor &color) { shell::changePainted(this, m_color, color); }

void TQZPanel::SetBorderLine(TBorderLine line) { shell::changePainted(this, m_borderLine, line); }

void TQZPanel::SetColor_High(const QColor &color) { shell::changePainted(this, m_colorHigh, color); }

void TQZPanel::SetColor_Low(const QColor &color) { shell::changePainted(this, m_colorLow, color); }

void TQZPanel::SetFaceColor(const QColor &color) { shell::changePainted(this, m_faceColor, color); }

void TQZPanel::SetShadowColor(const QColor &color) { shell::changePainted(this, m_shadowColor, color); }

void TQZPanel::SetShadowWidth(int width)
{
    if (shell::changePainted(this, m_shadowWidth, qBound(0, width, kMaxShadowWidth)))
        updateChildArea();
}

void TQZPanel::SetTextStyle(TTextStyle style) { shell::changePainted(this, m_textStyle, style); }

void TQZPanel::SetFontColor(const QColor &color) { shell::changePainted(this, m_fontColor, color); }

QRect TQZPanel::faceRect() const
{
    // The shadow: the client area shrunk by S div 2 and moved right and down
    // by as much; the face: that moved left and up by S.
    const int s = m_shadowWidth;
    const int half = s / 2;
    // At 185x41 with shadow width 2 the face is 183x39 at (0, 0). With width 3 it starts at (-1,
    // -1) and ends at column 181, still where the border's right line is drawn.
    return rect().adjusted(half, half, -half, -half).translated(half - s, half - s);
}

// Layouts respect these margins; a child placed by setGeometry does not. Call this after each
// change of m_shadowWidth.
void TQZPanel::updateChildArea()
{
    // Children lie on the face, clear of the shadow.
    setContentsMargins(0, 0, m_shadowWidth, m_shadowWidth);
}

void TQZPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int s = m_shadowWidth;
    const int half = s / 2;
    const int w = width();
    const int h = height();
    // Stays visible only in the top right and bottom left corners, which neither shadow nor face
    // covers.
    p.fillRect(rect(), m_color);
    const QRect shadow = rect().adjusted(half, half, -half, -half).translated(half, half);
    p.fillRect(shadow, m_shadowColor);
    const QRect face = faceRect();
    p.fillRect(face, m_faceColor);

    if (m_borderLine != blNone) {
        const QColor first = m_borderLine == blRaised ? m_colorHigh : m_colorLow;
        const QColor second = m_borderLine == blRaised ? m_colorLow : m_colorHigh;
        // The last column of the face, as QRect counts it: 185 - 2 - 1 = 182.
        const int right = w - s - 1;
        const int bottom = h - s - 1;
        p.setPen(first);
        p.drawLine(0, bottom, 0, 0);
        p.drawLine(0, 0, right, 0);
        p.setPen(second);
        p.drawLine(right, 0, right, bottom);
        p.drawLine(right, bottom, 0, bottom);
    }

    if (m_caption.isEmpty())
        return;
    p.setFont(font());
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(m_caption);
    const int textHeight = fm.size(Qt::TextSingleLine, QStringLiteral("W")).height();
    int x = face.left();
    // Any flag other than centre or right leaves the caption at the left edge.
    if (m_alignment & Qt::AlignHCenter)
        x = face.left() + (face.width() - textWidth) / 2;
    else if (m_alignment & Qt::AlignRight)
        x = face.right() + 1 - textWidth;
    const int top = face.top() + (face.height() - textHeight) / 2;
    const auto draw = [&](const QColor &color, int dx, int dy) {
        p.setPen(color);
        p.drawText(QRect(x + dx, top + dy, textWidth, textHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   m_caption);
    };
    // The highlight is a shifted copy under the text, up and left for raised, down and right for
    // lowered; the real text must be drawn last.
    if (m_textStyle == txRaised)
        draw(m_colorHigh, -1, -1);
    else if (m_textStyle == txLowered)
        draw(m_colorHigh, 1, 1);
    draw(m_fontColor, 0, 0);
}

void TQZPanel::changeEvent(QEvent *e)
{
    // Text is measured anew in each paint, so a repaint is all that a new font needs.
    if (e->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(e);
}
