/*
 * Exposes the border dialog's controls through public pointers, so callers read and set the sides
 * and widths on the widgets themselves, while the two buttons change all four check boxes at once.
 */
#include "reports/CellDialogs/TBorderForm.h"

#include "ui_TBorderForm.h"

TBorderForm::TBorderForm(QWidget *parent) : TCellDialog(parent), ui(new Ui::TBorderForm)
{
    ui->setupUi(this);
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
    connect(AddAllButton, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(ClearAllButton, &QPushButton::clicked, this, [this] { setAll(false); });
    // Has to follow setupUi, because it freezes the dialog at the size hint of the finished
    // layout.
    SetUpCellDialog(ui->OkButton, ui->CancelButton, Placement::ScreenCentre);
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
