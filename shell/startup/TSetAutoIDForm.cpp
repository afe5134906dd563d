/*
 * Shows the numbering, backup, sales and stock switches as check boxes and saves them. FormShow
 * reads the first six from the stored options and the other three from the qz globals;
 * Button_okClick stores all nine and brings those globals up to date. There is no way to cancel:
 * reject() saves as well.
 */
#include "shell/startup/TSetAutoIDForm.h"

#include "core/Globals.h"
#include "shell/options/Options.h"
#include "ui_SetAutoIDForm.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

TSetAutoIDForm::TSetAutoIDForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TSetAutoIDForm>())
{
    ui->setupUi(this);
    // CustomizeWindowHint drops the default title bar buttons, and no close button is asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    // Centred on the usable area of the primary screen; without a screen the position is left
    // alone.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    // clicked() fires on user action but not on setChecked(), so FormShow has to apply the same
    // rule itself.
    connect(ui->CheckBox10, &QCheckBox::clicked, this, &TSetAutoIDForm::CheckBox10Click);
    connect(ui->Button_ok, &QPushButton::clicked, this, &TSetAutoIDForm::Button_okClick);
    // The window is filled from the switches as it is created, so that a
    // caller that runs it without showing sees the same state.
    FormShow();
}

TSetAutoIDForm::~TSetAutoIDForm() = default;

QCheckBox *TSetAutoIDForm::clientNumberBox() const { return ui->CheckBox1; }
QCheckBox *TSetAutoIDForm::truckNumberBox() const { return ui->CheckBox2; }
QCheckBox *TSetAutoIDForm::demandNumberBox() const { return ui->CheckBox3; }
QCheckBox *TSetAutoIDForm::employeeNumberBox() const { return ui->CheckBox4; }
QCheckBox *TSetAutoIDForm::giftNumberBox() const { return ui->CheckBox5; }
QCheckBox *TSetAutoIDForm::autoBackupBox() const { return ui->CheckBox6; }
QCheckBox *TSetAutoIDForm::saleAdjunctBox() const { return ui->CheckBox8; }
QCheckBox *TSetAutoIDForm::productStockBox() const { return ui->CheckBox9; }
QCheckBox *TSetAutoIDForm::adjunctStockBox() const { return ui->CheckBox10; }
QPushButton *TSetAutoIDForm::okButton() const { return ui->Button_ok; }

void TSetAutoIDForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loads the boxes again at each show, replacing ticks set since construction but not saved.
    FormShow();
}

void TSetAutoIDForm::FormShow()
{
    ui->CheckBox1->setChecked(shell::GetOptionFlag(shell::kOptionClientNumber));
    ui->CheckBox2->setChecked(shell::GetOptionFlag(shell::kOptionTruckNumber));
    ui->CheckBox3->setChecked(shell::GetOptionFlag(shell::kOptionDemandNumber));
    ui->CheckBox4->setChecked(shell::GetOptionFlag(shell::kOptionEmployeeNumber));
    ui->CheckBox5->setChecked(shell::GetOptionFlag(shell::kOptionGiftNumber));
    // The option is stored as a negative, so the box shows its opposite: an unset flag appears as
    // a tick.
    ui->CheckBox6->setChecked(!shell::GetOptionFlag(shell::kOptionNoAutoBackup));

    // Default wording while no program name is set; CheckBox2 then reads "系统自动填写会员投诉编号".
    const QString truck = qz::TruckProgramName.isEmpty() ? QStringLiteral("会员投诉") : qz::TruckProgramName;
    const QString demand = qz::DemandProgramName.isEmpty() ? QStringLiteral("会员回访") : qz::DemandProgramName;
    ui->CheckBox2->setText(QStringLiteral("系统自动填写") + truck + QStringLiteral("编号"));
    ui->CheckBox3->setText(QStringLiteral("系统自动填写") + demand + QStringLiteral("编号"));

    ui->CheckBox8->setChecked(qz::SaleWithAdjuncts);
    ui->CheckBox9->setChecked(qz::UseProductStock);
    ui->CheckBox10->setChecked(qz::UseAdjunctStock);
    // Changes only the box; qz::SaleWithAdjuncts follows when the window is saved.
    if (ui->CheckBox10->isChecked())
        ui->CheckBox8->setChecked(true);
}

void TSetAutoIDForm::CheckBox10Click()
{
    // Accessory stock-in needs sales with accessory lines.
    if (ui->CheckBox10->isChecked())
        ui->CheckBox8->setChecked(true);
}

void TSetAutoIDForm::Button_okClick()
{
    using namespace shell;
    auto flag = [](const QCheckBox *box) { return box->isChecked() ? kYes : kNo; };
    // Inverted again on the way back: a ticked box stores kNo.
    SetOptionValue(kOptionNoAutoBackup, ui->CheckBox6->isChecked() ? kNo : kYes);
    SetOptionValue(kOptionClientNumber, flag(ui->CheckBox1));
    SetOptionValue(kOptionTruckNumber, flag(ui->CheckBox2));
    SetOptionValue(kOptionDemandNumber, flag(ui->CheckBox3));
    SetOptionValue(kOptionEmployeeNumber, flag(ui->CheckBox4));
    SetOptionValue(kOptionGiftNumber, flag(ui->CheckBox5));
    SetOptionValue(kOptionSaleWithAdjuncts, flag(ui->CheckBox8));
    // This switch and the two stock switches are also held in globals, updated along with the
    // stored value so that readers of either see the same state.
    qz::SaleWithAdjuncts = ui->CheckBox8->isChecked();
    SetOptionValue(kOptionProductStock, flag(ui->CheckBox9));
    qz::UseProductStock = ui->CheckBox9->isChecked();
    SetOptionValue(kOptionAdjunctStock, flag(ui->CheckBox10));
    qz::UseAdjunctStock = ui->CheckBox10->isChecked();
    // Ends with Accepted even when the call came through reject().
    QDialog::accept();
}

void TSetAutoIDForm::reject()
{
    // QDialog routes the Escape key and a window close to reject(), so both save the switches too.
    Button_okClick();
}
