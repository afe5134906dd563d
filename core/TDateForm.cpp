/*
 * Runs a modal date picker whose only state is the calendar's selected date. The month and year
 * buttons compute a new date from it and go through setDate, and the title label is refreshed from
 * the selection each time. The function keys and the calendar's activation press the OK and close
 * buttons, so each way out ends in accept or reject.
 */
#include "core/TDateForm.h"

#include "ui_TDateForm.h"

#include <QKeyEvent>
#include <QPalette>
#include <QScreen>

namespace qz {

TDateForm::TDateForm(QWidget *parent) : QDialog(parent), ui(new Ui::TDateForm)
{
    ui->setupUi(this);
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);
    QPalette pal = ui->Calendar1->palette();
    pal.setColor(QPalette::Base, Qt::white);
    ui->Calendar1->setPalette(pal);

    connect(ui->Calendar1, &QCalendarWidget::selectionChanged, this, &TDateForm::showTitle);
    // activated: a double click or Enter on the calendar confirms.
    connect(ui->Calendar1, &QCalendarWidget::activated, this, [this] { ui->ButtonOk->click(); });
    connect(ui->SpeedPriorMonth, &QToolButton::clicked, this, &TDateForm::priorMonth);
    connect(ui->SpeedNextMonth, &QToolButton::clicked, this, &TDateForm::nextMonth);
    connect(ui->SpeedPriorYear, &QToolButton::clicked, this, &TDateForm::priorYear);
    connect(ui->SpeedNextYear, &QToolButton::clicked, this, &TDateForm::nextYear);
    connect(ui->ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    showTitle();
}

TDateForm::~TDateForm()
{
    delete ui;
}

QDate TDateForm::date() const
{
    return ui->Calendar1->selectedDate();
}

void TDateForm::setDate(const QDate &date)
{
    // An invalid date is ignored and the earlier selection stays.
    if (!date.isValid())
        return;
    ui->Calendar1->setSelectedDate(date);
    // Selecting the date that is already selected does not turn the page, so the page is set
    // explicitly in case the user has browsed to another month.
    ui->Calendar1->setCurrentPage(date.year(), date.month());
    showTitle();
}

QCalendarWidget *TDateForm::calendar() const
{
    return ui->Calendar1;
}

// QDate moves 29 February to the 28th when the target year has none, and
// the 31st to the last day of a shorter month.
void TDateForm::priorMonth()
{
    setDate(date().addMonths(-1));
}

void TDateForm::nextMonth()
{
    // A day lost to a shorter month does not come back: 31 January gives 28 February (29 in a leap
    // year), and the next step gives 28 or 29 March.
    setDate(date().addMonths(1));
}

void TDateForm::priorYear()
{
    setDate(date().addYears(-1));
}

void TDateForm::nextYear()
{
    setDate(date().addYears(1));
}

void TDateForm::showTitle()
{
    ui->LabelTitle->setText(date().toString(QStringLiteral("yyyy-MM-dd")));
}

void TDateForm::showEvent(QShowEvent *event)
{
    showTitle();
    if (QScreen *s = screen()) {
        // The frame's rectangle is centred, not the client area, because move() places the window
        // by its frame.
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    ui->Calendar1->setFocus();
    QDialog::showEvent(event);
}

void TDateForm::keyPressEvent(QKeyEvent *event)
{
    // The form sees F3 and F4 whatever control has the focus.
    if (event->key() == Qt::Key_F3) {
        ui->ButtonOk->click();
        return;
    }
    if (event->key() == Qt::Key_F4) {
        ui->ButtonClose->click();
        return;
    }
    // Other keys keep the dialog's usual handling, such as Escape for reject.
    QDialog::keyPressEvent(event);
}

} // namespace qz
