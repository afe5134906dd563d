#pragma once
// The password change window ("用户口令修改窗口"): the logged-on user types
// the old password once and the new one twice. The old one is checked
// against the stored hash of the user's row; the new one is stored hashed.
// The log-on state stays as it is; the new password counts from the next
// log-on.

#include "shell/startup/DialogKeys.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TPasswordChangeForm;
}
class QPushButton;
namespace qz {
class TQZEdit;
}

class TPasswordChangeForm : public shell::TKeyedDialog {
    Q_OBJECT
public:
    explicit TPasswordChangeForm(QWidget *parent = nullptr);
    ~TPasswordChangeForm() override;

    qz::TQZEdit *oldPasswordEdit() const;     // "老口令"
    qz::TQZEdit *newPasswordEdit() const;     // "新口令"
    qz::TQZEdit *confirmPasswordEdit() const; // "确认新口令"
    QPushButton *okButton() const;
    QPushButton *closeButton() const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Enter moves on from the edits and the close button and presses the
    // OK button.
    bool enterIn(QObject *target) override;

private:
    void Button_okClick();
    void Button_CloseClick();

    std::unique_ptr<Ui::TPasswordChangeForm> ui;
};

class QWidget;

namespace shell {

// Runs the password change window modally over `owner`; true when the
// password was changed.
bool RunPasswordChange(QWidget *owner);

} // namespace shell
