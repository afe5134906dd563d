// The benchmarks' data: the generators that fill each benchmark's database
// (or folder, or rows) and the small helpers they share. Every generator
// draws from its own Random with the same seed, so a run makes the same data.

#include "bench/support/BenchData.h"

#include "platform/report/ReportRowSource.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

// The difference is converted to a floating-point count of milliseconds, so half a millisecond
// comes back as 0.5 instead of being cut to 0. The start must come from the same Clock.
double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its vector by value because it sorts it; the caller's samples keep their order. An even
// count gives the upper of the two middle values: {4, 1, 3, 2} sorts to 1, 2, 3, 4 and index 2
// returns 3. At least one sample is needed, as an empty vector has no element to read.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The smallest sample, for timings where less is better. It needs a non-empty vector, since
// min_element would otherwise return the end iterator, which must not be read.
double Best(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

// Ends the whole process on a failure, so callers carry on without a test of their own. The
// message is the connection's latest error, so the check has to come before another call on the
// same connection replaces it.
void Check(int rc, sqlite3 *db, const char *what)
{
    // A step reports SQLITE_DONE or SQLITE_ROW on success, while prepare and exec report
    // SQLITE_OK. Accepting all three lets one helper serve every kind of call.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

namespace {

// The callers index this with r.below(10), so the list must hold ten names: a shorter list would
// be read past its end, and an added name would not be drawn until those calls change.
const char *const Names[] = {"王伟", "李芳", "张娜", "刘敏", "陈静", "杨丽", "黄强", "赵磊", "吴军", "周洋"};

// ---- The statistics data -----------------------------------------------------------

// Types: 4 at level 1, each with 4 children, then 4, 3 and 2: 4 + 16 + 64 +
// 192 + 384 = 660 types; ids "T" + the path.
void types(std::vector<std::string> &all, const std::string &parent, int level, sqlite3_stmt *st)
{
    // One entry for each level, counted from 0. The level test below must stop at the length of
    // this array, because the level is its index.
    static const int fan[] = {4, 4, 4, 3, 2};
    if (level >= 5)
        return;
    for (int i = 0; i < fan[level]; ++i) {
        // The root's own id is not part of the path, so the first level starts from a plain "T".
        // Under G001 come Ta to Td, and under Tb come Tba to Tbd.
        std::string id = parent == "G001" ? std::string("T") : parent;
        id.push_back(char('a' + i));
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, parent.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, ("类别" + id).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, i + 1);
        sqlite3_step(st);
        sqlite3_reset(st);
        all.push_back(id);
        // The recursion shares the one prepared statement, so the row for this id has to be
        // stepped and reset before its children bind their values. It also means that a parent is
        // inserted ahead of its children.
        types(all, id, level + 1, st);
    }
}

// Service requests ("DEMAND") or complaints ("TRUCK") of random members, and
// a layout of the number, date and text, two number and two text fields.
void fillRequests(sqlite3 *db, const std::string &kind, int count, int members)
{
    // Starting a fresh Random here means that two calls with the same count and members draw the
    // same sequence. The request and complaint tables then agree in members, dates and amounts and
    // differ in the kind's names and the record id's prefix.
    Random r;
    const std::string layout = "SYS_CLIENT_" + kind + "_FIELD_TABLE";
    const struct {
        const char *suffix, *caption, *type;
    } fields[] = {{"_ID", "编号", "String"},           {"_DATE", "日期", "Date"},
                  {"_TEXT_FIELD1", "类别", "String"},  {"_TEXT_FIELD2", "内容", "String"},
                  {"_NUMBER_FIELD1", "数量", "Float"}, {"_NUMBER_FIELD2", "金额", "Float"}};
    sqlite3_stmt *st = nullptr;
    Check(sqlite3_prepare_v2(db, ("INSERT INTO " + layout + " (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                                  "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
                                  "VALUES (?,?,?,20,12,'T','否',?)").c_str(), -1, &st, nullptr), db, "layout");
    int order = 0;
    for (const auto &f : fields) {
        const std::string name = kind + f.suffix;
        // The name is a temporary of this pass of the loop, so SQLite is told to copy it. The
        // caption and type are string literals that outlive the statement and can be bound without
        // a copy.
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, f.caption, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, f.type, -1, SQLITE_STATIC);
        // The order is raised before it is bound, so the fields are numbered from 1 to 6.
        sqlite3_bind_int(st, 4, ++order);
        Check(sqlite3_step(st), db, "layout row");
        // A stepped statement must be reset before new values can be bound to it. The reset leaves
        // the old bindings in place, and the next pass overwrites all four.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // Table and column names cannot be bound as parameters, so the kind is joined into the text.
    // DEMAND gives QZ_CLIENT_DEMAND_TABLE with DEMAND_RECORD_ID, DEMAND_DATE and so on; the values
    // still go through placeholders.
    const std::string sql = "INSERT INTO QZ_CLIENT_" + kind + "_TABLE (" + kind + "_RECORD_ID, CLIENT_RECORD_ID, " + kind +
                            "_ID, " + kind + "_DATE, " + kind + "_TEXT_FIELD1, " + kind + "_TEXT_FIELD2, " + kind +
                            "_NUMBER_FIELD1, " + kind + "_NUMBER_FIELD2, STATUS) VALUES (?,?,?,?,?,?,?,?,?)";
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "requests");
    char buf[64];
    for (int i = 0; i < count; ++i) {
        // The kind's first letter leads the record id: row 7 is D000000000007 for DEMAND and
        // T000000000007 for TRUCK.
        std::snprintf(buf, sizeof buf, "%c%012d", kind[0], i);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        // This format must match the one GenerateStatisticsTables uses for its members, and the
        // range must be the number it inserted. Otherwise requests would name members that do not
        // exist.
        std::snprintf(buf, sizeof buf, "M%09d", r.below(members));
        sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "N%09d", i);
        sqlite3_bind_text(st, 3, buf, -1, SQLITE_TRANSIENT);
        // Days stop at 28, so every drawn month has the day and no date needs checking. The zero
        // padding makes text order the same as date order.
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 2023 + r.below(4), 1 + r.below(12), 1 + r.below(28));
        sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, Names[r.below(10)], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "上门处理", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 7, 1 + r.below(5));
        // A drawn whole number of cents divided by 100 gives an amount from 0.00 to 999.99.
        sqlite3_bind_double(st, 8, r.below(100000) / 100.0);
        sqlite3_bind_text(st, 9, r.below(3) ? "已处理" : "未处理", -1, SQLITE_STATIC);
        Check(sqlite3_step(st), db, "request");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

} // namespace

// Only inserts rows, so the tables must already exist in the database at this path. Regions, types
// and members come first because later rows are built from their ids, and everything up to the
// final COMMIT runs in one transaction.
void GenerateStatisticsTables(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    Check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    Check(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db, "begin");
    // All the draws in this function's own loops come from this one sequence. An extra draw in an
    // early loop, or one taken out, therefore changes the data of every later table.
    Random r;
    char buf[64];
    sqlite3_stmt *st = nullptr;

    Check(sqlite3_prepare_v2(db, "INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, "
                                 "ENDPRODUCT_TYPE_NAME, ORDER_ID) VALUES (?,?,?,?)", -1, &st, nullptr), db, "types");
    // Collects the ids of all levels, not just the lowest, so a product can later belong to a type
    // that has children.
    std::vector<std::string> typeIds;
    types(typeIds, "G001", 0, st);
    sqlite3_finalize(st);

    Check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, "
                                 "ORDER_ID) VALUES (?,?,?,?)", -1, &st, nullptr), db, "regions");
    std::vector<std::string> leafRegions;
    for (int i = 0; i < 4; ++i) {
        char top[8];
        std::snprintf(top, sizeof top, "R%d", i);
        // The lambda uses whichever statement st holds when it is called, here the region insert.
        // That statement must not be finalized before the last call.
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
            // Just the lower regions are kept for the members: R0 itself gets none, but R0_0 to
            // R0_4 do. The 4 upper regions with 5 below each give 20 to draw from.
            leafRegions.push_back(leaf);
        }
    }
    sqlite3_finalize(st);

    // Fixed whatever the number of sale rows, and passed on to fillRequests. Sales, payments and
    // requests all draw member numbers below it, so it must stay equal to the rows inserted here.
    const int members = 100000;
    Check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, "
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

    Check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, "
                                 "ENDPRODUCT_TYPE_ID, SELL_DATE, ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, "
                                 "ENDPRODUCT_COST_PRICE, ENDPRODUCT_SELL_MONEY, ENDPRODUCT_KICKBACK_MONEY, "
                                 "ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY, "
                                 "SELL_EMPLOYEE_NAME, STATUS) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &st, nullptr), db, "sales");
    for (int i = 0; i < rows; ++i) {
        // The drawn index must stay within the 2,000 products made above. Name and type are taken
        // from the same pair, so a product has the same type in all its sales.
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
        // The money is the number times a whole unit price from 10 to 2009. That price has no
        // column of its own here, so it can only be had back by dividing.
        const double money = number * (10 + r.below(2000));
        // One draw in ten grants a tenth off, and a draw of 0 on the next line leaves the sale
        // wholly unpaid. With 2 at 110 the money is 220, the kickback 22 and the real money 198;
        // then either 198 is paid and 0 owed, or 0 is paid and 198 owed.
        const double kick = r.below(10) == 0 ? money / 10 : 0;
        const double paid = r.below(3) == 0 ? 0 : money - kick;
        sqlite3_bind_double(st, 6, number);
        // The cost is drawn on its own, from 5 to 1004, and has no tie to the unit price, so a
        // sale's cost can be above what it sold for.
        sqlite3_bind_double(st, 7, (5 + r.below(1000)) / 1.0);
        sqlite3_bind_double(st, 8, money);
        sqlite3_bind_double(st, 9, kick);
        sqlite3_bind_double(st, 10, money - kick);
        sqlite3_bind_double(st, 11, paid);
        sqlite3_bind_double(st, 12, money - kick - paid);
        // A draw of 0 out of 20 leaves the sale without an employee, so the data also holds nulls
        // in that column. The null must be bound, because a reset statement would still hold the
        // previous row's name.
        if (r.below(20) == 0)
            sqlite3_bind_null(st, 13);
        else
            sqlite3_bind_text(st, 13, Names[r.below(10)], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 14, r.below(4) ? "已审核" : "未审核", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    Check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (PAY_RECORD_ID, SELL_RECORD_ID, "
                                 "CLIENT_RECORD_ID, PAY_MONEY_DATE, PAY_MONEY_NUMBER, PAY_EMPLOYEE_NAME, STATUS) "
                                 "VALUES (?,?,?,?,?,?,?)", -1, &st, nullptr), db, "payments");
    for (int i = 0; i < rows; ++i) {
        std::snprintf(buf, sizeof buf, "P%012d", i);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        // The sale is drawn at random from those just inserted, so one sale can have several
        // payments and another none. The S format and width must match the sale ids above.
        std::snprintf(buf, sizeof buf, "S%012d", r.below(rows));
        sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "M%09d", r.below(members));
        sqlite3_bind_text(st, 3, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 2023 + r.below(4), 1 + r.below(12), 1 + r.below(28));
        sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, 1 + r.below(5000));
        sqlite3_bind_text(st, 6, Names[r.below(10)], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "已审核", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    // Accessory types: 4 at level 1, 7 below each, 6 below those: 200.
    Check(sqlite3_prepare_v2(db, "INSERT INTO QZ_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, PRIOR_ID, ADJUNCT_TYPE_NAME, "
                                 "ORDER_ID) VALUES (?,?,?,?)", -1, &st, nullptr), db, "accessory types");
    std::vector<std::string> adjunctTypes;
    // Works on the statement that st holds by now, the accessory type insert. The id is bound as
    // the name too, and each id is remembered for the lines below.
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
        // Each level adds one digit to its parent's id: J2, then J23, then J235. One digit is
        // enough while no level has more than ten entries.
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
    Check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, "
                                 "ADJUNCT_TYPE_ID, ADJUNCT_NAME, ADJUNCT_NUMBER, ADJUNCT_SELL_MONEY) VALUES (?,?,?,?,?,?)",
                             -1, &st, nullptr), db, "lines");
    // Two lines for each sale, from one counter: the half is the sale and the remainder the line.
    // For i = 5 that is sale S000000000002 with order 2.
    for (int i = 0; i < 2 * rows; ++i) {
        std::snprintf(buf, sizeof buf, "S%012d", i / 2);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, 1 + i % 2);
        // Any of the 200 types can be drawn, the upper levels included, because addType stores
        // every id it inserts.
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
    // One request and one complaint for every ten sales, rounded down, so fewer than ten rows give
    // none. Both calls use this connection and so belong to the transaction still open here.
    fillRequests(db, "DEMAND", rows / 10, members);
    fillRequests(db, "TRUCK", rows / 10, members);
    // Analysed, and the log folded into the file: the data as a shop's
    // database holds it after a while, not pages still waiting in the log.
    Check(sqlite3_exec(db, "COMMIT; ANALYZE; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr), db,
          "commit");
    // SQLite refuses to close a connection that still has unfinalized statements, which is why
    // each statement above is finalized once its loop ends.
    sqlite3_close(db);
}

// ---- The member grid ---------------------------------------------------------------

namespace {

// GenerateMemberGrid indexes this with r.below(4), so that number has to change together with the
// list.
const char *const Places[] = {"上海市浦东新区人民路", "北京市朝阳区解放路", "广州市天河区中山路", "杭州市西湖区建设路"};

} // namespace

// The member table with its money columns and some texts, and one user's
// saved layout of the member list's grid.
void GenerateMemberGrid(const QString &path, int rows)
{
    // The tables are created here without a test for existing ones, so the path must name a
    // database that lacks them. On a second run over the same file the create step fails and Check
    // ends the process.
    sqlite3 *db = nullptr;
    Check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    // Neither setting can be changed inside a transaction, so both are made before BEGIN.
    Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr), db, "pragma");
    Check(sqlite3_exec(db,
                       "CREATE TABLE QZ_CLIENT_TABLE (CLIENT_RECORD_ID VARCHAR(16) PRIMARY KEY, CLIENT_ID VARCHAR(20),"
                       " CLIENT_NAME VARCHAR(50), CLIENT_PHONE VARCHAR(60), CLIENT_ADD VARCHAR(120),"
                       " CLIENT_KICKBACK_MONEY REAL, CLIENT_REAL_MONEY REAL, CLIENT_PAY_MONEY REAL,"
                       " CLIENT_OWE_MONEY REAL, CLIENT_INTEGRAL REAL, TEXT_NOTE VARCHAR(160));"
                       "CREATE TABLE SYS_CLIENT_DBGRID_TABLE (USE_ID VARCHAR(6), FORM_NAME VARCHAR(40),"
                       " DBGRID_NAME VARCHAR(40), FIELD_NAME VARCHAR(40), FIELD_WIDTH INTEGER, FIELD_ORDER INTEGER);"
                       "CREATE UNIQUE INDEX SYS_CLIENT_DBGRID_KEY ON SYS_CLIENT_DBGRID_TABLE"
                       " (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME);",
                       nullptr, nullptr, nullptr),
          db, "create");
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *st = nullptr;
    // With no column list the placeholders follow the order of the CREATE TABLE above. A column
    // added or moved there needs the same change in this count and in the bind numbers below.
    Check(sqlite3_prepare_v2(db, "INSERT INTO QZ_CLIENT_TABLE VALUES (?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr), db,
          "prepare");
    Random r;
    char buf[64];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(buf, sizeof buf, "C%014d", i);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        // The year cycles through 2005 to 2024 and the row number keeps the id unique: row 21
        // becomes 2006000021. Sorting by this id therefore gives another order than the record id
        // does.
        std::snprintf(buf, sizeof buf, "%04d%06d", 2005 + i % 20, i);
        sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, Names[r.below(10)], -1, SQLITE_STATIC);
        // Eleven digits: a 1, a digit from 3 to 9, and nine more padded with zeros.
        std::snprintf(buf, sizeof buf, "1%d%09d", 3 + r.below(7), r.below(1000000000));
        sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
        const std::string place = std::string(Places[r.below(4)]) + std::to_string(1 + r.below(999)) + "号";
        sqlite3_bind_text(st, 5, place.c_str(), -1, SQLITE_TRANSIENT);
        const double real = (1 + r.below(1000000)) / 100.0;
        // Multiplying by a whole percentage and rounding gives cents, and the division turns them
        // back into money. For 123.45 at 31 percent, 3826.95 rounds to 3827 and the pay is 38.27.
        const double pay = std::round(real * r.below(100)) / 100.0;
        sqlite3_bind_double(st, 6, std::round(real * r.below(20)) / 100.0);
        sqlite3_bind_double(st, 7, real);
        sqlite3_bind_double(st, 8, pay);
        // Subtracting two decimal amounts can leave a tiny binary remainder, so the difference is
        // rounded to cents again: 123.45 less 38.27 is stored as 85.18. The kickback takes no part
        // in this sum.
        sqlite3_bind_double(st, 9, std::round((real - pay) * 100) / 100.0);
        sqlite3_bind_double(st, 10, double(r.below(50000)));
        sqlite3_bind_text(st, 11, "会员备注", -1, SQLITE_STATIC);
        Check(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The grid's own column order, which differs from the table's: the address comes next to last.
    // The record id is left out, so the saved layout has ten of the eleven columns.
    const char *layout[] = {"CLIENT_ID", "CLIENT_NAME", "CLIENT_PHONE", "CLIENT_KICKBACK_MONEY", "CLIENT_REAL_MONEY",
                            "CLIENT_PAY_MONEY", "CLIENT_OWE_MONEY", "CLIENT_INTEGRAL", "CLIENT_ADD", "TEXT_NOTE"};
    for (int i = 0; i < 10; ++i) {
        char sql[512];
        // Widths grow by 7 and positions count from 0, from CLIENT_ID with 90 at 0 to TEXT_NOTE
        // with 153 at 9. Distinct field names also keep these rows within the table's unique
        // index.
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO SYS_CLIENT_DBGRID_TABLE VALUES ('BENCH','ClientForm','DBGrid1','%s',%d,%d)",
                      layout[i], 90 + 7 * i, i);
        Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, "layout");
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// ---- The member list ---------------------------------------------------------------

namespace {

// This list and those below go to r.pick as whole arrays, so no separate count stands beside the
// calls. Changing a list still changes the data drawn from it.
const char *const Surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
                                "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡", "余", "杜"};
const char *const GivenChars[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟",
                                  "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华", "玉", "萍", "红", "辉",
                                  "建", "国", "海", "燕", "鹏", "飞", "宇", "晨", "欣", "怡", "佳", "琳", "浩", "然"};
const char *const Cities[] = {"上海市", "北京市", "广州市", "深圳市", "杭州市", "南京市", "成都市", "武汉市",
                              "西安市", "重庆市", "苏州市", "天津市", "长沙市", "郑州市", "青岛市", "厦门市"};
// Entries line up with Cities, but the two are picked separately, so an address can join a city
// with another city's district.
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

// A surname with one or two given characters; a draw of 0 out of 3 leaves the name at two
// characters in all.
std::string personName(Random &r)
{
    std::string s = r.pick(Surnames);
    s += r.pick(GivenChars);
    if (r.below(3))
        s += r.pick(GivenChars);
    return s;
}

// Joins the given number of phrases with commas and closes with a full stop. Each phrase is picked
// on its own, so one can appear twice in a sentence.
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

// Years run from 2005 to 2024 and days stop at 28, valid in every month. The return makes a
// std::string from the buffer, so no pointer to the local array leaves the function.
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

// The order of the columns is a contract with GenerateMemberList: column n is slot n of its text
// array, counted from 0, and placeholder n + 1. The key starts with the region, so its index is
// not in the order in which the rows are inserted.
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
// Must equal the number of columns in CreateTable. The insert names no columns, so with any other
// count of placeholders SQLite rejects it at prepare.
constexpr int ColumnCount = 34;

} // namespace

void GenerateMemberList(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    Check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr), db, "pragma");
    Check(sqlite3_exec(db, CreateTable, nullptr, nullptr, nullptr), db, "create");
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    // The first placeholder is already in the text, so the loop starts at 1 and adds the other 33.
    std::string sql = "INSERT INTO QZ_CLIENT_TABLE VALUES (?";
    for (int i = 1; i < ColumnCount; ++i)
        sql += ",?";
    sql += ")";
    sqlite3_stmt *st = nullptr;
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
    Random r;
    // These strings are bound as SQLITE_STATIC, so SQLite reads them in place during the step. A
    // slot must not be changed between its bind and that step, and the vector must not be resized.
    // The slots of the number columns stay empty, since those values are bound directly.
    std::vector<std::string> text(ColumnCount);
    char buf[64];
    for (int i = 0; i < rows; ++i) {
        // Spreads the members over 200 regions, R0000 to R0199, in random order. The record id
        // that follows is unique by itself, so no pair of the two can repeat.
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
        // Bindings survive sqlite3_reset. Starting every row from nulls means that a column whose
        // bind below is taken out becomes null instead of repeating the last row's value.
        for (int c = 0; c < ColumnCount; ++c)
            sqlite3_bind_null(st, c + 1);
        // Slots count from 0 but SQLite's parameters from 1, hence the c + 1 here and in the later
        // loops. The length passed is in bytes, not characters.
        for (int c = 0; c <= 8; ++c)
            sqlite3_bind_text(st, c + 1, text[std::size_t(c)].data(), int(text[std::size_t(c)].size()), SQLITE_STATIC);
        const double real = (1 + r.below(1000000)) / 100.0;
        // Unlike GenerateMemberGrid, nothing is rounded to cents here: 123.45 at 31 percent is
        // stored as 38.2695, with 85.1805 owed.
        const double pay = real * r.below(100) / 100.0;
        sqlite3_bind_double(st, 10, real * r.below(20) / 100.0);
        sqlite3_bind_double(st, 11, real);
        sqlite3_bind_double(st, 12, pay);
        sqlite3_bind_double(st, 13, real - pay);
        sqlite3_bind_double(st, 14, double(r.below(50000)));
        // Slots 14 to 16 are the three date columns. Slots 9 to 13 before them were the money
        // columns, bound above as parameters 10 to 14.
        for (int c = 14; c <= 16; ++c) {
            text[std::size_t(c)] = date(r);
            sqlite3_bind_text(st, c + 1, text[std::size_t(c)].data(), int(text[std::size_t(c)].size()), SQLITE_STATIC);
        }
        text[17] = r.pick(Categories);
        text[18] = r.pick(Jobs);
        text[19] = r.pick(Sources);
        // Starting at 100000 gives six digits without leading zeros.
        std::snprintf(buf, sizeof buf, "%06d", 100000 + r.below(900000));
        text[20] = buf;
        text[21] = std::string(r.pick(Cities)) + r.pick(Districts);
        text[22] = personName(r) + "推荐";
        text[23] = r.pick(Phrases);
        text[24] = std::string(r.pick(Jobs)) + "，" + r.pick(Categories);
        text[25] = sentence(r, 3);
        text[26] = sentence(r, 2);
        // Covers TEXT_FIELD1 to TEXT_FIELD9 and then TEXT_NOTE, and must come after all ten
        // strings are set, because the bind takes each string's address and length as they are at
        // that moment.
        for (int c = 17; c <= 26; ++c)
            sqlite3_bind_text(st, c + 1, text[std::size_t(c)].data(), int(text[std::size_t(c)].size()), SQLITE_STATIC);
        // The three number columns hold values from 0.0 to 9999.9 with one decimal.
        for (int c = 27; c <= 29; ++c)
            sqlite3_bind_double(st, c + 1, r.below(100000) / 10.0);
        text[30] = personName(r);
        text[31] = date(r);
        text[32] = personName(r);
        text[33] = date(r);
        for (int c = 30; c <= 33; ++c)
            sqlite3_bind_text(st, c + 1, text[std::size_t(c)].data(), int(text[std::size_t(c)].size()), SQLITE_STATIC);
        Check(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // A checkpoint cannot run inside an open transaction, so it follows the COMMIT. TRUNCATE moves
    // the logged pages into the database and cuts the log to zero length.
    Check(sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// ---- The birthday scan -------------------------------------------------------------

void FillBirthdayMembers(const QString &path, int members)
{
    sqlite3 *db = nullptr;
    Check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    Check(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *st = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME,"
                             " CLIENT_PHONE, CLIENT_ADD, DATE_FIELD1) VALUES ('G001', ?, ?, '会员', ?, '上海市人民路1号', ?)",
                             -1, &st, nullptr),
          db, "prepare");
    Random r;
    char buf[64];
    for (int i = 0; i < members; ++i) {
        // FillSales numbers its members in the same way and in the same region, so filling one
        // database with both would repeat these ids.
        std::snprintf(buf, sizeof buf, "M%011d", i);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "%010d", i);
        sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "13%09d", r.below(1000000000));
        sqlite3_bind_text(st, 3, buf, -1, SQLITE_TRANSIENT);
        // A draw of 0 out of 20 gives a member with no birthday, so a scan meets nulls as well as
        // dates. The others are born from 1950 to 2009, in any month.
        if (r.below(20) == 0) {
            sqlite3_bind_null(st, 4);
        } else {
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 1950 + r.below(60), 1 + r.below(12), 1 + r.below(28));
            sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
        }
        Check(sqlite3_step(st), db, "member");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// ---- The sales manager -------------------------------------------------------------

namespace {

// FillSales draws with r.below(6), which must match the number of entries here.
const char *const Products[] = {"电视机", "洗衣机", "电冰箱", "空调", "热水器", "微波炉"};

} // namespace

// Members and sales into the program's own schema.
void FillSales(const QString &path, int sales)
{
    // One member for every ten sales, but at least one, so that below(members) has something to
    // draw from: 1000 sales give 100 members and 5 sales give 1. With 0 sales one member is still
    // inserted.
    const int members = std::max(1, sales / 10);
    sqlite3 *db = nullptr;
    Check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    Check(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *st = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME)"
                             " VALUES ('G001', ?, ?, ?)",
                             -1, &st, nullptr),
          db, "prepare members");
    Random r;
    char buf[64];
    for (int i = 0; i < members; ++i) {
        std::snprintf(buf, sizeof buf, "M%011d", i);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "%010d", i);
        sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, Names[r.below(10)], -1, SQLITE_STATIC);
        Check(sqlite3_step(st), db, "member");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, SELL_DATE, SELL_ID,"
                             " ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_SELL_PRICE,"
                             " ENDPRODUCT_SELL_MONEY, ENDPRODUCT_KICKBACK_MONEY, ENDPRODUCT_REAL_MONEY,"
                             " ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY, ENDPRODUCT_INTEGRAL, ENDPRODUCT_COST_PRICE,"
                             " STATUS) VALUES (?,?,?,?,'T1',?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &st, nullptr),
          db, "prepare sales");
    for (int i = 0; i < sales; ++i) {
        std::snprintf(buf, sizeof buf, "S%011d", i);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "M%011d", r.below(members));
        sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 2015 + r.below(12), 1 + r.below(12), 1 + r.below(28));
        sqlite3_bind_text(st, 3, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "D%09d", i);
        sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, Products[r.below(6)], -1, SQLITE_STATIC);
        const double number = 1 + r.below(5);
        const double price = (100 + r.below(500000)) / 100.0;
        // The price is in whole cents, and rounding the product removes the binary remainder: 3 at
        // 12.34 is 37.02. std::round returns a double, so dividing by the integer 100 keeps the
        // cents.
        const double money = std::round(number * price * 100) / 100;
        // The draw is a percentage from 0 to 19, and the amount times the percentage is already in
        // cents. For 37.02 at 15 percent, 555.3 rounds to 555 and the kickback is 5.55, which
        // leaves 31.47.
        const double kickback = std::round(money * r.below(20)) / 100;
        const double real = money - kickback;
        // The range of 101 lets a sale be paid in full. For 31.47 at 40 percent, 1258.8 rounds to
        // 1259, so 12.59 is paid and 18.88 is owed.
        const double paid = std::round(real * r.below(101)) / 100;
        sqlite3_bind_double(st, 6, number);
        sqlite3_bind_double(st, 7, price);
        sqlite3_bind_double(st, 8, money);
        sqlite3_bind_double(st, 9, kickback);
        sqlite3_bind_double(st, 10, real);
        sqlite3_bind_double(st, 11, paid);
        sqlite3_bind_double(st, 12, std::round((real - paid) * 100) / 100);
        sqlite3_bind_double(st, 13, double(r.below(100)));
        // The cost is a fixed 70 percent of the unit price and is stored unrounded.
        sqlite3_bind_double(st, 14, price * 0.7);
        sqlite3_bind_text(st, 15, r.below(3) ? "已审核" : "未审核", -1, SQLITE_STATIC);
        Check(sqlite3_step(st), db, "sale");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// ---- The export rows ---------------------------------------------------------------

QStringList ExportFieldNames()
{
    QStringList f;
    for (int i = 0; i < 10; ++i)
        f << QStringLiteral("F%1").arg(i);
    return f;
}

// Rows like a member list: ids, names, phones, dates, amounts, notes.
void FillExportRows(platform::MemoryRowSource &rows, int count)
{
    rows.setFields(ExportFieldNames());
    // No Random is used: each value follows from the row number, so any row can be worked out. Row
    // 1000 gets HY00001000, 会员3, 13800001000, 2011-09-28 and 1250.0. The values stay strings, a
    // date and numbers, not all text.
    for (int i = 0; i < count; ++i) {
        rows.addRow({QStringLiteral("HY%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i % 997),
                     QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')), QDate(2009, 1, 1).addDays(i % 3650),
                     i * 1.25, i % 100, QStringLiteral("普通会员"), QStringLiteral("北京市朝阳区%1号").arg(i % 500),
                     (i % 7) * 100.5, QStringLiteral("备注")});
    }
}

// ---- The archive folder ------------------------------------------------------------

namespace {

// True only when the file opened and write took every byte. The && keeps write from running on a
// file that did not open, and the QFile closes itself when the function returns.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A pseudo-database: 4 KiB pages of fixed-layout member records with
// repeating texts, ids and amounts, and the free space of each page zeroed.
QByteArray databaseFile(qint64 size, Random &rng)
{
    static const char *const names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄婷"};
    static const char *const streets[] = {"人民路", "解放大道", "中山北路", "建设街", "新华路"};
    QByteArray out;
    out.reserve(size);
    int id = 1;
    while (out.size() < size) {
        QByteArray page;
        page.reserve(4096);
        // The explicit length is needed because the bytes contain zeros; without it the text would
        // end at the first one.
        page += QByteArray("\x0D\x00\x00\x00", 4);
        // Another record is added only while more than 160 bytes are free. A record is shorter
        // than that, so a page cannot grow past 4096 and the padding below has a positive length.
        while (page.size() < 4096 - 160) {
            char rec[200];
            const int n = std::snprintf(rec, sizeof rec, "%08d|%s|138%08d|%s%d号|%04d-%02d-%02d|%d.%02d|普通会员|",
                                        id++, names[rng.below(8)], rng.below(100000000), streets[rng.below(5)],
                                        rng.below(300), 2015 + rng.below(10), 1 + rng.below(12), 1 + rng.below(28),
                                        rng.below(20000), rng.below(100));
            page.append(rec, n);
        }
        page.append(4096 - page.size(), '\0');
        out += page;
    }
    // Pages are added whole, so a size that is not a multiple of 4096 overshoots and is cut here.
    // The 120 MiB asked for below is exactly 30720 pages.
    out.truncate(size);
    return out;
}

QByteArray documentText(qint64 size, Random &rng)
{
    static const char *const words[] = {"会员", "回访", "投诉", "处理", "结果", "满意", "客户", "服务", "the", "shop",
                                        "card", "points", "visit", "2024", "记录", "电话", "地址", "产品"};
    QByteArray out;
    // The last word and its separator can run past the size before the cut, and the extra 64 bytes
    // hold them without growing the buffer.
    out.reserve(size + 64);
    while (out.size() < size) {
        out += words[rng.below(18)];
        // A draw of 0 out of 12 ends the line, so lines vary in length.
        out += (rng.below(12) == 0) ? "\r\n" : " ";
    }
    // The cut is by bytes, so it can fall inside a word or inside one Chinese character.
    out.truncate(size);
    return out;
}

QByteArray noise(qint64 size, Random &rng)
{
    QByteArray out(size, '\0');
    // Fills eight bytes at a time and stops before a partial block: a size of 20 gets 16 random
    // bytes and 4 zeros. The sizes used here are multiples of 8 and are filled to the end.
    for (qint64 i = 0; i + 8 <= size; i += 8) {
        const quint64 v = rng.next();
        std::memcpy(out.data() + i, &v, 8);
    }
    return out;
}

} // namespace

// The 200 MB folder: one database file and documents of text and of
// incompressible (photo-like) data.
QStringList MakeArchiveFolder(const QString &folder)
{
    // One generator runs through all the files, so the contents depend on the order in which they
    // are made. Changing the size of one file changes every file after it.
    Random rng;
    QDir().mkpath(folder);
    // The 120 MiB here, 20 texts of 2 MiB and 10 files of 4 MiB add up to the 200.
    writeAll(folder + "/qzcard.sqlite", databaseFile(120ll << 20, rng));
    for (int i = 0; i < 20; ++i)
        writeAll(folder + QString("/doc%1.txt").arg(i, 2, 10, QChar('0')), documentText(2ll << 20, rng));
    for (int i = 0; i < 10; ++i)
        writeAll(folder + QString("/photo%1.jpg").arg(i, 2, 10, QChar('0')), noise(4ll << 20, rng));
    QStringList files;
    // Lists what is in the folder, not what was just written, so files already there under other
    // names are returned too. The sort makes the order steady: doc00.txt to doc19.txt, photo00.jpg
    // to photo09.jpg, then qzcard.sqlite. The two-digit numbers keep doc02 ahead of doc10.
    for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        files << fi.absoluteFilePath();
    return files;
}

} // namespace bench
