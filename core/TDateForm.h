#pragma once
// The date picker: a month calendar with month and year buttons, OK
// ("确定[F3]", also Enter and a double click on the calendar) and close
// ("关闭[F4]"). The caller sets the date, runs it modally and reads the date
// after OK.

#include <QDate>
#include <QDialog>

namespace Ui {
class TDateForm;
}
class QCalendarWidget;

namespace qz {

class TDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TDateForm(QWidget *parent = nullptr);
    ~TDateForm() override;

    QDate date() const;
    void setDate(const QDate &date);
    QCalendarWidget *calendar() const;

    // The buttons, for callers and tests that press them.
    void priorMonth();
    void nextMonth();
    void priorYear();
    void nextYear();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showTitle();

    Ui::TDateForm *ui;
};

} // namespace qz
