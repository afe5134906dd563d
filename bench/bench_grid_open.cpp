// The member list shown in the list grid, against the raw SQLite C API on
// the same file:
//   first_paint  a window with a saved grid layout is shown, opens its query
//                through the record query and is painted whole (grabbed)
//                (baseline: a bare QTableView over a QSqlQueryModel on the
//                same SELECT in a window of the same size, shown and
//                grabbed the same way)
//   footer_sums  the "@Sum" footers of the five money columns
//                (baseline: one SELECT SUM(...) of the five columns, each
//                rounded to cents)
// on QZ_CLIENT_TABLE holding 1,000,000 generated members (QZ_BENCH_ROWS
// changes it). The first paint is also taken on a 10,000-row table to show
// that it does not depend on the table's size.

#include "bench/support/BenchData.h"
#include "core/Descriptors.h"
#include "core/Money.h"
#include "core/TQZDataSource.h"
#include "core/TQZDBGrid.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QPixmap>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

const char *const MoneyColumns[] = {"CLIENT_KICKBACK_MONEY", "CLIENT_REAL_MONEY", "CLIENT_PAY_MONEY",
                                    "CLIENT_OWE_MONEY", "CLIENT_INTEGRAL"};

qz::TFieldsData item(const char *name, const char *caption, const char *type, const char *footer = "")
{
    qz::TFieldsData d;
    d.FieldName = QString::fromUtf8(name);
    d.DisplayName = QString::fromUtf8(caption);
    d.FieldType = QString::fromUtf8(type);
    d.FooterValue = QString::fromUtf8(footer);
    return d;
}

qz::TFieldsDataArrayPtr memberFields()
{
    auto f = qz::newFieldsDataArray();
    f->append(item("CLIENT_ID", "会员编号", "C", "合计"));
    f->append(item("CLIENT_NAME", "会员名称", "C"));
    f->append(item("CLIENT_PHONE", "联系电话", "C"));
    f->append(item("CLIENT_ADD", "地址", "C"));
    const char *captions[] = {"回扣金额", "实际金额", "已付金额", "未付金额", "会员积分"};
    for (int i = 0; i < 5; ++i) {
        qz::TFieldsData m = item(MoneyColumns[i], captions[i], "N", "@Sum");
        m.MoneyCells = i < 4;
        m.MoneyDigits = 11;
        f->append(m);
    }
    f->append(item("TEXT_NOTE", "备注", "C"));
    return f;
}

// The member list window as the windows build it.
struct MemberList {
    std::unique_ptr<QWidget> window{new QWidget};
    TQZQuery *query;
    TQZDataSource *source;
    TQZNDBGrid *grid;
    qz::TFieldsDataArrayPtr fields = memberFields();
    int paints = 0;

    MemberList()
    {
        query = new TQZQuery(window.get());
        source = new TQZDataSource(window.get());
        source->setDataSet(query);
        grid = new TQZNDBGrid(window.get());
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->LayoutFormName = QStringLiteral("ClientForm");
        grid->LayoutTableName = QStringLiteral("SYS_CLIENT_DBGRID_TABLE");
        grid->LayoutUserId = QStringLiteral("BENCH");
        grid->LayoutKeepsOrder = true;
        query->SetTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        query->SetFieldsData(fields);
        grid->SetGridFieldsData(fields);
        grid->SetKeepHundredRows(true);
        grid->setDataSource(source);
        query->SetDBNGride(grid);
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(grid);
        window->resize(1200, 700);
        grid->viewport()->installEventFilter(new PaintCounter(&paints, window.get()));
    }

    class PaintCounter : public QObject {
    public:
        PaintCounter(int *count, QObject *parent) : QObject(parent), m_count(count) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*m_count;
            return false;
        }

    private:
        int *m_count;
    };

    void showAndOpen()
    {
        window->show();
        query->OpenData();
        while (paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    bool sumsShown() const
    {
        for (const char *c : MoneyColumns)
            if (grid->footerText(QString::fromLatin1(c)).isEmpty())
                return false;
        return true;
    }
};

struct FirstPaint {
    double ms = 0;
    int rowsRead = 0;
};

// The window built, shown, its query opened and the whole window painted
// (grabbed), as a user first sees it.
FirstPaint oursFirstPaint(int runs)
{
    std::vector<double> times;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t = Clock::now();
        MemberList list;
        list.window->show();
        list.query->OpenData();
        const QPixmap shot = list.window->grab();
        times.push_back(MsSince(t));
        if (shot.isNull())
            std::fprintf(stderr, "  nothing painted\n");
        rows = list.query->fetchedCount();
        while (!list.sumsShown())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return {Median(times), rows};
}

// What a Qt developer writes instead: a bare QTableView over a
// QSqlQueryModel on the same SELECT, in a window of the same size, shown
// and painted the same way, on a connection of its own to the same file.
double baselineFirstPaint(const QString &path, int runs, int *rowsRead)
{
    std::vector<double> times;
    const QString name = QStringLiteral("baseline");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            std::fprintf(stderr, "baseline: %s\n", qPrintable(db.lastError().text()));
            std::exit(1);
        }
        for (int i = 0; i < runs; ++i) {
            const auto t = Clock::now();
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            auto *view = new QTableView(&window);
            layout->addWidget(view);
            window.resize(1200, 700);
            QSqlQueryModel model;
            model.setQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"), db);
            view->setModel(&model);
            window.show();
            const QPixmap shot = window.grab();
            times.push_back(MsSince(t));
            if (shot.isNull())
                std::fprintf(stderr, "  nothing painted\n");
            *rowsRead = model.rowCount();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return Median(times);
}

QString centsText(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", x);
    return qz::FloatToText(std::strtod(buf, nullptr));
}

double baselineSums(const QString &path, int runs, QStringList *sums)
{
    std::vector<double> times;
    sqlite3 *db = nullptr;
    Check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    for (int i = 0; i < runs; ++i) {
        const auto t = Clock::now();
        sqlite3_stmt *st = nullptr;
        Check(sqlite3_prepare_v2(db,
                                 "SELECT SUM(CLIENT_KICKBACK_MONEY), SUM(CLIENT_REAL_MONEY), SUM(CLIENT_PAY_MONEY),"
                                 " SUM(CLIENT_OWE_MONEY), SUM(CLIENT_INTEGRAL) FROM QZ_CLIENT_TABLE",
                                 -1, &st, nullptr),
              db, "prepare");
        Check(sqlite3_step(st), db, "sum");
        sums->clear();
        for (int c = 0; c < 5; ++c)
            *sums << centsText(sqlite3_column_double(st, c));
        sqlite3_finalize(st);
        times.push_back(MsSince(t));
    }
    sqlite3_close(db);
    return Median(times);
}

void report(const char *figure, double ours, double baseline)
{
    std::printf("bench grid_open.%s: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", figure, ours / baseline, ours,
                baseline);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes about window hints are noise here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    platform::Application app(argc, argv);

    int rows = 1000000;
    if (qEnvironmentVariableIsSet("QZ_BENCH_ROWS")) {
        const QStringList sizes = qEnvironmentVariable("QZ_BENCH_ROWS").split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!sizes.isEmpty())
            rows = std::max(1000, sizes.last().trimmed().toInt());
    }
    const int smallRows = std::min(10000, rows);

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString bigFolder = dir.path() + QStringLiteral("/big");
    const QString smallFolder = dir.path() + QStringLiteral("/small");
    QDir().mkpath(bigFolder);
    QDir().mkpath(smallFolder);
    auto t = Clock::now();
    GenerateMemberGrid(bigFolder + QStringLiteral("/qzcard.sqlite"), rows);
    GenerateMemberGrid(smallFolder + QStringLiteral("/qzcard.sqlite"), smallRows);
    std::fprintf(stderr, "generated %d and %d members in %.1f s\n", rows, smallRows, MsSince(t) / 1000.0);

    constexpr int Runs = 7;
    QString error;
    const QString connection = QStringLiteral("QZCardDatabase");

    // The small table: only to show that the first paint does not grow with it.
    if (!platform::Database::open(connection, smallFolder, QStringLiteral("qzcard.sqlite"), &error, false)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const FirstPaint small = oursFirstPaint(Runs);
    platform::Database::close(connection);

    if (!platform::Database::open(connection, bigFolder, QStringLiteral("qzcard.sqlite"), &error, false)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString bigFile = bigFolder + QStringLiteral("/qzcard.sqlite");
    const FirstPaint big = oursFirstPaint(Runs);
    int baseRows = 0;
    const double baseFirst = baselineFirstPaint(bigFile, Runs, &baseRows);
    report("first_paint", big.ms, baseFirst);
    std::fprintf(stderr, "  (first paint with %d rows: %.3f ms, with %d rows: %.3f ms; %d rows read, the bare view "
                 "read %d)\n", smallRows, small.ms, rows, big.ms, big.rowsRead, baseRows);

    // Footer sums of the open window, computed anew each time.
    MemberList list;
    list.showAndOpen();
    while (!list.sumsShown())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        const auto s = Clock::now();
        list.grid->RefreshFooters();
        times.push_back(MsSince(s));
    }
    QStringList ours;
    for (const char *c : MoneyColumns)
        ours << list.grid->footerText(QString::fromLatin1(c));
    QStringList base;
    const double baseSums = baselineSums(bigFile, Runs, &base);
    report("footer_sums", Median(times), baseSums);
    if (ours != base)
        std::fprintf(stderr, "  footer sums differ: ours %s, baseline %s\n", qPrintable(ours.join(QLatin1Char(' '))),
                     qPrintable(base.join(QLatin1Char(' '))));
    if (list.query->fetchedCount() >= rows)
        std::fprintf(stderr, "  the grid read every row\n");
    list.query->CloseData();
    list.window.reset();
    platform::Database::close(connection);
    return 0;
}
