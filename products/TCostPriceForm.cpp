/*
 * Passes one price through a small modal dialog as plain text. The caller sets PriceText and
 * Editable, showing the dialog loads them into the edit, and OK copies the edit back into
 * PriceText. ShowFor runs this whole exchange against the current row of a query.
 */
#include "products/TCostPriceForm.h"

#include "core/Common.h"
#include "core/EditTypes.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/TQZQuery.h"
#include "platform/ui/DialogPresenter.h"
#include "ui_TCostPriceForm.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>

TCostPriceForm::TCostPriceForm(QWidget *parent) : TOkOnEscapeDialog(parent), ui(std::make_unique<Ui::TCostPriceForm>())
{
    ui->setupUi(this);
    setFixedSize(353, 200);
    QZEdit1 = ui->QZEdit1;
    Button_ok = ui->Button_ok;
    QZEdit1->setEditType(qz::etFloat);
    connect(Button_ok, &QPushButton::clicked, this, &TCostPriceForm::Button_okClick);
    // The size has to be fixed before this, since half of it, (176, 99), is subtracted from the
    // screen's centre to get the top-left corner.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TCostPriceForm::~TCostPriceForm() = default;

// Each show reloads the edit from PriceText, so both public values must be set before the dialog
// is executed.
void TCostPriceForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TCostPriceForm::FormShow()
{
    raise();
    QZEdit1->setText(PriceText);
    if (Editable) {
        QZEdit1->setColor(qz::DefaultEditColor);
        QZEdit1->setColorOnFocus(qz::DefaultFocusColor);
        QZEdit1->setReadOnly(false);
    } else {
        QZEdit1->setColor(qz::DefaultBrowseColor);
        QZEdit1->setColorOnFocus(qz::DefaultBrowseColor);
        QZEdit1->setReadOnly(true);
    }
}

void TCostPriceForm::Button_okClick()
{
    PriceText = QZEdit1->text();
    done(QDialog::Accepted);
}


void TCostPriceForm::ShowFor(TQZQuery *query, const QString &column, const QString &emptyMessage,
                             const QString &caption)
{
    if (!query || !query->isActive() || query->isEmpty()) {
        qz::ShowWarningMessage(emptyMessage);
        return;
    }
    TCostPriceForm form;
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    form.PriceText = query->fieldByName(column)->text();
    form.Editable = query->isEditing();
    // OK accepts a read-only dialog too, so the editing test is what keeps a merely browsed row
    // from being written.
    if (platform::DialogPresenter::current().execDialog(&form) == QDialog::Accepted && query->isEditing())
        query->fieldByName(column)->setText(form.PriceText.trimmed());
}
