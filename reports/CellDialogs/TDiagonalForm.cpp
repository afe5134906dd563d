/*
 * Turns six check boxes into one bit mask for a cell's diagonals; the boxes themselves hold the
 * state, and the mask is built afresh on every request.
 */
#include "reports/CellDialogs/TDiagonalForm.h"

#include "reports/ReportModel.h"

#include "ui_TDiagonalForm.h"

TDiagonalForm::TDiagonalForm(QWidget *parent) : TCellDialog(parent), ui(new Ui::TDiagonalForm)
{
    ui->setupUi(this);
    LeftDiagonal1 = ui->LeftDiagonal1;
    LeftDiagonal2 = ui->LeftDiagonal2;
    LeftDiagonal3 = ui->LeftDiagonal3;
    RightDiagonal1 = ui->RightDiagonal1;
    RightDiagonal2 = ui->RightDiagonal2;
    RightDiagonal3 = ui->RightDiagonal3;
    SetUpCellDialog(ui->OkButton, ui->CancelButton, Placement::AsLaidOut);
}

TDiagonalForm::~TDiagonalForm()
{
    delete ui;
}

int TDiagonalForm::DiagonalBits() const
{
    const std::pair<const QCheckBox *, int> lines[] = {
        {LeftDiagonal1, qz::DiagonalLeft1},   {LeftDiagonal2, qz::DiagonalLeft2},   {LeftDiagonal3, qz::DiagonalLeft3},
        {RightDiagonal1, qz::DiagonalRight1}, {RightDiagonal2, qz::DiagonalRight2}, {RightDiagonal3, qz::DiagonalRight3},
    };
    // Each ticked box adds its own bit, so LeftDiagonal1 together with RightDiagonal2 gives 1 |
    // 512 = 513, and no tick at all gives 0.
    int bits = 0;
    for (const auto &[box, bit] : lines)
        if (box->isChecked())
            bits |= bit;
    return bits;
}
