// Opening the member list through the data layer, against the raw SQLite C
// API on the same file:
//   open_first40  open "SELECT * FROM QZ_CLIENT_TABLE" with the first 40 rows
//                 read from the engine (ours: into the data set's cache;
//                 raw: prepare, step 40 rows, read every column)
//   full_walk     walk every row reading every field as a program value
//                 (ours: Field::value(); raw: sqlite3_column_* per column,
//                 text made into a QString as any Qt code has to)
//   peak_memory   peak resident memory of a fresh process after open_first40
//   open_first40_scaling  ours on the largest table against ours on the
//                 smallest (the open must not grow with the table)
//   export_walk   the member list written to an .xlsx workbook by the
//                 program's Excel export (the print selection window's
//                 path: a row source over the query, a "序号" column, the
//                 text rule per cell), against libxlsxwriter writing the
//                 same values read by the raw API (texts as strings, numbers
//                 as numbers), both in constant memory; on the smallest table
// on QZ_CLIENT_TABLE holding 100,000 and 1,000,000 generated members. Times
// are the best of repeated runs. QZ_BENCH_ROWS (for instance "20000,100000")
// changes the table sizes; figures without a suffix are the largest table's.

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/QZExcel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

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

double best(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// --- Generated members ------------------------------------------------------------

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
    template<size_t N> const char *pick(const char *const (&list)[N]) { return list[below(int(N))]; }
};

const char *const Surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
                                "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡", "余", "杜"};
const char *const GivenChars[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟",
                                  "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华", "玉", "萍", "红", "辉",
                                  "建", "国", "海", "燕", "鹏", "飞", "宇", "晨", "欣", "怡", "佳", "琳", "浩", "然"};
const char *const Cities[] = {"上海市", "北京市", "广州市", "深圳市", "杭州市", "南京市", "成都市", "武汉市",
                              "西安市", "重庆市", "苏州市", "天津市", "长沙市", "郑州市", "青岛市", "厦门市"};
const char *const Districts[] = {"浦东新区", "朝阳区", "天河区", "南山区", "西湖区", "鼓楼区", "武侯区", "江汉区",
                                 "雁塔区", "渝中区", "姑苏区", "和平区", "岳麓区", "金水区", "市南区", "思明区"};
const char *const Roads[] = {"人民路", "解放路", "中山路", "建设路", "和平路", "新华路", "文化路", "胜利路",
                             "光明路", "青年路", "长江路", "黄河路", "友谊路", "东风路", "花园路", "学府路"};
const char *const Categories[] = {"金卡会员", "银卡会员", "普通会员", "钻石会员", "企业会员", "临时会员"};
const char *const Jobs[] = {"教师", "医生", "工程师", "会计", "销售经理", "公务员", "自由职业", "学生", "律师", "设计师"};
const char *const Sources[] = {"门店推荐", "网络广告", "朋友介绍", "展会活动", "电话回访", "老客户转介"};
const char *const Phrases[] = {"客户对产品质量非常满意", "希望下次活动提前通知", "每年春节前后集中购买",
                               "对售后服务提出了改进建议", "偏好简洁大方的款式", "需要上门安装和调试",
                               "曾经投诉过物流延误问题", "愿意参加会员积分兑换活动", "经常购买配件和耗材",
                               "关注新品发布和价格变动"};

std::string personName(Random &r)
{
    std::string s = r.pick(Surnames);
    s += r.pick(GivenChars);
    if (r.below(3))
        s += r.pick(GivenChars);
    return s;
}

std::string sentence(Random &r, int parts)
{
    std::string s;
    for (int i = 0; i < parts; ++i) {
        if (i)
            s += "，";
        s += r.pick(Phrases);
    }
    return s + "。";
}

std::string date(Random &r)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 2005 + r.below(20), 1 + r.below(12), 1 + r.below(28));
    return buf;
}

std::string phone(Random &r)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "1%d%09d", 3 + r.below(7), r.below(1000000000));
    return buf;
}

const char *CreateTable =
    "CREATE TABLE QZ_CLIENT_TABLE ("
    " CLIENT_REGION_ID VARCHAR(16) NOT NULL, CLIENT_RECORD_ID VARCHAR(16) NOT NULL, CLIENT_ID VARCHAR(20),"
    " CLIENT_NAME VARCHAR(50), CLIENT_RELATION_NAME VARCHAR(20), CLIENT_PHONE VARCHAR(60), CLIENT_PHONE_NEW VARCHAR(80),"
    " CLIENT_ADD VARCHAR(120), CLIENT_EMPLOYEE_NAME VARCHAR(20), CLIENT_KICKBACK_MONEY REAL, CLIENT_REAL_MONEY REAL,"
    " CLIENT_PAY_MONEY REAL, CLIENT_OWE_MONEY REAL, CLIENT_INTEGRAL REAL,"
    " DATE_FIELD1 VARCHAR(10), DATE_FIELD2 VARCHAR(10), DATE_FIELD3 VARCHAR(10),"
    " TEXT_FIELD1 VARCHAR(50), TEXT_FIELD2 VARCHAR(50), TEXT_FIELD3 VARCHAR(50), TEXT_FIELD4 VARCHAR(50),"
    " TEXT_FIELD5 VARCHAR(50), TEXT_FIELD6 VARCHAR(50), TEXT_FIELD7 VARCHAR(50), TEXT_FIELD8 VARCHAR(50),"
    " TEXT_FIELD9 VARCHAR(160), TEXT_NOTE VARCHAR(160), NUMBER_FIELD1 REAL, NUMBER_FIELD2 REAL, NUMBER_FIELD3 REAL,"
    " EDIT_NAME VARCHAR(20), EDIT_DATE VARCHAR(10), CREATE_NAME VARCHAR(20), CREATE_DATE VARCHAR(10),"
    " PRIMARY KEY (CLIENT_REGION_ID, CLIENT_RECORD_ID))";
constexpr int ColumnCount = 34;

void generate(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr), db, "pragma");
    check(sqlite3_exec(db, CreateTable, nullptr, nullptr, nullptr), db, "create");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    std::string sql = "INSERT INTO QZ_CLIENT_TABLE VALUES (?";
    for (int i = 1; i < ColumnCount; ++i)
        sql += ",?";
    sql += ")";
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
    Random r;
    std::vector<std::string> text(ColumnCount);
    char buf[64];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(buf, sizeof buf, "R%04d", r.below(200));
        text[0] = buf;
        std::snprintf(buf, sizeof buf, "C%014d", i);
        text[1] = buf;
        std::snprintf(buf, sizeof buf, "%04d%06d", 2005 + i % 20, i);
        text[2] = buf;
        text[3] = personName(r);
        text[4] = personName(r);
        text[5] = phone(r) + " " + phone(r);
        text[6] = phone(r) + " " + phone(r) + " " + phone(r);
        text[7] = std::string(r.pick(Cities)) + r.pick(Districts) + r.pick(Roads) + std::to_string(1 + r.below(999)) + "号"
            + std::to_string(1 + r.below(30)) + "栋" + std::to_string(101 + r.below(2000)) + "室";
        text[8] = personName(r);
        for (int c = 0; c < ColumnCount; ++c)
            sqlite3_bind_null(st, c + 1);
        for (int c = 0; c <= 8; ++c)
            sqlite3_bind_text(st, c + 1, text[std::size_t(c)].data(), int(text[std::size_t(c)].size()), SQLITE_STATIC);
        const double real = (1 + r.below(1000000)) / 100.0;
        const double pay = real * r.below(100) / 100.0;
        sqlite3_bind_double(st, 10, real * r.below(20) / 100.0);
        sqlite3_bind_double(st, 11, real);
        sqlite3_bind_double(st, 12, pay);
        sqlite3_bind_double(st, 13, real - pay);
        sqlite3_bind_double(st, 14, double(r.below(50000)));
        for (int c = 14; c <= 16; ++c) {
            text[std::size_t(c)] = date(r);
            sqlite3_bind_text(st, c + 1, text[std::size_t(c)].data(), int(text[std::size_t(c)].size()), SQLITE_STATIC);
        }
        text[17] = r.pick(Categories);
        text[18] = r.pick(Jobs);
        text[19] = r.pick(Sources);
        std::snprintf(buf, sizeof buf, "%06d", 100000 + r.below(900000));
        text[20] = buf;
        text[21] = std::string(r.pick(Cities)) + r.pick(Districts);
        text[22] = personName(r) + "推荐";
        text[23] = r.pick(Phrases);
        text[24] = std::string(r.pick(Jobs)) + "，" + r.pick(Categories);
        text[25] = sentence(r, 3);
        text[26] = sentence(r, 2);
        for (int c = 17; c <= 26; ++c)
            sqlite3_bind_text(st, c + 1, text[std::size_t(c)].data(), int(text[std::size_t(c)].size()), SQLITE_STATIC);
        for (int c = 27; c <= 29; ++c)
            sqlite3_bind_double(st, c + 1, r.below(100000) / 10.0);
        text[30] = personName(r);
        text[31] = date(r);
        text[32] = personName(r);
        text[33] = date(r);
        for (int c = 30; c <= 33; ++c)
            sqlite3_bind_text(st, c + 1, text[std::size_t(c)].data(), int(text[std::size_t(c)].size()), SQLITE_STATIC);
        check(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// --- The two readers ----------------------------------------------------------------

const char *Select = "SELECT * FROM QZ_CLIENT_TABLE";

// Raw API: every value as the API gives it; with `asQt` a text becomes the
// QString a Qt program works with.
quint64 rawRead(sqlite3_stmt *st, int columns, bool asQt)
{
    quint64 sum = 0;
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
            sum += quint64(sqlite3_column_int64(st, c));
            break;
        case SQLITE_FLOAT:
            sum += quint64(sqlite3_column_double(st, c));
            break;
        case SQLITE_NULL:
            break;
        default: {
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            const int n = sqlite3_column_bytes(st, c);
            if (asQt)
                sum += quint64(QString::fromUtf8(t, n).size());
            else
                sum += quint64(n) + (n ? quint8(t[0]) : 0);
            break;
        }
        }
    }
    return sum;
}

double baselineOpen(sqlite3 *db, quint64 *sink)
{
    const auto t = Clock::now();
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, Select, -1, &st, nullptr), db, "prepare");
    const int columns = sqlite3_column_count(st);
    for (int row = 0; row < 40 && sqlite3_step(st) == SQLITE_ROW; ++row)
        *sink += rawRead(st, columns, false);
    const double ms = msSince(t);
    sqlite3_finalize(st);
    return ms;
}

double baselineWalk(sqlite3 *db, quint64 *sink, int *rows, bool asQt)
{
    const auto t = Clock::now();
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, Select, -1, &st, nullptr), db, "prepare");
    const int columns = sqlite3_column_count(st);
    *rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        *sink += rawRead(st, columns, asQt);
        ++*rows;
    }
    sqlite3_finalize(st);
    return msSince(t);
}

double oursOpen(quint64 *sink)
{
    const auto t = Clock::now();
    platform::Query q;
    q.setSql(QString::fromLatin1(Select));
    q.open();
    // Ready for a grid: the first 40 rows read from the engine into the cache.
    while (q.fetchedCount() < 40 && q.fetchMore() > 0) {
    }
    *sink += quint64(q.fetchedCount());
    const double ms = msSince(t);
    q.close();
    return ms;
}

double oursWalk(quint64 *sink, int *rows)
{
    const auto t = Clock::now();
    platform::Query q;
    q.setSql(QString::fromLatin1(Select));
    q.open();
    const QList<platform::Field *> fields = q.fields();
    *rows = 0;
    for (q.first(); !q.eof(); q.next()) {
        for (platform::Field *f : fields) {
            const QVariant v = f->value();
            *sink += quint64(v.isValid());
        }
        ++*rows;
    }
    const double ms = msSince(t);
    q.close();
    return ms;
}

// --- The member list to a workbook -------------------------------------------------

double baselineExport(sqlite3 *db, const QString &path, int *rows)
{
    const auto t = Clock::now();
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, Select, -1, &st, nullptr), db, "prepare");
    const int columns = sqlite3_column_count(st);
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "members");
    worksheet_write_string(sheet, 0, 0, "序号", nullptr);
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, c + 1, sqlite3_column_name(st, c), nullptr);
    int row = 1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        worksheet_write_number(sheet, row, 0, row, nullptr);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                worksheet_write_number(sheet, row, c + 1, sqlite3_column_double(st, c), nullptr);
                break;
            default:
                worksheet_write_string(sheet, row, c + 1, reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                       nullptr);
                break;
            }
        }
        ++row;
    }
    sqlite3_finalize(st);
    if (workbook_close(book) != LXW_NO_ERROR) {
        std::fprintf(stderr, "baseline workbook failed\n");
        std::exit(1);
    }
    *rows = row - 1;
    return msSince(t);
}

double oursExport(const QString &folder, int *rows)
{
    const auto t = Clock::now();
    platform::Query q;
    q.setSql(QString::fromLatin1(Select));
    q.open();
    platform::DataSetRowSource source(&q);
    TQZExcel excel;
    excel.DataSet = &source;
    excel.ReportName = QStringLiteral("会员资料");
    excel.ID = true;
    excel.OutputFolder = folder;
    reports::TExcelFieldArray fields;
    for (const platform::Field *f : q.fields())
        fields.append({f->name(), QString(), f->name()});
    excel.ExportToExcel(fields, {}, {});
    const double ms = msSince(t);
    if (excel.lastWorkbook().isEmpty()) {
        std::fprintf(stderr, "export wrote no workbook\n");
        std::exit(1);
    }
    *rows = q.recordCount();
    q.close();
    QFile::remove(excel.lastWorkbook());
    return ms;
}

// --- Memory, measured in a fresh process ---------------------------------------------

qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int child(const QString &mode, const QString &path)
{
    quint64 sink = 0;
    if (mode == QLatin1String("baseline")) {
        sqlite3 *db = nullptr;
        check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), db,
              "open");
        baselineOpen(db, &sink);
        const qint64 kb = peakKb();
        sqlite3_close(db);
        std::printf("%lld %llu\n", (long long)kb, (unsigned long long)sink);
    } else {
        QString error;
        const QFileInfo info(path);
        if (!platform::Database::open(QStringLiteral("QZCardDatabase"), info.absolutePath(), info.fileName(), &error,
                                      false)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        oursOpen(&sink);
        const qint64 kb = peakKb();
        platform::Database::close(QStringLiteral("QZCardDatabase"));
        std::printf("%lld %llu\n", (long long)kb, (unsigned long long)sink);
    }
    return 0;
}

double childPeakMb(const QString &mode, const QString &path)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), mode, path});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "memory probe failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return p.readAllStandardOutput().split(' ').value(0).toDouble() / 1024.0;
}

void print(const QString &figure, double ours, double baseline, const char *unit)
{
    std::printf("bench open_list.%s: ratio %.2f (ours %.3f %s, baseline %.3f %s)\n", qPrintable(figure),
                baseline > 0 ? ours / baseline : 0.0, ours, unit, baseline, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--memory"))
        return child(args[2], args[3]);

    QList<int> sizes = {100000, 1000000};
    const QByteArray env = qgetenv("QZ_BENCH_ROWS");
    if (!env.isEmpty()) {
        sizes.clear();
        for (const QByteArray &s : env.split(','))
            if (s.trimmed().toInt() > 0)
                sizes << s.trimmed().toInt();
        std::sort(sizes.begin(), sizes.end());
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // The export must not open the workbook nor ask anything.
    qputenv("QZCARD_TEST", "1");
    platform::RecordingDialogPresenter dialogs;

    quint64 sink = 0;
    QList<double> oursOpenMs;
    for (int size : sizes) {
        const bool largest = size == sizes.last();
        const QString suffix = largest ? QString() : QStringLiteral("_%1").arg(size);
        const QString file = QStringLiteral("members_%1.sqlite").arg(size);
        const QString path = dir.filePath(file);
        const auto t = Clock::now();
        generate(path, size);
        std::fprintf(stderr, "generated %d members in %.1f s\n", size, msSince(t) / 1000.0);

        QString error;
        if (!platform::Database::open(QStringLiteral("QZCardDatabase"), dir.path(), file, &error, false)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        sqlite3 *raw = nullptr;
        check(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), raw,
              "open");

        // Warm both sides (file cache, parsed schema, the reading connection).
        oursOpen(&sink);
        baselineOpen(raw, &sink);
        std::vector<double> ours, base;
        for (int i = 0; i < 31; ++i) {
            ours.push_back(oursOpen(&sink));
            base.push_back(baselineOpen(raw, &sink));
        }
        oursOpenMs << best(ours);
        print(QStringLiteral("open_first40") + suffix, best(ours), best(base), "ms");

        int oursRows = 0, baseRows = 0;
        std::vector<double> oursWalkMs, baseWalkMs, bytesWalkMs;
        const int walks = size > 200000 ? 3 : 5;
        for (int i = 0; i < walks; ++i) {
            baseWalkMs.push_back(baselineWalk(raw, &sink, &baseRows, true));
            bytesWalkMs.push_back(baselineWalk(raw, &sink, &baseRows, false));
            oursWalkMs.push_back(oursWalk(&sink, &oursRows));
        }
        if (oursRows != size || baseRows != size) {
            std::fprintf(stderr, "walked %d and %d rows of %d\n", oursRows, baseRows, size);
            return 1;
        }
        print(QStringLiteral("full_walk") + suffix, best(oursWalkMs), best(baseWalkMs), "ms");
        std::fprintf(stderr, "  (full walk of %d rows reading the raw bytes only: %.3f ms)\n", size, best(bytesWalkMs));

        if (size == sizes.first()) {
            std::vector<double> oursExportMs, baseExportMs;
            const QString base = dir.filePath(QStringLiteral("baseline.xlsx"));
            for (int i = 0; i < 3; ++i) {
                int exported = 0;
                baseExportMs.push_back(baselineExport(raw, base, &baseRows));
                QFile::remove(base);
                oursExportMs.push_back(oursExport(dir.path(), &exported));
                if (exported != size || baseRows != size) {
                    std::fprintf(stderr, "exported %d and %d rows of %d\n", exported, baseRows, size);
                    return 1;
                }
            }
            if (!dialogs.messages.isEmpty()) {
                std::fprintf(stderr, "export said: %s\n", qPrintable(dialogs.texts().join(QLatin1Char('/'))));
                return 1;
            }
            print(QStringLiteral("export_walk"), best(oursExportMs), best(baseExportMs), "ms");
        }
        sqlite3_close(raw);
        platform::Database::close(QStringLiteral("QZCardDatabase"));

        if (largest)
            print(QStringLiteral("peak_memory"), childPeakMb(QStringLiteral("ours"), path),
                  childPeakMb(QStringLiteral("baseline"), path), "MB");
        QFile::remove(path);
    }
    if (oursOpenMs.size() > 1)
        print(QStringLiteral("open_first40_scaling"), oursOpenMs.last(), oursOpenMs.first(), "ms");
    std::fprintf(stderr, "(checksum %llu)\n", (unsigned long long)(sink & 0xff));
    return 0;
}
