#include "reports/CellDialogs/TBorderForm.h"

#include "reports/CellDialogs/DialogPlacement.h"

#include "ui_TBorderForm.h"

TBorderForm::TBorderForm(QWidget *parent) : QDialog(parent), ui(new Ui::TBorderForm)
{
    ui->setupUi(this);
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(sizeHint());
    LeftLine = ui->LeftLine;
    TopLine = ui->TopLine;
    RightLine = ui->RightLine;
    BottomLine = ui->BottomLine;
    SpinEdit1 = ui->SpinEdit1;
    SpinEdit2 = ui->SpinEdit2;
    SpinEdit3 = ui->SpinEdit3;
    SpinEdit4 = ui->SpinEdit4;
    AddAllButton = ui->AddAllButton;
    ClearAllButton = ui->ClearAllButton;
    OkButton = ui->OkButton;
    CancelButton = ui->CancelButton;
    connect(AddAllButton, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(ClearAllButton, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    qz::centerOnScreen(this);
}

TBorderForm::~TBorderForm()
{
    delete ui;
}

void TBorderForm::setAll(bool shown)
{
    for (QCheckBox *box : {LeftLine, TopLine, RightLine, BottomLine})
        box->setChecked(shown);
}
