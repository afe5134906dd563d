/*
 * Wraps a single spin box in the common cell dialog and hands out its current value as the split
 * count.
 */
#include "reports/CellDialogs/TVSplitForm.h"

#include "ui_TVSplitForm.h"

TVSplitForm::TVSplitForm(QWidget *parent) : TCellDialog(parent), ui(new Ui::TVSplitForm)
{
    ui->setupUi(this);
    VSplitCount = ui->VSplitCount;
    SetUpCellDialog(ui->OkButton, ui->CancelButton, Placement::ScreenCentre);
}

TVSplitForm::~TVSplitForm()
{
    delete ui;
}

int TVSplitForm::SplitCount() const
{
    return VSplitCount->value();
}
