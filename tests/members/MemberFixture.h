#pragma once
// What the member dialog tests share: a fresh program database in a
// temporary data root, layout rows written straight into
// SYS_CLIENT_FIELD_TABLE, and an opener's member query over QZ_CLIENT_TABLE
// with the generated values and checks the member windows hand it.

#include "core/Descriptors.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "members/ClientTables.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

#include <memory>

namespace memberfixture {

struct LayoutRow {
    int order;
    QString name, caption, type, find;
    QString orderType = QString();
};

// The rows the member list writes into an empty layout table.
inline QList<LayoutRow> defaultRows()
{
    QList<LayoutRow> rows;
    for (const members::ClientFieldRow &r : members::DefaultClientFieldRows())
        rows.append({r.Order, r.FieldName, r.DisplayName, r.FieldType, r.FindType, r.OrderType});
    return rows;
}

class Fixture : public support::ProgramFixture {
public:
    void open()
    {
        resetState();
        members::ResetClientColumnCaptions();
        qz::CurrentUserName = QStringLiteral("测试员");
        qz::ServerDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        qz::ClientIdCaption = QStringLiteral("会员编号");
        qz::ClientNameCaption = QStringLiteral("会员名称");
        openDatabase();
        presenter.dialogHandler = nullptr;
    }
    void close() { closeDatabase(); }

    static void setLayout(const QList<LayoutRow> &rows)
    {
        exec("DELETE FROM SYS_CLIENT_FIELD_TABLE");
        for (const LayoutRow &r : rows)
            exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                 "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?,?,?,?,?,?,?,?)",
                 {r.name, r.caption, r.type, 20, 20, r.find, r.orderType.isEmpty() ? QVariant() : r.orderType,
                  r.order});
    }

    static void addRegion(const QString &id, const QString &prior, const QString &name, int order = 1)
    {
        exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
             "VALUES (?,?,?,?)",
             {id, prior, name, order});
    }
    static void addMember(const QString &region, const QString &recordId, const QString &id, const QString &name)
    {
        exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) "
             "VALUES (?,?,?,?)",
             {region, recordId, id, name});
    }

    // The layout rows as the list windows read them.
    std::unique_ptr<platform::Query> layoutQuery()
    {
        auto q = std::make_unique<platform::Query>();
        q->setSql(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
        q->open();
        return q;
    }

    // An opener's member query: record id, creator and date generated,
    // the three uniqueness checks, written by its two key columns.
    struct Opener {
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
        TQZQuery *query = nullptr;
        platform::UpdateSql *update = nullptr;
        qz::TCheckDataArrayPtr checks;
    };
    std::unique_ptr<Opener> opener(const QString &sql = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_ID"))
    {
        auto o = std::make_unique<Opener>();
        o->query = new TQZQuery(o->window.get());
        o->update = new platform::UpdateSql(o->window.get());
        members::SetupClientUpdateSql(o->update);
        o->query->SetTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        o->query->setSql(sql);
        o->query->setCachedUpdates(true);
        o->query->setUpdateObject(o->update);
        o->query->UserName = qz::CurrentUserName;
        o->query->WorkDate = qz::ServerDate;
        o->query->SetInsertData(members::NewClientInserts(QString(), false));
        o->checks = members::NewClientChecks();
        o->query->SetCheckData(o->checks);
        o->query->OpenData();
        return o;
    }
};

} // namespace memberfixture
