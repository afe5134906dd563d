/*
 * Asks for a template title and ends with result 1 for OK or 2 for close; the keys go through the
 * buttons' click(), so keyboard and mouse take the same path.
 */
#include "reports/TSavePrintTableForm.h"

#include "core/Common.h"
#include "core/QZEdits.h"
#include "reports/CellDialogs/DialogPlacement.h"
#include "ui_TSavePrintTableForm.h"

#include <QKeyEvent>
#include <QPushButton>

TSavePrintTableForm::TSavePrintTableForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSavePrintTableForm>())
{
    ui->setupUi(this);
    setFixedSize(373, 176);
    QZEdit1 = ui->QZEdit1;
    button_Ok = ui->button_Ok;
    button_close = ui->button_close;
    QZEdit1->setMaxLength(50);
    connect(button_Ok, &QPushButton::clicked, this, [this] { button_OkClick(); });
    connect(button_close, &QPushButton::clicked, this, [this] { done(2); });
}

TSavePrintTableForm::~TSavePrintTableForm() = default;

QString TSavePrintTableForm::Title() const { return QZEdit1->text(); }

void TSavePrintTableForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    qz::centerOnScreen(this);
    QZEdit1->setFocus();
}

void TSavePrintTableForm::button_OkClick()
{
    // Spaces alone count as no title, but Title() returns the text untrimmed, so outer spaces of
    // an accepted title reach the caller.
    if (QZEdit1->text().trimmed().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入报表模板标题"));
        QZEdit1->setFocus();
        return;
    }
    done(1);
}

void TSavePrintTableForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3) {
        button_Ok->click();
        return;
    }
    // Escape is caught before QDialog sees it; its own handling would reject with result 0 instead
    // of 2.
    if (event->key() == Qt::Key_F12 || event->key() == Qt::Key_Escape) {
        button_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
