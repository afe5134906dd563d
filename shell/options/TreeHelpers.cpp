#include "shell/options/TreeHelpers.h"

#include "core/Common.h"
#include "core/SqlDialect.h"

#include <QSet>
#include <QStringList>
#include <QVariant>

namespace shell {

namespace {

const QString kTopId = QStringLiteral("G001");

// PRIOR_ID and name of a node; false when it has no row.
bool readNode(const TreeTable &tree, const QString &id, QString &priorId, QString &name)
{
    const QVariant row = qz::GetSQLRow(qz::QZCardDatabase,
                                       QStringLiteral("SELECT PRIOR_ID, %1 FROM %2 WHERE %3 = ?")
                                           .arg(tree.nameColumn, tree.table, tree.idColumn),
                                       {id});
    if (row.isNull())
        return false;
    const QVariantList values = row.toList();
    priorId = values.value(0).toString();
    name = values.value(1).toString();
    return true;
}

void appendDescendants(const TreeTable &tree, const QString &id, const QString &alias, QString &filter,
                       QSet<QString> &visited)
{
    QStringList children;
    {
        std::unique_ptr<QSqlQuery> q = qz::OpenQuery(
            qz::QZCardDatabase,
            QStringLiteral("SELECT %1 FROM %2 WHERE PRIOR_ID = ? ORDER BY %1").arg(tree.idColumn, tree.table),
            {id});
        while (q->next())
            children << q->value(0).toString();
    }
    for (const QString &child : children) {
        if (visited.contains(child))
            continue;
        visited.insert(child);
        if (!alias.isEmpty()) {
            if (!filter.isEmpty())
                filter += QStringLiteral(" OR ");
            filter += alias + QLatin1Char('.') + tree.idColumn + QStringLiteral(" = ") + qz::quoted(child);
        } else {
            filter += (filter.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" OR ")) + tree.idColumn
                + QStringLiteral(" = ") + qz::quoted(child);
        }
        appendDescendants(tree, child, alias, filter, visited);
    }
}

} // namespace

const TreeTable &regionTree()
{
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
    while (priorId != kTopId && !visited.contains(priorId)) {
        visited.insert(priorId);
        QString parentPrior;
        QString parentName;
        if (!readNode(tree, priorId, parentPrior, parentName))
            break; // a missing parent contributes nothing
        result.prepend(parentName);
        priorId = parentPrior;
    }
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
    QString filter = filterSoFar;
    QSet<QString> visited{id};
    appendDescendants(tree, id, alias, filter, visited);
    return filter;
}

void BuildRegionSubtreeFilter(const QString &id, const QString &filterSoFar, const QString &alias,
                              QString &filter)
{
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
