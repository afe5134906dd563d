/*
 * Gives a tree-and-grid window its shared steps, which the deriving window calls in its own order.
 * Columns are written into ColumnSettings and handed out by ApplyColumnSettings; TakeTreeNode and
 * RunFind supply the node and the FindCondition that OpenListQuery turns into one statement for
 * Query. The entries of ColumnSettings must exist before a column is set, and the grid, tree and
 * panel pointers must be assigned before the methods that use them run.
 */
#include "records/TQZDesignableListForm.h"

#include "records/BehindPanel.h"

#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/UpdateSql.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QLabel>
#include <QTreeWidgetItem>

namespace {
const QString kFindHead = QStringLiteral("查找条件：");
}

TQZDesignableListForm::TQZDesignableListForm(QWidget *owner) : TQZDForm(owner)
{
    QyFieldName = new TQZQuery(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    UPFieldName = new platform::UpdateSql(this);
    UPFieldName->setObjectName(QStringLiteral("UPFieldName"));
    FindFormDialog = new qz::TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));
}

void TQZDesignableListForm::AttachListGrid()
{
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setFooterVisible(true);
    DBGrid1->setDataSource(DS);
    Query->SetDBNGride(DBGrid1);
}

void TQZDesignableListForm::FitToMainWindow()
{
    // Both sizes are set or neither: a client area 1280 wide and 800 high gives 1270 by 765, while
    // a height of 35 would leave nothing.
    if (qz::MainClientHeight > 35 && qz::MainClientWidth > 10) {
        setFixedHeight(qz::MainClientHeight - 35);
        setFixedWidth(qz::MainClientWidth - 10);
    }
}

void TQZDesignableListForm::SetupGridLayout(const QString &formName, const QString &layoutTable)
{
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->LayoutFormName = formName;
    DBGrid1->LayoutTableName = layoutTable;
    DBGrid1->LayoutKeepsOrder = true;
    DBGrid1->LayoutUserId = qz::CurrentUserId;
    DBGrid1->LayoutDatabaseName = qz::QZCardDatabase;
}

void TQZDesignableListForm::SetupFindDialog(const QString &allDataSql,
                                            std::function<void(QString &, QString &, QString &)> popup)
{
    FindFormDialog->setColorOnFocus(qz::DefaultFocusColor);
    FindFormDialog->setColor(qz::DefaultEditColor);
    FindFormDialog->setColorNotOnFocus(qz::DefaultEditColor);
    FindFormDialog->AllDataSQL = allDataSql;
    FindFormDialog->PopupWindow = std::move(popup);
}

bool TQZDesignableListForm::RunFind(QString &caption)
{
    if (!FindFormDialog->Execute())
        return false;
    // The brackets hold an OR together once OpenListQuery adds the node: (A OR B) AND N. Without
    // them AND would bind first and A would match under any node. Cancelling has already returned
    // with the old condition intact.
    if (FindFormDialog->IsAllData())
        FindCondition.clear();
    else
        FindCondition = QStringLiteral("(") + FindFormDialog->GetFindWhere().join(QString()) + QStringLiteral(")");
    caption = kFindHead + FindFormDialog->GetFindText();
    return true;
}

void TQZDesignableListForm::OpenListQuery(const QString &head, const QString &nodeCondition, QString &sortOrder,
                                          const QStringList &sortFields, const QString &defaultOrder,
                                          const std::function<void()> &showFindLine)
{
    // With head "SELECT * FROM T", find condition "(A = 1)" and node condition "N = 2" this
    // becomes "SELECT * FROM T WHERE (A = 1) AND N = 2". So `head` must not bring its own WHERE, a
    // node condition containing OR needs its own brackets, and the sort text must start with a
    // space.
    QString sql = head;
    if (!nodeCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") +
               (FindCondition.isEmpty() ? QString() : FindCondition + QStringLiteral(" AND ")) + nodeCondition;
    else if (!FindCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + FindCondition;
    // The chooser words each choice "按…排序" itself.
    if (sortOrder.isEmpty() && SortCaptions.size() >= 2)
        sortOrder = qz::SelectSortOrder(SortCaptions, sortFields, QString(), QStringLiteral("排序方式选择"));
    // The default is written back to the caller's sortOrder too, so the chooser does not appear
    // again until the caller empties it.
    if (sortOrder.isEmpty())
        sortOrder = defaultOrder;
    Query->CloseData();
    Query->setSql(sql + sortOrder);
    // Repainting must be switched on again on both paths, or a failed open would leave the grid
    // frozen. The error is then passed on to the caller.
    DBGrid1->setUpdatesEnabled(false);
    try {
        Query->OpenData();
    } catch (...) {
        DBGrid1->setUpdatesEnabled(true);
        showFindLine();
        throw;
    }
    DBGrid1->setUpdatesEnabled(true);
    showFindLine();
}

qz::TFieldsData &TQZDesignableListForm::SetLayoutColumn(int entry, const QString &fieldName, const QString &caption,
                                                        int width, const QString &kind, const QString &findKind,
                                                        const QString &idField, const QString &nameField)
{
    qz::TFieldsData &d = (*ColumnSettings)[entry];
    d.FieldName = fieldName;
    d.DisplayName = caption;
    d.DisplayWidth = width;
    d.FieldType = kind;
    d.FindKind = findKind;
    d.Required = false;
    d.Visible = true;
    // The later tests win: a numeric column that is also idField ends with "合计:", not a sum. A
    // column matching none of them keeps the footer its entry already had.
    if (d.FieldType == QLatin1String("N"))
        d.FooterValue = QStringLiteral("@Sum");
    if (fieldName == idField)
        d.FooterValue = QStringLiteral("合计:");
    else if (fieldName == nameField)
        d.FooterValue = QStringLiteral("@Count");
    return d;
}

void TQZDesignableListForm::AddSortAndPrintField(const QString &fieldName, const QString &caption, bool sortable,
                                                 bool stored, QStringList &sortFields)
{
    // Caption and field are added together so that both lists keep the same positions. Nothing is
    // cleared here; a caller building the columns again must empty the lists first or the choices
    // double.
    if (sortable && stored) {
        SortCaptions.append(caption);
        sortFields.append(fieldName);
    }
    PrintFields.append({fieldName, caption, QStringLiteral("M"), true, true});
}

qz::TFieldsData &TQZDesignableListForm::SetFixedColumn(int entry, const char *name, const char *caption,
                                                       const char *kind, const char *findKind, bool required,
                                                       bool visible)
{
    qz::TFieldsData &d = (*ColumnSettings)[entry];
    // Only the caption is read as UTF-8; the other texts must stay within Latin-1.
    d.FieldName = QString::fromLatin1(name);
    d.DisplayName = QString::fromUtf8(caption);
    d.FieldType = QString::fromLatin1(kind);
    d.FindKind = QString::fromLatin1(findKind);
    d.Required = required;
    d.Visible = visible;
    return d;
}

void TQZDesignableListForm::SetFixedColumns(int &entry, const records::Columns &columns,
                                            qz::TPrintFieldsArray *print)
{
    // Hidden columns take an entry as well and are left out only of printing: starting at 5, three
    // columns fill 5 to 7 and leave `entry` at 8.
    for (const auto &c : columns) {
        const qz::TFieldsData &d = SetFixedColumn(entry++, c.field, c.caption, c.type, c.find, c.required, !c.hidden);
        if (print && !c.hidden)
            print->append({d.FieldName, d.DisplayName, QStringLiteral("M"), true, true});
    }
}

void TQZDesignableListForm::ApplyColumnSettings()
{
    Query->SetFieldsData(ColumnSettings);
    DBGrid1->SetGridFieldsData(ColumnSettings);
    FindFormDialog->SetFindFields(ColumnSettings);
}

bool TQZDesignableListForm::CheckSystemAdmin() const
{
    if (qz::IsSystemAdmin)
        return true;
    qz::ShowWarningMessage(QStringLiteral("只有系统管理员才能设置"));
    return false;
}

void TQZDesignableListForm::RebuildAfterRedesign(const std::function<void()> &afterReread,
                                                 const std::function<void()> &rebuild)
{
    records::RunBehindPanel(ProcessingPanel, DBGrid1, [&] {
        QyFieldName->CloseData();
        QyFieldName->OpenData();
        if (afterReread)
            afterReread();
        Query->CloseData();
        // Saved layouts describe the old columns, so they go before rebuild() sets up the new
        // ones.
        DBGrid1->ResetLayoutAllUsers();
        rebuild();
    });
}

void TQZDesignableListForm::MoveCurrentRecord(const QString &column, const QString &picked)
{
    if (picked.isEmpty() || picked == Query->fieldValue(column).toString())
        return;
    try {
        // Set before editing starts, so the whole change counts as the program's own.
        Query->ProgramChange = true;
        Query->EditData();
        Query->setFieldValue(column, picked);
        Query->PostData(); // clears ProgramChange
    } catch (...) {
        // PostData did not get to clear the flag, and left on it would carry over to the user's
        // next save. EditData itself may have failed, hence the isEditing test. The exception
        // stops here.
        Query->ProgramChange = false;
        if (Query->isEditing())
            Query->CancelData();
    }
}

bool TQZDesignableListForm::TakeTreeNode(QTreeWidgetItem *node, QTreeWidgetItem *&selectedNode, QString &selectedId,
                                         QString &selectedName, const QString &rootId)
{
    if (!node) {
        Query->CloseData();
        selectedId = rootId;
        selectedName.clear();
        selectedNode = nullptr;
        return false;
    }
    selectedNode = node;
    selectedId = QZTreeView->GetNodeId(node);
    if (selectedId.isEmpty())
        selectedId = rootId;
    selectedName = QZTreeView->GetNodeName(node);
    return true;
}

bool TQZDesignableListForm::CheckEditable(bool nodeSelected, const QString &noNodesMessage,
                                          const QString &noNodeMessage, const QString &noRecordMessage) const
{
    // The tests run from the tree down to the record, so the user is told of the most basic
    // obstacle first.
    if (treeHasOnlyRoot()) {
        qz::ShowWarningMessage(noNodesMessage);
        return false;
    }
    if (!nodeSelected) {
        qz::ShowWarningMessage(noNodeMessage);
        return false;
    }
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(noRecordMessage);
        return false;
    }
    return true;
}

bool TQZDesignableListForm::treeHasOnlyRoot() const
{
    // An empty tree has no item 0 and counts as root only; further top-level items are not looked
    // at.
    const QTreeWidgetItem *root = QZTreeView->topLevelItem(0);
    return !root || root->childCount() == 0;
}

void TQZDesignableListForm::CancelPendingEdit()
{
    // After a completed save the query is no longer editing, so this does nothing.
    if (Query->isEditing())
        Query->CancelData();
}
