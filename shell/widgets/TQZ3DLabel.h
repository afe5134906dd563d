#pragma once
// The 3-D text label that dresses window titles and the "查找条件：" lines:
// its caption drawn up to three times in a light and a dark colour at small
// offsets, so it looks raised, inset or shadowed. TCustomExtLabel holds the
// behaviour, TQZ3DLabel is the one the forms place.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class TCustomExtLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(QColor LightColor READ LightColor WRITE SetLightColor)
    Q_PROPERTY(QColor DarkColor READ DarkColor WRITE SetDarkColor)
    Q_PROPERTY(TDrawType DrawType READ DrawType WRITE SetDrawType)
    Q_PROPERTY(int ShadowIndent READ ShadowIndent WRITE SetShadowIndent)
public:
    enum TDrawType { dtNone, dtShadow, dtLightRaised, dtHeavyRaised, dtLightInsert, dtHeavyInsert };
    Q_ENUM(TDrawType)

    // ShadowIndent accepts -50 to 50; other values leave it unchanged.
    static constexpr int kMaxShadowIndent = 50;
    // At most this many characters of the caption are drawn.
    static constexpr int kMaxCaptionLength = 255;

    explicit TCustomExtLabel(QWidget *parent = nullptr);
    ~TCustomExtLabel() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    // Left, right or centre (Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter).
    // Repaints only when the alignment changes.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool on);
    // The control the caption's accelerator key focuses.
    QWidget *FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget *control);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor &color);
    QColor LightColor() const { return m_lightColor; }
    void SetLightColor(const QColor &color);
    QColor DarkColor() const { return m_darkColor; }
    void SetDarkColor(const QColor &color);
    TDrawType DrawType() const { return m_drawType; }
    void SetDrawType(TDrawType type);
    int ShadowIndent() const { return m_shadowIndent; }
    void SetShadowIndent(int indent);

    // The size the label takes with AutoSize: the measured text plus 2, or
    // plus the shadow indent when shadowed.
    QSize fittedSize() const;
    QSize sizeHint() const override;

signals:
    void OnClick();
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int textFlags() const;
    void adjustBounds();
    void updateAccelerator();

    QString m_caption;
    bool m_captionSet = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    QPointer<QWidget> m_focusControl;
    bool m_transparent = false;
    QColor m_color;
    QColor m_fontColor;
    QColor m_lightColor;
    QColor m_darkColor;
    TDrawType m_drawType = dtLightRaised;
    int m_shadowIndent = 2;
    int m_shortcutId = 0;
};

class TQZ3DLabel : public TCustomExtLabel {
    Q_OBJECT
public:
    explicit TQZ3DLabel(QWidget *parent = nullptr) : TCustomExtLabel(parent) {}
};
