#pragma once
// The table repair window ("数据修复管理窗口"): after a safety copy of the
// whole database folder into a folder the user chooses, verifies every
// table of the database and rebuilds the damaged ones (shell/admin/
// TableRepair.h), listing the tables that could not be repaired in the
// message list. Shown modally
// by the main window for administrators, while no business window is open.

#include <QDialog>
#include <memory>

namespace Ui {
class TDataRebuildForm;
}
class QLabel;
class QProgressBar;
class QPushButton;

class TDataRebuildForm : public QDialog {
    Q_OBJECT
public:
    explicit TDataRebuildForm(QWidget *parent = nullptr);
    ~TDataRebuildForm() override;

    // "修复": the safety copy, then the repair of every table.
    void Button_RepairClick();

    // The lines the last repair run put into its message list.
    const QStringList &reportLines() const { return m_report; }

    QLabel *warningLabel() const;   // the long text inside the panel
    QLabel *progressLabel() const;  // "修复进度:"
    QProgressBar *progressBar() const;
    QPushButton *repairButton() const;
    QPushButton *closeButton() const;

    // The line of dashes under each table's report.
    static QString reportRule() { return QString(51, QLatin1Char('-')); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showProgress(bool on);

    std::unique_ptr<Ui::TDataRebuildForm> ui;
    QStringList m_report;
};

namespace shell {
// The main window's command "数据修复": runs the repair window modally.
void RunRepair(QWidget *owner);
} // namespace shell
