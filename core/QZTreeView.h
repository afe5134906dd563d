#pragma once
// A tree over a table with id, name and parent columns. It shows one root
// node that the window names and loads the children of a node from the
// database only when that node is first expanded: a node that may have
// children and has not been loaded carries one placeholder child "temp".
// Two SQL settings that the window gives (and may change before every
// expansion) say which rows are a node's children (slot 0) and how many
// there are (slot 1); the node's key goes between the head and the tail of
// each.

#include <QColor>
#include <QIcon>
#include <QList>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <functional>

namespace qz {

class TQZTreeView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(QString DataBaseName READ dataBaseName WRITE setDataBaseName)
    Q_PROPERTY(bool SetColor READ setColorFlag WRITE setSetColorFlag)
    Q_PROPERTY(QColor SelectColor READ selectColor WRITE setSelectColor)

public:
    // Caption of the placeholder child of a node not loaded yet.
    static inline const QString PlaceholderCaption = QStringLiteral("temp");
    // Image indexes of the nodes (the window's image list holds the pictures).
    enum ImageIndex { ImageClosed = 0, ImageExpanded = 1, ImageLeaf = 2 };

    explicit TQZTreeView(QWidget *parent = nullptr);
    ~TQZTreeView() override;

    QString dataBaseName() const { return m_databaseName; }
    void setDataBaseName(const QString &name) { m_databaseName = name; }
    // While set, the next change notification is swallowed (and the flag cleared).
    bool setColorFlag() const { return m_setColor; }
    void setSetColorFlag(bool on) { m_setColor = on; }
    QColor selectColor() const { return m_selectColor; }
    void setSelectColor(const QColor &c);

    QString RootId;   // id of the root node, as a rule "G001"
    QString RootName; // caption of the root node

    // The window's handlers, called from the component's own hooks once
    // HookTreeEvents has run. OnExpanding runs before a node not yet loaded
    // loads its children (it sets the slots for that level).
    std::function<void(QTreeWidgetItem *node)> OnExpanding;
    std::function<void(QTreeWidgetItem *node)> OnChange;
    std::function<void(QTreeWidgetItem *node, QStyleOptionViewItem &option)> OnCustomDrawItem;

    // Stores the settings of slot 0 (children) or 1 (count); other slots
    // change nothing. Key kinds: empty (no key in the SQL), "C" (the key
    // quoted as text), anything else (the key bare, as a number); kind "A"
    // in slot 1 gives every new node a placeholder without asking.
    void SetupTree(int slot, const QString &sqlHead, const QString &sqlTail, const QString &keyKind,
                   const QString &captionSuffix, int digits);
    // Installs the component's expanding, change and drawing hooks.
    void HookTreeEvents();
    // Clears the tree and builds the root, loading its first level.
    void BuildTree();
    // Adds a node under `parent` (none: at the top); slot 1 decides about
    // its placeholder.
    QTreeWidgetItem *AddTreeNode(QTreeWidgetItem *parent, const QString &name, const QString &id);
    // Deletes the node, with its descendants when forced; true when
    // something was deleted.
    bool DeleteTreeNode(QTreeWidgetItem *node, bool force);
    // Sets the caption of every node with this id; the names stay.
    void RenameNodesById(const QString &id, const QString &caption);
    void FindTreeNode(const QString &id, const QString &caption) { RenameNodesById(id, caption); }
    QString GetNodeId(const QTreeWidgetItem *node) const;
    QString GetNodeName(const QTreeWidgetItem *node) const;
    void SetNodeName(QTreeWidgetItem *node, const QString &name);
    bool ClearTree();

    QTreeWidgetItem *rootNode() const { return m_root; }
    // The node last reported by the change hook.
    QTreeWidgetItem *changedNode() const { return m_changed; }
    static bool isPlaceholder(const QTreeWidgetItem *node);
    // Whether the node is waiting to load its children.
    static bool isUnloaded(const QTreeWidgetItem *node);
    int imageIndex(const QTreeWidgetItem *node) const;
    // The pictures by image index.
    void setImages(const QList<QIcon> &images) { m_images = images; }

private:
    struct Slot {
        QString head, tail, kind, suffix, digits = QStringLiteral("0");
    };

    QTreeWidgetItem *InsertNode(QTreeWidgetItem *parent, const QString &id, const QString &name,
                                const QString &caption);
    void LoadChildren(QTreeWidgetItem *node);
    bool FreeNodeData();
    void setImage(QTreeWidgetItem *node, int index);
    void addPlaceholder(QTreeWidgetItem *node);
    // The SQL with the key between head and tail; empty when the key cannot
    // be written (a bare key that is not a number).
    static QString withKey(const Slot &slot, const QString &id, bool *ok);
    void nodeExpanded(QTreeWidgetItem *node);
    void nodeChanged(QTreeWidgetItem *current);
    void deleteNode(QTreeWidgetItem *node);

    QString m_databaseName;
    bool m_setColor = false;
    QColor m_selectColor;
    Slot m_slots[2];
    bool m_hooked = false;
    QTreeWidgetItem *m_root = nullptr;
    QTreeWidgetItem *m_changed = nullptr;
    QList<QIcon> m_images;

    friend class TreeItemDelegate;
};

} // namespace qz
