/*
 * Collects the company and the first administrator, checks the input and stores it. Button_OkClick
 * drives the whole path: it trims the fields into EnrolData, RegisterEnrolment writes them in one
 * transaction, the log-on globals are set, the switches window runs, and WriteTemplateCatalogue
 * fills the report catalogue behind a progress window. A failed registration leaves the window
 * open for another try, while a failed catalogue only brings a warning.
 */
#include "shell/startup/TEnrolForm.h"

#include "core/Common.h"
#include "core/ExecOrThrow.h"
#include "core/Globals.h"
#include "core/InputMethods.h"
#include "core/QZEdits.h"
#include "core/QZThread.h"
#include "core/RegistryValues.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TemplateStorage.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Options.h"
#include "shell/options/Password.h"
#include "shell/startup/SplashLook.h"
#include "shell/startup/TSetAutoIDForm.h"
#include "shell/startup/UpperCaseEntry.h"
#include "ui_EnrolForm.h"

#include <QDate>
#include <QKeyEvent>
#include <QPixmap>

namespace shell {

const QList<TemplateCatalogueRow> &templateCatalogueRows()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // list order is the posting order and gives the progress numbers; it does not follow the print
    // numbers, as 200900000014 comes right after 200900000008. PRINT_INDEX may repeat
    // (ClientDemandForm has two rows), so only printId tells rows apart.
    static const QList<TemplateCatalogueRow> rows = {
        {QStringLiteral("200900000001"), QStringLiteral("AdjunctSellQueryForm"), QStringLiteral("产品配件销售资料")},
        {QStringLiteral("200900000002"), QStringLiteral("AdjunctSellSumForm1"),
         QStringLiteral("产品配件销售分类统计报表")},
        {QStringLiteral("200900000003"), QStringLiteral("AdjunctSellSumForm2"), QStringLiteral("产品配件销售统计报表")},
        {QStringLiteral("200900000004"), QStringLiteral("ClientFormMaster"), QStringLiteral("会员资料报表")},
        {QStringLiteral("200900000005"), QStringLiteral("ClientSellPayMoneyForm"),
         QStringLiteral("产品销售收款资料报表")},
        {QStringLiteral("200900000006"), QStringLiteral("ClientDemandForm"), QStringLiteral("会员回访单")},
        {QStringLiteral("200900000007"), QStringLiteral("ClientDemandForm"), QStringLiteral("会员回访单资料")},
        {QStringLiteral("200900000008"), QStringLiteral("ClientDemandQueryForm"), QStringLiteral("会员回访统计报表")},
        {QStringLiteral("200900000014"), QStringLiteral("SelectClientDemandForm"), QStringLiteral("会员回访资料报表")},
        {QStringLiteral("200900000009"), QStringLiteral("ClientEndproductForm"), QStringLiteral("产品销售资料报表")},
        {QStringLiteral("200900000010"), QStringLiteral("ClientTruckForm"), QStringLiteral("会员投诉单")},
        {QStringLiteral("200900000011"), QStringLiteral("ClientTruckForm"), QStringLiteral("会员投诉单资料")},
        {QStringLiteral("200900000012"), QStringLiteral("ClientTruckQueryForm"), QStringLiteral("会员投诉统计报表")},
        {QStringLiteral("200900000015"), QStringLiteral("SelectClientTruckForm"), QStringLiteral("会员投诉资料报表")},
        {QStringLiteral("200900000013"), QStringLiteral("EmployeeFormMaster"), QStringLiteral("员工资料报表")},
        {QStringLiteral("200900000016"), QStringLiteral("ClientGiftForm"), QStringLiteral("礼品赠送资料")},
    };
    return rows;
}

QList<RightPair> administratorRightPairs()
{
    QList<RightPair> pairs;
    // Entry 0 belongs to group 1, hence the `group - 1` below. 7 + 7 + 6 + 6 + 2 gives 28 pairs,
    // from (1, 1) to (5, 2). A further group needs an entry here and a higher bound in the outer
    // loop.
    const int programsPerGroup[] = {7, 7, 6, 6, 2};
    for (int group = 1; group <= 5; ++group)
        for (int program = 1; program <= programsPerGroup[group - 1]; ++program)
            pairs.append({group, program});
    return pairs;
}

namespace {

// Empty text typed by the user is stored as NULL, as a blank field was.
QVariant textOrNull(const QString &text)
{
    // The null variant still carries the string type. Text made of blanks alone does not count as
    // empty here; the form trims its fields beforehand.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Runs one statement of the set-up; a refused statement raises the
// engine's error, whose text the failure message carries.
void run(const QString &sql, const QVariantList &params = {})
{
    qz::ExecOrThrow(sql, params);
}

void writeCompany(const EnrolData &d)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The count chooses between the two statements below, so running the set-up again rewrites the
    // root row instead of adding a second one.
    const double rows = qz::GetSQLNumber(
        kDatabaseName, QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
    // Both statements bind these seven values by position, so their column lists must keep this
    // same order: name, postcode, fax, phone, address, creator, date.
    const QVariantList values = {textOrNull(d.companyName), textOrNull(d.postcode), textOrNull(d.fax),
                                 textOrNull(d.phone),       textOrNull(d.address),  textOrNull(d.userName),
                                 today};
    if (rows > 0)
        run(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET PRIOR_ID = 'G002', ORDER_ID = 1, COMPANY_NAME = ?, "
                           "COMPANY_POSTCODE = ?, COMPANY_FAX = ?, COMPANY_PHONE = ?, COMPANY_ADDRESS = ?, "
                           "CREATE_NAME = ?, CREATE_DATE = ? WHERE COMPANY_ID = 'G001'"),
            values);
    else
        run(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (ORDER_ID, PRIOR_ID, COMPANY_ID, COMPANY_NAME, "
                           "COMPANY_POSTCODE, COMPANY_FAX, COMPANY_PHONE, COMPANY_ADDRESS, CREATE_NAME, CREATE_DATE) "
                           "VALUES (1, 'G002', 'G001', ?, ?, ?, ?, ?, ?, ?)"),
            values);
}

void writeAdministrator(const EnrolData &d, const QString &passwordHash)
{
    // Removing the old row first frees the number for the insert. Both run inside the caller's
    // transaction, so the old user is not lost when the insert fails.
    run(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = ?"), {d.userId});
    // The values '是' and '有效' are the ones FindLogonUser looks for: the first makes the user an
    // administrator, the second lets the row be found at all. The new user is also entered as the
    // creator of the row.
    run(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_PASSWORD, USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, "
                       "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, '是', '有效', ?, ?)"),
        {passwordHash, d.userId, d.userName, textOrNull(d.userName), textOrNull(qz::ServerDate)});
}

void writeRights(const EnrolData &d)
{
    // Emptying the table must come before the loop; it also keeps a repeated set-up from leaving
    // two rows for one pair.
    run(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE"));
    for (const RightPair &p : administratorRightPairs())
        run(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                           "DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                           "VALUES (?, ?, ?, '是', '是', '是', '是', '是', '是', '是')"),
            {d.userId, p.groupId, p.programId});
}

// Posts the catalogue rows that are missing (by PRINT_ID), each on its
// own: a row that fails stops the rest, the rows posted before it stay.
void writeCatalogue(const std::function<void(int)> &progress)
{
    int number = 0;
    for (const TemplateCatalogueRow &row : templateCatalogueRows()) {
        ++number;
        // Reported before the row is looked up, so the bar also advances over rows that already
        // exist.
        if (progress)
            progress(number);
        const double present = qz::GetSQLNumber(
            kDatabaseName, QStringLiteral("SELECT COUNT(PRINT_ID) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?"),
            {row.printId});
        // Lets a later run pick up where an earlier one stopped: if row 5 failed, rows 1 to 4 are
        // skipped and posting resumes at row 5.
        if (present > 0)
            continue;
        run(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                           "VALUES (?, ?, 'M', ?)"),
            {row.printIndex, row.printName, row.printId});
    }
}

// The failure message with the engine's reason on a line of its own.
QString withReason(const QString &message, const QString &reason)
{
    // Without a reason the message stays a single line, with no trailing break.
    return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

} // namespace

QString RegisterEnrolment(const EnrolData &data)
{
    const QString companyFailed = QStringLiteral("单位名称注册错误");
    const QString userFailed = QStringLiteral("用户注册错误");
    // Names the stage in progress, for the catch block to report. An engine error raised before
    // the company row, for instance while the transaction is being opened, is therefore told as a
    // company failure too.
    QString failure = companyFailed;
    try {
        // writeAdministrator stores this date as the creation date, so it is fetched when still
        // empty. Should it remain empty, the column receives NULL.
        if (qz::ServerDate.isEmpty())
            RefreshServerDateTime();
        // Hashed before the transaction begins, so that the transaction spans only the database
        // writes.
        const QString hash = HashPassword(data.password);
        // An error in a later step leaves this scope before commit() is reached, which is what
        // makes the registration all or nothing.
        platform::Transaction transaction(kDatabaseName);
        writeCompany(data);
        // Switched only once the company row is accepted; from here on every engine error, one
        // from the commit included, is told as a user failure.
        failure = userFailed;
        writeAdministrator(data, hash);
        writeRights(data);
        transaction.commit();
        return {};
    } catch (const platform::Error &error) {
        return withReason(failure, error.message());
    }
}

bool WriteTemplateCatalogue(const std::function<void(int)> &progress)
{
    // Rows and templates are tried independently: a failing row only clears this flag, and the
    // templates are still written.
    bool written = true;
    try {
        writeCatalogue(progress);
    } catch (const platform::Error &) {
        written = false;
    }
    // The templates of the catalogue rows come with the database; a template
    // that cannot be written is reported the same way.
    const QString folder = qz::DatabasePath.isEmpty() ? qz::GetAliasPath(kAliasName) : qz::DatabasePath;
    // The alias folder is used only while qz::DatabasePath is empty.
    if (!reports::seedShippedTemplates(folder))
        written = false;
    return written;
}

} // namespace shell

TEnrolForm::TEnrolForm(QWidget *parent) : TKeyedDialog(parent), ui(std::make_unique<Ui::TEnrolForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    ui->Image1->setPixmap(shell::SplashPicture(ui->Image1->size()));

    for (qz::TQZEdit *e : edits()) {
        e->setColor(qz::DefaultEditColor);
        e->setColorNotOnFocus(qz::DefaultEditColor);
        // Sends the events of each input through this dialog's event filter first.
        e->installEventFilter(this);
    }
    // 42 is the character code of the asterisk, the mask shown for the password and its
    // confirmation.
    for (qz::TQZEdit *e : {ui->QZEdit8, ui->QZEdit9})
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Postcode and user number are kept in upper case as they are typed.
    for (qz::TQZEdit *e : {ui->QZEdit2, ui->QZEdit6})
        shell::KeepUpperCase(e);

    ui->QZComboBox1->setColor(qz::DefaultEditColor);
    ui->QZComboBox1->setColorNotOnFocus(qz::DefaultEditColor);
    ui->QZComboBox1->setColorOnFocus(qz::DefaultFocusColor);
    ui->QZComboBox1->addItems(qz::installedInputMethods());
    // Preselects the first input method; -1 means no selection when the list is empty.
    ui->QZComboBox1->setCurrentIndex(ui->QZComboBox1->count() > 0 ? 0 : -1);
    ui->QZComboBox1->installEventFilter(this);

    SetDialogKeys(ui->Button_Ok, ui->Button_Close);
    connect(ui->Button_Ok, &QPushButton::clicked, this, &TEnrolForm::Button_OkClick);
    connect(ui->Button_Close, &QPushButton::clicked, this, &TEnrolForm::Button_CloseClick);
}

TEnrolForm::~TEnrolForm() = default;

qz::TQZEdit *TEnrolForm::companyNameEdit() const { return ui->QZEdit1; }
qz::TQZEdit *TEnrolForm::postcodeEdit() const { return ui->QZEdit2; }
qz::TQZEdit *TEnrolForm::faxEdit() const { return ui->QZEdit3; }
qz::TQZEdit *TEnrolForm::phoneEdit() const { return ui->QZEdit4; }
qz::TQZEdit *TEnrolForm::addressEdit() const { return ui->QZEdit5; }
qz::TQZEdit *TEnrolForm::userIdEdit() const { return ui->QZEdit6; }
qz::TQZEdit *TEnrolForm::userNameEdit() const { return ui->QZEdit7; }
qz::TQZEdit *TEnrolForm::passwordEdit() const { return ui->QZEdit8; }
qz::TQZEdit *TEnrolForm::confirmEdit() const { return ui->QZEdit9; }
qz::TQZComboBox *TEnrolForm::imeBox() const { return ui->QZComboBox1; }
QPushButton *TEnrolForm::okButton() const { return ui->Button_Ok; }
QPushButton *TEnrolForm::closeButton() const { return ui->Button_Close; }

QList<qz::TQZEdit *> TEnrolForm::edits() const
{
    // The constructor gives colours and the event filter to the edits listed here, so a new input
    // has to be added to this list to get them.
    return {ui->QZEdit1, ui->QZEdit2, ui->QZEdit3, ui->QZEdit4, ui->QZEdit5,
            ui->QZEdit6, ui->QZEdit7, ui->QZEdit8, ui->QZEdit9};
}

void TEnrolForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui->QZEdit1->setFocus();
}

void TEnrolForm::Button_OkClick()
{
    // Trimming comes before the checks, so a field holding only blanks counts as missing. The
    // password loses its outer blanks as well, which fits FindLogonUser, where the typed password
    // is trimmed before it is verified.
    shell::EnrolData d;
    d.companyName = ui->QZEdit1->text().trimmed();
    d.postcode = ui->QZEdit2->text().trimmed();
    d.fax = ui->QZEdit3->text().trimmed();
    d.phone = ui->QZEdit4->text().trimmed();
    d.address = ui->QZEdit5->text().trimmed();
    d.userId = ui->QZEdit6->text().trimmed();
    d.userName = ui->QZEdit7->text().trimmed();
    d.password = ui->QZEdit8->text().trimmed();
    const QString confirmation = ui->QZEdit9->text().trimmed();

    // One rule of the input check: when `failed` is true, the message is shown and `focus`
    // receives the cursor.
    struct Check {
        bool failed;
        const char16_t *message;
        QWidget *focus;
    };
    // The first failed rule ends the click, so the user sees one message at a time. Postcode and
    // fax have no rule; left blank, they are stored as NULL. The comparison stands last and is
    // reached only with both passwords filled in: "abc" against "abd" passes seven rules and fails
    // the eighth, which returns to the password, not to the confirmation.
    const Check checks[] = {
        {d.companyName.isEmpty(), u"必须输入单位名称", ui->QZEdit1},
        {d.phone.isEmpty(), u"必须输入电话", ui->QZEdit4},
        {d.address.isEmpty(), u"必须输入地址", ui->QZEdit5},
        {d.userId.isEmpty(), u"必须输入用户编号", ui->QZEdit6},
        {d.userName.isEmpty(), u"必须输入用户姓名", ui->QZEdit7},
        {d.password.isEmpty(), u"必须输入用户口令", ui->QZEdit8},
        {confirmation.isEmpty(), u"必须确认用户口令", ui->QZEdit9},
        {d.password != confirmation, u"口令确认错误", ui->QZEdit8},
    };
    for (const Check &c : checks) {
        if (c.failed) {
            qz::ShowWarningMessage(QString::fromUtf16(c.message));
            c.focus->setFocus();
            return;
        }
    }

    // Must succeed before the globals below change; after a failure the window keeps its entries
    // and nobody is logged on.
    const QString failure = shell::RegisterEnrolment(d);
    if (!failure.isEmpty()) {
        qz::ShowWarningMessage(failure);
        return;
    }

    const QString ime = ui->QZComboBox1->currentText();
    // Sets the same user state as TLogonForm does after a match, since the set-up takes the place
    // of the log-on.
    qz::CurrentCompanyName = d.companyName;
    qz::IsSystemAdmin = true;
    qz::CurrentUserName = d.userName;
    qz::CurrentUserId = d.userId;
    qz::CurrentImeName = ime;
    qz::JustEnrolled = true;
    // TLogonForm reads the input method back under this name at later log-ons.
    qz::WriteRegString(QStringLiteral("QZCardImes"), ime);

    qz::ShowWarningMessage(QStringLiteral("您的用户名称是：") + d.userName + QStringLiteral("\n")
                           + QStringLiteral("用户编号是：") + d.userId);

    // Only takes the window off the screen. The result is set by done() at the very end, so an
    // early return from here on would lose the Accepted.
    hide();
    {
        // The block destroys the switches window before the progress window starts.
        TSetAutoIDForm switches(nullptr);
        platform::DialogPresenter::current().execDialog(&switches);
    }

    // The report catalogue: a failure is told and the set-up still ends
    // with OK; the user and company stay registered.
    qz::TQZThread wait(this);
    wait.setCaption(QStringLiteral("正在建立报表数据......"));
    wait.setProgressBar1(true);
    // The callback reports 1 up to the number of rows, so the last row fills the bar.
    wait.SetBar1Max(int(shell::templateCatalogueRows().size()));
    wait.SetBar1Position(0);
    wait.StartWait();
    // The callback refers to the local `wait`, which is sound because it is called only while this
    // function runs.
    const bool catalogueWritten = shell::WriteTemplateCatalogue([&wait](int row) { wait.SetBar1Position(row); });
    // Ended before the possible warning, so that the message does not appear during the wait.
    wait.StopWait();
    if (!catalogueWritten)
        qz::ShowWarningMessage(QStringLiteral("报表建立过程发生错误"));
    done(QDialog::Accepted);
}

void TEnrolForm::Button_CloseClick()
{
    done(QDialog::Rejected);
}
