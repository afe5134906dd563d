#include "shell/startup/TShowForm.h"

#include "shell/widgets/TQZ3DLabel.h"
#include "ui_ShowForm.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace {

// The splash picture: a calm blue gradient under the title.
QPixmap splashPicture(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0, 64, 160));
    g.setColorAt(1, QColor(96, 160, 224));
    p.fillRect(pixmap.rect(), g);
    return pixmap;
}

} // namespace

TShowForm::TShowForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TShowForm>()), m_timer(new QTimer(this))
{
    ui->setupUi(this);
    m_timer->setObjectName(QStringLiteral("tmMainTimer"));
    m_timer->setInterval(3000);
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, &TShowForm::tmMainTimerTimer);

    ui->Image1->setPixmap(splashPicture(ui->Image1->size()));
    // The title is centred over the panel's width, not fitted to its text.
    ui->QZ3DLabel1->SetAutoSize(false);
    ui->QZ3DLabel1->setGeometry(40, 70, 340, 50);
    ui->QZ3DLabel1->SetCaption(QStringLiteral("会员管理系统"));
    ui->QZ3DLabel1->SetAlignment(Qt::AlignHCenter);
    ui->QZ3DLabel1->SetDrawType(TCustomExtLabel::dtLightRaised);
    ui->QZ3DLabel1->SetLightColor(Qt::white);
    ui->QZ3DLabel1->SetDarkColor(Qt::black);
    ui->QZ3DLabel1->SetFontColor(QColor(255, 255, 0));
    ui->QZ3DLabel1->SetTransparent(true);
    for (QLabel *l : {ui->Label1, ui->Label2}) {
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    }

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

TShowForm::~TShowForm() = default;

TQZ3DLabel *TShowForm::titleLabel() const
{
    return ui->QZ3DLabel1;
}

void TShowForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void TShowForm::tmMainTimerTimer()
{
    m_timer->stop();
}
