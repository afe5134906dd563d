#pragma once
// The shadowed panel behind the controls of the edit dialogs: a face with a
// two-colour border line and a shadow along its right and bottom edges, and
// a one-line caption drawn flat, raised or lowered. It holds child controls,
// which sit on the face. With ShadowWidth 0, BorderLine blNone and TextStyle
// txNone it is a plain coloured panel.

#include <QColor>
#include <QString>
#include <QWidget>

class TQZPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TBorderLine BorderLine READ BorderLine WRITE SetBorderLine)
    Q_PROPERTY(QColor Color_High READ Color_High WRITE SetColor_High)
    Q_PROPERTY(QColor Color_Low READ Color_Low WRITE SetColor_Low)
    Q_PROPERTY(QColor FaceColor READ FaceColor WRITE SetFaceColor)
    Q_PROPERTY(QColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowWidth READ ShadowWidth WRITE SetShadowWidth)
    Q_PROPERTY(TTextStyle TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
public:
    enum TBorderLine { blNone, blRaised, blLowered };
    Q_ENUM(TBorderLine)
    enum TTextStyle { txNone, txLowered, txRaised };
    Q_ENUM(TTextStyle)

    // ShadowWidth is kept between 0 and this.
    static constexpr int kMaxShadowWidth = 10;

    explicit TQZPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    // Horizontal placement of the caption: Qt::AlignLeft, AlignHCenter, AlignRight.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    // The background around the face and the shadow.
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    TBorderLine BorderLine() const { return m_borderLine; }
    void SetBorderLine(TBorderLine line);
    QColor Color_High() const { return m_colorHigh; }
    void SetColor_High(const QColor &color);
    QColor Color_Low() const { return m_colorLow; }
    void SetColor_Low(const QColor &color);
    QColor FaceColor() const { return m_faceColor; }
    void SetFaceColor(const QColor &color);
    QColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const QColor &color);
    int ShadowWidth() const { return m_shadowWidth; }
    void SetShadowWidth(int width);
    TTextStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(TTextStyle style);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor &color);

    // The face: the client area less the shadow on the right and bottom.
    QRect faceRect() const;
    QSize sizeHint() const override { return QSize(185, 41); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateChildArea();

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QColor m_color;
    TBorderLine m_borderLine = blRaised;
    QColor m_colorHigh;
    QColor m_colorLow;
    QColor m_faceColor;
    QColor m_shadowColor;
    int m_shadowWidth = 2;
    TTextStyle m_textStyle = txRaised;
    QColor m_fontColor;
};
