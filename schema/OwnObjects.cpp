// Telling this program's schema objects from foreign ones in a database that
// comes from outside (a restored archive): what the program itself creates
// is taken from a new database built by ensure(), so the catalogue and the
// upgrade steps are the only definition of what belongs.

#include "platform/data/Database.h"
#include "schema/Schema.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace schema {

namespace {

struct SchemaObject {
    QString type;  // table, index, view, trigger
    QString name;
    QString table; // tbl_name
    QString sql;   // normalised
    // What the engine made of the definition: a table's columns (name,
    // declared type, NOT NULL, default, key position, hidden) and its
    // options, an index's columns (column, order, collation, key or not)
    // and kind (unique, made for a constraint, partial). The text alone
    // can read the same for two different definitions (a quoted type name
    // hides the column behind it).
    QStringList shape;
    int order = 0; // place in sqlite_master
};

QString cell(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString().toUpper();
}

// The rows of a pragma function over one object, each as one line.
bool pragmaRows(QSqlDatabase &db, const QString &sql, const QString &name, QStringList *out, QString *why)
{
    QSqlQuery q(db);
    q.prepare(sql);
    q.addBindValue(name);
    if (!q.exec()) {
        *why = QStringLiteral("无法读取数据库结构: %1").arg(q.lastError().text());
        return false;
    }
    const int n = q.record().count();
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < n; ++i)
            cells << cell(q.value(i));
        out->append(cells.join(QLatin1Char('|')));
    }
    return true;
}

bool readShape(QSqlDatabase &db, SchemaObject *o, QString *why)
{
    if (o->type == QLatin1String("table")) {
        return pragmaRows(db,
                          QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk, hidden"
                                         " FROM pragma_table_xinfo(?) ORDER BY cid"),
                          o->name, &o->shape, why)
               && pragmaRows(db,
                             QStringLiteral("SELECT type, ncol, wr, strict FROM pragma_table_list WHERE"
                                            " schema = 'main' AND name = ?"),
                             o->name, &o->shape, why);
    }
    if (o->type == QLatin1String("index")) {
        QSqlQuery kind(db);
        kind.prepare(QStringLiteral("SELECT \"unique\", origin, partial FROM pragma_index_list(?) WHERE name = ?"));
        kind.addBindValue(o->table);
        kind.addBindValue(o->name);
        if (!kind.exec()) {
            *why = QStringLiteral("无法读取数据库结构: %1").arg(kind.lastError().text());
            return false;
        }
        while (kind.next())
            o->shape << QStringLiteral("kind|%1|%2|%3").arg(cell(kind.value(0)), cell(kind.value(1)), cell(kind.value(2)));
        return pragmaRows(db,
                          QStringLiteral("SELECT seqno, cid, name, \"desc\", coll, \"key\""
                                         " FROM pragma_index_xinfo(?) ORDER BY seqno"),
                          o->name, &o->shape, why);
    }
    return true;
}

// A statement's text in one spelling: comments and blank runs gone, words
// and quoted names upper case without their quotes, string literals as
// written, one blank between tokens. Two definitions that differ only in
// layout or letter case read the same.
QString normalisedSql(const QString &sql)
{
    QStringList tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\''))
                        ++j;
                    else
                        break;
                }
            }
            tokens << sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            tokens << sql.mid(i + 1, stop - i - 1).toUpper();
            i = stop + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            tokens << sql.mid(i, j - i).toUpper();
            i = j;
        } else {
            tokens << QString(c);
            ++i;
        }
    }
    return tokens.join(QLatin1Char(' '));
}

bool readObjects(QSqlDatabase &db, QList<SchemaObject> *out, QString *why)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"))) {
        *why = QStringLiteral("无法读取数据库结构: %1").arg(q.lastError().text());
        return false;
    }
    while (q.next())
        out->append({q.value(0).toString().toLower(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).isNull() ? QString() : normalisedSql(q.value(3).toString()), {}, int(out->size())});
    q.finish();
    for (SchemaObject &o : *out)
        if (!readShape(db, &o, why))
            return false;
    return true;
}

// The objects of a database this program creates, by upper-case name; built
// once, in memory, through the same ensure() a first start runs.
const QHash<QString, SchemaObject> &ownObjects()
{
    static const QHash<QString, SchemaObject> objects = [] {
        QHash<QString, SchemaObject> out;
        const QString name = QStringLiteral("qz-schema-reference");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            QString why;
            QList<SchemaObject> list;
            if (db.open()) {
                platform::Database::runConnectionHooks(db);
                if (ensure(db, &why) && readObjects(db, &list, &why))
                    for (const SchemaObject &o : list)
                        out.insert(o.name.toUpper(), o);
            }
            if (out.isEmpty())
                qWarning("schema reference could not be built: %s", qPrintable(why));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }();
    return objects;
}

QString kindName(const QString &type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("数据表");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    return type;
}

// Tables the engine makes itself (AUTOINCREMENT, ANALYZE).
bool isEngineTable(const SchemaObject &o)
{
    static const QStringList names = {"SQLITE_SEQUENCE", "SQLITE_STAT1", "SQLITE_STAT2", "SQLITE_STAT3",
                                      "SQLITE_STAT4"};
    return o.type == QLatin1String("table") && names.contains(o.name.toUpper());
}

// The first object of `objects` that is not one of ours, described; empty
// when all are.
QString firstForeign(const QList<SchemaObject> &objects)
{
    const QHash<QString, SchemaObject> &own = ownObjects();
    if (own.isEmpty())
        return QStringLiteral("无法建立本程序的数据库结构");
    for (const SchemaObject &o : objects) {
        if (isEngineTable(o))
            continue;
        // The indexes the engine keeps for a key or UNIQUE constraint are
        // compared like any other: the same table makes the same ones.
        const QString described = kindName(o.type) + QLatin1Char(' ') + o.name;
        const auto it = own.constFind(o.name.toUpper());
        if (it == own.constEnd() || it->type != o.type)
            return described;
        if (it->table.compare(o.table, Qt::CaseInsensitive) != 0 || it->sql != o.sql || it->shape != o.shape)
            return described + QStringLiteral(" 与本程序的定义不同");
    }
    return QString();
}

// The first of our objects that `objects` lacks, described; empty when
// none is missing.
QString firstMissing(const QList<SchemaObject> &objects)
{
    QSet<QString> present;
    for (const SchemaObject &o : objects)
        present.insert(o.name.toUpper());
    const QHash<QString, SchemaObject> &own = ownObjects();
    // In the order of a database this program creates, so the same object
    // is named every time.
    QList<const SchemaObject *> lacking;
    for (auto it = own.constBegin(); it != own.constEnd(); ++it)
        if (!isEngineTable(*it) && !present.contains(it.key()))
            lacking << &*it;
    if (lacking.isEmpty())
        return QString();
    std::sort(lacking.begin(), lacking.end(), [](const SchemaObject *a, const SchemaObject *b) {
        return a->order < b->order;
    });
    return kindName(lacking.first()->type) + QLatin1Char(' ') + lacking.first()->name;
}

} // namespace

bool checkOwnObjects(QSqlDatabase &db, QString *reason, bool *missing)
{
    if (missing)
        *missing = false;
    auto fail = [&](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!db.isOpen())
        return fail(QStringLiteral("数据库没有打开"));

    // Triggers first: none is ours, and none must run while the steps do.
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE lower(type) = 'trigger' ORDER BY rowid")))
            return fail(QStringLiteral("无法读取数据库结构: %1").arg(q.lastError().text()));
        if (q.next())
            return fail(kindName(QStringLiteral("trigger")) + QLatin1Char(' ') + q.value(0).toString());
    }

    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        return fail(QStringLiteral("无法读取数据库版本: %1").arg(version.lastError().text()));
    const int from = version.value(0).toInt();
    version.finish();
    if (from < 1 || from > CurrentVersion)
        return fail(QStringLiteral("数据库的版本标记(%1)无效").arg(from));

    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN")))
        return fail(QStringLiteral("无法检查数据库: %1").arg(begin.lastError().text()));
    QString why;
    QList<SchemaObject> objects;
    const bool read = runUpgradeSteps(db, from, &why) && readObjects(db, &objects, &why);
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    if (!read)
        return fail(why);
    const QString foreign = firstForeign(objects);
    if (!foreign.isEmpty())
        return fail(foreign);
    // And the other way: every window works on our tables and their
    // indexes, so a database that lacks one is not ours either.
    const QString lacking = firstMissing(objects);
    if (!lacking.isEmpty()) {
        if (missing)
            *missing = true;
        return fail(lacking);
    }
    return true;
}

} // namespace schema
