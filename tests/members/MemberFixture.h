#pragma once
// What the member dialog tests share: a fresh program database in a
// temporary data root, layout rows written straight into
// SYS_CLIENT_FIELD_TABLE, and an opener's member query over QZ_CLIENT_TABLE
// with the generated values and checks the member windows hand it.

#include "core/Descriptors.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "support/TempDataRoot.h"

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
    return {
        {1, "CLIENT_ID", "会员编号", "String", "T", "是"},
        {2, "CLIENT_NAME", "会员名称", "String", "T", "是"},
        {3, "CLIENT_REGION_NAME", "会员区域", "String", "T"},
        {4, "CLIENT_RELATION_NAME", "联系人员", "String", "T"},
        {5, "CLIENT_PHONE", "联系电话", "String", "T"},
        {6, "TEXT_FIELD4", "邮编", "String", "T"},
        {7, "TEXT_FIELD1", "会员类别", "String", "DT", "是"},
        {8, "CLIENT_EMPLOYEE_NAME", "主管员工", "String", "DT", "是"},
        {21, "CLIENT_ADD", "会员地址", "String", "T", "是"},
        {22, "CLIENT_KICKBACK_MONEY", "优惠金额", "Float", "T"},
        {23, "CLIENT_REAL_MONEY", "实售金额", "Float", "T"},
        {24, "CLIENT_PAY_MONEY", "已付金额", "Float", "T"},
        {25, "CLIENT_OWE_MONEY", "未付金额", "Float", "T"},
        {26, "CLIENT_INTEGRAL", "会员积分", "Float", "T"},
        {27, "TEXT_NOTE", "会员备注", "String", "T"},
    };
}

inline const QStringList &clientColumns()
{
    static const QStringList cols = [] {
        QStringList c{"CLIENT_REGION_ID", "CLIENT_RECORD_ID", "CLIENT_ID", "CLIENT_NAME", "CLIENT_RELATION_NAME",
                      "CLIENT_PHONE", "CLIENT_PHONE_NEW", "CLIENT_ADD", "CLIENT_EMPLOYEE_NAME",
                      "CLIENT_KICKBACK_MONEY", "CLIENT_REAL_MONEY", "CLIENT_PAY_MONEY", "CLIENT_OWE_MONEY",
                      "CLIENT_INTEGRAL"};
        for (int i = 1; i <= 3; ++i)
            c << QStringLiteral("DATE_FIELD%1").arg(i);
        for (int i = 1; i <= 9; ++i)
            c << QStringLiteral("TEXT_FIELD%1").arg(i);
        c << "TEXT_NOTE";
        for (int i = 1; i <= 3; ++i)
            c << QStringLiteral("NUMBER_FIELD%1").arg(i);
        c << "EDIT_NAME" << "EDIT_DATE" << "CREATE_NAME" << "CREATE_DATE";
        return c;
    }();
    return cols;
}

class Fixture {
public:
    void open()
    {
        qz::resetGlobalState();
        qz::CurrentUserName = QStringLiteral("测试员");
        qz::ClientIdCaption = QStringLiteral("会员编号");
        qz::ClientNameCaption = QStringLiteral("会员名称");
        root = std::make_unique<TempDataRoot>();
        QString error;
        QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
        platform::DialogPresenter::install(&presenter);
        presenter.clear();
        presenter.dialogHandler = nullptr;
    }
    void close()
    {
        platform::DialogPresenter::install(nullptr);
        platform::Database::close(shell::kDatabaseName);
        root.reset();
    }

    static QSqlDatabase db() { return platform::Database::connection(shell::kDatabaseName); }

    static bool exec(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(db());
        if (!q.prepare(sql)) {
            qWarning() << q.lastError().text();
            return false;
        }
        for (const QVariant &p : params)
            q.addBindValue(p);
        if (!q.exec()) {
            qWarning() << q.lastError().text();
            return false;
        }
        return true;
    }
    static QVariant value(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &p : params)
            q.addBindValue(p);
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    }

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
    static qz::TCheckData check(const char *column, const char *message, bool ask)
    {
        qz::TCheckData c;
        c.SqlHead = QStringLiteral("SELECT %1 FROM QZ_CLIENT_TABLE WHERE ").arg(QLatin1String(column));
        c.Items[0].FieldName = QString::fromLatin1(column);
        c.Items[0].ColumnName = QString::fromLatin1(column);
        c.Items[0].ValueKind = QStringLiteral("C");
        c.TriggerField = QString::fromLatin1(column);
        c.Message = QString::fromUtf8(message);
        c.IsDuplicateCheck = true;
        c.AskToContinue = ask;
        return c;
    }
    std::unique_ptr<Opener> opener(const QString &sql = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_ID"))
    {
        auto o = std::make_unique<Opener>();
        o->query = new TQZQuery(o->window.get());
        o->update = new platform::UpdateSql(o->window.get());
        const QStringList &cols = clientColumns();
        QStringList sets, params;
        for (const QString &c : cols) {
            sets << c + QStringLiteral(" = :") + c;
            params << QStringLiteral(":") + c;
        }
        o->update->setModifySql(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET ") + sets.join(", ") +
                                QStringLiteral(" WHERE CLIENT_REGION_ID = :OLD_CLIENT_REGION_ID AND "
                                               "CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"));
        o->update->setInsertSql(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (") + cols.join(", ") +
                                QStringLiteral(") VALUES (") + params.join(", ") + QStringLiteral(")"));
        o->update->setDeleteSql(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE WHERE CLIENT_REGION_ID = "
                                               ":OLD_CLIENT_REGION_ID AND CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"));
        o->query->SetTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        o->query->setSql(sql);
        o->query->setCachedUpdates(true);
        o->query->setUpdateObject(o->update);
        o->query->UserName = qz::CurrentUserName;
        o->query->WorkDate = qz::ServerDate;
        auto inserts = qz::newInsertDataArray();
        qz::TInsertData rec;
        rec.FieldName = "CLIENT_RECORD_ID";
        rec.Kind = "T";
        rec.Digits = 12;
        inserts->append(rec);
        qz::TInsertData creator;
        creator.FieldName = "CREATE_NAME";
        creator.Kind = "A";
        creator.Value = qz::CurrentUserName;
        inserts->append(creator);
        o->query->SetInsertData(inserts);
        o->checks = std::make_shared<qz::TCheckDataArray>(qz::TCheckDataArray{
            check("CLIENT_ID", "会员编号重复", false), check("CLIENT_NAME", "会员名称重复,是否保存", true),
            check("CLIENT_RECORD_ID", "纪录编号重复", false)});
        o->query->SetCheckData(o->checks);
        o->query->OpenData();
        return o;
    }

    std::unique_ptr<TempDataRoot> root;
    platform::RecordingDialogPresenter presenter;
};

} // namespace memberfixture
