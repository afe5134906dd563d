#pragma once
// What the catalogue window and the item picker share: the item kind, the
// type tree and the type chosen in it, and the list of that type's items,
// read again only when the type changes.

#include "products/ItemKind.h"

#include <QString>

class QTreeWidgetItem;
class TQZQuery;
namespace platform {
class Query;
}
namespace qz {
class TQZTreeView;
}

namespace products {

class ItemTypeList {
public:
    explicit ItemTypeList(const ItemKind &kind);
    virtual ~ItemTypeList() = default;

    const ItemKind &Kind;
    qz::TQZTreeView *QZTreeView = nullptr;
    // The chosen type ("G001" and the root caption at first).
    QString TypeID = RootTypeId;
    QString TypeName;

    // Loads the list of the chosen type unless it is loaded already.
    virtual void LoadList() = 0;

protected:
    // The tree's change: no node closes `items`; otherwise the node's type
    // (the root's for the root) is taken and its list loaded unless loading
    // is held.
    void followTypeTree(QTreeWidgetItem *node, TQZQuery *items);
    // Whether a node of the tree is chosen; says `refusal` when none is.
    bool nodeChosen(const QString &refusal) const;
    // Whether an item may be added: the tree has types and a type (not the
    // root) is chosen; says why not otherwise.
    bool mayAddToType() const;
    // Opens `items` on `sql`, the type names of the lookup read first.
    void openTypeList(TQZQuery *items, platform::Query *types, const QString &sql);

    QString m_loadedTypeId;
    bool m_loadSuppressed = true;
};

} // namespace products
