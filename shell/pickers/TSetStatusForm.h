#pragma once
// "状态选择窗口": picks one of two status texts the caller put into
// QZComboBox1; the other status than CurrentStatus is preselected. On OK
// the caller reads the combo's text.

#include "reports/TQZOkDialog.h"
#include <QString>
#include <memory>

namespace Ui {
class TSetStatusForm;
}
class QLabel;
class QPushButton;
namespace qz {
class TQZComboBox;
}

class TSetStatusForm : public TQZOkDialog {
    Q_OBJECT
public:
    explicit TSetStatusForm(QWidget *parent = nullptr);
    ~TSetStatusForm() override;

    QLabel *Label1;
    qz::TQZComboBox *QZComboBox1;
    QString CurrentStatus;

    void Button_okClick() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TSetStatusForm> ui;
};

namespace shell {

// How the status question starts: nothing chosen, or the status other than
// the row's own preselected.
enum class StatusPreselect { None, Other };

// The status question of every verifying window: "状态选择窗口" offering
// `first` and `second` in that order. The chosen status, or an empty text
// when the window was cancelled or the row's own status `current` chosen
// (nothing to change).
QString AskStatus(const QString &first, const QString &second, const QString &current, StatusPreselect preselect,
                  QWidget *owner = nullptr);

} // namespace shell
