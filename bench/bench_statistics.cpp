// The statistics windows against the raw SQLite C API on the same file:
//   statistics.sales_by_product, .sales_by_member, .sales_by_employee,
//   statistics.payments_by_date: the window runs the grouping (its grouped
//   statement opened through the record query, the grid's footer sums
//   filled) at the root of its tree and at an inner node; the baseline
//   prepares the same grouped SELECT and reads every row.
//   statistics.accessory_by_type: the accessory totals by type at the root
//   (the node's own statement and one per child subtree, appended into the
//   rows held in memory, under the wait window) against the same
//   statements through the raw API.
// The data: 100,000 members in 24 regions, 2,000 products in a five-level
// type tree, 1,000,000 sales and 1,000,000 payments, 2,000,000 accessory
// lines under a 200-type tree (QZ_BENCH_ROWS changes the number of sales
// and payments; the lines are twice as many). The query plans are printed.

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
#include "records/StatsSupport.h"
#include "shell/options/TreeHelpers.h"
#include "shell/ProgramDatabase.h"

#include <QApplication>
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

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

struct Random {
    quint64 s = 0x9E3779B97F4A7C15ull;
    quint64 next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    int below(int n) { return int(next() % quint64(n)); }
};

const char *const Employees[] = {"王伟", "李芳", "张娜", "刘敏", "陈静", "杨丽", "黄强", "赵磊", "吴军", "周洋"};

// Types: 4 at level 1, each with 4 children, then 4, 3 and 2: 4 + 16 + 64 +
// 192 + 384 = 660 types; ids "T" + the path.
void types(std::vector<std::string> &all, const std::string &parent, int level, sqlite3_stmt *st)
{
    static const int fan[] = {4, 4, 4, 3, 2};
    if (level >= 5)
        return;
    for (int i = 0; i < fan[level]; ++i) {
        std::string id = parent == "G001" ? std::string("T") : parent;
        id.push_back(char('a' + i));
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, parent.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, ("类别" + id).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, i + 1);
        sqlite3_step(st);
        sqlite3_reset(st);
        all.push_back(id);
        types(all, id, level + 1, st);
    }
}

void generate(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db, "begin");
    Random r;
    char buf[64];
    sqlite3_stmt *st = nullptr;

    check(sqlite3_prepare_v2(db, "INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, "
                                 "ENDPRODUCT_TYPE_NAME, ORDER_ID) VALUES (?,?,?,?)", -1, &st, nullptr), db, "types");
    std::vector<std::string> typeIds;
    types(typeIds, "G001", 0, st);
    sqlite3_finalize(st);

    check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, "
                                 "ORDER_ID) VALUES (?,?,?,?)", -1, &st, nullptr), db, "regions");
    std::vector<std::string> leafRegions;
    for (int i = 0; i < 4; ++i) {
        char top[8];
        std::snprintf(top, sizeof top, "R%d", i);
        auto add = [&](const std::string &id, const std::string &parent, int order) {
            sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, parent.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, ("区域" + id).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 4, order);
            sqlite3_step(st);
            sqlite3_reset(st);
        };
        add(top, "G001", i + 1);
        for (int k = 0; k < 5; ++k) {
            char leaf[16];
            std::snprintf(leaf, sizeof leaf, "%s_%d", top, k);
            add(leaf, top, k + 1);
            leafRegions.push_back(leaf);
        }
    }
    sqlite3_finalize(st);

    const int members = 100000;
    check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, "
                                 "CLIENT_NAME) VALUES (?,?,?,?)", -1, &st, nullptr), db, "members");
    for (int i = 0; i < members; ++i) {
        std::snprintf(buf, sizeof buf, "M%09d", i);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, leafRegions[size_t(r.below(int(leafRegions.size())))].c_str(), -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "%08d", i);
        sqlite3_bind_text(st, 3, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "会员%d", i);
        sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    // 2,000 products, each of one type.
    std::vector<std::pair<std::string, std::string>> products;
    for (int i = 0; i < 2000; ++i)
        products.push_back({"产品" + std::to_string(i), typeIds[size_t(r.below(int(typeIds.size())))]});

    check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, "
                                 "ENDPRODUCT_TYPE_ID, SELL_DATE, ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, "
                                 "ENDPRODUCT_COST_PRICE, ENDPRODUCT_SELL_MONEY, ENDPRODUCT_KICKBACK_MONEY, "
                                 "ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY, "
                                 "SELL_EMPLOYEE_NAME, STATUS) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &st, nullptr), db, "sales");
    for (int i = 0; i < rows; ++i) {
        const auto &p = products[size_t(r.below(2000))];
        std::snprintf(buf, sizeof buf, "S%012d", i);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "M%09d", r.below(members));
        sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, p.second.c_str(), -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 2023 + r.below(4), 1 + r.below(12), 1 + r.below(28));
        sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, p.first.c_str(), -1, SQLITE_TRANSIENT);
        const int number = 1 + r.below(5);
        const double money = number * (10 + r.below(2000));
        const double kick = r.below(10) == 0 ? money / 10 : 0;
        const double paid = r.below(3) == 0 ? 0 : money - kick;
        sqlite3_bind_double(st, 6, number);
        sqlite3_bind_double(st, 7, (5 + r.below(1000)) / 1.0);
        sqlite3_bind_double(st, 8, money);
        sqlite3_bind_double(st, 9, kick);
        sqlite3_bind_double(st, 10, money - kick);
        sqlite3_bind_double(st, 11, paid);
        sqlite3_bind_double(st, 12, money - kick - paid);
        if (r.below(20) == 0)
            sqlite3_bind_null(st, 13);
        else
            sqlite3_bind_text(st, 13, Employees[r.below(10)], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 14, r.below(4) ? "已审核" : "未审核", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (PAY_RECORD_ID, SELL_RECORD_ID, "
                                 "CLIENT_RECORD_ID, PAY_MONEY_DATE, PAY_MONEY_NUMBER, PAY_EMPLOYEE_NAME, STATUS) "
                                 "VALUES (?,?,?,?,?,?,?)", -1, &st, nullptr), db, "payments");
    for (int i = 0; i < rows; ++i) {
        std::snprintf(buf, sizeof buf, "P%012d", i);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "S%012d", r.below(rows));
        sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "M%09d", r.below(members));
        sqlite3_bind_text(st, 3, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 2023 + r.below(4), 1 + r.below(12), 1 + r.below(28));
        sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, 1 + r.below(5000));
        sqlite3_bind_text(st, 6, Employees[r.below(10)], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "已审核", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    // Accessory types: 4 at level 1, 7 below each, 6 below those: 200.
    check(sqlite3_prepare_v2(db, "INSERT INTO QZ_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, PRIOR_ID, ADJUNCT_TYPE_NAME, "
                                 "ORDER_ID) VALUES (?,?,?,?)", -1, &st, nullptr), db, "accessory types");
    std::vector<std::string> adjunctTypes;
    auto addType = [&](const std::string &id, const char *parent, int order) {
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, parent, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, order);
        sqlite3_step(st);
        sqlite3_reset(st);
        adjunctTypes.push_back(id);
    };
    for (int a = 0; a < 4; ++a) {
        char top[8];
        std::snprintf(top, sizeof top, "J%d", a);
        addType(top, "G001", a + 1);
        for (int b = 0; b < 7; ++b) {
            char mid[12];
            std::snprintf(mid, sizeof mid, "%s%d", top, b);
            addType(mid, top, b + 1);
            for (int c = 0; c < 6; ++c) {
                char leaf[16];
                std::snprintf(leaf, sizeof leaf, "%s%d", mid, c);
                addType(leaf, mid, c + 1);
            }
        }
    }
    sqlite3_finalize(st);
    check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, "
                                 "ADJUNCT_TYPE_ID, ADJUNCT_NAME, ADJUNCT_NUMBER, ADJUNCT_SELL_MONEY) VALUES (?,?,?,?,?,?)",
                             -1, &st, nullptr), db, "lines");
    for (int i = 0; i < 2 * rows; ++i) {
        std::snprintf(buf, sizeof buf, "S%012d", i / 2);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, 1 + i % 2);
        const std::string &t = adjunctTypes[size_t(r.below(int(adjunctTypes.size())))];
        sqlite3_bind_text(st, 3, t.c_str(), -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "配件%d", r.below(3000));
        sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
        const int number = 1 + r.below(3);
        sqlite3_bind_double(st, 5, number);
        sqlite3_bind_double(st, 6, number * (1 + r.below(300)));
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

void printPlan(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr), db, "plan");
    while (sqlite3_step(st) == SQLITE_ROW)
        std::fprintf(stderr, "    plan: %s\n", reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

double baseline(sqlite3 *db, const QString &sql, int runs, int *rowsRead)
{
    std::vector<double> times;
    unsigned long long sink = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t = Clock::now();
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), db, "prepare");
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
        times.push_back(msSince(t));
    }
    if (sink == 42)
        std::fprintf(stderr, " ");
    return median(times);
}

QTreeWidgetItem *nodeOf(records::TQZStatsForm &form, const QString &id)
{
    for (int pass = 0; pass < 3; ++pass) {
        for (QTreeWidgetItemIterator it(form.QZTreeView); *it; ++it)
            if (form.QZTreeView->GetNodeId(*it) == id)
                return *it;
        for (QTreeWidgetItemIterator it(form.QZTreeView); *it; ++it)
            (*it)->setExpanded(true);
    }
    return nullptr;
}

// One grouping at one node: the window's run (statement opened, footers
// filled) against the raw SELECT; returns both medians.
std::pair<double, double> measure(records::TQZStatsForm &form, int index, const QString &nodeId, sqlite3 *db,
                                  int runs, bool plan)
{
    form.FindCondition.clear();
    form.Groupings[index].radio->setChecked(true);
    QTreeWidgetItem *node = nodeOf(form, nodeId);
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
        times.push_back(msSince(t));
        if (footer.isEmpty())
            std::fprintf(stderr, "  no footer\n");
    }
    const QString sql = form.StatementOf(index);
    if (plan) {
        std::fprintf(stderr, "  %s\n", qPrintable(sql.left(60) + QStringLiteral(" ... ") + sql.right(90)));
        printPlan(db, sql);
    }
    int rows = 0;
    const double base = baseline(db, sql, runs, &rows);
    std::fprintf(stderr, "    %d rows (the window read %d)\n", rows, g.query->fetchedCount());
    return {median(times), base};
}

void report(const char *figure, double ours, double base)
{
    std::printf("bench statistics.%s: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", figure, ours / base, ours, base);
    std::fflush(stdout);
}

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
        rows = std::max(1000, qEnvironmentVariable("QZ_BENCH_ROWS").toInt());

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    qputenv("QZCARD_HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    platform::Application app(argc, argv);
    platform::RecordingDialogPresenter dialogs; // every dialog cancelled: the first find shows nothing
    platform::DialogPresenter::install(&dialogs);

    QString error;
    if (!shell::openProgramDatabase(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString file = platform::Database::connection(shell::kDatabaseName).databaseName();
    platform::Database::close(shell::kDatabaseName);
    auto t = Clock::now();
    generate(file, rows);
    std::fprintf(stderr, "generated %d sales and %d payments in %.1f s\n", rows, rows, msSince(t) / 1000.0);
    if (!shell::openProgramDatabase(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    qz::CurrentUserId = QStringLiteral("BENCH");

    constexpr int Runs = 5;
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
    for (const Figure &f : figures) {
        records::TQZStatsForm &form = f.form == 0 ? static_cast<records::TQZStatsForm &>(sales) : payments;
        const QString inner = f.form == 0 ? QStringLiteral("Ta") : QStringLiteral("R0");
        std::fprintf(stderr, "%s at the root\n", f.name);
        const auto root = measure(form, f.index, QStringLiteral("G001"), db, Runs, true);
        std::fprintf(stderr, "%s at %s\n", f.name, qPrintable(inner));
        const auto node = measure(form, f.index, inner, db, Runs, true);
        std::fprintf(stderr, "  root %.1f / %.1f ms, inner node %.1f / %.1f ms\n", root.first, root.second,
                     node.first, node.second);
        report(f.name, root.first + node.first, root.second + node.second);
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
            ours.push_back(msSince(t));
        }
        // The same statements: the root's own type, then each child's subtree.
        const QString head = QStringLiteral(
            "SELECT A.ADJUNCT_TYPE_ID,SUM(A.ADJUNCT_NUMBER) AS ADJUNCT_NUMBER,SUM(A.ADJUNCT_SELL_MONEY) AS "
            "ADJUNCT_SELL_MONEY FROM QZ_CLIENT_BUY_ADJUNCT_TABLE A,QZ_CLIENT_BUY_TABLE B WHERE A.SELL_RECORD_ID = "
            "B.SELL_RECORD_ID AND ");
        const QString tail = QStringLiteral(" GROUP BY A.ADJUNCT_TYPE_ID ");
        QStringList statements{head + QStringLiteral("A.ADJUNCT_TYPE_ID = 'G001'") + tail};
        for (int a = 0; a < 4; ++a) {
            const QString id = QStringLiteral("J%1").arg(a);
            QString d;
            shell::BuildAdjunctTypeSubtreeFilter(id, QString(), QStringLiteral("A"), d);
            statements << head + records::SubtreeCondition(QStringLiteral("A.ADJUNCT_TYPE_ID"), id, d) + tail;
        }
        std::fprintf(stderr, "accessory_by_type at the root\n");
        printPlan(db, statements.at(1));
        int rowsRead = 0, total = 0;
        for (int i = 0; i < Runs; ++i) {
            double ms = 0;
            total = 0;
            for (const QString &sql : statements) {
                ms += baseline(db, sql, 1, &rowsRead);
                total += rowsRead;
            }
            base.push_back(ms);
        }
        std::fprintf(stderr, "    %d rows (the window holds %d)\n", total, accessories.QyTypeSum->recordCount());
        report("accessory_by_type", median(ours), median(base));
        accessories.close();
    }
    sqlite3_close(db);
    sales.close();
    payments.close();
    platform::DialogPresenter::install(nullptr);
    return 0;
}
