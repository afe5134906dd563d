// The catalogue: every table of the database with its columns in their
// stored order, their types and GBK sizes, the keys and the indexes the
// lookups need. One block per table; families of tables with one shape are
// built from a list of names.

#include "schema/Schema.h"
#include "platform/data/Text.h"

#include <QHash>

namespace schema {

namespace {

Column text(const char *name, int size)
{
    return {QString::fromLatin1(name), ColumnType::Text, size};
}
Column integer(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Integer, 0};
}
Column real(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Real, 0};
}
Column date(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Date, 0};
}
Column blob(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Blob, 0};
}

// prefix + from .. prefix + to (+ suffix), all of one type and size.
QList<Column> numbered(const char *prefix, int from, int to, ColumnType type, int size = 0,
                       const char *suffix = "")
{
    QList<Column> out;
    for (int i = from; i <= to; ++i)
        out.append({QString::fromLatin1(prefix) + QString::number(i) + QString::fromLatin1(suffix),
                    type, size});
    return out;
}

// The four audit columns in the order most tables store them.
QList<Column> audit()
{
    return {text("EDIT_NAME", 20), date("EDIT_DATE"), text("CREATE_NAME", 20), date("CREATE_DATE")};
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out.append(QString::fromLatin1(n));
    return out;
}

QList<QStringList> keys(std::initializer_list<std::initializer_list<const char *>> list)
{
    QList<QStringList> out;
    for (const auto &k : list)
        out.append(names(k));
    return out;
}

// Concatenates column groups: cols({a, b}, audit()).
QList<Column> cols(std::initializer_list<QList<Column>> parts)
{
    QList<Column> out;
    for (const auto &p : parts)
        out.append(p);
    return out;
}

Table table(const char *name, QList<Column> columns, QStringList primaryKey,
            QList<QStringList> indexes = {}, QList<QStringList> uniqueIndexes = {},
            TableFamily family = TableFamily::Other)
{
    Table t;
    t.name = QString::fromLatin1(name);
    t.columns = std::move(columns);
    t.primaryKey = std::move(primaryKey);
    t.indexes = std::move(indexes);
    t.uniqueIndexes = std::move(uniqueIndexes);
    t.family = family;
    return t;
}

// ---------------------------------------------------------------------------
// Shapes shared by several tables.

// Per-user column layout of a list grid: one row per column of one grid of
// one window for one user. The key is unique; nothing else refers to the rows.
Table gridLayoutTable(const char *name)
{
    return table(name,
                 {text("USE_ID", 6), text("FORM_NAME", 40), text("DBGRID_NAME", 40),
                  text("FIELD_NAME", 40), integer("FIELD_WIDTH"), integer("FIELD_ORDER")},
                 {}, {}, keys({{"USE_ID", "FORM_NAME", "DBGRID_NAME", "FIELD_NAME"}}),
                 TableFamily::GridLayout);
}

// Pick list: the value (the key, named like the record column it feeds and
// as wide as that column) and the audit columns.
Table pickListTable(const QString &name, const QString &valueColumn, int size)
{
    Table t;
    t.name = name;
    t.columns = {{valueColumn, ColumnType::Text, size}};
    t.columns.append(audit());
    t.primaryKey = {valueColumn};
    t.family = TableFamily::PickList;
    return t;
}

// Designable record layout: one row per laid-out column.
Table fieldLayoutTable(const char *name)
{
    return table(name,
                 {text("FIELD_NAME", 30), text("FIELD_DISPLAY_NAME", 20), text("FIELD_TYPE", 10),
                  integer("FIELD_WIDTH"), integer("FIELD_DISPLAY_WIDTH"), text("FIELD_FIND_TYPE", 10),
                  text("FIELD_ORDER_TYPE", 10), integer("FIELD_ORDER")},
                 names({"FIELD_NAME"}));
}

// Report templates kept in the database: one stream per template id.
Table templateDataTable(const char *name)
{
    return table(name, {text("PRINT_ID", 16), blob("PRINT_TABLE")}, names({"PRINT_ID"}), {}, {},
                 TableFamily::TemplateData);
}

// Attachments (documents or pictures) of an owner record: owner id, the
// row's own id, the title (the chosen file's name), the position and a note.
// `orderBeforeNote` gives the column order of the table's own writers.
Table attachmentTable(const char *name, const char *owner, const char *kind, bool orderBeforeNote)
{
    const QString k = QString::fromLatin1(kind);
    const Column id{k + QStringLiteral("_RECORD_ID"), ColumnType::Text, 16};
    const Column title{k + QStringLiteral("_TITLE_NAME"), ColumnType::Text, 255};
    const Column order{k + QStringLiteral("_ORDER"), ColumnType::Integer, 0};
    const Column note = text("NOTE", 255);
    Table t;
    t.name = QString::fromLatin1(name);
    t.columns = {text(owner, 16), id, title};
    if (orderBeforeNote)
        t.columns << order << note;
    else
        t.columns << note << order;
    t.columns.append(audit());
    t.primaryKey = {QString::fromLatin1(owner), id.name};
    // The duplicate checks look the id up alone.
    t.indexes = {{id.name}};
    return t;
}

// ---------------------------------------------------------------------------

QList<Table> buildCatalogue()
{
    QList<Table> c;

    // --- Users, program groups, programs and rights --------------------------

    c << table("SYS_USER_TABLE",
               {text("USE_ID", 6), text("USE_NAME", 20),
                // Holds a libsodium argon2id hash string (crypto_pwhash_STRBYTES).
                text("USE_PASSWORD", 128), text("SYS_USER", 2), text("STOP_RIGHT", 4),
                text("NOTE", 30), text("CREATE_NAME", 20), date("CREATE_DATE"),
                text("EDIT_NAME", 20), date("EDIT_DATE"),
                // Named by the user window's grid; nothing writes them.
                text("CREATE_ID", 6), text("EDIT_ID", 6)},
               names({"USE_ID"}), {}, keys({{"USE_NAME"}}));

    c << table("SYS_COMPOSE_TABLE", {integer("COMPOSE_ID"), text("COMPOSE_NAME", 20)},
               names({"COMPOSE_ID"}), {}, keys({{"COMPOSE_NAME"}}));

    // A program is found by its name within its group, so the name is unique
    // there (a rename that would make two programs alike fails).
    c << table("SYS_PROGRAM_TABLE",
               {integer("COMPOSE_ID"), integer("PROGRAM_ID"), text("PROGRAM_NAME", 40),
                text("ADD_RIGHT", 2), text("BROWSE_RIGHT", 2), text("PRINT_RIGHT", 2),
                text("VERIFY_RIGHT", 2), text("CURRENCY_RIGHT", 2), text("EDIT_RIGHT", 2)},
               names({"COMPOSE_ID", "PROGRAM_ID"}), {}, keys({{"COMPOSE_ID", "PROGRAM_NAME"}}));

    c << table("SYS_RIGHT_TABLE",
               {text("USE_ID", 6), integer("COMPOSE_ID"), integer("PROGRAM_ID"),
                text("ADD_RIGHT", 2), text("EDIT_RIGHT", 2), text("DElETE_RIGHT", 2),
                text("BROWSE_RIGHT", 2), text("PRINT_RIGHT", 2), text("VERIFY_RIGHT", 2),
                text("CURRENCY_RIGHT", 2)},
               names({"USE_ID", "COMPOSE_ID", "PROGRAM_ID"}));

    // --- Switches --------------------------------------------------------------

    // AUTO_ID holds "是"/"否" or, for the birthday column switch, a column name.
    c << table("SYS_ID_TABLE", {text("NAME_ID", 20), text("AUTO_ID", 30)}, names({"NAME_ID"}));

    c << table("SYS_AWAKE_TABLE", {text("NAME_ID", 20), text("AUTO_ID", 30), text("USE_ID", 6)},
               names({"NAME_ID", "USE_ID"}));

    // Marks that a user's saved grid layouts of a record kind are stale.
    c << table("SYS_DBGRID_UPDATE_TABLE", {text("USE_ID", 6), text("DBGRID_NAME", 40)},
               names({"USE_ID", "DBGRID_NAME"}));

    // Kept beside the others, never packed; nothing reads or writes its rows.
    c << table("SYS_BACK_TABLE", {text("NAME_ID", 20), text("AUTO_ID", 30)}, names({"NAME_ID"}));

    // --- Printing ---------------------------------------------------------------

    // Margins in millimetres per banded report (BUTTOM_MARGIN is spelled so).
    c << table("SYS_PRINT_TABLE",
               {text("PRINT_NAME", 40), real("TOP_MARGIN"), real("BUTTOM_MARGIN"),
                real("LEFT_MARGIN"), real("RIGHT_MARGIN")},
               names({"PRINT_NAME"}));

    // The template catalogue. A template's id names its file, and files of all
    // slots share one folder, so the id is unique over the table.
    c << table("SYS_PRINT_NAME_TABLE",
               {text("PRINT_INDEX", 80), text("PRINT_ID", 16), text("PRINT_NAME", 80),
                text("PRINT_TYPE", 2)},
               names({"PRINT_INDEX", "PRINT_ID"}), keys({{"PRINT_INDEX", "PRINT_TYPE"}}),
               keys({{"PRINT_ID"}}));

    c << templateDataTable("SYS_PRINT_DATA_TABLE");
    c << templateDataTable("SYS_PRINT_ROOM_MONEY_TABLE");
    c << templateDataTable("SYS_PRINT_ROOM_AWAKE_TABLE");
    c << templateDataTable("SYS_PRINT_CLIENT_DEMAND_TABLE");

    // --- Grid layouts -----------------------------------------------------------

    for (const char *name :
         {"SYS_CLIENT_DBGRID_TABLE", "SYS_SELECT_CLIENT_TABLE", "SYS_SELECT_CLIENT_FILE_TABLE",
          "SYS_SELECT_CLIENT_PICTURE_TABLE", "SYS_ENDPRODUCT_NAME_TABLE",
          "SYS_SELECT_ENDPRODUCT_PICTURE_TABLE", "SYS_SELECT_ENDPRODUCT_FILE_TABLE",
          "SYS_ADJUNCT_NAME_TABLE", "SYS_SELECT_ADJUNCT_PICTURE_TABLE",
          "SYS_SELECT_ADJUNCT_FILE_TABLE", "SYS_CLIENT_ENDPRODUCT_TABLE",
          "SYS_SHOW_CLIENT_ENDPRODUCT_TABLE", "SYS_SHOW_CLIENT_PAY_MONEY_TABLE",
          "SYS_CLIENT_SELL_DBGRID_SUM1_TABLE", "SYS_CLIENT_SELL_DBGRID_SUM2_TABLE",
          "SYS_CLIENT_SELL_DBGRID_SUM3_TABLE", "SYS_SHOW_CLIENT_PAY_DETAIL_TABLE",
          "SYS_CLIENT_GIFT_TABLE", "SYS_SHOW_GIFT_NAME_TABLE", "SYS_CLIENT_AWAKE_TABLE",
          "SYS_SELECT_CLIENT_AWAKE_TABLE", "SYS_CLIENT_DEMAND_TABLE",
          "SYS_SELECT_CLIENT_DEMAND_TABLE", "SYS_CLIENT_DEMAND_QUERY_TABLE",
          "SYS_SELECT_CLIENT_DEMAND_FILE_TABLE", "SYS_CLIENT_TRUCK_TABLE",
          "SYS_SELECT_CLIENT_TRUCK_TABLE", "SYS_CLIENT_TRUCK_QUERY_TABLE",
          "SYS_SELECT_CLIENT_TRUCK_FILE_TABLE", "SYS_QUERY_TRUCK_TABLE",
          "SYS_EMPLOYEE_DBGRID_TABLE", "SYS_SELECT_EMPLOYEE_FILE_TABLE",
          "SYS_SELECT_EMPLOYEE_PICTURE_TABLE", "SYS_SHOW_CLIENT_GIFT_TABLE"})
        c << gridLayoutTable(name);

    // --- Pick lists ---------------------------------------------------------------
    // Each value column is as wide as the record column it feeds.

    for (int i = 1; i <= 9; ++i)
        c << pickListTable(QStringLiteral("QZ_CLIENT_TEXT_FIELD%1_TABLE").arg(i),
                           QStringLiteral("TEXT_FIELD%1").arg(i), i == 9 ? 160 : 50);
    for (int i = 1; i <= 12; ++i)
        c << pickListTable(QStringLiteral("QZ_DEMAND_TEXT_FIELD%1_TABLE").arg(i),
                           QStringLiteral("DEMAND_TEXT_FIELD%1").arg(i), i > 10 ? 160 : 50);
    for (int i = 1; i <= 12; ++i)
        c << pickListTable(QStringLiteral("QZ_TRUCK_TEXT_FIELD%1_TABLE").arg(i),
                           QStringLiteral("TRUCK_TEXT_FIELD%1").arg(i), i > 10 ? 160 : 50);
    for (int i = 1; i <= 12; ++i)
        c << pickListTable(QStringLiteral("QZ_EMPLOYEE_TEXT_FIELD%1_TABLE").arg(i),
                           QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(i), i > 10 ? 160 : 50);
    c << pickListTable(QStringLiteral("QZ_PAY_MONEY_NAME_TABLE"), QStringLiteral("PAY_MONEY_NAME"), 60);
    c << pickListTable(QStringLiteral("QZ_PAY_MODEL_TABLE"), QStringLiteral("PAY_MODEL"), 20);
    c << pickListTable(QStringLiteral("QZ_ADJUNCT_REPAIR_DATE_TABLE"),
                       QStringLiteral("ADJUNCT_REPAIR_DATE"), 10);
    c << pickListTable(QStringLiteral("QZ_CLIENT_AWAKE_NAME_TABLE"), QStringLiteral("AWAKE_NAME"), 120);
    c << pickListTable(QStringLiteral("QZ_CLIENT_AWAKE_RESULT_TABLE"), QStringLiteral("AWAKE_RESULT"), 120);
    c << pickListTable(QStringLiteral("QZ_ROOM_AWAKE_RESULT_TABLE"), QStringLiteral("AWAKE_RESULT"), 120);
    c << pickListTable(QStringLiteral("QZ_CAR_AWAKE_NAME_TABLE"), QStringLiteral("AWAKE_NAME"), 120);
    c << pickListTable(QStringLiteral("QZ_CAR_AWAKE_RESULT_TABLE"), QStringLiteral("AWAKE_RESULT"), 120);

    // --- Members ------------------------------------------------------------------

    // Other tables refer to a member by CLIENT_RECORD_ID alone, so it is unique.
    c << table("QZ_CLIENT_TABLE",
               cols({{text("CLIENT_REGION_ID", 16), text("CLIENT_RECORD_ID", 16), text("CLIENT_ID", 20),
                      text("CLIENT_NAME", 50), text("CLIENT_RELATION_NAME", 20), text("CLIENT_PHONE", 60),
                      text("CLIENT_PHONE_NEW", 80), text("CLIENT_ADD", 120),
                      text("CLIENT_EMPLOYEE_NAME", 20), real("CLIENT_KICKBACK_MONEY"),
                      real("CLIENT_REAL_MONEY"), real("CLIENT_PAY_MONEY"), real("CLIENT_OWE_MONEY"),
                      real("CLIENT_INTEGRAL")},
                     numbered("DATE_FIELD", 1, 3, ColumnType::Date),
                     numbered("TEXT_FIELD", 1, 8, ColumnType::Text, 50),
                     {text("TEXT_FIELD9", 160), text("TEXT_NOTE", 160)},
                     numbered("NUMBER_FIELD", 1, 3, ColumnType::Real), audit()}),
               names({"CLIENT_REGION_ID", "CLIENT_RECORD_ID"}),
               // The third index serves the statistics grouped by member number and name;
               // the fourth and fifth (version 3) hold what those statistics read of a
               // member, in that order and by record id.
               keys({{"CLIENT_ID"}, {"CLIENT_NAME"}, {"CLIENT_ID", "CLIENT_NAME"},
                     {"CLIENT_ID", "CLIENT_NAME", "CLIENT_RECORD_ID", "CLIENT_REGION_ID"},
                     {"CLIENT_RECORD_ID", "CLIENT_REGION_ID"}}),
               keys({{"CLIENT_RECORD_ID"}}));

    // The root "G001" has no row.
    c << table("QZ_CLIENT_REGION_TABLE",
               cols({{text("CLIENT_REGION_ID", 16), text("PRIOR_ID", 16), text("CLIENT_REGION_NAME", 20),
                      integer("ORDER_ID"), text("NOTE", 120)},
                     audit()}),
               names({"CLIENT_REGION_ID"}), keys({{"PRIOR_ID"}}));

    c << fieldLayoutTable("SYS_CLIENT_FIELD_TABLE");

    c << attachmentTable("QZ_CLIENT_MASTER_FILE_TABLE", "CLIENT_RECORD_ID", "FILE", true);
    c << attachmentTable("QZ_CLIENT_MASTER_PICTURE_TABLE", "CLIENT_RECORD_ID", "PICTURE", true);

    // --- Products, accessories and stock-in ------------------------------------------

    c << table("BOM_ENDPRODUCT_TABLE",
               cols({{text("ENDPRODUCT_RECORD_ID", 16), text("ENDPRODUCT_TYPE_ID", 16),
                      text("ENDPRODUCT_NAME", 50), real("COST_PRICE"), real("SELL_PRICE"),
                      real("ENDPRODUCT_STORE_NUMBER"), text("NOTE", 160)},
                     audit()}),
               names({"ENDPRODUCT_RECORD_ID"}), keys({{"ENDPRODUCT_NAME"}, {"ENDPRODUCT_TYPE_ID"}}));

    c << table("QZ_ENDPRODUCT_ADJUNCT_TABLE",
               cols({{text("ADJUNCT_RECORD_ID", 16), text("ADJUNCT_TYPE_ID", 16), text("ADJUNCT_NAME", 50),
                      real("COST_PRICE"), real("SELL_PRICE"), real("ADJUNCT_STORE_NUMBER"),
                      text("ADJUNCT_REPAIR_DATE", 10), text("NOTE", 160)},
                     audit()}),
               names({"ADJUNCT_RECORD_ID"}), keys({{"ADJUNCT_NAME"}, {"ADJUNCT_TYPE_ID"}}));

    c << table("BOM_ENDPRODUCT_TYPE_TABLE",
               cols({{text("ENDPRODUCT_TYPE_ID", 16), text("PRIOR_ID", 16), text("ENDPRODUCT_TYPE_NAME", 20),
                      integer("ORDER_ID"), text("NOTE", 40)},
                     audit()}),
               names({"ENDPRODUCT_TYPE_ID"}), keys({{"PRIOR_ID"}}));

    c << table("QZ_ADJUNCT_TYPE_TABLE",
               cols({{text("ADJUNCT_TYPE_ID", 16), text("PRIOR_ID", 16), text("ADJUNCT_TYPE_NAME", 20),
                      integer("ORDER_ID"), text("NOTE", 40)},
                     audit()}),
               names({"ADJUNCT_TYPE_ID"}), keys({{"PRIOR_ID"}}));

    c << attachmentTable("QZ_ENDPRODUCT_MASTER_FILE_TABLE", "ENDPRODUCT_RECORD_ID", "FILE", true);
    c << attachmentTable("QZ_ENDPRODUCT_MASTER_PICTURE_TABLE", "ENDPRODUCT_RECORD_ID", "PICTURE", true);
    c << attachmentTable("QZ_ADJUNCT_MASTER_FILE_TABLE", "ADJUNCT_RECORD_ID", "FILE", true);
    c << attachmentTable("QZ_ADJUNCT_MASTER_PICTURE_TABLE", "ADJUNCT_RECORD_ID", "PICTURE", true);

    c << table("QZ_INTO_ENDPRODUCT_TABLE",
               {text("INTO_RECORD_ID", 16), text("ENDPRODUCT_TYPE_ID", 16), date("INTO_DATE"),
                text("ENDPRODUCT_NAME", 50), real("ENDPRODUCT_INTO_NUMBER"), real("ENDPRODUCT_INTO_PRICE"),
                real("ENDPRODUCT_INTO_MONEY"), text("INTO_ID", 16), text("INTO_EMPLOYEE_NAME", 20),
                text("NOTE", 160), text("STATUS", 10), text("VERIFY_NAME", 20), date("VERIFY_DATE"),
                text("EDIT_NAME", 20), date("EDIT_DATE"), text("CREATE_NAME", 20), date("CREATE_DATE")},
               names({"INTO_RECORD_ID", "ENDPRODUCT_TYPE_ID"}),
               keys({{"ENDPRODUCT_NAME"}, {"ENDPRODUCT_TYPE_ID"}, {"INTO_DATE"}}));

    c << table("QZ_INTO_ADJUNCT_TABLE",
               {text("INTO_RECORD_ID", 16), text("ADJUNCT_TYPE_ID", 16), date("INTO_DATE"),
                text("ADJUNCT_NAME", 50), real("ADJUNCT_INTO_NUMBER"), real("ADJUNCT_INTO_PRICE"),
                real("ADJUNCT_INTO_MONEY"), text("INTO_ID", 16), text("INTO_EMPLOYEE_NAME", 20),
                text("NOTE", 160), text("STATUS", 10), text("VERIFY_NAME", 20), date("VERIFY_DATE"),
                text("EDIT_NAME", 20), date("EDIT_DATE"), text("CREATE_NAME", 20), date("CREATE_DATE")},
               names({"INTO_RECORD_ID", "ADJUNCT_TYPE_ID"}),
               keys({{"ADJUNCT_NAME"}, {"ADJUNCT_TYPE_ID"}, {"INTO_DATE"}}));

    // Result shapes of the stock-in totals and the in/out ledgers: always empty.
    c << table("QZ_INTO_SUM_ENDPRODUCT_TABLE",
               {text("ENDPRODUCT_TYPE_ID", 16), real("ENDPRODUCT_INTO_NUMBER"), real("ENDPRODUCT_INTO_MONEY")},
               names({"ENDPRODUCT_TYPE_ID"}), {}, {}, TableFamily::ResultShape);

    c << table("QZ_INTO_SUM_ADJUNCT_TABLE",
               {text("ADJUNCT_TYPE_ID", 16), real("ADJUNCT_INTO_NUMBER"), real("ADJUNCT_INTO_MONEY")},
               names({"ADJUNCT_TYPE_ID"}), {}, {}, TableFamily::ResultShape);

    c << table("QZ_INTO_OUT_ENDPRODUCT_TABLE",
               {text("BILL_RECORD_ID", 16), date("BILL_DATE"), text("BILL_TYPE", 10),
                text("ENDPRODUCT_NAME", 50), real("ENDPRODUCT_INTO_NUMBER"), real("ENDPRODUCT_INTO_PRICE"),
                real("ENDPRODUCT_INTO_MONEY"), real("ENDPRODUCT_OUT_NUMBER"), real("ENDPRODUCT_OUT_PRICE"),
                real("ENDPRODUCT_OUT_MONEY")},
               names({"BILL_RECORD_ID", "BILL_DATE", "BILL_TYPE"}), {}, {}, TableFamily::ResultShape);

    c << table("QZ_INTO_OUT_ADJUNCT_TABLE",
               {text("BILL_RECORD_ID", 16), date("BILL_DATE"), text("BILL_TYPE", 10),
                text("ADJUNCT_NAME", 50), real("ADJUNCT_INTO_NUMBER"), real("ADJUNCT_INTO_PRICE"),
                real("ADJUNCT_INTO_MONEY"), real("ADJUNCT_OUT_NUMBER"), real("ADJUNCT_OUT_PRICE"),
                real("ADJUNCT_OUT_MONEY")},
               names({"BILL_RECORD_ID", "BILL_DATE", "BILL_TYPE"}), {}, {}, TableFamily::ResultShape);

    // --- Sales and payments -----------------------------------------------------------

    // The columns the sales statistics sum.
#define SALE_SUMS                                                                                           \
    "ENDPRODUCT_SELL_NUMBER", "ENDPRODUCT_COST_PRICE", "ENDPRODUCT_SELL_MONEY", "ENDPRODUCT_KICKBACK_MONEY", \
        "ENDPRODUCT_REAL_MONEY", "ENDPRODUCT_PAY_MONEY", "ENDPRODUCT_OWE_MONEY"

    c << table("QZ_CLIENT_BUY_TABLE",
               {text("SELL_RECORD_ID", 16), text("CLIENT_RECORD_ID", 16), text("ENDPRODUCT_TYPE_ID", 16),
                date("SELL_DATE"), text("ENDPRODUCT_NAME", 50), real("ENDPRODUCT_SELL_NUMBER"),
                real("ENDPRODUCT_COST_PRICE"), real("ENDPRODUCT_SELL_PRICE"), real("ENDPRODUCT_SELL_MONEY"),
                real("ENDPRODUCT_KICKBACK_PER"), real("ENDPRODUCT_KICKBACK_MONEY"),
                real("ENDPRODUCT_REAL_MONEY"), real("ENDPRODUCT_PAY_MONEY"), real("ENDPRODUCT_OWE_MONEY"),
                real("ENDPRODUCT_INTEGRAL"), text("ENDPRODUCT_SERIAL_ID", 50), text("SELL_ID", 16),
                text("SELL_EMPLOYEE_NAME", 20), text("NOTE", 160), text("STATUS", 10),
                text("VERIFY_NAME", 20), date("VERIFY_DATE"), text("EDIT_NAME", 20), date("EDIT_DATE"),
                text("CREATE_NAME", 20), date("CREATE_DATE")},
               names({"SELL_RECORD_ID"}),
               // The fifth to seventh (version 3) hold what the sales statistics
               // group by, filter by and sum, so that a grouping reads one index
               // in its order instead of fetching every sale.
               keys({{"CLIENT_RECORD_ID", "STATUS"}, {"ENDPRODUCT_TYPE_ID"}, {"SELL_DATE"},
                     {"ENDPRODUCT_NAME"},
                     {"ENDPRODUCT_NAME", "ENDPRODUCT_TYPE_ID", SALE_SUMS},
                     {"SELL_EMPLOYEE_NAME", "ENDPRODUCT_TYPE_ID", SALE_SUMS},
                     {"CLIENT_RECORD_ID", "ENDPRODUCT_TYPE_ID", SALE_SUMS}}));
#undef SALE_SUMS

    c << table("QZ_CLIENT_BUY_ADJUNCT_TABLE",
               cols({{text("SELL_RECORD_ID", 16), integer("ADJUNCT_ORDER"), text("ADJUNCT_TYPE_ID", 16),
                      text("ADJUNCT_NAME", 50), real("ADJUNCT_NUMBER"), real("ADJUNCT_PRICE"),
                      real("ADJUNCT_SELL_MONEY"), text("ADJUNCT_SERIAL_ID", 40),
                      text("ADJUNCT_REPAIR_DATE", 10), text("NOTE", 160)},
                     audit()}),
               names({"SELL_RECORD_ID", "ADJUNCT_ORDER"}),
               // The third and fourth (version 3): the accessory totals by type and by name.
               keys({{"ADJUNCT_TYPE_ID"}, {"ADJUNCT_NAME"},
                     {"ADJUNCT_TYPE_ID", "SELL_RECORD_ID", "ADJUNCT_NUMBER", "ADJUNCT_SELL_MONEY"},
                     {"ADJUNCT_NAME", "ADJUNCT_TYPE_ID", "SELL_RECORD_ID", "ADJUNCT_NUMBER", "ADJUNCT_SELL_MONEY"}}));

    // PAY_RECORD_ID is unique over the whole table.
    c << table("QZ_CLIENT_PAY_MONEY_TABLE",
               {text("SELL_RECORD_ID", 16), text("PAY_RECORD_ID", 16), text("CLIENT_RECORD_ID", 16),
                date("PAY_MONEY_DATE"), text("PAY_MONEY_NAME", 60), text("PAY_MODEL", 20),
                text("PAY_MONEY_ID", 26), real("PAY_MONEY_NUMBER"), text("PAY_EMPLOYEE_NAME", 20),
                text("STATUS", 10), text("NOTE", 160), text("EDIT_NAME", 20), date("EDIT_DATE"),
                text("CREATE_NAME", 20), date("CREATE_DATE"), text("VERIFY_NAME", 20), date("VERIFY_DATE")},
               names({"PAY_RECORD_ID"}),
               // The fourth to sixth (version 3): the payment statistics by date,
               // collector and member.
               keys({{"SELL_RECORD_ID", "STATUS"}, {"CLIENT_RECORD_ID"}, {"PAY_MONEY_DATE"},
                     {"PAY_MONEY_DATE", "CLIENT_RECORD_ID", "PAY_MONEY_NUMBER"},
                     {"PAY_EMPLOYEE_NAME", "CLIENT_RECORD_ID", "PAY_MONEY_NUMBER"},
                     {"CLIENT_RECORD_ID", "PAY_MONEY_DATE", "PAY_EMPLOYEE_NAME", "PAY_MONEY_NUMBER"}}));

    // Documents of a sale; the id is unique over the table.
    c << table("QZ_CLIENT_BUY_MASTER_FILE_TABLE",
               cols({{text("FILE_RECORD_ID", 16), text("SELL_RECORD_ID", 16), text("FILE_TITLE_NAME", 255),
                      integer("FILE_ORDER"), text("NOTE", 255)},
                     audit()}),
               names({"FILE_RECORD_ID"}), keys({{"SELL_RECORD_ID"}}));

    // Pictures of a sale: emptied with the old data, written by no window;
    // the twin of the sale documents.
    c << table("QZ_CLIENT_BUY_MASTER_PICTURE_TABLE",
               cols({{text("PICTURE_RECORD_ID", 16), text("SELL_RECORD_ID", 16),
                      text("PICTURE_TITLE_NAME", 255), integer("PICTURE_ORDER"), text("NOTE", 255)},
                     audit()}),
               names({"PICTURE_RECORD_ID"}), keys({{"SELL_RECORD_ID"}}));

    // Result shape of the accessory sales totals by type: always empty.
    c << table("QZ_SELL_ADJUNCT_SUM_TABLE",
               {text("ADJUNCT_TYPE_ID", 16), real("ADJUNCT_NUMBER"), real("ADJUNCT_SELL_MONEY")},
               names({"ADJUNCT_TYPE_ID"}), {}, {}, TableFamily::ResultShape);

    // --- Member care --------------------------------------------------------------------

    c << table("QZ_GIFT_NAME_TABLE",
               cols({{text("GIFT_NAME", 50), real("GIFT_PRICE"), real("GIFT_STORE_NUMBER"), text("NOTE", 160)},
                     audit()}),
               names({"GIFT_NAME"}));

    c << table("QZ_CLIENT_GIFT_TABLE",
               {text("GIFT_ID", 16), text("CLIENT_RECORD_ID", 16), date("GIFT_DATE"), text("GIFT_NAME", 50),
                real("GIFT_PRICE"), real("GIFT_NUMBER"), real("GIFT_MONEY"), real("GIFT_INTEGRAL"),
                text("NOTE", 160), text("STATUS", 10), text("VERIFY_NAME", 20), date("VERIFY_DATE"),
                text("EDIT_NAME", 20), date("EDIT_DATE"), text("CREATE_NAME", 20), date("CREATE_DATE")},
               names({"GIFT_ID", "CLIENT_RECORD_ID"}),
               // The third and fourth (version 3): the gift statistics by gift and by member.
               keys({{"CLIENT_RECORD_ID"}, {"GIFT_DATE"},
                     {"GIFT_NAME", "CLIENT_RECORD_ID", "GIFT_NUMBER", "GIFT_MONEY", "GIFT_INTEGRAL"},
                     {"CLIENT_RECORD_ID", "GIFT_NAME", "GIFT_NUMBER", "GIFT_MONEY", "GIFT_INTEGRAL"}}));

    // The user-name columns are as wide as user names (20), so that the owner
    // rule, which compares CREATE_NAME with the user's name, holds for every
    // user.
    c << table("QZ_CLIENT_AWAKE_TABLE",
               {text("AWAKE_ID", 16), text("CLIENT_RECORD_ID", 16), date("AWAKE_DATE"),
                text("AWAKE_NAME", 120), text("AWAKE_RESULT", 120), text("AWAKE_EMPLOYEE_NAME", 20),
                text("NOTE", 180), text("STATUS", 10), text("VERIFY_NAME", 20), date("VERIFY_DATE"),
                text("EDIT_NAME", 20), date("EDIT_DATE"), text("CREATE_NAME", 20), date("CREATE_DATE")},
               names({"AWAKE_ID", "CLIENT_RECORD_ID"}), keys({{"CLIENT_RECORD_ID"}, {"AWAKE_DATE"}}));

    // --- Return visits and service requests ---------------------------------------------

    c << table("QZ_CLIENT_DEMAND_TABLE",
               cols({{text("DEMAND_RECORD_ID", 16), text("CLIENT_RECORD_ID", 16), text("DEMAND_ID", 20),
                      date("DEMAND_DATE"), text("DEMAND_TIME", 10), date("TRANSACT_DATE"),
                      text("TRANSACT_TIME", 10)},
                     numbered("DEMAND_DATE_FIELD", 1, 2, ColumnType::Date),
                     numbered("DEMAND_TEXT_FIELD", 1, 10, ColumnType::Text, 50),
                     numbered("DEMAND_TEXT_FIELD", 11, 12, ColumnType::Text, 160),
                     {text("DEMAND_TEXT_NOTE", 160)},
                     numbered("DEMAND_NUMBER_FIELD", 1, 4, ColumnType::Real),
                     {text("STATUS", 16), text("VERIFY_NAME", 20), date("VERIFY_DATE")}, audit()}),
               names({"DEMAND_RECORD_ID"}),
               // The fourth (version 3): the statistics by member and their number fields.
               keys({{"CLIENT_RECORD_ID"}, {"DEMAND_ID"}, {"DEMAND_DATE"},
                     {"CLIENT_RECORD_ID", "DEMAND_NUMBER_FIELD1", "DEMAND_NUMBER_FIELD2", "DEMAND_NUMBER_FIELD3",
                      "DEMAND_NUMBER_FIELD4"}}));

    c << fieldLayoutTable("SYS_CLIENT_DEMAND_FIELD_TABLE");

    c << attachmentTable("QZ_DEMAND_MASTER_FILE_TABLE", "DEMAND_RECORD_ID", "FILE", true);
    // Emptied with the old data, written by no window: the documents' twin.
    c << attachmentTable("QZ_DEMAND_MASTER_PICTURE_TABLE", "DEMAND_RECORD_ID", "PICTURE", true);

    // --- Complaints and dealings ----------------------------------------------------------

    c << table("QZ_CLIENT_TRUCK_TABLE",
               cols({{text("TRUCK_RECORD_ID", 16), text("CLIENT_RECORD_ID", 16), text("TRUCK_ID", 20),
                      date("TRUCK_DATE"), text("TRUCK_TIME", 10), date("FINISH_DATE"), text("FINISH_TIME", 10)},
                     numbered("TRUCK_DATE_FIELD", 1, 2, ColumnType::Date),
                     numbered("TRUCK_TEXT_FIELD", 1, 10, ColumnType::Text, 50),
                     numbered("TRUCK_TEXT_FIELD", 11, 12, ColumnType::Text, 160),
                     {text("TRUCK_TEXT_NOTE", 160)},
                     numbered("TRUCK_NUMBER_FIELD", 1, 4, ColumnType::Real),
                     {text("STATUS", 16), text("VERIFY_NAME", 20), date("VERIFY_DATE")}, audit()}),
               names({"TRUCK_RECORD_ID"}),
               // The fourth (version 3): the statistics by member and their number fields.
               keys({{"CLIENT_RECORD_ID"}, {"TRUCK_ID"}, {"TRUCK_DATE"},
                     {"CLIENT_RECORD_ID", "TRUCK_NUMBER_FIELD1", "TRUCK_NUMBER_FIELD2", "TRUCK_NUMBER_FIELD3",
                      "TRUCK_NUMBER_FIELD4"}}));

    c << fieldLayoutTable("SYS_CLIENT_TRUCK_FIELD_TABLE");

    c << attachmentTable("QZ_TRUCK_MASTER_FILE_TABLE", "TRUCK_RECORD_ID", "FILE", false);
    // Emptied with the old data, written by no window: the documents' twin.
    c << attachmentTable("QZ_TRUCK_MASTER_PICTURE_TABLE", "TRUCK_RECORD_ID", "PICTURE", false);

    // --- Departments and employees ------------------------------------------------------------

    // The company row is "G001" under "G002"; departments hang below it.
    c << table("SYS_COMPANY_TABLE",
               cols({{text("COMPANY_ID", 16), text("PRIOR_ID", 16), text("COMPANY_NAME", 40),
                      text("COMPANY_CARD", 20), text("COMPANY_ADDRESS", 60), text("COMPANY_POSTCODE", 10),
                      text("COMPANY_PHONE", 40), text("COMPANY_FAX", 20), text("COMPANY_EMAIL", 30),
                      text("ACCOUNT_NUMBER", 20), text("COMPANY_BANK", 40), text("COMPANY_TAX_NUMBER", 20),
                      text("COMPANY_PRINCIPAL", 20), integer("ORDER_ID"), text("NOTE", 40)},
                     audit()}),
               names({"COMPANY_ID"}), keys({{"PRIOR_ID"}}));

    // EMPLOYEE_ORDER_ID is numbered as MAX + 1 and sorted by, so it is kept
    // as a number: as text "9" would stay the maximum once "10" exists.
    c << table("QZ_EMPLOYEE_TABLE",
               cols({{text("COMPANY_ID", 16), text("EMPLOYEE_RECORD_ID", 16), text("EMPLOYEE_ID", 13),
                      text("EMPLOYEE_NAME", 20), integer("EMPLOYEE_ORDER_ID")},
                     numbered("EMPLOYEE_DATE_FIELD", 1, 4, ColumnType::Date),
                     numbered("EMPLOYEE_TEXT_FIELD", 1, 10, ColumnType::Text, 50),
                     numbered("EMPLOYEE_TEXT_FIELD", 11, 12, ColumnType::Text, 160),
                     {text("EMPLOYEE_TEXT_NOTE", 160)},
                     numbered("EMPLOYEE_NUMBER_FIELD", 1, 6, ColumnType::Real), audit()}),
               names({"EMPLOYEE_RECORD_ID"}), keys({{"COMPANY_ID"}, {"EMPLOYEE_ID"}, {"EMPLOYEE_NAME"}}));

    c << fieldLayoutTable("SYS_EMPLOYEE_FIELD_TABLE");

    c << attachmentTable("QZ_EMPLOYEE_MASTER_FILE_TABLE", "EMPLOYEE_RECORD_ID", "FILE", false);
    c << attachmentTable("QZ_EMPLOYEE_MASTER_PICTURE_TABLE", "EMPLOYEE_RECORD_ID", "PICTURE", false);

    return c;
}

} // namespace

const Column *Table::column(const QString &columnName) const
{
    // Names nearly always come as the catalogue writes them; no two columns
    // of a table differ only in case.
    for (const Column &col : columns)
        if (col.name == columnName)
            return &col;
    for (const Column &col : columns)
        if (col.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &col;
    return nullptr;
}

const QList<Table> &catalogue()
{
    static const QList<Table> tables = buildCatalogue();
    return tables;
}

const Table *findTable(const QString &name)
{
    static const QHash<QString, qsizetype> byName = [] {
        QHash<QString, qsizetype> h;
        const QList<Table> &c = catalogue();
        for (qsizetype i = 0; i < c.size(); ++i)
            h.insert(c[i].name.toUpper(), i);
        return h;
    }();
    const auto it = byName.constFind(platform::upperName(name.trimmed()));
    return it == byName.constEnd() ? nullptr : &catalogue()[*it];
}

QStringList tablesOfFamily(TableFamily family)
{
    QStringList out;
    for (const Table &t : catalogue())
        if (t.family == family)
            out.append(t.name);
    return out;
}

} // namespace schema
