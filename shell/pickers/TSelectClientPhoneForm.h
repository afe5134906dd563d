#pragma once
// "电话号码输入窗口": asks for the phone number to search for. On OK the
// caller reads PhoneEdit's text.

#include "reports/TQZOkDialog.h"
#include <memory>

namespace Ui {
class TSelectClientPhoneForm;
}
class QLabel;
class QPushButton;
namespace qz {
class TQZEdit;
}

class TSelectClientPhoneForm : public TQZOkDialog {
    Q_OBJECT
public:
    explicit TSelectClientPhoneForm(QWidget *parent = nullptr);
    ~TSelectClientPhoneForm() override;

    QLabel *Label1;
    qz::TQZEdit *PhoneEdit;

    void Button_okClick() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TSelectClientPhoneForm> ui;
};
