/*
 * Takes a region name and an order number and closes as accepted only when both are filled in. It
 * stores nothing itself; the two edits hold the result. The OK button and reject() share one
 * check, so only the close button leaves without it.
 */
#include "members/TSetClientRegionForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "ui_TSetClientRegionForm.h"

#include <QPushButton>

TSetClientRegionForm::TSetClientRegionForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TSetClientRegionForm>())
{
    ui->setupUi(this);
    EditRegionName = ui->EditRegionName;
    EditOrderId = ui->EditOrderId;
    Button_ok = ui->Button_ok;
    Button_Close = ui->Button_Close;
    EditOrderId->setEditType(qz::etInteger);
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    // Calls the base version by name, because the override of reject() would run the OK check
    // instead of cancelling.
    connect(Button_Close, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // Enter moves on to the next control.
    connect(EditRegionName, &QLineEdit::returnPressed, this, [this] { EditOrderId->setFocus(); });
    connect(EditOrderId, &QLineEdit::returnPressed, this, [this] { Button_ok->setFocus(); });
}

TSetClientRegionForm::~TSetClientRegionForm() = default;

void TSetClientRegionForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    for (qz::TQZEdit *edit : {EditRegionName, EditOrderId}) {
        edit->setColor(qz::DefaultEditColor);
        edit->setColorNotOnFocus(qz::DefaultEditColor);
        edit->setColorOnFocus(qz::DefaultFocusColor);
    }
    EditRegionName->setProperty("ImeName", qz::CurrentImeName);
    EditRegionName->setFocus();
}

void TSetClientRegionForm::Button_okClick()
{
    // Blanks alone count as empty. The order number is checked first, so with both edits empty
    // only its warning appears, and the window stays open with the focus on the edit to fill in.
    if (EditOrderId->text().trimmed().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须有排列序号"));
        EditOrderId->setFocus();
        return;
    }
    if (EditRegionName->text().trimmed().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须有客户区域"));
        EditRegionName->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

// Esc presses "保存", as the window was laid out.
void TSetClientRegionForm::reject() { Button_okClick(); }
