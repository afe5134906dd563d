#pragma once
// Button edits: a single-line edit with a button (or, in the captioned kind,
// a unit caption) at its right edge. The button and the click key (Alt+Down)
// raise buttonClicked(), in which the window opens its picker.

#include "core/InputBases.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

class QLabel;

namespace qz {

// The button of a button edit.
class TEditButton : public QToolButton {
    Q_OBJECT
public:
    explicit TEditButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// What both families share: the host at the right edge, the focus colour,
// the EditType filter, DirectInput, ReadOnly and the width of the host.
class QZButtonEditBase : public TypedInput<QLineEdit> {
    Q_OBJECT
    Q_PROPERTY(int ButtonWidth READ buttonWidth WRITE setButtonWidth)
    Q_PROPERTY(QString ButtonCaption READ buttonCaption WRITE setButtonCaption)
    Q_PROPERTY(QString ButtonHint READ buttonHint WRITE setButtonHint)
    Q_PROPERTY(QKeySequence ClickKey READ clickKey WRITE setClickKey)
    Q_PROPERTY(bool DirectInput READ directInput WRITE setDirectInput)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QZEditTypes::TEditTypes EditType READ editType WRITE setEditType)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    static constexpr int DefaultButtonWidth = 21;

    explicit QZButtonEditBase(QWidget *parent = nullptr);

    int buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    virtual QString buttonCaption() const = 0;
    virtual void setButtonCaption(const QString &caption) = 0;
    QString buttonHint() const { return m_hint; }
    void setButtonHint(const QString &hint);
    QKeySequence clickKey() const { return m_clickKey; }
    void setClickKey(const QKeySequence &key) { m_clickKey = key; }
    bool directInput() const { return m_directInput; }
    void setDirectInput(bool on);
    // ReadOnly of the control; the text is read-only when it is set or
    // DirectInput is off. (Hides QLineEdit's own, which follows both.)
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    TSelectEvent OnSelect;

    // The host at the right edge (hidden when it has no width).
    QWidget *buttonHost() const { return m_host; }
    // Width the host takes now (0 while it is hidden).
    int visibleButtonWidth() const;
    // Places the host and keeps the text out from under it.
    void updateButtonBounds();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Whether the host shows at all, beyond its width (the plain kind hides a
    // disabled button).
    virtual bool hostShown() const { return true; }
    // Whether the click key clicks the button (not in the captioned kind).
    virtual bool clickKeyClicks() const { return false; }
    virtual void clickButton() {}
    virtual void hostResized() {}
    // Whether the text is read-only now; the data-aware kinds add the field.
    virtual bool textReadOnly() const { return m_readOnly || !m_directInput; }
    void applyTextReadOnly();

private:
    QWidget *m_host = nullptr;
    int m_buttonWidth = DefaultButtonWidth;
    QString m_hint;
    QKeySequence m_clickKey{Qt::ALT | Qt::Key_Down};
    bool m_directInput = true;
    bool m_readOnly = false;
};

// The plain button edit with a clickable button.
class TQZCustomComboEdit : public QZButtonEditBase {
    Q_OBJECT
    Q_PROPERTY(QPixmap Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)
    Q_PROPERTY(TGlyphKind GlyphKind READ glyphKind WRITE setGlyphKind)
    Q_PROPERTY(bool ButtonEnabled READ buttonEnabled WRITE setButtonEnabled)
    Q_PROPERTY(bool ButtonVisible READ buttonVisible WRITE setButtonVisible)

public:
    enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };
    Q_ENUM(TGlyphKind)

    explicit TQZCustomComboEdit(QWidget *parent = nullptr);

    QString buttonCaption() const override;
    void setButtonCaption(const QString &caption) override;
    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap &glyph);
    int numGlyphs() const { return m_numGlyphs; }
    void setNumGlyphs(int n);
    TGlyphKind glyphKind() const { return m_glyphKind; }
    void setGlyphKind(TGlyphKind kind);
    bool buttonEnabled() const { return m_buttonEnabled; }
    void setButtonEnabled(bool on);
    bool buttonVisible() const { return m_buttonVisible; }
    void setButtonVisible(bool on);

    TEditButton *button() const { return m_button; }

    // The ellipsis picture for a button of the given width: a monochrome
    // bitmap max(1, width - 6) wide and 4 high with three 2 x 2 dots in row 1.
    static QImage ellipsisImage(int buttonWidth);

signals:
    void buttonClicked();

protected:
    bool hostShown() const override;
    bool clickKeyClicks() const override { return true; }
    void clickButton() override;
    void hostResized() override;

private:
    void rebuildGlyph();

    TEditButton *m_button = nullptr;
    QPixmap m_glyph;
    int m_numGlyphs = 1;
    TGlyphKind m_glyphKind = gkCustom;
    bool m_buttonEnabled = true;
    bool m_buttonVisible = true;
};

class TQZComboEdit : public TQZCustomComboEdit {
    Q_OBJECT
public:
    explicit TQZComboEdit(QWidget *parent = nullptr) : TQZCustomComboEdit(parent) {}
};

// The captioned kind: a unit caption ("%") in place of the button.
class TQZLCustomComboEdit : public QZButtonEditBase {
    Q_OBJECT
    Q_PROPERTY(QFont ButtonFont READ buttonFont WRITE setButtonFont)
    Q_PROPERTY(QColor ButtonColor READ buttonColor WRITE setButtonColor)

public:
    explicit TQZLCustomComboEdit(QWidget *parent = nullptr);

    QString buttonCaption() const override;
    void setButtonCaption(const QString &caption) override;
    QFont buttonFont() const;
    void setButtonFont(const QFont &font);
    QColor buttonColor() const;
    void setButtonColor(const QColor &color);

    QLabel *captionLabel() const { return m_label; }

protected:
    void hostResized() override;

private:
    // The caption at its own size, at the host's left.
    void fitCaption();

    QLabel *m_label = nullptr;
};

class TQZLComboEdit : public TQZLCustomComboEdit {
    Q_OBJECT
public:
    explicit TQZLComboEdit(QWidget *parent = nullptr) : TQZLCustomComboEdit(parent) {}
};

} // namespace qz
