// The cost-price dialog: editable only while the caller's record is being
// added or edited; OK (and Esc) hand the text back; the caller's sequence
// writes it only while still editing, and an empty text clears the price.

#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TCostPriceForm.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

// Runs the form in two ways. dialog() shows a TCostPriceForm by itself and checks its text,
// read-only state and result, while callerSequence() goes through ShowFor() on an opened query,
// with the presenter's handler standing in for the user. Both are data driven, and init() gives
// each data row a reset state and a newly opened database. The row seeded by one pass therefore
// can't meet the same key in the next.
class TestCostPrice : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialog_data();
    void dialog();
    void callerSequence_data();
    void callerSequence();

private:
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestCostPrice::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
}

void TestCostPrice::cleanup()
{
    m_fixture.closeDatabase();
}

void TestCostPrice::dialog_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("how");
    QTest::newRow("editable ok") << true << "ok";
    QTest::newRow("editable esc") << true << "esc";
    QTest::newRow("browse ok") << false << "ok";
}

void TestCostPrice::dialog()
{
    QFETCH(bool, editable);
    QFETCH(QString, how);
    TCostPriceForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("产品成本价格输入、编辑、显示窗口"));
    form.PriceText = "8";
    // Text and flag are set before show(); the checks right after it expect the edit to have taken
    // both.
    form.Editable = editable;
    form.setModal(true);
    form.show();
    QCOMPARE(form.QZEdit1->text(), QStringLiteral("8"));
    QCOMPARE(form.QZEdit1->isReadOnly(), !editable);
    if (editable)
        form.QZEdit1->setText("12.5");
    if (how == "esc")
        QTest::keyClick(&form, Qt::Key_Escape);
    else
        form.Button_ok->click();
    // Esc ends in Accepted as well, so a caller can't tell it from OK by the result.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // With Esc the typed 12.5 still reaches PriceText, while the browse row keeps the 8 it was
    // given.
    QCOMPARE(form.PriceText, editable ? QStringLiteral("12.5") : QStringLiteral("8"));
}

void TestCostPrice::callerSequence_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("editing") << true << "12.5" << "12.5";
    QTest::newRow("cleared") << true << "" << "";
    // The 99 is a decoy: the handler doesn't type it when the form isn't editable, so the seeded 3
    // has to survive.
    QTest::newRow("browsing") << false << "99" << "3";
}

void TestCostPrice::callerSequence()
{
    QFETCH(bool, editing);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QSqlQuery(platform::Database::connection(shell::kDatabaseName))
        .exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_NAME, COST_PRICE) VALUES ('C1', 'x', 3)");
    TQZQuery query;
    query.setConnectionName(shell::kDatabaseName);
    query.SetTableName("BOM_ENDPRODUCT_TABLE");
    query.OpenData();
    // Without edit() the query stays in browse state, which is what ShowFor() must turn into a
    // form that isn't editable.
    if (editing)
        query.edit();
    // ShowFor() reaches this handler through the presenter, so showing, typing and pressing OK all
    // happen before ShowFor() returns. The text is captured by value.
    m_presenter.dialogHandler = [typed](QDialog *d) {
        auto *form = qobject_cast<TCostPriceForm *>(d);
        form->show();
        if (form->Editable)
            form->QZEdit1->setText(typed);
        form->Button_ok->click();
        return form->result();
    };
    TCostPriceForm::ShowFor(&query, "COST_PRICE", "没有产品纪录，不能显示成本价格", "配件成本价格输入、编辑、显示窗口");
    QCOMPARE(m_presenter.dialogsShown.size(), 1);
    QCOMPARE(query.fieldByName("COST_PRICE")->text(), stored);

    // An empty data set gets the caller's message and no dialog.
    query.cancel();
    // The editing rows leave the record in edit state, so that is ended before the query is closed
    // and given other SQL.
    query.close();
    query.setSql("SELECT * FROM BOM_ENDPRODUCT_TABLE WHERE 1 = 0");
    query.OpenData();
    m_presenter.clear();
    TCostPriceForm::ShowFor(&query, "COST_PRICE", "没有产品纪录，不能显示成本价格");
    QCOMPARE(m_presenter.texts(), QStringList{"没有产品纪录，不能显示成本价格"});
}

QTEST_MAIN(TestCostPrice)
#include "tst_costprice.moc"
