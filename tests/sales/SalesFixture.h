#pragma once
// A fresh program database with one member, a product and an accessory in
// stock, and the helpers the sales tests share: plain statements, single
// values, a sale query set up as the sale windows set theirs, and a status
// window that answers with a chosen status.

#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "sales/SaleRecord.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Options.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/widgets/TErrorMsgForm.h"
#include "support/ProgramFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

class SalesFixture : public support::ProgramFixture {
public:
    void setUp()
    {
        resetState();
        openDatabase();
        messageLines.clear();
        qz::CurrentUserName = QStringLiteral("录入员");
        qz::ServerDate = QStringLiteral("2026-12-21");
        // Verifications stamp the date of the moment; here it is the server date.
        shell::SetTodayClock([] { return qz::ServerDate; });
        exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) "
             "VALUES ('G001', 'M1', '0001', '张三')");
        exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, "
             "ENDPRODUCT_STORE_NUMBER) VALUES ('C1', 'T1', '电视机', 10)");
        exec("INSERT INTO QZ_ENDPRODUCT_ADJUNCT_TABLE (ADJUNCT_RECORD_ID, ADJUNCT_TYPE_ID, ADJUNCT_NAME, "
             "ADJUNCT_STORE_NUMBER) VALUES ('C2', 'T1', '遥控器', 10)");
    }
    void tearDown()
    {
        TQZQuery::SetClock(nullptr);
        shell::SetTodayClock({});
        m_full.reset();
        m_status.reset();
        closeDatabase();
    }

    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    // A stored sale of member M1.
    void addSale(const QString &id, const QString &status, double number, double real, double paid,
                 double points, double kickback = 0, const QString &product = QStringLiteral("电视机"))
    {
        exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_NAME, "
             "ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_KICKBACK_MONEY, ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, "
             "ENDPRODUCT_OWE_MONEY, ENDPRODUCT_INTEGRAL, STATUS) VALUES (?, 'M1', ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, product, number, kickback, real, paid, real - paid, points, status});
    }

    // The sale query as the sale windows set theirs up.
    std::unique_ptr<TQZQuery> openSales(const QString &where = QString())
    {
        auto q = std::make_unique<TQZQuery>();
        m_full = std::make_unique<platform::UpdateSql>();
        m_status = std::make_unique<platform::UpdateSql>();
        sales::SetupSaleFullSql(m_full.get());
        sales::SetupSaleStatusSql(m_status.get());
        q->setConnectionName(shell::kDatabaseName);
        q->setCachedUpdates(true);
        q->SetTableName(sales::kSaleTable);
        q->setUpdateObject(m_full.get());
        q->SetActiveStatus(true);
        q->SetStatusEditValue(sales::kUnverified);
        q->UserName = QStringLiteral("审核员");
        q->WorkDate = QStringLiteral("2026-12-21");
        q->SetInsertData(sales::SaleInserts());
        q->SetEditData(sales::SaleEdits());
        q->SetCheckData(sales::SaleChecks());
        q->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_BUY_TABLE ") + where +
                  QStringLiteral(" ORDER BY SELL_RECORD_ID"));
        q->OpenData();
        return q;
    }

    // The status window answers with `choice`; message windows are closed
    // and their lines kept.
    void answerStatus(const QString &choice)
    {
        presenter.dialogHandler = [this, choice](QDialog *d) {
            if (auto *status = qobject_cast<TSetStatusForm *>(d)) {
                offered = status->CurrentStatus;
                status->QZComboBox1->setCurrentText(choice);
                status->Button_okClick();
                return d->result();
            }
            if (auto *msgs = qobject_cast<TErrorMsgForm *>(d))
                messageLines = msgs->lines();
            return int(QDialog::Rejected);
        };
    }

    std::unique_ptr<platform::UpdateSql> m_full, m_status;
    QString offered;
    QStringList messageLines;
};
