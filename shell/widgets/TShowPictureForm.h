#pragma once
// The picture viewer ("图片浏览"): one attached picture (BMP or JPEG) shown
// fitted into the window, which opens maximised; the user drags the picture
// with the left mouse button. ShowPictureFile opens it for an attachment.

#include <QDialog>
#include <QImage>
#include <QPoint>

namespace Ui {
class TShowPictureForm;
}
class QFrame;
class QLabel;

namespace shell {

// Where a picture goes in the panel: its shown size and top-left corner.
// `resized` is false when the picture keeps its natural size.
struct PictureFit {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    bool resized = false;
};

// Pixels kept free below the picture.
inline constexpr int kPictureBottomMargin = 30;

// Fits a picture of imageWidth x imageHeight into a panel of panelWidth x
// panelHeight with kPictureBottomMargin free at the bottom: a picture that
// fits keeps its size; one too wide takes the panel width, one too high the
// free height, one too large both ways whichever of the two keeps it inside,
// the aspect ratio kept. It is then centred. Halves round to even.
PictureFit fitPicture(int panelWidth, int panelHeight, int imageWidth, int imageHeight);

} // namespace shell

class TShowPictureForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowPictureForm(QWidget *parent = nullptr);
    ~TShowPictureForm() override;

    // Loads fileToLoad in the format that the extension of titleName names
    // (".BMP", ".JPG", ".JPEG", any case) and makes the picture visible. True
    // when it was loaded or the extension names no picture format (then
    // nothing is loaded); after a failure it warns "图形文件装载过程发生错误"
    // and returns false.
    bool LoadPicture(const QString &fileToLoad, const QString &titleName);

    // The loaded picture at its natural size (null before a load).
    QImage picture() const { return m_picture; }
    // Fits the picture into Panel2 (done when the window is shown and while
    // its size settles, until the user drags the picture).
    void fitToPanel();
    bool isDragging() const { return m_dragging; }

    QFrame *panel() const;  // Panel2
    QLabel *image() const;  // Image1
    QLabel *label() const;  // Label1, which takes the mouse

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mousePressed(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);

    Ui::TShowPictureForm *ui;
    QImage m_picture;
    bool m_dragging = false;
    bool m_moved = false; // dragged by the user: no more automatic fitting
    QPoint m_dragStart;
    QPoint m_startTopLeft;
};

// Shows a picture attachment: a viewer without owner titled `caption` loads
// fileToLoad as the extension of titleName says and, when that worked, comes
// to the foreground and runs modally; otherwise the warning "图片文件打开错误"
// follows the viewer's own. True when the picture was shown.
bool ShowPictureFile(const QString &caption, const QString &fileToLoad, const QString &titleName);
