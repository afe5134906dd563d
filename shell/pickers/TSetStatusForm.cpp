/*
 * Asks the user for one of two status texts. AskStatus fills the combo and, when a preselection is
 * wanted, hands the current status to the form before running it modally. showEvent turns that
 * status into the selection, so it has to be set before the form is shown. OK ends in
 * Button_okClick, which accepts the form only when a text is chosen.
 */
#include "shell/pickers/TSetStatusForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "platform/ui/DialogPresenter.h"
#include "ui_TSetStatusForm.h"

#include <QLabel>
#include <QPushButton>

TSetStatusForm::TSetStatusForm(QWidget *parent)
    : TQZOkDialog(parent), ui(std::make_unique<Ui::TSetStatusForm>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    QZComboBox1 = ui->QZComboBox1;
    SetUpButtons(ui->Button_ok, ui->Button_Close);
    QZComboBox1->setColorOnFocus(qz::DefaultFocusColor);
}

TSetStatusForm::~TSetStatusForm() = default;

void TSetStatusForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // With the items A and B, a current A is found at 0 and selects B at index 1, while a current
    // B selects A. A text that is neither clears the selection, so the user has to choose.
    if (!CurrentStatus.isEmpty()) {
        const int found = QZComboBox1->findText(CurrentStatus);
        if (found == 0)
            QZComboBox1->setCurrentIndex(1);
        else if (found > 0)
            QZComboBox1->setCurrentIndex(0);
        else
            QZComboBox1->setCurrentIndex(-1);
    }
    QZComboBox1->setFocus();
}

void TSetStatusForm::Button_okClick()
{
    if (QZComboBox1->currentText().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择状态"));
        QZComboBox1->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

namespace shell {

QString AskStatus(const QString &first, const QString &second, const QString &current, StatusPreselect preselect,
                  QWidget *owner)
{
    TSetStatusForm form(owner);
    form.QZComboBox1->clear();
    form.QZComboBox1->addItems({first, second});
    if (preselect == StatusPreselect::Other)
        form.CurrentStatus = current;
    else
        form.QZComboBox1->setCurrentIndex(-1);
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return {};
    const QString chosen = form.QZComboBox1->currentText();
    return chosen == current ? QString() : chosen;
}

} // namespace shell
