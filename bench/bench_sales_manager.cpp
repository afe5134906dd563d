// The sales manager's list after a find that matches every sale, against
// the raw SQLite C API on the same file:
//   open     the window built once (its first find answered with all data,
//            not timed: its construction does not grow with the data and is
//            printed apart), then the joined list opened again in the chosen
//            order and the rows on screen painted
//            (baseline: prepare the same SELECT with the same ORDER BY and
//            read every column's text of the 40 rows a screen shows)
//   footers  the footers of the list ("@Sum" and "@Count"), computed by SQL
//            (baseline: one SELECT SUM(...), COUNT(*) of the same columns over
//            the join)
// on 1,000,000 sales of 100,000 members, and on 100,000 sales of 10,000
// members to show the ratios stay flat. QZ_BENCH_ROWS (for instance
// "20000,200000") changes the sale counts; members are a tenth of the sales.

#include "bench/support/BenchData.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/FindDialogs.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogPresenter.h"
#include "sales/TClientEndproductForm.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace bench;

const char *const SumColumns[] = {"ENDPRODUCT_SELL_NUMBER", "ENDPRODUCT_SELL_MONEY", "ENDPRODUCT_KICKBACK_MONEY",
                                  "ENDPRODUCT_REAL_MONEY", "ENDPRODUCT_PAY_MONEY", "ENDPRODUCT_OWE_MONEY",
                                  "ENDPRODUCT_INTEGRAL"};

const char *const BaseSql = "SELECT B.CLIENT_REGION_ID,B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RELATION_NAME,B.CLIENT_PHONE,"
                            "B.CLIENT_ADD,A.* FROM QZ_CLIENT_BUY_TABLE A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = "
                            "B.CLIENT_RECORD_ID ORDER BY A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY";


// Find: all data; the sort question: its first choice.
class Answers : public platform::RecordingDialogPresenter {
public:
    Answers()
    {
        dialogHandler = [](QDialog *d) {
            if (auto *find = qobject_cast<qz::TQZFindForm *>(d)) {
                find->takeAllData();
                return find->result();
            }
            return int(QDialog::Rejected);
        };
    }
};

struct Figures {
    double window = 0, open = 0, footers = 0, baseOpen = 0, baseFooters = 0;
};

Figures measure(const QString &file, int runs)
{
    Figures fig;
    std::vector<double> open, footers;
    unsigned long long sink = 0;
    // The window is built once (its first find answered with all data);
    // its construction does not grow with the data and is reported apart.
    auto t = Clock::now();
    auto *m = new TClientEndproductForm;
    m->resize(1200, 800);
    m->show();
    QCoreApplication::processEvents();
    fig.window = MsSince(t);
    for (int i = 0; i < runs; ++i) {
        // The list opened again for the find's condition, and the text of
        // every column of the 40 rows a screen shows read as the grid reads it.
        m->Loaded = false;
        t = Clock::now();
        m->ReloadList();
        for (int r = 0; r < 40 && r < m->Query->fetchedCount(); ++r)
            for (platform::Field *f : m->Query->fields())
                sink += unsigned(m->Query->rowDisplayText(r, f).size());
        open.push_back(MsSince(t));
        if (m->Query->fetchedCount() < 40)
            std::fprintf(stderr, "  the list read only %d rows\n", m->Query->fetchedCount());
        if (m->Query->fetchedCount() > 1000)
            std::fprintf(stderr, "  the list read %d rows\n", m->Query->fetchedCount());
        const auto s = Clock::now();
        m->DBGrid1->RefreshFooters();
        footers.push_back(MsSince(s));
        if (m->DBGrid1->footerText(QStringLiteral("ENDPRODUCT_REAL_MONEY")).isEmpty())
            std::fprintf(stderr, "  no footer shown\n");
        QCoreApplication::processEvents();
    }
    m->Query->CloseData();
    delete m;
    fig.open = Median(open);
    fig.footers = Median(footers);

    std::vector<double> baseOpen, baseSums;
    sqlite3 *db = nullptr;
    Check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    std::string sums = "SELECT ";
    for (const char *c : SumColumns)
        sums += std::string(sums.size() > 7 ? "," : "") + "SUM(A." + c + ")";
    // The cost and gain footers, and the count of the date column.
    sums += ",SUM(IFNULL(A.ENDPRODUCT_COST_PRICE,0)*IFNULL(A.ENDPRODUCT_SELL_NUMBER,0)),"
            "SUM(IFNULL(A.ENDPRODUCT_REAL_MONEY,0)-IFNULL(A.ENDPRODUCT_COST_PRICE,0)*IFNULL(A.ENDPRODUCT_SELL_NUMBER,0)),"
            "COUNT(*)";
    sums += " FROM QZ_CLIENT_BUY_TABLE A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID";
    for (int i = 0; i < runs; ++i) {
        t = Clock::now();
        sqlite3_stmt *st = nullptr;
        Check(sqlite3_prepare_v2(db, BaseSql, -1, &st, nullptr), db, "prepare");
        for (int r = 0; r < 40 && sqlite3_step(st) == SQLITE_ROW; ++r)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char *text = sqlite3_column_text(st, c);
                sink += text ? text[0] : 0;
            }
        sqlite3_finalize(st);
        baseOpen.push_back(MsSince(t));
        t = Clock::now();
        Check(sqlite3_prepare_v2(db, sums.c_str(), -1, &st, nullptr), db, "prepare sums");
        Check(sqlite3_step(st), db, "sums");
        for (int c = 0; c < 10; ++c)
            sink += (unsigned long long)sqlite3_column_double(st, c);
        sqlite3_finalize(st);
        baseSums.push_back(MsSince(t));
    }
    sqlite3_close(db);
    if (sink == 42)
        std::fprintf(stderr, " ");
    fig.baseOpen = Median(baseOpen);
    fig.baseFooters = Median(baseSums);
    return fig;
}

void report(const char *figure, double ours, double baseline)
{
    std::printf("bench sales_manager.%s: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", figure, ours / baseline, ours,
                baseline);
    std::fflush(stdout);
}

Figures run(const QString &root, int sales, int runs)
{
    qputenv("QZCARD_HOME", root.toUtf8());
    qz::resetGlobalState();
    QString error;
    if (!shell::openProgramDatabase(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    const QString file = root + QStringLiteral("/Data/qzcard.sqlite");
    platform::Database::close(shell::kDatabaseName);
    const auto t = Clock::now();
    FillSales(file, sales);
    std::fprintf(stderr, "generated %d sales in %.1f s\n", sales, MsSince(t) / 1000.0);
    if (!shell::openProgramDatabase(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    qz::CurrentUserId = QStringLiteral("BENCH");
    qz::CurrentCompanyName = QStringLiteral("本店");
    for (const schema::Program &p : schema::programs())
        qz::ExecSQL(qz::QZCardDatabase,
                    QStringLiteral("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                   "EDIT_RIGHT, DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                                   "VALUES (?, ?, ?, '是', '是', '是', '是', '是', '是', '是')"),
                    {qz::CurrentUserId, p.groupId, p.id});
    const Figures fig = measure(file, runs);
    platform::Database::close(shell::kDatabaseName);
    return fig;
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
    platform::Application app(argc, argv);
    Answers answers;
    platform::DialogPresenter::install(&answers);

    int small = 100000, big = 1000000;
    if (qEnvironmentVariableIsSet("QZ_BENCH_ROWS")) {
        const QStringList sizes = qEnvironmentVariable("QZ_BENCH_ROWS").split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (sizes.size() >= 2) {
            small = std::max(1000, sizes.first().trimmed().toInt());
            big = std::max(small, sizes.last().trimmed().toInt());
        }
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    constexpr int Runs = 5;
    QDir().mkpath(dir.path() + QStringLiteral("/small"));
    QDir().mkpath(dir.path() + QStringLiteral("/big"));
    const Figures s = run(dir.path() + QStringLiteral("/small"), small, Runs);
    const Figures b = run(dir.path() + QStringLiteral("/big"), big, Runs);
    report("open", b.open, b.baseOpen);
    report("footers", b.footers, b.baseFooters);
    std::fprintf(stderr, "  (%d sales: open ratio %.2f, footers ratio %.2f; %d sales: open ratio %.2f, footers ratio %.2f)\n",
                 small, s.open / s.baseOpen, s.footers / s.baseFooters, big, b.open / b.baseOpen,
                 b.footers / b.baseFooters);
    std::fprintf(stderr, "  (the window built and shown: %.1f ms at %d sales, %.1f ms at %d sales)\n", s.window, small,
                 b.window, big);
    platform::DialogPresenter::install(nullptr);
    return 0;
}
