#pragma once
// Paths and subtree filters over the four tree tables (member regions, the
// company and its departments, product types, accessory types). Each row has
// an id, a name and PRIOR_ID, the id of its parent; the top level hangs
// under "G001", which has no row of its own in the walks.
//
// Damaged data (a parent chain that loops, a child list that leads back to
// an ancestor) does not make the walks run forever: a node already visited
// is not visited again.

#include <QString>

namespace shell {

struct TreeTable {
    QString table;
    QString idColumn;
    QString nameColumn;
};

const TreeTable &regionTree();          // QZ_CLIENT_REGION_TABLE
const TreeTable &companyTree();         // SYS_COMPANY_TABLE
const TreeTable &endproductTypeTree();  // BOM_ENDPRODUCT_TYPE_TABLE
const TreeTable &adjunctTypeTree();     // QZ_ADJUNCT_TYPE_TABLE

// The display path of a node: the names from below the top down to the node
// itself, written one after the other without separator (a missing parent
// contributes nothing, the top "G001" never appears). Returns false and
// leaves `path` as it was when the id has no row.
bool GetTreePathName(const TreeTable &tree, const QString &id, QString &path);
bool GetRegionPathName(const QString &id, QString &path);
bool GetCompanyPathName(const QString &id, QString &path);
bool GetEndproductTypePathName(const QString &id, QString &path);
bool GetAdjunctTypePathName(const QString &id, QString &path);

// `filterSoFar` followed by one equality test on the id column per
// descendant of the node (not the node itself), depth first: a child, its
// descendants, then the next child, children in id order. With an alias
// each test is "<alias>.<ID> = '<id>'", joined by " OR "; without, it is
// " OR <ID> = '<id>'", or " <ID> = '<id>'" when the filter is still empty.
// Ids go in as quoted literals. A subtree of more than 100 descendants
// gets one "<ID> IN ('<id>',...)" instead of the equality tests, so a
// subtree of any size makes a statement SQLite takes. Callers put the
// node's own test in front, joined by " OR ", and enclose the whole in
// parentheses.
QString BuildSubtreeFilter(const TreeTable &tree, const QString &id, const QString &filterSoFar,
                           const QString &alias);
void BuildRegionSubtreeFilter(const QString &id, const QString &filterSoFar, const QString &alias,
                              QString &filter);
void BuildCompanySubtreeFilter(const QString &id, const QString &filterSoFar, const QString &alias,
                               QString &filter);
void BuildEndproductTypeSubtreeFilter(const QString &id, const QString &filterSoFar, const QString &alias,
                                      QString &filter);
void BuildAdjunctTypeSubtreeFilter(const QString &id, const QString &filterSoFar, const QString &alias,
                                   QString &filter);

} // namespace shell
