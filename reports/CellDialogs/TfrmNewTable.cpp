/*
 * Guards the row and column counts in two stages: eventFilter() drops unwanted characters as they
 * are typed, and confirm() tests both whole texts when OK is clicked, which also catches pasted
 * text.
 */
#include "reports/CellDialogs/TfrmNewTable.h"

#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"

#include "ui_TfrmNewTable.h"

#include <QKeyEvent>

namespace {

// Surrounding blanks are ignored, so " 12 " gives 12. Empty text and values beyond int, such as
// "3000000000", throw; zero and negative numbers are returned, since the lower limit is tested
// only in isCount().
int wholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw platform::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}

bool isCount(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1;
}

} // namespace

TfrmNewTable::TfrmNewTable(QWidget *parent) : TCellDialog(parent), ui(new Ui::TfrmNewTable)
{
    ui->setupUi(this);
    Edit1 = ui->Edit1;
    Edit2 = ui->Edit2;
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    // confirm() stands in for the default accept, so a bad count keeps the dialog open.
    SetUpCellDialog(ui->OkButton, ui->CancelButton, Placement::ScreenCentre, [this] { confirm(); });
}

TfrmNewTable::~TfrmNewTable()
{
    delete ui;
}

int TfrmNewTable::RowCount() const
{
    return wholeNumber(Edit1->text());
}

int TfrmNewTable::ColumnCount() const
{
    return wholeNumber(Edit2->text());
}

bool TfrmNewTable::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Typed characters other than digits are dropped; backspace, Enter
        // and keys without a character (arrows, Delete, shortcuts) pass.
        if (text.size() == 1 && text[0].isPrint() && !(text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmNewTable::confirm()
{
    // Both edits must pass before the dialog closes. The focus moves to the first wrong one: with
    // "0" and "x" that is Edit1, with "10" and "x" it is Edit2.
    if (!isCount(Edit1->text()) || !isCount(Edit2->text())) {
        platform::DialogPresenter::current().message({.kind = platform::MessageKind::Warning,
                                                      .title = QStringLiteral("提示信息"),
                                                      .text = QStringLiteral("行数和列数必须是大于0的整数"),
                                                      .owner = this});
        (isCount(Edit1->text()) ? Edit2 : Edit1)->setFocus();
        return;
    }
    accept();
}
