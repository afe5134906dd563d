/*
 * Takes the top and left margins from the user and derives the other two from fixed totals.
 * showMargins fills the edits from the public fields, and each change of the top or left text
 * rewrites the edit opposite. confirm reads the edits back into the fields only after every check
 * has passed, so a refused or cancelled dialog leaves the caller's values in place.
 */
#include "shell/print/SetPrintForm.h"

#include "core/Common.h"
#include "core/Money.h"
#include "ui_SetPrintForm.h"

#include <cmath>

namespace {

// The whole number a margin edit holds; 0 when it holds none.
int wholeNumber(const QString &text)
{
    // The fraction is cut off, not rounded: "12.7" gives 12. Text that is no number and infinite
    // values give 0, which confirm refuses.
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? int(std::trunc(d)) : 0;
}

} // namespace

TSetPrintForm::TSetPrintForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), ui(new Ui::SetPrintForm)
{
    ui->setupUi(this);
    for (qz::TQZEdit *edit : {ui->EditTop, ui->EditBottom, ui->EditLeft, ui->EditRight}) {
        edit->setEditType(qz::etInteger);
        connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    }
    connect(ui->EditTop, &QLineEdit::textChanged, this, &TSetPrintForm::topChanged);
    connect(ui->EditLeft, &QLineEdit::textChanged, this, &TSetPrintForm::leftChanged);
    connect(ui->Button_OK, &QPushButton::clicked, this, &TSetPrintForm::confirm);
    connect(ui->Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

TSetPrintForm::~TSetPrintForm()
{
    delete ui;
}

void TSetPrintForm::showMargins()
{
    // Set the top and left first: their change handlers write the bottom
    // and right, which then get the report's own values.
    ui->EditTop->setText(qz::FloatToText(TopMargin));
    ui->EditLeft->setText(qz::FloatToText(LeftMargin));
    ui->EditBottom->setText(qz::FloatToText(BottomMargin));
    ui->EditRight->setText(qz::FloatToText(RightMargin));
    ui->EditTop->setFocus();
}

// With a vertical total of 30, a top of 12 makes the bottom 18. An empty top counts as 0 and gives
// 30, and a top of 35 gives -5, which confirm refuses.
void TSetPrintForm::topChanged(const QString &text)
{
    ui->EditBottom->setText(QString::number(VerticalMarginTotal - wholeNumber(text)));
}

void TSetPrintForm::leftChanged(const QString &text)
{
    ui->EditRight->setText(QString::number(HorizontalMarginTotal - wholeNumber(text)));
}

bool TSetPrintForm::refuse(const QString &message, QWidget *focus)
{
    qz::ShowWarningMessageTo(this, message);
    focus->setFocus();
    return false;
}

void TSetPrintForm::confirm()
{
    const QString top = ui->EditTop->text().trimmed();
    const QString left = ui->EditLeft->text().trimmed();
    if (top.isEmpty())
        return void(refuse(QStringLiteral("必须输入上边距"), ui->EditTop));
    if (wholeNumber(top) <= 0)
        return void(refuse(QStringLiteral("上边距不能小于等于零"), ui->EditTop));
    // The focus goes to the top edit because the bottom follows from it: with a total of 30, a top
    // of 30 leaves 0 and has to be lowered.
    if (wholeNumber(ui->EditBottom->text()) <= 0)
        return void(refuse(QStringLiteral("下边距不能小于等于零"), ui->EditTop));
    if (left.isEmpty())
        return void(refuse(QStringLiteral("必须输入左边距"), ui->EditLeft));
    if (wholeNumber(left) <= 0)
        return void(refuse(QStringLiteral("左边距不能小于等于零"), ui->EditLeft));
    if (wholeNumber(ui->EditRight->text()) <= 0)
        return void(refuse(QStringLiteral("右边距不能小于等于零"), ui->EditLeft));
    TopMargin = wholeNumber(top);
    BottomMargin = wholeNumber(ui->EditBottom->text());
    LeftMargin = wholeNumber(left);
    RightMargin = wholeNumber(ui->EditRight->text());
    accept();
}
