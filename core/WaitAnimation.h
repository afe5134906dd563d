#pragma once
// The small animation of the wait window: a sheet moving from one folder to
// another (copy), into a bin (delete), or a lens sweeping over a folder
// (find). It advances on a timer of the user-interface thread, so it moves
// whenever the caller lets events through.

#include <QWidget>

class QTimer;

namespace qz {

class TWaitAnimation : public QWidget {
    Q_OBJECT
public:
    enum Kind { Copy, Delete, Find };

    explicit TWaitAnimation(QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    void start();
    void stop();
    bool isRunning() const;
    int frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind = Copy;
    int m_frame = 0;
    QTimer *m_timer = nullptr;
};

} // namespace qz
