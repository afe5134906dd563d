#include "visits/TSetTitleNameForm.h"

#include "ui_TSetTitleNameForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "platform/data/Transaction.h"
#include "platform/ui/FieldLink.h"
#include "core/Guarded.h"
#include "shell/mainwindow/MainCommands.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/options/Options.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {
const QString kManageSuffix = QStringLiteral("资料管理");
const QString kStatsSuffix = QStringLiteral("资料统计报表");
} // namespace

TSetTitleNameForm::TSetTitleNameForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TSetTitleNameForm>())
{
    ui->setupUi(this);
    QZEdit1 = ui->QZEdit1;
    Button_ok = ui->Button_ok;
    Button_Close = ui->Button_Close;
    QZEdit1->setValidator(new platform::GbkLengthValidator(MaxTitleBytes, QZEdit1));
    QZEdit1->setColorOnFocus(qz::DefaultEditColor);
    QZEdit1->setColor(qz::DefaultEditColor);
    connect(Button_ok, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
}

TSetTitleNameForm::~TSetTitleNameForm() = default;

void TSetTitleNameForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TSetTitleNameForm::FormShow()
{
    if (!DemandTitle.isEmpty())
        QZEdit1->setText(DemandTitle);
    if (!TruckTitle.isEmpty())
        QZEdit1->setText(TruckTitle);
    raise();
    activateWindow();
    QZEdit1->setFocus();
}

void TSetTitleNameForm::keyPressEvent(QKeyEvent *event)
{
    // "保存" is the dialog's cancel button: Esc presses it.
    if (event->key() == Qt::Key_Escape) {
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TSetTitleNameForm::renameModule(const QString &title, int managerProgram, int statsProgram)
{
    // Both program names or neither: a half-renamed module would grant its
    // rights under two titles.
    try {
        platform::Transaction transaction(qz::QZCardDatabase);
        if (!shell::RenameProgram(title, 1, managerProgram, kManageSuffix) ||
            !shell::RenameProgram(title, 2, statsProgram, kStatsSuffix))
            return false;
        transaction.commit();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TSetTitleNameForm::Button_okClick()
{
    const QString title = QZEdit1->text().trimmed();
    if (title.isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入标题"));
        QZEdit1->setFocus();
        return;
    }
    // The program's names change only once the stored names are committed.
    bool renamed = false, failed = false;
    // The return visit's and the complaint's module: the title asked for,
    // the program numbers whose stored names change, the program's name.
    const struct {
        const QString &asked;
        int managerProgram, statsProgram;
        QString &programName;
    } modules[] = {{DemandTitle, 5, 4, qz::DemandProgramName}, {TruckTitle, 4, 3, qz::TruckProgramName}};
    for (const auto &m : modules) {
        if (m.asked.isEmpty())
            continue;
        if (renameModule(title, m.managerProgram, m.statsProgram)) {
            m.programName = title;
            renamed = true;
        } else {
            failed = true;
        }
    }
    if (failed)
        qz::ShowWarningMessage(QStringLiteral("标题保存错误"));
    if (renamed) {
        shell::rebuildRenamableCaptions();
        // The main window relabels the menu items and hints of the renamable
        // programs from the captions; the other module's are unchanged.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<TMainForm *>(w))
                main->applyProgramCaptions();
    }
    accept();
}

void TSetTitleNameForm::Button_CloseClick()
{
    reject();
}
