/*
 * Lets the current user switch one yes/no option through a single check box. The box is filled
 * from the stored option on show, and both the button and Esc run through Button1Click, which
 * stores the box's state and accepts.
 */
#include "care/TSetAwakeAutoIDForm.h"

#include "ui_TSetAwakeAutoIDForm.h"

#include "core/Globals.h"
#include "shell/options/Options.h"

#include <QCheckBox>
#include <QPushButton>

TSetAwakeAutoIDForm::TSetAwakeAutoIDForm(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TSetAwakeAutoIDForm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("SetAwakeAutoIDForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    CheckBox1 = m_ui->CheckBox1;
    Button1 = m_ui->Button1;
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TSetAwakeAutoIDForm::Button1Click);
}

TSetAwakeAutoIDForm::~TSetAwakeAutoIDForm() = default;

void TSetAwakeAutoIDForm::showEvent(QShowEvent *event)
{
    // Read on show rather than in the constructor, so a dialog shown again follows the stored
    // value and the current user.
    CheckBox1->setChecked(shell::GetUserOptionFlag(qz::CurrentUserId, shell::kUserOptionAwakePrompt));
    QDialog::showEvent(event);
}

void TSetAwakeAutoIDForm::Button1Click()
{
    // A failed write has said "参数保存过程发生错误"; the window closes all the same.
    shell::SetUserOptionValue(qz::CurrentUserId, shell::kUserOptionAwakePrompt,
                              CheckBox1->isChecked() ? shell::kYes : shell::kNo);
    accept();
}

// Esc answers like "确定".
void TSetAwakeAutoIDForm::reject()
{
    // accept() does not come back through reject(), so this call cannot recurse.
    Button1Click();
}
