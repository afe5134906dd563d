#include "reports/CellDialogs/TDiagonalForm.h"

#include "reports/ReportModel.h"

#include "ui_TDiagonalForm.h"

TDiagonalForm::TDiagonalForm(QWidget *parent) : QDialog(parent), ui(new Ui::TDiagonalForm)
{
    ui->setupUi(this);
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(sizeHint());
    LeftDiagonal1 = ui->LeftDiagonal1;
    LeftDiagonal2 = ui->LeftDiagonal2;
    LeftDiagonal3 = ui->LeftDiagonal3;
    RightDiagonal1 = ui->RightDiagonal1;
    RightDiagonal2 = ui->RightDiagonal2;
    RightDiagonal3 = ui->RightDiagonal3;
    OkButton = ui->OkButton;
    CancelButton = ui->CancelButton;
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TDiagonalForm::~TDiagonalForm()
{
    delete ui;
}

int TDiagonalForm::DiagonalBits() const
{
    int bits = 0;
    if (LeftDiagonal1->isChecked())
        bits |= qz::DiagonalLeft1;
    if (LeftDiagonal2->isChecked())
        bits |= qz::DiagonalLeft2;
    if (LeftDiagonal3->isChecked())
        bits |= qz::DiagonalLeft3;
    if (RightDiagonal1->isChecked())
        bits |= qz::DiagonalRight1;
    if (RightDiagonal2->isChecked())
        bits |= qz::DiagonalRight2;
    if (RightDiagonal3->isChecked())
        bits |= qz::DiagonalRight3;
    return bits;
}
