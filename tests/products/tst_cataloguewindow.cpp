// The catalogue windows: the list of the selected type's subtree with its
// stock values, adding refused on the root and without types, moving an
// item to another type, finding within the subtree, the link buttons by the
// stock-in switch and the rights, and the Excel columns by the manage right.

#include "app/CommandTable.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "products/ItemKind.h"
#include "products/TItemCatalogueForm.h"
#include "products/ItemAttachmentForms.h"
#include "products/TSelectTypeForm.h"
#include "products/TShowIntoEndProductForm.h"
#include "products/TShowIntoOutEndproductFindForm.h"
#include "shell/ProgramDatabase.h"
#include "shell/mainwindow/MainCommands.h"
#include "shell/print/PrevForm.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using support::exec;

// Drives the real catalogue forms by calling their click methods and reading their query, tree and
// buttons. A test first writes types, items and rights to the database, then opens the form, acts
// on it and ends with closeForm. Messages and dialogs go to a recording presenter; where a test
// needs an answer to a dialog, it installs a handler that plays the user. Changes made in the
// database behind an open form show only after its query is closed and LoadList is called.
class TestCatalogueWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listAndStockValues_data();
    void listAndStockValues();
    void addRefusals();
    void moveKeepsStampsAndRow();
    void findWithinSubtree();
    void linkButtons_data();
    void linkButtons();
    void excelColumnsByManageRight_data();
    void excelColumnsByManageRight();
    void linksOpenTheirWindows();
    void commandsOpenTheWindows();

private:
    QString value(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.prepare(sql);
        for (const auto &p : params)
            q.addBindValue(p);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    static const products::ItemKind &kindOf(bool product)
    {
        return product ? products::productKind() : products::adjunctKind();
    }
    // The add flag sets the add, edit and delete rights together, manage goes to CURRENCY_RIGHT,
    // and printing is always granted. The row is made by a SELECT over the program tables, so a
    // program name not found in the stock group inserts nothing and raises no error; the test then
    // runs without the right.
    void grant(const QString &program, bool add, bool manage, bool browse = true)
    {
        const QString yes = QStringLiteral("是"), no = QStringLiteral("否");
        exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) SELECT 'U1', p.COMPOSE_ID, p.PROGRAM_ID, ?, ?, "
             "?, ?, '是', '否', ? FROM SYS_PROGRAM_TABLE p JOIN SYS_COMPOSE_TABLE c ON c.COMPOSE_ID = p.COMPOSE_ID "
             "WHERE c.COMPOSE_NAME = ? AND p.PROGRAM_NAME = ?",
             {add ? yes : no, add ? yes : no, add ? yes : no, browse ? yes : no, manage ? yes : no,
              products::StockGroup, program});
    }
    void addType(const products::ItemKind &k, const QString &id, const QString &parent, int order,
                 const QString &name)
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, %3, ORDER_ID) VALUES (?, ?, ?, ?)")
                 .arg(k.typeTable, k.typeIdColumn, k.typeNameColumn),
             {id, parent, name, order});
    }
    // Stock and prices are variants so that an empty QVariant stores NULL, which differs from a
    // zero price. The edit stamps are fixed old values, so a test can tell whether an action
    // rewrote them.
    void addItem(const products::ItemKind &k, const QString &id, const QString &type, const QString &name,
                 const QVariant &stock, const QVariant &cost, const QVariant &sell)
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, COST_PRICE, SELL_PRICE, EDIT_NAME, EDIT_DATE) "
                            "VALUES (?, ?, ?, ?, ?, ?, '旧人', '2020-01-01')")
                 .arg(k.masterTable, k.recordIdColumn, k.typeIdColumn, k.nameColumn, k.storeColumn),
             {id, type, name, stock, cost, sell});
    }
    // T1 with its child T2, and T3 beside T1, with one item in each. The stock is 3 + 5 + 1 = 9
    // and the sales value 3.33 + 10 + 6 = 19.33, figures the Excel test relies on. C1 has no cost
    // price and C2 a cost price of zero, to keep the two cases apart.
    void fixture(const products::ItemKind &k)
    {
        addType(k, "T1", "G001", 1, "电器");
        addType(k, "T2", "T1", 1, "电视");
        addType(k, "T3", "G001", 2, "家具");
        addItem(k, "C1", "T1", "甲", 3, QVariant(), 1.111);
        addItem(k, "C2", "T2", "乙", 5, 0, 2);
        addItem(k, "C3", "T3", "丙", 1, 4, 6);
    }
    // Rights and rows have to be in the database before this call if the form is to start with
    // them. The caller ends with closeForm. Both branches are cast to the base class because the
    // conditional needs one common type.
    TItemCatalogueForm *open(bool product)
    {
        TItemCatalogueForm *f = product ? static_cast<TItemCatalogueForm *>(new TEndProductForm)
                                        : static_cast<TItemCatalogueForm *>(new TAdjunctForm);
        f->show();
        return f;
    }
    // A preview left by button_printClick is deleted before the form. No event loop runs here, so
    // pending deferred deletes are delivered by hand; a form that deletes itself on closing is
    // then gone before cleanup closes the database. The pointer must not be used afterwards.
    void closeForm(TItemCatalogueForm *f)
    {
        if (PrevForm)
            delete PrevForm.data();
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Searches depth first below the given item, or below the root if none is given, and returns
    // null when no node has the id. The starting item itself is not compared, so the root can't be
    // found this way. Each item is expanded before its children are counted, so children added on
    // expanding would be seen too.
    QTreeWidgetItem *node(TItemCatalogueForm *f, const QString &id, QTreeWidgetItem *from = nullptr)
    {
        if (!from)
            from = f->QZTreeView->topLevelItem(0);
        from->setExpanded(true);
        for (int i = 0; i < from->childCount(); ++i) {
            QTreeWidgetItem *c = from->child(i);
            if (f->QZTreeView->GetNodeId(c) == id)
                return c;
            if (QTreeWidgetItem *found = node(f, id, c))
                return found;
        }
        return nullptr;
    }
    // Gives one "name:value" text per record in the order of the list. It walks the form's own
    // query and leaves it past the last record, so a test that needs a current record has to
    // position the query afterwards.
    QStringList rows(TItemCatalogueForm *f, const QString &column)
    {
        QStringList out;
        for (f->Query->first(); !f->Query->eof(); f->Query->next())
            out << f->Query->fieldByName(f->Kind.nameColumn)->text() + ":" + f->Query->fieldByName(column)->text();
        return out;
    }

    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestCatalogueWindow::init()
{
    m_fixture.resetState();
    app::installOpeners(); // the command table and the openers, as at start-up
    m_fixture.openDatabase();
    m_presenter.clear();
    qz::CurrentUserId = QStringLiteral("U1");
    qz::CurrentUserName = QStringLiteral("操作员");
    qz::ServerDate = QStringLiteral("2026-03-04");
    qz::DataRootPath = m_fixture.root->path();
    // Starts each test without any rights, so it has just those it grants. They are granted to U1,
    // the user id set above.
    exec("DELETE FROM SYS_RIGHT_TABLE");
}

void TestCatalogueWindow::cleanup()
{
    m_fixture.closeDatabase();
}

void TestCatalogueWindow::listAndStockValues_data()
{
    QTest::addColumn<bool>("product");
    QTest::newRow("product") << true;
    QTest::newRow("accessory") << false;
}

void TestCatalogueWindow::listAndStockValues()
{
    QFETCH(bool, product);
    const products::ItemKind &k = kindOf(product);
    fixture(k);
    grant(k.catalogueProgram, true, true);
    auto *f = open(product);
    // The root lists everything, sorted by name in GBK order; an empty cost
    // price has no cost value, a zero one the value 0.
    QCOMPARE(rows(f, "SELL_MONEY_STOREROOM"), (QStringList{"丙:6", "甲:3.33", "乙:10"}));
    // The cost values are 1 times 4, nothing for the missing price, and 5 times 0. The sales
    // values before it are 1 times 6, 3 times 1.111 rounded to 3.33, and 5 times 2.
    QCOMPARE(rows(f, "COST_MONEY_STOREROOM"), (QStringList{"丙:4", "甲:", "乙:0"}));
    QCOMPARE(rows(f, k.typeNameColumn), (QStringList{"丙:家具", "甲:电器", "乙:电视"}));
    // Selecting a type reloads the list with its whole subtree: T1 brings in the item of T2 as
    // well, while T2 shows only its own.
    f->QZTreeView->setCurrentItem(node(f, "T1"));
    QCOMPARE(rows(f, k.typeIdColumn), (QStringList{"甲:T1", "乙:T2"}));
    f->QZTreeView->setCurrentItem(node(f, "T2"));
    QCOMPARE(rows(f, k.typeIdColumn), (QStringList{"乙:T2"}));
    closeForm(f);
}

// Has two stages. Without any types the user is told to enter types first; with types present but
// the root still selected, a type must be chosen. The add right is granted from the start, so
// neither refusal can come from missing rights.
void TestCatalogueWindow::addRefusals()
{
    const products::ItemKind &k = products::productKind();
    grant(k.catalogueProgram, true, false);
    auto *f = open(true);
    f->button_addClick();
    QCOMPARE(m_presenter.texts(), QStringList{k.noTypesYet});
    closeForm(f);

    fixture(k);
    f = open(true);
    m_presenter.clear();
    f->button_addClick();
    QCOMPARE(m_presenter.texts(), QStringList{"必须选择一个产品类别节点"});
    // The refusal must come before the edit window is opened, not after it.
    QVERIFY(m_presenter.dialogsShown.isEmpty());
    closeForm(f);
}

void TestCatalogueWindow::moveKeepsStampsAndRow()
{
    const products::ItemKind &k = products::adjunctKind();
    fixture(k);
    grant(k.catalogueProgram, true, false);
    auto *f = open(false);
    f->QZTreeView->setCurrentItem(node(f, "T3"));
    QCOMPARE(rows(f, k.typeIdColumn), QStringList{"丙:T3"});
    QVERIFY(f->Button_Other->isEnabled());
    // Stands in for the user while the type picker is open, so it has to be set before the click
    // that opens the picker. It selects a type, confirms through the picker's own button and
    // returns the picker's result; any other dialog is rejected.
    m_presenter.dialogHandler = [](QDialog *d) {
        auto *picker = qobject_cast<TSelectTypeForm *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        // Child 0 is T1 because it has order 1 under the root and T3 has order 2.
        QTreeWidgetItem *root = picker->QZTreeView->topLevelItem(0);
        picker->QZTreeView->setCurrentItem(root->child(0)); // T1
        picker->Button_okClick();
        return picker->result();
    };
    f->Button_OtherClick();
    // The three columns are joined to check them at once: the type is now T1, while the edit name
    // and date are still those addItem wrote.
    QCOMPARE(value("SELECT ADJUNCT_TYPE_ID || EDIT_NAME || EDIT_DATE FROM QZ_ENDPRODUCT_ADJUNCT_TABLE WHERE "
                   "ADJUNCT_RECORD_ID = 'C3'"),
             QStringLiteral("T1旧人2020-01-01"));
    // The moved item stays listed until the next load, with its new type name.
    QCOMPARE(rows(f, k.typeNameColumn), QStringList{"丙:电器"});
    // The move must not leave the record open for editing.
    QCOMPARE(f->Query->state(), platform::DataSet::State::Browse);
    closeForm(f);
}

void TestCatalogueWindow::findWithinSubtree()
{
    const products::ItemKind &k = products::productKind();
    fixture(k);
    grant(k.catalogueProgram, true, false);
    auto *f = open(true);
    // Stock above 2 keeps the items with 3 and 5 and drops the one with 1. The query is closed
    // before LoadList so that the list is read again with the condition.
    f->FindCondition = QStringLiteral("(ENDPRODUCT_STORE_NUMBER > 2)");
    f->Query->CloseData();
    f->LoadList();
    QCOMPARE(rows(f, k.storeColumn), (QStringList{"甲:3", "乙:5"}));
    // The find condition stays in force when another node is selected and is combined with the
    // subtree. T2 keeps its item with 5, and T3 ends up empty because its only item has a stock of
    // 1.
    f->QZTreeView->setCurrentItem(node(f, "T2"));
    QCOMPARE(rows(f, k.storeColumn), (QStringList{"乙:5"}));
    f->QZTreeView->setCurrentItem(node(f, "T3"));
    QVERIFY(f->Query->isEmpty());
    closeForm(f);
}

void TestCatalogueWindow::linkButtons_data()
{
    QTest::addColumn<bool>("useStock");
    QTest::addColumn<bool>("stockInBrowse");
    QTest::newRow("stock-in off") << false << false;
    QTest::newRow("stock-in on, no right") << true << false;
}

void TestCatalogueWindow::linkButtons()
{
    QFETCH(bool, useStock);
    QFETCH(bool, stockInBrowse);
    const products::ItemKind &k = products::productKind();
    qz::UseProductStock = useStock;
    grant(k.catalogueProgram, true, false);
    grant(k.stockInProgram, false, false, stockInBrowse);
    // One type and no items: the list is empty although a type exists.
    addType(k, "T1", "G001", 1, "电器");
    auto *f = open(true);
    // isVisibleTo asks about the button relative to the form, so the answer doesn't depend on
    // whether the form itself is on screen. The click methods below are called directly and so
    // also run in the data row where these two buttons are hidden.
    QCOMPARE(f->SpeedButton1->isVisibleTo(f), useStock);
    QCOMPARE(f->SpeedButton4->isVisibleTo(f), useStock);
    QVERIFY(f->SpeedButton2->isVisibleTo(f));
    QVERIFY(f->SpeedButton3->isVisibleTo(f));
    // On an empty list each link says why it opens nothing.
    f->SpeedButton3Click();
    f->SpeedButton2Click();
    f->SpeedButton1Click();
    f->SpeedButton4Click();
    QCOMPARE(m_presenter.texts(), (QStringList{"没有产品记录,不能有产品图片资料", "没有产品记录,不能有产品电子文档",
                                               "没有产品记录,不能有产品入库记录"}));
    // With a record in the list the click gets past the empty-list message and reaches the check
    // of the stock-in right, which no data row grants.
    addItem(k, "C1", "T1", "甲", 1, 1, 1);
    f->Query->CloseData();
    f->LoadList();
    m_presenter.clear();
    f->SpeedButton1Click();
    QCOMPARE(m_presenter.texts(), QStringList{"您没有在程序\"产品入库资料管理\"中的权限"});
    // A refused click must not leave the button disabled; linksOpenTheirWindows shows that it is
    // disabled while its window is open.
    QVERIFY(f->SpeedButton1->isEnabled());
    closeForm(f);
}

void TestCatalogueWindow::excelColumnsByManageRight_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<int>("columns");
    QTest::newRow("manage") << true << 7;
    QTest::newRow("no manage") << false << 5;
}

void TestCatalogueWindow::excelColumnsByManageRight()
{
    QFETCH(bool, manage);
    QFETCH(int, columns);
    const products::ItemKind &k = products::productKind();
    fixture(k);
    grant(k.catalogueProgram, true, manage);
    auto *f = open(true);
    // Stays false if the grid has no such column, so in the row with the manage right a missing
    // column fails the test just like a hidden one.
    bool costShown = false;
    for (const auto &fd : *f->DBGrid1->GridFieldsData())
        if (fd.FieldName == "COST_MONEY_STOREROOM")
            costShown = fd.Visible;
    QCOMPARE(costShown, manage);
    f->button_printClick();
    QVERIFY(PrevForm);
    QCOMPARE(int(PrevForm->ExcelFields.size()), columns);
    QCOMPARE(f->TotalStock, 9.0);
    // In the footer the FieldName holds the finished total as text and not the name of a column.
    // Index 2 is the stock total; the last entry is the sales value, which is the same with and
    // without the manage right.
    QCOMPARE(PrevForm->ExcelFooterFields.at(2).FieldName, QStringLiteral("9"));
    QCOMPARE(PrevForm->ExcelFooterFields.last().FieldName, QStringLiteral("19.33"));
    closeForm(f);
}

void TestCatalogueWindow::linksOpenTheirWindows()
{
    const products::ItemKind &k = products::productKind();
    qz::UseProductStock = true;
    fixture(k);
    grant(k.catalogueProgram, true, false);
    grant(k.stockInProgram, true, false);
    auto *f = open(true);
    // The links work on the current record, so C1 is made current first. Its id and name then
    // appear in the texts collected below.
    QVERIFY(f->Query->locate(k.recordIdColumn, QStringLiteral("C1")));
    QStringList seen;
    bool heldDisabled = false; // the stock-in button while its window is open
    // Runs while each window is open and notes what the form passed to it. The button state has to
    // be read here, because the button is enabled again once the click returns. Rejecting every
    // dialog lets the next click go on.
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (qobject_cast<TShowIntoItemForm *>(d))
            heldDisabled = !f->SpeedButton1->isEnabled();
        if (auto *pictures = qobject_cast<TSelectEndproductPictureForm *>(d))
            seen << "pictures:" + pictures->EndproductRecordID + "/" + pictures->EndproductName +
                        (pictures->Rights.Add ? "/add" : "");
        else if (auto *files = qobject_cast<TSelectEndproductFileForm *>(d))
            seen << "files:" + files->EndproductRecordID + "/" + files->EndproductName;
        else if (auto *stockIns = qobject_cast<TShowIntoItemForm *>(d))
            seen << QStringLiteral("stock-ins:%1/%2/%3")
                        .arg(stockIns->CatalogueQuery == f->Query)
                        .arg(stockIns->EmployeePicker != nullptr)
                        .arg(stockIns->Rights.Browse);
        else if (auto *ledger = qobject_cast<TShowIntoOutItemFindForm *>(d))
            seen << "ledger:" + ledger->ItemCondition;
        return int(QDialog::Rejected);
    };
    f->SpeedButton3Click();
    f->SpeedButton2Click();
    f->SpeedButton1Click();
    f->SpeedButton4Click();
    // The texts follow the order of the clicks. The three flags of the stock-in window are printed
    // as 1 for true: it shares the form's query, has an employee picker and carries the browse
    // right.
    QCOMPARE(seen, (QStringList{"pictures:C1/甲/add", "files:C1/甲", "stock-ins:1/1/1",
                                "ledger:ENDPRODUCT_NAME = '甲'"}));
    QVERIFY(heldDisabled);
    QVERIFY(f->SpeedButton1->isEnabled());
    closeForm(f);
}

void TestCatalogueWindow::commandsOpenTheWindows()
{
    for (const char *name : {"EndProductFormItem", "AdjunctFormItem", "EndproductTypeFormItem", "AdjunctTypeFormItem"}) {
        const shell::MainCommand *c = shell::findMainCommand(QString::fromLatin1(name));
        QVERIFY(c && c->factory);
        // Made without a parent, so the smart pointer is the only owner and each window is
        // destroyed before the next one is built. The command is checked for null first, as a
        // misspelt name would otherwise be dereferenced here.
        std::unique_ptr<QWidget> w(c->factory(nullptr));
        QCOMPARE(w->objectName(), c->windowKey);
    }
}

QTEST_MAIN(TestCatalogueWindow)
#include "tst_cataloguewindow.moc"
