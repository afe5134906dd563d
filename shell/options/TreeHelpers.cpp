/*
 * Walks trees stored as id and parent id, upwards to build a display path and downwards to build
 * an SQL condition. A TreeTable supplies the table and column names, so one routine for each
 * direction serves the four trees and the named functions merely choose the tree. The upward walk
 * reads one row per level, while the downward walk loads the whole table once and then works in
 * memory. Both keep a set of visited ids, which is what ends them on looping data.
 */
#include "shell/options/TreeHelpers.h"

#include "core/Common.h"
#include "core/SqlDialect.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace shell {

namespace {

// The upward walk stops when a PRIOR_ID equals this id, before trying to read a row for it.
const QString kTopId = QStringLiteral("G001");

// PRIOR_ID and name of a node; false when it has no row.
bool readNode(const TreeTable &tree, const QString &id, QString &priorId, QString &name)
{
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // TreeTable; the id is bound.
    const QVariant row = qz::GetSQLRow(qz::QZCardDatabase,
                                       QStringLiteral("SELECT PRIOR_ID, %1 FROM %2 WHERE %3 = ?")
                                           .arg(tree.nameColumn, tree.table, tree.idColumn),
                                       {id});
    // Returning here leaves both output strings untouched.
    if (row.isNull())
        return false;
    const QVariantList values = row.toList();
    priorId = values.value(0).toString();
    name = values.value(1).toString();
    return true;
}

// Subtrees up to this many descendants get one equality test each, the
// form saved conditions and users know; larger ones one IN list, which
// SQLite takes at any length (a chain of ORs fails at its expression depth
// limit, about 1,000 terms).
constexpr qsizetype kMaxEqualityTests = 100;

// The descendants of a node, depth first, children in id order. The whole
// tree is read in one statement and walked in memory.
QStringList descendantsOf(const TreeTable &tree, const QString &id)
{
    // Maps a parent id to the ids of its children. The ORDER BY of the query puts each list in id
    // order, because rows are appended as they arrive.
    QHash<QString, QStringList> children;
    {
        // The inner block destroys the query before the walk starts, so no statement stays open on
        // the table meanwhile.
        std::unique_ptr<QSqlQuery> q = qz::OpenQuery(
            qz::QZCardDatabase,
            QStringLiteral("SELECT %1, PRIOR_ID FROM %2 ORDER BY %1").arg(tree.idColumn, tree.table));
        while (q->next())
            children[q->value(1).toString()] << q->value(0).toString();
    }
    QStringList out;
    // The start node counts as visited from the outset, so a loop leading back to it cannot list
    // it as its own descendant.
    QSet<QString> visited{id};
    // A stack of (children list, next index), so deep chains need no recursion.
    QList<QPair<const QStringList *, qsizetype>> stack;
    static const QStringList none;
    // Hands out pointers into the hash, which stay valid only because the hash is not changed once
    // the walk has begun. constFind is used since operator[] would insert an entry for a leaf and
    // could move the others.
    auto childrenOf = [&](const QString &node) {
        const auto it = children.constFind(node);
        return it == children.constEnd() ? &none : &it.value();
    };
    stack.append({childrenOf(id), 0});
    while (!stack.isEmpty()) {
        auto &top = stack.last();
        if (top.second >= top.first->size()) {
            stack.removeLast();
            continue;
        }
        // The index moves on before the child is pushed, so the walk resumes at the next sibling.
        // The id is copied because the append below may move the stack's storage and leave `top`
        // dangling. With A and B under the start and A1 under A, the result is A, A1, B.
        const QString child = top.first->at(top.second++);
        if (visited.contains(child))
            continue;
        visited.insert(child);
        out << child;
        stack.append({childrenOf(child), 0});
    }
    return out;
}

} // namespace

const TreeTable &regionTree()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TreeTable t{QStringLiteral("QZ_CLIENT_REGION_TABLE"), QStringLiteral("CLIENT_REGION_ID"),
                             QStringLiteral("CLIENT_REGION_NAME")};
    return t;
}

const TreeTable &companyTree()
{
    static const TreeTable t{QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("COMPANY_ID"),
                             QStringLiteral("COMPANY_NAME")};
    return t;
}

const TreeTable &endproductTypeTree()
{
    static const TreeTable t{QStringLiteral("BOM_ENDPRODUCT_TYPE_TABLE"), QStringLiteral("ENDPRODUCT_TYPE_ID"),
                             QStringLiteral("ENDPRODUCT_TYPE_NAME")};
    return t;
}

const TreeTable &adjunctTypeTree()
{
    static const TreeTable t{QStringLiteral("QZ_ADJUNCT_TYPE_TABLE"), QStringLiteral("ADJUNCT_TYPE_ID"),
                             QStringLiteral("ADJUNCT_TYPE_NAME")};
    return t;
}

bool GetTreePathName(const TreeTable &tree, const QString &id, QString &path)
{
    QString priorId;
    QString name;
    if (!readNode(tree, id, priorId, name))
        return false;
    QString result = name;
    QSet<QString> visited{id};
    // For c under b under a under G001 the result grows from "c" to "bc" to "abc", then the prior
    // id is G001 and the loop ends.
    while (priorId != kTopId && !visited.contains(priorId)) {
        visited.insert(priorId);
        QString parentPrior;
        QString parentName;
        if (!readNode(tree, priorId, parentPrior, parentName))
            break; // a missing parent contributes nothing
        result.prepend(parentName);
        priorId = parentPrior;
    }
    // The path is assigned only here, so a failed lookup of the node itself leaves the caller's
    // text alone.
    path = result;
    return true;
}

bool GetRegionPathName(const QString &id, QString &path) { return GetTreePathName(regionTree(), id, path); }
bool GetCompanyPathName(const QString &id, QString &path) { return GetTreePathName(companyTree(), id, path); }
bool GetEndproductTypePathName(const QString &id, QString &path)
{
    return GetTreePathName(endproductTypeTree(), id, path);
}
bool GetAdjunctTypePathName(const QString &id, QString &path)
{
    return GetTreePathName(adjunctTypeTree(), id, path);
}

QString BuildSubtreeFilter(const TreeTable &tree, const QString &id, const QString &filterSoFar,
                           const QString &alias)
{
    const QStringList ids = descendantsOf(tree, id);
    const QString column = alias.isEmpty() ? tree.idColumn : alias + QLatin1Char('.') + tree.idColumn;
    QString filter = filterSoFar;
    // With an empty filter and the ids X and Y, the alias t gives "t.ID = 'X' OR t.ID = 'Y'"; no
    // alias gives the same without "t." but with a leading blank.
    auto add = [&](const QString &test) {
        if (!alias.isEmpty())
            filter += (filter.isEmpty() ? QString() : QStringLiteral(" OR ")) + test;
        else
            filter += (filter.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" OR ")) + test;
    };
    // A leaf has no ids, so it takes this branch and returns the filter as it came in; the IN form
    // therefore never gets an empty list. 100 descendants still get equality tests, 101 get IN.
    if (ids.size() <= kMaxEqualityTests) {
        for (const QString &child : ids)
            add(column + QStringLiteral(" = ") + qz::quoted(child));
        return filter;
    }
    QStringList quoted;
    quoted.reserve(ids.size());
    for (const QString &child : ids)
        quoted << qz::quoted(child);
    add(column + QStringLiteral(" IN (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
    return filter;
}

void BuildRegionSubtreeFilter(const QString &id, const QString &filterSoFar, const QString &alias,
                              QString &filter)
{
    // The result is complete before it is assigned, so `filter` may be the same string as
    // `filterSoFar`. The four wrappers share one signature, which lets them be passed as function
    // pointers.
    filter = BuildSubtreeFilter(regionTree(), id, filterSoFar, alias);
}

void BuildCompanySubtreeFilter(const QString &id, const QString &filterSoFar, const QString &alias,
                               QString &filter)
{
    filter = BuildSubtreeFilter(companyTree(), id, filterSoFar, alias);
}

void BuildEndproductTypeSubtreeFilter(const QString &id, const QString &filterSoFar, const QString &alias,
                                      QString &filter)
{
    filter = BuildSubtreeFilter(endproductTypeTree(), id, filterSoFar, alias);
}

void BuildAdjunctTypeSubtreeFilter(const QString &id, const QString &filterSoFar, const QString &alias,
                                   QString &filter)
{
    filter = BuildSubtreeFilter(adjunctTypeTree(), id, filterSoFar, alias);
}

} // namespace shell
