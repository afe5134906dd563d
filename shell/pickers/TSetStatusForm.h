#pragma once
// "状态选择窗口": picks one of two status texts the caller put into
// QZComboBox1; the other status than CurrentStatus is preselected. On OK
// the caller reads the combo's text.

#include <QDialog>
#include <memory>

namespace Ui {
class TSetStatusForm;
}
class QLabel;
class QPushButton;
namespace qz {
class TQZComboBox;
}

class TSetStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetStatusForm(QWidget *parent = nullptr);
    ~TSetStatusForm() override;

    QLabel *Label1;
    qz::TQZComboBox *QZComboBox1;
    QPushButton *Button_ok;
    QPushButton *Button_Close;
    QString CurrentStatus;

    void Button_okClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TSetStatusForm> ui;
};
