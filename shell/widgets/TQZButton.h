#pragma once
// The bevelled picture button of the main window's section bar: a face in
// its own colour with a 3-D frame, a picture placed by its style and a
// caption placed in one of nine positions. Space, Enter and the caption's
// accelerator key click it while it is enabled.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

class TQZButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TButtonBevel BevelStyle READ BevelStyle WRITE SetBevelStyle)
    Q_PROPERTY(int BevelSize READ BevelSize WRITE SetBevelSize)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(TButtonStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    enum TAlignment {
        alTopLeft,
        alTopCenter,
        alTopRight,
        alMiddleLeft,
        alMiddleCenter,
        alMiddleRight,
        alBottomLeft,
        alBottomCenter,
        alBottomRight
    };
    Q_ENUM(TAlignment)
    enum TButtonBevel { bbLowered, bbNone, bbRaised };
    Q_ENUM(TButtonBevel)
    enum TButtonStyle { bsAutoSize = 0x1, bsCenter = 0x2, bsStretch = 0x4, bsShowFocus = 0x8, bsShowKey = 0x10 };
    Q_DECLARE_FLAGS(TButtonStyles, TButtonStyle)
    Q_FLAG(TButtonStyles)
    // The drawing state.
    enum TButtonState { stUp, stDown, stDisabled };

    explicit TQZButton(QWidget *parent = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TButtonBevel BevelStyle() const { return m_bevelStyle; }
    void SetBevelStyle(TButtonBevel style);
    // Values of 0 or less become 1.
    int BevelSize() const { return m_bevelSize; }
    void SetBevelSize(int size);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor &color);
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);
    // Negative values become 0.
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    TButtonStyles Style() const { return m_style; }
    void SetStyle(TButtonStyles style);
    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);

    TButtonState drawState() const;
    // The frame colours: Color with 64 added to (taken from) each of red,
    // green and blue, kept within 0..255.
    static QColor lighterOf(const QColor &color);
    static QColor darkerOf(const QColor &color);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void autoSize();
    QRect pictureRect() const;

    TAlignment m_alignment = alMiddleCenter;
    TButtonBevel m_bevelStyle = bbRaised;
    int m_bevelSize = 2;
    QColor m_color;
    QColor m_fontColor;
    QPixmap m_picture;
    int m_spacing = 2;
    TButtonStyles m_style = TButtonStyles(bsCenter | bsShowFocus | bsShowKey);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TQZButton::TButtonStyles)
