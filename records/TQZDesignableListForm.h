#pragma once
// The designable list window: a tree of groups on the left and, on the
// right, the records of the selected node and of every node below it, in a
// grid whose columns come from a record layout table the administrator
// designs (captions, widths, find fields, sort choices). What such windows
// share lives here: the layout query and its update object, the grid with
// its per-user layout, the find dialog and its condition, the list query
// (node condition, find condition, sort choice), the columns built from the
// layout rows, the "设 置" step that rebuilds the window in place after a
// redesign, and moving the current record to another node.
//
// A window sets DBGrid1, QZTreeView, QZ3DLabel1, Panel6 and ProcessingPanel
// from its own form, then calls AttachListGrid().

#include "core/Descriptors.h"
#include "records/RecordKind.h"
#include "shell/forms/BaseForms.h"

#include <QStringList>
#include <functional>

class QLabel;
class QTreeWidgetItem;
class TQZ3DLabel;
class TQZNDBGrid;
namespace platform {
class UpdateSql;
}
namespace qz {
class TFindFormDialog;
class TQZTreeView;
}

class TQZDesignableListForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TQZDesignableListForm(QWidget *owner = nullptr);

    // ---- Components -----------------------------------------------------------
    TQZNDBGrid *DBGrid1 = nullptr;
    TQZQuery *QyFieldName;          // the layout rows
    platform::UpdateSql *UPFieldName;
    qz::TQZTreeView *QZTreeView = nullptr;
    qz::TFindFormDialog *FindFormDialog;
    TQZ3DLabel *QZ3DLabel1 = nullptr; // the find line
    QWidget *Panel6 = nullptr;        // the row of per-record buttons
    QLabel *ProcessingPanel = nullptr; // "正在处理数据......"

    // ---- Window state -----------------------------------------------------------
    QString FindCondition;
    QStringList SortCaptions;
    qz::TFieldsDataArrayPtr ColumnSettings;
    qz::TPrintFieldsArray PrintFields; // printable fields of the window
    bool AutoNumbering = false;

protected:
    // The grid over DS with row selection and footers, bound to Query.
    void AttachListGrid();
    // The window fills the main window's client area.
    void FitToMainWindow();
    // The grid keeps each user's layout in `layoutTable` under `formName`.
    void SetupGridLayout(const QString &formName, const QString &layoutTable);
    // Colours, the all-data statement and the pick-list hook of the find dialog.
    void SetupFindDialog(const QString &allDataSql,
                         std::function<void(QString &value, QString &id, QString &fieldName)> popup);
    // Runs the find dialog; when accepted, sets FindCondition and the find
    // line `caption` ("查找条件：" and the dialog's text) and returns true.
    bool RunFind(QString &caption);
    // Opens `head` (the table's SELECT) narrowed by FindCondition and
    // `nodeCondition`; an empty `sortOrder` is chosen from SortCaptions and
    // `sortFields` when there is a choice, else it becomes `defaultOrder`.
    // The grid does not repaint while the query opens; `showFindLine` runs
    // whether or not the opening succeeds.
    void OpenListQuery(const QString &head, const QString &nodeCondition, QString &sortOrder,
                       const QStringList &sortFields, const QString &defaultOrder,
                       const std::function<void()> &showFindLine);
    // The column settings entry of a layout row: caption, width, kind ("N",
    // "D" or "C"), find kind, shown; numbers sum in the footer, the number
    // column shows "合计:", the name column counts.
    qz::TFieldsData &SetLayoutColumn(int entry, const QString &fieldName, const QString &caption, int width,
                                     const QString &kind, const QString &findKind, const QString &idField,
                                     const QString &nameField);
    // A layout column's sort choice (only a sortable stored column may
    // become an ORDER BY: captions in SortCaptions, columns in `sortFields`)
    // and its print field.
    void AddSortAndPrintField(const QString &fieldName, const QString &caption, bool sortable, bool stored,
                              QStringList &sortFields);
    // A built-in column's entry.
    qz::TFieldsData &SetFixedColumn(int entry, const char *name, const char *caption, const char *kind,
                                    const char *findKind, bool required, bool visible);
    // The built-in columns after the layout's, from entry `entry` on (moved
    // past them); with `print`, the shown ones also become print fields.
    void SetFixedColumns(int &entry, const records::Columns &columns,
                         qz::TPrintFieldsArray *print = nullptr);
    // Hands ColumnSettings to the query, the grid and the find dialog.
    void ApplyColumnSettings();
    // "设 置" is the administrator's: false, with the warning, for anyone else.
    bool CheckSystemAdmin() const;
    // After a redesign: the layout rows reread, `afterReread` (may be empty),
    // the list closed, every user's grid layout dropped, then `rebuild`
    // (columns and list). The grid is hidden behind the processing panel
    // meanwhile, and shown again however the rebuild ends.
    void RebuildAfterRedesign(const std::function<void()> &afterReread, const std::function<void()> &rebuild);
    // Moves the current record to node `picked` through `column` as the
    // program's own change (no save checks); a failed move is cancelled.
    // No node picked, or the record's own node, moves nothing.
    void MoveCurrentRecord(const QString &column, const QString &picked);
    // The tree's current node becomes the selected node (`selectedNode`,
    // `selectedId`, `selectedName`; a node without an id stands for
    // `rootId`). Without a node the list closes, the selection goes back to
    // the root and false is returned.
    bool TakeTreeNode(QTreeWidgetItem *node, QTreeWidgetItem *&selectedNode, QString &selectedId,
                      QString &selectedName, const QString &rootId);
    // The rules before the edit dialog opens for the current record: a tree
    // with nodes below its root, a selected node, a record in the list.
    // False, with the rule's warning, when one fails.
    bool CheckEditable(bool nodeSelected, const QString &noNodesMessage, const QString &noNodeMessage,
                       const QString &noRecordMessage) const;
    // True when the tree holds nothing below its root.
    bool treeHasOnlyRoot() const;
    // A change left pending when an edit dialog went away is not kept.
    void CancelPendingEdit();
};
