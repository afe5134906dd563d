/*
 * Makes a label act as a link. A left press shows the click colour; the release restores the
 * colour from before and passes url() to the opener, emitting OnErrorLoading if that returns
 * false. The target comes from m_urlAdd, not from the text shown, and every colour change goes
 * through showColor.
 */
#include "shell/widgets/TWebLabel.h"

#include "core/Color.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace {

bool openWithDesktop(const QUrl &url)
{
    // An empty address fails here without asking the desktop, so the click ends in OnErrorLoading.
    return url.isValid() && !url.isEmpty() && QDesktopServices::openUrl(url);
}

} // namespace

TWebLabel::TWebLabel(QWidget *parent)
    : QLabel(parent),
      m_clickColor(qz::colorFromBgr(255)),
      m_hoverColor(qz::colorFromBgr(8421376)),
      m_fontColor(qz::colorFromBgr(16711680)),
      m_opener(openWithDesktop)
{
    setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setText(QStringLiteral("mailto:support@example.com"));
    showColor(m_fontColor);
}

void TWebLabel::SetURLAdd(const QString &address)
{
    m_urlAdd = address;
}

void TWebLabel::SetClickColor(const QColor &color)
{
    m_clickColor = color;
}

void TWebLabel::SetHoverColor(const QColor &color)
{
    m_hoverColor = color;
}

void TWebLabel::SetEnableHover(bool on)
{
    m_enableHover = on;
    // Without tracking, mouseMoveEvent would come only while a button is held.
    setMouseTracking(on);
}

void TWebLabel::SetFontColor(const QColor &color)
{
    m_fontColor = color;
    showColor(color);
}

void TWebLabel::showColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

QUrl TWebLabel::url() const
{
    // fromUserInput completes a bare host name, so "example.com" becomes an http URL.
    return QUrl::fromUserInput(m_urlAdd.trimmed());
}

void TWebLabel::SetUrlOpener(UrlOpener opener)
{
    // An empty opener restores the default, so the release handler always has something to call.
    m_opener = opener ? std::move(opener) : UrlOpener(openWithDesktop);
}

void TWebLabel::mousePressEvent(QMouseEvent *e)
{
    QLabel::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // Saved because it may be the hover colour rather than m_fontColor.
    m_pressedColor = palette().color(QPalette::WindowText);
    showColor(m_clickColor);
}

void TWebLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    showColor(m_pressedColor);
    if (!m_opener(url()))
        emit OnErrorLoading(this, QStringLiteral("Unable to load browser"));
}

void TWebLabel::mouseMoveEvent(QMouseEvent *e)
{
    QLabel::mouseMoveEvent(e);
    if (!m_enableHover)
        return;
    m_hovering = true;
    showColor(m_hoverColor);
    emit OnHover(this);
}

void TWebLabel::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    // The hover colour goes when the mouse does.
    if (m_hovering && !m_pressed) {
        m_hovering = false;
        showColor(m_fontColor);
    }
}
