/*
 * Sends Esc through the overridden reject() to Button_okClick, so the close button has to call
 * QDialog::reject() by its full name.
 */
#include "reports/TQZOkDialog.h"

#include <QPushButton>

void TQZOkDialog::SetUpButtons(QPushButton *ok, QPushButton *close)
{
    Button_ok = ok;
    Button_Close = close;
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

void TQZOkDialog::reject() { Button_okClick(); }
