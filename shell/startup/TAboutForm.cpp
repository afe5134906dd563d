#include "shell/startup/TAboutForm.h"

#include "platform/data/Database.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "shell/widgets/TWebLabel.h"
#include "ui_AboutForm.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TAboutForm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AboutForm"));

    QPixmap picture(ui->Image1->size());
    {
        QPainter p(&picture);
        QLinearGradient g(0, 0, 0, picture.height());
        g.setColorAt(0, QColor(0, 64, 160));
        g.setColorAt(1, QColor(96, 160, 224));
        p.fillRect(picture.rect(), g);
    }
    ui->Image1->setPixmap(picture);

    // The title is centred over the panel's width, not fitted to its text.
    ui->QZ3DLabel1->SetAutoSize(false);
    ui->QZ3DLabel1->setGeometry(20, 14, 360, 44);
    ui->QZ3DLabel1->SetCaption(QStringLiteral("会员管理系统"));
    ui->QZ3DLabel1->SetAlignment(Qt::AlignHCenter);
    ui->QZ3DLabel1->SetDrawType(TCustomExtLabel::dtLightRaised);
    ui->QZ3DLabel1->SetLightColor(Qt::white);
    ui->QZ3DLabel1->SetDarkColor(Qt::black);
    ui->QZ3DLabel1->SetFontColor(QColor(255, 255, 0));
    ui->QZ3DLabel1->SetTransparent(true);
    for (QLabel *l : {ui->Label1, ui->Label2})
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    const QString root = QDir::toNativeSeparators(platform::Database::dataRoot());
    ui->WebLabel1->setText(root);
    ui->WebLabel1->SetURLAdd(root);
    ui->WebLabel1->SetFontColor(Qt::blue);
    ui->WebLabel1->SetEnableHover(true);
    ui->WebLabel1->SetHoverColor(Qt::red);
}

TAboutForm::~TAboutForm() = default;
