/*
 * Puts a button area at the right end of a line edit and keeps the text clear of it. The base
 * class owns the host widget and its geometry: changes of size, style or button state go through
 * updateButtonBounds, which asks hostShown whether the host is visible, places it, sets the text
 * margin and then calls hostResized so the subclass can lay out its own child. One subclass fills
 * the host with a button and glyph, the other with a caption label.
 */
#include "core/QZComboEdit.h"

#include <QApplication>
#include <QBitmap>
#include <QEvent>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace qz {

// --- TEditButton -----------------------------------------------------------

TEditButton::TEditButton(QWidget *parent) : QToolButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // A click on the button leaves the keyboard focus in the edit.
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    resize(QZButtonEditBase::DefaultButtonWidth, 17);
}

void TEditButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    // Two lines down the left edge set the button off from the text.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Button));
    p.drawLine(0, 1, 0, height() - 2);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(1, 1, 1, height() - 2);
}

// --- QZButtonEditBase ------------------------------------------------------

QZButtonEditBase::QZButtonEditBase(QWidget *parent) : TypedInput(parent)
{
    m_host = new QWidget(this);
    m_host->setObjectName(QStringLiteral("ButtonHost"));
    m_host->resize(DefaultButtonWidth, 17);
    m_host->setCursor(Qt::ArrowCursor);
    resize(width(), 21);
}

void QZButtonEditBase::setButtonWidth(int width)
{
    if (width == m_buttonWidth)
        return;
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    // The limit is the space inside the frame: an edit 100 wide with a frame of 2 has 96, so 96 is
    // refused and 95 accepted. Widths of 0 and 1 skip the test because they hide the button.
    const int clientWidth = this->width() - 2 * frame;
    if (width > 1 && width >= clientWidth)
        return; // a button as wide as the edit would leave no text
    m_buttonWidth = width;
    updateButtonBounds();
}

void QZButtonEditBase::setButtonHint(const QString &hint)
{
    m_hint = hint;
    m_host->setToolTip(hint);
    for (QWidget *w : m_host->findChildren<QWidget *>())
        w->setToolTip(hint);
}

void QZButtonEditBase::setDirectInput(bool on)
{
    m_directInput = on;
    applyTextReadOnly();
}

void QZButtonEditBase::setReadOnly(bool on)
{
    m_readOnly = on;
    applyTextReadOnly();
}

void QZButtonEditBase::applyTextReadOnly()
{
    // Names the QLineEdit setter explicitly, since this class's own setReadOnly would call back
    // into here without end.
    QLineEdit::setReadOnly(textReadOnly());
}

// Gives the width the button takes up at the moment, 0 when it is hidden. A set width of 0 or 1
// counts as hidden.
int QZButtonEditBase::visibleButtonWidth() const
{
    if (m_buttonWidth <= 1 || !hostShown())
        return 0;
    return m_buttonWidth;
}

void QZButtonEditBase::updateButtonBounds()
{
    const int w = visibleButtonWidth();
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    if (w <= 0) {
        m_host->hide();
        setTextMargins(0, 0, 0, 0);
    } else {
        // An edit of 120 by 21 with a frame of 2 and a button of 17 puts the host at x 101, y 2,
        // sized 17 by 17, and the text stops 19 pixels before the inner right edge. The height
        // never falls below 1, even in a very low edit.
        m_host->setGeometry(width() - w - frame, frame, w, qMax(1, height() - 2 * frame));
        m_host->show();
        setTextMargins(0, 0, w + 2, 0);
    }
    hostResized();
}

void QZButtonEditBase::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    updateButtonBounds();
}

void QZButtonEditBase::keyPressEvent(QKeyEvent *event)
{
    // Compares the first key of the sequence with its modifiers, and only while the button is
    // visible. A match uses up the key even when clickButton finds the button disabled.
    if (clickKeyClicks() && !m_clickKey.isEmpty() && visibleButtonWidth() > 0
        && QKeyCombination(event->modifiers(), Qt::Key(event->key())) == m_clickKey[0]) {
        clickButton();
        event->accept();
        return;
    }
    TypedInput::keyPressEvent(event);
}

void QZButtonEditBase::focusInEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        updateButtonBounds();
    TypedInput::focusInEvent(event);
    // Has to follow the base call, because QLineEdit selects its whole text when the focus arrives
    // by Tab.
    if (!m_directInput)
        deselect();
}

void QZButtonEditBase::changeEvent(QEvent *event)
{
    TypedInput::changeEvent(event);
    // A new style can have another frame width, which moves the host.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateButtonBounds();
}

// --- TQZCustomComboEdit ----------------------------------------------------

TQZCustomComboEdit::TQZCustomComboEdit(QWidget *parent) : QZButtonEditBase(parent)
{
    m_button = new TEditButton(buttonHost());
    m_button->setObjectName(QStringLiteral("Button"));
    connect(m_button, &QToolButton::clicked, this, &TQZCustomComboEdit::buttonClicked);
    // Called here because in the base constructor the virtual calls would not yet reach this
    // class's hostShown and hostResized.
    updateButtonBounds();
}

QString TQZCustomComboEdit::buttonCaption() const
{
    return m_button->text();
}

void TQZCustomComboEdit::setButtonCaption(const QString &caption)
{
    m_button->setText(caption);
}

// Setting a picture also switches the kind to gkCustom. Coming from gkDropDown or gkEllipsis, set
// the number of glyphs after this call, since setNumGlyphs holds it at 1 for those kinds.
void TQZCustomComboEdit::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    m_glyphKind = gkCustom;
    rebuildGlyph();
}

void TQZCustomComboEdit::setNumGlyphs(int n)
{
    // At least 1, because rebuildGlyph divides the picture's width by it.
    m_numGlyphs = qBound(1, n, 4);
    if (m_glyphKind == gkDropDown || m_glyphKind == gkEllipsis)
        m_numGlyphs = 1;
    rebuildGlyph();
}

void TQZCustomComboEdit::setGlyphKind(TGlyphKind kind)
{
    // Setting the same kind again changes nothing, so a drop-down button keeps a width given to it
    // since.
    if (kind == m_glyphKind)
        return;
    m_glyphKind = kind;
    if (kind == gkDropDown || kind == gkEllipsis)
        m_numGlyphs = 1;
    if (kind == gkDefault)
        m_numGlyphs = 1;
    if (kind == gkDropDown) {
        const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // setButtonWidth refuses this width when the edit is too narrow, and the former width then
        // stays.
        setButtonWidth(w);
    }
    // Still needed after setButtonWidth, which returns early when the width is unchanged and then
    // rebuilds nothing.
    rebuildGlyph();
}

void TQZCustomComboEdit::setButtonEnabled(bool on)
{
    m_buttonEnabled = on;
    m_button->setEnabled(on);
    updateButtonBounds();
}

void TQZCustomComboEdit::setButtonVisible(bool on)
{
    m_buttonVisible = on;
    updateButtonBounds();
}

bool TQZCustomComboEdit::hostShown() const
{
    // With ButtonVisible a disabled button is hidden and the text takes the
    // whole width; otherwise it stays where it is, disabled.
    return m_buttonEnabled || !m_buttonVisible;
}

// Goes through the button's own click, so key and mouse both end in buttonClicked.
void TQZCustomComboEdit::clickButton()
{
    if (m_button->isEnabled())
        m_button->click();
}

void TQZCustomComboEdit::hostResized()
{
    if (m_button)
        m_button->setGeometry(0, 0, buttonHost()->width(), buttonHost()->height());
    rebuildGlyph();
}

// Draws three black dots, each 2 by 2, on white. A button 17 wide gives an image 11 wide, a gap of
// 2 and dots starting at x 0, 4 and 8.
QImage TQZCustomComboEdit::ellipsisImage(int buttonWidth)
{
    const int w = qMax(1, buttonWidth - 6);
    QImage img(w, 4, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    // The gap grows with the width but stays between 1 and 3, so on wide buttons the dots keep
    // together in the middle.
    const int g = qBound(1, (w - 6) / 2, 3);
    const int i = (w - 6 - 2 * g) / 2;
    for (int start : {i, i + g + 2, i + 2 * g + 4}) {
        for (int x = start; x < start + 2; ++x)
            for (int y = 1; y < 3; ++y)
                if (x >= 0 && x < w)
                    img.setPixel(x, y, 1);
    }
    return img;
}

void TQZCustomComboEdit::rebuildGlyph()
{
    if (!m_button)
        return;
    // Cleared first, since a tool button with an arrow type shows the arrow in place of its icon.
    m_button->setArrowType(Qt::NoArrow);
    switch (m_glyphKind) {
    case gkCustom:
        if (m_glyph.isNull()) {
            m_button->setIcon(QIcon());
        } else {
            // The glyph holds NumGlyphs pictures side by side: normal first,
            // then the disabled one.
            const int part = m_glyph.width() / m_numGlyphs;
            QIcon icon;
            icon.addPixmap(m_glyph.copy(0, 0, part, m_glyph.height()), QIcon::Normal);
            // A picture 32 wide with two glyphs is cut at 16. A third and fourth glyph count in
            // the division but are not used. With one glyph, Qt derives the disabled look from the
            // normal one.
            if (m_numGlyphs >= 2)
                icon.addPixmap(m_glyph.copy(part, 0, part, m_glyph.height()), QIcon::Disabled);
            m_button->setIcon(icon);
            m_button->setIconSize(QSize(part, m_glyph.height()));
        }
        break;
    case gkDefault:
        m_button->setIcon(QIcon());
        break;
    case gkDropDown:
        m_button->setIcon(QIcon());
        m_button->setArrowType(Qt::DownArrow);
        break;
    case gkEllipsis: {
        const QImage img = ellipsisImage(qMax(1, buttonWidth()));
        m_button->setIcon(QIcon(QPixmap::fromImage(img)));
        m_button->setIconSize(img.size());
        break;
    }
    }
}

// --- TQZLCustomComboEdit ---------------------------------------------------

TQZLCustomComboEdit::TQZLCustomComboEdit(QWidget *parent) : QZButtonEditBase(parent)
{
    m_label = new QLabel(buttonHost());
    m_label->setObjectName(QStringLiteral("ButtonLabel"));
    // Mouse events pass through the caption and land on the host.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->move(0, 2);
    QFont f = m_label->font();
    // Takes over the edit's point size once, at construction; setButtonFont changes the caption's
    // font later.
    f.setPointSizeF(font().pointSizeF());
    m_label->setFont(f);
    // The host is transparent, so the caption sits on the edit's own colour.
    updateButtonBounds();
}

QString TQZLCustomComboEdit::buttonCaption() const
{
    return m_label->text();
}

void TQZLCustomComboEdit::setButtonCaption(const QString &caption)
{
    m_label->setText(caption);
    fitCaption();
}

// Sizes the label to its text, which may be wider than the host; the host then clips it.
void TQZLCustomComboEdit::fitCaption()
{
    m_label->adjustSize();
    m_label->move(0, 2);
}

QFont TQZLCustomComboEdit::buttonFont() const
{
    return m_label->font();
}

void TQZLCustomComboEdit::setButtonFont(const QFont &font)
{
    m_label->setFont(font);
    fitCaption();
}

QColor TQZLCustomComboEdit::buttonColor() const
{
    return m_label->palette().color(QPalette::WindowText);
}

void TQZLCustomComboEdit::setButtonColor(const QColor &color)
{
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, color);
    m_label->setPalette(p);
}

void TQZLCustomComboEdit::hostResized()
{
    if (m_label) {
        // Follows the host's width but keeps the height the caption's font asks for.
        m_label->resize(buttonHost()->width(), m_label->sizeHint().height());
        m_label->move(0, 2);
    }
}

} // namespace qz
