#pragma once
// The wait window that long operations show while they work: a caption, a
// small animation, up to three progress bars and the wait cursor over the
// whole application. Everything runs on the user-interface thread: the
// caller starts it, does its work, moves the bars and stops it.

#include <QDialog>
#include <QObject>
#include <QString>
#include <memory>

namespace Ui {
class TThreadForm;
}
class QProgressBar;

namespace qz {

class TWaitAnimation;

// The application's screen cursor: Qt::ArrowCursor is the default (no
// override); any other shape replaces whatever was set before.
void setScreenCursor(Qt::CursorShape shape);
Qt::CursorShape screenCursor();
// The cursor shown while the database works.
inline constexpr Qt::CursorShape SqlWaitCursor = Qt::WaitCursor;

// The wait window itself.
class TThreadForm : public QDialog {
    Q_OBJECT
public:
    explicit TThreadForm(QWidget *parent = nullptr);
    ~TThreadForm() override;

    TWaitAnimation *animation() const;
    QProgressBar *progressBar(int number) const; // 1 to 3
    QWidget *stopButton() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TThreadForm> ui;
};

class TQZThread : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool ProgressBar1 READ progressBar1 WRITE setProgressBar1)
    Q_PROPERTY(bool ProgressBar2 READ progressBar2 WRITE setProgressBar2)
    Q_PROPERTY(bool ProgressBar3 READ progressBar3 WRITE setProgressBar3)
    Q_PROPERTY(bool Active READ active)
    Q_PROPERTY(TOptionKind Kind READ kind WRITE setKind)

public:
    enum TOptionKind { crCopy, crDelete, crFind };
    Q_ENUM(TOptionKind)

    explicit TQZThread(QObject *owner = nullptr);
    ~TQZThread() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    bool progressBar1() const;
    void setProgressBar1(bool shown);
    bool progressBar2() const;
    void setProgressBar2(bool shown);
    bool progressBar3() const;
    void setProgressBar3(bool shown);
    bool active() const { return m_active; }
    TOptionKind kind() const { return m_kind; }
    void setKind(TOptionKind kind) { m_kind = kind; }

    // Shows the wait window (once: a second start while it shows does
    // nothing) and sets the wait cursor.
    void StartWait();
    // Hides the wait window and puts the default cursor back.
    void StopWait();
    void SetBar1Position(int value);
    void SetBar1Max(int value); // the position goes back to 0
    void SetBar2Position(int value);
    void SetBar2Max(int value);

    TThreadForm *form() const { return m_form.get(); }

    // A finding wait window with its first bar alone, counting to `barMax`,
    // shown now under the statement wait cursor.
    static std::unique_ptr<TQZThread> StartOneBarWait(const QString &caption, int barMax);

private:
    void setBarShown(int number, bool shown);
    bool barShown(int number) const;

    std::unique_ptr<TThreadForm> m_form;
    QString m_caption;
    bool m_active = false;
    TOptionKind m_kind = crCopy;
};

} // namespace qz
