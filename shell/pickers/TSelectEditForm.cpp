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
#include "platform/data/UpdateSql.h"
#include "schema/Schema.h"
#include "core/Guarded.h"
#include "ui_TSelectEditForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

TSelectEditForm::TSelectEditForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TSelectEditForm>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    m_stack = ui->EditStack;
    QZEdit1 = ui->QZEdit1;
    QZDBEdit1 = ui->QZDBEdit1;
    DBGrid = ui->DBGrid;
    button_All = ui->button_All;
    button_add = ui->button_add;
    button_edit = ui->button_edit;
    button_delete = ui->button_delete;
    button_save = ui->button_save;
    button_cancel = ui->button_cancel;
    button_Ok = ui->button_Ok;
    button_close = ui->button_close;
    qz::setTag(QZEdit1, 4);
    m_stack->setCurrentWidget(QZEdit1);

    Query = new TQZQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    UpdateSQL1 = new platform::UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    DS = new TQZDataSource(Query, this);
    DS->setObjectName(QStringLiteral("DS"));

    // Column descriptions: the value column (named when bound) and the audit columns.
    m_fields = qz::newFieldsDataArray(5);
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
    DBGrid->SetKeepHundredRows(true);

    Query->SetSqlType(qz::CurrentSqlType);
    Query->setCachedUpdates(true);
    Query->setUpdateObject(UpdateSQL1);
    Query->SetActiveControl(QStringLiteral("QZDBEdit1"));
    Query->SetDBNGride(DBGrid);
    Query->SetQZDS(DS);
    Query->events().afterScroll = [this](platform::DataSet &) { showCurrentValue(); };
    Query->events().afterPost = [this](platform::DataSet &) { showCurrentValue(); };
    DBGrid->setDataSource(DS);
    QZDBEdit1->setDataSource(DS);

    DS->Button_Add = button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;
    DS->Button_Find = button_All;
    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };

    connect(button_add, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { button_addClick(); }); });
    connect(button_edit, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { button_editClick(); }); });
    connect(button_delete, &QPushButton::clicked, this,
            [this] { qz::guarded(this, [this] { button_deleteClick(); }); });
    connect(button_save, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { button_saveClick(); }); });
    connect(button_cancel, &QPushButton::clicked, this,
            [this] { qz::guarded(this, [this] { button_cancelClick(); }); });
    connect(button_Ok, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { button_OkClick(); }); });
    connect(button_close, &QPushButton::clicked, this, [this] { button_closeClick(); });
    connect(button_All, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { ShowAll(); }); });
    connect(QZEdit1, &QLineEdit::returnPressed, this,
            [this] { qz::guarded(this, [this] { Search(QZEdit1->text()); }); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (Query->isActive() && !Query->isEmpty())
            button_Ok->click();
    });
}

TSelectEditForm::~TSelectEditForm()
{
    try {
        Query->CloseData();
    } catch (...) {
    }
}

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
    m_caption = caption;
    m_field = t->column(field.trimmed())->name;
    m_table = t->name;
    m_baseSelect = QStringLiteral("SELECT *  FROM ") + m_table + QStringLiteral(" ORDER BY ") + m_field;
    Query->SetTableName(m_table);
    Query->setSql(m_baseSelect);

    QZDBEdit1->setDataField(m_field);
    (*m_fields)[0].FieldName = m_field;
    (*m_fields)[0].DisplayName = caption;
    DBGrid->SetGridFieldsData(m_fields);

    const QString &F = m_field;
    const QString &T = m_table;
    qz::SetupTableStatements(UpdateSQL1, T, {F});

    Label1->setText(caption);
    setWindowTitle(caption + QStringLiteral("数据选择编辑窗口"));

    m_checks->clear();
    qz::TCheckData check;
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

void TSelectEditForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    qz::guarded(this, [this] {
        m_inserts->clear();
        qz::TInsertData name;
        name.FieldName = QStringLiteral("CREATE_NAME");
        name.Kind = QStringLiteral("A");
        name.Value = qz::CurrentUserName;
        qz::TInsertData date;
        date.FieldName = QStringLiteral("CREATE_DATE");
        date.Kind = QStringLiteral("A");
        date.Value = qz::ServerDate;
        *m_inserts << name << date;
        m_edits->clear();
        qz::TEditData editName;
        editName.FieldName = QStringLiteral("EDIT_NAME");
        editName.Value = qz::CurrentUserName;
        qz::TEditData editDate;
        editDate.FieldName = QStringLiteral("EDIT_DATE");
        editDate.Value = qz::ServerDate;
        *m_edits << editName << editDate;

        Query->MonthText = QString(qz::ServerDate).remove(QLatin1Char('-')).left(6);
        Query->UserName = qz::CurrentUserName;
        Query->WorkDate = qz::ServerDate;
        Query->SetColorOnFocus(qz::DefaultFocusColor);

        DS->ActivateDataSource();
        DS->RightAdd = DS->RightEdit = DS->RightDelete = true;
        DS->ApplyRightsToButtons();
        DS->SetEditColor(qz::DefaultEditColor);
        DS->SetBrowseColor(qz::DefaultBrowseColor);
        DS->SetColorOnFocus(qz::DefaultFocusColor);
        DS->ApplyStateToControls();
        QZDBEdit1->setProperty("ImeName", qz::CurrentImeName);
        if (!m_table.isEmpty())
            Query->OpenData();
        if (Query->fieldCount() > 0)
            Query->field(0)->setDisplayWidth(60);
        DSStateChange();
    });
}

bool TSelectEditForm::editing() const { return Query->isActive() && Query->isEditing(); }

void TSelectEditForm::DSStateChange()
{
    if (editing()) {
        Label1->setText(m_caption);
        m_stack->setCurrentWidget(QZDBEdit1);
    } else {
        Label1->setText(QStringLiteral("按回车键进行查找"));
        m_stack->setCurrentWidget(QZEdit1);
    }
    button_Ok->setEnabled(button_add->isEnabled());
    QZDBEdit1->setReadOnly(!editing());
}

void TSelectEditForm::showCurrentValue()
{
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
    Query->setParam(QStringLiteral("QZSEARCH"), QStringLiteral("%") + qz::likeEscaped(text.trimmed()) + QStringLiteral("%"));
    Query->OpenData();
    QZEdit1->setFocus();
}

void TSelectEditForm::ShowAll()
{
    if (m_table.isEmpty())
        return;
    Query->CloseData();
    Query->setSql(m_baseSelect);
    Query->OpenData();
}

void TSelectEditForm::button_addClick() { Query->AppendData(); }

void TSelectEditForm::button_editClick()
{
    if (!Query->isEmpty())
        Query->EditData();
}

void TSelectEditForm::button_deleteClick()
{
    if (!Query->isEmpty())
        Query->DeleteData();
}

void TSelectEditForm::button_saveClick()
{
    if (editing()) {
        Query->fieldByName(m_field)->setValue(QZDBEdit1->text());
        Query->PostData();
    }
    DBGrid->setFocus();
}

void TSelectEditForm::button_cancelClick()
{
    Query->CancelData();
    DBGrid->setFocus();
}

void TSelectEditForm::button_OkClick()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个记录"));
        return;
    }
    done(QDialog::Accepted);
}

void TSelectEditForm::button_closeClick() { reject(); }

void TSelectEditForm::reject()
{
    if (editing()) {
        qz::ShowWarningMessage(QStringLiteral("必须保存或取消新增、修改的数据"));
        return;
    }
    QDialog::reject();
}

void TSelectEditForm::closeEvent(QCloseEvent *event)
{
    if (editing()) {
        qz::ShowWarningMessage(QStringLiteral("必须保存或取消新增、修改的数据"));
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TSelectEditForm::keyPressEvent(QKeyEvent *event)
{
    auto press = [](QPushButton *b) {
        if (b->isEnabled())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_F5: press(button_add); return;
    case Qt::Key_F6: press(button_edit); return;
    case Qt::Key_F7: press(button_delete); return;
    case Qt::Key_F8: press(button_save); return;
    case Qt::Key_F9: press(button_cancel); return;
    case Qt::Key_F12: press(button_close); return;
    case Qt::Key_F3:
        if (button_Ok->isEnabled() && !editing())
            button_Ok->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return; // the search box handles Enter itself
    default:
        QDialog::keyPressEvent(event);
    }
}
