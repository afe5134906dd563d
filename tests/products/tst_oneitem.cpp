// The stock-ins of one catalogue item: the list follows the catalogue's
// current item under the find condition, new lines take the item, the three
// number boxes keep each other up to date, and verification moves the stored
// stock through the catalogue's own query.

#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "products/CatalogueRules.h"
#include "products/TShowIntoEndProductForm.h"
#include "shell/ProgramDatabase.h"
#include "shell/pickers/TSetStatusForm.h"
#include "support/ProgramFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Runs the stock-in form of one product against a real catalogue query, which the form shares with
// the test. init() seeds the tables and opens m_catalogue with cached updates; openForm() hands
// the form a plain pointer to it, so moving to the next item or verifying a line acts on the
// test's own query. answer() has to be called before openForm(), because opening the form already
// runs the find dialog. The tests delete the form before cleanup() releases the catalogue. Results
// are checked twice where it matters: in the form's fields and, through value(), in the database.
class TestOneItem : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listFollowsTheCatalogue();
    void verificationStartsFromStoredStock();
    void amounts_data();
    void amounts();
    void newLineTakesTheItem();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // The type id is T1 for all lines, also for 冰箱, whose catalogue type is T2. The list test
    // passes only if lines are matched to the item by name.
    void addLine(const QString &id, const QString &name, double number, const QString &status = "未审核")
    {
        exec("INSERT INTO QZ_INTO_ENDPRODUCT_TABLE (INTO_RECORD_ID, ENDPRODUCT_TYPE_ID, INTO_DATE, ENDPRODUCT_NAME, "
             "ENDPRODUCT_INTO_NUMBER, STATUS) VALUES (?, 'T1', '2026-12-01', ?, ?, ?)",
             {id, name, number, status});
    }
    // Find dialogs: all data, or cancelled; the status window answers `status`.
    void answer(bool cancelFind, const QString &status = QString())
    {
        m_presenter.dialogHandler = [cancelFind, status](QDialog *d) {
            // One handler serves both dialogs, told apart by their class; anything else is
            // rejected.
            if (auto *find = qobject_cast<qz::TQZFindForm *>(d)) {
                if (cancelFind)
                    return int(QDialog::Rejected);
                find->takeAllData();
                return d->result();
            }
            if (auto *s = qobject_cast<TSetStatusForm *>(d)) {
                // Picks the status and presses OK as a user would, so the window's own handling
                // produces the result.
                s->QZComboBox1->setCurrentText(status);
                s->Button_okClick();
                return d->result();
            }
            return int(QDialog::Rejected);
        };
    }
    TShowIntoItemForm *openForm()
    {
        // The caller owns the form and deletes it.
        auto *form = new TShowIntoEndProductForm;
        // Set before show(), since the first load needs the catalogue's current item. The test
        // keeps ownership of the query.
        form->CatalogueQuery = m_catalogue.get();
        form->Rights.Add = form->Rights.Verify = form->Rights.Print = true;
        form->show();
        return form;
    }
    static QStringList ids(TQZQuery *q)
    {
        QStringList out;
        q->first();
        while (!q->eof()) {
            out << q->fieldByName("INTO_RECORD_ID")->text();
            q->next();
        }
        // Leaves the cursor on the first line, whichever line was current before.
        q->first();
        return out;
    }
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // Works with the statements in m_catalogueSql through a plain pointer, so the query is
    // released first in cleanup().
    std::unique_ptr<TQZQuery> m_catalogue;
    std::unique_ptr<platform::UpdateSql> m_catalogueSql;
};

void TestOneItem::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // These two globals end up in the saved lines: the name as CREATE_NAME, the date as
    // VERIFY_DATE and as the year of new record ids.
    qz::CurrentUserName = QStringLiteral("录入员");
    qz::ServerDate = QStringLiteral("2026-12-21");
    exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, "
         "ENDPRODUCT_STORE_NUMBER) VALUES ('C1', 'T1', '电视机', 10), ('C2', 'T2', '冰箱', 4)");
    // Written straight to the table, so the line of 2 that is already verified has not changed the
    // seeded stock of 10.
    addLine("202600000001", "电视机", 5);
    addLine("202600000002", "电视机", 2, "已审核");
    addLine("202600000003", "冰箱", 1);
    // The catalogue window's query, as that window sets it up.
    m_catalogue = std::make_unique<TQZQuery>();
    m_catalogueSql = std::make_unique<platform::UpdateSql>();
    products::SetupItemUpdateSql(products::productKind(), m_catalogueSql.get());
    m_catalogue->setConnectionName(shell::kDatabaseName);
    m_catalogue->setCachedUpdates(true);
    m_catalogue->SetTableName("BOM_ENDPRODUCT_TABLE");
    m_catalogue->setUpdateObject(m_catalogueSql.get());
    m_catalogue->setSql("SELECT * FROM BOM_ENDPRODUCT_TABLE ORDER BY ENDPRODUCT_RECORD_ID");
    // Opened once the items exist; from here on the query holds its own copy of the stock, 10 for
    // the first item.
    m_catalogue->OpenData();
}

void TestOneItem::cleanup()
{
    // The query goes before the update object it points to, and both go before the database
    // closes.
    m_catalogue.reset();
    m_catalogueSql.reset();
    m_fixture.closeDatabase();
}

void TestOneItem::listFollowsTheCatalogue()
{
    answer(true);
    auto *form = openForm();
    QVERIFY(form->Query->isActive() && form->Query->isEmpty());
    // The labels show the item even though the cancelled find left the list empty.
    QCOMPARE(form->Label10->text(), QStringLiteral("电视机"));
    QCOMPARE(form->Label11->text(), QStringLiteral("10"));
    answer(false);
    form->button_findClick();
    QCOMPARE(ids(form->Query), (QStringList{"202600000001", "202600000002"}));
    // Moves the shared catalogue to 冰箱; the list changes with it, without another click on find.
    form->button1_nextClick();
    QCOMPARE(form->Label10->text(), QStringLiteral("冰箱"));
    QCOMPARE(ids(form->Query), QStringList{"202600000003"});
    // Drops earlier messages so that the comparison sees only the one from the next click.
    m_presenter.clear();
    form->button1_nextClick();
    QCOMPARE(m_presenter.texts(), QStringList{"已到最后一个纪录"});
    // At the last item the catalogue stays where it is, and so does the list.
    QCOMPARE(ids(form->Query), QStringList{"202600000003"});
    delete form;
}

void TestOneItem::verificationStartsFromStoredStock()
{
    // The stored stock moved since the catalogue read it.
    exec("UPDATE BOM_ENDPRODUCT_TABLE SET ENDPRODUCT_STORE_NUMBER = 20 WHERE ENDPRODUCT_RECORD_ID = 'C1'");
    // One answer covers both the find on opening and the status window later.
    answer(false, "已审核");
    auto *form = openForm();
    QCOMPARE(form->Query->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("202600000001"));
    form->button_OkClick();
    // 20 stored + 5 on the line. Starting from the 10 the catalogue had read would give 15 and
    // lose the change made meanwhile.
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'C1'"),
             QStringLiteral("25"));
    // The label and the catalogue's copy have to take over the new stock as well, or they would go
    // on showing 10.
    QCOMPARE(form->Label11->text(), QStringLiteral("25"));
    QCOMPARE(m_catalogue->fieldByName("ENDPRODUCT_STORE_NUMBER")->text(), QStringLiteral("25"));
    // Joining with || gives NULL as soon as one part is NULL, so this also proves that the date
    // was written.
    QCOMPARE(value("SELECT STATUS||VERIFY_DATE FROM QZ_INTO_ENDPRODUCT_TABLE WHERE INTO_RECORD_ID = '202600000001'"),
             QStringLiteral("已审核") + qz::ServerDate);
    // Choosing the status the line has changes nothing.
    form->button_OkClick();
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'C1'"),
             QStringLiteral("25"));
    answer(false, "未审核");
    form->button_OkClick();
    // Taking the verification back subtracts the same 5: 25 - 5 = 20.
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'C1'"),
             QStringLiteral("20"));
    QCOMPARE(form->Query->fieldByName("STATUS")->text(), QStringLiteral("未审核"));
    delete form;
}

void TestOneItem::amounts_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("typed");  // "price:x" or "money:x"
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("money");
    // 10 / 3 is rounded to 3.33, and the amount is then worked out again as 3 x 3.33 = 9.99,
    // replacing the typed 10.
    QTest::newRow("amount gives rounded price") << "3" << "money:10" << "3.33" << "9.99";
    // A quantity of 0 cannot give a price: the price stays empty and the amount falls back to 0.
    QTest::newRow("amount with no quantity") << "0" << "money:10" << "" << "0";
    // An empty quantity counts as 0 here, while the typed price is kept.
    QTest::newRow("price with no quantity") << "" << "price:12.5" << "12.5" << "0";
    QTest::newRow("price times quantity") << "8" << "price:12.5" << "12.5" << "100";
}

void TestOneItem::amounts()
{
    QFETCH(QString, number);
    QFETCH(QString, typed);
    QFETCH(QString, price);
    QFETCH(QString, money);
    answer(false);
    auto *form = openForm();
    form->button_addClick();
    // The quantity goes in first, because the typed price or amount is worked out against it.
    form->Query->fieldByName("ENDPRODUCT_INTO_NUMBER")->setText(number);
    // "money:10" splits into the box "money" and the text "10".
    const QString box = typed.section(':', 0, 0);
    const QString text = typed.section(':', 1);
    // The flags are set by hand in place of real keyboard focus. They tell the form which box the
    // user is typing in, and so which of the others it has to work out.
    form->MoneyFocused = box == "money";
    form->NumberFocused = false;
    if (box == "money")
        form->QZDBEdit4->setText(text); // typed into the focused amount box
    else
        form->Query->fieldByName("ENDPRODUCT_INTO_PRICE")->setText(text);
    QCOMPARE(form->Query->fieldByName("ENDPRODUCT_INTO_PRICE")->text(), price);
    QCOMPARE(form->Query->fieldByName("ENDPRODUCT_INTO_MONEY")->text(), money);
    // The new line is given up before the form is deleted, so no edit is left open.
    form->Query->CancelData();
    delete form;
}

void TestOneItem::newLineTakesTheItem()
{
    answer(false);
    auto *form = openForm();
    form->button_addClick();
    QCOMPARE(form->Query->fieldByName("ENDPRODUCT_NAME")->text(), QStringLiteral("电视机"));
    QCOMPARE(form->Query->fieldByName("ENDPRODUCT_TYPE_ID")->text(), QStringLiteral("T1"));
    // Serials count per year: the fixture's lines are of 2026.
    const QString year = qz::ServerDate.left(4);
    // The seeded lines go up to 202600000003, so the next serial in 2026 is 4; a year without
    // lines would begin at 1.
    const QString id = year + (year == QLatin1String("2026") ? "00000004" : "00000001");
    QCOMPARE(form->Query->fieldByName("INTO_RECORD_ID")->text(), id);
    // Only the quantity is entered. Name and type came from the item, and an empty price does not
    // stop the save.
    form->Query->fieldByName("ENDPRODUCT_INTO_NUMBER")->setText("6");
    form->button_saveClick();
    QVERIFY(!form->Query->isEditing());
    QCOMPARE(value("SELECT ENDPRODUCT_NAME||STATUS||CREATE_NAME FROM QZ_INTO_ENDPRODUCT_TABLE "
                   "WHERE INTO_RECORD_ID = '" + id + "'"),
             QStringLiteral("电视机未审核录入员"));
    // A verified line cannot be edited here either.
    QVERIFY(form->Query->locate(QStringLiteral("INTO_RECORD_ID"), QVariantList{QStringLiteral("202600000002")}));
    // The refusal arrives as an Abort exception. The locate before it has to succeed, otherwise
    // the check would run on some other line.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, form->button_editClick());
    delete form;
}

QTEST_MAIN(TestOneItem)
#include "tst_oneitem.moc"
