// Stock-in lines: the verification that changes a line's status and moves
// the item's stock in one transaction, the status rule, the generated record
// id and the checks made before a line is saved.

#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "products/StockIn.h"
#include "shell/ProgramDatabase.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/widgets/TErrorMsgForm.h"
#include "core/QZEdits.h"
#include "support/ProgramFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

using products::StockInKind;

// Tests the stock-in rules directly on a query, without a window around it. openLines() sets the
// query up with two sets of update statements, one for whole rows and one for the status columns,
// and VerifyStockIn() receives both because it has to switch between them. answerStatus() plays
// the user in the status window and records what was shown. StockInKind carries the table and
// column names, so the same steps run for products and accessories. The outcome is read back with
// value() and compared with what the query itself shows, since the two must agree after success
// and after failure.
class TestStockIn : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void verificationMovesStock_data();
    void verificationMovesStock();
    void sameStatusChangesNothing();
    void missingItemMovesNothing_data();
    void missingItemMovesNothing();
    void refusedStockWriteKeepsEverything();
    void verifiedLineCannotBeChanged();
    void recordIdsByYear();
    void saveChecks_data();
    void saveChecks();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // A query set up as the stock-in windows set theirs.
    std::unique_ptr<TQZQuery> openLines(const StockInKind &k)
    {
        auto q = std::make_unique<TQZQuery>();
        // The test object owns both statement sets, while the query gets only a pointer. A second
        // call replaces them, so a query from an earlier call must not be used after that.
        m_full = std::make_unique<platform::UpdateSql>();
        m_status = std::make_unique<platform::UpdateSql>();
        products::SetupFullRowSql(k, m_full.get());
        products::SetupStatusSql(k, m_status.get());
        q->setConnectionName(shell::kDatabaseName);
        q->setCachedUpdates(true);
        q->SetTableName(k.intoTable);
        q->setUpdateObject(m_full.get());
        // Together these two lines switch on the status rule: only a line whose status is
        // kUnverified may be edited or deleted.
        q->SetActiveStatus(true);
        q->SetStatusEditValue(products::kUnverified);
        // Differs on purpose from qz::CurrentUserName, so a test can tell who verified a line from
        // who entered it.
        q->UserName = QStringLiteral("审核员");
        q->WorkDate = QStringLiteral("2026-12-21");
        q->MonthText = QStringLiteral("202612");
        auto fields = qz::newFieldsDataArray();
        fields->append(products::FieldEntry("STATUS", "状态", "C", {}, {}, true));
        fields->append(products::FieldEntry(k.nameColumn, k.nameCaption, "C", {}, {}, true));
        fields->append(products::FieldEntry(k.numberColumn, "入库数量", "C", {}, {}, true));
        // The price is the one entry without the trailing true; recordIdsByYear() saves lines that
        // have no price at all.
        fields->append(products::FieldEntry(k.priceColumn, "入库单价", "N"));
        fields->append(products::FieldEntry("INTO_DATE", "入库日期", "D", {}, {}, true));
        q->SetFieldsData(fields);
        // The insert entries fill a new line with its record id, status, date and creator, as
        // recordIdsByYear() shows.
        q->SetInsertData(products::StockInInserts());
        q->SetEditData(products::StockInEdits());
        q->SetCheckData(products::StockInChecks(k, true));
        q->setSql(QStringLiteral("SELECT * FROM ") + k.intoTable + QStringLiteral(" ORDER BY INTO_RECORD_ID"));
        // Opened last, when the statements, rules and field data are all in place.
        q->OpenData();
        return q;
    }
    // Table and column names come from the kind and are joined into the statement, while the
    // values are bound. The line is written past the query's checks, so a test can create states
    // that a save would refuse.
    void addLine(const StockInKind &k, const QString &id, const QString &name, const QString &number,
                 const QString &status)
    {
        exec(QStringLiteral("INSERT INTO ") + k.intoTable + QStringLiteral(" (INTO_RECORD_ID, ") + k.typeIdColumn +
                 QStringLiteral(", INTO_DATE, ") + k.nameColumn + QStringLiteral(", ") + k.numberColumn +
                 QStringLiteral(", STATUS) VALUES (?, 'T1', '2026-12-01', ?, ?, ?)"),
             {id, name, number, status});
    }
    // The status window answers with `choice`; message windows are closed.
    void answerStatus(const QString &choice)
    {
        m_presenter.dialogHandler = [this, choice](QDialog *d) {
            if (auto *status = qobject_cast<TSetStatusForm *>(d)) {
                // Noted before the choice is made, to show which status the window was opened
                // with.
                m_offered = status->CurrentStatus;
                status->QZComboBox1->setCurrentText(choice);
                status->Button_okClick();
                return d->result();
            }
            // The texts are copied while the message window still exists; the window is then
            // closed as rejected.
            if (auto *msgs = qobject_cast<TErrorMsgForm *>(d))
                m_messageLines = msgs->lines();
            return int(QDialog::Rejected);
        };
    }
    // Declared before m_presenter, which refers to a member of it.
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    std::unique_ptr<platform::UpdateSql> m_full, m_status;
    QString m_offered;
    // Stays empty as long as no message window opens, which the tests use as proof that nothing
    // was reported.
    QStringList m_messageLines;
};

void TestStockIn::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // Qt runs all test functions and data rows on one object, so lines from an earlier run would
    // still be here.
    m_messageLines.clear();
    qz::CurrentUserName = QStringLiteral("录入员");
    qz::ServerDate = QStringLiteral("2026-12-21");
    // Both items start with a stock of 10 and share the type id T1, so expected values can be
    // worked out from 10 throughout.
    exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, "
         "ENDPRODUCT_STORE_NUMBER) VALUES ('C1', 'T1', '电视机', 10)");
    exec("INSERT INTO QZ_ENDPRODUCT_ADJUNCT_TABLE (ADJUNCT_RECORD_ID, ADJUNCT_TYPE_ID, ADJUNCT_NAME, "
         "ADJUNCT_STORE_NUMBER) VALUES ('C2', 'T1', '遥控器', 10)");
}

void TestStockIn::cleanup()
{
    // The queries that point to these objects are locals of the tests and are gone by now.
    m_full.reset();
    m_status.reset();
    m_fixture.closeDatabase();
}

// The verified column is the starting stock of 10 plus the quantity. The row with 0 shows that a
// line without quantity can still change its status, and 2.5 that fractions are kept.
void TestStockIn::verificationMovesStock_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("verified");
    QTest::newRow("product 5") << true << "5" << "15";
    QTest::newRow("product 0") << true << "0" << "10";
    QTest::newRow("product 2.5") << true << "2.5" << "12.5";
    QTest::newRow("accessory 3") << false << "3" << "13";
}

void TestStockIn::verificationMovesStock()
{
    QFETCH(bool, product);
    QFETCH(QString, number);
    QFETCH(QString, verified);
    const StockInKind &k = product ? products::productStockIn() : products::adjunctStockIn();
    const QString item = product ? QStringLiteral("电视机") : QStringLiteral("遥控器");
    // Needs no WHERE, because each item table holds exactly one row.
    const QString stock = QStringLiteral("SELECT ") + k.storeColumn + QStringLiteral(" FROM ") + k.itemTable;
    addLine(k, "202600000001", item, number, products::kUnverified);
    auto q = openLines(k);

    answerStatus(products::kVerified);
    QVERIFY(products::VerifyStockIn(q.get(), k, m_status.get(), m_full.get()));
    // The window was opened with the status the line had before the change.
    QCOMPARE(m_offered, products::kUnverified);
    QCOMPARE(value(stock), verified);
    // The name is the query's UserName, not the user who is logged in as CurrentUserName.
    QCOMPARE(value("SELECT STATUS||'/'||VERIFY_NAME||'/'||VERIFY_DATE FROM " + k.intoTable),
             QStringLiteral("已审核/审核员/2026-12-21"));
    QCOMPARE(q->fieldByName("STATUS")->text(), products::kVerified);
    // The whole-row statements have to be back in place, or the next ordinary save would write
    // only the status columns.
    QCOMPARE(q->updateObject(), m_full.get());
    QVERIFY(!q->isEditing());
    // The status statements write nothing but the status columns.
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.intoTable + " WHERE EDIT_NAME IS NULL"), QStringLiteral("1"));

    // The way back subtracts what was added, for example 15 - 5 = 10, and works on the same open
    // query without reloading it.
    answerStatus(products::kUnverified);
    QVERIFY(products::VerifyStockIn(q.get(), k, m_status.get(), m_full.get()));
    QCOMPARE(value(stock), QStringLiteral("10"));
    QCOMPARE(value("SELECT STATUS FROM " + k.intoTable), products::kUnverified);
    QVERIFY(m_messageLines.isEmpty());
}

void TestStockIn::sameStatusChangesNothing()
{
    const StockInKind &k = products::productStockIn();
    addLine(k, "202600000001", "电视机", "5", products::kUnverified);
    auto q = openLines(k);
    answerStatus(products::kUnverified);
    // False means that nothing was changed; it is not reported as an error, so no message appears
    // either.
    QVERIFY(!products::VerifyStockIn(q.get(), k, m_status.get(), m_full.get()));
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE"), QStringLiteral("10"));
    // VERIFY_NAME is still NULL, so the line was not even rewritten with the same status.
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_INTO_ENDPRODUCT_TABLE WHERE VERIFY_NAME IS NULL"), QStringLiteral("1"));
    QVERIFY(m_presenter.texts().isEmpty());

    // Cancelling the status window changes nothing either.
    m_presenter.dialogHandler = nullptr;
    QVERIFY(!products::VerifyStockIn(q.get(), k, m_status.get(), m_full.get()));
    QCOMPARE(value("SELECT STATUS FROM QZ_INTO_ENDPRODUCT_TABLE"), products::kUnverified);
}

void TestStockIn::missingItemMovesNothing_data()
{
    // The flag has the opposite sense to the product column of verificationMovesStock_data().
    QTest::addColumn<bool>("adjunct");
    QTest::newRow("product") << false;
    QTest::newRow("accessory") << true;
}

void TestStockIn::missingItemMovesNothing()
{
    // A line whose item is no longer in the catalogue: verifying it and
    // taking the verification back change its status, move no stock and
    // report nothing.
    QFETCH(bool, adjunct);
    const StockInKind &k = adjunct ? products::adjunctStockIn() : products::productStockIn();
    // The name matches no item, but the type id T1 does. A lookup by type id would move the stock
    // from 10 to 15, so this also pins the match to the name.
    addLine(k, "202600000001", "旧名称", "5", products::kUnverified);
    auto q = openLines(k);
    answerStatus(products::kVerified);
    // Still true: the status change counts as done although there was no stock row to update.
    QVERIFY(products::VerifyStockIn(q.get(), k, m_status.get(), m_full.get()));
    QCOMPARE(value("SELECT STATUS FROM " + k.intoTable), products::kVerified);
    QCOMPARE(q->fieldByName("STATUS")->text(), products::kVerified);
    QVERIFY(m_messageLines.isEmpty());
    answerStatus(products::kUnverified);
    QVERIFY(products::VerifyStockIn(q.get(), k, m_status.get(), m_full.get()));
    QCOMPARE(value("SELECT STATUS FROM " + k.intoTable), products::kUnverified);
    QVERIFY(m_messageLines.isEmpty());
    // Both item tables are checked for either kind, so a change in the wrong table would be
    // noticed too.
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE"), QStringLiteral("10"));
    QCOMPARE(value("SELECT ADJUNCT_STORE_NUMBER FROM QZ_ENDPRODUCT_ADJUNCT_TABLE"), QStringLiteral("10"));
}

void TestStockIn::refusedStockWriteKeepsEverything()
{
    // The database refusing the stock write: nothing is kept and the
    // message window names the item.
    const StockInKind &k = products::productStockIn();
    addLine(k, "202600000001", "电视机", "5", products::kUnverified);
    // The trigger blocks only the item table; the status write on the line itself would go
    // through. SQLite's ABORT undoes just the failing statement, so the status can return to
    // unverified only if the transaction is rolled back.
    exec("CREATE TRIGGER no_stock BEFORE UPDATE ON BOM_ENDPRODUCT_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto q = openLines(k);
    answerStatus(products::kVerified);
    QVERIFY(!products::VerifyStockIn(q.get(), k, m_status.get(), m_full.get()));
    QCOMPARE(value("SELECT STATUS FROM QZ_INTO_ENDPRODUCT_TABLE"), products::kUnverified);
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_INTO_ENDPRODUCT_TABLE WHERE VERIFY_NAME IS NULL"), QStringLiteral("1"));
    // The query's own row has to go back as well, or the window would show a verification that was
    // never stored.
    QCOMPARE(q->fieldByName("STATUS")->text(), products::kUnverified);
    QCOMPARE(q->fieldByName("VERIFY_NAME")->text(), QString());
    // A cached change left over here would be written with the next save and bring the refused
    // status back.
    QVERIFY(!q->updatesPending());
    // The first line names the item, the second says what failed.
    QCOMPARE(m_messageLines, (QStringList{"产品名称:电视机", "修改该产品库存数量发生错误"}));
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE"), QStringLiteral("10"));
}

void TestStockIn::verifiedLineCannotBeChanged()
{
    const StockInKind &k = products::productStockIn();
    addLine(k, "202600000001", "电视机", "5", products::kVerified);
    auto q = openLines(k);
    // Editing and deleting are both stopped by an Abort exception after one message each, which
    // gives the two texts checked next.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, q->EditData());
    QVERIFY_THROWS_EXCEPTION(platform::Abort, q->DeleteData());
    QCOMPARE(m_presenter.texts().size(), 2);
    QCOMPARE(m_presenter.texts().at(0), QStringLiteral("状态为： “ 已审核 ”  的记录不能编辑"));
    QVERIFY(m_presenter.texts().at(1).endsWith(QStringLiteral("已审核 ”   的记录不能删除")));
    answerStatus(products::kUnverified);
    QVERIFY(products::VerifyStockIn(q.get(), k, m_status.get(), m_full.get()));
    // The line was inserted as verified without its 5 pieces being added, so taking the
    // verification back gives 10 - 5 = 5.
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE"), QStringLiteral("5"));
    // With the status unverified again, the same line can be edited.
    q->EditData();
    QVERIFY(q->isEditing());
    q->CancelData();
}

void TestStockIn::recordIdsByYear()
{
    const StockInKind &k = products::productStockIn();
    // The highest serial belongs to 2025 and must not carry over: the first id of 2026 ends in 1,
    // not in 8.
    addLine(k, "202500000007", "电视机", "1", products::kUnverified);
    auto q = openLines(k);
    q->AppendData();
    // The id is the four-digit year followed by a serial of eight digits, padded with zeros.
    QCOMPARE(q->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("202600000001"));
    QCOMPARE(q->fieldByName("STATUS")->text(), products::kUnverified);
    QCOMPARE(q->fieldByName("INTO_DATE")->text(), QStringLiteral("2026-12-21"));
    QCOMPARE(q->fieldByName("CREATE_NAME")->text(), QStringLiteral("录入员"));
    q->fieldByName(k.typeIdColumn)->setText("T1");
    q->fieldByName(k.nameColumn)->setText("电视机");
    q->fieldByName(k.numberColumn)->setText("2");
    // The first line has to be stored before the next append, which then counts on from it.
    q->PostData();
    q->AppendData();
    // Drawn when the line is started, so this id is only provisional until the save.
    QCOMPARE(q->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("202600000002"));
    // Another window took that id meanwhile: the save draws the next one.
    addLine(k, "202600000002", "电视机", "1", products::kUnverified);
    q->fieldByName(k.typeIdColumn)->setText("T1");
    q->fieldByName(k.nameColumn)->setText("电视机");
    q->fieldByName(k.numberColumn)->setText("3");
    q->PostData();
    // Id 2 is taken by now, so the save moves on to 3 instead of failing on a duplicate, and the
    // field shows the id that was really stored.
    QCOMPARE(q->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("202600000003"));
    // The line of 2025, the first save, the other window's line and the second save.
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_INTO_ENDPRODUCT_TABLE"), QStringLiteral("4"));
}

// A row breaks one rule at a time and leaves the other field valid, so the expected message can be
// traced to that rule.
void TestStockIn::saveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::newRow("item not in catalogue") << "没有的产品" << "2" << "产品库存里没有该产品名称的产品";
    QTest::newRow("quantity required") << "电视机" << "" << "入库数量必须有一个值";
    QTest::newRow("item required") << "" << "2" << "产品名称必须有一个值";
}

void TestStockIn::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, message);
    const StockInKind &k = products::productStockIn();
    auto q = openLines(k);
    q->AppendData();
    q->fieldByName(k.typeIdColumn)->setText("T1");
    q->fieldByName(k.nameColumn)->setText(name);
    q->fieldByName(k.numberColumn)->setText(number);
    // Removes anything shown while the line was filled in, leaving only the messages of the save.
    m_presenter.clear();
    QVERIFY_THROWS_EXCEPTION(platform::Abort, q->PostData());
    // Looks for the message among all that were shown; on failure the whole list is printed.
    QVERIFY2(m_presenter.texts().contains(message), qPrintable(m_presenter.texts().join("|")));
    // A refused save leaves the line open, so the user can correct it without typing everything
    // again.
    QVERIFY(q->isEditing());
    q->CancelData();
    // Neither the refused save nor the cancel may leave a row behind.
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_INTO_ENDPRODUCT_TABLE"), QStringLiteral("0"));
}

QTEST_MAIN(TestStockIn)
#include "tst_stockin.moc"
