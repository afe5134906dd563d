// The item card of a stock-in line: the catalogue row of the line's item
// under the path of the line's type, following the list's navigation, and
// never editable.

#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TShowEndProductForm.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Shows a card on a list of stock-in lines and moves through the list with the card's own buttons.
// lines() builds that list, and the card gets it as EditDataSet before show(), then fills its
// fields from the catalogue for the current line. The tests compare the card's label and edits
// with the seeded catalogue row and watch the list's record id to see that both move together.
class TestItemCard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cardFollowsTheList();
    void accessoryCard();

private:
    // The caller owns the query and hands the card a bare pointer. In the tests the list is
    // declared before the card, so it is destroyed after it.
    std::unique_ptr<TQZQuery> lines(const QString &table)
    {
        auto q = std::make_unique<TQZQuery>();
        q->setConnectionName(shell::kDatabaseName);
        q->setCachedUpdates(true);
        q->SetTableName(table);
        q->setSql("SELECT * FROM " + table + " ORDER BY INTO_RECORD_ID");
        q->OpenData();
        return q;
    }
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestItemCard::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // Two levels, so the label has a path to join: the top type's name followed by the child's.
    exec("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, ENDPRODUCT_TYPE_NAME, ORDER_ID) "
         "VALUES ('A', 'G001', '电器', 1), ('A1', 'A', '电视', 1)");
    exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, SELL_PRICE, "
         "ENDPRODUCT_STORE_NUMBER, NOTE) VALUES ('C1', 'A1', '电视机', 1999, 15, '大屏')");
    exec("INSERT INTO QZ_INTO_ENDPRODUCT_TABLE (INTO_RECORD_ID, ENDPRODUCT_TYPE_ID, INTO_DATE, ENDPRODUCT_NAME, "
         "ENDPRODUCT_INTO_NUMBER, STATUS) VALUES ('1', 'A1', '2026-12-01', '电视机', 5, '已审核'), "
         "('2', 'A1', '2026-12-02', '电视机', 1, '未审核'), ('3', 'ZZ', '2026-12-03', '旧产品', 1, '未审核')");
}

void TestItemCard::cleanup()
{
    m_fixture.closeDatabase();
}

void TestItemCard::cardFollowsTheList()
{
    auto list = lines("QZ_INTO_ENDPRODUCT_TABLE");
    TShowEndProductForm card;
    card.EditDataSet = list.get();
    card.show();
    QCOMPARE(card.windowTitle(), QStringLiteral("产品库存资料窗口"));
    QCOMPARE(card.QZ3DLabel1->text(), QStringLiteral("电器电视"));
    QCOMPARE(card.QZDBEdit1->text(), QStringLiteral("电视机"));
    // This is the stock number 15 from the catalogue, not the 5 pieces of the stock-in line.
    QCOMPARE(card.QZDBEdit2->text(), QStringLiteral("15"));
    QCOMPARE(card.QZDBEdit3->text(), QStringLiteral("大屏"));
    // Only the navigation and close buttons are offered; the price has no button.
    for (QPushButton *b : {card.Button_add, card.button_edit, card.button_delete, card.button_save,
                           card.button_cancel, card.Button_Print, card.button_Ok})
        QVERIFY(!b->isVisibleTo(&card));
    // A width of 0 means the combo edit shows no button, so the price can't be changed from there
    // either.
    QCOMPARE(card.QZDBComboEdit1->visibleButtonWidth(), 0);
    QVERIFY(card.QZDBEdit1->isReadOnly());

    card.button1_nextClick(); // the second line: same item, same card
    // The card moves the caller's data set itself, not a copy of it.
    QCOMPARE(list->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("2"));
    QCOMPARE(card.QZDBEdit1->text(), QStringLiteral("电视机"));
    card.button1_nextClick(); // an item the catalogue lacks: empty fields, no label
    QCOMPARE(card.QZ3DLabel1->text(), QString());
    QVERIFY(card.QyMaster->isEmpty());
    m_presenter.clear();
    card.button1_nextClick();
    QCOMPARE(m_presenter.texts(), QStringList{"已到最后一个纪录"});
    QCOMPARE(list->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("3"));
    card.button1_firstClick();
    // Going back from the empty card has to fill the fields again.
    QCOMPARE(card.QZDBEdit1->text(), QStringLiteral("电视机"));
}

void TestItemCard::accessoryCard()
{
    exec("INSERT INTO QZ_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, PRIOR_ID, ADJUNCT_TYPE_NAME, ORDER_ID) "
         "VALUES ('X', 'G001', '线材', 1)");
    // The doubled quote is SQL's escape for a single one, so the stored name contains an
    // apostrophe. The card has to find the item by a name that would end a plain SQL string early.
    exec("INSERT INTO QZ_ENDPRODUCT_ADJUNCT_TABLE (ADJUNCT_RECORD_ID, ADJUNCT_TYPE_ID, ADJUNCT_NAME, "
         "ADJUNCT_STORE_NUMBER) VALUES ('C9', 'X', '电源''线', 3)");
    exec("INSERT INTO QZ_INTO_ADJUNCT_TABLE (INTO_RECORD_ID, ADJUNCT_TYPE_ID, INTO_DATE, ADJUNCT_NAME, STATUS) "
         "VALUES ('1', 'X', '2026-12-01', '电源''线', '未审核')");
    auto list = lines("QZ_INTO_ADJUNCT_TABLE");
    TShowAdjunctForm card;
    card.EditDataSet = list.get();
    card.show();
    QCOMPARE(card.windowTitle(), QStringLiteral("配件库存资料窗口"));
    QCOMPARE(card.QZ3DLabel1->text(), QStringLiteral("线材"));
    // The name arrives whole, with one quote, and the 3 below proves that the catalogue row was
    // found.
    QCOMPARE(card.QZDBEdit1->text(), QStringLiteral("电源'线"));
    QCOMPARE(card.QZDBEdit2->text(), QStringLiteral("3"));
}

QTEST_MAIN(TestItemCard)
#include "tst_itemcard.moc"
