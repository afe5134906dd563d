/*
 * Runs a modal-style dialog that takes a year as text and closes as accepted only once that text
 * is exactly four digits; a refused entry leaves the window open for another try, and year() still
 * returns the text after closing.
 */
#include "shell/admin/YearForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "ui_YearForm.h"

TYearForm::TYearForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TYearForm>())
{
    ui->setupUi(this);
    // CustomizeWindowHint with only the title hint drops the system menu and close button from the
    // frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->Edit1->setEditType(qz::etInteger);
    ui->Edit1->setColor(qz::DefaultEditColor);
    ui->Edit1->setColorNotOnFocus(qz::DefaultEditColor);
    ui->Edit1->setColorOnFocus(qz::DefaultFocusColor);
    // Enter moves the focus on, as everywhere in the program's forms.
    connect(ui->Edit1, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(ui->Button_ok, &QPushButton::clicked, this, &TYearForm::Button_okClick);
    connect(ui->Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

// Defaulted here because unique_ptr needs the complete Ui::TYearForm to delete it, and the header
// only forward-declares it.
TYearForm::~TYearForm() = default;

QString TYearForm::year() const
{
    return ui->Edit1->text().trimmed();
}

qz::TQZEdit *TYearForm::yearEdit() const { return ui->Edit1; }
QPushButton *TYearForm::okButton() const { return ui->Button_ok; }
QPushButton *TYearForm::closeButton() const { return ui->Button_Close; }

void TYearForm::Button_okClick()
{
    const QString y = year();
    if (y.isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入删除数据的年份"));
        ui->Edit1->setFocus();
        return;
    }
    // Only four digits make a year; the edit filters typed keys, not pasted text.
    bool digits = true;
    // Compares with ASCII digits, so full-width ones such as "2000" are refused, which
    // QChar::isDigit() would let through.
    for (const QChar c : y)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Checks form, not range: "0000" passes, "200" and "20a0" do not.
    if (y.size() != 4 || !digits) {
        qz::ShowWarningMessage(QStringLiteral("错误的年份,正确的年份如2000年是:") + QLatin1Char('"')
                               + QStringLiteral("2000") + QLatin1Char('"'));
        ui->Edit1->setFocus();
        return;
    }
    accept();
}
