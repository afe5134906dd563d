/*
 * Shows a list for a single choice and ends as accepted on every route, since reject() is
 * redirected to the OK handler. Each show event runs FormShow, which clears the choice and sets
 * the colours.
 */
#include "members/TSetClientForm.h"

#include "core/Globals.h"
#include "core/QZEdits.h"
#include "ui_TSetClientForm.h"

#include <QPushButton>

TSetClientForm::TSetClientForm(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TSetClientForm>())
{
    ui->setupUi(this);
    QZComboBox1 = ui->QZComboBox1;
    Button_ok = ui->Button_ok;
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
}

TSetClientForm::~TSetClientForm() = default;

void TSetClientForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TSetClientForm::FormShow()
{
    // Nothing is chosen until the administrator chooses.
    QZComboBox1->setCurrentIndex(-1);
    QZComboBox1->setColor(qz::DefaultEditColor);
    QZComboBox1->setColorNotOnFocus(qz::DefaultEditColor);
    QZComboBox1->setColorOnFocus(qz::DefaultFocusColor);
    QZComboBox1->setFocus();
}

void TSetClientForm::Button_okClick() { done(QDialog::Accepted); }

// Qt calls this for Esc and for closing the window, so neither gives the caller a rejected result.
void TSetClientForm::reject() { Button_okClick(); }
