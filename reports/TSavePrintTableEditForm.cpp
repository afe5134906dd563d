/*
 * Lets the designer's user open, rename or delete the templates recorded for one report slot and
 * kind. The constructor wires the catalogue query, the grid and the title edit together once.
 * FormShow then copies the session fields into them, binds slot and kind and opens the query, so
 * those fields must be set before the dialog is shown. A delete passes through the query's
 * beforeDelete hook, which deletes the template data row or notes a file path in m_fileToRemove
 * for button_deleteClick to remove after the commit.
 */
#include "reports/TSavePrintTableEditForm.h"

#include "core/Common.h"
#include "core/InputMethods.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/Transaction.h"
#include "reports/TemplateCatalogue.h"
#include "reports/TemplateStorage.h"
#include "ui_TSavePrintTableEditForm.h"

#include <QFile>
#include <QScopeGuard>
#include <QPushButton>

namespace {

QString fieldText(TQZQuery *query, const char *name)
{
    return query->fieldByName(QString::fromLatin1(name))->text();
}

} // namespace

TSavePrintTableEditForm::TSavePrintTableEditForm(QWidget *parent)
    : TQZListPickDialog(parent), ui(std::make_unique<Ui::TSavePrintTableEditForm>())
{
    ui->setupUi(this);
    SetUpList(ui.get());
    // Adding is not offered here: a row without slot and kind could only be
    // cancelled. New templates are recorded by the designer's save-as.
    button_add->hide();
    button_All->hide();
    button_All->setEnabled(false);

    reports::BindCatalogue(Query, UpdateSQL1, QStringLiteral("PRINT_ID"));
    m_fields = reports::CatalogueColumns();
    Query->SetFieldsData(m_fields);
    DBGrid->SetGridFieldsData(m_fields);
    m_checks = reports::CatalogueIdChecks();
    Query->SetCheckData(m_checks);
    m_inserts = reports::CatalogueIdInserts();
    Query->SetInsertData(m_inserts);
    QZDBEdit1->setDataField(QStringLiteral("PRINT_NAME"));
    // Runs inside Query->DeleteData(); an Abort thrown from it keeps the catalogue row from being
    // deleted.
    Query->events().beforeDelete = [this](platform::DataSet &) { deleteTemplateOfRow(); };

    onClick(button_edit, [this] { button_editClick(); });
    onClick(button_delete, [this] { button_deleteClick(); });
}

TSavePrintTableEditForm::~TSavePrintTableEditForm() = default;

void TSavePrintTableEditForm::FormShow()
{
    QZDBEdit1->setColor(BrowseColor);
    QZDBEdit1->setColorNotOnFocus(BrowseColor);
    QZDBEdit1->setColorOnFocus(FocusColor);
    DBGrid->ColorOnFocus = BrowseColor;
    QPalette palette = DBGrid->palette();
    palette.setColor(QPalette::Base, BrowseColor);
    DBGrid->setPalette(palette);

    // An empty DatabaseName falls back to qz::QZCardDatabase. deleteTemplateOfRow uses the same
    // fallback, so its DELETE goes to the database whose transaction button_deleteClick opens.
    Query->setConnectionName(DatabaseName.isEmpty() ? qz::QZCardDatabase : DatabaseName);
    Query->SaveByKey = true;
    Query->SetSqlType(SqlType);
    qz::ApplyImeName(this, ImeName);
    QZDBEdit1->setProperty("ImeName", ImeName);

    // Year and month only: a WorkDate of 2024-05-17 becomes 20240517 and then 202405.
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

    Query->SetTableName(reports::kCatalogueTable);
    Query->setSql(QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX AND "
                                 "PRINT_TYPE = :PRINT_TYPE"));
    Query->setParam(QStringLiteral("PRINT_INDEX"), PrintIndex);
    Query->setParam(QStringLiteral("PRINT_TYPE"), TemplateKind);
    Query->OpenData();
    if (platform::Field *title = Query->findField(QStringLiteral("PRINT_NAME")))
        title->setDisplayWidth(60);
    DSStateChange();
}

void TSavePrintTableEditForm::button_editClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    Query->EditData();
    // Set after EditData has put the row into edit; it is the same kind by which FormShow filtered
    // the list.
    Query->fieldByName(QStringLiteral("PRINT_TYPE"))->setValue(TemplateKind);
}

// The catalogue row and its template data row go in one transaction; a
// template file is removed only after it committed.
void TSavePrintTableEditForm::button_deleteClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    m_fileToRemove.clear();
    // Clears the noted path on the early return and on exceptions too, so that a later delete
    // cannot remove a file noted by an earlier one.
    const auto forget = qScopeGuard([this] { m_fileToRemove.clear(); });
    {
        platform::Transaction transaction(Query->connectionName());
        Query->DeleteData();
        // Returning here skips the commit and also the file removal below, so the template file
        // stays when the row's deletion was not saved.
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
        // A row without an id has no file to look for; the catalogue row is then deleted alone.
        if (printId.isEmpty())
            return;
        const QString path = reports::templateFilePath(TemplateFolder, printId);
        if (path.isEmpty()) {
            qz::ShowWarningMessage(reports::templateIdRefusal(printId));
            throw platform::Abort();
        }
        // Only noted here, because a removed file could not be brought back if the transaction
        // failed.
        m_fileToRemove = path;
        return;
    }
    if (TemplateTable.isEmpty())
        return;
    // The table name comes from the caller: only a template data table of
    // the database is accepted; the id is bound.
    const QString table = reports::templateTableName(TemplateTable);
    // An empty table name skips the statement and counts as a failure, so the catalogue row stays
    // as well.
    const bool deleted =
        !table.isEmpty() &&
        qz::ExecSQL(DatabaseName.isEmpty() ? qz::QZCardDatabase : DatabaseName,
                    QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE PRINT_ID = ?"), {printId});
    if (!deleted) {
        qz::ShowWarningMessage(QStringLiteral("报表模板删除过程发生错误"));
        throw platform::Abort();
    }
}
