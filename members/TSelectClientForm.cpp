/*
 * Lists the members that match a find condition and lets the user choose, add, edit or delete one,
 * all through the single Query that grid and dialogs share. On showing, the columns are built
 * first, since the find dialog is given them, then the condition is asked for and LoadClients
 * turns condition and sort order into the SQL. Each opening of the query runs prepareFields, which
 * orders and shows the fields from the layout order BuildColumns left behind. The condition,
 * header and sort text are kept between loads, and a new find replaces them.
 */
#include "members/TSelectClientForm.h"

#include "ui_TSelectClientForm.h"

#include "core/Common.h"
#include "core/ChoiceDialogs.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "members/ClientAttachmentForms.h"
#include "members/ClientLayout.h"
#include "members/ClientTables.h"
#include "members/TEditClientForm.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "shell/options/FindFilters.h"
#include "shell/options/Options.h"
#include "shell/pickers/FieldPickers.h"
#include "shell/pickers/TSelectClientPhoneForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>


namespace {

const QString kClientTable = QStringLiteral("QZ_CLIENT_TABLE");
const QString kFindHeader = QStringLiteral("查找条件：");
// What a cancelled first find lists: nothing (no member has this number).
const QString kNoMembers = QStringLiteral(" CLIENT_ID = 'CLIENT_ID'");
const QColor kOwingColor(0xFF, 0xD7, 0xD7);

QString kindLetter(const QString &fieldType) { return records::ColumnKindOf(fieldType); }

// TEXT_FIELD1 .. TEXT_FIELD9 -> 1 .. 9; 0 for any other column.
int textFieldNumber(const QString &fieldName)
{
    // Both ends are anchored, so TEXT_FIELD12 and TEXT_FIELD0 give 0 and are not taken for
    // TEXT_FIELD1.
    static const QRegularExpression re(QStringLiteral("^TEXT_FIELD([1-9])$"));
    const auto m = re.match(fieldName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Asks for the phone number in the phone entry window.
bool askPhone(QString &number)
{
    TSelectClientPhoneForm form;
    // On cancel the caller's number is left unchanged.
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return false;
    number = form.PhoneEdit->text();
    return true;
}

} // namespace

TSelectClientForm::TSelectClientForm(QWidget *owner)
    : TQZAppPopForm(owner), ui(std::make_unique<Ui::TSelectClientForm>())
{
    setObjectName(QStringLiteral("SelectClientForm"));
    setWindowTitle(QStringLiteral("会员选择和录入编辑窗口"));
    setFixedSize(790, 450);
    auto *header = new QWidget(Panel3);
    ui->setupUi(header);
    Panel3->layout()->addWidget(header);
    QZ3DLabel1 = ui->QZ3DLabel1;
    QZ3DLabel1->SetAlignment(Qt::AlignCenter);
    button_file = ui->button_file;
    button_picture = ui->button_picture;
    // The two attachment buttons sit with the others; like OK they are
    // enabled only while no row is being edited.
    Panel2->layout()->addWidget(button_file);
    Panel2->layout()->addWidget(button_picture);
    DS->Button_First = button_Ok;
    DS->Button_Prior = button_file;
    DS->Button_Next = button_picture;
    Button_Print->hide();
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);

    Query->SetTableName(kClientTable);
    members::SetupClientUpdateSql(UpdateSQL1);
    members::InstallClientDeleteRules(Query);
    Query->events().beforePost = [](platform::DataSet &ds) { members::StampClientPhoneNew(ds); };
    Query->events().afterOpen = [this](platform::DataSet &) { prepareFields(); };

    // BuildColumns clears and refills this same array instead of replacing it, so the pointer
    // given to the query and the grid in FormCreate stays the current one.
    m_fields = qz::newFieldsDataArray();
    m_checks = members::NewClientChecks();
    FindDialog = new qz::TFindFormDialog(this);
    FindDialog->PopupWindow = [this](QString &value, QString &id, QString &fieldName) {
        popupValue(value, id, fieldName);
    };

    connect(button_file, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { button_fileClick(); }); });
    connect(button_picture, &QPushButton::clicked, this,
            [this] { qz::guarded(this, [this] { button_pictureClick(); }); });
    // Members who still owe money are marked light red.
    DBGrid->OnApplyCellAttr = [this](QObject *, platform::Field *, platform::DataGrid::Cell &cell) {
        // A negative row stands for no record, so there is no amount to read.
        if (cell.row < 0)
            return;
        const platform::Field *owe = Query->findField(QStringLiteral("CLIENT_OWE_MONEY"));
        // The amount is read for the row being painted, not for the current record. A debt of
        // 12.50 is marked; 0, a negative balance or a missing column leaves the cell as it was.
        if (!owe || qz::MoneyToFloat(Query->rowValue(cell.row, owe).toString()) <= 0)
            return;
        // A selected cell keeps its selection background and shows the debt in its text colour
        // instead; otherwise the light red goes behind text in the normal window colour.
        if (cell.selected) {
            cell.foreground = kOwingColor;
        } else {
            cell.background = kOwingColor;
            cell.foreground = palette().color(QPalette::WindowText);
        }
    };
    // The opener sets its fields and rights after construction.
    Create();
}

TSelectClientForm::~TSelectClientForm() = default;

void TSelectClientForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    // Query and grid get the same column array, still without the layout's columns here; FormShow
    // has it filled before the query is opened.
    Query->SetFieldsData(m_fields);
    DBGrid->SetGridFieldsData(m_fields);
    DBGrid->LayoutFormName = QStringLiteral("SelectClientForm");
    DBGrid->LayoutTableName = QStringLiteral("SYS_SELECT_CLIENT_TABLE");
    DBGrid->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid->LayoutUserId = qz::CurrentUserId;
    DBGrid->LayoutKeepsOrder = true;
    Query->SetCheckData(m_checks);
    m_sortCaptions.clear();
    m_sortFields.clear();
    GroupName = QStringLiteral("会员服务管理");
    ProgramName = QStringLiteral("会员资料录入编辑");
    FindDialog->setColorOnFocus(qz::DefaultFocusColor);
    FindDialog->setColor(qz::DefaultEditColor);
    FindDialog->setCaption(QStringLiteral("客户资料"));
    FindDialog->AllDataSQL = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE");
    // Read here because FormShow passes it on when it builds the insert values.
    m_autoNumbering = shell::GetOptionFlag(QStringLiteral("会员资料编号"));
}

void TSelectClientForm::FormShow()
{
    TQZAppPopForm::FormShow();
    // Members added here get a record id beginning with "S".
    Query->SetInsertData(members::NewClientInserts(QStringLiteral("S"), m_autoNumbering));
    Query->SetEditData(members::NewEditStamps());
    // The flag keeps a second showing from adding the lookup field twice. Without a region query
    // the flag stays false, so a later showing can still add the field. The query is closed before
    // its field list is changed.
    if (!m_lookupAdded && RegionLookupQuery) {
        Query->CloseData();
        platform::Field *name = Query->addField(QStringLiteral("CLIENT_REGION_NAME"), platform::FieldType::String, 20,
                                                platform::FieldKind::Lookup);
        // The region id of the member is matched with the id in the region query, and the name
        // found there is what the field shows.
        name->setLookup(RegionLookupQuery, QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_REGION_ID"),
                        QStringLiteral("CLIENT_REGION_NAME"));
        m_lookupAdded = true;
    }
    m_header = kFindHeader;
    QZ3DLabel1->SetCaption(m_header);
    Query->CloseData();
    BuildColumns();
    FindDialog->SetFindFields(m_fields);
    // Cancelling the first find must not leave the condition empty, because an empty condition
    // makes LoadClients read the whole table.
    if (!runFind(true)) {
        m_condition = kNoMembers;
        m_header = kFindHeader;
    }
    LoadClients();
}

void TSelectClientForm::prepareFields()
{
    const QList<platform::Field *> fields = Query->fields();
    // Starts at 1, so the first field is not hidden here.
    for (int i = 1; i < fields.size(); ++i)
        fields[i]->setVisible(false);
    QStringList order = m_layoutOrder;
    if (order.isEmpty()) {
        // Stands in when there are no layout rows. The two empty names hold positions 0 and 1, so
        // CLIENT_NAME goes to index 2 and DATE_FIELD1 to index 3.
        order = {QString(), QString(), QStringLiteral("CLIENT_NAME"), QStringLiteral("DATE_FIELD1"),
                 QStringLiteral("TEXT_FIELD1"), QStringLiteral("TEXT_FIELD2"), QStringLiteral("TEXT_NOTE"),
                 QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"), QStringLiteral("EDIT_NAME"),
                 QStringLiteral("EDIT_DATE")};
    }
    for (int k = 0; k < order.size(); ++k) {
        if (platform::Field *f = order[k].isEmpty() ? nullptr : Query->findField(order[k])) {
            // The position in the list is the target index, capped at the last field: with 12
            // fields, position 15 becomes 11. A column the query lacks is skipped, but its
            // position is still used up.
            f->setIndex(std::min(k, Query->fieldCount() - 1));
            // With layout rows this loop only orders the fields; it makes them visible only for
            // the built-in order.
            if (m_layoutOrder.isEmpty())
                f->setVisible(true);
        }
    }
    // These are shown in either case, as far as the query has them.
    for (const char *name : {"CLIENT_ID", "CLIENT_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        if (platform::Field *f = Query->findField(QString::fromLatin1(name)))
            f->setVisible(true);
}

void TSelectClientForm::BuildColumns()
{
    // The lists are emptied first so that a repeated call does not add the columns twice.
    m_fields->clear();
    m_sortCaptions.clear();
    m_sortFields.clear();
    m_layoutOrder.clear();
    members::ClientFieldRows rows;
    if (ClientFieldQuery && ClientFieldQuery->isActive())
        rows = members::ReadClientFieldRows(*ClientFieldQuery);
    // Also true when the layout query is null or closed. The sort lists and m_layoutOrder then
    // stay empty, so LoadClients does not ask for an order and prepareFields falls back to its
    // own.
    if (rows.isEmpty()) {
        // The layout table was never seeded: a built-in set, as the member list has.
        qz::TFieldsData id = records::FieldOf({.field = "CLIENT_ID", .find = "T", .footer = "合计:"});
        id.DisplayName = qz::ClientIdCaption.isEmpty() ? QStringLiteral("会员编号") : qz::ClientIdCaption;
        qz::TFieldsData name = records::FieldOf({.field = "CLIENT_NAME", .find = "T", .footer = "@Count"});
        name.DisplayName = qz::ClientNameCaption.isEmpty() ? QStringLiteral("会员名称") : qz::ClientNameCaption;
        *m_fields << id << name
                  << *records::FieldsOf({{.field = "CLIENT_REGION_NAME", .caption = "会员区域"},
                                         {.field = "CLIENT_PHONE", .caption = "联系电话", .find = "BS"},
                                         {.field = "CLIENT_ADD", .caption = "地址", .find = "T"},
                                         {.field = "TEXT_NOTE", .caption = "备注", .find = "T"}});
    } else {
        // As in the member list: only a column stored in the member table is
        // sorted or found on.
        const QStringList &stored = members::ClientColumns();
        for (const members::ClientFieldRow &row : rows) {
            // Rows of columns that are not stored are noted too, because prepareFields takes the
            // field's index from the position in this list.
            m_layoutOrder << row.FieldName;
            const bool isStored = stored.contains(row.FieldName);
            qz::TFieldsData f;
            f.FieldName = row.FieldName;
            f.DisplayName = row.DisplayName;
            f.FieldType = kindLetter(row.FieldType);
            f.FindKind = isStored ? row.FindType : QString();
            f.DisplayWidth = row.DisplayWidth;
            // The region name comes from the lookup, so it cannot be searched in the member table.
            // The phone column always gets the kind BS, whatever its layout row says.
            if (row.FieldName == QLatin1String("CLIENT_REGION_NAME"))
                f.FindKind.clear();
            else if (row.FieldName == QLatin1String("CLIENT_PHONE"))
                f.FindKind = QStringLiteral("BS");
            *m_fields << f;
            // The picker leaves these two captions as another window set them.
            if (row.FieldName != QLatin1String("TEXT_FIELD9") && row.FieldName != QLatin1String("CLIENT_RELATION_NAME"))
                members::SetClientColumnCaption(row.FieldName, row.DisplayName);
            if (row.isSortable() && isStored) {
                // Both lists grow together, so a caption and its column share one index.
                m_sortCaptions << row.DisplayName;
                m_sortFields << row.FieldName;
            }
        }
    }
    *m_fields << *members::ClientKind().fields();
}

bool TSelectClientForm::runFind(bool first)
{
    Q_UNUSED(first);
    // A cancelled dialog leaves the condition and header of the last find in place.
    if (!FindDialog->Execute())
        return false;
    // The parts are joined without a separator, so each must bring its own spacing: "A = 1" and "
    // AND B = 2" become "(A = 1 AND B = 2)". All data gives an empty text, and LoadClients then
    // writes no WHERE.
    m_condition = FindDialog->IsAllData()
                      ? QString()
                      : QLatin1Char('(') + FindDialog->GetFindWhere().join(QString()) + QLatin1Char(')');
    m_header = kFindHeader + FindDialog->GetFindText();
    return true;
}

void TSelectClientForm::LoadClients()
{
    QZ3DLabel1->SetCaption(m_header);
    const QString head = m_condition.isEmpty() ? QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ")
                                               : QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE ") + m_condition;
    // The user is asked only when there are at least two columns to choose from. The answer is
    // kept, so a later load reuses it until button_findClick clears it.
    if (m_sort.isEmpty() && m_sortCaptions.size() > 1)
        m_sort = qz::SelectSortOrder(m_sortCaptions, m_sortFields, QString(), QStringLiteral("排序方式选择"));
    // Covers both no question and a question that gave no order. The leading space matters, since
    // the text is appended directly to a condition that may end without one.
    if (m_sort.isEmpty())
        m_sort = QStringLiteral(" ORDER BY CLIENT_ID");
    // Repainting is held back while the query is closed and reopened. It must be switched on again
    // on a failure too, before the error goes on to the caller.
    DBGrid->setUpdatesEnabled(false);
    try {
        Query->CloseData();
        Query->setSql(head + m_sort);
        Query->OpenData();
    } catch (...) {
        DBGrid->setUpdatesEnabled(true);
        throw;
    }
    DBGrid->setUpdatesEnabled(true);
    if (Query->isActive())
        DBGrid->ApplyGridLayout();
}

void TSelectClientForm::button_findClick()
{
    // After a cancel the list, its condition and its sort order all stay.
    if (!runFind(false))
        return;
    m_sort.clear(); // the sort order is offered again
    LoadClients();
}

void TSelectClientForm::popupValue(QString &value, QString &id, QString &fieldName)
{
    // For the phone, value takes the phone text and id the filter built from it; both stay
    // unchanged if no filter is built.
    if (fieldName == QLatin1String("CLIENT_PHONE")) {
        QString phone, filter;
        if (shell::BuildPhoneFilter(phone, filter, QString(), askPhone)) {
            value = phone;
            id = filter;
        }
        return;
    }
    // Any column other than the nine text fields gives 0 and is left without a picker.
    if (const int n = textFieldNumber(fieldName))
        shell::PickClientTextField(n, value, id, members::ClientColumnCaption(fieldName));
}

void TSelectClientForm::DBGridDblClick() { button_OkClick(); }

void TSelectClientForm::openEditDialog(bool add)
{
    // Only editing needs a current member; adding may start from an empty list.
    if (!add && (!Query->isActive() || Query->isEmpty())) {
        qz::ShowWarningMessage(QStringLiteral("没有会员资料"));
        return;
    }
    // Called before made() below so that there is a picker to hand over. It belongs to this form
    // and so outlives the dialog that borrows it.
    m_employeePicker.get();
    TEditClientForm dialog(this);
    // The dialog works on this form's own Query, so nothing has to be copied back when it closes.
    dialog.EditDataSet = Query;
    dialog.Rights = Rights;
    dialog.RegionID.clear();
    dialog.ClientFieldQuery = ClientFieldQuery;
    dialog.OpenedForAdd = add;
    dialog.OpenedForEdit = !add;
    dialog.CheckData = m_checks;
    dialog.RegionPicker = RegionPicker;
    dialog.EmployeePicker = m_employeePicker.made();
    platform::DialogPresenter::current().execDialog(&dialog);
}

void TSelectClientForm::button_addClick() { openEditDialog(true); }
void TSelectClientForm::button_editClick() { openEditDialog(false); }
void TSelectClientForm::button_deleteClick() { members::DeleteClientRecord(Query); }

namespace {

// Opens one of the attachment lists of the current member with the
// picker's rights; the button stays disabled while the list is open.
template <typename List>
void openAttachments(TSelectClientForm *picker, QPushButton *button, const QString &emptyMessage)
{
    TQZQuery *query = picker->Query;
    if (!query->isActive() || query->isEmpty()) {
        qz::ShowWarningMessage(emptyMessage);
        return;
    }
    button->setEnabled(false);
    // The destructor enables the button on every way out, an exception included. It is declared
    // before the list, so the list is destroyed first. The QPointer covers a button deleted while
    // the dialog was running.
    struct Reenable {
        QPointer<QPushButton> b;
        ~Reenable()
        {
            if (b)
                b->setEnabled(true);
        }
    } reenable{button};
    List list(picker);
    // Name, record id and region id are handed over as they stand at opening, taken from the
    // current row.
    list.ClientName = query->fieldByName(QStringLiteral("CLIENT_NAME"))->text();
    list.ClientRecordID = query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text();
    list.ClientRegionID = query->fieldByName(QStringLiteral("CLIENT_REGION_ID"))->text();
    list.Rights = picker->Rights;
    platform::DialogPresenter::current().execDialog(&list);
}

} // namespace

void TSelectClientForm::button_fileClick()
{
    openAttachments<TSelectClientFileForm>(this, button_file, QStringLiteral("没有会员记录,不能有会员电子文档"));
}

void TSelectClientForm::button_pictureClick()
{
    openAttachments<TSelectClientPictureForm>(this, button_picture, QStringLiteral("没有会员记录,不能会员图片资料"));
}
