/*
 * Runs the table repair dialog: a click on the repair button copies the whole database folder to a
 * place the user picks, then takes the tables one by one and lists those that could not be mended.
 * Cancelling the folder choice or a failed copy ends the run before a table is touched. The work
 * is done inside the click handler itself, so the progress bar is repainted by hand and the
 * buttons stay disabled until a scope guard turns them back on.
 */
#include "shell/admin/DataRebuildForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/OpenDirDialog.h"
#include "core/QZThread.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/admin/DatabaseMaintenance.h"
#include "shell/admin/TableRepair.h"
#include "shell/widgets/TErrorMsgForm.h"
#include "ui_DataRebuildForm.h"

#include <QKeyEvent>
#include <QScopeGuard>

TDataRebuildForm::TDataRebuildForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TDataRebuildForm>())
{
    ui->setupUi(this);
    // These flags ask for a title bar without a close button, so Button_Close is the visible way
    // out and disabling it during a repair holds the window open.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    connect(ui->Button_Repair, &QPushButton::clicked, this, &TDataRebuildForm::Button_RepairClick);
    connect(ui->Button_Close, &QPushButton::clicked, this, &QDialog::close);
    showProgress(false);
}

TDataRebuildForm::~TDataRebuildForm() = default;

QLabel *TDataRebuildForm::warningLabel() const { return ui->Label2; }
QLabel *TDataRebuildForm::progressLabel() const { return ui->Label3; }
QProgressBar *TDataRebuildForm::progressBar() const { return ui->ProgressBar1; }
QPushButton *TDataRebuildForm::repairButton() const { return ui->Button_Repair; }
QPushButton *TDataRebuildForm::closeButton() const { return ui->Button_Close; }

void TDataRebuildForm::showProgress(bool on)
{
    ui->Label2->setVisible(!on);
    ui->Label3->setVisible(on);
    ui->ProgressBar1->setVisible(on);
}

void TDataRebuildForm::keyPressEvent(QKeyEvent *event)
{
    // Escape answers the repair button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The key is swallowed even while the button is disabled; passed on, it would let QDialog
        // close the window.
        if (ui->Button_Repair->isEnabled())
            ui->Button_Repair->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDataRebuildForm::changeEvent(QEvent *event)
{
    // The event also arrives when the window loses activation, so only the gaining side sets the
    // help context.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        qz::CurrentHelpContext = 30;
    QDialog::changeEvent(event);
}

void TDataRebuildForm::Button_RepairClick()
{
    shell::MaintenanceScope scope;
    // Cleared ahead of the early returns below, so after a cancelled run reportLines() is empty
    // and does not repeat the run before.
    m_report.clear();

    // 1. The safety copy. The log goes into the file first, so the copy of
    // the folder is the database as it stands.
    shell::checkpointDatabase(nullptr);
    qz::ShowWarningMessage(QStringLiteral("修复前需要备份一下数据库文件,请选择保存备份文件的位置"));
    qz::TOpenDirDialog chooser;
    if (!chooser.Execute())
        return;
    QString folder = chooser.GetDirectory();
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString copy = folder + qz::ApplicationTitle + QStringLiteral("数据修复前")
                         + shell::maintenanceTimeStamp() + QStringLiteral("备份文件");
    const QString databaseFolder = shell::databaseFolder();
    if (!qz::IsDirectory(databaseFolder))
        return;
    if (!qz::CopyFolder(databaseFolder, copy)) {
        qz::ShowWarningMessage(QStringLiteral("数据库文件备份失败"));
        return;
    }
    qz::ShowWarningMessage(QStringLiteral("数据库文件成功备份到：") + copy);

    // 2. Every table: verified, and rebuilt when damaged.
    sqlite3 *db = platform::Database::handle(shell::kDatabaseName);
    // Tested before the progress view and the guard are set up, so the throw leaves the buttons
    // and labels as they were.
    if (!db)
        throw platform::DatabaseError(QStringLiteral("Database '%1' is not open").arg(shell::kDatabaseName));

    showProgress(true);
    ui->Button_Repair->setEnabled(false);
    ui->Button_Close->setEnabled(false);
    qz::setScreenCursor(Qt::WaitCursor);
    TErrorMsgForm messages(this);
    // Covers an exception as well as the normal return; without it a throw during the repair would
    // leave both buttons disabled and the wait cursor on.
    const auto restore = qScopeGuard([&] {
        qz::setScreenCursor(Qt::ArrowCursor);
        ui->Button_Repair->setEnabled(true);
        ui->Button_Close->setEnabled(true);
        showProgress(false);
    });

    const QStringList tables = shell::databaseTables(db);
    ui->ProgressBar1->setMinimum(0);
    // The bar is set to the index of the table just finished, so 12 tables need the range 0 to 11.
    // With no tables the size minus one would be -1, which qMax lifts to 0.
    ui->ProgressBar1->setMaximum(qMax(0, int(tables.size()) - 1));
    ui->ProgressBar1->setValue(0);
    bool leftPages = false;
    auto report = [&](const QString &line) {
        messages.addLine(line);
        messages.addLine(reportRule());
        m_report << line << reportRule();
    };
    for (int i = 0; i < tables.size(); ++i) {
        const QString &table = tables.at(i);
        const shell::TableRepairResult r = shell::repairTable(db, table);
        switch (r.outcome) {
        case shell::TableRepairResult::Healthy: break;
        case shell::TableRepairResult::NoStructure:
            report(table + QStringLiteral(" 数据文件数据结构错误，不能修复！"));
            break;
        case shell::TableRepairResult::Failed:
            report(table + QStringLiteral(" 数据文件修复失败！"));
            break;
        case shell::TableRepairResult::Rebuilt:
            // A successful rebuild is no message: only the tables that could
            // not be repaired are listed.
            leftPages = leftPages || r.pagesLeftBehind;
            break;
        }
        ui->ProgressBar1->setValue(i);
        ui->ProgressBar1->repaint();
    }
    // Pages left by any of the rebuilds are reclaimed in one go after the last table, not once per
    // table.
    if (leftPages)
        shell::reclaimPages(db);
    // The guard runs only when the function returns, after the closing message, so the cursor is
    // put back here first.
    qz::setScreenCursor(Qt::ArrowCursor);

    if (messages.lineCount() == 0)
        qz::ShowWarningMessage(QStringLiteral("数据库文件修复完成"));
    else
        messages.showIfAny();
}

namespace shell {

void RunRepair(QWidget *owner)
{
    TDataRebuildForm form(owner);
    platform::DialogPresenter::current().execDialog(&form);
}

} // namespace shell
