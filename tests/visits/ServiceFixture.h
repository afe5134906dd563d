/*
 * Prepares the database rows and the query object that service-record tests work on, for whichever
 * ServiceKind is passed in. open() resets the globals, sets the test's own and then opens the
 * database; only after that can layout rows and members be written. opener() then builds an open
 * query that joins records to members, and append() adds records through it. Table and field names
 * come from the kind, so one set of helpers serves each kind.
 */
#pragma once
// What the service-record tests share (return visits and complaints): a
// fresh program database in a temporary data root, layout rows written
// straight into the kind's layout table, members, and an opener's joined
// record query with the rules the list windows hand it.

#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"
#include "visits/ServiceRecord.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace servicefixture {

// The type stands last so that a row can be written as {order, name, caption, find} and default to
// "String".
struct Row {
    int order;
    QString name, caption, find;
    QString type = QStringLiteral("String");
};

// No destructor closes the database, so a test has to pair open() with close().
class Fixture : public support::ProgramFixture {
public:
    void open()
    {
        // The reset comes first; run later, it could undo the captions and names set below.
        resetState();
        members::ResetClientColumnCaptions();
        qz::CurrentUserName = QStringLiteral("测试员");
        qz::ServerDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        qz::ServerTime = QStringLiteral("09:30");
        qz::ClientIdCaption = QStringLiteral("会员编号");
        qz::ClientNameCaption = QStringLiteral("会员名称");
        qz::DemandProgramName = QStringLiteral("会员回访");
        qz::TruckProgramName = QStringLiteral("会员投诉");
        openDatabase();
        // The presenter lives as long as the fixture, so a handler left by an earlier test is
        // dropped here.
        presenter.dialogHandler = nullptr;
    }
    void close() { closeDatabase(); }

    static void setLayout(const visits::ServiceKind &kind, const QList<Row> &rows)
    {
        // The old rows are removed first, so the table ends up with exactly the given rows, and
        // with none for an empty list. The table name is joined into the text because SQL cannot
        // bind a name; the values are bound.
        exec(QStringLiteral("DELETE FROM ") + kind.LayoutTable);
        for (const Row &r : rows)
            exec(QStringLiteral("INSERT INTO ") + kind.LayoutTable +
                     QStringLiteral(" (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH,"
                                    " FIELD_FIND_TYPE, FIELD_ORDER) VALUES (?,?,?,?,?,?,?)"),
                 {r.name, r.caption, r.type, 20, 20, r.find, r.order});
    }
    // Turns the kind's built-in rows into Row values, which a test can change and hand to
    // setLayout. Row carries no widths, so setLayout writes 20 for both.
    static QList<Row> seedRows(const visits::ServiceKind &kind)
    {
        QList<Row> rows;
        for (const visits::LayoutRow &r : kind.SeedRows)
            rows.append({r.Order, r.FieldName, r.DisplayName, r.FindType, r.FieldType});
        return rows;
    }
    static int layoutCount(const visits::ServiceKind &kind)
    {
        // A count that fails gives an invalid value, which toInt() turns into 0, the same as an
        // empty table.
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + kind.LayoutTable).toInt();
    }
    static void addMember(const QString &recordId, const QString &id, const QString &name,
                          const QString &region = QStringLiteral("G001"))
    {
        exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES (?,?,?,?)",
             {region, recordId, id, name});
    }

    std::unique_ptr<platform::Query> layoutQuery(const visits::ServiceKind &kind)
    {
        auto q = std::make_unique<platform::Query>();
        q->setSql(kind.LayoutSql());
        q->open();
        return q;
    }

    // A list window's joined query with its record rules.
    struct Opener {
        // The query and the update object get the window as their parent and are not deleted by
        // Opener itself, so both pointers are good only while the Opener lives.
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
        TQZQuery *query = nullptr;
        platform::UpdateSql *update = nullptr;
    };
    std::unique_ptr<Opener> opener(const visits::ServiceKind &kind, bool numbering = false,
                                   const QString &recordIdPrefix = QStringLiteral("S"))
    {
        auto o = std::make_unique<Opener>();
        o->query = new TQZQuery(o->window.get());
        o->update = new platform::UpdateSql(o->window.get());
        o->query->SetTableName(kind.RecordTable);
        // The left join keeps a record whose member is missing; its member columns are then null.
        o->query->setSql(QStringLiteral("SELECT A.*, B.CLIENT_REGION_ID, B.CLIENT_ID, B.CLIENT_NAME, B.CLIENT_RELATION_NAME,"
                                        " B.CLIENT_PHONE, B.CLIENT_ADD FROM ") +
                         kind.RecordTable +
                         QStringLiteral(" A LEFT JOIN QZ_CLIENT_TABLE B ON A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID ORDER BY A.") +
                         kind.IdField);
        // User, date and month are filled in before the record rules are set up and the query is
        // opened. The month text for 5 January 2026 would be "202601".
        o->query->UserName = qz::CurrentUserName;
        o->query->WorkDate = qz::ServerDate;
        o->query->MonthText = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
        visits::SetupServiceRecordQuery(kind, o->query, o->update, recordIdPrefix, numbering);
        o->query->OpenData();
        return o;
    }
    // Appends a record through the opener as a list window does.
    static void append(const visits::ServiceKind &kind, TQZQuery *q, const QString &id, const QString &clientId,
                       const QString &clientName, const QString &date = QStringLiteral("2026-01-05"))
    {
        q->AppendData();
        // An empty id skips this write, so the field keeps whatever AppendData put there; a test
        // of automatic numbering needs that.
        if (!id.isEmpty())
            q->setFieldValue(kind.IdField, id);
        q->setFieldValue(kind.DateField, date);
        // Only the member's number and name are set, both columns of the joined table.
        // CLIENT_RECORD_ID, on which the join rests, is not written here.
        q->setFieldValue(QStringLiteral("CLIENT_ID"), clientId);
        q->setFieldValue(QStringLiteral("CLIENT_NAME"), clientName);
        q->PostData();
    }
};

} // namespace servicefixture
