/*
 * Maintains the rows of SYS_USER_TABLE on its first page and each user's rights per program on
 * another. One query drives both: the entries, the user list and currentUserId read its current
 * row, so choosing a user moves that row. For rights, CheckSelect compares the chosen user,
 * program group and program with the remembered three and has checked_enabled load the boxes.
 * After that a toggled box goes through CBClick and is written at once, without a save button;
 * m_loading and m_rightsLoaded keep the loading itself from being written.
 */
#include "shell/users/TUserForm.h"
#include "shell/users/UserReport.h"

#include "ui_TUserForm.h"

#include "core/Common.h"
#include "core/EditTypes.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/OpenWithWait.h"
#include "core/RegistryValues.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "schema/Schema.h"
#include "shell/options/Password.h"
#include "shell/startup/UpperCaseEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These words are the stored flag values themselves, so comparisons and writes have to use exactly
// this text.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kFindHead = QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE ");
const QString kFindOrder = QStringLiteral(" ORDER BY USE_ID");
// Stored as they stand in STOP_RIGHT and offered as the two choices of the status box.
const QString kValid = QStringLiteral("有效");
const QString kStopped = QStringLiteral("停用");
constexpr int kHelpContext = 27;

// Right index (TQZChild::GetRightValue) and applicability column per box CB1..CB6.
constexpr std::array<int, 6> kRightIndex{0, 3, 4, 5, 6, 1};
// Parallel to kRightIndex and m_boxes: position i belongs to box i in all three. Position 5, for
// example, is box CB6 with column EDIT_RIGHT and right index 1. A change of order in one array has
// to be made in the others too.
const std::array<const char *, 6> kApplies{"ADD_RIGHT",    "BROWSE_RIGHT",   "PRINT_RIGHT",
                                           "VERIFY_RIGHT", "CURRENCY_RIGHT", "EDIT_RIGHT"};
constexpr int kProgramIdRole = Qt::UserRole;
constexpr int kAppliesRole = Qt::UserRole + 1; // QStringList of the six "是"/"否"

// Builds the duplicate check for one column, which serves as field, column and trigger alike. The
// statement head ends in WHERE, leaving the condition to be added. The message is read as UTF-8
// because it holds Chinese text; the column name is plain ASCII.
qz::TCheckData uniqueCheck(const char *column, const char *message)
{
    const QString c = QString::fromLatin1(column);
    return {.Items = {{{.FieldName = c, .ColumnName = c, .ValueKind = QStringLiteral("C")}}},
            .Message = QString::fromUtf8(message),
            .TriggerField = c,
            .SqlHead = QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE "),
            .IsDuplicateCheck = true};
}

qz::TInsertData fixedValue(const char *name, const QString &value)
{
    return {.FieldName = QString::fromLatin1(name), .Value = value, .Kind = QStringLiteral("A")};
}

} // namespace

using qz::ExecSQL;
using qz::ReadRegString;
using qz::ShowWarningMessage;

const QString TUserForm::InitialPasswordSetting = QStringLiteral("NewUserPassword");
const QString TUserForm::DefaultInitialPassword = QStringLiteral("597");

// A setting that is missing or holds only blanks gives the default, and " 88 " gives "88". The
// password change window trims what is typed as the old password, so blanks kept at the ends here
// could not be matched there.
QString TUserForm::InitialPassword()
{
    const QString value = ReadRegString(InitialPasswordSetting).trimmed();
    return value.isEmpty() ? DefaultInitialPassword : value;
}

// Removes the rows whose USE_ID belongs to no user any more. A row with a null USE_ID stays as
// long as there are users, because the condition is then null and not true.
void TUserForm::DeleteOrphanUserRows()
{
    QStringList tables{QStringLiteral("SYS_RIGHT_TABLE"), QStringLiteral("SYS_AWAKE_TABLE")};
    // The grid layout tables come from the schema, so a table added to that family is cleaned
    // without a change here. Table names cannot be bound as parameters and are therefore joined
    // into the statement.
    tables += schema::tablesOfFamily(schema::TableFamily::GridLayout);
    platform::Transaction tx(qz::QZCardDatabase);
    // A failing statement (a table missing) is skipped; the others still run.
    for (const QString &table : tables)
        ExecSQL(qz::QZCardDatabase, QStringLiteral("DELETE FROM ") + table +
                                        QStringLiteral(" WHERE NOT (USE_ID IN(SELECT USE_ID FROM SYS_USER_TABLE))"));
    tx.commit();
}

// Only builds and connects the controls. The data is opened in FormCreate, and the values that
// depend on the logged-on user and the date are set in FormShow.
TUserForm::TUserForm(QWidget *owner) : TQZDForm(owner), m_ui(std::make_unique<Ui::TUserForm>())
{
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("用户管理"));
    setMinimumSize(758, 458);
    setMaximumSize(760, 460);
    resize(760, 460);

    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    DBGrid1 = new TQZNDBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_ui->gridHolder->addWidget(DBGrid1);
    // The position in this array is the box number that CBClick, writeRight and the right tables
    // above work with.
    m_boxes = {m_ui->CB1, m_ui->CB2, m_ui->CB3, m_ui->CB4, m_ui->CB5, m_ui->CB6};

    Query->SetTableName(QStringLiteral("SYS_USER_TABLE"));
    Query->setSql(QStringLiteral("SELECT  *  FROM  SYS_USER_TABLE"));
    // CREATE_ID and EDIT_ID are named by the grid only; nothing writes them.
    qz::SetupTableStatements(UpdateSQL1, QStringLiteral("SYS_USER_TABLE"), {QStringLiteral("USE_ID")}, {},
                             {QStringLiteral("CREATE_ID"), QStringLiteral("EDIT_ID")});
    DBGrid1->setDataSource(DS);
    FindDialog = new qz::TFindSimpleFormDialog(this);

    // The narrow columns (a six-character number, a two-character status)
    // are widened to their titles.
    m_fields = std::make_shared<qz::TFieldsDataArray>(qz::TFieldsDataArray{
        {.FieldName = QStringLiteral("USE_ID"), .DisplayName = QStringLiteral("用户编号"), .DisplayWidth = 10,
         .FieldType = QStringLiteral("C"), .FindKind = QStringLiteral("T")},
        {.FieldName = QStringLiteral("USE_NAME"), .DisplayName = QStringLiteral("用户姓名"),
         .FieldType = QStringLiteral("C"), .FindKind = QStringLiteral("T")},
        {.FieldName = QStringLiteral("SYS_USER"), .DisplayName = QStringLiteral("是否系统用户"), .DisplayWidth = -2,
         .FieldType = QStringLiteral("C"), .Visible = false},
        {.FieldName = QStringLiteral("STOP_RIGHT"), .DisplayName = QStringLiteral("用户状态"), .DisplayWidth = 10,
         .FieldType = QStringLiteral("C"), .FindText = QStringLiteral("有效;停用"), .FindKind = QStringLiteral("B")},
        {.FieldName = QStringLiteral("NOTE"), .DisplayName = QStringLiteral("备注"), .FieldType = QStringLiteral("C")},
        {.FieldName = QStringLiteral("CREATE_NAME"), .DisplayName = QStringLiteral("建档人员"),
         .FieldType = QStringLiteral("C")},
        {.FieldName = QStringLiteral("CREATE_DATE"), .DisplayName = QStringLiteral("建档日期"),
         .FieldType = QStringLiteral("D")},
        {.FieldName = QStringLiteral("EDIT_NAME"), .DisplayName = QStringLiteral("修改人员"),
         .FieldType = QStringLiteral("C")},
        {.FieldName = QStringLiteral("EDIT_DATE"), .DisplayName = QStringLiteral("修改日期"),
         .FieldType = QStringLiteral("D")},
        {.FieldName = QStringLiteral("USE_PASSWORD"), .DisplayName = QStringLiteral("用户口令"), .DisplayWidth = -2,
         .FieldType = QStringLiteral("C"), .Visible = false},
        {.FieldName = QStringLiteral("CREATE_ID"), .DisplayName = QStringLiteral("建档人员编号"), .DisplayWidth = 14,
         .FieldType = QStringLiteral("C")},
        {.FieldName = QStringLiteral("EDIT_ID"), .DisplayName = QStringLiteral("修改人员编号"), .DisplayWidth = 14,
         .FieldType = QStringLiteral("C")},
    });
    m_checks = std::make_shared<qz::TCheckDataArray>(
        qz::TCheckDataArray{uniqueCheck("USE_ID", "用户编号重复"), uniqueCheck("USE_NAME", "用户姓名重复")});
    // Both stay empty until FormShow fills them, which is why button_addClick tests for an empty
    // array.
    m_inserts = std::make_shared<qz::TInsertDataArray>();
    m_edits = std::make_shared<qz::TEditDataArray>();

    connect(m_ui->PageControl1, &TQZPageControl::pageChanged, this, &TUserForm::PageControl1Change);
    // activated and itemClicked report only what the user does. A row or index set by code does
    // not count as a choice.
    connect(m_ui->QZDBComboBoxCompose, &QComboBox::activated, this, [this] { QZDBComboBoxComposeClick(); });
    connect(m_ui->QZDBListBoxUser, &QListWidget::itemClicked, this, [this] { QZDBListBoxUserClick(); });
    connect(m_ui->QZDBListBoxProgram, &QListWidget::itemClicked, this, [this] { QZDBListBoxProgramClick(); });
    // toggled also fires when code changes a box. Loading therefore has to be shielded by the two
    // flags, while the two bulk buttons rely on the signal to get their changes written.
    for (int i = 0; i < 6; ++i)
        connect(m_boxes[i], &QCheckBox::toggled, this, [this, i] { CBClick(i); });
    connect(m_ui->SpeedButton3, &QPushButton::clicked, this, &TUserForm::SpeedButton3Click);
    connect(m_ui->SpeedButton4, &QPushButton::clicked, this, &TUserForm::SpeedButton4Click);
    // The up/down option is taken away while a record is being edited and given back afterwards,
    // when the entries return to the stored row.
    connect(DS, &platform::DataSource::stateChanged, this, [this] {
        const bool editing = Query->isEditing();
        QZChild->Options = editing ? TQZChild::moEnter : (TQZChild::moEnter | TQZChild::moUpDn);
        if (!editing)
            showCurrentRecord();
    });
    // The edits show the current row: after another row was chosen, and
    // after the current one changed.
    for (auto signal : {&platform::DataSource::scrolled, &platform::DataSource::refreshed})
        connect(DS, signal, this, [this] {
            // During an edit the entries hold typed text that is not in the query yet; showing the
            // row now would overwrite it and lock the entries.
            if (!Query->isEditing())
                showCurrentRecord();
        });
    connect(DS, &platform::DataSource::rowChanged, this, [this] {
        if (!Query->isEditing())
            showCurrentRecord();
    });
    // Administrators' rows are coloured.
    DBGrid1->OnApplyCellAttr = [this](QObject *, platform::Field *field, platform::DataGrid::Cell &cell) {
        QZDBGrid1ApplyCellAttr(field, cell);
    };
}

TUserForm::~TUserForm()
{
    // The query outlives the controls while the window is taken apart.
    disconnect(DS, nullptr, this, nullptr);
}

void TUserForm::FormCreate()
{
    TQZDForm::FormCreate();
    Query->SetFieldsData(m_fields);
    DBGrid1->SetGridFieldsData(m_fields);
    DBGrid1->SetKeepHundredRows(true);
    Query->SetCheckData(m_checks);
    m_ui->ComboStopRight->clear();
    m_ui->ComboStopRight->addItems({kValid, kStopped});
    shell::KeepUpperCase(m_ui->EditUseId);
    FindDialog->SetFindFields(m_fields);
    // Ordered by user number like the statement button_findClick puts together, so the list keeps
    // its order whichever way it is reopened.
    FindDialog->AllDataSQL = QStringLiteral("SELECT * FROM SYS_USER_TABLE   ") + kFindOrder;
    Query->OpenData();

    m_ui->QZDBComboBoxCompose->clear();
    QSqlQuery q(QSqlDatabase::database(qz::QZCardDatabase));
    // The group's id travels as item data, and currentComposeId reads it from there. If the
    // statement fails, the box simply stays empty.
    if (q.exec(QStringLiteral("SELECT  *  FROM  SYS_COMPOSE_TABLE ORDER BY COMPOSE_ID")))
        while (q.next())
            m_ui->QZDBComboBoxCompose->addItem(q.value(QStringLiteral("COMPOSE_NAME")).toString(),
                                               q.value(QStringLiteral("COMPOSE_ID")));
    // A combo box selects its first item when it is filled. Going back to -1 makes
    // currentComposeId return an empty id until a group is picked.
    m_ui->QZDBComboBoxCompose->setCurrentIndex(-1);
    m_ui->PageControl1->setCurrentIndex(0);
    // The pages are not left while a user is being added or edited, nor
    // the first one while the list is empty.
    m_ui->PageControl1->DataSource1 = DS;
    m_ui->PageControl1->QyMaster = Query;
    m_ui->PageControl1->HookChanging();
    // The window starts at rest: no rights loaded, the boxes greyed, and the entries locked on the
    // current row.
    checked_cancel();
    showCurrentRecord();
}

void TUserForm::FormShow()
{
    TQZDForm::FormShow();
    // The window is for administrators: every right, also for the data
    // source, which enables the buttons again after each change of state.
    Rights = {true, true, true, true, true, true, true, true};
    DS->RightAdd = DS->RightEdit = DS->RightDelete = DS->RightPrint = true;
    button_add->setEnabled(true);
    button_edit->setEnabled(true);
    button_delete->setEnabled(true);
    button_print->setEnabled(Rights.Print);
    button_find->setEnabled(true);
    FindDialog->setColorOnFocus(qz::DefaultFocusColor);
    FindDialog->setColor(qz::DefaultEditColor);
    // The initial password is stored hashed; the message after saving shows it.
    *m_inserts = {fixedValue("USE_PASSWORD", shell::HashPassword(InitialPassword())),
                  fixedValue("CREATE_NAME", qz::CurrentUserName), fixedValue("CREATE_DATE", qz::ServerDate),
                  fixedValue("STOP_RIGHT", kValid), fixedValue("SYS_USER", kNo)};
    *m_edits = {qz::TEditData{QStringLiteral("EDIT_NAME"), QString(), qz::CurrentUserName},
                qz::TEditData{QStringLiteral("EDIT_DATE"), QString(), qz::ServerDate}};
    // The name, date and initial password in these arrays are those of the moment the window is
    // shown.
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);
}

bool TUserForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TQZDForm::event(event);
}

void TUserForm::FormActivate() { qz::CurrentHelpContext = kHelpContext; }

void TUserForm::FormClose(bool &freeOnClose)
{
    TQZDForm::FormClose(freeOnClose);
    // button_deleteClick removes only the user's rights rows; what the other tables still hold for
    // deleted users goes here, when the window closes.
    DeleteOrphanUserRows();
}

// Copies the current row into the entries, or empties them and offers "有效" when there is no row,
// and locks them. The signal handlers call it only when no edit is running.
void TUserForm::showCurrentRecord()
{
    const bool has = Query->isActive() && !Query->isEmpty();
    m_ui->EditUseId->setText(has ? Query->fieldValue(QStringLiteral("USE_ID")).toString() : QString());
    m_ui->EditUseName->setText(has ? Query->fieldValue(QStringLiteral("USE_NAME")).toString() : QString());
    m_ui->EditNote->setText(has ? Query->fieldValue(QStringLiteral("NOTE")).toString() : QString());
    m_ui->ComboStopRight->setCurrentText(has ? Query->fieldValue(QStringLiteral("STOP_RIGHT")).toString() : kValid);
    openEntries(false, false);
    // Takes back the locked colour that button_editClick gives the number entry.
    qz::setControlColor(m_ui->EditUseId, qz::controlColor(m_ui->EditUseName));
}

// The number has a switch of its own: adding passes (true, true), editing (true, false) and
// showing a row (false, false). A combo box has no read-only mode, so the status box is disabled
// instead.
void TUserForm::openEntries(bool open, bool idOpen)
{
    m_ui->EditUseId->setReadOnly(!idOpen);
    m_ui->EditUseName->setReadOnly(!open);
    m_ui->EditNote->setReadOnly(!open);
    m_ui->ComboStopRight->setEnabled(open);
}

// Relies on FormShow having put USE_PASSWORD first in m_inserts: element 0 is replaced, and this
// happens before the base class starts the new row.
void TUserForm::button_addClick()
{
    // A fresh hash (own salt) for every new user.
    if (!m_inserts->isEmpty())
        (*m_inserts)[0].Value = shell::HashPassword(InitialPassword());
    TQZDForm::button_addClick();
    // Remembered until the save, which then shows the initial password.
    m_newUser = true;
    // Emptied by hand, because the data signals do not refresh the entries while the query is
    // editing.
    m_ui->EditUseId->clear();
    m_ui->EditUseName->clear();
    m_ui->EditNote->clear();
    m_ui->ComboStopRight->setCurrentText(kValid);
    openEntries(true, true);
    qz::setControlColor(m_ui->EditUseId, qz::controlColor(m_ui->EditUseName));
}

void TUserForm::button_editClick()
{
    if (Query->isEmpty())
        return;
    TQZDForm::button_editClick();
    // If the base class did not open the record, the entries have to stay locked.
    if (!Query->isEditing())
        return;
    // The user number is the key: it is kept while the user is edited.
    openEntries(true, false);
    qz::setControlColor(m_ui->EditUseId, qz::DefaultBrowseColor);
}

void TUserForm::button_cancelClick()
{
    TQZDForm::button_cancelClick();
    // Otherwise the next save of an edited user would announce an initial password.
    m_newUser = false;
    showCurrentRecord();
}

// The entries are not bound to the query, so their contents are copied into its fields here,
// before the base class saves the record.
void TUserForm::button_saveClick()
{
    if (!Query->isEditing())
        return;
    // An administrator's status is put back to "有效" after the message, and the save then goes on
    // with the other entries.
    if (Query->fieldValue(QStringLiteral("SYS_USER")).toString() == kYes &&
        m_ui->ComboStopRight->currentText() == kStopped) {
        ShowWarningMessage(QStringLiteral("该用户是系统管理员,不能被停用"));
        m_ui->ComboStopRight->setCurrentText(kValid);
    }
    // Trimmed and put in upper case once more, since KeepUpperCase changes only what is typed: "
    // ab1 " is saved as "AB1", also when the text was set by code.
    Query->setFieldValue(QStringLiteral("USE_ID"), m_ui->EditUseId->text().trimmed().toUpper());
    Query->setFieldValue(QStringLiteral("USE_NAME"), m_ui->EditUseName->text().trimmed());
    Query->setFieldValue(QStringLiteral("NOTE"), m_ui->EditNote->text());
    Query->setFieldValue(QStringLiteral("STOP_RIGHT"), m_ui->ComboStopRight->currentText());
    TQZDForm::button_saveClick();
    if (Query->isEditing())
        return; // refused: the record stays open, the flag stays for the next try
    // The message needs a record that was added and saved; an edited user keeps the password it
    // has.
    if (m_newUser && Query->SaveDone())
        ShowWarningMessage(QStringLiteral("新用户的口令是: ") + InitialPassword() + QStringLiteral(" "));
    m_newUser = false;
    showCurrentRecord();
}

void TUserForm::button_deleteClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    if (Query->fieldValue(QStringLiteral("SYS_USER")).toString() == kYes) {
        ShowWarningMessage(QStringLiteral("该用户是系统管理员，不能被删除"));
        return;
    }
    // Read before the deletion, because afterwards the current row is no longer this user's.
    const QString userId = Query->fieldValue(QStringLiteral("USE_ID")).toString();
    TQZDForm::button_deleteClick();
    // The rights are removed only once the user's deletion is reported done; a user who stays
    // keeps them.
    if (!Query->SaveDone())
        return;
    platform::Transaction tx(qz::QZCardDatabase);
    ExecSQL(qz::QZCardDatabase, QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = ?"), {userId});
    tx.commit();
    showCurrentRecord();
}

// Looks at the row being painted through rowValue. The query's current row may be a different one
// and is not moved. The lookup of SYS_USER may find no such column, in which case no row is
// coloured.
void TUserForm::QZDBGrid1ApplyCellAttr(platform::Field *field, platform::DataGrid::Cell &cell)
{
    if (!field || cell.row < 0 || !Query->isActive())
        return;
    const platform::Field *admin = Query->findField(QStringLiteral("SYS_USER"));
    if (admin && Query->rowValue(cell.row, admin).toString() == kYes) {
        cell.background = QColor(0xC8, 0xFF, 0xD6); // $D6FFC8
        cell.foreground = palette().color(QPalette::WindowText);
    }
}

// Back on the first page the buttons return to their resting state, with save and cancel off. On
// another page the whole row of buttons is switched off and the user list is refilled, so users
// added, renamed or filtered by a find since the last visit show correctly.
void TUserForm::PageControl1Change(int index)
{
    const bool list = index == 0;
    if (list) {
        button_add->setEnabled(true);
        button_edit->setEnabled(true);
        button_delete->setEnabled(true);
        button_save->setEnabled(false);
        button_cancel->setEnabled(false);
        button_find->setEnabled(true);
        button_print->setEnabled(Rights.Print);
        return;
    }
    for (QToolButton *b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find,
                           button_print})
        b->setEnabled(false);
    fillUserList();
}

// Lists the users the query holds at the moment, so a find on the first page narrows this list
// too.
void TUserForm::fillUserList()
{
    m_ui->QZDBListBoxUser->clear();
    if (!Query->isActive())
        return;
    // The loop walks the query itself and moves its current row. The record number is kept so that
    // the row can be restored afterwards; an empty query has nothing to restore.
    const int rec = Query->recNo();
    for (Query->first(); !Query->eof(); Query->next()) {
        auto *item = new QListWidgetItem(Query->fieldValue(QStringLiteral("USE_NAME")).toString());
        item->setData(Qt::UserRole, Query->fieldValue(QStringLiteral("USE_ID")));
        m_ui->QZDBListBoxUser->addItem(item);
    }
    if (rec > 0)
        Query->setRecNo(rec);
    // The new list needs a fresh click on a user. m_programChosen is left alone, so with a program
    // still current that one click is enough to load the rights.
    m_userChosen = false;
    checked_cancel();
}

// Reads the query and not the list box; QZDBListBoxUserClick keeps the two in step.
QString TUserForm::currentUserId() const
{
    return Query->isActive() && !Query->isEmpty() ? Query->fieldValue(QStringLiteral("USE_ID")).toString()
                                                   : QString();
}

QString TUserForm::currentComposeId() const
{
    const int i = m_ui->QZDBComboBoxCompose->currentIndex();
    return i < 0 ? QString() : m_ui->QZDBComboBoxCompose->itemData(i).toString();
}

// Empty when the list has no current program, as after the list was cleared.
QString TUserForm::currentProgramId() const
{
    const QListWidgetItem *item = m_ui->QZDBListBoxProgram->currentItem();
    return item ? item->data(kProgramIdRole).toString() : QString();
}

void TUserForm::QZDBComboBoxComposeClick()
{
    m_ui->QZDBListBoxProgram->clear();
    const QString composeId = currentComposeId();
    if (composeId.isEmpty()) {
        checked_cancel();
        return;
    }
    {
        QSqlQuery q(QSqlDatabase::database(qz::QZCardDatabase));
        q.prepare(QStringLiteral("SELECT  *  FROM  SYS_PROGRAM_TABLE   WHERE COMPOSE_ID = ? ORDER BY PROGRAM_ID"));
        // The combo box item gives its id as text; it is bound as a number.
        q.addBindValue(composeId.toInt());
        if (q.exec())
            while (q.next()) {
                auto *item = new QListWidgetItem(q.value(QStringLiteral("PROGRAM_NAME")).toString());
                item->setData(kProgramIdRole, q.value(QStringLiteral("PROGRAM_ID")).toString());
                QStringList applies;
                // The six flags are stored with the item in box order, so checked_enabled can tell
                // which boxes apply without another statement.
                for (const char *col : kApplies)
                    applies << q.value(QString::fromLatin1(col)).toString();
                item->setData(kAppliesRole, applies);
                m_ui->QZDBListBoxProgram->addItem(item);
            }
    }
    // The reloaded list stands on its first program. When a user, group and
    // program were chosen before, the boxes are reloaded, and CheckSelect
    // then loads them for the program now current; otherwise they wait.
    if (m_ui->QZDBListBoxProgram->count() > 0)
        m_ui->QZDBListBoxProgram->setCurrentRow(0);
    if (!m_userId.isEmpty() && !m_groupId.isEmpty() && !m_programId.isEmpty())
        checked_enabled();
    else
        checked_cancel();
    // With user U, group 1 and program 11 loaded, picking group 2 whose first program is 21 makes
    // CheckSelect see two changed ids and load the boxes for 21 without a further click. If group
    // 2 has no programs, there is no current item and the boxes are cleared.
    CheckSelect();
}

void TUserForm::QZDBListBoxUserClick()
{
    const QListWidgetItem *item = m_ui->QZDBListBoxUser->currentItem();
    // Moves the shared query to the clicked user, because currentUserId, and through it every
    // write of a right, takes the user from there.
    if (item)
        Query->locate(QStringLiteral("USE_ID"), item->data(Qt::UserRole));
    m_userChosen = true;
    CheckSelect();
}

void TUserForm::QZDBListBoxProgramClick()
{
    m_programChosen = true;
    CheckSelect();
}

// Called after each choice, in whatever order the user makes them. It does nothing until a user
// and a program have both been clicked.
void TUserForm::CheckSelect()
{
    if (!m_userChosen || !m_programChosen)
        return;
    if (!m_ui->QZDBListBoxUser->currentItem() || !m_ui->QZDBListBoxProgram->currentItem()) {
        checked_cancel();
        return;
    }
    const QString user = currentUserId(), group = currentComposeId(), program = currentProgramId();
    // A second click on the same item ends here, so the rights are not read again.
    if (user == m_userId && group == m_groupId && program == m_programId)
        return;
    m_userId = user;
    m_groupId = group;
    m_programId = program;
    checked_enabled();
}

// The flags are set first, because setChecked(false) runs CBClick for a ticked box, and that must
// not be stored as "否". Clearing the three ids makes the next CheckSelect load again, even for the
// same choice as before.
void TUserForm::checked_cancel()
{
    m_loading = true;
    m_rightsLoaded = false;
    m_ui->GroupBox1->setEnabled(false);
    for (QCheckBox *b : m_boxes) {
        b->setEnabled(true);
        b->setChecked(false);
    }
    m_userId.clear();
    m_groupId.clear();
    m_programId.clear();
    m_loading = false;
}

// Loads the boxes for the three remembered ids. Each early return resets m_loading but leaves
// m_rightsLoaded false, so ticks made after it are not written.
void TUserForm::checked_enabled()
{
    m_loading = true;
    for (QCheckBox *b : m_boxes)
        b->setChecked(false);
    m_ui->GroupBox1->setEnabled(true);
    const QListWidgetItem *item = m_ui->QZDBListBoxProgram->currentItem();
    const QStringList applies = item ? item->data(kAppliesRole).toStringList() : QStringList();
    // A program without a flag for a box counts as one to which that right does not apply.
    for (int i = 0; i < 6; ++i)
        m_boxes[i]->setEnabled(i < applies.size() && applies[i] == kYes);
    m_rightsLoaded = false;
    if (m_userId.trimmed().isEmpty()) {
        m_loading = false;
        ShowWarningMessage(QStringLiteral("用户编号为空"));
        return;
    }
    if (m_groupId.trimmed().isEmpty()) {
        m_loading = false;
        ShowWarningMessage(QStringLiteral("程序组编号为空"));
        return;
    }
    if (m_programId.trimmed().isEmpty()) {
        m_loading = false;
        ShowWarningMessage(QStringLiteral("程序编号为空"));
        return;
    }
    // Taken from the query again, since writeRight uses the query's current user when it stores a
    // change.
    m_userId = currentUserId();
    for (int i = 0; i < 6; ++i) {
        // A right that does not apply is not read, and its box stays unticked.
        if (!m_boxes[i]->isEnabled())
            continue;
        QString value;
        QZChild->GetRightValue(m_userId, m_groupId, m_programId, kRightIndex[i], value);
        m_boxes[i]->setChecked(value == kYes);
    }
    // The handlers are let through only after the last box has its stored value.
    m_loading = false;
    m_rightsLoaded = true;
}

// An unticked box is stored as "否"; the right is not removed. The box number is turned into the
// right's index first, so box 1 writes index 3.
void TUserForm::writeRight(int i)
{
    QZChild->SetRightValue(currentUserId(), m_groupId, m_programId, kRightIndex[i],
                           m_boxes[i]->isChecked() ? kYes : kNo);
}

void TUserForm::CBClick(int i)
{
    // Ends the calls caused by loading or clearing the boxes, when the ids and the ticks may not
    // belong together yet.
    if (!m_rightsLoaded || m_loading)
        return;
    QCheckBox *browse = m_boxes[1];
    switch (i) {
    case 0: // edit
    case 2: // print
    case 3: // verify
        writeRight(i);
        if (m_boxes[i]->isChecked()) {
            // setChecked on a box that is already ticked emits nothing, so the browse right has to
            // be written directly in that case.
            if (browse->isChecked())
                writeRight(1);
            else
                browse->setChecked(true); // its handler writes "是"
        }
        break;
    case 1: // browse stays ticked while edit, print or verify is
        // Unticking browse while print is ticked runs this twice: setChecked(true) calls the
        // handler again with browse ticked, which passes the inner test and writes "是". The outer
        // call then returns without a second write.
        if (m_boxes[0]->isChecked() || m_boxes[2]->isChecked() || m_boxes[3]->isChecked()) {
            if (!browse->isChecked()) {
                browse->setChecked(true);
                return; // the re-entered handler wrote it
            }
        }
        writeRight(1);
        break;
    default:
        writeRight(i);
        break;
    }
}

// Writing is left to CBClick, which runs for each box whose state changes.
void TUserForm::SpeedButton3Click()
{
    for (QCheckBox *b : m_boxes)
        b->setChecked(b->isEnabled());
}

// The rule for browse also holds here. With box 0 unticked and browse ticked, box 0 becomes ticked
// first; the loop then unticks browse, and CBClick ticks it again, so both end ticked.
void TUserForm::SpeedButton4Click()
{
    for (QCheckBox *b : m_boxes)
        if (b->isEnabled())
            b->setChecked(!b->isChecked());
}

// Reopens the list with the one condition of the find dialog, or with every
// user for "全部数据".
void TUserForm::button_findClick()
{
    // Reopening the query would take the record being edited away, so the dialog is not even
    // offered then. A dialog left without a search keeps the present list.
    if (Query->isEditing() || !FindDialog->Execute())
        return;
    const QString sql = FindDialog->IsAllData() ? FindDialog->AllDataSQL
                                                : kFindHead + FindDialog->GetFindWhere() + kFindOrder;
    qz::OpenWithWait(*Query, sql);
}

void TUserForm::button_printClick()
{
    // The report works on the window's own query, which must not be in the middle of an edit.
    if (Query->isEditing())
        return;
    shell::previewUserReport(this, Query);
}
