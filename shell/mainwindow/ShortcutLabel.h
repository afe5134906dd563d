#pragma once
// An icon or link label of a section panel: a label that reports a
// double-click with the left button.

#include <QLabel>
#include <QMouseEvent>

class TShortcutLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            event->accept();
            emit doubleClicked();
            return;
        }
        QLabel::mouseDoubleClickEvent(event);
    }
};
