#include "shell/pickers/TSetStatusForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSetStatusForm::TSetStatusForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetStatusForm"));
    setWindowTitle(QStringLiteral("状态选择窗口"));
    Label1 = new QLabel(QStringLiteral("状态"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QZComboBox1 = new qz::TQZComboBox(this);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox1->setEditable(false);
    QZComboBox1->setColorOnFocus(qz::DefaultFocusColor);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(QZComboBox1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto *main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addLayout(buttons);
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

void TSetStatusForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!CurrentStatus.isEmpty()) {
        const int found = QZComboBox1->findText(CurrentStatus);
        if (found == 0)
            QZComboBox1->setCurrentIndex(1);
        else if (found > 0)
            QZComboBox1->setCurrentIndex(0);
        else
            QZComboBox1->setCurrentIndex(-1);
    }
    QZComboBox1->setFocus();
}

void TSetStatusForm::Button_okClick()
{
    if (QZComboBox1->currentText().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择状态"));
        QZComboBox1->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

// Esc presses the OK button, as the window was laid out.
void TSetStatusForm::reject() { Button_okClick(); }
