/*
 * Connects the type tree with the list of the chosen type's items. A change in the tree goes
 * through followTypeTree, which updates TypeID and TypeName and then calls the LoadList that the
 * derived class supplies. QZTreeView starts as null and must be set before these methods run, and
 * loading stays held until a derived class clears m_loadSuppressed.
 */
#include "products/ItemTypeList.h"

#include "core/Common.h"
#include "core/QZTreeView.h"
#include "core/TQZQuery.h"
#include "platform/data/Query.h"
#include "products/CatalogueRules.h"

namespace products {

ItemTypeList::ItemTypeList(const ItemKind &kind) : Kind(kind), TypeName(kind.rootCaption) {}

void ItemTypeList::followTypeTree(QTreeWidgetItem *node, TQZQuery *items)
{
    if (!node)
        items->CloseData();
    // Runs while loading is held too, so the chosen type is up to date when loading is released.
    ReadChosenType(Kind, QZTreeView, node, TypeID, TypeName);
    if (node && !m_loadSuppressed)
        LoadList();
}

bool ItemTypeList::nodeChosen(const QString &refusal) const
{
    if (QZTreeView->currentItem())
        return true;
    qz::ShowWarningMessage(refusal);
    return false;
}

bool ItemTypeList::mayAddToType() const
{
    QTreeWidgetItem *root = QZTreeView->topLevelItem(0);
    // The first top-level item is the root of the tree; without children there is no type to put
    // an item under.
    if (!root || root->childCount() == 0) {
        qz::ShowWarningMessage(Kind.noTypesYet);
        return false;
    }
    QTreeWidgetItem *node = QZTreeView->currentItem();
    // A node without a parent is the root, which stands for no type of its own.
    if (!node || !node->parent()) {
        qz::ShowWarningMessage(Kind.chooseTypeNode);
        return false;
    }
    return true;
}

void ItemTypeList::openTypeList(TQZQuery *items, platform::Query *types, const QString &sql)
{
    if (!types->isActive())
        types->open();
    items->CloseData();
    items->setSql(sql);
    items->OpenData();
}

} // namespace products
