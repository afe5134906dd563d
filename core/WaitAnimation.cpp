/*
 * Draws a looping picture whose moving state is a frame number from 0 to 15. The timer advances
 * that number and asks for a repaint, and paintEvent derives the positions from it and the
 * widget's current size, so a resize needs no extra handling. Choosing a kind rewinds to frame 0
 * but leaves the timer as it is.
 */
#include "core/WaitAnimation.h"

#include <QPainter>
#include <QTimer>

namespace qz {

namespace {
constexpr int kFrames = 16;

void drawFolder(QPainter &p, const QRect &r)
{
    p.setPen(QColor(120, 90, 0));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(r.adjusted(0, 4, 0, 0));
    p.drawRect(QRect(r.left(), r.top(), r.width() / 3, 5));
}

void drawSheet(QPainter &p, const QRect &r)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(r);
    for (int y = r.top() + 3; y < r.bottom() - 1; y += 3)
        p.drawLine(r.left() + 2, y, r.right() - 2, y);
}
} // namespace

TWaitAnimation::TWaitAnimation(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % kFrames;
        update();
    });
}

void TWaitAnimation::setKind(Kind kind)
{
    m_kind = kind;
    m_frame = 0;
    update();
}

void TWaitAnimation::start()
{
    m_frame = 0;
    m_timer->start();
}

void TWaitAnimation::stop()
{
    m_timer->stop();
}

bool TWaitAnimation::isRunning() const
{
    return m_timer->isActive();
}

void TWaitAnimation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int h = qMin(height() - 4, 36);
    const int top = (height() - h) / 2;
    const QRect left(10, top, h, h);
    const QRect right(width() - 10 - h, top, h, h);
    const int travel = right.left() - left.right();
    // Dividing by kFrames - 1 lets frame 15 cover the full travel; multiplying first keeps the
    // integer division from losing the fraction.
    const int x = left.right() + travel * m_frame / (kFrames - 1) - 8;
    // The squared distance from frame 8 lifts the sheet in mid-flight: arc / 8 is 8 at frame 0, 0
    // at frame 8 and 6 at frame 15.
    const int arc = (m_frame - kFrames / 2) * (m_frame - kFrames / 2);
    const QRect sheet(x, top + arc / 8 - 4, 14, 18);

    switch (m_kind) {
    case Copy:
        drawFolder(p, left);
        drawFolder(p, right);
        drawSheet(p, sheet);
        break;
    case Delete:
        drawFolder(p, left);
        p.setPen(Qt::darkGray);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(right.adjusted(h / 5, h / 5, -h / 5, 0));
        drawSheet(p, sheet);
        break;
    case Find: {
        drawFolder(p, QRect(width() / 2 - h, top, 2 * h, h));
        const int lx = 10 + (width() - 40) * m_frame / (kFrames - 1);
        p.setPen(QPen(Qt::black, 3));
        // The folder left its yellow brush set; without this the lens would be filled.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(lx, top + 2, 18, 18));
        p.drawLine(lx + 16, top + 18, lx + 24, top + 26);
        break;
    }
    }
}

} // namespace qz
