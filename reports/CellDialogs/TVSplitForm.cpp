#include "reports/CellDialogs/TVSplitForm.h"

#include "reports/CellDialogs/DialogPlacement.h"

#include "ui_TVSplitForm.h"

TVSplitForm::TVSplitForm(QWidget *parent) : QDialog(parent), ui(new Ui::TVSplitForm)
{
    ui->setupUi(this);
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(sizeHint());
    VSplitCount = ui->VSplitCount;
    OkButton = ui->OkButton;
    CancelButton = ui->CancelButton;
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    qz::centerOnScreen(this);
}

TVSplitForm::~TVSplitForm()
{
    delete ui;
}

int TVSplitForm::SplitCount() const
{
    return VSplitCount->value();
}
