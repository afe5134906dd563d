/*
 * Asks for a number of days, checks it, remembers it and runs care::ScanBirthdays, which works on
 * the caller's ResultQuery and reports back through two progress callbacks. ResultQuery,
 * ResultGrid and RegionCondition must be set before the search starts. A finished search leaves
 * its count in FoundCount and accepts the dialog; a rejected number or a failed scan leaves it
 * open.
 */
#include "care/TFindBirthdayForm.h"

#include "ui_TFindBirthdayForm.h"

#include "care/BirthdaySearch.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/RegistryValues.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/WaitAnimation.h"
#include "core/Guarded.h"

#include <QDate>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

// CustomizeWindowHint with only the title hint gives a title bar without a close button.
TFindBirthdayForm::TFindBirthdayForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TFindBirthdayForm>())
{
    ui->setupUi(this);
    LabelToday = ui->LabelToday;
    QZEdit1 = ui->QZEdit1;
    Animate1 = ui->Animate1;
    ProgressBar1 = ui->ProgressBar1;
    Button_Find = ui->Button_Find;
    Button_Close = ui->Button_Close;
    QZEdit1->setEditType(qz::etInteger);
    Animate1->setKind(qz::TWaitAnimation::Find);
    Animate1->setVisible(false);
    ProgressBar1->setVisible(false);
    connect(Button_Find, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { Button_FindClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
}

TFindBirthdayForm::~TFindBirthdayForm() = default;

QString TFindBirthdayForm::TodayText(const QDate &today)
{
    // The quoted characters are literal text, and month and day have two digits: 5 March ends in
    // 03月05日.
    return QStringLiteral("今天是：") + today.toString(QStringLiteral("yyyy'年'MM'月'dd'日'"));
}

void TFindBirthdayForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on each show, so a dialog that is kept and shown again has the current date and the
    // last number used.
    FormShow();
}

void TFindBirthdayForm::FormShow()
{
    LabelToday->setText(TodayText(QDate::currentDate()));
    QZEdit1->setText(QString::number(qz::BirthdayWindowDays));
    QZEdit1->setFocus();
}

bool TFindBirthdayForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        qz::CurrentHelpContext = 22;
    return QDialog::event(event);
}

void TFindBirthdayForm::keyPressEvent(QKeyEvent *event)
{
    // Esc starts the search.
    if (event->key() == Qt::Key_Escape) {
        // Returning without the base handler matters: QDialog would close the dialog on Esc.
        Button_Find->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFindBirthdayForm::Button_FindClick()
{
    const QString typed = QZEdit1->text().trimmed();
    bool ok = false;
    int days = typed.toInt(&ok);
    // Text that is not a whole number, an empty box included, counts as 0.
    if (!ok)
        days = 0;
    // Both limits are inclusive: -31 and 31 pass, -32 and 32 put the focus back for a new entry.
    if (days < -care::kBirthdayMaxDays) {
        qz::ShowWarningMessage(QStringLiteral("必须输入指定的天数不能小于-31天"));
        QZEdit1->setFocus();
        return;
    }
    if (days > care::kBirthdayMaxDays) {
        qz::ShowWarningMessage(QStringLiteral("必须输入指定的天数不能大于31天"));
        QZEdit1->setFocus();
        return;
    }
    // Stored before the scan, so the number is kept even when the scan fails.
    if (days != qz::BirthdayWindowDays) {
        qz::WriteRegValue(SettingName, typed);
        qz::BirthdayWindowDays = days;
    }
    if (!ResultQuery)
        return;

    care::BirthdayScanProgress progress;
    progress.start = [this](int total) {
        Animate1->setVisible(true);
        Animate1->start();
        ProgressBar1->setRange(0, total);
        ProgressBar1->setValue(0);
        ProgressBar1->setVisible(true);
    };
    progress.step = [this] { ProgressBar1->setValue(ProgressBar1->value() + 1); };
    auto clearProgress = [this] {
        Animate1->stop();
        Animate1->setVisible(false);
        ProgressBar1->setVisible(false);
        ProgressBar1->setValue(0);
    };
    int found = 0;
    try {
        found = care::ScanBirthdays(ResultQuery, ResultGrid, RegionCondition, days, progress);
    } catch (...) {
        // The progress display is put away before the exception goes on to the guarded click
        // handler; otherwise the animation would keep running in the open dialog.
        clearProgress();
        throw;
    }
    clearProgress();
    FoundCount = QString::number(found);
    qz::ShowWarningMessage(QStringLiteral("会员生日查找完成，找到 ") + FoundCount + QStringLiteral(" 个过生日的会员"));
    accept();
}

void TFindBirthdayForm::Button_CloseClick()
{
    reject();
}
