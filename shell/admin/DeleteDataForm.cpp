/*
 * Lets a user with the add right pick one of four deletions and carries it out. FormCreate() fills
 * the choices, whose positions 0 to 3 are the numbers that tablesOfChoice(), deleteChoice() and
 * Button_okClick() work with, and FormShow() enables them according to the right. Button_okClick()
 * drives the work: it asks for confirmation or a year, has deleteChoice() delete and commit,
 * removes the document folder for the last choice, and packs the file. The pack has to follow the
 * commit, because SQLite refuses VACUUM inside a transaction.
 */
#include "shell/admin/DeleteDataForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZMain.h"
#include "core/RadioGroup.h"
#include "core/SqlDialect.h"
#include "platform/data/Transaction.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/admin/DatabaseMaintenance.h"
#include "shell/admin/YearForm.h"
#include "ui_DeleteDataForm.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>

TDeleteDataForm::TDeleteDataForm(QWidget *owner)
    : TQZBaseForm(owner), ui(std::make_unique<Ui::TDeleteDataForm>()), m_wait(this), m_pack(this)
{
    ui->setupUi(this);
    // The window frees itself on close, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    GroupName = GroupCaption;
    ProgramName = ProgramCaption;
    m_wait.setKind(qz::TQZThread::crDelete);
    m_pack.setDataBase(shell::kDatabaseName);
    connect(ui->Button_ok, &QPushButton::clicked, this, &TDeleteDataForm::Button_okClick);
    connect(ui->Button_Close, &QPushButton::clicked, this, &TDeleteDataForm::Button_CloseClick);
    Create();
}

// Defined here, where the Ui class is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
TDeleteDataForm::~TDeleteDataForm() = default;

qz::TRadioGroup *TDeleteDataForm::radioGroup() const { return ui->RadioGroup1; }
QPushButton *TDeleteDataForm::okButton() const { return ui->Button_ok; }
QPushButton *TDeleteDataForm::closeButton() const { return ui->Button_Close; }

void TDeleteDataForm::FormCreate()
{
    TQZBaseForm::FormCreate();
    // The order is a contract: the item's index is passed on as the choice number, so a moved or
    // inserted item would delete other tables.
    ui->RadioGroup1->setItems({
        QStringLiteral("删除全部") + qz::TruckProgramName + QStringLiteral("资料"),
        QStringLiteral("删除全部") + qz::DemandProgramName + QStringLiteral("资料"),
        QStringLiteral("删除指定年份会员事务提醒资料"),
        QStringLiteral("删除全部资料"),
    });
}

// Goes from the group's name to its id, from there to the program's id within that group, and with
// both to the current user's right. A missing group or program warns and counts as no right, as
// does a right value other than "是".
bool TDeleteDataForm::loadAddRight()
{
    const QString group = qz::GetSQLValue(
        shell::kDatabaseName, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"),
        {GroupCaption});
    if (group.isEmpty()) {
        qz::ShowWarningMessage(GroupCaption + QStringLiteral("程序组找不到"));
        return false;
    }
    const QString program = qz::GetSQLValue(
        shell::kDatabaseName,
        QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ? AND COMPOSE_ID = ?"),
        {ProgramCaption, group.toInt()});
    if (program.isEmpty()) {
        qz::ShowWarningMessage(ProgramCaption + QStringLiteral("程序找不到"));
        return false;
    }
    return qz::GetSQLValue(shell::kDatabaseName,
                           QStringLiteral("SELECT ADD_RIGHT FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = ?"
                                          " AND PROGRAM_ID = ? AND USE_ID = ?"),
                           {group.toInt(), program.toInt(), qz::CurrentUserId})
           == QStringLiteral("是");
}

void TDeleteDataForm::FormShow()
{
    TQZBaseForm::FormShow();
    // Read again at each show, so a changed right takes effect the next time the window is shown.
    ui->RadioGroup1->setEnabled(loadAddRight());
}

void TDeleteDataForm::keyPressEvent(QKeyEvent *event)
{
    // Escape answers "确定".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (ui->Button_ok->isEnabled())
            ui->Button_ok->click();
        // The key is consumed even while the button is disabled, so the base class gets no plain
        // Escape.
        return;
    }
    TQZBaseForm::keyPressEvent(event);
}

void TDeleteDataForm::changeEvent(QEvent *event)
{
    // Qt sends this event on losing activation too; the isActiveWindow() test keeps the help
    // context from being set then.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        qz::CurrentHelpContext = 13;
    TQZBaseForm::changeEvent(event);
}

QStringList TDeleteDataForm::tablesOfChoice(int choice)
{
    switch (choice) {
    case 0:
        return {QStringLiteral("QZ_CLIENT_TRUCK_TABLE"), QStringLiteral("QZ_TRUCK_MASTER_FILE_TABLE"),
                QStringLiteral("QZ_TRUCK_MASTER_PICTURE_TABLE")};
    case 1:
        return {QStringLiteral("QZ_CLIENT_DEMAND_TABLE"), QStringLiteral("QZ_DEMAND_MASTER_FILE_TABLE"),
                QStringLiteral("QZ_DEMAND_MASTER_PICTURE_TABLE")};
    case 2: return {QStringLiteral("QZ_CLIENT_AWAKE_TABLE")};
    case 3:
        return {QStringLiteral("QZ_INTO_ADJUNCT_TABLE"),
                QStringLiteral("QZ_INTO_ENDPRODUCT_TABLE"),
                QStringLiteral("QZ_CLIENT_TRUCK_TABLE"),
                QStringLiteral("QZ_TRUCK_MASTER_FILE_TABLE"),
                QStringLiteral("QZ_TRUCK_MASTER_PICTURE_TABLE"),
                QStringLiteral("QZ_CLIENT_DEMAND_TABLE"),
                QStringLiteral("QZ_DEMAND_MASTER_FILE_TABLE"),
                QStringLiteral("QZ_DEMAND_MASTER_PICTURE_TABLE"),
                QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE"),
                QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE"),
                QStringLiteral("QZ_CLIENT_MASTER_FILE_TABLE"),
                QStringLiteral("QZ_CLIENT_MASTER_PICTURE_TABLE"),
                QStringLiteral("QZ_CLIENT_TABLE"),
                QStringLiteral("QZ_CLIENT_AWAKE_TABLE"),
                QStringLiteral("QZ_CLIENT_BUY_ADJUNCT_TABLE"),
                QStringLiteral("QZ_CLIENT_BUY_TABLE"),
                QStringLiteral("QZ_CLIENT_BUY_MASTER_FILE_TABLE"),
                QStringLiteral("QZ_CLIENT_GIFT_TABLE"),
                QStringLiteral("QZ_CLIENT_BUY_MASTER_PICTURE_TABLE")};
    default: return {};
    }
}

bool TDeleteDataForm::deleteChoice(int choice, int year)
{
    const QStringList tables = tablesOfChoice(choice);
    // An unknown choice ends here, before a transaction is opened. For choice 2 the list serves
    // only this test, since its statement names the table itself.
    if (tables.isEmpty())
        return false;
    // The document and picture rows of choices 0 and 1 go; their stored
    // files stay in the document folder (choice 3 removes the whole folder).
    try {
        platform::Transaction transaction(shell::kDatabaseName);
        // Only this branch uses the year: with 2019 it deletes the reminders whose AWAKE_DATE
        // falls in 2019 and keeps the others.
        if (choice == 2) {
            if (!qz::ExecSQL(shell::kDatabaseName,
                             QStringLiteral("DELETE FROM QZ_CLIENT_AWAKE_TABLE WHERE ")
                                 + qz::extractSql(qz::DatePart::Year, QStringLiteral("AWAKE_DATE"))
                                 + QStringLiteral(" = ?"),
                             {year}))
                return false;
        } else {
            // A table name cannot be bound as a parameter, so it is joined into the text; it comes
            // from the fixed lists above and not from input.
            for (const QString &table : tables)
                if (!qz::ExecSQL(shell::kDatabaseName, QStringLiteral("DELETE FROM ") + table))
                    return false;
        }
        // Reached only when every statement succeeded. The earlier returns leave the transaction
        // uncommitted and rely on its destructor to undo what was done.
        transaction.commit();
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

void TDeleteDataForm::Button_okClick()
{
    const int choice = ui->RadioGroup1->itemIndex();
    if (choice < 0) {
        qz::ShowWarningMessage(QStringLiteral("必须选择删除选项"));
        return;
    }
    m_wait.setCaption(QStringLiteral("正在删除数据....."));
    // Stays 0 for the choices other than 2, where deleteChoice() ignores it.
    int year = 0;
    switch (choice) {
    case 0:
        if (!qz::ConfirmMessage(QStringLiteral("删除全部") + qz::TruckProgramName))
            return;
        break;
    case 1:
        if (!qz::ConfirmMessage(QStringLiteral("删除全部") + qz::DemandProgramName))
            return;
        break;
    case 2: {
        TYearForm *years = m_yearForm.get(this);
        years->raise();
        // Cancelling the year window ends the command before anything is marked as running or
        // deleted.
        if (platform::DialogPresenter::current().execDialog(years) != QDialog::Accepted)
            return;
        year = years->year().toInt();
        break;
    }
    // Of the four items only index 3, all data, arrives here.
    default:
        if (!qz::ConfirmMessage(QStringLiteral("是否删除全部资料")))
            return;
        break;
    }

    // Taken after the last question, so a cancelled command does not hold off timers and other
    // commands. It lasts to the end of the function and so covers the closing message as well.
    shell::MaintenanceScope scope;
    shell::blockInputWhileWaiting(m_wait);
    m_wait.StartWait();
    bool done = deleteChoice(choice, year);
    // Removed files cannot be rolled back, so the folder goes only once the deletion is committed;
    // after a failed deletion the rows still find their files.
    if (done && choice == 3)
        QDir(shell::documentFolderOf(shell::databaseFolder())).removeRecursively();
    // Packing is skipped after a failed deletion. If the pack itself throws, the error message is
    // shown although the rows are already gone for good.
    if (done) {
        try {
            m_pack.PackAllTables();
        } catch (const std::exception &) {
            done = false;
        }
    }
    // The wait window blocks the other windows while it shows, so it goes before the message
    // appears.
    m_wait.StopWait();
    if (done)
        qz::ShowWarningMessageTo(nullptr, QStringLiteral("数据成功删除"));
    else
        qz::ShowErrorMessageTo(nullptr, QStringLiteral("数据删除过程发生错误"));
}

void TDeleteDataForm::Button_CloseClick()
{
    close();
}

namespace shell {

TDeleteDataForm *OpenDeleteDataForm(QWidget *owner)
{
    // Not held in a smart pointer: the form deletes itself when it closes, and the returned
    // pointer is valid until then.
    auto *form = new TDeleteDataForm(owner);
    form->show();
    return form;
}

} // namespace shell
