/*
 * Asks for a phone number and accepts once something other than blanks was typed; Button_okClick
 * does not trim the field itself, so the caller reads the text as entered.
 */
#include "shell/pickers/TSelectClientPhoneForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "ui_TSelectClientPhoneForm.h"

#include <QLabel>
#include <QPushButton>

TSelectClientPhoneForm::TSelectClientPhoneForm(QWidget *parent)
    : TQZOkDialog(parent), ui(std::make_unique<Ui::TSelectClientPhoneForm>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    PhoneEdit = ui->PhoneEdit;
    SetUpButtons(ui->Button_ok, ui->Button_Close);
    PhoneEdit->setEditType(qz::etPhone);
    // Enter in the number moves on to the next control.
    connect(PhoneEdit, &QLineEdit::returnPressed, this, [this] { Button_ok->setFocus(); });
}

TSelectClientPhoneForm::~TSelectClientPhoneForm() = default;

void TSelectClientPhoneForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    // Read again at each showing, so a kept dialog follows changes of the default colours.
    PhoneEdit->setColor(qz::DefaultEditColor);
    PhoneEdit->setColorNotOnFocus(qz::DefaultEditColor);
    PhoneEdit->setColorOnFocus(qz::DefaultFocusColor);
    PhoneEdit->setFocus();
}

void TSelectClientPhoneForm::Button_okClick()
{
    // A text of blanks alone trims to nothing, so the dialog stays open and the field gets the
    // focus back.
    if (PhoneEdit->text().trimmed().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入要查找的电话号码"));
        PhoneEdit->setFocus();
        return;
    }
    done(QDialog::Accepted);
}
