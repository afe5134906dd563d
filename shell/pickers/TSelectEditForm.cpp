/*
 * Edits one pick-list table in a grid and lets the user pick a row from it. SetLookupTable must
 * succeed first: it checks the table and column against the schema, then builds the statements,
 * captions and duplicate check from them. FormShow fills in the user and date for the audit
 * columns and opens the data. One stacked area holds either the search box or the field editor,
 * and DSStateChange swaps them with the editing state. Search and ShowAll replace the statement of
 * the same query.
 */
#include "shell/pickers/TSelectEditForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/SqlDialect.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "core/Tag.h"
#include "platform/data/Field.h"
#include "schema/Schema.h"
#include "core/Guarded.h"
#include "ui_TSelectEditForm.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

TSelectEditForm::TSelectEditForm(QWidget *parent)
    : TQZListPickDialog(parent), ui(std::make_unique<Ui::TSelectEditForm>())
{
    ui->setupUi(this);
    SetUpList(ui.get());
    // The search box takes Enter.
    EnterPicks = false;
    Label1 = ui->Label1;
    m_stack = ui->EditStack;
    QZEdit1 = ui->QZEdit1;
    qz::setTag(QZEdit1, 4);
    m_stack->setCurrentWidget(QZEdit1);

    // Column descriptions: the value column (named when bound) and the audit columns.
    m_fields = qz::newFieldsDataArray(5);
    // The first entry stays blank here because the value column is known only once SetLookupTable
    // writes its name and caption into m_fields.
    const struct {
        const char *name;
        const char *caption;
        const char *type;
    } cols[5] = {{"", "", "C"},
                 {"CREATE_NAME", "建档人员", "C"},
                 {"CREATE_DATE", "建档日期", "D"},
                 {"EDIT_NAME", "修改人员", "C"},
                 {"EDIT_DATE", "修改日期", "D"}};
    for (int i = 0; i < 5; ++i) {
        qz::TFieldsData &f = (*m_fields)[i];
        f.FieldName = QString::fromLatin1(cols[i].name);
        f.DisplayName = QString::fromUtf8(cols[i].caption);
        f.FieldType = QString::fromLatin1(cols[i].type);
        f.Visible = true;
    }
    (*m_fields)[0].Required = true;
    Query->SetFieldsData(m_fields);
    DBGrid->SetGridFieldsData(m_fields);
    // These three arrays are handed over empty and filled later through the same pointers,
    // m_checks in SetLookupTable and the other two in FormShow. Change their contents in place; a
    // new array would have to be handed to Query again.
    m_checks = qz::newCheckDataArray();
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();
    Query->SetCheckData(m_checks);
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);

    QZDBEdit1->setColorNotOnFocus(qz::DefaultBrowseColor);
    QZDBEdit1->setColor(qz::DefaultBrowseColor);
    QZDBEdit1->setColorOnFocus(qz::DefaultFocusColor);
    QZEdit1->setColor(QColor(0xFF, 0xFF, 0x2F));
    QZEdit1->setColorOnFocus(QColor(0xFF, 0xFF, 0x2F));
    QZEdit1->setColorNotOnFocus(QColor(0xFF, 0xFF, 0x2F));
    DBGrid->ColorOnFocus = qz::DefaultBrowseColor;

    Query->SetSqlType(qz::CurrentSqlType);
    // Moving to another row or posting one copies its value into the search box, so the box shows
    // the current row while nothing is being edited.
    Query->events().afterScroll = [this](platform::DataSet &) { showCurrentValue(); };
    Query->events().afterPost = [this](platform::DataSet &) { showCurrentValue(); };

    onClick(button_add, [this] { button_addClick(); });
    onClick(button_edit, [this] { button_editClick(); });
    onClick(button_delete, [this] { button_deleteClick(); });
    onClick(button_All, [this] { ShowAll(); });
    connect(QZEdit1, &QLineEdit::returnPressed, this,
            [this] { qz::guarded(this, [this] { Search(QZEdit1->text()); }); });
}

TSelectEditForm::~TSelectEditForm() = default;

// All checks come before the first assignment, so a refused call leaves an earlier binding as it
// was.
bool TSelectEditForm::SetLookupTable(const QString &field, const QString &caption, const QString &table)
{
    // The table name cannot be bound, so only the pick-list tables of the
    // database are accepted, and the value column must be one of theirs.
    const QString trimmed = table.trimmed();
    const QStringList pickLists = schema::tablesOfFamily(schema::TableFamily::PickList);
    const schema::Table *t = schema::findTable(trimmed);
    if (!t || !pickLists.contains(t->name, Qt::CaseInsensitive) || !t->column(field.trimmed())) {
        qz::ShowWarningMessage(QStringLiteral("选择数据表错误: ") + trimmed);
        return false;
    }
    // From here on the names come from the schema and not from the caller's text, because they are
    // joined into SQL. For example, " QZ_PAY_MODEL_TABLE " is trimmed, looked up and replaced by
    // the schema's own spelling.
    m_caption = caption;
    m_field = t->column(field.trimmed())->name;
    m_table = t->name;
    m_baseSelect = QStringLiteral("SELECT *  FROM ") + m_table + QStringLiteral(" ORDER BY ") + m_field;
    Query->SetTableName(m_table);
    Query->setSql(m_baseSelect);

    QZDBEdit1->setDataField(m_field);
    (*m_fields)[0].FieldName = m_field;
    (*m_fields)[0].DisplayName = caption;
    // The grid is given the descriptions again now that the first one has its name and caption.
    DBGrid->SetGridFieldsData(m_fields);

    const QString &F = m_field;
    const QString &T = m_table;
    qz::SetupTableStatements(UpdateSQL1, T, {F});

    Label1->setText(caption);
    setWindowTitle(caption + QStringLiteral("数据选择编辑窗口"));

    // Emptied first, so that binding the window a second time does not keep the check of the
    // former table.
    m_checks->clear();
    qz::TCheckData check;
    // For PAY_MODEL this gives "SELECT PAY_MODEL FROM QZ_PAY_MODEL_TABLE WHERE ", with the
    // condition left to the item that names the same column.
    check.SqlHead = QStringLiteral("SELECT ") + F + QStringLiteral(" FROM ") + T + QStringLiteral(" WHERE ");
    check.Items[0].FieldName = F;
    check.Items[0].ColumnName = F;
    check.Items[0].ValueKind = QStringLiteral("C");
    check.TriggerField = F;
    check.Message = caption + QStringLiteral("重复");
    check.IsDuplicateCheck = true;
    check.CheckControl = QZDBEdit1;
    m_checks->append(check);
    return true;
}

void TSelectEditForm::FormShow()
{
    // Who made and who changed a row, and when: the signed-on user and the
    // work date.
    const QString fixed = QStringLiteral("A");
    *m_inserts = {{.FieldName = QStringLiteral("CREATE_NAME"), .Value = qz::CurrentUserName, .Kind = fixed},
                  {.FieldName = QStringLiteral("CREATE_DATE"), .Value = qz::ServerDate, .Kind = fixed}};
    *m_edits = {{.FieldName = QStringLiteral("EDIT_NAME"), .Value = qz::CurrentUserName},
                {.FieldName = QStringLiteral("EDIT_DATE"), .Value = qz::ServerDate}};

    // Year and month without the dash: "2024-03-15" becomes "20240315" and then "202403".
    Query->MonthText = QString(qz::ServerDate).remove(QLatin1Char('-')).left(6);
    Query->UserName = qz::CurrentUserName;
    Query->WorkDate = qz::ServerDate;
    Query->SetColorOnFocus(qz::DefaultFocusColor);

    DS->ActivateDataSource();
    // The rights have to be set before ApplyRightsToButtons, which passes them on to the buttons.
    DS->RightAdd = DS->RightEdit = DS->RightDelete = true;
    DS->ApplyRightsToButtons();
    DS->SetEditColor(qz::DefaultEditColor);
    DS->SetBrowseColor(qz::DefaultBrowseColor);
    DS->SetColorOnFocus(qz::DefaultFocusColor);
    DS->ApplyStateToControls();
    QZDBEdit1->setProperty("ImeName", qz::CurrentImeName);
    if (!m_table.isEmpty())
        Query->OpenData();
    // An unbound window may have no fields at all, so the first one is touched only when it
    // exists.
    if (Query->fieldCount() > 0)
        Query->field(0)->setDisplayWidth(60);
    // Brings caption, visible editor and read-only state into line with the data before the user
    // sees the window.
    DSStateChange();
}

// While a row is edited the label shows the column's caption above the field editor; otherwise it
// tells the user that Enter searches, above the search box.
void TSelectEditForm::DSStateChange()
{
    if (editing()) {
        Label1->setText(m_caption);
        m_stack->setCurrentWidget(QZDBEdit1);
    } else {
        Label1->setText(QStringLiteral("按回车键进行查找"));
        m_stack->setCurrentWidget(QZEdit1);
    }
    TQZListPickDialog::DSStateChange();
    QZDBEdit1->setReadOnly(!editing());
}

void TSelectEditForm::showCurrentValue()
{
    // Without a current row the box keeps its text, so a search that finds nothing leaves the
    // typed words there to be corrected.
    if (m_field.isEmpty() || !Query->isActive() || Query->isEmpty() || !Query->findField(m_field))
        return;
    QZEdit1->setText(Query->fieldByName(m_field)->text());
}

void TSelectEditForm::Search(const QString &text)
{
    if (m_table.isEmpty())
        return;
    Query->CloseData();
    Query->setSql(QStringLiteral("SELECT * FROM ") + m_table + QStringLiteral(" WHERE ") + m_field +
                  QStringLiteral(" LIKE :QZSEARCH") + qz::kLikeEscape + QStringLiteral(" ORDER BY ") + m_field);
    // The text is bound as a parameter, and its own wildcards are escaped to match literally.
    // Typing " abc " searches for "%abc%"; a blank text gives "%%", which matches every row whose
    // value is not null.
    Query->setParam(QStringLiteral("QZSEARCH"), QStringLiteral("%") + qz::likeEscaped(text.trimmed()) + QStringLiteral("%"));
    Query->OpenData();
    QZEdit1->setFocus();
}

void TSelectEditForm::ShowAll()
{
    if (m_table.isEmpty())
        return;
    // Goes back to the unfiltered statement that SetLookupTable prepared; the search box is not
    // cleared here.
    Query->CloseData();
    Query->setSql(m_baseSelect);
    Query->OpenData();
}

void TSelectEditForm::button_addClick() { Query->AppendData(); }

void TSelectEditForm::button_editClick()
{
    // Editing needs a current row, so the click does nothing on an empty list; deleting follows
    // the same rule.
    if (!Query->isEmpty())
        Query->EditData();
}

void TSelectEditForm::button_deleteClick()
{
    if (!Query->isEmpty())
        Query->DeleteData();
}
