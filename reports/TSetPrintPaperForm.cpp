/*
 * Takes a paper width and height as whole numbers and tells the caller how the dialog ended
 * through its result code. The constructor sets up both edits alike and sends their key presses
 * through eventFilter, and Button_OkClick accepts once both hold text. The numbers are stored
 * nowhere else, so the caller reads them from the edits while the form still exists.
 */
#include "reports/TSetPrintPaperForm.h"

#include "core/Common.h"
#include "core/QZEdits.h"
#include "ui_SetPrintPaperForm.h"

#include <QKeyEvent>

TSetPrintPaperForm::TSetPrintPaperForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSetPrintPaperForm>())
{
    ui->setupUi(this);
    for (qz::TQZEdit *edit : {ui->QZEdit1, ui->QZEdit2}) {
        edit->setEditType(qz::etInteger);
        edit->setMaxLength(7);
        // The edits keep the window colour also while focused.
        edit->setFocusColorChange(false);
        // Return has to be caught before QDialog sees it, which could otherwise press the default
        // button instead of moving to the next field.
        edit->installEventFilter(this);
    }
    connect(ui->Button_Ok, &QPushButton::clicked, this, [this] { Button_OkClick(); });
    // 2 is neither Accepted (1) nor Rejected (0, which Escape gives), so callers should compare
    // with Accepted, not test for non-zero.
    connect(ui->Button_Close, &QPushButton::clicked, this, [this] { done(2); });
}

TSetPrintPaperForm::~TSetPrintPaperForm() = default;

qz::TQZEdit *TSetPrintPaperForm::widthEdit() const { return ui->QZEdit1; }
qz::TQZEdit *TSetPrintPaperForm::heightEdit() const { return ui->QZEdit2; }
QPushButton *TSetPrintPaperForm::okButton() const { return ui->Button_Ok; }
QPushButton *TSetPrintPaperForm::closeButton() const { return ui->Button_Close; }

void TSetPrintPaperForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui->QZEdit1->setFocus();
}

bool TSetPrintPaperForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSetPrintPaperForm::Button_OkClick()
{
    if (ui->QZEdit1->text().trimmed().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入纸张宽度"));
        ui->QZEdit1->setFocus();
        return;
    }
    if (ui->QZEdit2->text().trimmed().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入纸张高度"));
        ui->QZEdit2->setFocus();
        return;
    }
    done(QDialog::Accepted);
}
