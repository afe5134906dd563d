/*
 * Runs a data set over SQLite: typing columns, binding parameters, streaming rows and writing
 * changes back. Opening prepares the SELECT on a pooled read connection when the database allows
 * it, else on the program's connection, binds parameters, steps once, types the columns and leaves
 * that first step's result for fetchRows(). The end of the rows, a read error, a close or the
 * destructor leads to finishStatement(), which gives statement and connection back. A change on
 * the master compares the values bound at the last open and reopens the query if one differs.
 * Writes run on the program's connection between beginWrite() and commitWrite() or
 * rollbackWrite(), and a row write that does not hit exactly one row throws.
 */
#include "platform/data/Query.h"

#include "platform/ConnectionName.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Readers.h"
#include "platform/data/Text.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// A function-local static is built on first use, so a query constructed during static
// initialization of another unit still finds a name here. The reference is writable;
// setDefaultConnectionName() assigns through it.
QString &defaultConnection()
{
    static QString name = QString::fromLatin1(kProgramConnectionName);
    return name;
}

// Holds an empty std::function until one is installed; openCursor() tests for that before calling
// it.
ColumnTypeProvider &provider()
{
    static ColumnTypeProvider p;
    return p;
}

// A null pointer gives a null QString. SQLite returns null for the table, origin and declared type
// of an expression column, so callers can pass its results straight in.
QString fromUtf8(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// The field type of a declared column type (any text).
Query::Column typeOfColumnText(const QString &name, const QString &declared)
{
    // The slow path for names or types with non-ASCII letters, where upper-casing needs QString.
    // Its branches and their order must stay the same as in typeOfColumn(), or a column's type
    // would depend on the alphabet of its name.
    Query::Column c;
    const QString d = declared.trimmed().toUpper();
    // An expression such as A + B has no declared type. typeKnown = false marks that, so it is not
    // mistaken for a declared type that gave the default.
    if (d.isEmpty()) {
        c.typeKnown = false;
        return c;
    }
    static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)"));
    const QRegularExpressionMatch m = sizeRe.match(d);
    // toInt() gives 0 for digits that do not fit an int, so an oversized length counts as no
    // length, as in declaredSize().
    const int size = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (d.contains(QLatin1String("INT"))) {
        c.type = FieldType::Integer;
    } else if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("TEXT"))
               || d.contains(QLatin1String("STRING"))) {
        if (size > 0) {
            c.type = FieldType::String;
            c.size = size;
            static const QRegularExpression dateRe(QStringLiteral("(^|_)DATE(_FIELD\\d+)?$"));
            static const QRegularExpression dateTimeRe(QStringLiteral("(DATE|TIME)(_FIELD\\d+)?$"));
            const QString n = name.toUpper();
            // Length and name must both agree: VARCHAR(10) named BIRTH_DATE becomes a Date, while
            // VARCHAR(10) named UPDATE stays a String, since DATE must start the name or follow
            // "_". The text length is then dropped, as a date field has none.
            if (size == 10 && dateRe.match(n).hasMatch()) {
                c.type = FieldType::Date;
                c.size = 0;
            } else if (size == 19 && dateTimeRe.match(n).hasMatch()) {
                c.type = FieldType::DateTime;
                c.size = 0;
            }
        } else {
            c.type = d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB")) ? FieldType::Memo
                                                                                              : FieldType::String;
        }
    } else if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BINARY"))
               || d.contains(QLatin1String("GRAPHIC")) || d.contains(QLatin1String("IMAGE"))) {
        c.type = FieldType::Blob;
    } else if (d.contains(QLatin1String("BOOL"))) {
        c.type = FieldType::Boolean;
    } else if (d.contains(QLatin1String("DATETIME")) || d.contains(QLatin1String("TIMESTAMP"))) {
        c.type = FieldType::DateTime;
    } else if (d.contains(QLatin1String("DATE"))) {
        c.type = FieldType::Date;
    } else if (d.contains(QLatin1String("MEMO"))) {
        c.type = FieldType::Memo;
    } else if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB"))
               || d.contains(QLatin1String("NUM")) || d.contains(QLatin1String("DEC")) || d.contains(QLatin1String("MONEY"))
               || d.contains(QLatin1String("CURRENCY"))) {
        c.type = FieldType::Float;
    } else {
        c.type = FieldType::String;
        c.size = size;
    }
    return c;
}

// The same decision on ASCII names and declared types, as the engine gives
// them, without building texts: columns are typed on every open.
bool asciiUpper(const char *s, std::string &out)
{
    // The caller's buffer is reused, so its capacity survives between calls. After a false return
    // it holds just the part before the first non-ASCII byte and must not be used.
    out.clear();
    for (; *s; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c >= 0x80)
            return false;
        out.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c));
    }
    return true;
}

bool asciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool asciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number after the first "(" that blanks and digits follow; 0 when there
// is none or it does not fit an int.
int declaredSize(std::string_view d)
{
    // A "(" without digits is passed over and the search goes on: "DECIMAL(10,2)" gives 10,
    // "VARCHAR( 50 )" gives 50, and "X(A)(20)" gives 20.
    for (std::size_t i = d.find('('); i != std::string_view::npos; i = d.find('(', i + 1)) {
        std::size_t j = i + 1;
        while (j < d.size() && asciiSpace(d[j]))
            ++j;
        std::size_t k = j;
        long long v = 0;
        bool overflow = false;
        while (k < d.size() && asciiDigit(d[k])) {
            v = v * 10 + (d[k] - '0');
            // The flag sticks once set, and v is put back to 0 on each further digit, so a very
            // long run of digits cannot overflow the long long either.
            overflow = overflow || v > std::numeric_limits<int>::max();
            if (overflow)
                v = 0;
            ++k;
        }
        if (k > j)
            return overflow ? 0 : int(v);
    }
    return 0;
}

// Whether an upper-case name ends in DATE (or TIME), optionally followed by
// _FIELD and digits; with `wordStart` DATE must begin the name or follow "_".
bool endsInDateWord(std::string_view n, bool wordStart, bool orTime)
{
    if (!n.empty() && n.back() == '\n') // as "$" in the patterns these rules were first written as
        n.remove_suffix(1);
    // Looks at the last four characters of head. With wordStart, the character before them must be
    // "_" or absent: "DATE" and "SALE_DATE" pass, "UPDATE" does not.
    auto test = [&](std::string_view head) {
        if (head.size() < 4)
            return false;
        const std::string_view word = head.substr(head.size() - 4);
        if (word != "DATE" && !(orTime && word == "TIME"))
            return false;
        return !wordStart || head.size() == 4 || head[head.size() - 5] == '_';
    };
    if (test(n))
        return true;
    // Second form, with a suffix: for "BIRTH_DATE_FIELD12" the digits start at k = 16, the six
    // characters before them are "_FIELD", and "BIRTH_DATE" is tested again.
    std::size_t k = n.size();
    while (k > 0 && asciiDigit(n[k - 1]))
        --k;
    // At least one digit is required, so a bare "_FIELD" ending fails. The k < 6 test comes before
    // substr() because k - 6 is unsigned and would wrap around.
    if (k == n.size() || k < 6 || n.substr(k - 6, 6) != "_FIELD")
        return false;
    return test(n.substr(0, k - 6));
}

Query::Column typeOfColumn(const char *name, const char *declared)
{
    // Kept per thread so that typing many columns reuses the same two buffers without locking. The
    // view t below points into d, so it is good only until the next call on this thread; the
    // returned Column holds no reference to either.
    thread_local std::string n, d;
    if (!asciiUpper(name ? name : "", n) || !asciiUpper(declared ? declared : "", d))
        return typeOfColumnText(fromUtf8(name), fromUtf8(declared));
    std::string_view t(d);
    while (!t.empty() && asciiSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && asciiSpace(t.back()))
        t.remove_suffix(1);
    Query::Column c;
    if (t.empty()) {
        c.typeKnown = false;
        return c;
    }
    auto has = [&](const char *word) { return t.find(word) != std::string_view::npos; };
    const int size = declaredSize(t);
    // The tests are substring searches and the first hit wins, so their order is part of the rule.
    // INT goes first, and any type containing it is an Integer whatever else it contains; DATETIME
    // must be tried before DATE, which it contains.
    if (has("INT")) {
        c.type = FieldType::Integer;
    } else if (has("CHAR") || has("CLOB") || has("TEXT") || has("STRING")) {
        // A positive length makes even a TEXT type a sized String: TEXT(30) is a String of 30,
        // plain TEXT a Memo, and VARCHAR without a length a String of size 0.
        if (size > 0) {
            c.type = FieldType::String;
            c.size = size;
            if (size == 10 && endsInDateWord(n, true, false)) {
                c.type = FieldType::Date;
                c.size = 0;
            } else if (size == 19 && endsInDateWord(n, false, true)) {
                c.type = FieldType::DateTime;
                c.size = 0;
            }
        } else {
            c.type = has("TEXT") || has("CLOB") ? FieldType::Memo : FieldType::String;
        }
    } else if (has("BLOB") || has("BINARY") || has("GRAPHIC") || has("IMAGE")) {
        c.type = FieldType::Blob;
    } else if (has("BOOL")) {
        c.type = FieldType::Boolean;
    } else if (has("DATETIME") || has("TIMESTAMP")) {
        c.type = FieldType::DateTime;
    } else if (has("DATE")) {
        c.type = FieldType::Date;
    } else if (has("MEMO")) {
        c.type = FieldType::Memo;
    } else if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC") || has("MONEY")
               || has("CURRENCY")) {
        c.type = FieldType::Float;
    } else {
        // An unrecognised type name falls back to String with whatever length was declared, 0 if
        // none.
        c.type = FieldType::String;
        c.size = size;
    }
    return c;
}

// The index is SQLite's, counting from 1. The null test must come first, because a null QVariant
// can still carry a type and would otherwise be bound as 0 or an empty text.
void bindValue(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, index);
        return;
    }
    if (isIntegerType(v.typeId())) {
        sqlite3_bind_int64(st, index, v.toLongLong());
        return;
    }
    if (isFloatType(v.typeId())) {
        sqlite3_bind_double(st, index, v.toDouble());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy. The byte array is a local and is gone
        // before the statement is stepped.
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // Types without a case above, QDate and QDateTime among them, are stored as the text
        // valueText() gives. Comparing against stored values depends on that text staying the
        // same.
        const QByteArray t = valueText(v).toUtf8();
        sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QString paramName(sqlite3_stmt *st, int index)
{
    const char *n = sqlite3_bind_parameter_name(st, index);
    // A plain "?" has no name and gives a null string. Otherwise the first character, the marker,
    // is cut off and the rest upper-cased, so ":Id" matches the key "ID" that setParam() stores.
    if (!n || !*n)
        return QString();
    return QString::fromUtf8(n + 1).toUpper();
}

// Finalizes on each way out of a scope, exceptions included; finalizing null does nothing, so it
// may be declared before the prepare. It must not be copied, as two guards would finalize the same
// statement.
struct StatementGuard {
    sqlite3_stmt *st = nullptr;
    ~StatementGuard() { sqlite3_finalize(st); }
};

QString quoteName(const QString &name)
{
    // Doubling embedded quotes keeps the whole name one identifier: a"b becomes "a""b".
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Null equals null here, unlike in SQL. Values of different types are compared by their text, so a
// value that merely changed its QVariant type is not taken for a change.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    if (a.typeId() == b.typeId())
        return a == b;
    return valueText(a) == valueText(b);
}

} // namespace

// --- Set-up -----------------------------------------------------------------------

QString Query::defaultConnectionName()
{
    return defaultConnection();
}

void Query::setDefaultConnectionName(const QString &name)
{
    // Reaches queries constructed from now on; existing ones copied the name in their constructor.
    defaultConnection() = name;
}

void Query::setColumnTypeProvider(ColumnTypeProvider p)
{
    // Takes effect at the next open. Columns of a query that is already open keep the types they
    // were given.
    provider() = std::move(p);
}

// The link gets `this` before the object is complete, which works because its constructor merely
// stores the pointer.
Query::Query(QObject *parent) : DataSet(parent), m_connection(defaultConnection()), m_masterLink(this)
{
}

Query::~Query()
{
    // Done here because a virtual closeCursor() called from the base destructor would no longer
    // reach this class, and the pooled reader would not be given back.
    finishStatement();
    m_write.reset();
}

void Query::setSql(const QString &sql)
{
    // The close comes first so that the old statement is finished under its own text. The cached
    // table layouts are dropped too, so tables are looked up afresh; parameter values stay and
    // serve the new text.
    close();
    m_sql = sql;
    m_sumSql.clear();
    m_tableInfo.clear();
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // " :a", "A" and "a" all lead to the key "A". The value is used at the next open() or
    // execSql(); rows already read do not change.
    QString n = name.trimmed().toUpper();
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    m_params.insert(n, value);
}

QVariant Query::param(const QString &name) const
{
    QString n = name.trimmed().toUpper();
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    return m_params.value(n);
}

void Query::clearParams()
{
    m_params.clear();
}

QStringList Query::paramNames() const
{
    // Parameters outside literals, comments and quoted names.
    QStringList out;
    const QString &s = m_sql;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        // Skips to the closing mark, so 'at 10:30' or ":X" in quotes yields no parameter. A
        // doubled quote as in 'it''s' is read as two literals side by side, with the same result.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n && s[i] != close; ++i) {
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            // Leaves i on the closing "/", and the loop's own ++i moves past it. An unclosed
            // comment runs to the end of the text.
            i = end < 0 ? n : int(end) + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && (s[i + 1].isLetter() || s[i + 1] == QLatin1Char('_'))
                   && (i == 0 || s[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                ++j;
            // Names are gathered once, at first appearance: "A = :a OR B = :b OR C = :A" gives A,
            // B.
            const QString name = s.mid(i + 1, j - i - 1).toUpper();
            if (!out.contains(name))
                out.append(name);
            i = j - 1;
        }
    }
    return out;
}

void Query::setMaster(DataSet *master)
{
    m_masterLink.attach(master);
}

void Query::setUpdateObject(UpdateSql *updateObject)
{
    // Held in a QPointer: if the object is destroyed, the pointer turns null and writing goes by
    // updateTable() instead.
    m_updateObject = updateObject;
}

QString Query::updateTable() const
{
    // A name set explicitly wins over the SQL. Otherwise "SELECT * FROM T X WHERE ..." gives T,
    // while "SELECT * FROM A, B" does not match and gives an empty name, which makes the query
    // read-only unless it has an update object.
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    // SELECT ... FROM <table> [alias] [WHERE | ORDER | GROUP | LIMIT ...]
    static const QRegularExpression re(
        QStringLiteral("^\\s*SELECT\\b.*?\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*([A-Za-z_][A-Za-z0-9_]*)?\\s*"
                       "(?:$|;|\\bWHERE\\b|\\bORDER\\b|\\bGROUP\\b|\\bLIMIT\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(m_sql);
    if (!m.hasMatch())
        return QString();
    const QString alias = m.captured(2).toUpper();
    static const QStringList keywords = {QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("GROUP"),
                                         QStringLiteral("LIMIT"), QStringLiteral("JOIN"), QStringLiteral("LEFT"),
                                         QStringLiteral("INNER"), QStringLiteral("CROSS"), QStringLiteral("NATURAL")};
    if (keywords.contains(alias) && alias != QLatin1String("WHERE") && alias != QLatin1String("ORDER")
        && alias != QLatin1String("GROUP") && alias != QLatin1String("LIMIT"))
        return QString();
    return m.captured(1);
}

// --- Reading --------------------------------------------------------------------------

sqlite3 *Query::mainHandle() const
{
    // Looked up afresh on each call and never null on return, so callers need no test of their
    // own.
    sqlite3 *db = Database::handle(m_connection);
    if (!db)
        throw DatabaseError(QStringLiteral("%1: Database '%2' is not open").arg(displayName(), m_connection));
    return db;
}

bool Query::readsOnOwnConnection(sqlite3 *main, QString *filePath) const
{
    // Inside a transaction only the program's connection sees its rows.
    if (!sqlite3_get_autocommit(main))
        return false;
    // An in-memory or temporary database has no file name, and a second connection could not reach
    // its contents.
    const char *file = sqlite3_db_filename(main, "main");
    if (!file || !*file)
        return false;
    // A second connection may read while the first writes only in WAL mode.
    const QString path = QString::fromUtf8(file);
    if (!detail::inWalMode(main, path))
        return false;
    *filePath = path;
    return true;
}

QVariant Query::masterValue(const QString &name) const
{
    DataSet *m = master();
    // A missing or closed master, or one without such a field, gives an invalid value, which is
    // bound as NULL.
    if (!m || !m->isActive())
        return QVariant();
    Field *f = m->findField(name);
    return f ? f->value() : QVariant();
}

void Query::bindParams(sqlite3_stmt *st, bool remember)
{
    // execSql() passes false so that the values remembered from the last open stay as they are;
    // masterChanged() compares against them.
    if (remember)
        m_masterBound.clear();
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        const QString name = paramName(st, i);
        QVariant v;
        // Presence decides, not the value: a parameter set to an invalid QVariant is bound as NULL
        // and still hides the master's field of that name. clearParams() brings the master back
        // in.
        auto it = m_params.constFind(name);
        if (it != m_params.constEnd()) {
            v = it.value();
        } else if (master()) {
            v = masterValue(name);
            if (remember)
                m_masterBound.insert(name, v);
        }
        bindValue(st, i, v);
    }
}

void Query::openCursor()
{
    sqlite3 *main = mainHandle();
    if (m_sql.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("%1: No SQL statement available").arg(displayName()));
    const QByteArray sql = m_sql.toUtf8();
    QString path;
    sqlite3 *db = main;
    bool own = readsOnOwnConnection(main, &path);
    // From here until m_reader is set, each failing exit has to release this connection itself;
    // afterwards finishStatement() does it.
    if (own)
        db = detail::acquireReader(path);
    // A kept statement was reset and had its bindings cleared before it was stored, so it can be
    // bound again without a new prepare.
    sqlite3_stmt *st = own ? detail::takeStatement(db, sql) : nullptr;
    int rc = st ? SQLITE_OK : sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK && own) {
        // Temporary tables and the like exist only on the program's connection.
        sqlite3_finalize(st);
        st = nullptr;
        detail::releaseReader(path, db);
        own = false;
        db = main;
        rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    }
    // Here own is already false, since a failed prepare on the reader moved the work to the
    // program's connection. There is no reader to release, and the error is read from the
    // connection that raised it.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        detail::throwSqlite(db);
    }
    // Null means the text held just blanks or a comment; no columns means a statement such as a
    // plain UPDATE. Both are refused before the first step, so such a statement has no effect
    // here.
    if (!st || sqlite3_column_count(st) == 0) {
        sqlite3_finalize(st);
        if (own)
            detail::releaseReader(path, db);
        throw DatabaseError(QStringLiteral("%1: The statement returns no rows").arg(displayName()));
    }
    // A statement can return rows and still write, as INSERT ... RETURNING does. It moves to the
    // program's connection, where writes belong, before it has been stepped.
    if (own && !sqlite3_stmt_readonly(st)) {
        sqlite3_finalize(st);
        detail::releaseReader(path, db);
        own = false;
        db = main;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            detail::throwSqlite(db);
        }
    }
    bindParams(st, true);
    // The first step runs before the column details are read. A pooled
    // read connection may still hold the schema of a table that another
    // connection has since dropped and recreated (a table repair, a
    // restore); the step finds that out and prepares the statement again,
    // so the columns and their declared types are those of the table now.
    const int first = sqlite3_step(st);
    if (first != SQLITE_ROW && first != SQLITE_DONE) {
        // The message is copied before the statement is finalized and the reader released, because
        // its text belongs to the connection and later calls may replace it.
        const EngineError error =
            EngineError::fromSqlite(sqlite3_extended_errcode(db), fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(st);
        if (own)
            detail::releaseReader(path, db);
        throw error;
    }
    // From here the statement belongs to the object, and finishStatement() is what ends it.
    // m_reader stays null for the program's connection, which must not be handed to the pool.
    m_statement = st;
    m_statementSql = sql;
    m_pendingStep = first;
    m_statementDb = db;
    m_reader = own ? db : nullptr;
    m_readerPath = own ? path : QString();

    std::vector<Column> &cols = columns();
    cols.clear();
    const int n = sqlite3_column_count(st);
    cols.reserve(std::size_t(n));
    // Columns of one table, named as in the table, share their texts.
    QByteArray lastTableName;
    QString lastTable;
    for (int i = 0; i < n; ++i) {
        const char *nameText = sqlite3_column_name(st, i);
        const char *tableText = sqlite3_column_table_name(st, i);
        const char *originText = sqlite3_column_origin_name(st, i);
        const QString name = fromUtf8(nameText);
        QString table;
        if (tableText && *tableText) {
            // The text is converted again only when the table changes from one column to the next,
            // so a wide single-table SELECT converts its table name once.
            if (lastTableName != tableText) {
                lastTableName = tableText;
                lastTable = fromUtf8(tableText);
            }
            table = lastTable;
        }
        const QString origin = !originText ? QString()
            : (nameText && qstrcmp(originText, nameText) == 0) ? name
                                                               : fromUtf8(originText);
        Column c;
        bool decided = false;
        // An expression column has no table or origin and is not offered to the provider; it goes
        // on to the declared type below.
        if (provider() && !table.isEmpty() && !origin.isEmpty()) {
            if (const std::optional<ColumnTypeInfo> info = provider()(table, origin)) {
                c.type = info->type;
                c.size = info->type == FieldType::String ? info->size : 0;
                decided = true;
            }
        }
        // The origin name is preferred to the alias, so SALE_DATE AS D on a VARCHAR(10) column is
        // still a Date.
        if (!decided)
            c = typeOfColumn(originText && *originText ? originText : nameText, sqlite3_column_decltype(st, i));
        c.name = name;
        c.table = table;
        c.origin = origin;
        cols.push_back(std::move(c));
    }
    // On the program's connection no statement may stay open: read it all.
    if (!own)
        while (fetchRows(4096) > 0) {
        }
}

int Query::fetchRows(int max)
{
    if (!m_statement) {
        setAllFetched();
        return 0;
    }
    const int cols = int(columns().size());
    int n = 0;
    while (n < max) {
        // Uses up the step made by openCursor() before stepping again; stepping at once would lose
        // the first row. SQLITE_ROW and SQLITE_DONE are both non-zero, so 0 can stand for none
        // waiting.
        const int rc = m_pendingStep ? std::exchange(m_pendingStep, 0) : sqlite3_step(m_statement);
        if (rc == SQLITE_ROW) {
            appendStoredRow(detail::encodeStatementRow(arena(), m_statement, cols));
            ++n;
        } else if (rc == SQLITE_DONE) {
            // Releases the reader as soon as the last row is in, without waiting for the query to
            // be closed. If max is reached first, the statement stays where it is and the next
            // call goes on from there.
            finishStatement();
            setAllFetched();
            break;
        } else {
            // Built before finishStatement(), which clears m_statementDb and would leave no
            // connection to ask for the error.
            const EngineError error =
                EngineError::fromSqlite(sqlite3_extended_errcode(m_statementDb), fromUtf8(sqlite3_errmsg(m_statementDb)));
            finishStatement();
            setAllFetched();
            throw error;
        }
    }
    return n;
}

void Query::finishStatement()
{
    // May be called repeatedly: the pointers are cleared as they are dealt with, so a close after
    // the last row, or the destructor after a close, finds nothing left to do.
    m_pendingStep = 0;
    if (m_statement) {
        // One read on its own connection stays prepared there for the next
        // opening; one that failed, or on the program's connection, goes.
        if (m_reader && sqlite3_reset(m_statement) == SQLITE_OK && sqlite3_clear_bindings(m_statement) == SQLITE_OK)
            detail::keepStatement(m_reader, m_statementSql, m_statement);
        else
            sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
    // Comes after the statement is reset or finalized. A running statement would hold its read
    // snapshot on a connection that another query may then be given.
    if (m_reader) {
        detail::releaseReader(m_readerPath, m_reader);
        m_reader = nullptr;
    }
    m_statementDb = nullptr;
}

void Query::closeCursor()
{
    finishStatement();
}

// --- Master/detail ------------------------------------------------------------------

void Query::MasterLink::dataEvent(const DataEvent &event)
{
    m_query->masterChanged(event);
}

void Query::masterChanged(const DataEvent &event)
{
    // Just the events that can alter the master's current values go on; others leave the detail
    // alone.
    switch (event.type) {
    case DataEventType::Scrolled:
    case DataEventType::RecordChanged:
    case DataEventType::DataSetChanged:
    case DataEventType::ActiveChanged:
        break;
    default:
        return;
    }
    // A detail being edited keeps its rows until it is saved or cancelled.
    if (!isActive() || isEditing() || isOpening())
        return;
    bool changed = false;
    // Compares what was bound with what the master holds now. If ID was bound as 5 and the master
    // moves to another row with ID 5, nothing is read again; ID 6, or a closed master giving no
    // value, reopens the query. Parameters set by setParam() are not in this map and cannot
    // trigger it.
    for (auto it = m_masterBound.constBegin(); it != m_masterBound.constEnd(); ++it)
        if (!sameValue(it.value(), masterValue(it.key())))
            changed = true;
    if (!changed)
        return;
    // Keeps controls from following the close and open in between. The catch restores the balance
    // if the reopening fails, before passing the error on.
    disableControls();
    try {
        close();
        open();
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

// --- Writing -------------------------------------------------------------------------

bool Query::canWrite() const
{
    return !m_updateObject.isNull() || !updateTable().isEmpty();
}

void Query::beginWrite()
{
    // Writes use the program's connection even when the rows were read on a pooled one. A database
    // that is not open throws here, before any row is written.
    m_write = std::make_unique<Transaction>(mainHandle());
}

void Query::commitWrite()
{
    // If commit() throws, m_write is still set, so rollbackWrite() can undo the transaction
    // afterwards.
    if (m_write)
        m_write->commit();
    m_write.reset();
}

void Query::rollbackWrite() noexcept
{
    if (m_write)
        m_write->rollback();
    m_write.reset();
}

void Query::checkOneRow(sqlite3 *db, UpdateKind kind)
{
    // SQLite reports the count of the latest completed INSERT, UPDATE or DELETE on the connection,
    // so this must directly follow the step. 0 means the row no longer matches its old values; 2
    // or more can happen without a key, when identical rows all match. Throwing leaves the undoing
    // to the surrounding transaction.
    const int changed = sqlite3_changes(db);
    if (changed == 1)
        return;
    EngineErrorEntry e;
    e.errorCode = EngineError::RecordChanged;
    e.message = kind == UpdateKind::Insert
        ? QStringLiteral("Insert failed: %1 rows written").arg(changed)
        : QStringLiteral("Update failed: the record was changed or deleted by another user (%1 rows)").arg(changed);
    throw EngineError({e}, 0);
}

void Query::writeRow(const ChangeView &change)
{
    // An update object takes over completely: if it lacks the statement for this kind of change,
    // the write is refused and does not fall back to writing by key.
    if (UpdateSql *u = m_updateObject.data()) {
        const QString sql = u->sql(change.kind());
        if (sql.trimmed().isEmpty())
            throw DatabaseError(QStringLiteral("%1: The update object has no %2 statement")
                                    .arg(displayName(),
                                         change.kind() == UpdateKind::Modify   ? QStringLiteral("modify")
                                         : change.kind() == UpdateKind::Insert ? QStringLiteral("insert")
                                                                               : QStringLiteral("delete")));
        writeByUpdateObject(sql, change);
        return;
    }
    const QString table = updateTable();
    if (table.isEmpty())
        throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(displayName()));
    writeByKey(table, change);
}

void Query::writeByUpdateObject(const QString &sql, const ChangeView &change)
{
    sqlite3 *db = mainHandle();
    const QByteArray text = sql.toUtf8();
    StatementGuard g;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &g.st, nullptr) != SQLITE_OK)
        detail::throwSqlite(db);
    if (!g.st)
        throw DatabaseError(QStringLiteral("%1: Empty update statement").arg(displayName()));
    const int n = sqlite3_bind_parameter_count(g.st);
    for (int i = 1; i <= n; ++i) {
        const QString name = paramName(g.st, i);
        QVariant v;
        // With a field ID, :OLD_ID takes the value before the change and :ID the current one. The
        // prefix counts only if the rest names a field; otherwise the whole name is looked up, so
        // a field itself called OLD_X can still be reached. A name matching no field is bound as
        // NULL.
        if (name.startsWith(QLatin1String("OLD_")) && findField(name.mid(4)))
            v = change.oldValue(findField(name.mid(4)));
        else if (Field *f = findField(name))
            v = change.value(f);
        bindValue(g.st, i, v);
    }
    if (sqlite3_step(g.st) != SQLITE_DONE)
        detail::throwSqlite(db);
    checkOneRow(db, change.kind());
}

// Read once per table and kept until setSql(). The reference points into the hash, so use it
// before asking for another table, as an insertion may move the entries.
const Query::TableInfo &Query::tableInfo(const QString &table)
{
    auto it = m_tableInfo.find(table.toUpper());
    if (it != m_tableInfo.end())
        return it.value();
    sqlite3 *db = mainHandle();
    TableInfo info;
    const QByteArray sql = "PRAGMA table_info(" + quoteName(table).toUtf8() + ")";
    StatementGuard g;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &g.st, nullptr) != SQLITE_OK)
        detail::throwSqlite(db);
    QList<QPair<int, QString>> key;
    while (sqlite3_step(g.st) == SQLITE_ROW) {
        const QString name = fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(g.st, 1)));
        info.columns.append(name);
        info.byUpper.insert(name.toUpper(), name);
        // Column 5 is the position within the primary key, counting from 1, or 0 outside it. Rows
        // come in table order, so the key is sorted by this position afterwards.
        const int pk = sqlite3_column_int(g.st, 5);
        if (pk > 0)
            key.append({pk, name});
    }
    std::sort(key.begin(), key.end());
    for (const auto &k : key)
        info.key.append(k.second);
    if (info.columns.isEmpty())
        throw DatabaseError(QStringLiteral("%1: Table '%2' does not exist").arg(displayName(), table));
    return m_tableInfo.insert(table.toUpper(), info).value();
}

void Query::writeByKey(const QString &table, const ChangeView &change)
{
    const TableInfo &info = tableInfo(table);
    // The fields that are columns of the table, by column name.
    QList<QPair<QString, Field *>> mapped;
    for (Field *f : fields()) {
        if (f->kind() != FieldKind::Data)
            continue;
        // A field read from this table under an alias goes back to its origin column; one from
        // another table is left out. A field with no known origin is tried under its own name.
        QString column = f->name();
        if (!f->originTable().isEmpty() && f->originTable().compare(table, Qt::CaseInsensitive) == 0
            && !f->originColumn().isEmpty())
            column = f->originColumn();
        else if (!f->originTable().isEmpty() && f->originTable().compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // Takes the spelling the table declares, which lets the key comparisons below be exact. A
        // field whose name is no column of the table, such as a computed one, drops out.
        const QString declared = info.byUpper.value(column.toUpper());
        if (!declared.isEmpty())
            mapped.append({declared, f});
    }
    if (mapped.isEmpty())
        throw DatabaseError(QStringLiteral("%1: No field of table '%2'").arg(displayName(), table));

    QStringList key = info.key;
    for (const QString &k : key) {
        bool found = false;
        for (const auto &m : mapped)
            found = found || m.first == k;
        if (!found) {
            key.clear(); // a key column is not read: find the row by every old value
            break;
        }
    }

    QString sql;
    QVariantList values;
    // Adds its values to the shared list while it builds the text, so it must run where its "?"
    // marks come in the statement: after the SET values of an UPDATE. It uses old values, so a row
    // is found even when its key is being changed.
    auto whereClause = [&]() {
        QStringList conditions;
        for (const auto &m : mapped) {
            if (!key.isEmpty() && !key.contains(m.first))
                continue;
            const QVariant old = change.oldValue(m.second);
            // "= NULL" is true for no row in SQL, so a missing old value needs IS NULL and takes
            // no "?".
            if (!old.isValid()) {
                conditions.append(quoteName(m.first) + QLatin1String(" IS NULL"));
            } else {
                conditions.append(quoteName(m.first) + QLatin1String(" = ?"));
                values.append(old);
            }
        }
        return conditions.join(QLatin1String(" AND "));
    };
    switch (change.kind()) {
    case UpdateKind::Insert: {
        QStringList cols, marks;
        for (const auto &m : mapped) {
            // A field without a value is left out instead of being written as NULL, so the
            // column's declared default applies.
            const QVariant v = change.value(m.second);
            if (!v.isValid())
                continue;
            cols.append(quoteName(m.first));
            marks.append(QStringLiteral("?"));
            values.append(v);
        }
        // SQLite does not accept empty column and value lists, so a row without any value needs
        // the DEFAULT VALUES form.
        sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(table))
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoteName(table), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        break;
    }
    case UpdateKind::Modify: {
        QStringList sets;
        for (const auto &m : mapped) {
            const QVariant v = change.value(m.second);
            if (sameValue(v, change.oldValue(m.second)))
                continue;
            sets.append(quoteName(m.first) + QLatin1String(" = ?"));
            values.append(v);
        }
        if (sets.isEmpty())
            return; // nothing changed
        // Changing NAME in the row with key ID 7 gives UPDATE "T" SET "NAME" = ? WHERE "ID" = ?
        // with the new name first and 7 second. The single arg() call fills all three places in
        // one pass, so a "%" in a column name is not taken for a place mark.
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteName(table), sets.join(QLatin1String(", ")), whereClause());
        break;
    }
    case UpdateKind::Delete:
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteName(table), whereClause());
        break;
    }
    sqlite3 *db = mainHandle();
    const QByteArray text = sql.toUtf8();
    StatementGuard g;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &g.st, nullptr) != SQLITE_OK)
        detail::throwSqlite(db);
    for (int i = 0; i < values.size(); ++i)
        bindValue(g.st, i + 1, values[i]);
    if (sqlite3_step(g.st) != SQLITE_DONE)
        detail::throwSqlite(db);
    checkOneRow(db, change.kind());
}

int Query::execSql()
{
    sqlite3 *db = mainHandle();
    const QByteArray sql = m_sql.toUtf8();
    const char *p = sql.constData();
    const char *end = p + sql.size();
    m_rowsAffected = 0;
    // SQLite compiles one statement at a time and reports where it stopped; p moves on to there.
    // No transaction is opened here, so outside one the statements before a failing one stay in
    // effect.
    while (p < end) {
        StatementGuard g;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(db, p, int(end - p), &g.st, &tail) != SQLITE_OK)
            detail::throwSqlite(db);
        p = tail ? tail : end;
        if (!g.st)
            continue; // blanks or a comment
        // A parameter name used in several statements gets the same value in each, as the names
        // are looked up anew for every statement.
        bindParams(g.st, false);
        int rc;
        // Rows a statement may return are stepped over and dropped; stepping to the end is what
        // completes it.
        while ((rc = sqlite3_step(g.st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            detail::throwSqlite(db);
        // Adds up over the text: an UPDATE of 3 rows followed by a DELETE of 2 gives 5.
        m_rowsAffected += sqlite3_changes(db);
    }
    return m_rowsAffected;
}

} // namespace platform
