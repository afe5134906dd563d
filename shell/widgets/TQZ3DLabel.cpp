/*
 * Paints a caption in one to three offset passes and keeps the widget's size and shortcut in step
 * with it. Property setters store the value and ask for a repaint; adjustBounds then applies what
 * fittedSize measures, and updateAccelerator grabs the caption's mnemonic again. Measuring and
 * painting build their text flags separately but must agree on wrapping, tabs, mnemonics and the
 * caption limit, or the text no longer fits its box.
 */
#include "shell/widgets/TQZ3DLabel.h"

#include "shell/widgets/PaintedProperty.h"
#include "core/Color.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

TCustomExtLabel::TCustomExtLabel(QWidget *parent)
    : QWidget(parent),
      m_color(palette().color(QPalette::Button)),
      m_fontColor(palette().color(QPalette::WindowText)),
      m_lightColor(qz::colorFromBgr(16777215)),
      m_darkColor(qz::colorFromBgr(0))
{
    resize(66, 18);
}

TCustomExtLabel::~TCustomExtLabel() = default;

void TCustomExtLabel::SetCaption(const QString &caption)
{
    // The same text again changes nothing: no repaint, no new fit.
    if (m_captionSet && caption == m_caption)
        return;
    // Lets the first call through even with an empty text, which equals the initial caption; the
    // comparison alone would skip that first fit.
    m_captionSet = true;
    shell::setPainted(this, m_caption, caption);
    updateAccelerator();
    adjustBounds();
}

void TCustomExtLabel::SetAlignment(Qt::Alignment alignment)
{
    // Vertical bits are dropped, so AlignRight | AlignVCenter is kept as AlignRight; textFlags
    // adds AlignTop itself.
    shell::changePainted(this, m_alignment, alignment & Qt::AlignHorizontal_Mask);
}

void TCustomExtLabel::SetAutoSize(bool on)
{
    shell::setPainted(this, m_autoSize, on);
    adjustBounds();
}

void TCustomExtLabel::SetWordWrap(bool on)
{
    shell::setPainted(this, m_wordWrap, on);
    adjustBounds();
}

void TCustomExtLabel::SetShowAccelChar(bool on)
{
    shell::setPainted(this, m_showAccelChar, on);
    updateAccelerator();
}

void TCustomExtLabel::SetFocusControl(QWidget *control)
{
    m_focusControl = control;
}

void TCustomExtLabel::SetTransparent(bool on) { shell::setPainted(this, m_transparent, on); }

void TCustomExtLabel::SetColor(const QColor &color) { shell::setPainted(this, m_color, color); }

void TCustomExtLabel::SetFontColor(const QColor &color) { shell::setPainted(this, m_fontColor, color); }

void TCustomExtLabel::SetLightColor(const QColor &color) { shell::setPainted(this, m_lightColor, color); }

void TCustomExtLabel::SetDarkColor(const QColor &color) { shell::setPainted(this, m_darkColor, color); }

void TCustomExtLabel::SetDrawType(TDrawType type)
{
    shell::setPainted(this, m_drawType, type);
    adjustBounds();
}

void TCustomExtLabel::SetShadowIndent(int indent)
{
    if (indent < -kMaxShadowIndent || indent > kMaxShadowIndent)
        return;
    m_shadowIndent = indent;
    // The indent is stored for every draw type but affects size and painting only for dtShadow.
    // Going from 2 to -2 leaves the size unchanged, so the repaint is requested explicitly.
    if (m_drawType == dtShadow) {
        adjustBounds();
        update();
    }
}

int TCustomExtLabel::textFlags() const
{
    int flags = int(m_alignment) | Qt::AlignTop | Qt::TextExpandTabs;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QSize TCustomExtLabel::fittedSize() const
{
    QString text = m_caption.left(kMaxCaptionLength);
    // An empty caption or a lone "&" is measured as one space, so the label keeps the height of a
    // text line.
    if (text.isEmpty() || (m_showAccelChar && text == QLatin1String("&")))
        text = QStringLiteral(" ");
    const QFontMetrics fm(font());
    int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    QRect measured;
    // The current width is the wrap limit, so a wrapped label's fit depends on the width it
    // already has; the height is practically unlimited.
    if (m_wordWrap)
        measured = fm.boundingRect(QRect(0, 0, qMax(width(), 1), 0x3fffffff), flags | Qt::TextWordWrap, text);
    else
        measured = fm.boundingRect(QRect(0, 0, 0, 0), flags, text);
    // An indent of -5 adds 5, like an indent of 5. The other types add 2, room for the one-pixel
    // offsets on both sides.
    const int extra = m_drawType == dtShadow ? qAbs(m_shadowIndent) : 2;
    return QSize(measured.width() + extra, measured.height() + extra);
}

QSize TCustomExtLabel::sizeHint() const
{
    return m_autoSize ? fittedSize() : QSize(66, 18);
}

void TCustomExtLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    const QSize fitted = fittedSize();
    // With x 100, width 80 and a fitted width of 60, a right-aligned label moves to 120, and its
    // right edge stays at 180.
    int left = x();
    // A right-aligned label keeps its right edge.
    if (m_alignment & Qt::AlignRight)
        left += width() - fitted.width();
    setGeometry(left, y(), fitted.width(), fitted.height());
    updateGeometry();
}

void TCustomExtLabel::updateAccelerator()
{
    // The old key is released first, otherwise it would stay grabbed after the caption changes.
    // "&Name" then grabs Alt+N; a caption without a mnemonic leaves the id at 0.
    if (m_shortcutId) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    if (!m_showAccelChar)
        return;
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    if (!key.isEmpty())
        m_shortcutId = grabShortcut(key);
}

bool TCustomExtLabel::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        auto *se = static_cast<QShortcutEvent *>(e);
        if (se->shortcutId() == m_shortcutId) {
            // Becomes null if the control has been destroyed. The shortcut counts as handled even
            // when the target cannot take the focus.
            QWidget *target = m_focusControl;
            if (isEnabled() && target && target->isEnabled() && target->isVisible()
                && target->focusPolicy() != Qt::NoFocus)
                target->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QWidget::event(e);
}

void TCustomExtLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), m_color);
    p.setFont(font());
    const QString text = m_caption.left(kMaxCaptionLength);
    const int flags = textFlags();
    const QRect r = rect();
    const auto draw = [&](const QColor &color, int dx, int dy) {
        p.setPen(color);
        p.drawText(r.translated(dx, dy), flags, text);
    };

    // A disabled label gets one flat pass, without light or dark edges.
    if (!isEnabled()) {
        draw(palette().color(QPalette::Disabled, QPalette::WindowText), 0, 0);
        return;
    }
    int mainOffset = 0;
    switch (m_drawType) {
    case dtNone:
        break;
    case dtShadow:
        // A negative indent keeps the shadow in place and moves the text.
        draw(m_darkColor, qMax(m_shadowIndent, 0), qMax(m_shadowIndent, 0));
        // Indent 3 draws the shadow at 3 and the text at 0; indent -3 draws the shadow at 0 and
        // the text at 3.
        mainOffset = qMax(-m_shadowIndent, 0);
        break;
    case dtLightRaised:
        draw(m_lightColor, -1, -1);
        break;
    case dtHeavyRaised:
        draw(m_lightColor, -1, -1);
        draw(m_darkColor, 1, 1);
        break;
    case dtLightInsert:
        draw(m_lightColor, 1, 1);
        break;
    case dtHeavyInsert:
        draw(m_lightColor, 1, 1);
        draw(m_darkColor, -1, -1);
        break;
    }
    // Drawn last so that the caption lies over its edges or shadow.
    draw(m_fontColor, mainOffset, mainOffset);
}

void TCustomExtLabel::changeEvent(QEvent *e)
{
    // The fitted size depends on the font, so a new font needs a new fit as well as a repaint.
    if (e->type() == QEvent::FontChange) {
        adjustBounds();
        update();
    } else if (e->type() == QEvent::EnabledChange) {
        update();
    }
    QWidget::changeEvent(e);
}

void TCustomExtLabel::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    emit OnMouseEnter();
}

void TCustomExtLabel::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    emit OnMouseLeave();
}

void TCustomExtLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    // Qt sends the release to the pressed widget even after the pointer has left it, so a release
    // outside does not count as a click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick();
}
