#pragma once
// "电话号码输入窗口": asks for the phone number to search for. On OK the
// caller reads PhoneEdit's text.

#include <QDialog>
#include <memory>

namespace Ui {
class TSelectClientPhoneForm;
}
class QLabel;
class QPushButton;
namespace qz {
class TQZEdit;
}

class TSelectClientPhoneForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectClientPhoneForm(QWidget *parent = nullptr);
    ~TSelectClientPhoneForm() override;

    QLabel *Label1;
    qz::TQZEdit *PhoneEdit;
    QPushButton *Button_ok;
    QPushButton *Button_Close;

    void Button_okClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TSelectClientPhoneForm> ui;
};
