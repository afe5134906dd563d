/*
 * Lists the records of one member and, when built as the full list, also adds, edits, verifies and
 * prints them. The constructor chooses the buttons and installs the query's handlers, FormCreate
 * opens the layout and calls BuildColumns, and FormShow attaches the save checks and ends in
 * LoadList, which runs the SELECT. The opener has to fill in the member's fields before the form
 * is shown, because FormShow and LoadList read them. FieldsData is the array that the query, the
 * grid and the field-ordering handler work from. A redesign goes through BuildColumns and LoadList
 * a second time, so both start from a cleared state.
 */
#include "visits/TQZRequestMemberShowForm.h"

#include "ui_TQZRequestMemberShowForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "records/BehindPanel.h"
#include "records/StatsSupport.h"
#include "shell/options/TreeHelpers.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TSelectPrintTableForm.h"
#include "shell/options/Options.h"
#include "shell/pickers/TSetStatusForm.h"
#include "visits/RequestDocuments.h"
#include "visits/RequestFileForms.h"
#include "visits/ServiceRecord.h"
#include "visits/TEditClientDemandForm.h"
#include "visits/TSetClientDemandFieldForm.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include "core/QZEdits.h"

namespace {

// BuildColumns fills its three lists with blank entries up to this length, and the print copies
// exactly this many detail entries into the member's print fields. The two uses have to stay in
// step.
constexpr int kColumnCount = 38;

// Describes one column of the record table's alias A. A hidden column loses the width it was
// given: width 20 with visible false is stored as -2, while width 20 with visible true stays 20.
qz::TFieldsData entry(const QString &column, const QString &caption, const QString &type, const QString &find,
                      int width, bool visible)
{
    qz::TFieldsData d;
    d.FieldName = column;
    d.DisplayName = caption;
    d.FieldType = type;
    d.FindKind = find;
    d.FindAlias = QStringLiteral("A");
    d.DisplayWidth = visible ? width : -2;
    d.Visible = visible;
    return d;
}

} // namespace

// The mode is fixed here for the life of the form: fullList decides which buttons exist and which
// handlers are installed. Queries only get their statements at this point; they are opened later,
// by FormCreate and LoadList.
TQZRequestMemberShowForm::TQZRequestMemberShowForm(const visits::RequestKind &kind, QWidget *owner, bool fullList)
    : TQZAppPopForm(owner), m_kind(kind), m_fullList(fullList), ui(std::make_unique<Ui::TQZRequestMemberShowForm>())
{
    setFixedSize(900, 520);
    auto *header = new QWidget(Panel3);
    ui->setupUi(header);
    Panel3->layout()->addWidget(header);
    Label24 = ui->Label24;
    Label24->SetAlignment(Qt::AlignCenter);
    PanelShow = new QLabel(QStringLiteral("正在处理数据......"), Panel1000);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setAlignment(Qt::AlignCenter);
    PanelShow->setVisible(false);
    Panel1000->layout()->addWidget(PanelShow);

    if (m_fullList) {
        // These lists have no find; save and cancel act on a pending change
        // (the data source enables them only then).
        button_find->hide();
        button_Ok->setText(QStringLiteral("设置"));
    } else {
        // Browse only: the record buttons, the find and the settings are not offered.
        for (QPushButton *b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find, button_Ok})
            b->hide();
    }
    // The cast relies on Panel2 being laid out by a QHBoxLayout. Each new button goes in just
    // before button_close, so the row ends with verify, documents, close in the full list and
    // documents, close in the read-only one.
    auto *row = static_cast<QHBoxLayout *>(Panel2->layout());
    if (m_fullList) {
        Button_Check = new QPushButton(QStringLiteral("审核"), Panel2);
        Button_Check->setObjectName(QStringLiteral("Button_Check"));
        Button_Check->setAutoDefault(false);
        row->insertWidget(row->indexOf(button_close), Button_Check);
        DS->ButtonCheck = Button_Check;
        // An Abort raised while verifying ends the click without a message; other exceptions pass
        // through.
        connect(Button_Check, &QPushButton::clicked, this, [this] {
            try {
                Button_CheckClick();
            } catch (const platform::Abort &) {
            }
        });
    }
    button_File = new QPushButton(QStringLiteral("电子文档"), Panel2);
    button_File->setObjectName(QStringLiteral("button_File"));
    button_File->setAutoDefault(false);
    row->insertWidget(row->indexOf(button_close), button_File);
    connect(button_File, &QPushButton::clicked, this, [this] { button_FileClick(); });
    // The settings and the documents are offered only while no record is being edited.
    connect(DS, &platform::DataSource::stateChanged, this,
            [this, settings = QPointer<QPushButton>(button_Ok), files = QPointer<QPushButton>(button_File)] {
                const bool idle = !DS->isEditing();
                // The buttons are held through QPointer, because the data source may still report
                // a state change after a button has been destroyed. The pointer is null then and
                // the button is skipped.
                if (settings)
                    settings->setEnabled(idle);
                if (files)
                    files->setEnabled(idle);
            });
    if (m_fullList) {
        visits::InstallRequestDeleteRules(m_kind.documentKind(), Query);
        // After a redesign the list drops its grid layouts for all users once
        // its own layout has been saved.
        QZChild->OnFormDestroy = [this] {
            visits::ServiceResetFlags *flags = m_kind.serviceKind().Flags;
            // A kind may have no flags at all, hence the null test. The pending mark is taken back
            // before the reset, so one redesign leads to one reset.
            if (flags && flags->GridResetPending) {
                flags->GridResetPending = false;
                DBGrid->ResetLayoutAllUsers();
            }
        };
    }

    Query->setCachedUpdates(true);
    Query->SetTableName(m_kind.recordTable);
    QyFieldName = new TQZQuery(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    // The order by FIELD_ORDER matters beyond the look of the grid: BuildColumns gives the first
    // row a special check and lays out the columns in the order read.
    QyFieldName->setSql(QStringLiteral("SELECT * FROM ") + m_kind.layoutTable + QStringLiteral(" ORDER BY FIELD_ORDER"));

    // These two columns exist only in the data set. Their text is joined from a date and a time
    // column for each record, so the SELECT cannot sort on them and LoadList has to put the date
    // columns in their place.
    Query->addField(m_kind.dateTimeColumn, platform::FieldType::String, 17, platform::FieldKind::Calculated);
    Query->addField(m_kind.endDateTimeColumn, platform::FieldType::String, 17, platform::FieldKind::Calculated);
    Query->events().calcFields = [this](platform::DataSet &d) {
        d.fieldByName(m_kind.dateTimeColumn)
            ->setValue(dateTimeText(d.fieldValue(m_kind.dateColumn), d.fieldValue(m_kind.timeColumn)));
        d.fieldByName(m_kind.endDateTimeColumn)
            ->setValue(dateTimeText(d.fieldValue(m_kind.endDateColumn), d.fieldValue(m_kind.endTimeColumn)));
    };
    // Unverified records on a pale violet.
    records::MarkRowsWithStatus(DBGrid, Query, QStringLiteral("未审核"), this, 0xFFD2FF);
    // Allocated before the handler below is installed, as the handler dereferences it without a
    // test. BuildColumns later replaces the contents and not the array object, so holders of the
    // pointer see the new columns.
    FieldsData = qz::newFieldsDataArray();
    // The status first, then the columns in the order of the column list.
    Query->events().fieldsCreated = [this](platform::DataSet &) {
        // The position advances only when a field was found, so blank entries and names without a
        // field leave no gap. With STATUS, a name without a field and a date, STATUS gets index 0
        // and the date index 1.
        int position = 0;
        for (const qz::TFieldsData &d : *FieldsData) {
            if (d.FieldName.isEmpty())
                continue;
            if (platform::Field *f = Query->findField(d.FieldName))
                f->setIndex(position++);
        }
    };
}

TQZRequestMemberShowForm::~TQZRequestMemberShowForm() = default;

// Joins a date and a time for display with the separator of the current mode. With a blank as
// separator, 5 March 2024 and 09:30 give "2024-03-05 09:30". An invalid date contributes nothing,
// but the separator and the time are still there, so the result can begin with the separator.
QString TQZRequestMemberShowForm::dateTimeText(const QVariant &date, const QVariant &time) const
{
    const QDate d = date.toDate();
    return (d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString()) +
           (m_fullList ? m_kind.memberListSeparator : m_kind.memberShowSeparator) + time.toString();
}

// The grid's layout keys are set before BuildColumns hands the columns to the grid, and the layout
// rows are read before BuildColumns walks them. AutoNumber is settled here because FormShow passes
// it to the record setup.
void TQZRequestMemberShowForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    DBGrid->SetKeepHundredRows(true);
    DBGrid->LayoutFormName = m_fullList ? m_kind.memberListGridKey : m_kind.memberShowGridKey;
    DBGrid->LayoutTableName = m_kind.memberShowGridTable;
    DBGrid->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid->LayoutUserId = qz::CurrentUserId;
    DBGrid->LayoutKeepsOrder = m_fullList || m_kind.memberShowKeepsOrder;
    DBGrid->setFooterVisible(true);
    setWindowTitle(m_kind.programName() + QStringLiteral("录入编辑窗口"));
    Query->SetActiveStatus(true);
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    // Comes before the layout is opened, so that rows it puts into the layout table are read by
    // the very next statement. A kind without this function is simply skipped.
    if (m_kind.seedLayout)
        m_kind.seedLayout();
    QyFieldName->OpenData();
    if (m_fullList)
        AutoNumber = visits::ServiceNumberingOn(m_kind.serviceKind());
    BuildColumns();
}

// Walks the layout rows once and fills four lists side by side: the grid columns, the detail print
// fields, the Excel columns and the sort choices. Every list is emptied first, which allows a
// second call after a redesign. The cursor of QyFieldName is moved to the end on the way.
void TQZRequestMemberShowForm::BuildColumns()
{
    *FieldsData = qz::TFieldsDataArray();
    SortCaptions.clear();
    SortColumns.clear();
    qz::TFieldsData status = entry(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"),
                                   QStringLiteral("B"), 8, true);
    status.FindText = QStringLiteral("未审核;已审核");
    status.Required = true;
    status.FooterValue = QStringLiteral("合计");
    *FieldsData << status;
    DetailPrintFields.clear();
    ExcelColumns.clear();
    // The detail list and the Excel list differ in their fourth value and in their contents: the
    // member's number and name go to Excel but not into the detail fields.
    const auto detail = [this](const QString &column, const QString &caption) {
        DetailPrintFields.append({column, caption, QStringLiteral("D"), true, true});
    };
    const auto excel = [this](const QString &column, const QString &caption) {
        ExcelColumns.append({column, caption, QStringLiteral("D"), false, true});
    };
    detail(QStringLiteral("STATUS"), QStringLiteral("状态"));
    excel(QStringLiteral("STATUS"), QStringLiteral("状态"));
    // The kind's own wording holds until the layout's number row is met; from then on the message
    // uses that row's caption.
    DuplicateIdMessage = m_kind.serviceKind().DuplicateIdMessage;

    const QStringList members{QStringLiteral("CLIENT_ID"), QStringLiteral("CLIENT_NAME"),
                              QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("CLIENT_PHONE"),
                              QStringLiteral("CLIENT_ADD")};
    // Cleared by the first row whether it is kept or not, so at most one row is dropped. With the
    // rows date, number, phone the date is left out; with number, date, phone all three stay.
    bool first = true;
    for (QyFieldName->first(); !QyFieldName->eof(); QyFieldName->next()) {
        const QString column = QyFieldName->fieldValue(QStringLiteral("FIELD_NAME")).toString();
        // A layout whose first row is not the number row: that row is left out.
        if (first && column != m_kind.numberColumn) {
            first = false;
            continue;
        }
        first = false;
        const QString caption = QyFieldName->fieldValue(QStringLiteral("FIELD_DISPLAY_NAME")).toString();
        const QString type = visits::FieldTypeToDataKind(QyFieldName->fieldValue(QStringLiteral("FIELD_TYPE")).toString());
        const int width = QyFieldName->fieldValue(QStringLiteral("FIELD_DISPLAY_WIDTH")).toInt();
        // The caption is handed to the kind as well, so later calls of fieldCaption return the
        // wording of the layout just read.
        m_kind.storeFieldCaption(column, caption);
        // A name that is no stored column is shown but never sorted or found on.
        const bool stored = m_kind.storesColumn(column);
        // A member column that appears in the layout becomes a hidden entry, because the whole
        // list belongs to one member, whose number and name stand in the header.
        qz::TFieldsData d = entry(column, caption, type,
                                  stored ? QyFieldName->fieldValue(QStringLiteral("FIELD_FIND_TYPE")).toString()
                                         : QString(),
                                  width, !members.contains(column));
        if (type == QLatin1String("N"))
            d.FooterValue = QStringLiteral("@Sum");
        // Placed after the test for a number type so that the count replaces a sum. Records
        // numbered 101, 102 and 103 show 3 in the footer, not 306.
        if (column == m_kind.numberColumn) {
            d.FooterValue = QStringLiteral("@Count");
            DuplicateIdMessage = caption + QStringLiteral("重复");
        }
        *FieldsData << d;
        // The first two entries of members are CLIENT_ID and CLIENT_NAME. Only these are kept out
        // of the detail fields; a layout row for the relation, the phone or the address is still
        // printed with each record.
        if (!members.mid(0, 2).contains(column))
            detail(column, caption);
        excel(column, caption);
        // Both lists grow together, so a caption and its column share an index, which the sort
        // question depends on.
        if (stored && QyFieldName->fieldValue(QStringLiteral("FIELD_ORDER_TYPE")).toString() == QStringLiteral("是")) {
            SortCaptions << caption;
            SortColumns << column;
        }
        // The calculated text cannot be searched, so a hidden entry for the real date column
        // follows it, with the same caption and the find kind for dates. After the number column
        // come the region and the member columns, hidden too but available to Excel.
        if (column == m_kind.dateTimeColumn)
            *FieldsData << entry(m_kind.dateColumn, caption, QStringLiteral("D"), QStringLiteral("D"), 0, false);
        else if (column == m_kind.endDateTimeColumn)
            *FieldsData << entry(m_kind.endDateColumn, caption, QStringLiteral("D"), QStringLiteral("D"), 0, false);
        else if (column == m_kind.numberColumn) {
            *FieldsData << entry(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("会员区域"), QStringLiteral("C"),
                                 QString(), 20, false);
            excel(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("会员区域"));
            for (const QString &m : members) {
                *FieldsData << entry(m, m_kind.fieldCaption(m), QStringLiteral("C"), QStringLiteral("T"), 20, false);
                excel(m, m_kind.fieldCaption(m));
            }
        }
    }
    for (const qz::TFieldsData &a : visits::ServiceAuditColumns()) {
        *FieldsData << entry(a.FieldName, a.DisplayName, a.FieldType, a.FindKind, 0, true);
        detail(a.FieldName, a.DisplayName);
        excel(a.FieldName, a.DisplayName);
    }
    // Filling up only lengthens a list: 30 entries get 8 blank ones, and a list already past 38
    // stays as it is. Blank entries have no field name, by which the field-ordering handler passes
    // over them.
    while (FieldsData->size() < kColumnCount)
        *FieldsData << qz::TFieldsData{};
    while (DetailPrintFields.size() < kColumnCount)
        DetailPrintFields.append(qz::TPrintFields{});
    while (ExcelColumns.size() < kColumnCount)
        ExcelColumns.append(qz::TPrintFields{});
    // CheckData is still null when FormCreate calls this, since FormShow fetches it later. After a
    // redesign it exists, and its first check must carry the caption that was just read.
    if (CheckData && !CheckData->isEmpty())
        (*CheckData)[0].Message = DuplicateIdMessage;
    Query->SetFieldsData(FieldsData);
    DBGrid->SetGridFieldsData(FieldsData);
}

QString TQZRequestMemberShowForm::HeaderText() const { return Label24->Caption(); }

// The full list's record setup and the region lookup field come before LoadList, so that the
// fields and handlers are in place when the query opens.
void TQZRequestMemberShowForm::FormShow()
{
    TQZAppPopForm::FormShow();
    if (m_fullList) {
        // The generated values and stamps take the user and date as they are now.
        const visits::ServiceKind &service = m_kind.serviceKind();
        // The checks are read back from the query once the setup is done. openEditDialog gives the
        // same array to the dialog, so the list and the dialog check by the same rules.
        visits::SetupServiceRecordQuery(service, Query, UpdateSQL1, QString(), AutoNumber, DuplicateIdMessage);
        CheckData = Query->CheckData();
        // The server time is fetched first, so that the start stamp is taken from a fresh clock.
        // The member's columns come last; without CLIENT_RECORD_ID the new record would not belong
        // to the member that LoadList selects by.
        Query->events().afterInsert = [this, &service](platform::DataSet &record) {
            shell::RefreshServerDateTime();
            visits::StampServiceStart(service, record);
            copyMember(record);
        };
        // Hides the way to the designer from ordinary users; button_OkClick tests the same
        // condition again.
        if (!qz::IsSystemAdmin)
            button_Ok->hide();
    }
    QString path;
    shell::GetRegionPathName(ClientRegionID, path);
    Label24->SetCaption(qz::ClientIdCaption + QLatin1Char(':') + ClientID + QStringLiteral("  ") +
                        qz::ClientNameCaption + QLatin1Char(':') + ClientName + QStringLiteral("  ") +
                        QStringLiteral("会员区域:") + path);
    // The SELECT brings only the region's id, so the name is looked up in the opener's region
    // query. The test for an existing field keeps a second showing of the form from adding it
    // twice.
    if (RegionLookupQuery && !Query->findField(QStringLiteral("CLIENT_REGION_NAME"))) {
        platform::Field *region = Query->addField(QStringLiteral("CLIENT_REGION_NAME"), platform::FieldType::String,
                                                  20, platform::FieldKind::Lookup);
        region->setLookup(RegionLookupQuery, QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_REGION_ID"),
                          QStringLiteral("CLIENT_REGION_NAME"));
    }
    LoadList();
}

// A sort clause once chosen is kept, so the reload after a redesign does not ask again. The
// question needs at least two sortable columns; with none or one, or without an answer, the
// default order applies: number then date in the full list, date then number in the read-only one.
void TQZRequestMemberShowForm::LoadList()
{
    if (SortClause.isEmpty() && m_fullList) {
        if (SortColumns.size() >= 2)
            SortClause = qz::SelectSortOrder(SortCaptions, SortColumns, QStringLiteral("A"), QStringLiteral("排序方式选择"));
        // The date-time texts are not columns (their dates stand in for
        // them), and the member columns are the member table's.
        SortClause = visits::SpellSortClause(m_kind, SortClause);
        if (SortClause.isEmpty())
            SortClause = QStringLiteral(" ORDER BY A.") + m_kind.numberColumn + QStringLiteral(",A.") + m_kind.dateColumn;
    } else if (SortClause.isEmpty()) {
        // No alias is passed here, unlike in the full list, so the clause consists of bare column
        // names in which the calculated names can be replaced as plain text.
        if (SortColumns.size() >= 2)
            SortClause = qz::SelectSortOrder(SortCaptions, SortColumns, QString(), QStringLiteral("排序方式选择"));
        // The date-time texts are not columns: their dates stand in for them.
        SortClause.replace(m_kind.dateTimeColumn, m_kind.dateColumn);
        SortClause.replace(m_kind.endDateTimeColumn, m_kind.endDateColumn);
        if (SortClause.isEmpty())
            SortClause = QStringLiteral(" ORDER BY ") + m_kind.dateColumn + QLatin1Char(',') + m_kind.numberColumn;
    }
    Query->CloseData();
    // The member's columns come from the member table and not from a copy in the record. As an
    // inner join, it lists no record whose member row is gone. The sort clause is appended as it
    // stands and therefore has to begin with a blank.
    Query->setSql(QStringLiteral("SELECT A.*,B.CLIENT_REGION_ID,B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RELATION_NAME,"
                                 "B.CLIENT_PHONE,B.CLIENT_ADD FROM ") +
                  m_kind.recordTable +
                  QStringLiteral(" A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID AND "
                                 "A.CLIENT_RECORD_ID = :CLIENT  ") +
                  SortClause);
    Query->setParam(QStringLiteral("CLIENT"), ClientRecordID);
    Query->OpenData();
}

// In the full list the dialog opens with neither the add nor the edit mark set, so a double click
// differs from both buttons.
void TQZRequestMemberShowForm::DBGridDblClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    if (m_fullList)
        openEditDialog(false, false);
    else
        ShowRecord();
}

// ---- The full list's commands ---------------------------------------------------------

std::unique_ptr<TEditClientDemandForm> TQZRequestMemberShowForm::NewEditDialog()
{
    return std::make_unique<TEditClientDemandForm>(this, m_kind.serviceKind(), m_kind.documentKind());
}

std::unique_ptr<TSetClientDemandFieldForm> TQZRequestMemberShowForm::NewDesigner()
{
    return std::make_unique<TSetClientDemandFieldForm>(this, m_kind.serviceKind());
}

// The dialog works on the list's own query and thus on the current row. It gets empty rights, and
// checks made for this call, because CheckData is filled only for the full list.
void TQZRequestMemberShowForm::ShowRecord()
{
    std::unique_ptr<TEditClientDemandForm> dialog = NewEditDialog();
    dialog->DemandDataSet = Query;
    dialog->Rights = TUserRights{};
    dialog->DemandFieldQuery = QyFieldName;
    dialog->CheckData = visits::NewServiceChecks(m_kind.serviceKind(), QString());
    platform::DialogPresenter::current().execDialog(dialog.get());
}

// Fills a new record from the row ClientQuery stands on. Without an open, non-empty member query
// nothing is copied, and a column missing on either side is passed over.
void TQZRequestMemberShowForm::copyMember(platform::DataSet &record)
{
    if (!ClientQuery || !ClientQuery->isActive() || ClientQuery->isEmpty())
        return;
    for (const char *column : {"CLIENT_RECORD_ID", "CLIENT_NAME", "CLIENT_ID", "CLIENT_ADD", "CLIENT_PHONE",
                               "CLIENT_RELATION_NAME"}) {
        const QString name = QString::fromLatin1(column);
        if (record.findField(name) && ClientQuery->findField(name))
            record.setFieldValue(name, ClientQuery->fieldValue(name).toString());
    }
}

// Shared by add, edit and double click, which differ only in the two marks. The member button is
// hidden because the list already fixes the member. Execution goes on after execDialog once the
// dialog has closed; a cancel then brings the query out of editing, which enables the settings and
// documents buttons again.
void TQZRequestMemberShowForm::openEditDialog(bool forAdd, bool forEdit)
{
    std::unique_ptr<TEditClientDemandForm> dialog = NewEditDialog();
    dialog->DemandDataSet = Query;
    dialog->Rights = Rights;
    dialog->DemandFieldQuery = QyFieldName;
    dialog->Button_Client->hide();
    dialog->ClientQuery = ClientQuery;
    dialog->CheckData = CheckData;
    dialog->OpenedForAdd = forAdd;
    dialog->OpenedForEdit = forEdit;
    qz::ForceFocusWindow(dialog.get());
    platform::DialogPresenter::current().execDialog(dialog.get());
    // A change left pending when the dialog went away is not kept.
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
}

// The read-only list hides the buttons for add, edit and delete; the mode test in their handlers
// keeps them without effect there, however they are called.
void TQZRequestMemberShowForm::button_addClick()
{
    if (!m_fullList)
        return;
    openEditDialog(true, false);
}

void TQZRequestMemberShowForm::button_editClick()
{
    if (!m_fullList || !Query->isActive() || Query->isEmpty())
        return;
    openEditDialog(false, true);
}

void TQZRequestMemberShowForm::button_deleteClick()
{
    if (!m_fullList)
        return;
    visits::DeleteRequestRecord(Query);
}

// A pending change is dropped first, so that the status is asked for and set on the stored record.
// The test for an empty list has to follow, because cancelling an insert can leave no record at
// all.
void TQZRequestMemberShowForm::Button_CheckClick()
{
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
    if (!Query->isActive() || Query->isEmpty())
        return;
    // Nothing is preselected.
    const QString status = shell::AskStatus(visits::kStatusNew, visits::kStatusVerified,
                                            Query->fieldValue(QStringLiteral("STATUS")).toString(),
                                            shell::StatusPreselect::None, this);
    // An empty answer means that no status was chosen, and the record stays as it was.
    if (!status.isEmpty())
        Query->VerifyRecord(status);
}

void TQZRequestMemberShowForm::Button_PrintClick()
{
    if (!m_fullList)
        return;
    const QString title = m_kind.programName();
    qz::TPrintFieldsArray own;
    // Works directly on the caller's array when there is one, so the detail entries remain in it
    // after the print. Otherwise a local array takes its place for this call.
    qz::TPrintFieldsArray &fields = ClientPrintFields ? *ClientPrintFields : own;
    // The member's fields stand before entry 28, this list's from 28 on.
    while (fields.size() < 28 + kColumnCount)
        fields.append(qz::TPrintFields{});
    // The list is brought to at least 28 + 38 = 66 entries, so indexes 28 to 65 can be written. An
    // empty array ends up with 28 blank entries followed by the detail fields. value(i) yields a
    // blank entry when the index is past the end.
    for (int i = 0; i < kColumnCount; ++i)
        fields[28 + i] = DetailPrintFields.value(i);
    TSelectPrintTableForm form(nullptr);
    reports::TemplatePrint print;
    print.caption = QStringLiteral("设置") + title + QStringLiteral("报表(主从报表模版)");
    print.masterLink = MasterDataSetLink;
    print.templateFolder = qz::DatabasePath;
    print.printIndex = m_kind.memberListPrintIndex;
    print.templateKind = 2;
    print.excelName = title + QStringLiteral("报表");
    reports::SetupTemplatePrint(form, Query, print);
    form.MasterDetailPrintFields = fields;
    form.SetExcelFields(ExcelColumns, kColumnCount);
    form.ShowFor(Query);
}

void TQZRequestMemberShowForm::button_OkClick()
{
    if (!m_fullList)
        return;
    if (!qz::IsSystemAdmin) {
        qz::ShowWarningMessage(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    // The designer is a temporary that lives until the end of this statement, which covers the
    // whole call of Design.
    const bool changed = NewDesigner()->Design(QyFieldName);
    // The designer's title dialog may have renamed the module.
    if (CallerButton)
        CallerButton->setText(m_kind.programName() + QStringLiteral("资料"));
    if (changed)
        ApplyLayoutChange();
}

// The order is fixed: the layout is read again, the columns are built from the new rows, and only
// then are the records loaded into them.
void TQZRequestMemberShowForm::ApplyLayoutChange()
{
    records::RunBehindPanel(PanelShow, DBGrid, [this] {
        visits::RereadServiceLayout(m_kind.serviceKind(), QyFieldName, Query, DBGrid, true);
        BuildColumns();
        LoadList();
    });
}

// Offered in both modes. The derived class decides through NewDocumentList which document window
// is opened, and the rights given to this list go along with it.
void TQZRequestMemberShowForm::button_FileClick()
{
    visits::OpenRequestDocuments(NewDocumentList(), Query, button_File, Rights, true);
}
