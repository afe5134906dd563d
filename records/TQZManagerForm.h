#pragma once
// The manager window: every record of one kind, of all members (or items),
// narrowed by a node of a tree on the left and by a find condition, in a
// chosen sort order, with link buttons under the grid to the record's
// other windows and a template print with its Excel export.
//
// What a manager does in the same way whatever it lists:
//   - the tree (a region tree of the members or a type tree of the items):
//     root id and name, the children statement and the child-count statement
//     by level (lazy loading; the deepest level gets no count), and the
//     subtree condition of a node (the node's own id OR its descendants);
//   - the first find when the window is shown: OK takes the find dialog's
//     condition ("(" + lines + ")", none for all data) and asks for the sort
//     order; Cancel gives CancelCondition and CancelSortClause, titled
//     "查找条件：不显示资料", and asks nothing;
//   - "查找F10": a new condition, a new sort question, a reload;
//   - the reload: BaseSql + " AND " + find condition + " AND " + tree
//     condition + sort clause, then OpenData; the title label shows the
//     find caption. The tree condition is the selected node's subtree; the
//     root adds none. Without KeepTreeConditionOnReload a reload for the
//     node already loaded (after a find) adds none either, so the list covers
//     every node until another node is chosen; with it the list always
//     matches the selected node;
//   - link buttons (AddLinkButton): the empty-list message, the browse right
//     of a linked program, the button disabled while its window is open;
//   - the template print (PrintTemplate) over the window's Query.
//
// A manager derives from TQZManagerForm, sets BaseSql, the sort options, the
// cancel condition, the tree (UseRegionTree or UseTree), its descriptors,
// update objects and links in its constructor or FormCreate, and calls the
// base FormCreate/FormShow. The find dialog's value pickers go to
// FindFormDialog->PopupWindow.
//
//   class TClientGiftForm : public TQZManagerForm { ... };
//   BaseSql = "SELECT B.CLIENT_ID,...,A.* FROM QZ_CLIENT_GIFT_TABLE A,QZ_CLIENT_TABLE B WHERE ...";
//   SortOptions = {{"按赠送日期排序", " ORDER BY A.GIFT_DATE,A.GIFT_ID"}, ...};
//   CancelCondition = "A.CLIENT_RECORD_ID ='CLIENT_RECORD_ID'";
//   UseRegionTree(QStringLiteral("B"));
//   AddLinkButton({"相关会员资料", "没有会员礼品记录", {}, [this](const TUserRights &) { ... }});

#include "core/Descriptors.h"
#include "shell/forms/BaseForms.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QPushButton;
class QTreeWidgetItem;
class QWidget;
class QFrame;
class TQZ3DLabel;
class TQZNDBGrid;
class TSelectPrintTableForm;
namespace platform {
class Query;
}
namespace qz {
class TFindFormDialog;
class TQZTreeView;
}
namespace Ui {
class TQZManagerForm;
}

class TQZManagerForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TQZManagerForm(QWidget *owner = nullptr);
    ~TQZManagerForm() override;

    // ---- Components -----------------------------------------------------------
    qz::TQZTreeView *QZTreeView;
    TQZ3DLabel *QZ3DLabel1; // the find caption above the grid
    TQZNDBGrid *DBGrid1;
    QFrame *Panel6;         // the row under the grid
    QWidget *Panel3;        // the link buttons, centred in Panel6
    qz::TFindFormDialog *FindFormDialog;

    // ---- What the derived window sets ---------------------------------------------
    QString BaseSql;         // the statement up to and including its own WHERE condition
    QString CancelCondition; // matches no row: the list of a cancelled first find
    QString CancelSortClause;
    // Captions and clauses of the sort chooser (four or six). A cancelled
    // chooser gives SortDefaultClause, or the first option's clause when
    // that is empty.
    QList<QPair<QString, QString>> SortOptions;
    QString SortDefaultClause;
    // Instead of SortOptions: asks for the sort clause itself (empty: none).
    std::function<QString()> AskSortClause;
    bool KeepTreeConditionOnReload = false;

    // The tree. Children statement head (followed by the quoted node id),
    // its tail, the child-count head, and the deepest level whose children
    // still get a count; the subtree condition of a node below the root.
    struct TreeKind {
        QString RootId;
        QString RootName;
        QString ChildrenHead;
        QString ChildrenTail;
        QString CountHead;
        int LastCountedLevel = 3;
        std::function<QString(const QString &id)> SubtreeCondition;
    };
    void UseTree(const TreeKind &kind);
    // The member region tree ("G001" "会员区域"), conditions on `alias`.CLIENT_REGION_ID.
    void UseRegionTree(const QString &alias);
    // The member region subtree condition of the manager windows.
    static QString RegionSubtreeCondition(const QString &id, const QString &alias);

    // A link button: the empty-list message (none: the button does nothing
    // on an empty list), the linked program whose browse right is needed
    // (group "会员服务管理"; none: no check), and what it opens, given the
    // rights read. The button is disabled while the handler runs.
    struct LinkButton {
        QString Caption;
        QString EmptyMessage;
        QString RightsProgram;
        std::function<void(const TUserRights &rights)> Open;
        bool NeedsBrowseState = false; // also nothing while the list is being edited
    };
    QPushButton *AddLinkButton(const LinkButton &link);
    QList<QPushButton *> LinkButtons() const { return m_links; }

    // The template print: caption, index, the data-set link ("M,Form.Query";
    // empty: none), the Excel report name, the print fields and the Excel
    // fields (field, caption) in order.
    struct TemplatePrint {
        QString Caption;
        QString Index;
        QString DataSetLink;
        QString DetailLink;
        QString ReportName;
        qz::TPrintFieldsArray PrintFields;
        QList<QPair<QString, QString>> ExcelFields;
    };
    void PrintTemplate(const TemplatePrint &print);
    // Called by PrintTemplate with the print window set up, before it shows
    // (tests read it there); nothing by default.
    std::function<void(TSelectPrintTableForm &)> OnPrintPrepared;

    // ---- Window state ---------------------------------------------------------------
    QString SelectedID;
    QString SelectedName;
    QString QueriedID; // the node the list was last loaded for
    QString FindCondition;
    QString FindCaption;
    QString SortClause;
    bool Loaded = false;
    bool Loading = true; // tree selections load nothing until the first load

    // ---- Handlers -----------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    // The first find and the first load (FormShow calls it).
    void FirstFind();
    // Loads the list for the selected node, the find condition and the sort clause.
    void ReloadList();
    // The condition of the selected node for the next load (empty: none).
    QString TreeCondition() const;
    void QZTreeViewChange(QTreeWidgetItem *node);
    void QZTreeViewExpanding(QTreeWidgetItem *node);
    int LevelOf(const QTreeWidgetItem *node) const;

    // The member queries of a manager over member rows, made by
    // UseMemberQueries: the region names (behind the rows' lookup field
    // CLIENT_REGION_NAME) and the member layout (captions, the member card).
    TQZQuery *QyClientRegion = nullptr;
    TQZQuery *QyClientFieldName = nullptr;
    void UseMemberQueries();
    // One column description of a manager list: type "C"/"N"/"D", the find
    // alias and kind, shown or hidden, footer, display width, money cells
    // (digit count; width 21 for 12 digits), required.
    static qz::TFieldsData Column(const QString &name, const QString &caption, const char *type, const char *alias,
                                  const char *find, bool visible = true, const char *footer = "", int width = 0,
                                  int moneyDigits = 0, bool required = false);

protected:
    bool event(QEvent *event) override;
    // Reads the find dialog after OK into FindCondition and FindCaption.
    void takeFindResult();
    void refreshCaption();
    bool listEmpty() const;

private:
    std::unique_ptr<Ui::TQZManagerForm> m_ui;
    TreeKind m_tree;
    QList<QPushButton *> m_links;
};
