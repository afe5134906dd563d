/*
 * Builds the pieces statistics windows share: member captions, row colours, SQL condition texts,
 * column descriptions, a replacement for a partner join, and a wait window. The condition helpers
 * return text that JoinConditions can put together; TextEquals and BoundEquals also add values to
 * the caller's map, which has to be bound to the same statement. PartnerJoinCondition takes a
 * description such as MemberPartner or SalePartner gives and may run its orphan query on the card
 * database. StatsWait hooks the database's progress callback for as long as it lives and draws its
 * window from there.
 */
#include "records/StatsSupport.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZThread.h"
#include "core/TQZNDBGrid.h"
#include "core/QZEdits.h"
#include "core/SqlDialect.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/options/FindFilters.h"
#include "shell/pickers/TSelectClientPhoneForm.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTreeWidgetItem>

namespace records {

QString DefaultMemberCaption(const QString &column)
{
    static const QList<QPair<QString, QString>> defaults{
        {QStringLiteral("CLIENT_ID"), QStringLiteral("会员编号")},
        {QStringLiteral("CLIENT_NAME"), QStringLiteral("会员名称")},
        {QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("会员区域")},
        {QStringLiteral("TEXT_FIELD1"), QStringLiteral("会员类别")},
        {QStringLiteral("DATE_FIELD1"), QStringLiteral("投诉日期")},
        {QStringLiteral("CLIENT_PHONE"), QStringLiteral("联系电话")},
        {QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("联系人员")},
        {QStringLiteral("TEXT_FIELD4"), QStringLiteral("邮编")},
        {QStringLiteral("CLIENT_ADD"), QStringLiteral("会员地址")},
        {QStringLiteral("TEXT_NOTE"), QStringLiteral("备注")},
    };
    // A column outside this list gives a null string, so a caller gets an empty caption and no
    // error.
    for (const auto &d : defaults)
        if (d.first == column)
            return d.second;
    return QString();
}

QString MemberColumnCaption(const QString &column)
{
    // The table is counted again at each call, so a layout filled in meanwhile is used at once. A
    // single row is enough to switch every column away from the built-in captions.
    if (qz::GetSQLNumber(qz::QZCardDatabase, QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE"), {}) <= 0)
        return DefaultMemberCaption(column);
    return qz::GetSQLValue(qz::QZCardDatabase,
                           QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = ?"),
                           {column});
}

MemberCaptions ReadMemberCaptions(TQZQuery *layout)
{
    // The captions below come from statements of their own, not from this query's rows; it is
    // opened so that the caller finds it active.
    if (layout && !layout->isActive())
        layout->OpenData();
    MemberCaptions c;
    c.id = MemberColumnCaption(QStringLiteral("CLIENT_ID"));
    c.name = MemberColumnCaption(QStringLiteral("CLIENT_NAME"));
    c.relation = MemberColumnCaption(QStringLiteral("CLIENT_RELATION_NAME"));
    c.phone = MemberColumnCaption(QStringLiteral("CLIENT_PHONE"));
    c.address = MemberColumnCaption(QStringLiteral("CLIENT_ADD"));
    qz::ClientIdCaption = c.id;
    qz::ClientNameCaption = c.name;
    return c;
}

void ColourRows(TQZNDBGrid *grid, QWidget *window, std::function<QColor(int row)> colourOf, RowColours how)
{
    // The handler stays in the grid after this returns and holds `window` as a plain pointer, so
    // the window must live as long as the grid can still paint. `colourOf` is moved in and runs
    // once for each cell of a row, so it should stay cheap.
    grid->OnApplyCellAttr = [window, colourOf = std::move(colourOf), how](QObject *, platform::Field *,
                                                                         platform::DataGrid::Cell &cell) {
        if (cell.row < 0)
            return;
        const QColor colour = colourOf(cell.row);
        if (!colour.isValid())
            return;
        // With the default RowColours a selected row keeps its own background and shows the colour
        // in its text; other rows get it as background.
        if (cell.selected) {
            cell.foreground = how.selectedText.isValid() ? how.selectedText : colour;
        } else {
            // The window's palette is read at each painting, not when the handler is set, so a
            // changed palette is followed.
            cell.background = colour;
            if (!how.keepText)
                cell.foreground = how.text.isValid() ? how.text : window->palette().color(QPalette::WindowText);
        }
    };
}

void MarkRowsWithStatus(TQZNDBGrid *grid, TQZQuery *query, const QString &status, QWidget *window, unsigned bgr)
{
    // The bytes run blue, green, red: the default 0xDCFFD0 is blue 220, green 255, red 208.
    const QColor colour = qz::colorFromBgr(bgr);
    ColourRows(grid, window, [query, status, colour](int row) {
        // The grid can paint while the query is closed; the invalid colour then leaves the row as
        // it is.
        if (!query->isActive())
            return QColor();
        // The field is looked up at each call instead of being kept, so no pointer outlives a
        // reopening. A query without STATUS colours nothing.
        const platform::Field *field = query->findField(QStringLiteral("STATUS"));
        return field && query->rowText(row, field) == status ? colour : QColor();
    });
}

void ShowDrillDownList(QDialog *list)
{
    qz::ForceFocusWindow(list);
    platform::DialogPresenter::current().execDialog(list);
}

QString FindConditionOf(const qz::TFindFormDialog &dialog)
{
    if (dialog.IsAllData())
        return QString();
    // The lines are joined with nothing between them, so each one has to bring its own spaces and
    // its AND or OR.
    const QString joined = dialog.GetFindWhere().join(QString());
    if (joined.trimmed().isEmpty())
        return QString();
    // The brackets hold an OR together once more is added: without them `x = 1 OR y = 2 AND z = 3`
    // would apply z to the second half alone.
    return QStringLiteral("(") + joined + QStringLiteral(")");
}

int TreeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    // The parents are counted up to the top, so a null node gives 0 just as a root does.
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

QString SubtreeCondition(const QString &column, const QString &id, const QString &descendants)
{
    const QString own = column + QStringLiteral(" = ") + qz::quoted(id);
    if (descendants.isEmpty())
        return QStringLiteral(" ") + own + QStringLiteral(" ");
    // AND binds tighter than OR, so the pair needs brackets before other conditions are joined to
    // it.
    return QStringLiteral(" (") + own + QStringLiteral(" OR ") + descendants + QStringLiteral(") ");
}

QString JoinConditions(const QStringList &conditions)
{
    QStringList parts;
    // Blank conditions would leave a dangling AND. The kept ones are neither trimmed nor
    // bracketed, so a condition with an OR must bring its own brackets.
    for (const QString &c : conditions)
        if (!c.trimmed().isEmpty())
            parts << c;
    return parts.join(QStringLiteral(" AND "));
}

QString TextEquals(const QString &column, const QString &value, QVariantMap &values)
{
    // Nothing is bound here, so `values` does not grow and the next bound condition takes the
    // number this one would have had.
    if (value.isEmpty())
        return QStringLiteral("(") + column + QStringLiteral(" IS NULL OR ") + column + QStringLiteral(" = '')");
    return BoundEquals(column, value, values);
}

QString BoundEquals(const QString &column, const QVariant &value, QVariantMap &values)
{
    // The number comes from the size of the map: an empty map gives DRILL1, the next call DRILL2.
    // All conditions of one statement must therefore share one map, and nothing may be removed
    // between calls, or a name would repeat and its value be replaced.
    const QString name = QStringLiteral("DRILL%1").arg(values.size() + 1);
    values.insert(name, value);
    return column + QStringLiteral(" = :") + name;
}

bool PickPhoneFilter(QWidget *owner, QString &value, QString &id, const QString &alias)
{
    // The results are gathered in locals, so a cancelled phone window leaves the caller's `value`
    // and `id` untouched.
    QString phone, filter;
    if (!shell::BuildPhoneFilter(phone, filter, alias, [owner](QString &number) {
            TSelectClientPhoneForm form(owner);
            if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
                return false;
            number = form.PhoneEdit->text();
            return true;
        }))
        return false;
    value = phone;
    id = filter;
    return true;
}

qz::TFieldsData StatsColumn(const QString &name, const QString &caption, const char *type, const QString &footer,
                       bool visible)
{
    qz::TFieldsData d;
    d.FieldName = name;
    d.DisplayName = caption;
    d.FieldType = QString::fromLatin1(type);
    d.FooterValue = footer;
    d.Visible = visible;
    if (!visible)
        d.DisplayWidth = -2;
    return d;
}

qz::TFieldsData MoneyColumn(const QString &name, const QString &caption, int digits, int width, const QString &footer)
{
    // Money columns are numeric and visible; the footer is passed on, the rest is set on top of
    // the common description.
    qz::TFieldsData d = StatsColumn(name, caption, "N", footer);
    d.MoneyCells = true;
    d.MoneyDigits = digits;
    d.DisplayWidth = width;
    return d;
}

qz::TFieldsData FindEntry(const QString &name, const QString &caption, const char *type, const char *findKind,
                          const char *alias, const QString &findText)
{
    qz::TFieldsData d = StatsColumn(name, caption, type);
    d.FindKind = QString::fromLatin1(findKind);
    d.FindAlias = QString::fromLatin1(alias);
    d.FindText = findText;
    return d;
}

bool NamesAlias(const QStringList &conditions, const QString &alias)
{
    // The character before the alias must not belong to a name: for alias B, `(b.NAME` and `B
    // .NAME` match, `SUB.NAME` does not. A match inside a quoted text also counts, which merely
    // keeps the join.
    const QRegularExpression named(QStringLiteral("(^|[^A-Za-z0-9_])") + QRegularExpression::escape(alias)
                                       + QStringLiteral("\\s*\\."),
                                   QRegularExpression::CaseInsensitiveOption);
    for (const QString &c : conditions)
        if (c.contains(named))
            return true;
    return false;
}

bool PartnerJoinCondition(const PartnerJoin &join, const QString &partnerFilter, const QStringList &others,
                          QString *condition)
{
    // Cleared first, so a false answer leaves no condition from an earlier call behind.
    condition->clear();
    if (!join.isSet() || NamesAlias(others, join.partnerAlias))
        return false;
    // Under a tree filter the orphan keys need not be read: a key without a partner is not in the
    // subselect, and a NULL key does not pass IN, so both drop out as in the join.
    if (!partnerFilter.trimmed().isEmpty()) {
        // The unary plus keeps the planner on A's index in the grouping's
        // order, testing each key against the subtree's keys.
        *condition = QStringLiteral(" +") + join.keyColumn + QStringLiteral(" IN (SELECT ") + join.partnerAlias +
                     QLatin1Char('.') + join.partnerKey + QStringLiteral(" FROM ") + join.partnerTable +
                     QLatin1Char(' ') + join.partnerAlias + QStringLiteral(" WHERE ") + partnerFilter +
                     QStringLiteral(") ");
        return true;
    }
    QStringList keys;
    bool nullKey = false;
    int found = 0;
    {
        auto q = qz::OpenQueryFor(qz::QZCardDatabase, join.orphanKeys, nullptr);
        while (q->next()) {
            ++found;
            if (q->value(0).isNull())
                nullKey = true; // NULL joins nothing
            else
                keys << qz::quoted(q->value(0).toString());
        }
    }
    // The orphan query stops at 101 rows, one more than is accepted, so the 101st row shows there
    // are too many without reading the rest. A NULL key counts as one of them.
    if (found > kMaxOrphanKeys)
        return false;
    QStringList parts;
    // A NULL key fails NOT IN as well, but this part is needed when NULL is the sole key found and
    // there is no list.
    if (nullKey)
        parts << join.keyColumn + QStringLiteral(" IS NOT NULL");
    // Found keys NULL, 7 and 9 give `A.k IS NOT NULL AND A.k NOT IN ('7','9')`. With no keys the
    // list is left out, and the condition stays empty if nothing was found.
    if (!keys.isEmpty())
        parts << join.keyColumn + QStringLiteral(" NOT IN (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!parts.isEmpty())
        *condition = QStringLiteral(" ") + parts.join(QStringLiteral(" AND ")) + QStringLiteral(" ");
    return true;
}

PartnerJoin MemberPartner(const QString &soloHead, const QString &table)
{
    // EXCEPT gives each missing key once, however many rows carry it, so the limit counts keys and
    // not rows.
    return {soloHead, QStringLiteral("A.CLIENT_RECORD_ID"), QStringLiteral("B"), QStringLiteral("QZ_CLIENT_TABLE"),
            QStringLiteral("CLIENT_RECORD_ID"),
            QStringLiteral("SELECT CLIENT_RECORD_ID FROM %1 EXCEPT SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE "
                           "ORDER BY 1 LIMIT %2")
                .arg(table)
                .arg(kMaxOrphanKeys + 1)};
}

PartnerJoin SalePartner(const QString &soloHead)
{
    // Built as in MemberPartner, with the accessory lines as A and their sales as B; the limit
    // must stay above kMaxOrphanKeys for the check in PartnerJoinCondition to work.
    return {soloHead, QStringLiteral("A.SELL_RECORD_ID"), QStringLiteral("B"), QStringLiteral("QZ_CLIENT_BUY_TABLE"),
            QStringLiteral("SELL_RECORD_ID"),
            QStringLiteral("SELECT SELL_RECORD_ID FROM QZ_CLIENT_BUY_ADJUNCT_TABLE EXCEPT SELECT SELL_RECORD_ID FROM "
                           "QZ_CLIENT_BUY_TABLE ORDER BY 1 LIMIT %1")
                .arg(kMaxOrphanKeys + 1)};
}

bool Prepares(const QString &sql)
{
    // With `false` a closed connection is not opened for this test; prepare then fails and the
    // answer is false. The statement is compiled but not run.
    QSqlQuery q(QSqlDatabase::database(qz::QZCardDatabase, false));
    return q.prepare(sql);
}

namespace {
// Milliseconds: how long work runs before the window appears, and the least time between two
// paintings.
constexpr qint64 kWaitAfterMs = 500;
constexpr qint64 kPaintEveryMs = 50;
}

StatsWait::StatsWait()
{
    m_clock.start();
    // The callback holds `this`, which is why the class cannot be copied. Keep one StatsWait alive
    // at a time, since the destructor clears the callback whoever set it.
    platform::Database::setProgressCallback([this] { tick(); });
}

StatsWait::~StatsWait()
{
    // Cleared before the window goes, so no progress step reaches an object that is being
    // destroyed.
    platform::Database::setProgressCallback(nullptr);
    if (m_wait) {
        m_wait->StopWait();
        qz::setScreenCursor(Qt::ArrowCursor);
    }
}

QString StatsWait::caption()
{
    return QStringLiteral("正在读取数据，请稍候.....");
}

void StatsWait::Step()
{
    tick();
}

void StatsWait::tick()
{
    const qint64 now = m_clock.elapsed();
    // Work done within 400 ms shows nothing. A tick at 520 ms opens the window, one at 560 is
    // skipped, one at 570 paints again.
    if (now < kWaitAfterMs || now - m_lastPaint < kPaintEveryMs)
        return;
    m_lastPaint = now;
    if (!m_wait) {
        m_wait = qz::TQZThread::StartOneBarWait(caption(), 100);
        m_shown = true;
    }
    // The engine is busy inside a statement here: only the wait window is
    // painted, nothing else runs.
    m_ticks = (m_ticks + 5) % 101;
    // The position runs 5, 10 up to 100, then 105 % 101 = 4, 9 and on, so it stays within the 100
    // given to StartOneBarWait.
    m_wait->SetBar1Position(m_ticks);
    // repaint() draws at once; update() would wait for the event loop, which does not run while a
    // statement holds the thread.
    if (m_wait->form())
        m_wait->form()->repaint();
}

} // namespace records
