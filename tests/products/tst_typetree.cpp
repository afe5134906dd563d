// The type tree editors: adding under the selected node (depth limit, the
// generated order, the new node in the tree), renaming, the delete checks
// (root, unexpanded sub-types, items) and the printed list with and without
// outline numbers.

#include "core/ChoiceDialogs.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZTreeView.h"
#include "core/RadioGroup.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TTypeTreeForm.h"
#include "shell/ProgramDatabase.h"
#include "shell/print/PrevForm.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Works the type editors for products and accessories through one set of helpers, with ItemKind
// supplying the table and column names. A test seeds types, opens the form, selects a node and
// presses its buttons, then compares the tree, the table and the recorded messages. Nodes load
// their children on expansion, so the helpers take care of when a node is expanded, because
// several checks depend on it being unloaded. The print tests also leave a global preview window
// that has to be deleted.
class TestTypeTree : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addUnderSelectedNode_data();
    void addUnderSelectedNode();
    void addBelowLevelFourRefused();
    void editRenamesNode();
    void deleteChecks_data();
    void deleteChecks();
    void printList_data();
    void printList();
    void printChoiceCancelledPrintsNothing();

private:
    QString value(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.prepare(sql);
        for (const auto &p : params)
            q.addBindValue(p);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // kind; the values are bound.
    void addType(const products::ItemKind &k, const QString &id, const QString &parent, int order,
                 const QString &name, const QString &note = {})
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, %3, ORDER_ID, NOTE) VALUES (?, ?, ?, ?, ?)")
                 .arg(k.typeTable, k.typeIdColumn, k.typeNameColumn),
             {id, parent, name, order, note});
    }
    TTypeTreeForm *open(bool product)
    {
        TTypeTreeForm *f = product ? static_cast<TTypeTreeForm *>(new TEndproductTypeForm)
                                   : static_cast<TTypeTreeForm *>(new TAdjunctTypeForm);
        f->show();
        return f;
    }
    void closeForm(TTypeTreeForm *f)
    {
        // A test may stop in the middle of an edit. Cancelling it first lets the form close with
        // no change pending.
        if (f->Query->isActive() && f->Query->isEditing())
            f->Query->CancelData();
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The node with this id below `from` (loading nodes on the way).
    QTreeWidgetItem *node(TTypeTreeForm *f, const QString &id, QTreeWidgetItem *from = nullptr)
    {
        if (!from)
            from = f->QZTreeView->topLevelItem(0);
        // Expanding loads the children, so it has to come before they are counted.
        from->setExpanded(true);
        for (int i = 0; i < from->childCount(); ++i) {
            QTreeWidgetItem *c = from->child(i);
            if (f->QZTreeView->GetNodeId(c) == id)
                return c;
            // An unloaded node may report no children although the table has some, so only a
            // loaded node without children can be skipped.
            if (!qz::TQZTreeView::isUnloaded(c) && c->childCount() == 0)
                continue;
            if (QTreeWidgetItem *found = node(f, id, c))
                return found;
        }
        return nullptr;
    }
    // Types into a data-aware edit as the user would.
    static void type(qz::TQZDBEdit *edit, const QString &text)
    {
        QVERIFY(!edit->isReadOnly());
        edit->selectAll();
        // The edit inserts the text carried by the event, so one key press can enter a whole
        // Chinese word for which no key code exists.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &key);
        edit->writeBack();
    }
    void select(TTypeTreeForm *f, QTreeWidgetItem *n) { f->QZTreeView->setCurrentItem(n); }
    // Walks the print dataset in order and leaves it at its end.
    QStringList printNames(TTypeTreeForm *f, const products::ItemKind &k)
    {
        QStringList names;
        for (f->QyPrint->first(); !f->QyPrint->eof(); f->QyPrint->next())
            names << f->QyPrint->fieldByName(k.typeNameColumn)->text();
        return names;
    }
    // Option 0 cancels. Options 1 and 2 are counted from one and the radio group from zero, hence
    // the subtraction. The handler stays installed, so a second print gets the same answer.
    void answerPrintChoice(int option)
    {
        m_presenter.dialogHandler = [option](QDialog *d) {
            auto *form = qobject_cast<qz::TSelectItemQueryForm *>(d);
            if (!form || option == 0)
                return int(QDialog::Rejected);
            form->radioGroup()->setItemIndex(option - 1);
            form->okButton()->click();
            return form->result();
        };
    }

    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestTypeTree::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // The rename test expects this name in the EDIT_NAME column.
    qz::CurrentUserName = QStringLiteral("操作员");
}

void TestTypeTree::cleanup()
{
    // A preview left by a test that stopped early is deleted while the database is still open.
    // PrevForm is a guarded pointer and reads as null afterwards.
    if (PrevForm)
        delete PrevForm.data();
    m_fixture.closeDatabase();
}

// The new order is one past the highest sibling: the root already has 1 and 2, so 3; A1 has no
// sub-types, so 1.
void TestTypeTree::addUnderSelectedNode_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("order");
    QTest::newRow("product root") << true << "G001" << "3";
    QTest::newRow("product unexpanded type") << true << "A1" << "1";
    QTest::newRow("accessory root") << false << "G001" << "3";
}

void TestTypeTree::addUnderSelectedNode()
{
    QFETCH(bool, product);
    QFETCH(QString, parent);
    QFETCH(QString, order);
    const products::ItemKind &k = product ? products::productKind() : products::adjunctKind();
    addType(k, "A1", "G001", 1, "电器");
    addType(k, "A2", "G001", 2, "电器"); // same name under one parent is allowed
    auto *f = open(product);
    QTreeWidgetItem *target = parent == "G001" ? f->QZTreeView->topLevelItem(0) : node(f, parent);
    QVERIFY(target);
    // The node is collapsed so that the add starts from an unexpanded type.
    if (parent != "G001")
        target->setExpanded(false);
    select(f, target);
    QCOMPARE(f->SelectedId, parent);
    // Noted before the add, which may itself change whether the node counts as loaded.
    const bool unloaded = qz::TQZTreeView::isUnloaded(target);

    f->button_addClick();
    // The panel is locked while the new record is being edited and must be released by the save.
    QVERIFY(!f->Panel4->isEnabled());
    QCOMPARE(f->Query->fieldByName("PRIOR_ID")->text(), parent);
    QCOMPARE(f->Query->fieldByName("ORDER_ID")->text(), order);
    type(f->QZDBEdit1, "电器");
    f->button_saveClick();
    QVERIFY(f->Panel4->isEnabled());
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.typeTable + " WHERE PRIOR_ID = ? AND ORDER_ID = ?", {parent, order}),
             "1");
    // The record shown is the selected node's again.
    QCOMPARE(f->Query->isEmpty(), parent == "G001");
    // The id is generated, so the new row is looked up by parent and order, a pair that the count
    // above has shown to be unique.
    const QString newId =
        value("SELECT " + k.typeIdColumn + " FROM " + k.typeTable + " WHERE PRIOR_ID = ? AND ORDER_ID = ?",
              {parent, order});
    // In a loaded node the new type must appear at once, as the last child, since its order is the
    // highest.
    if (!unloaded) {
        QTreeWidgetItem *added = target->child(target->childCount() - 1);
        QCOMPARE(f->QZTreeView->GetNodeId(added), newId);
    }
    // Expanding an unloaded node shows the new type too.
    QVERIFY(node(f, newId));
    closeForm(f);
}

// The root does not count as a level: L1 to L4 fill the four that are allowed, so a child of L4
// would be the fifth.
void TestTypeTree::addBelowLevelFourRefused()
{
    const products::ItemKind &k = products::productKind();
    addType(k, "L1", "G001", 1, "一");
    addType(k, "L2", "L1", 1, "二");
    addType(k, "L3", "L2", 1, "三");
    addType(k, "L4", "L3", 1, "四");
    auto *f = open(true);
    QTreeWidgetItem *l4 = node(f, "L4");
    QVERIFY(l4);
    // A level-4 node never shows as expandable.
    QVERIFY(!qz::TQZTreeView::isUnloaded(l4));
    select(f, l4);
    m_presenter.clear();
    f->button_addClick();
    QCOMPARE(m_presenter.texts(), QStringList{"产品类别只能有四级"});
    // The refusal comes before a record is inserted, so nothing has to be cancelled.
    QCOMPARE(f->Query->state(), platform::DataSet::State::Browse);
    closeForm(f);
}

void TestTypeTree::editRenamesNode()
{
    const products::ItemKind &k = products::adjunctKind();
    addType(k, "A1", "G001", 1, "旧名");
    auto *f = open(false);
    QTreeWidgetItem *n = node(f, "A1");
    select(f, n);
    f->button_editClick();
    type(f->QZDBEdit1, "新名");
    f->button_saveClick();
    // The caption on screen and the name the tree keeps for the node are separate values, and the
    // save has to update both.
    QCOMPARE(n->text(0), QStringLiteral("新名"));
    QCOMPARE(f->QZTreeView->GetNodeName(n), QStringLiteral("新名"));
    // The table holds one row, so no condition is needed. The joined text checks the new name and
    // the user who made the change.
    QCOMPARE(value("SELECT ADJUNCT_TYPE_NAME || EDIT_NAME FROM QZ_ADJUNCT_TYPE_TABLE"), "新名操作员");

    // A duplicate sibling order is refused and the tree stays.
    addType(k, "A2", "G001", 2, "二");
    f->button_editClick();
    // A1 asks for order 2, which its sibling A2 has held since the insert above.
    type(f->QZDBEdit3, "2");
    m_presenter.clear();
    QVERIFY_THROWS_EXCEPTION(platform::Abort, f->button_saveClick());
    QCOMPARE(m_presenter.texts(), QStringList{"序号重复"});
    // The edit stays open so that the user can enter another number.
    QVERIFY(f->Query->isEditing());
    closeForm(f);
}

void TestTypeTree::deleteChecks_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("root") << true << "G001" << "根节点不能删除";
    QTest::newRow("unexpanded sub-types") << true << "A1" << "请先删除该产品类别的下级产品类别";
    QTest::newRow("items") << true << "A3" << "产品数据库中有该产品类别的产品记录，该产品类别不能删除";
    QTest::newRow("accessory items") << false << "A3" << "有该配件类别下的配件资料,不能删除该配件类别";
    QTest::newRow("free") << true << "A2" << "";
}

// A1 has the sub-type A11, A3 has an item and A2 has neither, so each refusal has a single cause
// and A2 can go.
void TestTypeTree::deleteChecks()
{
    QFETCH(bool, product);
    QFETCH(QString, target);
    QFETCH(QString, message);
    const products::ItemKind &k = product ? products::productKind() : products::adjunctKind();
    addType(k, "A1", "G001", 1, "有下级");
    addType(k, "A11", "A1", 1, "下级");
    addType(k, "A2", "G001", 2, "空");
    addType(k, "A3", "G001", 3, "有货");
    exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('C1', 'A3', 'x')")
             .arg(k.masterTable, k.recordIdColumn, k.typeIdColumn, k.nameColumn));
    auto *f = open(product);
    QTreeWidgetItem *root = f->QZTreeView->topLevelItem(0);
    QTreeWidgetItem *n = target == "G001" ? root : node(f, target);
    QVERIFY(n);
    // The children must not be in the tree yet, so the refusal can only rest on the table and not
    // on the visible nodes.
    if (target == "A1")
        QVERIFY(qz::TQZTreeView::isUnloaded(n));
    select(f, n);
    m_presenter.clear();
    f->button_deleteClick();
    if (message.isEmpty()) {
        // The question appears only when the delete is allowed; the refused cases record their own
        // message alone.
        QCOMPARE(m_presenter.texts(), QStringList{"请确认是否删除 ?"});
        QCOMPARE(value("SELECT COUNT(*) FROM " + k.typeTable + " WHERE " + k.typeIdColumn + " = ?", {target}), "0");
        QVERIFY(!node(f, target));
    } else {
        QCOMPARE(m_presenter.texts(), QStringList{message});
        // The four seeded types are still there.
        QCOMPARE(value("SELECT COUNT(*) FROM " + k.typeTable), "4");
    }
    closeForm(f);
}

// With twelve entries the numbers are padded to one width, so "1. T1" lines up with "10.T10"; with
// three there is no padding. Below a chosen type the names are indented by two spaces, and the
// type itself heads the list without a number.
void TestTypeTree::printList_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("root numbered 12")
        << 1 << "G001" << 12
        << QStringList{"1. T1", "2. T2", "3. T3", "4. T4", "5. T5", "6. T6", "7. T7", "8. T8", "9. T9", "10.T10",
                       "11.T11", "12.T12"};
    QTest::newRow("type numbered 3") << 1 << "P" << 3 << QStringList{"父", "  1.T1", "  2.T2", "  3.T3"};
    QTest::newRow("type with order column") << 2 << "P" << 2 << QStringList{"父", "  T1", "  T2"};
}

void TestTypeTree::printList()
{
    QFETCH(int, option);
    QFETCH(QString, start);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    const products::ItemKind &k = products::productKind();
    const QString parent = start == "G001" ? "G001" : "P";
    // The parent row goes in first with a note of its own; the numbered types are then added below
    // it.
    if (parent == "P")
        addType(k, "P", "G001", 1, "父", "父注");
    for (int i = 1; i <= count; ++i)
        addType(k, QStringLiteral("T%1").arg(i), parent, i, QStringLiteral("T%1").arg(i));
    auto *f = open(true);
    select(f, start == "G001" ? f->QZTreeView->topLevelItem(0) : node(f, "P"));
    answerPrintChoice(option);
    f->button_printClick();
    QCOMPARE(printNames(f, k), expected);
    QVERIFY(PrevForm);
    // Option 2 leaves the names bare and gives the numbers a column of their own; with option 1
    // they are part of the name.
    QCOMPARE(PrevForm->ExcelNumberColumn, option == 2);
    // The first preview is removed so that the second print builds its own.
    delete PrevForm.data();

    // A second printout starts afresh.
    f->button_printClick();
    // The same list again: the rows of the first printout must be gone, or the names would come
    // twice.
    QCOMPARE(printNames(f, k), expected);
    closeForm(f);
}

void TestTypeTree::printChoiceCancelledPrintsNothing()
{
    addType(products::productKind(), "A1", "G001", 1, "一");
    auto *f = open(true);
    answerPrintChoice(0);
    f->button_printClick();
    QVERIFY(!PrevForm);
    // A cancelled choice leaves the print dataset without rows.
    QVERIFY(f->QyPrint->isEmpty());
    // Numbering off on an empty tree: nothing to print.
    exec("DELETE FROM BOM_ENDPRODUCT_TYPE_TABLE");
    // Here the choice is answered, so the empty table is what stops the printout, with a message
    // and no preview.
    answerPrintChoice(2);
    m_presenter.clear();
    f->button_printClick();
    QCOMPARE(m_presenter.texts(), QStringList{"没有数据，不能打印"});
    QVERIFY(!PrevForm);
    closeForm(f);
}

QTEST_MAIN(TestTypeTree)
#include "tst_typetree.moc"
