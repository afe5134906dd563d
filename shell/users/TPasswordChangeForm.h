#pragma once
// The password change window ("用户口令修改窗口"): the logged-on user types
// the old password once and the new one twice. The old one is checked
// against the stored hash of the user's row; the new one is stored hashed.
// The log-on state stays as it is; the new password counts from the next
// log-on.
//
// A business window on TQZBaseForm: the main window places and shows it
// through its per-window component like its other windows. F3 presses
// "确定[F3]" and F4 "关闭[F4]"; Enter moves on from the edits and the close
// button and presses the OK button. It frees itself on close when its
// opener asked for that (the main window's command does).

#include "shell/forms/BaseForms.h"

#include <memory>

namespace Ui {
class TPasswordChangeForm;
}
class QPushButton;
namespace qz {
class TQZEdit;
}

class TPasswordChangeForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TPasswordChangeForm(QWidget *parent = nullptr);
    ~TPasswordChangeForm() override;

    qz::TQZEdit *oldPasswordEdit() const;     // "老口令"
    qz::TQZEdit *newPasswordEdit() const;     // "新口令"
    qz::TQZEdit *confirmPasswordEdit() const; // "确认新口令"
    QPushButton *okButton() const;
    QPushButton *closeButton() const;

    void FormShow() override;
    void FormClose(bool &freeOnClose) override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enter in `target`: true when handled.
    bool enterIn(QObject *target);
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
