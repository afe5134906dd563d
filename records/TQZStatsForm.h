#pragma once
// The statistics window: totals of one table in one of up to three
// groupings (each with its own query, grid and radio button), narrowed by a
// tree on the left (a node and every node below it) and by the find
// dialog's condition. Each grouping keeps its result and the tree node it
// was computed for, so switching back and forth shows the kept result until
// another node is chosen or a find closes it; each keeps its own sort order,
// asked when the window's rules say. The print button lays the shown
// grouping out as a banded report (title, company, the condition that
// produced its rows, running number, totals) and previews it with the
// Excel export; the drill-down button is the window's own.
//
// A window fills Tree and the Groupings in its constructor and its rules in
// the virtual steps; everything else is shared.

#include "core/Descriptors.h"
#include "records/StatsSupport.h"
#include "shell/forms/BaseForms.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TQZ3DLabel;
class TQZNDBGrid;
namespace Ui {
class TQZStatsForm;
}
namespace platform {
class Report;
class ReportItem;
}
namespace qz {
class TFindFormDialog;
class TQZTreeView;
}

namespace records {

// The tree of the filter.
struct StatsTree {
    QString table;        // QZ_CLIENT_REGION_TABLE
    QString idColumn;     // CLIENT_REGION_ID
    QString nameColumn;   // CLIENT_REGION_NAME
    QString rootName;     // "会员区域"
    QString filterColumn; // the column the filter tests, with its alias: "B.CLIENT_REGION_ID"
    int lastCountedLevel = 3; // the deepest level whose nodes ask for their child count
    // The descendants' conditions of a node (the subtree filter builders).
    std::function<void(const QString &id, QString &descendants)> descendants;
};

// The trees the statistics windows filter by: the member regions (the
// member table under `alias`), the product types and the accessory types
// (the line table under `alias`).
StatsTree MemberRegionTree(const QString &alias);
StatsTree EndproductTypeTree(const QString &alias);
StatsTree AdjunctTypeTree(const QString &alias);

// One column of a grouping's report besides the running number.
struct ReportColumn {
    QString field;
    QString caption;
    double width = 25;     // mm
    bool number = false;   // right-aligned
    QString format;        // display format; empty: the field's text
    bool centred = false;  // centred under its heading (a short code such as the member number)
};

// When a grouping's sort order is asked at a find.
// ClearAndAsk: the order is cleared first, so a cancelled question leaves none.
// ClearOnly: the order is cleared and the grouping's computation asks.
// Never: the find leaves the order as it is; the grouping's computation asks.
enum class FindAsk { Always, WhileNone, AlwaysWithMoneyRight, ClearAndAsk, ClearOnly, Never };

struct StatsGrouping {
    QRadioButton *radio = nullptr;
    TQZQuery *query = nullptr;
    TQZNDBGrid *grid = nullptr;
    QString head;          // SELECT ... FROM ... [WHERE join]
    QString joiner;        // "  WHERE  " or "  AND  "
    QString groupBy;       // " GROUP BY ... "
    qz::TFieldsDataArrayPtr fields;
    // Sort choices (caption, order text) and the option preselected (0: none).
    QList<QPair<QString, QString>> sorts;
    int sortPreselect = 1;
    bool askOnSwitch = true; // while it has no order
    FindAsk askAtFind = FindAsk::Always;
    QString order;
    // The node of the last run and the condition line it ran under.
    QTreeWidgetItem *lastNode = nullptr;
    bool ran = false;
    QString conditionLine;
    // Read a result of few rows whole at once (footers from the rows read).
    bool readAtOnce = true;
    // When the head's join only keeps the rows whose member (or sale)
    // exists: the same grouping over the summed table alone.
    PartnerJoin partner;

    // The report.
    QString reportName;    // "RepSumMoney"
    QString reportTitle;
    int rowsPerPage = 34;
    int pageColumns = 1;
    double rowHeight = 0;      // mm; 0: 6.5, or 3.4 in two page columns
    bool applyMargins = true; // the margins saved for the report (PrepareReport)
    QList<ReportColumn> reportColumns;
    // Totals: the fields summed over the printed rows, and how each prints
    // in the summary band (FormatMoney's decimals code and the "￥" sign).
    QStringList totalFields;
    QMap<QString, QPair<int, bool>> totalFormat;
    // The Excel export: columns and the column under which "合计：" goes.
    QList<QPair<QString, QString>> excelColumns;
    int excelFooterLabel = 0;
    int excelTotalsCode = 2;
    // Called for each printed data text of the report (wrapping, fonts).
    std::function<void(platform::ReportItem &item, QString &text)> onPrintText;
};

class TQZStatsForm : public TQZAnalyzeForm {
    Q_OBJECT
public:
    explicit TQZStatsForm(QWidget *owner = nullptr);
    ~TQZStatsForm() override;

    // ---- Components -------------------------------------------------------------
    qz::TQZTreeView *QZTreeView;
    qz::TFindFormDialog *FindFormDialog;
    TQZ3DLabel *QZ3DLabel1;
    TQZNDBGrid *DBGrid1, *DBGrid2, *DBGrid3;
    QRadioButton *RadioButton3, *RadioButton4, *RadioButton5;
    QPushButton *SpeedButton4, *SpeedButton2, *SpeedButton3;
    QWidget *Panel4, *Panel5; // radio buttons, link buttons
    TQZQuery *QyClientFieldName;

    // ---- Configuration (set by the window) --------------------------------------
    StatsTree Tree;
    QList<StatsGrouping> Groupings;
    // The find condition after a cancelled first find: matches nothing.
    QString CancelCondition;
    int HelpContext = 35;

    // ---- Window state ---------------------------------------------------------------
    QString SelectedID = QStringLiteral("G001");
    QString SelectedName;
    QTreeWidgetItem *SelectedNode = nullptr;
    QTreeWidgetItem *FilterNode = nullptr; // the node TreeFilter was computed for
    QString TreeFilter;
    QString FindCondition;
    bool SettingUp = true;
    bool MoneyRight = false;

    // ---- Handlers ---------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    void button_printClick() override;
    void QZTreeViewChange(QTreeWidgetItem *node);
    void QZTreeViewExpanding(QTreeWidgetItem *node);
    // The radio button of grouping `index` was clicked.
    void GroupingClick(int index);
    virtual void SpeedButton4Click() {}
    virtual void FindFormDialogPopupWindow(QString & /*value*/, QString & /*id*/, QString & /*fieldName*/) {}

    // ---- Steps -----------------------------------------------------------------------
    int Selected() const;
    StatsGrouping &Shown() { return Groupings[Selected()]; }
    // Runs the selected grouping (or shows its kept result).
    void RunStatistics();
    // Asks the sort order of a grouping; cancelling keeps the previous one.
    void AskOrder(int index);
    // The tree filter and the find condition joined (the drill-down's base).
    QString BaseCondition() const;
    // The statement a grouping runs under the current filter and condition.
    QString StatementOf(int index) const;
    // The statement the window opens for it: the same rows in the same
    // order, read without the join while no condition needs it.
    QString StreamedStatementOf(int index) const;
    // The condition line's text.
    QString ConditionLine() const;
    // The condition line a drill-down list shows: empty while it holds no
    // condition beyond its head.
    QString DrillDownConditionLine() const;
    // The grids of the first groupings keep their column layouts per user
    // under `formName`, one layout table a grid.
    void KeepGridLayouts(const QString &formName, const QStringList &tables);

    // The report of a grouping over its current result, and its preview
    // (the page count of the first preparation is printed). The totals are
    // those of the last layout.
    std::unique_ptr<platform::Report> BuildReport(int index);
    int PreviewReport(int index);
    double Total(const QString &field) const { return m_totals.value(field); }
    // The report the open preview shows; null once the preview is closed.
    platform::Report *LastReport() const { return m_lastReport; }

protected:
    bool event(QEvent *event) override;
    // Called after the rights are loaded at show: the money right's columns
    // and sort lists.
    virtual void PrepareGroupings() {}
    // Asked at show once the find dialog was confirmed (before the first run).
    virtual void AskOrderAtShow() { AskOrder(0); }
    // Computes grouping `index` under TreeFilter and FindCondition; the
    // default opens its grouped statement.
    virtual void RunGrouping(int index);
    // The first find was cancelled: the first grouping shows no rows.
    virtual void OpenCancelled();
    void showGrid(int index);

private:
    void readFind();

    std::unique_ptr<Ui::TQZStatsForm> m_ui;
    QMap<QString, double> m_totals;
    platform::Report *m_lastReport = nullptr;
};

} // namespace records
