#pragma once
// The splash window shown while the program starts: borderless, centred,
// with the program title. Showing it starts tmMainTimer (3000 ms); the
// timer stops itself when it fires, and the start-up waits, processing
// events, until it has.

#include <QWidget>
#include <memory>

namespace Ui {
class TShowForm;
}
class QTimer;
class TQZ3DLabel;

class TShowForm : public QWidget {
    Q_OBJECT
public:
    explicit TShowForm(QWidget *parent = nullptr);
    ~TShowForm() override;

    QTimer *tmMainTimer() const { return m_timer; }
    TQZ3DLabel *titleLabel() const;

protected:
    // FormShow: enables the timer.
    void showEvent(QShowEvent *event) override;

private:
    // tmMainTimerTimer: disables the timer.
    void tmMainTimerTimer();

    std::unique_ptr<Ui::TShowForm> ui;
    QTimer *m_timer;
};
