/*
 * Runs the attachment window for whichever kind it is given: table, columns, captions and layout
 * keys come from m_kind. The constructor prepares the shared descriptor arrays, FormCreate hands
 * fields and checks to the query and grid, and FormShow fills the insert and edit arrays, because
 * the insert entries need the opener's OwnerRecordID. Adding, editing, deleting and opening then
 * work on the list's own Query.
 */
#include "records/TQZAttachmentListForm.h"
#include "records/RecordKind.h"
#include "records/TQZAttachmentEditForm.h"

#include "ui_TQZAttachmentListForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/SqlDialect.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "platform/data/Errors.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QLayout>
#include <QPushButton>


namespace {

// Opening widths, in characters, of the title and note columns.
constexpr int kTitleWidth = 20;
constexpr int kNoteWidth = 16;

} // namespace

TQZAttachmentListForm::TQZAttachmentListForm(const records::AttachmentKind &kind, QWidget *owner)
    : TQZAppPopForm(owner), m_kind(kind), ui(std::make_unique<Ui::TQZAttachmentListForm>())
{
    setWindowTitle(m_kind.listCaption);
    setFixedSize(790, 450);
    // The designed part is set up on its own widget inside Panel3, so it joins the base form's
    // layout. Panel3 owns that widget; `ui` only points into it.
    auto *header = new QWidget(Panel3);
    ui->setupUi(header);
    Panel3->layout()->addWidget(header);
    ui->QZ3DLabel1->SetAlignment(Qt::AlignCenter);

    button_find->setText(m_kind.picture ? QStringLiteral("浏览图片") : QStringLiteral("浏览电子文档"));
    Button_Print->hide();
    button_Ok->hide();

    const QString owner_ = m_kind.ownerColumn;
    const QString id = m_kind.idColumn();
    const QString title = m_kind.titleColumn();
    const QString order = m_kind.orderColumn();
    Query->SetTableName(m_kind.table);
    qz::SetupTableStatements(UpdateSQL1, m_kind.table, {owner_, id});

    // The order (where the kind lists it) and title, the note and stamps;
    // the owner and record ids are carried but not shown. The title and
    // the note are stored 255 wide; shown that wide they would push every
    // other caption out of the window, so they open at a width that lets
    // all columns show.
    m_fields = qz::newFieldsDataArray();
    // A kind without listsOrder gets no order column here, yet FormShow still supplies an insert
    // entry for that field.
    if (m_kind.listsOrder)
        *m_fields << qz::TFieldsData{.FieldName = order, .DisplayName = QStringLiteral("序号"),
                                     .FieldType = QStringLiteral("N"), .Required = true};
    *m_fields << qz::TFieldsData{.FieldName = title, .DisplayName = m_kind.titleCaption(),
                                 .DisplayWidth = kTitleWidth, .FieldType = QStringLiteral("C"), .Required = true};
    *m_fields += *records::FieldsOf(records::WithNoteAndEditStamps({}));
    // NOTE comes from the shared note-and-stamps list, so its width can be changed only after that
    // list has been appended.
    for (qz::TFieldsData &f : *m_fields)
        if (f.FieldName == QLatin1String("NOTE"))
            f.DisplayWidth = kNoteWidth;
    *m_fields << qz::TFieldsData{.FieldName = owner_, .DisplayName = owner_, .DisplayWidth = -2,
                                 .FieldType = QStringLiteral("C"), .Required = true, .Visible = false}
              << qz::TFieldsData{.FieldName = id, .DisplayName = QStringLiteral("纪录编号重复"), .DisplayWidth = -2,
                                 .FieldType = QStringLiteral("C"), .Required = true, .Visible = false};

    // A duplicate record id is drawn again once; still taken, the save is refused.
    m_checks = std::make_shared<qz::TCheckDataArray>(
        qz::TCheckDataArray{records::DuplicateCheck(m_kind.table, id, QStringLiteral("纪录编号重复"))});
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();

    // The opener sets Rights after construction; the base creation (which
    // presets the add flag) must not run after that.
    Create();
}

// Defaulted here, where the generated Ui class is complete; with only the header's forward
// declaration the unique_ptr could not delete it.
TQZAttachmentListForm::~TQZAttachmentListForm() = default;

TQZ3DLabel *TQZAttachmentListForm::HeaderLabel() const { return ui->QZ3DLabel1; }
QString TQZAttachmentListForm::HeaderText() const { return ui->QZ3DLabel1->Caption(); }

void TQZAttachmentListForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    Query->SetFieldsData(m_fields);
    DBGrid->SetGridFieldsData(m_fields);
    Query->SetCheckData(m_checks);
    DBGrid->LayoutFormName = m_kind.gridKey;
    DBGrid->LayoutTableName = m_kind.gridTable;
    DBGrid->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid->LayoutUserId = qz::CurrentUserId;
    DBGrid->LayoutKeepsOrder = m_kind.listKeepsOrder;
}

void TQZAttachmentListForm::FormShow()
{
    // Assigning through the pointers replaces the old entries, so showing the window again does
    // not pile up duplicates. The order entry is limited to this owner's rows: with an owner
    // column X and id 7, its condition is " X = " followed by the quoted 7.
    TQZAppPopForm::FormShow();
    *m_inserts = records::CreateStamps();
    *m_inserts << qz::TInsertData{.FieldName = m_kind.idColumn(), .Digits = 12, .Kind = QStringLiteral("T"),
                                  .Prefix = m_kind.idPrefix}
               << qz::TInsertData{.FieldName = m_kind.orderColumn(),
                                  .Condition = QLatin1Char(' ') + m_kind.ownerColumn + QStringLiteral(" = ") +
                                               qz::quoted(OwnerRecordID),
                                  .Kind = QStringLiteral("C")};
    Query->SetInsertData(m_inserts);
    *m_edits = records::EditStamps();
    Query->SetEditData(m_edits);

    // BuildHeader is pure virtual here, so the constructor could not call it. openDialog later
    // reads this text back from the label for the dialog.
    ui->QZ3DLabel1->SetCaption(BuildHeader());
    LoadList();
}

void TQZAttachmentListForm::LoadList()
{
    // The owner's id is bound as a parameter, while table and column names, which cannot be bound,
    // are joined in. The space after :OWNER keeps the sort text from running into the parameter's
    // name.
    Query->CloseData();
    Query->setSql(QStringLiteral("SELECT * FROM ") + m_kind.table + QStringLiteral(" WHERE ") + m_kind.ownerColumn +
                  QStringLiteral(" = :OWNER ") + m_kind.sortText());
    Query->setParam(QStringLiteral("OWNER"), OwnerRecordID);
    Query->OpenData();
}

TQZAttachmentEditForm *TQZAttachmentListForm::CreateEditDialog()
{
    auto *dialog = new TQZAttachmentEditForm(m_kind, this);
    dialog->setObjectName(m_kind.editFormName);
    return dialog;
}

void TQZAttachmentListForm::openDialog(bool add)
{
    // Editing needs a current row, so a closed or empty list stops here; adding skips the test,
    // since the first attachment starts from an empty list.
    if (!add && (!Query->isActive() || Query->isEmpty())) {
        qz::ShowWarningMessage(m_kind.emptyEditMessage);
        return;
    }
    // The dialog also has this window as its Qt parent. The unique_ptr deletes it on return, which
    // takes it off the parent's children, so an overriding CreateEditDialog must return a new
    // object that nothing else deletes.
    std::unique_ptr<TQZAttachmentEditForm> dialog(CreateEditDialog());
    dialog->EditDataSet = Query;
    dialog->Rights = Rights;
    dialog->OwnerRecordID = OwnerRecordID;
    dialog->HeaderText = HeaderText();
    dialog->OpenedForAdd = add;
    dialog->OpenedForEdit = !add;
    platform::DialogPresenter::current().execDialog(dialog.get());
}

void TQZAttachmentListForm::button_addClick() { openDialog(true); }
void TQZAttachmentListForm::button_editClick() { openDialog(false); }
void TQZAttachmentListForm::button_deleteClick() { records::DeleteAttachmentRow(m_kind, Query); }

void TQZAttachmentListForm::button_findClick()
{
    records::OpenOrExportAttachment(m_kind, Query, records::ExportPlace::List);
}
