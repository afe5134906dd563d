#include "products/ItemTypeList.h"

#include "core/TQZQuery.h"
#include "platform/data/Query.h"
#include "products/CatalogueRules.h"

namespace products {

ItemTypeList::ItemTypeList(const ItemKind &kind) : Kind(kind), TypeName(kind.rootCaption) {}

void ItemTypeList::followTypeTree(QTreeWidgetItem *node, TQZQuery *items)
{
    if (!node)
        items->CloseData();
    ReadChosenType(Kind, QZTreeView, node, TypeID, TypeName);
    if (node && !m_loadSuppressed)
        LoadList();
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
