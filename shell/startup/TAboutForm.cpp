/*
 * Fills the About window once, in its constructor: the splash picture, the title drawn over it,
 * and a link label naming the data folder.
 */
#include "shell/startup/TAboutForm.h"

#include "platform/data/Database.h"
#include "shell/startup/SplashLook.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "shell/widgets/TWebLabel.h"
#include "ui_AboutForm.h"

#include <QDir>
#include <QPixmap>

TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TAboutForm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AboutForm"));

    // The picture is made to the label's size, so setupUi() has to come first.
    ui->Image1->setPixmap(shell::SplashPicture(ui->Image1->size()));

    shell::ShowProgramTitle(ui->QZ3DLabel1, QRect(20, 14, 360, 44));
    for (QLabel *l : {ui->Label1, ui->Label2})
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    // One text in the platform's own separators serves as both the caption and the link target.
    const QString root = QDir::toNativeSeparators(platform::Database::dataRoot());
    ui->WebLabel1->setText(root);
    ui->WebLabel1->SetURLAdd(root);
    ui->WebLabel1->SetFontColor(Qt::blue);
    ui->WebLabel1->SetEnableHover(true);
    ui->WebLabel1->SetHoverColor(Qt::red);
}

TAboutForm::~TAboutForm() = default;
