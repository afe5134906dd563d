/*
 * Takes a password change from three masked entries to one UPDATE of USE_PASSWORD. The edits and
 * both buttons pass their key presses through eventFilter, where enterIn decides what Enter does;
 * F3, F4 and mouse clicks end in the same two button handlers. Button_okClick makes its checks in
 * a fixed order and returns at the first failure with the focus on an entry to correct, so the
 * window stays open for another try. RunPasswordChange turns the dialog's result into a bool.
 */
#include "shell/users/TPasswordChangeForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/options/Password.h"
#include "ui_TPasswordChangeForm.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

constexpr int kHelpContext = 11;
constexpr int kPasswordLength = 10;

} // namespace

TPasswordChangeForm::TPasswordChangeForm(QWidget *parent)
    : TQZBaseForm(parent), ui(std::make_unique<Ui::TPasswordChangeForm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PasswordChangeForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Enter has rules of its own here (eventFilter).
    QZChild->EnterMove = false;
    setMinimumSize(194, 129);
    setMaximumSize(286, 185);

    for (qz::TQZEdit *edit : {ui->QZEdit1, ui->QZEdit2, ui->QZEdit3}) {
        edit->setEditType(qz::etString);
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(kPasswordLength);
        // Character 42 is the asterisk.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        edit->installEventFilter(this);
    }
    ui->Button_Close->installEventFilter(this);
    ui->Button_ok->installEventFilter(this);

    connect(ui->Button_ok, &QPushButton::clicked, this, &TPasswordChangeForm::Button_okClick);
    connect(ui->Button_Close, &QPushButton::clicked, this, &TPasswordChangeForm::Button_CloseClick);
    // click() does nothing on a disabled button, so the function keys obey the same state as the
    // mouse.
    m_functionKeys.bind(Qt::Key_F3, ui->Button_ok, [this] { ui->Button_ok->click(); });
    m_functionKeys.bind(Qt::Key_F4, ui->Button_Close, [this] { ui->Button_Close->click(); });
}

TPasswordChangeForm::~TPasswordChangeForm() = default;

qz::TQZEdit *TPasswordChangeForm::oldPasswordEdit() const { return ui->QZEdit1; }
qz::TQZEdit *TPasswordChangeForm::newPasswordEdit() const { return ui->QZEdit2; }
qz::TQZEdit *TPasswordChangeForm::confirmPasswordEdit() const { return ui->QZEdit3; }
QPushButton *TPasswordChangeForm::okButton() const { return ui->Button_ok; }
QPushButton *TPasswordChangeForm::closeButton() const { return ui->Button_Close; }

bool TPasswordChangeForm::event(QEvent *event)
{
    // The help context is shared by the program's windows, so it is set again at each activation
    // and not just once.
    if (event->type() == QEvent::WindowActivate)
        qz::CurrentHelpContext = kHelpContext;
    return TQZBaseForm::event(event);
}

void TPasswordChangeForm::showEvent(QShowEvent *event)
{
    TQZBaseForm::showEvent(event);
    ui->QZEdit1->setFocus();
}

// The edits take the edit colours over those the per-window component gave
// the window's controls.
void TPasswordChangeForm::FormShow()
{
    TQZBaseForm::FormShow();
    for (qz::TQZEdit *edit : {ui->QZEdit1, ui->QZEdit2, ui->QZEdit3}) {
        edit->setColor(qz::DefaultEditColor);
        edit->setColorNotOnFocus(qz::DefaultEditColor);
        edit->setColorOnFocus(qz::DefaultFocusColor);
    }
    ui->QZEdit1->setFocus();
}

// The base class's answer is overwritten with the window's own delete-on-close attribute. The form
// in RunPasswordChange lives on the stack and must not be freed by closing.
void TPasswordChangeForm::FormClose(bool &freeOnClose)
{
    TQZBaseForm::FormClose(freeOnClose);
    freeOnClose = testAttribute(Qt::WA_DeleteOnClose);
}

// Returning true consumes the key press, so an Enter handled here does not go on to the control or
// the dialog as well. Both the main Enter key (Key_Return) and the keypad one (Key_Enter) count.
bool TPasswordChangeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterIn(watched))
            return true;
    }
    return TQZBaseForm::eventFilter(watched, event);
}

bool TPasswordChangeForm::enterIn(QObject *target)
{
    if (target == ui->Button_ok) {
        ui->Button_ok->click();
        return true;
    }
    if (target == ui->QZEdit1 || target == ui->QZEdit2 || target == ui->QZEdit3 || target == ui->Button_Close) {
        // The tab order decides which control comes next.
        focusNextChild();
        return true;
    }
    return false;
}

void TPasswordChangeForm::Button_okClick()
{
    // All three are trimmed before any check, so " ab " counts as "ab" and an entry of blanks
    // counts as empty. The old password has to be trimmed the same way as the new one, or a
    // password stored from here could fail to match later.
    const QString oldPassword = ui->QZEdit1->text().trimmed();
    const QString newPassword = ui->QZEdit2->text().trimmed();
    const QString confirmation = ui->QZEdit3->text().trimmed();

    if (oldPassword.isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入老口令"));
        ui->QZEdit1->setFocus();
        return;
    }
    // The stored value is a hash: it is read by the user number alone and the
    // typed password is checked against it here.
    const QString stored = qz::GetSQLValue(
        qz::QZCardDatabase, QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = ?"),
        {qz::CurrentUserId});
    if (!shell::VerifyPassword(oldPassword, stored)) {
        qz::ShowWarningMessage(QStringLiteral("错误的老口令"));
        ui->QZEdit1->setFocus();
        return;
    }
    // The new password is looked at only after the old one has proved right.
    if (newPassword.isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入新口令"));
        ui->QZEdit2->setFocus();
        return;
    }
    if (confirmation.isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入新口令"));
        ui->QZEdit3->setFocus();
        return;
    }
    if (newPassword != confirmation) {
        qz::ShowWarningMessage(QStringLiteral("新口令与确认的新口令不一致"));
        ui->QZEdit2->setFocus();
        return;
    }

    bool changed = false;
    try {
        changed = qz::ExecSQL(qz::QZCardDatabase,
                              QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = ? WHERE USE_ID = ?"),
                              {shell::HashPassword(newPassword), qz::CurrentUserId});
    } catch (const platform::Error &) {
        // The hash could not be made: nothing was written.
        changed = false;
    }
    // A failed statement and a failed hash both arrive here. The entries keep their text and the
    // window stays open.
    if (!changed) {
        qz::ShowWarningMessage(QStringLiteral("口令改变过程发生错误"));
        ui->QZEdit2->setFocus();
        return;
    }
    qz::ShowWarningMessage(QStringLiteral("口令改变成功"));
    ui->QZEdit2->clear();
    ui->QZEdit3->clear();
    done(QDialog::Accepted);
}

void TPasswordChangeForm::Button_CloseClick()
{
    ui->QZEdit2->clear();
    ui->QZEdit3->clear();
    done(QDialog::Rejected);
}

namespace shell {

bool RunPasswordChange(QWidget *owner)
{
    // The two button handlers end in done(), and only a completed change passes Accepted; closing
    // by button gives false.
    TPasswordChangeForm form(owner);
    return platform::DialogPresenter::current().execDialog(&form) == QDialog::Accepted;
}

} // namespace shell
