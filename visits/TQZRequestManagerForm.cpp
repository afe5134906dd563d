/*
 * Runs the management window for the records of one request kind: a list of records joined with
 * their members that can be sorted, searched, edited, verified, printed and redesigned. Tables,
 * columns and titles come from m_kind, so one class serves different kinds. The constructor
 * prepares the queries, calculated fields and events; FormCreate reads the layout rows and builds
 * the columns from them; FormShow sets up the record query before the base class shows the window.
 * Query, grid and find dialog are given one column array, which is refilled in place after a
 * redesign. The edit dialog works on the same Query as the grid, so it starts on the row selected
 * here.
 */
#include "visits/TQZRequestManagerForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Color.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "records/StatsSupport.h"
#include "records/BehindPanel.h"
#include "records/MemberOpeners.h"
#include "shell/options/FindFilters.h"
#include "shell/options/Options.h"
#include "shell/pickers/TSelectClientPhoneForm.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSetStatusForm.h"
#include "visits/MemberReminders.h"
#include "visits/RequestDocuments.h"
#include "visits/RequestFileForms.h"
#include "visits/ServiceRecord.h"
#include "visits/TEditClientDemandForm.h"
#include "visits/TSetClientDemandFieldForm.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// The smallest length of the column and print lists. BuildColumns pads shorter lists with empty
// entries up to it; a longer list is not cut.
constexpr int kColumnCount = 38;
const QString kServices = QStringLiteral("会员服务管理");

// Joins a date and a time text with one space, so 5 March 2024 and "08:30" give "2024-03-05
// 08:30". The space is added even when a part is missing: an invalid date gives " 08:30", and with
// both parts empty the result is a single space, not an empty text.
QString dateTimeText(const QVariant &date, const QVariant &time)
{
    const QDate d = date.toDate();
    return (d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString()) + QLatin1Char(' ') + time.toString();
}

} // namespace

TQZRequestManagerForm::TQZRequestManagerForm(const visits::RequestKind &kind, QWidget *owner)
    : TQZManagerForm(owner), m_kind(kind)
{
    setObjectName(m_kind.managerFormName);
    const visits::ServiceKind &service = m_kind.serviceKind();
    const QString title = m_kind.programName();

    // Shown in the grid's place while a redesign rebuilds the columns.
    PanelShow = new QLabel(QStringLiteral("正在处理数据......"), DBGrid1->parentWidget());
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setAlignment(Qt::AlignCenter);
    QFont big = PanelShow->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() * 2);
    PanelShow->setFont(big);
    // The panel goes directly after the grid with stretch 1, so that it can fill the grid's place
    // when the grid is hidden. This needs a box layout around the grid; with another layout the
    // panel remains a child of the grid's parent but is not placed by the layout.
    if (auto *box = qobject_cast<QBoxLayout *>(DBGrid1->parentWidget()->layout()))
        box->insertWidget(box->indexOf(DBGrid1) + 1, PanelShow, 1);
    PanelShow->hide();
    Button_Other->setText(QStringLiteral("设 置"));
    Button_Other->setVisible(true);
    Query->SetTableName(m_kind.recordTable);
    // Alias A is the record table and B the member table; the sort clause, the find columns and
    // the region tree rely on these two letters. The join is an inner one, so a record whose
    // CLIENT_RECORD_ID matches no member does not appear in the list.
    BaseSql = QStringLiteral("SELECT B.CLIENT_REGION_ID,B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RELATION_NAME,B.CLIENT_PHONE,"
                             "B.CLIENT_ADD,A.* FROM ") +
              m_kind.recordTable + QStringLiteral(" A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");
    // Compares the ID column with its own name as text. Only a record whose ID is literally that
    // name could match, so in practice the condition selects no rows.
    CancelCondition = m_kind.recordIdColumn + QStringLiteral(" ='") + m_kind.recordIdColumn + QLatin1Char('\'');
    CancelSortClause = QStringLiteral(" ORDER BY ") + m_kind.numberColumn;
    // The tree is given alias B because CLIENT_REGION_ID is taken from the member table in
    // BaseSql.
    UseRegionTree(QStringLiteral("B"));
    // The list always covers the selected region and the regions below it.
    KeepTreeConditionOnReload = true;
    AskSortClause = [this] { return ChooseSortClause(); };

    QyFieldName = new TQZQuery(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    UPFieldName = new platform::UpdateSql(this);
    UPFieldName->setObjectName(QStringLiteral("UPFieldName"));
    visits::SetupServiceLayoutQuery(service, QyFieldName, UPFieldName);
    QyClientFieldName = new TQZQuery(this);
    QyClientFieldName->setObjectName(QStringLiteral("QyClientFieldName"));
    QyClientFieldName->setSql(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    QyClientRegion = new TQZQuery(this);
    QyClientRegion->setObjectName(QStringLiteral("QyClientRegion"));
    QyClientRegion->setSql(QStringLiteral("SELECT  *  FROM  QZ_CLIENT_REGION_TABLE"));

    // The two date-time texts and the region name below are not in the SELECT; they exist only as
    // fields of Query. The length of 17 leaves room for the 16 characters of a text such as
    // "2024-03-05 08:30".
    Query->addField(m_kind.dateTimeColumn, platform::FieldType::String, 17, platform::FieldKind::Calculated);
    Query->addField(m_kind.endDateTimeColumn, platform::FieldType::String, 17, platform::FieldKind::Calculated);
    platform::Field *region = Query->addField(QStringLiteral("CLIENT_REGION_NAME"), platform::FieldType::String, 20,
                                              platform::FieldKind::Lookup);
    // Translates the member's region ID into its name through the rows of QyClientRegion, which
    // FormCreate opens.
    region->setLookup(QyClientRegion, QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_REGION_ID"),
                      QStringLiteral("CLIENT_REGION_NAME"));
    // Computes both display texts from the stored date and time columns of the row, so they follow
    // those columns and are not entered themselves.
    Query->events().calcFields = [this](platform::DataSet &d) {
        d.fieldByName(m_kind.dateTimeColumn)
            ->setValue(dateTimeText(d.fieldValue(m_kind.dateColumn), d.fieldValue(m_kind.timeColumn)));
        d.fieldByName(m_kind.endDateTimeColumn)
            ->setValue(dateTimeText(d.fieldValue(m_kind.endDateColumn), d.fieldValue(m_kind.endTimeColumn)));
    };
    // The start stamp of a new record takes the server's date and time as they are now.
    Query->events().beforeInsert = [](platform::DataSet &) { shell::RefreshServerDateTime(); };
    Query->events().beforeEdit = [](platform::DataSet &) { shell::RefreshServerDateTime(); };
    // The status first, then the columns in the order of the column list.
    ColumnSettings = qz::newFieldsDataArray();
    // Runs when Query has created its fields and puts them in the order of ColumnSettings. Padding
    // entries and columns without a field use up no position: with STATUS, an empty entry, a
    // missing column and a number column, STATUS gets index 0 and the number column index 1.
    Query->events().fieldsCreated = [this](platform::DataSet &) {
        int position = 0;
        for (const qz::TFieldsData &d : *ColumnSettings) {
            if (d.FieldName.isEmpty())
                continue;
            if (platform::Field *f = Query->findField(d.FieldName))
                f->setIndex(position++);
        }
    };
    visits::InstallRequestDeleteRules(m_kind.documentKind(), Query);

    // Unverified records on a pale violet.
    records::MarkRowsWithStatus(DBGrid1, Query, visits::kStatusNew, this, 0xFFD2FF);

    SpeedButton1 = AddLinkButton({QStringLiteral("相关会员资料"), QStringLiteral("没有") + title + QStringLiteral("记录"),
                                  QString(), [this](const TUserRights &) {
                                      // FormCreate does not open the member layout rows; the first
                                      // click here does, and later clicks find them open.
                                      if (!QyClientFieldName->isActive())
                                          QyClientFieldName->OpenData();
                                      records::ShowMemberCard(
                                          this, Query->fieldValue(QStringLiteral("CLIENT_RECORD_ID")).toString(),
                                          QyClientFieldName);
                                  }});
    SpeedButton4 = AddLinkButton({QStringLiteral("相关电子文档资料"),
                                  visits::noRecordsForDocumentsMessage(m_kind.documentKind()), QString(),
                                  [this](const TUserRights &) {
                                      visits::OpenRequestDocuments(NewDocumentList(), Query, nullptr, Rights, false);
                                  }});
    SpeedButton6 = AddLinkButton({QStringLiteral("事务提醒资料"), QString(), QString(), [this](const TUserRights &) {
                                      visits::ShowMemberReminders(this, QZChild, Query, EmployeePicker, nullptr);
                                  }});
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
    // A double click on an empty list does nothing (the edit button warns).
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    // The disconnect above has to come first. It removes every double-click connection from the
    // grid to this form, and since this form is also the context of the new connection, the
    // reverse order would remove that one as well.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (Query->isActive() && !Query->isEmpty())
            qz::guarded(this, [this] { openEditDialog(false); });
    });
}

TQZRequestManagerForm::~TQZRequestManagerForm() = default;

// ---- Creation and showing ---------------------------------------------------------------

void TQZRequestManagerForm::FormCreate()
{
    // Both names are set before the base FormCreate runs, so they are already in place for it.
    GroupName = kServices;
    ProgramName = m_kind.manageProgram();
    TQZManagerForm::FormCreate();
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->LayoutFormName = m_kind.managerGridKey;
    DBGrid1->LayoutTableName = m_kind.managerGridTable;
    const QString title = m_kind.programName();
    setWindowTitle(title + QStringLiteral("资料管理窗口"));
    FindFormDialog->setCaption(title + QStringLiteral("资料"));
    // This hook is optional. It runs before the layout rows are opened, so that whatever it stores
    // there is part of the first read.
    if (m_kind.seedLayout)
        m_kind.seedLayout();
    QyFieldName->OpenData();
    // Kept for FormShow, which hands it to the setup of the record query.
    AutoNumber = visits::ServiceNumberingOn(m_kind.serviceKind());
    // Needs QyFieldName open, because the columns are built from its rows.
    BuildColumns();
    QyClientRegion->OpenData();
}

void TQZRequestManagerForm::FormShow()
{
    // The generated values and stamps take the user and date as they are now.
    const visits::ServiceKind &service = m_kind.serviceKind();
    visits::SetupServiceRecordQuery(service, Query, UpdateSQL1, QStringLiteral("S"), AutoNumber);
    // Taken after the setup above, because the edit dialog must get the same check array that
    // Query uses.
    CheckData = Query->CheckData();
    SetupWindowQuery(QyClientRegion);
    TQZManagerForm::FormShow();
}

void TQZRequestManagerForm::FormClose(bool &freeOnClose)
{
    TQZManagerForm::FormClose(freeOnClose);
    // A redesign from a list of one member: this grid's layouts go for all
    // users once its own has been saved.
    visits::ServiceResetFlags *flags = m_kind.serviceKind().Flags;
    // The flags belong to the kind, not to this window, and may be null. The request is cleared
    // before the reset, so one redesign leads to one reset here.
    if (flags && flags->ManagerGridResetPending) {
        flags->ManagerGridResetPending = false;
        DBGrid1->ResetLayoutAllUsers();
    }
}

// ---- Columns --------------------------------------------------------------------------------

void TQZRequestManagerForm::BuildColumns()
{
    *ColumnSettings = qz::TFieldsDataArray();
    // The lists are rebuilt from nothing because this method runs again after each redesign;
    // otherwise the columns would pile up. The resulting order is status, layout rows in their
    // stored order with the member columns right after the number column, audit columns, then
    // padding.
    PrintFields.clear();
    SortCaptions.clear();
    SortColumns.clear();
    const auto print = [this](const QString &field, const QString &caption) {
        PrintFields.append({field, caption, QStringLiteral("D"), true, true});
    };
    const qz::TFieldsData status = visits::ServiceStatusColumn();
    *ColumnSettings << status;
    print(status.FieldName, status.DisplayName);

    // Walks the shared layout query itself and leaves its cursor behind the last row, so later
    // code must not count on the earlier position.
    for (QyFieldName->first(); QyFieldName->isActive() && !QyFieldName->eof(); QyFieldName->next()) {
        const QString column = QyFieldName->fieldValue(QStringLiteral("FIELD_NAME")).toString();
        const QString caption = QyFieldName->fieldValue(QStringLiteral("FIELD_DISPLAY_NAME")).toString();
        // A name that is no stored column is shown but never sorted or found on.
        const bool stored = m_kind.storesColumn(column);
        qz::TFieldsData f;
        f.FieldName = column;
        f.DisplayName = caption;
        // The width is stored as a number that may have a fraction and is rounded to the nearest
        // whole one: 12.4 becomes 12 and 12.5 becomes 13.
        f.DisplayWidth = qRound(QyFieldName->fieldValue(QStringLiteral("FIELD_DISPLAY_WIDTH")).toDouble());
        f.FieldType = visits::FieldTypeToDataKind(QyFieldName->fieldValue(QStringLiteral("FIELD_TYPE")).toString());
        f.FindKind = QyFieldName->fieldValue(QStringLiteral("FIELD_FIND_TYPE")).toString();
        f.FindAlias = QStringLiteral("A");
        // The type is tested first, so a number column of type "N" would show a sum and not the
        // total label.
        if (f.FieldType == QLatin1String("N"))
            f.FooterValue = QStringLiteral("@Sum");
        else if (column == m_kind.numberColumn)
            f.FooterValue = QStringLiteral("合计");
        if (column != m_kind.numberColumn)
            m_kind.storeFieldCaption(column, caption);
        // The date-time texts are searched by their date columns.
        const bool dateTime = column == m_kind.dateTimeColumn || column == m_kind.endDateTimeColumn;
        if (dateTime || !stored)
            f.FindKind.clear();
        *ColumnSettings << f;
        // A date-time row yields two entries with the same caption: the text itself, which cannot
        // be searched, and the date column behind it. The second is not passed to print, so the
        // report fields hold the date-time only once.
        if (dateTime)
            *ColumnSettings << visits::ServiceDateColumn(
                column == m_kind.dateTimeColumn ? m_kind.dateColumn : m_kind.endDateColumn, caption);
        // A column can be sorted on only if it is stored and its layout row says "是". Captions and
        // columns are parallel lists, so both must grow together to keep the indexes matched.
        if (stored && QyFieldName->fieldValue(QStringLiteral("FIELD_ORDER_TYPE")).toString() == QStringLiteral("是")) {
            SortCaptions << caption;
            SortColumns << column;
        }
        print(column, caption);
        if (column != m_kind.numberColumn)
            continue;
        // Reached only for the number column. If the layout has no row for it, the member columns
        // are not added at all.
        for (const qz::TFieldsData &c : visits::ServiceMemberColumns(&records::MemberColumnCaption)) {
            if (c.FieldName != QLatin1String("CLIENT_REGION_NAME"))
                m_kind.storeFieldCaption(c.FieldName, c.DisplayName);
            *ColumnSettings << c;
            print(c.FieldName, c.DisplayName);
        }
    }
    for (const qz::TFieldsData &c : visits::ServiceAuditColumns()) {
        *ColumnSettings << c;
        print(c.FieldName, c.DisplayName);
    }
    // The empty entries have no field name, which is how the fieldsCreated handler recognises and
    // skips them.
    while (ColumnSettings->size() < kColumnCount)
        *ColumnSettings << qz::TFieldsData{};
    while (PrintFields.size() < kColumnCount)
        PrintFields.append(qz::TPrintFields{});
    // Handed over last, when the array is complete.
    Query->SetFieldsData(ColumnSettings);
    DBGrid1->SetGridFieldsData(ColumnSettings);
    FindFormDialog->SetFindFields(ColumnSettings);
}

// Returns the ORDER BY clause for the list. The user is asked only when there are at least two
// sortable columns; with none or one there is nothing to choose. If the clause is still empty
// after SpellSortClause, the list is sorted by number and then by date.
QString TQZRequestManagerForm::ChooseSortClause()
{
    QString clause;
    if (SortColumns.size() >= 2)
        clause = qz::SelectSortOrder(SortCaptions, SortColumns, QStringLiteral("A"), QStringLiteral("排序方式选择"));
    clause = visits::SpellSortClause(m_kind, clause);
    if (clause.isEmpty())
        clause = QStringLiteral(" ORDER BY A.") + m_kind.numberColumn + QStringLiteral(",A.") + m_kind.dateColumn;
    return clause;
}

void TQZRequestManagerForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    visits::PickFindValue(this, m_kind, value, id, fieldName);
}

// ---- Records ------------------------------------------------------------------------------------

std::unique_ptr<TEditClientDemandForm> TQZRequestManagerForm::NewEditDialog()
{
    // The dialog keeps references to both kinds, so these must outlive it. It needs the document
    // kind because deleting a record there also deletes its document rows.
    return std::make_unique<TEditClientDemandForm>(this, m_kind.serviceKind(), m_kind.documentKind());
}

std::unique_ptr<TSetClientDemandFieldForm> TQZRequestManagerForm::NewDesigner()
{
    return std::make_unique<TSetClientDemandFieldForm>(this, m_kind.serviceKind());
}

// Opens the edit dialog on Query itself, not on a copy, so moving, saving or deleting in the
// dialog acts on the list behind it. The layout rows, checks and lookup queries are lent in the
// same way and stay owned by this window.
void TQZRequestManagerForm::openEditDialog(bool forAdd)
{
    RegionPicker.get(this);
    // The dialog is held until the method ends, so it still exists while a pending change is
    // cancelled below.
    std::unique_ptr<TEditClientDemandForm> dialog = NewEditDialog();
    dialog->DemandDataSet = Query;
    dialog->Rights = Rights;
    dialog->DemandFieldQuery = QyFieldName;
    dialog->CheckData = CheckData;
    dialog->RegionPicker = RegionPicker;
    dialog->ClientFieldQuery = QyClientFieldName;
    dialog->RegionLookupQuery = QyClientRegion;
    // The add button passes true; the edit button and a double click pass false.
    dialog->OpenedForAdd = forAdd;
    qz::ForceFocusWindow(dialog.get());
    platform::DialogPresenter::current().execDialog(dialog.get());
    // A change left pending when the dialog went away is not kept.
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
}

// Needs no check for an empty list, unlike editing, since the first record is added from exactly
// that state.
void TQZRequestManagerForm::button_addClick() { openEditDialog(true); }

void TQZRequestManagerForm::button_editClick()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有") + m_kind.programName() + QStringLiteral("资料"));
        return;
    }
    openEditDialog(false);
}

void TQZRequestManagerForm::button_deleteClick()
{
    visits::DeleteRequestRecord(Query);
}

void TQZRequestManagerForm::button_checkClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    TQZManagerForm::button_checkClick();
    const QString current = Query->fieldValue(QStringLiteral("STATUS")).toString();
    const QString status =
        shell::AskStatus(visits::kStatusNew, visits::kStatusVerified, current, shell::StatusPreselect::Other, this);
    // An empty answer leaves the record unchanged; otherwise the chosen status is applied to the
    // current row.
    if (!status.isEmpty())
        Query->VerifyRecord(status);
}

void TQZRequestManagerForm::button_printClick()
{
    const QString title = m_kind.programName();
    TemplatePrint print;
    print.Caption = QStringLiteral("设置") + title + QStringLiteral("报表(报表模版)");
    print.Index = m_kind.managerFormName;
    print.ReportName = title + QStringLiteral("报表");
    print.PrintFields = PrintFields;
    // The padding entries are copied too, so the Excel fields follow the print fields one for one.
    for (const qz::TPrintFields &f : PrintFields)
        print.ExcelFields.append({f.FieldName, f.Caption});
    PrintTemplate(print);
}

void TQZRequestManagerForm::Button_OtherClick()
{
    if (!qz::IsSystemAdmin) {
        qz::ShowWarningMessage(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    // The designer is a temporary that is destroyed at the end of this statement, so it is gone
    // before the columns are rebuilt. The list is left alone when Design reports no change.
    const bool changed = NewDesigner()->Design(QyFieldName);
    if (changed)
        ApplyLayoutChange();
}

void TQZRequestManagerForm::ApplyLayoutChange()
{
    // The order of steps matters. The layout rows are read again first because BuildColumns walks
    // them, and the columns are rebuilt before the reload so that fields created by it take their
    // positions from the new list. Loaded is cleared before ReloadList is called.
    records::RunBehindPanel(PanelShow, DBGrid1, [this] {
        visits::RereadServiceLayout(m_kind.serviceKind(), QyFieldName, Query, DBGrid1, false);
        BuildColumns();
        Loaded = false;
        ReloadList();
    });
}
