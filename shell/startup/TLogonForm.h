#pragma once
// The log-on window ("用户登陆窗口"). The user picks a name from the list of
// valid users or types a user number or name, and the password. A match
// sets the log-on state and ends the window with OK. The first three
// failures are answered with a warning and the window stays; the fourth
// ends it with Cancel, which ends the program.

#include "shell/startup/DialogKeys.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

namespace Ui {
class TLogonForm;
}
class QPushButton;
namespace qz {
class TQZComboBox;
class TQZEdit;
}

namespace shell {

struct LogonUser {
    QString id;
    QString name;
    bool admin = false;
};

// The valid ("有效") user whose number or name is `key` and whose password
// is `password` (both with leading and trailing blanks cut). The key goes
// into the SQL as a bound parameter; the password is checked in code
// against each candidate's stored hash, in the order the rows come, and the
// first that matches decides. Stopped users and wrong passwords give none.
std::optional<LogonUser> FindLogonUser(const QString &key, const QString &password);

} // namespace shell

class TLogonForm : public shell::TKeyedDialog {
    Q_OBJECT
public:
    // FormCreate: colours, labels and the list of valid users.
    explicit TLogonForm(QWidget *parent = nullptr);
    ~TLogonForm() override;

    qz::TQZComboBox *userIdBox() const;
    qz::TQZEdit *passwordEdit() const;
    QPushButton *okButton() const;
    QPushButton *cancelButton() const;
    int failedAttempts() const { return m_failed; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ButtonOKClick();
    void ButtonCancelClick();

    std::unique_ptr<Ui::TLogonForm> ui;
    int m_failed = 0;
};
