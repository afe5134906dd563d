#include "shell/pickers/TSelectClientPhoneForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSelectClientPhoneForm::TSelectClientPhoneForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectClientPhoneForm"));
    setWindowTitle(QStringLiteral("电话号码输入窗口"));
    Label1 = new QLabel(QStringLiteral("电话号码"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    PhoneEdit = new qz::TQZEdit(this);
    PhoneEdit->setObjectName(QStringLiteral("PhoneEdit"));
    PhoneEdit->setEditType(qz::etPhone);
    PhoneEdit->setMaxLength(28);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(PhoneEdit, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto *main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addLayout(buttons);
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // Enter in the number moves on to the next control.
    connect(PhoneEdit, &QLineEdit::returnPressed, this, [this] { Button_ok->setFocus(); });
}

void TSelectClientPhoneForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    PhoneEdit->setColor(qz::DefaultEditColor);
    PhoneEdit->setColorNotOnFocus(qz::DefaultEditColor);
    PhoneEdit->setColorOnFocus(qz::DefaultFocusColor);
    PhoneEdit->setFocus();
}

void TSelectClientPhoneForm::Button_okClick()
{
    if (PhoneEdit->text().trimmed().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入要查找的电话号码"));
        PhoneEdit->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

// Esc presses the OK button, as the window was laid out.
void TSelectClientPhoneForm::reject() { Button_okClick(); }
