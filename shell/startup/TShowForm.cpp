/*
 * Puts the start-up picture, title and labels in place, centres the window on the primary screen
 * and runs a timer from the moment it is shown. Whoever waits for the splash can watch that timer:
 * it is active until its first timeout.
 */
#include "shell/startup/TShowForm.h"

#include "shell/startup/SplashLook.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "ui_ShowForm.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

TShowForm::TShowForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TShowForm>()), m_timer(new QTimer(this))
{
    ui->setupUi(this);
    m_timer->setObjectName(QStringLiteral("tmMainTimer"));
    m_timer->setInterval(3000);
    // Repeating, so only tmMainTimerTimer ends it.
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, &TShowForm::tmMainTimerTimer);

    ui->Image1->setPixmap(shell::SplashPicture(ui->Image1->size()));
    shell::ShowProgramTitle(ui->QZ3DLabel1, QRect(40, 70, 340, 50));
    for (QLabel *l : {ui->Label1, ui->Label2}) {
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    }

    // Without a primary screen the window stays where it is.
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
