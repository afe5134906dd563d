// The read-only member card: its own query loaded by record id, the same
// placement as the edit dialog on plain edits, the region title, and no
// way to change anything.

#include "MemberFixture.h"

#include "core/QZDBEdits.h"
#include "members/TEditClientForm.h"
#include "members/TShowClientForm.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QLabel>
#include <QPushButton>

using memberfixture::LayoutRow;

// Each test writes layout rows and members, then opens the card through showCard(). The regions R1
// and, below it, R11 are there from init() on.
class TestClientCard : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fx.open();
        fx.addRegion("R1", "G001", "华东");
        fx.addRegion("R11", "R1", "上海", 1);
    }
    // The card holds a plain pointer to the query in layoutRows, so it goes first; both go before
    // the database they read from is closed.
    void cleanup()
    {
        card.reset();
        layoutRows.reset();
        fx.close();
    }

    void sameLayoutAsEditDialog_data();
    void sameLayoutAsEditDialog();
    void titleAndValues_data();
    void titleAndValues();
    void nothingCanBeChanged();

private:
    // Opens the card on one member. The record id and the layout rows are set before show(), so
    // they are in place when the card first appears.
    void showCard(const QString &recordId)
    {
        layoutRows = fx.layoutQuery();
        card = std::make_unique<TShowClientForm>();
        card->ClientRecordID = recordId;
        card->ClientFieldQuery = layoutRows.get();
        card->show();
    }

    // Declared first and so destroyed last: the card goes before its layout query, and both before
    // the fixture.
    memberfixture::Fixture fx;
    std::unique_ptr<platform::Query> layoutRows;
    std::unique_ptr<TShowClientForm> card;
};

void TestClientCard::sameLayoutAsEditDialog_data()
{
    QTest::addColumn<QList<LayoutRow>>("rows");
    QTest::newRow("default rows") << memberfixture::defaultRows();
    // The order numbers have gaps (nothing at 3, 4 or 7 to 12), so this row also compares the
    // slots that have no field.
    QTest::newRow("designed") << QList<LayoutRow>{{1, "CLIENT_ID", "卡号", "String", "T"},
                                                  {2, "CLIENT_NAME", "姓名", "String", "T"},
                                                  {5, "TEXT_FIELD2", "职业", "String", "DT"},
                                                  {6, "DATE_FIELD1", "生日", "Date", "D"},
                                                  {13, "TEXT_FIELD3", "爱好", "String", "T"},
                                                  {21, "CLIENT_ADD", "地址", "String", "T"},
                                                  {27, "TEXT_NOTE", "备注", "String", "T"}};
}

void TestClientCard::sameLayoutAsEditDialog()
{
    QFETCH(QList<LayoutRow>, rows);
    fx.setLayout(rows);
    fx.addMember("R1", "A1", "0001", "张三");
    showCard("A1");
    // The dialog reads the layout through a query of its own, so the card and the dialog do not
    // move one shared cursor. It and the opener are declared before the dialog and therefore
    // outlive it.
    auto layoutForDialog = fx.layoutQuery();
    auto opener = fx.opener();
    TEditClientForm dialog;
    dialog.EditDataSet = opener->query;
    dialog.ClientFieldQuery = layoutForDialog.get();
    dialog.show();

    const QList<QWidget *> pool = dialog.findChildren<QWidget *>(QRegularExpression("^QZDB"));
    // Without a lower bound the loop below would pass on an empty or nearly empty pool.
    QVERIFY(pool.size() > 30);
    for (QWidget *control : pool) {
        if (control->objectName().contains("MONEY") || control->objectName().contains("INTEGRAL"))
            continue; // the totals row differs by design
        QWidget *twin = card->findChild<QWidget *>(control->objectName());
        QVERIFY2(twin, qPrintable(control->objectName()));
        // The twin has to be a plain edit, whatever control class the dialog uses under the same
        // name.
        QVERIFY2(qobject_cast<qz::TQZDBEdit *>(twin), qPrintable(control->objectName()));
        QCOMPARE(twin->geometry(), control->geometry());
    }
    for (int n = 1; n <= 22; ++n) {
        auto *mine = card->findChild<QLabel *>(QStringLiteral("Label%1").arg(n));
        auto *theirs = dialog.findChild<QLabel *>(QStringLiteral("Label%1").arg(n));
        QCOMPARE(mine->text(), theirs->text());
        // isHidden() reads the label's own flag and does not depend on whether the window around
        // it is on screen.
        QCOMPARE(mine->isHidden(), theirs->isHidden());
        QCOMPARE(mine->pos(), theirs->pos());
    }
    // The loop above skipped this control, so its place is checked here against fixed numbers.
    QCOMPARE(card->findChild<QWidget *>("QZDBEdit_CLIENT_INTEGRAL")->geometry(), QRect(666, 161, 135, 20));
}

void TestClientCard::titleAndValues_data()
{
    QTest::addColumn<QString>("recordId");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("number");
    QTest::newRow("top-level region") << "A1" << "会员区域: 华东" << "0001";
    // Two things in one row: the quote in the id would break SQL text that pasted it in unescaped,
    // and R11 lies below R1, so the title joins 华东 and 上海 without a separator.
    QTest::newRow("deeper region") << "A'2" << "会员区域: 华东上海" << "0002";
    // An unknown id is no error: the title keeps just its prefix, the number is empty and no
    // dialog is shown.
    QTest::newRow("no such member") << "ZZ" << "会员区域: " << "";
}

void TestClientCard::titleAndValues()
{
    QFETCH(QString, recordId);
    QFETCH(QString, title);
    QFETCH(QString, number);
    fx.setLayout(memberfixture::defaultRows());
    fx.addMember("R1", "A1", "0001", "张三");
    fx.addMember("R11", "A'2", "0002", "李四");
    showCard(recordId);
    QCOMPARE(card->Label24->Caption(), title);
    QCOMPARE(card->findChild<qz::TQZDBEdit *>("QZDBEdit41")->text(), number);
    QCOMPARE(card->findChild<QLabel *>("Label1")->text(), QStringLiteral("会员编号"));
    QVERIFY(fx.presenter.texts().isEmpty());
}

void TestClientCard::nothingCanBeChanged()
{
    fx.setLayout(memberfixture::defaultRows());
    fx.addMember("R1", "A1", "0001", "张三");
    showCard("A1");
    // The comparison covers both directions: the close button must be showing and the other push
    // buttons must be hidden.
    for (QPushButton *b : card->findChildren<QPushButton *>())
        QCOMPARE(b->isHidden(), b != card->button_close);
    QCOMPARE(card->button_close->geometry().topLeft(), QPoint(366, 26));
    for (qz::TQZDBEdit *e : card->findChildren<qz::TQZDBEdit *>())
        if (!e->dataField().isEmpty())
            QVERIFY2(e->isReadOnly(), qPrintable(e->objectName()));
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
        QTest::keyClick(card.get(), Qt::Key(key));
    // Still browsing means that none of the four keys started an edit or an insert.
    QCOMPARE(card->QyMaster->state(), platform::DataSet::State::Browse);
    // F12 closes the card; the object itself stays alive, as the next line still asks it.
    QTest::keyClick(card.get(), Qt::Key_F12);
    QVERIFY(!card->isVisible());
    QVERIFY(fx.presenter.texts().isEmpty());
}

QTEST_MAIN(TestClientCard)
#include "tst_clientcard.moc"
