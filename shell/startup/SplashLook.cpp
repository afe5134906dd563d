/*
 * Paints a vertical gradient, dark blue at the top and lighter below, and sets up a transparent
 * label to lie over such a picture.
 */
#include "shell/startup/SplashLook.h"

#include "shell/widgets/TQZ3DLabel.h"

#include <QLinearGradient>
#include <QPainter>

namespace shell {

QPixmap SplashPicture(const QSize &size)
{
    QPixmap pixmap(size);
    {
        // The inner block ends the painter before the pixmap is returned, since a pixmap should
        // not be handed on while it is being painted.
        QPainter p(&pixmap);
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, QColor(0, 64, 160));
        g.setColorAt(1, QColor(96, 160, 224));
        p.fillRect(pixmap.rect(), g);
    }
    return pixmap;
}

void ShowProgramTitle(TCustomExtLabel *label, const QRect &geometry)
{
    label->SetAutoSize(false);
    label->setGeometry(geometry);
    label->SetCaption(QStringLiteral("会员管理系统"));
    label->SetAlignment(Qt::AlignHCenter);
    label->SetDrawType(TCustomExtLabel::dtLightRaised);
    label->SetLightColor(Qt::white);
    label->SetDarkColor(Qt::black);
    label->SetFontColor(QColor(255, 255, 0));
    label->SetTransparent(true);
}

} // namespace shell
