/*
 * Checks a name or number with its password against the user table and ends the dialog
 * accordingly. The constructor fills the box with the names of valid users; ButtonOKClick hands
 * the entered text to FindLogonUser and, on a match, sets the global log-on state before
 * accepting. Misses are counted in m_failed for the life of the window.
 */
#include "shell/startup/TLogonForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/RegistryValues.h"
#include "shell/options/Password.h"
#include "ui_LogonForm.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVariant>

namespace shell {

std::optional<LogonUser> FindLogonUser(const QString &key, const QString &password)
{
    // Number, name and password are trimmed by TEnrolForm before they are stored, so trimming here
    // makes both sides agree.
    const QString userKey = key.trimmed();
    const QString typed = password.trimmed();
    std::unique_ptr<QSqlQuery> q = qz::OpenQuery(
        qz::QZCardDatabase,
        QStringLiteral("SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, USE_PASSWORD FROM SYS_USER_TABLE "
                       "WHERE (USE_ID = ? OR USE_NAME = ?) AND STOP_RIGHT = '有效'"),
        {userKey, userKey});
    // One key can match several rows, for instance when one user's number is another user's name.
    // A wrong password therefore moves on to the next row instead of ending the search.
    while (q->next()) {
        if (!VerifyPassword(typed, q->value(4).toString()))
            continue;
        LogonUser user;
        user.id = q->value(0).toString();
        user.name = q->value(1).toString();
        // Any other value, NULL included, gives an ordinary user.
        user.admin = q->value(2).toString() == QStringLiteral("是");
        return user;
    }
    // An unknown key and a wrong password end alike, so the caller can show only one common
    // message.
    return std::nullopt;
}

} // namespace shell

TLogonForm::TLogonForm(QWidget *parent) : TKeyedDialog(parent), ui(std::make_unique<Ui::TLogonForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    for (auto *combo : {ui->UserIDBox}) {
        combo->setColor(qz::DefaultEditColor);
        combo->setColorNotOnFocus(qz::DefaultEditColor);
        combo->setColorOnFocus(qz::DefaultFocusColor);
        combo->setEditType(qz::etString);
    }
    ui->PasswordEdit->setColor(qz::DefaultEditColor);
    ui->PasswordEdit->setColorNotOnFocus(qz::DefaultEditColor);
    ui->PasswordEdit->setColorOnFocus(qz::DefaultFocusColor);
    ui->PasswordEdit->setEditType(qz::etString);
    ui->PasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    ui->Label1->setText(QStringLiteral("用户名称"));
    ui->Label2->setText(QStringLiteral("用户口令"));

    {
        std::unique_ptr<QSqlQuery> users = qz::OpenQuery(
            qz::QZCardDatabase, QStringLiteral("SELECT  USE_NAME from SYS_USER_TABLE WHERE STOP_RIGHT ='有效'"));
        qz::FillComboFromQuery(ui->UserIDBox, *users, QStringLiteral("USE_NAME"));
    }
    // Starts with no user chosen, whatever the filling left selected.
    ui->UserIDBox->setCurrentIndex(-1);
    ui->UserIDBox->setEditText(QString());

    for (QObject *o : {static_cast<QObject *>(ui->UserIDBox), static_cast<QObject *>(ui->PasswordEdit)})
        o->installEventFilter(this);
    // An editable box receives its typing in an inner line edit, which needs the filter too;
    // lineEdit() is null when the box is not editable.
    if (ui->UserIDBox->lineEdit())
        ui->UserIDBox->lineEdit()->installEventFilter(this);

    SetDialogKeys(ui->ButtonOK, ui->ButtonCancel);
    connect(ui->ButtonOK, &QPushButton::clicked, this, &TLogonForm::ButtonOKClick);
    connect(ui->ButtonCancel, &QPushButton::clicked, this, &TLogonForm::ButtonCancelClick);
}

TLogonForm::~TLogonForm() = default;

qz::TQZComboBox *TLogonForm::userIdBox() const { return ui->UserIDBox; }
qz::TQZEdit *TLogonForm::passwordEdit() const { return ui->PasswordEdit; }
QPushButton *TLogonForm::okButton() const { return ui->ButtonOK; }
QPushButton *TLogonForm::cancelButton() const { return ui->ButtonCancel; }

void TLogonForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui->UserIDBox->setFocus();
}

void TLogonForm::ButtonOKClick()
{
    const std::optional<shell::LogonUser> user =
        shell::FindLogonUser(ui->UserIDBox->currentText(), ui->PasswordEdit->text());
    if (user) {
        qz::CurrentUserName = user->name;
        qz::CurrentUserId = user->id;
        qz::IsSystemAdmin = user->admin;
        // Brings back the input method saved by the set-up.
        qz::CurrentImeName = qz::ReadRegString(QStringLiteral("QZCardImes"));
        done(QDialog::Accepted);
        return;
    }
    // Misses one to three raise the count from 0 to 3 and return; at the fourth, 3 < 3 is false
    // and the code falls through to the rejection.
    if (m_failed < 3) {
        ++m_failed;
        qz::ShowWarningMessage(QStringLiteral("错误的用户编号或错误的口令"));
        ui->UserIDBox->setFocus();
        return;
    }
    qz::ShowWarningMessage(QStringLiteral("您可能是非法的用户,不能登陆系统"));
    done(QDialog::Rejected);
}

void TLogonForm::ButtonCancelClick()
{
    done(QDialog::Rejected);
}
