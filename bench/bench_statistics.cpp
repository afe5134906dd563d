// The statistics windows against the raw SQLite C API on the same file:
//   statistics.sales_by_product, .sales_by_member, .sales_by_employee,
//   statistics.payments_by_date: the window runs the grouping (its grouped
//   statement opened through the record query, every row read, the grid's
//   footer sums filled) at the root of its tree and at an inner node; the
//   baseline prepares the statement the window ran and reads every row.
//   statistics.accessory_by_type: the accessory totals by type at the root
//   (the node's own statement and one per child subtree, appended into the
//   rows held in memory, under the wait window) against the same
//   statements through the raw API.
//   statistics.requests_by_member, .complaints_by_member: the service-request
//   and complaint statistics per member at the root and a region (the
//   window's walk of the member numbers for one two members share, its
//   statement and its footers; the baseline reads the same numbers and
//   the statement's rows).
//   statistics.G_floor for each of them: the same run against the floor, one
//   plain pass over the summed columns of the whole table (each value read
//   as a number), twice for root and node.
//   statistics.scaling: sales_by_product at the root at the full size over
//   ten times its time at a tenth of the data.
// Both sides use the program's SQLite settings (page cache, no memory map).
// The data: 100,000 members in 20 regions, 2,000 products in a five-level
// type tree, 1,000,000 sales and 1,000,000 payments, 2,000,000 accessory
// lines under a 200-type tree, 100,000 service requests and complaints
// (QZ_BENCH_ROWS changes the number of sales; QZ_BENCH_DATA names a folder
// that keeps the generated databases for the next run). The statements and
// their query plans are printed.

#include "bench/support/BenchData.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogPresenter.h"
#include "records/TQZStatsForm.h"
#include "sales/TClientPayMomeyQueryForm.h"
#include "sales/TAdjunctSellSumForm.h"
#include "sales/TClientSellQueryForm.h"
#include "visits/TClientDemandQueryForm.h"
#include "complaints/TClientTruckQueryForm.h"
#include "records/StatsSupport.h"
#include "shell/options/TreeHelpers.h"
#include "shell/ProgramDatabase.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace bench;

void printPlan(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    Check(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr), db, "plan");
    while (sqlite3_step(st) == SQLITE_ROW)
        std::fprintf(stderr, "    plan: %s\n", reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

// The same SQLite settings as the program's connections.
void sameSettings(sqlite3 *db)
{
    Check(sqlite3_exec(db, "PRAGMA mmap_size=0; PRAGMA cache_size=-32768", nullptr, nullptr, nullptr), db, "pragma");
}

double baseline(sqlite3 *db, const QString &sql, int runs, int *rowsRead)
{
    std::vector<double> times;
    unsigned long long sink = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t = Clock::now();
        sqlite3_stmt *st = nullptr;
        Check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), db, "prepare");
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char *text = sqlite3_column_text(st, c);
                sink += text ? text[0] : 0;
            }
        }
        sqlite3_finalize(st);
        *rowsRead = n;
        times.push_back(MsSince(t));
    }
    if (sink == 42)
        std::fprintf(stderr, " ");
    return Median(times);
}

// The floor: one plain pass over the summed columns of the whole table,
// each value read as the number it is.
double floorPass(sqlite3 *db, const QString &columns, const QString &table, int runs)
{
    const QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table;
    std::vector<double> times;
    double sink = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t = Clock::now();
        sqlite3_stmt *st = nullptr;
        Check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), db, "prepare floor");
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < n; ++c)
                sink += sqlite3_column_double(st, c);
        sqlite3_finalize(st);
        times.push_back(MsSince(t));
    }
    if (sink == 42)
        std::fprintf(stderr, " ");
    return Median(times);
}

QTreeWidgetItem *findNode(qz::TQZTreeView *tree, const QString &id)
{
    for (int pass = 0; pass < 3; ++pass) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (tree->GetNodeId(*it) == id)
                return *it;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            (*it)->setExpanded(true);
    }
    return nullptr;
}

void showStatement(sqlite3 *db, const char *what, const QString &sql)
{
    std::fprintf(stderr, "  %s: %s\n", what, qPrintable(sql.left(70) + QStringLiteral(" ... ") + sql.right(90)));
    printPlan(db, sql);
}

struct Timing {
    double ours = 0, base = 0;
};

// One grouping at one node: the window's run (statement opened, every row
// read, the grid's footer sums filled) against the same statement through
// the raw API; the Part's statement and the one the window ran are shown
// with their plans.
Timing measure(records::TQZStatsForm &form, int index, const QString &nodeId, sqlite3 *db, int runs, bool plan)
{
    form.FindCondition.clear();
    form.Groupings[index].radio->setChecked(true);
    QTreeWidgetItem *node = findNode(form.QZTreeView, nodeId);
    form.SettingUp = true;
    form.QZTreeView->setCurrentItem(node);
    form.SelectedNode = node;
    form.SelectedID = form.QZTreeView->GetNodeId(node);
    records::StatsGrouping &g = form.Groupings[index];
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        g.query->CloseData();
        const auto t = Clock::now();
        form.RunStatistics();
        g.grid->RefreshFooters();
        const QString footer = g.grid->footerText(g.fields->at(g.fields->size() > 3 ? 2 : 1).FieldName);
        times.push_back(MsSince(t));
        if (footer.isEmpty())
            std::fprintf(stderr, "  no footer\n");
    }
    const QString sql = g.query->sql();
    if (plan) {
        if (sql != form.StatementOf(index))
            showStatement(db, "as written", form.StatementOf(index));
        showStatement(db, "run", sql);
    }
    int rows = 0;
    double base = baseline(db, sql, runs, &rows);
    // The window looked for rows without their partner first.
    if (g.partner.isSet() && sql != form.StatementOf(index) && !records::NamesAlias({form.TreeFilter}, QStringLiteral("B"))) {
        if (plan)
            showStatement(db, "rows without their partner", g.partner.orphanKeys);
        int orphans = 0;
        base += baseline(db, g.partner.orphanKeys, runs, &orphans);
    }
    std::fprintf(stderr, "    %d rows (the window read %d)\n", rows, g.query->fetchedCount());
    return {Median(times), base};
}

// The service-request or complaint statistics at a node, the same way.
Timing measureRequests(TQZRequestStatsForm &form, const QString &nodeId, sqlite3 *db, int runs)
{
    form.FindCondition.clear();
    form.SortOrder = QStringLiteral(" ORDER BY CLIENT_ID,") + form.Kind().countColumn;
    QTreeWidgetItem *node = findNode(form.QZTreeView, nodeId);
    form.SettingUp = true;
    form.QZTreeView->setCurrentItem(node);
    form.SelectedNode = node;
    form.SelectedRegionID = form.QZTreeView->GetNodeId(node);
    form.FilterNode = nullptr;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        form.FilterNode = nullptr;
        const auto t = Clock::now();
        form.RunStatistics();
        form.DBGrid1->RefreshFooters();
        const QString footer = form.DBGrid1->footerText(QStringLiteral("CLIENT_NAME"));
        times.push_back(MsSince(t));
        if (footer.isEmpty())
            std::fprintf(stderr, "  no footer\n");
    }
    const QString sql = form.StatementText();
    showStatement(db, "run", sql);
    if (!form.Query->sumSql().isEmpty())
        showStatement(db, "footers over", form.Query->sumSql());
    int rows = 0;
    double base = baseline(db, sql, runs, &rows);
    // The window first walked the member numbers in order for one that two
    // members share.
    if (form.FindCondition.isEmpty() && form.SortOrder.startsWith(QLatin1String(" ORDER BY CLIENT_ID"))) {
        int checked = 0;
        base += baseline(db,
                         QStringLiteral("SELECT CLIENT_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_ID IS NOT NULL ORDER BY "
                                        "CLIENT_ID"),
                         runs, &checked);
    }
    std::fprintf(stderr, "    %d rows\n", rows);
    return {Median(times), base};
}

void report(const QString &figure, double ours, double base)
{
    std::printf("bench statistics.%s: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", qPrintable(figure), ours / base,
                ours, base);
    std::fflush(stdout);
}

// The program's database under `home`, holding the generated data of
// `rows` sales; generated unless a kept file of QZ_BENCH_DATA has it.
QString openData(const QString &home, int rows)
{
    QDir().mkpath(home);
    qputenv("QZCARD_HOME", home.toUtf8());
    qz::resetGlobalState();
    QString error;
    if (!shell::openProgramDatabase(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    const QString file = platform::Database::connection(shell::kDatabaseName).databaseName();
    const bool filled = qz::GetSQLValue(qz::QZCardDatabase, QStringLiteral("SELECT count(*) FROM QZ_CLIENT_BUY_TABLE"))
                            .toInt() == rows;
    if (!filled) {
        platform::Database::close(shell::kDatabaseName);
        const auto t = Clock::now();
        bench::GenerateStatisticsTables(file, rows);
        std::fprintf(stderr, "generated %d sales and %d payments in %.1f s\n", rows, rows, MsSince(t) / 1000.0);
        if (!shell::openProgramDatabase(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(1);
        }
    } else {
        std::fprintf(stderr, "kept data of %d sales: %s\n", rows, qPrintable(file));
    }
    qz::CurrentUserId = QStringLiteral("BENCH");
    return file;
}

sqlite3 *openRaw(const QString &file)
{
    sqlite3 *db = nullptr;
    Check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    sameSettings(db);
    return db;
}

const QString kSaleSums = QStringLiteral("ENDPRODUCT_SELL_NUMBER,ENDPRODUCT_COST_PRICE,ENDPRODUCT_SELL_MONEY,"
                                         "ENDPRODUCT_KICKBACK_MONEY,ENDPRODUCT_REAL_MONEY,ENDPRODUCT_PAY_MONEY,"
                                         "ENDPRODUCT_OWE_MONEY");

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    int rows = 1000000;
    if (qEnvironmentVariableIsSet("QZ_BENCH_ROWS"))
        rows = std::max(10000, qEnvironmentVariable("QZ_BENCH_ROWS").toInt());
    const int smallRows = rows / 10;

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // QZ_BENCH_DATA names a folder that keeps the generated databases
    // between runs (one per size); without it they go with the run.
    const QString keep = qEnvironmentVariable("QZ_BENCH_DATA");
    const QString root = keep.isEmpty() ? dir.path() : keep;
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    platform::Application app(argc, argv);
    platform::RecordingDialogPresenter dialogs; // every dialog cancelled: the first find shows nothing
    platform::DialogPresenter::install(&dialogs);
    constexpr int Runs = 5;

    // Scaling: the product grouping at the root on a tenth of the data.
    double small = 0;
    {
        const QString file = openData(root + QStringLiteral("/statistics-%1").arg(smallRows), smallRows);
        TClientSellQueryForm sales;
        sales.show();
        sqlite3 *db = openRaw(file);
        small = measure(sales, 0, QStringLiteral("G001"), db, Runs, false).ours;
        sqlite3_close(db);
        sales.close();
        platform::Database::close(shell::kDatabaseName);
    }

    const QString file = openData(root + QStringLiteral("/statistics-%1").arg(rows), rows);
    sqlite3 *db = openRaw(file);
    const double salesFloor = floorPass(db, kSaleSums, QStringLiteral("QZ_CLIENT_BUY_TABLE"), Runs);
    const double paymentsFloor = floorPass(db, QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("QZ_CLIENT_PAY_MONEY_TABLE"), Runs);
    const double linesFloor = floorPass(db, QStringLiteral("ADJUNCT_NUMBER,ADJUNCT_SELL_MONEY"),
                                        QStringLiteral("QZ_CLIENT_BUY_ADJUNCT_TABLE"), Runs);
    std::fprintf(stderr, "floors: sales %.1f ms, payments %.1f ms, accessory lines %.1f ms\n", salesFloor,
                 paymentsFloor, linesFloor);

    struct Figure {
        const char *name;
        int form;  // 0 sales, 1 payments
        int index; // grouping
    };
    const Figure figures[] = {{"sales_by_product", 0, 0},
                              {"sales_by_member", 0, 2},
                              {"sales_by_employee", 0, 1},
                              {"payments_by_date", 1, 0}};
    TClientSellQueryForm sales;
    sales.show();
    TClientPayMomeyQueryForm payments;
    payments.show();
    double bigProduct = 0;
    for (const Figure &f : figures) {
        records::TQZStatsForm &form = f.form == 0 ? static_cast<records::TQZStatsForm &>(sales) : payments;
        const QString inner = f.form == 0 ? QStringLiteral("Ta") : QStringLiteral("R0");
        std::fprintf(stderr, "%s at the root\n", f.name);
        const Timing root = measure(form, f.index, QStringLiteral("G001"), db, Runs, true);
        std::fprintf(stderr, "%s at %s\n", f.name, qPrintable(inner));
        const Timing node = measure(form, f.index, inner, db, Runs, true);
        const double floor = f.form == 0 ? salesFloor : paymentsFloor;
        std::fprintf(stderr, "  root %.1f / %.1f ms, inner node %.1f / %.1f ms, floor %.1f ms\n", root.ours,
                     root.base, node.ours, node.base, floor);
        if (f.index == 0 && f.form == 0)
            bigProduct = root.ours;
        report(QString::fromLatin1(f.name), root.ours + node.ours, root.base + node.base);
        report(QString::fromLatin1(f.name) + QStringLiteral("_floor"), root.ours + node.ours, 2 * floor);
    }
    // Accessory totals by type at the root.
    {
        TAdjunctSellSumForm accessories;
        accessories.show();
        accessories.FindCondition.clear();
        accessories.RadioButton3->setChecked(true);
        std::vector<double> ours, base;
        for (int i = 0; i < Runs; ++i) {
            accessories.QyTypeSum->CloseData();
            const auto t = Clock::now();
            accessories.RunStatistics();
            ours.push_back(MsSince(t));
        }
        // The same statements: the root's own type, then each child's
        // subtree, each over the lines alone as the window runs them while
        // every line has its sale.
        const QString head = QStringLiteral(
            "SELECT A.ADJUNCT_TYPE_ID,SUM(A.ADJUNCT_NUMBER) AS ADJUNCT_NUMBER,SUM(A.ADJUNCT_SELL_MONEY) AS "
            "ADJUNCT_SELL_MONEY FROM QZ_CLIENT_BUY_ADJUNCT_TABLE A WHERE ");
        const QString tail = QStringLiteral(" GROUP BY A.ADJUNCT_TYPE_ID ");
        QStringList statements{head + QStringLiteral("A.ADJUNCT_TYPE_ID = 'G001'") + tail};
        for (int a = 0; a < 4; ++a) {
            const QString id = QStringLiteral("J%1").arg(a);
            QString d;
            shell::BuildAdjunctTypeSubtreeFilter(id, QString(), QStringLiteral("A"), d);
            statements << head + records::SubtreeCondition(QStringLiteral("A.ADJUNCT_TYPE_ID"), id, d) + tail;
        }
        std::fprintf(stderr, "accessory_by_type at the root\n");
        const QString asWritten = QStringLiteral(
            "SELECT A.ADJUNCT_TYPE_ID,SUM(A.ADJUNCT_NUMBER) AS ADJUNCT_NUMBER,SUM(A.ADJUNCT_SELL_MONEY) AS "
            "ADJUNCT_SELL_MONEY FROM QZ_CLIENT_BUY_ADJUNCT_TABLE A,QZ_CLIENT_BUY_TABLE B WHERE A.SELL_RECORD_ID = "
            "B.SELL_RECORD_ID AND ") + statements.at(1).mid(head.size());
        showStatement(db, "as written", asWritten);
        showStatement(db, "run", statements.at(1));
        const QString orphans = records::SalePartner(head).orphanKeys;
        showStatement(db, "lines without their sale", orphans);
        int rowsRead = 0, total = 0;
        for (int i = 0; i < Runs; ++i) {
            double ms = baseline(db, orphans, 1, &rowsRead);
            total = 0;
            for (const QString &sql : statements) {
                ms += baseline(db, sql, 1, &rowsRead);
                total += rowsRead;
            }
            base.push_back(ms);
        }
        std::fprintf(stderr, "    %d rows (the window holds %d)\n", total, accessories.QyTypeSum->recordCount());
        report(QStringLiteral("accessory_by_type"), Median(ours), Median(base));
        report(QStringLiteral("accessory_by_type_floor"), Median(ours), linesFloor);
        accessories.close();
    }
    // Service requests and complaints per member, at the root and a region.
    {
        TClientDemandQueryForm demands;
        demands.show();
        TClientTruckQueryForm complaints;
        complaints.show();
        const struct {
            const char *name;
            TQZRequestStatsForm *form;
            const char *table, *sums;
        } requests[] = {{"requests_by_member", &demands, "QZ_CLIENT_DEMAND_TABLE", "DEMAND_NUMBER_FIELD1,DEMAND_NUMBER_FIELD2"},
                        {"complaints_by_member", &complaints, "QZ_CLIENT_TRUCK_TABLE", "TRUCK_NUMBER_FIELD1,TRUCK_NUMBER_FIELD2"}};
        for (const auto &r : requests) {
            const double floor = floorPass(db, QString::fromLatin1(r.sums), QString::fromLatin1(r.table), Runs);
            std::fprintf(stderr, "%s at the root\n", r.name);
            const Timing root = measureRequests(*r.form, QStringLiteral("G001"), db, Runs);
            std::fprintf(stderr, "%s at R0\n", r.name);
            const Timing node = measureRequests(*r.form, QStringLiteral("R0"), db, Runs);
            std::fprintf(stderr, "  root %.1f / %.1f ms, inner node %.1f / %.1f ms, floor %.1f ms\n", root.ours,
                         root.base, node.ours, node.base, floor);
            report(QString::fromLatin1(r.name), root.ours + node.ours, root.base + node.base);
            report(QString::fromLatin1(r.name) + QStringLiteral("_floor"), root.ours + node.ours, 2 * floor);
        }
        demands.close();
        complaints.close();
    }
    std::fprintf(stderr, "sales_by_product at the root: %.1f ms at %d sales, %.1f ms at %d sales\n", small, smallRows,
                 bigProduct, rows);
    std::printf("bench statistics.scaling: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", bigProduct / (10 * small),
                bigProduct, 10 * small);
    sqlite3_close(db);
    sales.close();
    payments.close();
    platform::DialogPresenter::install(nullptr);
    return 0;
}
