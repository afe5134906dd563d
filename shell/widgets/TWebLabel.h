#pragma once
// The link label: a click opens its address with the desktop's default
// program (browser, mail program, file viewer). While the left button is
// held the text shows ClickColor; with EnableHover the text takes HoverColor
// while the mouse is over it. When the address cannot be opened the owner
// hears of it through OnErrorLoading.

#include <QColor>
#include <QLabel>
#include <QUrl>

#include <functional>

class TWebLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString URLAdd READ URLAdd WRITE SetURLAdd)
    Q_PROPERTY(QColor ClickColor READ ClickColor WRITE SetClickColor)
    Q_PROPERTY(QColor HoverColor READ HoverColor WRITE SetHoverColor)
    Q_PROPERTY(bool EnableHover READ EnableHover WRITE SetEnableHover)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
public:
    // Opens an address; false when nothing could open it.
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit TWebLabel(QWidget *parent = nullptr);

    QString URLAdd() const { return m_urlAdd; }
    void SetURLAdd(const QString &address);
    QColor ClickColor() const { return m_clickColor; }
    void SetClickColor(const QColor &color);
    QColor HoverColor() const { return m_hoverColor; }
    void SetHoverColor(const QColor &color);
    bool EnableHover() const { return m_enableHover; }
    void SetEnableHover(bool on);
    // The colour of the text.
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor &color);

    // The address as a URL: "www.host" becomes http, a path a local file.
    QUrl url() const;
    // Replaces how the address is opened (the desktop's default program
    // otherwise); an empty function puts the default back.
    void SetUrlOpener(UrlOpener opener);

signals:
    void OnErrorLoading(QObject *sender, const QString &message);
    void OnHover(QObject *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showColor(const QColor &color);

    QString m_urlAdd;
    QColor m_clickColor;
    QColor m_hoverColor;
    bool m_enableHover = false;
    QColor m_fontColor;
    QColor m_pressedColor; // the colour before the press
    bool m_pressed = false;
    bool m_hovering = false;
    UrlOpener m_opener;
};
