#pragma once
// Steps every statistics window shares: the member column captions of the
// member layout, the find condition of a confirmed find dialog, the
// condition of a tree node's subtree, the phone filter of the find dialog's
// phone entry, and conditions joined with " AND ".

#include "core/Descriptors.h"
// The record kind's Column struct is declared before the Column function below.
#include "records/RecordKind.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QElapsedTimer>

#include <functional>
#include <memory>

class QTreeWidgetItem;
class QDialog;
class QWidget;
class TQZNDBGrid;
class TQZQuery;
namespace qz {
class TFindFormDialog;
class TQZThread;
}
namespace platform {
class DataSet;
}

namespace records {

inline const QString kFindHead = QStringLiteral("查找条件：");
inline const QString kNothingShown = QStringLiteral("查找条件：不显示资料");

// The caption of a member column, the one rule of every window: the
// FIELD_DISPLAY_NAME of the member layout table SYS_CLIENT_FIELD_TABLE for
// the column ('' when no row names it), or the built-in caption while the
// table has no rows at all.
QString MemberColumnCaption(const QString &column);
// The built-in caption of a member column while the layout table is empty.
QString DefaultMemberCaption(const QString &column);

// The member columns' captions a statistics window's find fields and
// groupings show (MemberColumnCaption of each); the layout query is opened
// when it is closed.
struct MemberCaptions {
    QString id, name, relation, phone, address;
};
// Reads them from the member layout and keeps the number and name captions
// in qz::ClientIdCaption and qz::ClientNameCaption for the drill-down lists.
MemberCaptions ReadMemberCaptions(TQZQuery *layout);

// The condition of a confirmed find dialog: empty for "全部数据", else the
// condition lines in brackets.
QString FindConditionOf(const qz::TFindFormDialog &dialog);

// The depth of a tree node: 0 for the root.
int TreeLevel(const QTreeWidgetItem *node);

// The condition that `column` (with its alias, "A.ENDPRODUCT_TYPE_ID")
// names the node or one of the descendants `descendants` lists:
// " (col = 'id' OR descendants) ", or " col = 'id' " without descendants.
QString SubtreeCondition(const QString &column, const QString &id, const QString &descendants);

// Conditions joined with " AND ", empty ones left out.
QString JoinConditions(const QStringList &conditions);

// The condition that a text column equals a value, the value bound as a
// parameter added to `values` (":DRILL1", ":DRILL2", ...); for an empty
// value also NULL, so that rows without the value are found.
QString TextEquals(const QString &column, const QString &value, QVariantMap &values);
// The condition that a column equals a value, bound the same way.
QString BoundEquals(const QString &column, const QVariant &value, QVariantMap &values);

// Answers the find dialog's phone entry: the phone window, then the filter
// with the alias (empty: none). False when cancelled.
bool PickPhoneFilter(QWidget *owner, QString &value, QString &id, const QString &alias);

// The one row-colouring step of the lists: `colourOf` gives a row's colour
// (invalid: the row is not coloured), drawn behind the row, or as the text
// colour of a selected row unless `selectedText` is given. A coloured row's
// text takes `text`, the window's text colour when that is invalid, or is
// left as it is with `keepText`.
struct RowColours {
    QColor text = {};
    QColor selectedText = {};
    bool keepText = false;
};
void ColourRows(TQZNDBGrid *grid, QWidget *window, std::function<QColor(int row)> colourOf, RowColours how = {});

// Colours the rows of `grid` whose STATUS is `status` (the unverified or
// not yet given rows of the drill-down, payment and manager lists): the
// colour (blue-green-red, light green unless given) behind the row, or as
// the text colour of a selected row.
void MarkRowsWithStatus(TQZNDBGrid *grid, TQZQuery *query, const QString &status, QWidget *window,
                        unsigned bgr = 0xDCFFD0);

// Shows a drill-down list modally, brought to the front.
void ShowDrillDownList(QDialog *list);

// Column descriptions of the statistics grids and find lists. `type` is "C",
// "N" or "D"; money columns draw one digit a cell.
qz::TFieldsData StatsColumn(const QString &name, const QString &caption, const char *type,
                       const QString &footer = QString(), bool visible = true);
qz::TFieldsData MoneyColumn(const QString &name, const QString &caption, int digits, int width,
                            const QString &footer = QStringLiteral("@Sum"));
qz::TFieldsData FindEntry(const QString &name, const QString &caption, const char *type, const char *findKind,
                          const char *alias, const QString &findText = QString());

// A join of the summed table A with a partner table B that only keeps the
// rows whose partner exists (and, under a tree filter on B, whose partner
// is in the tree's subtree): B's key is unique, so the join neither repeats
// nor drops any other row. While the find condition does not name B, the
// same rows come from A alone, read from one of A's indexes in the
// grouping's order instead of looking the partner up for every row: less
// the rows of the few keys that have no partner, or, under the tree filter,
// only the rows whose key is among those of the subtree's partners. The rows
// and their order stay those of the join.
struct PartnerJoin {
    QString soloHead;   // the grouping's SELECT over A alone: "SELECT ... FROM T A"
    QString keyColumn;  // A's joined column: "A.CLIENT_RECORD_ID"
    QString partnerAlias = QStringLiteral("B");
    QString partnerTable; // "QZ_CLIENT_TABLE"
    QString partnerKey;   // "CLIENT_RECORD_ID"
    // A's keys without a partner, at most kMaxOrphanKeys + 1 of them:
    // "SELECT k FROM T EXCEPT SELECT k FROM P ORDER BY 1 LIMIT 101" (both
    // keys read in order from their indexes, one merge of the two).
    QString orphanKeys;

    bool isSet() const { return !soloHead.isEmpty(); }
};
inline constexpr int kMaxOrphanKeys = 100;

// Whether any of the conditions names the partner's alias ("B.").
bool NamesAlias(const QStringList &conditions, const QString &alias);
// The condition that takes the join's place on A alone, and the statement's
// other conditions: `partnerFilter` is a condition on the partner alone (a
// tree filter, empty for none), `others` the conditions on A. Gives "" when
// every key has its partner, "A.k NOT IN (...)" for a few without, or
// "+A.k IN (SELECT B.k FROM P B WHERE partnerFilter)"; false when the join
// must stay: another condition names the partner, or more keys than
// kMaxOrphanKeys lack one.
bool PartnerJoinCondition(const PartnerJoin &join, const QString &partnerFilter, const QStringList &others,
                          QString *condition);
// The joins of the statistics: rows of `table` (alias A) with their member
// in QZ_CLIENT_TABLE (alias B) by CLIENT_RECORD_ID; accessory lines (A)
// with their sale (B) by SELL_RECORD_ID.
PartnerJoin MemberPartner(const QString &soloHead, const QString &table);
PartnerJoin SalePartner(const QString &soloHead);
// Whether the statement compiles on the program's connection.
bool Prepares(const QString &sql);

// The wait window of statistics work that takes longer than about half a
// second: it shows then, and its bar moves while the database works (the
// engine calls in between its steps) and while rows are read (Step). Gone,
// with the cursor put back, when this goes.
class StatsWait {
public:
    StatsWait();
    ~StatsWait();
    StatsWait(const StatsWait &) = delete;
    StatsWait &operator=(const StatsWait &) = delete;
    // A row was read (or another piece of work done).
    void Step();
    bool shown() const { return m_shown; }
    // The wait window's caption.
    static QString caption();

private:
    void tick();

    QElapsedTimer m_clock;
    qint64 m_lastPaint = 0;
    int m_ticks = 0;
    bool m_shown = false;
    std::unique_ptr<qz::TQZThread> m_wait;
};

} // namespace records
