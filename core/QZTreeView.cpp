/*
 * Shows a database hierarchy as a tree that loads each level when it is first expanded. SetupTree
 * stores two statements: slot 0 lists the children of a node, slot 1 counts them. InsertNode uses
 * the count to decide whether a new node gets a placeholder child, which makes it expandable;
 * nodeExpanded then has LoadChildren replace the placeholder with real rows, which pass through
 * InsertNode in turn. Call SetupTree and HookTreeEvents and set RootId and RootName before
 * BuildTree, since without the hook an expanded node loads nothing.
 */
#include "core/QZTreeView.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/Money.h"
#include "core/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStyledItemDelegate>

namespace qz {

namespace {
constexpr int IdRole = Qt::UserRole + 1;
constexpr int NameRole = Qt::UserRole + 2;
constexpr int RecordRole = Qt::UserRole + 3; // the node carries a node record
constexpr int ImageRole = Qt::UserRole + 4;

// Decides whether an id may go into a statement without quotes. " -12.50 " and ".5" pass; "",
// "12a" and "1e3" do not.
bool readsAsNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    return re.match(text).hasMatch();
}

bool hasRecord(const QTreeWidgetItem *node)
{
    // A role that was never set reads as false, which is how placeholders differ from real nodes.
    return node && node->data(0, RecordRole).toBool();
}
} // namespace

// Draws the selected node in SelectColor with white text, then lets the
// window's handler change the drawing.
class TreeItemDelegate : public QStyledItemDelegate {
public:
    explicit TreeItemDelegate(TQZTreeView *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_tree->m_hooked)
            return;
        if (option->state & QStyle::State_Selected) {
            // Setting both groups keeps the colour when the window is not the active one.
            for (auto group : {QPalette::Active, QPalette::Inactive}) {
                option->palette.setColor(group, QPalette::Highlight, m_tree->m_selectColor);
                option->palette.setColor(group, QPalette::HighlightedText, Qt::white);
            }
        }
        // Runs last, so the handler can override the selection colours set above.
        if (m_tree->OnCustomDrawItem)
            m_tree->OnCustomDrawItem(m_tree->itemFromIndex(index), *option);
    }

private:
    TQZTreeView *m_tree;
};

TQZTreeView::TQZTreeView(QWidget *parent) : QTreeWidget(parent), m_selectColor(colorFromBgr(0xC08000))
{
    setColumnCount(1);
    setHeaderHidden(true);
    setItemDelegate(new TreeItemDelegate(this));
    connect(this, &QTreeWidget::itemExpanded, this, &TQZTreeView::nodeExpanded);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { nodeChanged(current); });
}

TQZTreeView::~TQZTreeView()
{
    m_hooked = false;
    // Unhooked nodes still report to OnChange, so signals are blocked to keep clear() from calling
    // the handler during destruction.
    const QSignalBlocker block(this);
    clear();
}

void TQZTreeView::setSelectColor(const QColor &c)
{
    m_selectColor = c;
    viewport()->update();
}

void TQZTreeView::SetupTree(int slot, const QString &sqlHead, const QString &sqlTail,
                            const QString &keyKind, const QString &captionSuffix, int digits)
{
    if (slot != 0 && slot != 1)
        return;
    m_slots[slot] = Slot{sqlHead, sqlTail, keyKind, captionSuffix, QString::number(digits)};
}

void TQZTreeView::HookTreeEvents()
{
    m_hooked = true;
}

void TQZTreeView::BuildTree()
{
    m_selectColor = colorFromBgr(0xC08000);
    // Checked before anything is cleared, so a refused build leaves the old tree standing.
    if (RootId.isEmpty() || RootName.isEmpty()) {
        ShowWarningMessageTo(nullptr, QStringLiteral("没有节点ID或没有节点名称，不能建立节点"));
        return;
    }
    if (m_root)
        FreeNodeData();
    clear();
    m_root = nullptr;
    m_changed = nullptr;
    m_root = InsertNode(nullptr, RootId, RootName, RootName);
    if (!m_root)
        return;
    setImage(m_root, ImageClosed);
    // With events hooked, this expansion also loads the first level through nodeExpanded.
    m_root->setExpanded(true);
}

QTreeWidgetItem *TQZTreeView::InsertNode(QTreeWidgetItem *parent, const QString &id,
                                         const QString &name, const QString &caption)
{
    auto *node = new QTreeWidgetItem(QStringList{caption});
    node->setData(0, IdRole, id);
    node->setData(0, NameRole, name);
    node->setData(0, RecordRole, true);
    if (parent) {
        parent->addChild(node);
        if (parent->childCount() == 1)
            parent->setExpanded(true);
    } else {
        addTopLevelItem(node);
    }

    // A node under a parent without record, below the top, asks nothing.
    if (!hasRecord(parent) && parent)
        return node;

    const Slot &count = m_slots[1];
    // Kind A gives the node a placeholder without asking the database, so it may turn out empty
    // when expanded. A count statement, if set, still runs below.
    if (count.kind.toUpper() == QLatin1String("A"))
        addPlaceholder(node);
    if (count.head.isEmpty() || m_databaseName.isEmpty())
        return node;
    bool ok = true;
    // Without a key kind the count statement is its head alone.
    const QString sql = count.kind.isEmpty() ? count.head : withKey(count, id, &ok);
    // An id that does not fit the key kind leaves the node as it is, without a count.
    if (!ok)
        return node;
    if (StrToMoney(GetSQLValue(m_databaseName, sql)) > 0)
        addPlaceholder(node);
    return node;
}

// Builds head, key and tail by key kind. With head "... where pid=", id " 12 " and tail "order by
// id", kind C passes the id through quoted(), any other kind gives "... where pid=12 order by id",
// and an empty kind leaves the id out. When a bare key is not a number, ok becomes false and the
// text is empty, so check ok before running the statement.
QString TQZTreeView::withKey(const Slot &slot, const QString &id, bool *ok)
{
    *ok = true;
    if (slot.kind.isEmpty())
        return slot.head + QLatin1Char(' ') + slot.tail;
    if (slot.kind == QLatin1String("C"))
        return slot.head + quoted(id) + QLatin1Char(' ') + slot.tail;
    // A key written bare must read as a number.
    if (!readsAsNumber(id)) {
        *ok = false;
        return {};
    }
    return slot.head + id.trimmed() + QLatin1Char(' ') + slot.tail;
}

void TQZTreeView::addPlaceholder(QTreeWidgetItem *node)
{
    // A second placeholder would make the child count 2, and isUnloaded would no longer recognise
    // the node.
    for (int i = 0; i < node->childCount(); ++i)
        if (isPlaceholder(node->child(i)))
            return;
    node->addChild(new QTreeWidgetItem(QStringList{PlaceholderCaption}));
}

bool TQZTreeView::isPlaceholder(const QTreeWidgetItem *node)
{
    // The record test keeps a real node whose caption happens to equal PlaceholderCaption from
    // being taken for a placeholder.
    return node && !hasRecord(node) && node->text(0) == PlaceholderCaption;
}

bool TQZTreeView::isUnloaded(const QTreeWidgetItem *node)
{
    return node && node->childCount() == 1 && isPlaceholder(node->child(0));
}

void TQZTreeView::LoadChildren(QTreeWidgetItem *node)
{
    if (!isUnloaded(node))
        return;
    // The placeholder goes before any query, so each return below leaves the node childless, and
    // expanding it again does not ask again.
    delete node->takeChild(0);

    const Slot &list = m_slots[0];
    if (list.head.isEmpty())
        return;
    QString sql;
    if (list.kind.isEmpty()) {
        sql = list.head + QLatin1Char(' ') + list.tail;
    } else {
        if (!hasRecord(node)) {
            ShowWarningMessageTo(nullptr, QStringLiteral("节点空"));
            return;
        }
        bool ok = true;
        sql = withKey(list, GetNodeId(node), &ok);
        if (!ok)
            return;
    }
    if (m_databaseName.isEmpty())
        return;

    // The ids on the way up from this node: a row naming one of them again
    // would make the tree a cycle (damaged data) and is left out.
    QStringList path;
    // The path includes the node itself. Under node 5 with ancestors 2 and 1, a row with id 5, 2
    // or 1 is skipped, while an id that occurs in another branch is still added.
    for (QTreeWidgetItem *up = node; up; up = up->parent())
        if (hasRecord(up))
            path << GetNodeId(up);

    std::unique_ptr<QSqlQuery> q = OpenQuery(m_databaseName, sql);
    const bool padded = list.digits != QLatin1String("0");
    while (q->next()) {
        const QString id = q->value(0).toString();
        const QString name = q->value(1).toString();
        if (path.contains(id))
            continue;
        // Padding and suffix shape the caption only; the node record keeps the name as read.
        QString caption = padded ? PadZeros(name, list.digits.toInt()) : name;
        caption += list.suffix;
        if (QTreeWidgetItem *child = InsertNode(node, id, name, caption)) {
            setImage(node, ImageClosed);
            // InsertNode has already run the count, so a child without a placeholder is drawn as a
            // leaf.
            setImage(child, child->childCount() == 0 ? ImageLeaf : ImageClosed);
        }
    }
}

// Takes name before id, the reverse of InsertNode, and changes the tree only, not the database.
QTreeWidgetItem *TQZTreeView::AddTreeNode(QTreeWidgetItem *parent, const QString &name, const QString &id)
{
    QTreeWidgetItem *node = InsertNode(parent, id, name, name);
    if (node) {
        if (parent)
            setImage(parent, ImageClosed);
        setImage(node, node->childCount() == 0 ? ImageLeaf : ImageClosed);
    }
    return node;
}

// Works from the bottom up, so m_root and m_changed are reset even when they point at a
// descendant. Deleting an item detaches it from its parent, which is what ends the loop.
void TQZTreeView::deleteNode(QTreeWidgetItem *node)
{
    while (node->childCount() > 0)
        deleteNode(node->child(0));
    if (node == m_root)
        m_root = nullptr;
    if (node == m_changed)
        m_changed = nullptr;
    delete node;
}

bool TQZTreeView::DeleteTreeNode(QTreeWidgetItem *node, bool force)
{
    if (!node)
        return false;
    // A placeholder counts as a child, so a node that was never expanded is refused too unless
    // force is set.
    if (node->childCount() > 0 && !force) {
        ShowWarningMessageTo(nullptr, QStringLiteral("请先删除该节点的子节点"));
        return false;
    }
    deleteNode(node);
    // The current node may just have lost its last child, so its image is chosen anew.
    if (QTreeWidgetItem *selected = currentItem())
        setImage(selected, selected->childCount() == 0 ? ImageLeaf : ImageClosed);
    return true;
}

// Changes the caption of every loaded node with this id; the stored name stays, and SetNodeName
// changes that.
void TQZTreeView::RenameNodesById(const QString &id, const QString &caption)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (hasRecord(*it) && GetNodeId(*it) == id)
            (*it)->setText(0, caption);
}

QString TQZTreeView::GetNodeId(const QTreeWidgetItem *node) const
{
    return hasRecord(node) ? node->data(0, IdRole).toString() : QString();
}

QString TQZTreeView::GetNodeName(const QTreeWidgetItem *node) const
{
    return hasRecord(node) ? node->data(0, NameRole).toString() : QString();
}

void TQZTreeView::SetNodeName(QTreeWidgetItem *node, const QString &name)
{
    if (hasRecord(node))
        node->setData(0, NameRole, name);
}

bool TQZTreeView::FreeNodeData()
{
    clear();
    m_root = nullptr;
    m_changed = nullptr;
    return true;
}

bool TQZTreeView::ClearTree()
{
    try {
        if (m_root)
            FreeNodeData();
        clear();
        m_root = nullptr;
        m_changed = nullptr;
        return true;
    } catch (...) {
        ShowWarningMessageTo(nullptr, QStringLiteral("节点数据清除过程发生错误"));
        return false;
    }
}

int TQZTreeView::imageIndex(const QTreeWidgetItem *node) const
{
    const QVariant v = node ? node->data(0, ImageRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

void TQZTreeView::setImage(QTreeWidgetItem *node, int index)
{
    // The index is kept even when m_images has no such picture, so imageIndex still reports it.
    node->setData(0, ImageRole, index);
    if (index >= 0 && index < m_images.size())
        node->setIcon(0, m_images.at(index));
}

void TQZTreeView::nodeExpanded(QTreeWidgetItem *node)
{
    if (!m_hooked)
        return;
    if (isUnloaded(node)) {
        // The handler runs before the slots are read, so it can still call SetupTree for this
        // node.
        if (OnExpanding)
            OnExpanding(node);
        LoadChildren(node);
    }
    // Must follow LoadChildren, which sets the closed image on the node for each child it adds.
    setImage(node, ImageExpanded);
}

void TQZTreeView::nodeChanged(QTreeWidgetItem *current)
{
    if (!m_hooked) {
        if (OnChange)
            OnChange(current);
        return;
    }
    m_changed = current;
    // One-shot flag: the next change is recorded in m_changed but not passed to OnChange.
    if (m_setColor) {
        m_setColor = false;
        return;
    }
    if (OnChange)
        OnChange(current);
}

} // namespace qz
