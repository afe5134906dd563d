#include "reports/TSavePrintTableEditForm.h"

#include "core/Common.h"
#include "core/InputMethods.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "reports/TemplateStorage.h"
#include "core/Guarded.h"
#include "ui_TSavePrintTableEditForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QPushButton>

namespace {

const QString kCatalogue = QStringLiteral("SYS_PRINT_NAME_TABLE");

QString fieldText(TQZQuery *query, const char *name)
{
    return query->fieldByName(QString::fromLatin1(name))->text();
}

} // namespace

TSavePrintTableEditForm::TSavePrintTableEditForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSavePrintTableEditForm>())
{
    ui->setupUi(this);
    QZDBEdit1 = ui->QZDBEdit1;
    DBGrid = ui->DBGrid;
    button_Ok = ui->button_Ok;
    button_close = ui->button_close;
    button_add = ui->button_add;
    button_edit = ui->button_edit;
    button_delete = ui->button_delete;
    button_save = ui->button_save;
    button_cancel = ui->button_cancel;
    button_All = ui->button_All;
    // Adding is not offered here: a row without slot and kind could only be
    // cancelled. New templates are recorded by the designer's save-as.
    button_add->hide();
    button_All->hide();
    button_All->setEnabled(false);

    Query = new TQZQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setCachedUpdates(true);
    UpdateSQL1 = new platform::UpdateSql(this);
    qz::SetupTableStatements(UpdateSQL1, QStringLiteral("SYS_PRINT_NAME_TABLE"),
                             {QStringLiteral("PRINT_INDEX"), QStringLiteral("PRINT_ID")});
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    Query->setUpdateObject(UpdateSQL1);

    m_fields = qz::newFieldsDataArray();
    auto describe = [this](const char *name, const char *caption, const char *type, bool required, bool visible) {
        qz::TFieldsData d;
        d.FieldName = QString::fromLatin1(name);
        d.DisplayName = QString::fromUtf8(caption);
        d.FieldType = QString::fromLatin1(type);
        d.Required = required;
        d.Visible = visible;
        m_fields->append(d);
    };
    describe("PRINT_NAME", "报表名称", "C", true, true);
    describe("PRINT_INDEX", "", "C", true, false);
    describe("PRINT_ID", "序号", "C", true, false);
    describe("EDIT_NAME", "编辑人员", "C", false, true);
    describe("EDIT_DATE", "编辑日期", "D", false, true);
    describe("PRINT_TYPE", "", "C", true, false);
    Query->SetFieldsData(m_fields);
    DBGrid->SetGridFieldsData(m_fields);
    DBGrid->SetKeepHundredRows(true);

    m_checks = qz::newCheckDataArray();
    qz::TCheckData check;
    check.SqlHead = QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE ");
    check.Items[0].FieldName = QStringLiteral("PRINT_ID");
    check.Items[0].ColumnName = QStringLiteral("PRINT_ID");
    check.Items[0].ValueKind = QStringLiteral("C");
    check.TriggerField = QStringLiteral("PRINT_ID");
    check.Message = QStringLiteral("报表模板记录编号重复");
    check.IsDuplicateCheck = true;
    m_checks->append(check);
    Query->SetCheckData(m_checks);
    m_inserts = qz::newInsertDataArray();
    qz::TInsertData id;
    id.FieldName = QStringLiteral("PRINT_ID");
    id.Kind = QStringLiteral("T");
    id.Prefix = QStringLiteral("BX");
    m_inserts->append(id);
    Query->SetInsertData(m_inserts);

    DS = new TQZDataSource(Query, this);
    DS->setObjectName(QStringLiteral("DS"));
    Query->SetQZDS(DS);
    Query->SetDBNGride(DBGrid);
    Query->SetActiveControl(QStringLiteral("QZDBEdit1"));
    DBGrid->setDataSource(DS);
    QZDBEdit1->setDataSource(DS);
    QZDBEdit1->setDataField(QStringLiteral("PRINT_NAME"));

    DS->Button_Add = button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;
    DS->Button_Find = button_All;
    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };

    Query->events().beforeDelete = [this](platform::DataSet &) { deleteTemplateOfRow(); };

    auto on = [this](QPushButton *button, void (TSavePrintTableEditForm::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { qz::guarded(this, [&] { (this->*handler)(); }); });
    };
    on(button_Ok, &TSavePrintTableEditForm::button_OkClick);
    on(button_edit, &TSavePrintTableEditForm::button_editClick);
    on(button_save, &TSavePrintTableEditForm::button_saveClick);
    on(button_cancel, &TSavePrintTableEditForm::button_cancelClick);
    on(button_delete, &TSavePrintTableEditForm::button_deleteClick);
    connect(button_close, &QPushButton::clicked, this, [this] { reject(); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (Query->isActive() && !Query->isEmpty() && button_Ok->isEnabled())
            button_Ok->click();
    });
}

TSavePrintTableEditForm::~TSavePrintTableEditForm()
{
    try {
        Query->CloseData();
    } catch (...) {
    }
}

void TSavePrintTableEditForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    qz::guarded(this, [this] { FormShow(); });
}

void TSavePrintTableEditForm::FormShow()
{
    QZDBEdit1->setColor(BrowseColor);
    QZDBEdit1->setColorNotOnFocus(BrowseColor);
    QZDBEdit1->setColorOnFocus(FocusColor);
    DBGrid->ColorOnFocus = BrowseColor;
    QPalette palette = DBGrid->palette();
    palette.setColor(QPalette::Base, BrowseColor);
    DBGrid->setPalette(palette);

    Query->setConnectionName(DatabaseName.isEmpty() ? qz::QZCardDatabase : DatabaseName);
    Query->SaveByKey = true;
    Query->SetSqlType(SqlType);
    qz::ApplyImeName(this, ImeName);
    QZDBEdit1->setProperty("ImeName", ImeName);

    Query->MonthText = QString(WorkDate).remove(QLatin1Char('-')).left(6);
    Query->UserName = UserName;
    Query->WorkDate = WorkDate;
    Query->SetColorOnFocus(FocusColor);
    DS->RightAdd = DS->RightEdit = DS->RightDelete = true;
    DS->SetEditColor(EditColor);
    DS->SetBrowseColor(BrowseColor);
    DS->SetColorOnFocus(FocusColor);
    DS->SetActiveColor(true);
    DS->ActivateDataSource();

    Query->SetTableName(kCatalogue);
    Query->setSql(QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX AND "
                                 "PRINT_TYPE = :PRINT_TYPE"));
    Query->setParam(QStringLiteral("PRINT_INDEX"), PrintIndex);
    Query->setParam(QStringLiteral("PRINT_TYPE"), TemplateKind);
    Query->OpenData();
    if (platform::Field *title = Query->findField(QStringLiteral("PRINT_NAME")))
        title->setDisplayWidth(60);
    DSStateChange();
}

bool TSavePrintTableEditForm::editing() const { return Query->isActive() && Query->isEditing(); }

void TSavePrintTableEditForm::DSStateChange()
{
    button_Ok->setEnabled(button_add->isEnabled());
}

void TSavePrintTableEditForm::button_OkClick()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个记录"));
        return;
    }
    done(1);
}

void TSavePrintTableEditForm::button_editClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    Query->EditData();
    Query->fieldByName(QStringLiteral("PRINT_TYPE"))->setValue(TemplateKind);
}

void TSavePrintTableEditForm::button_saveClick()
{
    if (editing()) {
        Query->fieldByName(QStringLiteral("PRINT_NAME"))->setValue(QZDBEdit1->text());
        Query->PostData();
    }
    DBGrid->setFocus();
}

void TSavePrintTableEditForm::button_cancelClick()
{
    Query->CancelData();
    DBGrid->setFocus();
}

// The catalogue row and its template data row go in one transaction; a
// template file is removed only after it committed.
void TSavePrintTableEditForm::button_deleteClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    m_fileToRemove.clear();
    const auto forget = qScopeGuard([this] { m_fileToRemove.clear(); });
    {
        platform::Transaction transaction(Query->connectionName());
        Query->DeleteData();
        if (!Query->SaveDone())
            return;
        transaction.commit();
    }
    // A file that cannot be deleted stays; its catalogue row is gone.
    if (!m_fileToRemove.isEmpty())
        QFile::remove(m_fileToRemove);
}

void TSavePrintTableEditForm::deleteTemplateOfRow()
{
    const QString printId = fieldText(Query, "PRINT_ID");
    if (!TemplateFolder.isEmpty()) {
        if (printId.isEmpty())
            return;
        const QString path = reports::templateFilePath(TemplateFolder, printId);
        if (path.isEmpty()) {
            qz::ShowWarningMessage(reports::templateIdRefusal(printId));
            throw platform::Abort();
        }
        m_fileToRemove = path;
        return;
    }
    if (TemplateTable.isEmpty())
        return;
    // The table name comes from the caller: only a template data table of
    // the database is accepted; the id is bound.
    const QString table = reports::templateTableName(TemplateTable);
    const bool deleted =
        !table.isEmpty() &&
        qz::ExecSQL(DatabaseName.isEmpty() ? qz::QZCardDatabase : DatabaseName,
                    QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE PRINT_ID = ?"), {printId});
    if (!deleted) {
        qz::ShowWarningMessage(QStringLiteral("报表模板删除过程发生错误"));
        throw platform::Abort();
    }
}

void TSavePrintTableEditForm::reject()
{
    if (editing()) {
        qz::ShowWarningMessage(QStringLiteral("必须保存或取消新增、修改的数据"));
        return;
    }
    QDialog::reject();
}

void TSavePrintTableEditForm::closeEvent(QCloseEvent *event)
{
    if (editing()) {
        qz::ShowWarningMessage(QStringLiteral("必须保存或取消新增、修改的数据"));
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TSavePrintTableEditForm::keyPressEvent(QKeyEvent *event)
{
    auto press = [](QPushButton *b) {
        if (b->isEnabled() && b->isVisible())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_F6: press(button_edit); return;
    case Qt::Key_F7: press(button_delete); return;
    case Qt::Key_F8: press(button_save); return;
    case Qt::Key_F9: press(button_cancel); return;
    case Qt::Key_F12: press(button_close); return;
    case Qt::Key_F3:
        press(button_Ok);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!editing())
            press(button_Ok);
        return;
    case Qt::Key_F5:
        return; // adding is not offered
    default:
        QDialog::keyPressEvent(event);
    }
}
