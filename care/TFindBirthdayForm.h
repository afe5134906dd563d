#pragma once
// "查找指定日期内过生日的会员": the day-window dialog of the birthday window.
// The operator gives N (-31 to 31; 0 today only, N > 0 the next N days,
// N < 0 the last -N days); "开始查找" (also Esc) lists the members of
// RegionCondition whose birthday falls in that window into ResultQuery and
// closes with OK, FoundCount holding the number found. The window creates
// the dialog once and keeps it; N lasts for the program run
// (BirthdayWindowDays) and is stored in the setting QZClientBirthdayNumber
// when it changes.

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TQZDataSource;
class TQZNDBGrid;
class TQZQuery;
namespace qz {
class TQZEdit;
class TWaitAnimation;
}
namespace Ui {
class TFindBirthdayForm;
}

class TFindBirthdayForm : public QDialog {
    Q_OBJECT
public:
    explicit TFindBirthdayForm(QWidget *owner = nullptr);
    ~TFindBirthdayForm() override;

    inline static const QString SettingName = QStringLiteral("QZClientBirthdayNumber");

    QPointer<TQZQuery> ResultQuery;
    QPointer<TQZDataSource> ResultSource;
    QPointer<TQZNDBGrid> ResultGrid;
    QString RegionCondition;
    QString FoundCount;

    QLabel *LabelToday;
    qz::TQZEdit *QZEdit1;
    qz::TWaitAnimation *Animate1;
    QProgressBar *ProgressBar1;
    QPushButton *Button_Find;
    QPushButton *Button_Close;

    // Today as "今天是：YYYY年MM月DD日".
    static QString TodayText(const QDate &today);

    void FormShow();
    void Button_FindClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    std::unique_ptr<Ui::TFindBirthdayForm> ui;
};
