/*
 * Builds one SQL condition from a find kind, an operator and the entered or picked value, without
 * touching a window. buildFindCondition() normalises kind, type and operator, then takes the
 * branch of the kind; the branches share small lambdas that check the input and write the value. A
 * bad input comes back as a refused condition with a message and the input to focus, while a year
 * or month that is no number throws. Column, table and operator texts go into the SQL as they
 * stand, so they must come from the field descriptors and the relation list.
 */
#include "core/FindCondition.h"

#include "core/SqlDialect.h"
#include "platform/data/Errors.h"

#include <QDate>
#include <QRegularExpression>

namespace qz {

namespace {

const QString kValueMissing = QStringLiteral("必须有一个查找的值");
const QString kDateMissing = QStringLiteral("必须有一个查找的日期");
const QString kDateFormat = QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");
const QString kYearMissing = QStringLiteral("必须有一个查找的年份");
const QString kYearFormat = QStringLiteral("错误的年份,正确的年份如2000年是:“2000”");
const QString kMonthMissing = QStringLiteral("必须有一个查找的月份");
const QString kMonthFormat = QStringLiteral("错误的月份,正确的月份如8月是:“08”");
const QString kPickMissing = QStringLiteral("必须从弹出的窗口里选择一个值");
const QString kPickChanged = QStringLiteral("选择出来的值不能改变");

// Leaves sql empty, so ok() is false for the result.
FindCondition refused(const QString &message, FindInput focus)
{
    FindCondition c;
    c.error = message;
    c.focus = focus;
    return c;
}

FindCondition accepted(const QString &sql)
{
    FindCondition c;
    c.sql = sql;
    return c;
}

bool isLike(const QString &op)
{
    return op.trimmed().compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0;
}

// An empty alias gives the bare name; alias "a" and name "Price" give "a.Price".
QString column(const QString &alias, const QString &name)
{
    return alias.isEmpty() ? name : alias + QLatin1Char('.') + name;
}

// The value in the form its relation and type need: a LIKE pattern, a text
// literal, or a bare number. Empty when a bare value is no number.
QString valueSql(const QString &value, const QString &op, bool quoteAsText, bool *bare = nullptr)
{
    if (bare)
        *bare = false;
    // LIKE is decided before the type, so even a number column is compared with a quoted pattern
    // here.
    if (isLike(op))
        return likeLiteral(QStringLiteral("%"), value, QStringLiteral("%"));
    if (quoteAsText)
        return quoted(value);
    // A bare value enters the SQL without quotes, so only text that reads as a number gets
    // through; anything else returns empty and the caller refuses it.
    if (!readsAsFindNumber(value))
        return {};
    if (bare)
        *bare = true;
    return value.trimmed();
}

// Fails on text that is not all digits with an optional sign and also on a number too large for
// int; the message quotes the text untrimmed.
int wholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw platform::ConversionError(QLatin1Char('\'') + text
                                        + QStringLiteral("' is not a valid integer value"));
    return n;
}

// Folds year and month into one number that sorts like the date: August 2000 becomes 200008. The
// number built in kind Y must use the same formula.
QString yearMonthSql(const QString &f, TSqlType t)
{
    switch (t) {
    case urSql_Server:
        return QStringLiteral("100 * Datepart(yy,%1) + Datepart(mm,%1)").arg(f);
    case urAccess:
        return QStringLiteral("100 * YEAR(%1) + MONTH(%1)").arg(f);
    case urStandard:
        break;
    }
    return QStringLiteral("100 * ") + extractSql(DatePart::Year, f) + QStringLiteral(" + ")
           + extractSql(DatePart::Month, f);
}

} // namespace

TFindConnectNamearray defaultFindConnections()
{
    return {
        {QStringLiteral("Like"), QStringLiteral("相似")},
        {QStringLiteral("="), QStringLiteral("等于")},
        {QStringLiteral("<>"), QStringLiteral("不等于")},
        {QStringLiteral("<="), QStringLiteral("小于等于")},
        {QStringLiteral(">="), QStringLiteral("大于等于")},
    };
}

bool readsAsFindNumber(const QString &text)
{
    // Accepts "12", "-3.5", "5." and ".5"; refuses an empty text, a lone ".", "1,000" and "1e5".
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    return re.match(text).hasMatch();
}

// 8 August 2000 becomes 20000808, so comparing the numbers orders the dates. Only urAccess has its
// own spelling; the other dialects use extractSql().
QString findDayNumberSql(const QString &c, TSqlType t)
{
    if (t == urAccess)
        return QStringLiteral("(10000 * YEAR(%1) +100 * MONTH(%1)) + DAY(%1)").arg(c);
    return QStringLiteral("(10000 * ") + extractSql(DatePart::Year, c) + QStringLiteral(" +100 * ")
           + extractSql(DatePart::Month, c) + QStringLiteral(") + ") + extractSql(DatePart::Day, c);
}

// The order of the cuts matters: what follows a "?" is gone before the ";" steps look at the text.
// "1;2?3;4" first becomes "1;2" and then "2".
QString cleanFindValue(const QString &text, bool simple)
{
    QString s = text;
    if (simple) {
        const qsizetype q = s.indexOf(QStringLiteral("？"));
        if (q >= 0)
            s = s.left(q);
    }
    s = s.trimmed();
    // Works on s in place: keeps at most 200 characters after the first mark and leaves s alone
    // when the mark is absent. Three runs with ";" turn "A;B;C;D;E" into "D;E".
    auto after = [&s](const QString &mark) {
        const qsizetype at = s.indexOf(mark);
        if (at >= 0)
            s = s.mid(at + mark.size(), 200).trimmed();
    };
    after(QStringLiteral("；"));
    after(QStringLiteral("；"));
    const qsizetype q = s.indexOf(QLatin1Char('?'));
    if (q >= 0)
        s = s.left(q);
    for (int i = 0; i < 3; ++i)
        after(QStringLiteral(";"));
    return s;
}

bool isPickerFindKind(const QString &kind, bool simple)
{
    // The single-condition list lacks LBS, ESB, BT and LDT. Only the case is folded below, so the
    // caller has to trim the kind.
    static const QStringList full = {"D", "DS", "DSF", "BS", "LBS", "ES", "ESB", "ELS",
                                     "DLS", "BT", "BF", "DT", "LDT"};
    static const QStringList single = {"D", "DS", "DSF", "BS", "ES", "ELS", "DLS", "BF", "DT"};
    return (simple ? single : full).contains(kind.toUpper());
}

FindConditionInput findConditionInput(const TFieldsData &field, const QString &op,
                                      const QString &value, TSqlType sqlType)
{
    // Year, month, the last pick and the simple flag keep their defaults here; the dialog fills
    // them in afterwards.
    return {.kind = field.FindKind.trimmed().toUpper(),
            .fieldType = field.FieldType.trimmed().toUpper(),
            .alias = field.FindAlias,
            .fieldName = field.FieldName,
            .secondText = field.FindText,
            .subTable = field.FindTable,
            .subColumn = field.FindColumn,
            .subWhereColumn = field.FindWhereColumn,
            .op = op,
            .value = value,
            .sqlType = sqlType};
}

// Calls itself once for kind BF, whose picked template needs an ordinary comparison inside it.
FindCondition buildFindCondition(const FindConditionInput &in)
{
    const QString kind = in.kind.trimmed().toUpper();
    const QString type = in.fieldType.trimmed().toUpper();
    const QString op = in.op.trimmed();
    const QString f = column(in.alias, in.fieldName);
    const QString f2 = column(in.alias, in.secondText);
    const bool isText = type == QLatin1String("C");
    // ISNULL(...,0) makes a NULL number count as 0 in the comparison. It needs SQL Server, the
    // full dialog, a bare value and a kind that asks for wrapping: "ISNULL(a.Price,0) >= 5"
    // against plain "a.Price >= 5".
    const bool wrapBare = in.sqlType == urSql_Server && !in.simple;

    // F op V with the value rules; the bare-value kinds of the full dialog
    // wrap the column in ISNULL for SQL Server.
    auto compare = [&](const QString &col, bool wrap) -> FindCondition {
        if (in.value.trimmed().isEmpty())
            return refused(kValueMissing, FindInput::Value);
        bool bare = false;
        const QString v = valueSql(in.value, op, isText, &bare);
        if (v.isEmpty())
            return refused(kValueMissing, FindInput::Value);
        const QString c = (bare && wrap && wrapBare) ? QStringLiteral("ISNULL(") + col + QStringLiteral(",0)") : col;
        return accepted(c + QLatin1Char(' ') + op + QLatin1Char(' ') + v);
    };
    // The tail closes the parenthesis that the field's prefix text is expected to open. A refused
    // condition passes through unchanged.
    auto closing = [](FindCondition c, const char *tail) {
        if (c.ok())
            c.sql += QLatin1String(tail);
        return c;
    };
    // The picked ID as the condition needs it: a prefix pattern, a text
    // literal or a bare number.
    auto pickedIdSql = [&]() -> FindCondition {
        if (in.value.trimmed().isEmpty())
            return refused(kValueMissing, FindInput::Value);
        if (in.pickedId.isEmpty())
            return refused(kPickMissing, FindInput::Value);
        // The ID belongs to the value shown at the pick. Once the text has been edited the two no
        // longer go together, so the condition is refused instead of searching for the old ID.
        if (in.value != in.pickedValue)
            return refused(kPickChanged, FindInput::Value);
        QString v;
        // The pattern is open at its end only: ID "01" becomes "01%" and finds the IDs that begin
        // with 01.
        if (isLike(op))
            v = quoted(in.pickedId + QLatin1Char('%'));
        else if (isText)
            v = quoted(in.pickedId);
        else if (readsAsFindNumber(in.pickedId))
            v = in.pickedId.trimmed();
        else
            return refused(kValueMissing, FindInput::Value);
        return accepted(f2 + QLatin1Char(' ') + op + QLatin1Char(' ') + v);
    };
    // A picked condition (BS, LBS, BF): something must have been picked.
    auto needsPick = [&]() -> FindCondition {
        if (in.value.trimmed().isEmpty())
            return refused(kValueMissing, FindInput::Value);
        if (in.pickedId.isEmpty())
            return refused(kPickMissing, FindInput::Value);
        // Success is an empty condition here, and its ok() is false because sql is empty. Callers
        // must therefore test error, as they do for enteredDate() too.
        return {};
    };
    // D and DLS: a 10-character valid date.
    auto enteredDate = [&](QDate *date) -> FindCondition {
        const QString text = in.value.trimmed();
        if (text.isEmpty())
            return refused(kDateMissing, FindInput::Value);
        *date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (text.size() != 10 || !date->isValid())
            return refused(kDateFormat, FindInput::Value);
        return {};
    };
    auto yyyymmdd = [](const QDate &d) {
        return QString::number(10000 * d.year() + 100 * d.month() + d.day());
    };

    if (kind == QLatin1String("T") || kind == QLatin1String("LT"))
        return compare(f, true);
    if (kind == QLatin1String("LS"))
        return closing(compare(f, true), in.simple ? ")" : ") ");
    if (kind == QLatin1String("DT") || kind == QLatin1String("DSF"))
        return compare(f, false);
    if (kind == QLatin1String("LDT"))
        return closing(compare(f, false), ")");
    if (kind == QLatin1String("B") || kind == QLatin1String("S"))
        return compare(f, true);
    if (kind == QLatin1String("BLS"))
        return closing(compare(f, true), in.simple ? ")" : ") ");

    // The value is compared in the sub-table, and the outer column is tested against the keys
    // found there, for example "a.DeptID IN (SELECT ID FROM Dept WHERE No = 5) ". Date values are
    // quoted like text.
    if (kind == QLatin1String("DS")) {
        if (in.value.trimmed().isEmpty())
            return refused(kValueMissing, FindInput::Value);
        const QString v = valueSql(in.value, op, isText || type == QLatin1String("D"));
        if (v.isEmpty())
            return refused(kValueMissing, FindInput::Value);
        return accepted(f2 + QStringLiteral(" IN (SELECT ") + in.subColumn + QStringLiteral(" FROM ")
                        + in.subTable + QStringLiteral(" WHERE ") + in.subWhereColumn + QLatin1Char(' ')
                        + op + QLatin1Char(' ') + v + QStringLiteral(") "));
    }

    if (kind == QLatin1String("Y")) {
        const QString year = in.year.trimmed();
        const QString month = in.month.trimmed();
        if (year.isEmpty())
            return refused(kYearMissing, FindInput::Year);
        // Only the lengths are checked here, so a month must be written "08" and not "8".
        if (year.size() != 4)
            return refused(kYearFormat, FindInput::Year);
        if (month.isEmpty())
            return refused(kMonthMissing, FindInput::Month);
        if (month.size() != 2)
            return refused(kMonthFormat, FindInput::Month);
        // A text column is compared with the written form, such as "2000年08月"; other columns use
        // the number 200008. Only the number path converts the digits and can throw.
        if (isText) {
            const QString v = valueSql(year + QStringLiteral("年") + month + QStringLiteral("月"), op, true);
            return accepted(f + QLatin1Char(' ') + op + QLatin1Char(' ') + v);
        }
        const int n = 100 * wholeNumber(year) + wholeNumber(month);
        return accepted(yearMonthSql(f, in.sqlType) + QLatin1Char(' ') + op + QLatin1Char(' ')
                        + QString::number(n));
    }

    if (kind == QLatin1String("D")) {
        QDate d;
        FindCondition bad = enteredDate(&d);
        if (!bad.error.isEmpty())
            return bad;
        // A date column is compared as a quoted date on SQL Server and as a day number elsewhere.
        // A column of another type is compared with the quoted text, which sorts correctly because
        // year, month and day have fixed widths.
        if (type == QLatin1String("D")) {
            if (in.sqlType == urSql_Server)
                return accepted(f + QLatin1Char(' ') + op + QLatin1Char(' ') + quoted(in.value.trimmed()));
            return accepted(findDayNumberSql(f, in.sqlType) + QLatin1Char(' ') + op + QLatin1Char(' ')
                            + yyyymmdd(d));
        }
        return accepted(f + QLatin1Char(' ') + op + QLatin1Char(' ') + quoted(in.value.trimmed()));
    }

    // The field name supplies the start of a nested condition and secondText the date column
    // inside it; the added ")" ends the nesting.
    if (kind == QLatin1String("DLS")) {
        QDate d;
        FindCondition bad = enteredDate(&d);
        if (!bad.error.isEmpty())
            return bad;
        if (in.sqlType == urSql_Server)
            return accepted(f + QLatin1Char(' ') + in.secondText + QLatin1Char(' ') + op + QLatin1Char(' ')
                            + quoted(in.value.trimmed()) + QLatin1Char(')'));
        return accepted(f + QLatin1Char(' ') + findDayNumberSql(in.secondText, in.sqlType) + QLatin1Char(' ')
                        + op + QLatin1Char(' ') + yyyymmdd(d) + QLatin1Char(')'));
    }

    if (kind == QLatin1String("ES") || kind == QLatin1String("ESB"))
        return pickedIdSql();
    if (kind == QLatin1String("ELS"))
        return closing(pickedIdSql(), ")");

    // The picked ID is itself the finished condition, so operator and shown value play no part in
    // the SQL.
    if (kind == QLatin1String("BS")) {
        FindCondition bad = needsPick();
        return bad.error.isEmpty() ? accepted(in.pickedId) : bad;
    }
    if (kind == QLatin1String("LBS")) {
        FindCondition bad = needsPick();
        return bad.error.isEmpty() ? accepted(in.fieldName + QLatin1Char(' ') + in.pickedId + QLatin1Char(')'))
                                   : bad;
    }

    if (kind == QLatin1String("BT")) {
        const QString text = in.value.trimmed();
        if (text.isEmpty())
            return refused(kValueMissing, FindInput::Value);
        // This kind uses LIKE whatever operator came in, with the text matched anywhere in the
        // column.
        return accepted(f + QStringLiteral(" LIKE ") + likeLiteral(QStringLiteral("%"), text, QStringLiteral("%")));
    }

    if (kind == QLatin1String("BF")) {
        FindCondition bad = needsPick();
        if (!bad.error.isEmpty())
            return bad;
        QString id = in.pickedId;
        QString relation = op;
        bool forced = false;
        // An "@" cuts off itself and the rest of the ID and replaces the chosen operator with "=".
        // The ID "(* OR Total = 0)@" with operator "<=", number field Total and value 5 gives
        // "(Total = 5 OR Total = 0)".
        const qsizetype at = id.indexOf(QLatin1Char('@'));
        if (at >= 0) {
            id = id.left(at);
            relation = QStringLiteral("=");
            forced = true;
        }
        // The picked ID is a template: the condition goes where its "*" is.
        FindCondition c;
        const qsizetype star = id.indexOf(QLatin1Char('*'));
        if (star >= 0) {
            FindConditionInput inner = in;
            inner.op = relation;
            // DSF is a plain comparison without ISNULL, so the call ends after one level. Its
            // refusal is returned as it is, with its own focus.
            inner.kind = QStringLiteral("DSF");
            const FindCondition built = buildFindCondition(inner);
            if (!built.ok())
                return built;
            c.sql = (id.left(star) + built.sql + id.mid(star + 1)).trimmed();
        } else {
            // Without a "*" the ID is taken as a complete condition.
            c.sql = id;
        }
        c.relationForcedEqual = forced;
        return c;
    }

    return refused(QStringLiteral("必须有一个查找字段"), FindInput::Field);
}

} // namespace qz
