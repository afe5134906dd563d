#include "records/TQZAttachmentListForm.h"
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

qz::TFieldsData column(const QString &name, const QString &caption, const char *type, bool required, bool shown)
{
    qz::TFieldsData f;
    f.FieldName = name;
    f.DisplayName = caption;
    f.FieldType = QString::fromLatin1(type);
    f.Required = required;
    f.Visible = shown;
    if (!shown)
        f.DisplayWidth = -2;
    return f;
}

qz::TInsertData generated(const QString &field, const char *kind, const QString &value = {})
{
    qz::TInsertData d;
    d.FieldName = field;
    d.Kind = QString::fromLatin1(kind);
    d.Value = value;
    return d;
}

} // namespace

TQZAttachmentListForm::TQZAttachmentListForm(const records::AttachmentKind &kind, QWidget *owner)
    : TQZAppPopForm(owner), m_kind(kind), ui(std::make_unique<Ui::TQZAttachmentListForm>())
{
    setWindowTitle(m_kind.listCaption);
    setFixedSize(790, 450);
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

    m_fields = qz::newFieldsDataArray();
    *m_fields << column(order, QStringLiteral("序号"), "N", true, true)
              << column(title, m_kind.titleCaption(), "C", true, true)
              << column(QStringLiteral("NOTE"), QStringLiteral("备注"), "C", false, true)
              << column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), "C", false, true)
              << column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), "D", false, true)
              << column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), "C", false, true)
              << column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), "D", false, true)
              << column(owner_, owner_, "C", true, false)
              << column(id, QStringLiteral("纪录编号重复"), "C", true, false);

    // A duplicate record id is drawn again once; still taken, the save is refused.
    qz::TCheckData check;
    check.SqlHead = QStringLiteral("SELECT ") + id + QStringLiteral(" FROM ") + m_kind.table + QStringLiteral(" WHERE ");
    check.Items[0].FieldName = id;
    check.Items[0].ColumnName = id;
    check.Items[0].ValueKind = QStringLiteral("C");
    check.TriggerField = id;
    check.ResultField.clear();
    check.Message = QStringLiteral("纪录编号重复");
    check.IsDuplicateCheck = true;
    m_checks = std::make_shared<qz::TCheckDataArray>(qz::TCheckDataArray{check});
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();

    // The opener sets Rights after construction; the base creation (which
    // presets the add flag) must not run after that.
    Create();
}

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
    DBGrid->LayoutKeepsOrder = true;
}

void TQZAttachmentListForm::FormShow()
{
    TQZAppPopForm::FormShow();
    m_inserts->clear();
    *m_inserts << generated(QStringLiteral("CREATE_NAME"), "A", qz::CurrentUserName)
               << generated(QStringLiteral("CREATE_DATE"), "A", qz::ServerDate);
    qz::TInsertData idValue = generated(m_kind.idColumn(), "T");
    idValue.Prefix = m_kind.idPrefix;
    idValue.Digits = 12;
    qz::TInsertData orderValue = generated(m_kind.orderColumn(), "C");
    orderValue.Condition = QLatin1Char(' ') + m_kind.ownerColumn + QStringLiteral(" = ") + qz::quoted(OwnerRecordID);
    *m_inserts << idValue << orderValue;
    Query->SetInsertData(m_inserts);
    m_edits->clear();
    *m_edits << qz::TEditData{QStringLiteral("EDIT_NAME"), {}, qz::CurrentUserName}
             << qz::TEditData{QStringLiteral("EDIT_DATE"), {}, qz::ServerDate};
    Query->SetEditData(m_edits);

    ui->QZ3DLabel1->SetCaption(BuildHeader());
    LoadList();
}

void TQZAttachmentListForm::LoadList()
{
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
    if (!add && (!Query->isActive() || Query->isEmpty())) {
        qz::ShowWarningMessage(m_kind.emptyEditMessage);
        return;
    }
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
