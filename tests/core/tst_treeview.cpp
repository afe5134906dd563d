// The database tree: lazy loading through the placeholder node (counted in
// statements the engine runs), the slot kinds, adding, renaming and deleting
// nodes, and a parent cycle in damaged data.

#include "core/QZTreeView.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

using namespace qz;

namespace {

// Drives a database-backed tree widget against a small SQLite table and checks the resulting
// nodes, captions, images and statement counts. One connection, opened and filled before the first
// test, is shared by all tests, while each test builds its own tree. A test configures the slots,
// sometimes replaces one, and then calls BuildTree; expanding a node afterwards makes the tree
// fetch that node's children. Slot 0 holds the query that lists children and slot 1 the one that
// decides whether a node has any.
const QString kDb = QStringLiteral("QZCardDatabase");
// The head stops right after the equals sign because the tree supplies the parent key there. For
// the root the whole statement amounts to WHERE PRIOR_ID = 'G001' ORDER BY ID.
const QString kListHead = QStringLiteral("SELECT ID, NAME FROM REGION WHERE PRIOR_ID =");
const QString kListTail = QStringLiteral("ORDER BY ID");
const QString kCountHead = QStringLiteral("SELECT COUNT(*) FROM REGION WHERE PRIOR_ID =");

// SQLite calls this back with the context pointer given at registration, here the address of an
// int counter.
int traceStatement(unsigned, void *counter, void *, void *)
{
    ++*static_cast<int *>(counter);
    return 0;
}

// Counts the statements the engine runs on the connection.
struct StatementCounter {
    int count = 0;
    sqlite3 *h;
    StatementCounter() : h(platform::Database::handle(platform::Database::connection(kDb)))
    {
        // SQLite keeps the address of count, so the object must stay where it is while registered.
        // A connection holds one trace callback at a time, so two live counters on it would
        // disturb each other.
        sqlite3_trace_v2(h, SQLITE_TRACE_STMT, traceStatement, &count);
    }
    // Unregisters before count goes out of scope; otherwise the next statement on the shared
    // connection would write through a dangling pointer.
    ~StatementCounter() { sqlite3_trace_v2(h, 0, nullptr, nullptr); }
};

// Looks at direct children only and compares the displayed caption, not the id or the stored name.
// The first match wins, and null means no match.
QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &caption)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == caption)
            return parent->child(i);
    return nullptr;
}

// Captions come in display order, and a placeholder would appear as an extra entry. Comparing the
// whole list therefore also shows that the placeholder is gone.
QStringList captions(QTreeWidgetItem *parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(0);
    return out;
}

} // namespace

// Qt Test runs the private slots in declaration order, between initTestCase and cleanupTestCase.
// The helper standardSlots sits in a plain private section so that it is not run as a test.
class TestTreeView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void lazyLoading();
    void kindAWithoutRowsEndsChildless();
    void emptyCountSlotLoadsNothing();
    void countThatIsNoNumber();
    void countWithoutKeyKindIsTheHeadAlone();
    void quotedAndBareKeys();
    void cycleInDamagedData();
    void addRenameDelete();
    void buildWithoutRoot();
    void setColorSwallowsFirstChange();
    void digitsAndSuffix();

private:
    void standardSlots(TQZTreeView &tree);
    TempDataRoot *m_root = nullptr;
};

void TestTreeView::initTestCase()
{
    m_root = new TempDataRoot;
    QString error;
    QVERIFY2(platform::Database::open(kDb, m_root->dataFolder(), "qzcard.sqlite", &error), qPrintable(error));
    QSqlQuery q(platform::Database::connection(kDb));
    // The rows form G001 > (G002 > (G004 > G006, G005), G003 > Q'1 > G007). A doubled quote in the
    // SQL stores a single one, so the id really is Q'1. NUM follows the number in the name of most
    // ids and serves the tests that need a numeric column.
    for (const char *s : {
             "CREATE TABLE REGION (ID VARCHAR(16), NAME VARCHAR(20), PRIOR_ID VARCHAR(16), NUM INTEGER)",
             "INSERT INTO REGION VALUES ('G002', '华东', 'G001', 2), ('G003', '华南', 'G001', 3),"
             " ('G004', '上海', 'G002', 4), ('G005', '杭州', 'G002', 5), ('G006', '浦东', 'G004', 6),"
             " ('Q''1', '引号', 'G003', 7), ('G007', '奇''数', 'Q''1', 8)",
             // Damaged: the root appears again below one of its descendants.
             "INSERT INTO REGION VALUES ('G001', '坏行', 'G005', 1)",
         })
        QVERIFY2(q.exec(QString::fromUtf8(s)), qPrintable(q.lastError().text()));
}

void TestTreeView::cleanupTestCase()
{
    // The connection is closed before the data root that holds its database file is destroyed.
    platform::Database::close(kDb);
    delete m_root;
}

// Gives a tree the usual configuration without building it, so a test can still replace a slot or
// set a handler before BuildTree. Kind "C" treats the key as quoted text.
void TestTreeView::standardSlots(TQZTreeView &tree)
{
    tree.setDataBaseName(kDb);
    tree.RootId = "G001";
    tree.RootName = "会员区域";
    tree.HookTreeEvents();
    tree.SetupTree(0, kListHead, kListTail, "C", "", 0);
    tree.SetupTree(1, kCountHead, "", "C", "", 0);
}

void TestTreeView::lazyLoading()
{
    TQZTreeView tree;
    standardSlots(tree);
    int windowCalls = 0;
    // Set before BuildTree so that the expansion of the root during the build is counted too,
    // which gives the first call.
    tree.OnExpanding = [&](QTreeWidgetItem *) { ++windowCalls; };
    tree.BuildTree();

    QTreeWidgetItem *root = tree.rootNode();
    QVERIFY(root);
    QCOMPARE(tree.GetNodeId(root), QString("G001"));
    QCOMPARE(captions(root), QStringList({"华东", "华南"}));
    QCOMPARE(windowCalls, 1);
    QCOMPARE(tree.imageIndex(root), int(TQZTreeView::ImageExpanded));

    QTreeWidgetItem *east = childNamed(root, "华东");
    QVERIFY(TQZTreeView::isUnloaded(east));
    QCOMPARE(tree.imageIndex(east), int(TQZTreeView::ImageClosed));
    QCOMPARE(tree.GetNodeId(east->child(0)), QString()); // the placeholder has no record

    // Created after BuildTree, so the statements that loaded the root are not in the count.
    StatementCounter counter;
    east->setExpanded(true);
    QCOMPARE(windowCalls, 2);
    QCOMPARE(captions(east), QStringList({"上海", "杭州"}));
    // One list query, one count per loaded child.
    QCOMPARE(counter.count, 3);
    QTreeWidgetItem *hangzhou = childNamed(east, "杭州");
    QTreeWidgetItem *shanghai = childNamed(east, "上海");
    QVERIFY(TQZTreeView::isUnloaded(shanghai));
    QCOMPARE(tree.imageIndex(hangzhou), int(TQZTreeView::ImageClosed)); // the damaged row counts

    // Expanding a loaded node again runs no query and skips the window's handler.
    east->setExpanded(false);
    counter.count = 0;
    // The collapse above is needed because expanding an already expanded item does nothing in Qt
    // and would prove nothing here.
    east->setExpanded(true);
    QCOMPARE(counter.count, 0);
    QCOMPARE(windowCalls, 2);
    QCOMPARE(captions(east), QStringList({"上海", "杭州"}));
}

void TestTreeView::kindAWithoutRowsEndsChildless()
{
    TQZTreeView tree;
    standardSlots(tree);
    // Kind "A" needs no count query: a node gets its placeholder without being asked whether it
    // has children.
    tree.SetupTree(1, "", "", "A", "", 0);
    tree.BuildTree();
    QTreeWidgetItem *south = childNamed(tree.rootNode(), "华南");
    QTreeWidgetItem *east = childNamed(tree.rootNode(), "华东");
    QVERIFY(TQZTreeView::isUnloaded(south));
    QVERIFY(TQZTreeView::isUnloaded(east));

    east->setExpanded(true);
    QTreeWidgetItem *shanghai = childNamed(east, "上海");
    // Every node is expandable; a node whose list finds no row ends childless.
    QTreeWidgetItem *pudong = nullptr;
    shanghai->setExpanded(true);
    pudong = childNamed(shanghai, "浦东");
    QVERIFY(TQZTreeView::isUnloaded(pudong));
    StatementCounter counter;
    pudong->setExpanded(true);
    QCOMPARE(pudong->childCount(), 0);
    // This is the list query for G006, which finds no row. The placeholder is gone afterwards, so
    // expanding again has nothing to load and the count stays at 1.
    QCOMPARE(counter.count, 1);
    pudong->setExpanded(false);
    pudong->setExpanded(true);
    QCOMPARE(counter.count, 1);
}

void TestTreeView::emptyCountSlotLoadsNothing()
{
    TQZTreeView tree;
    standardSlots(tree);
    // The SQL is as empty as in the kind "A" test; the missing kind alone makes the root
    // childless, although slot 0 would find two rows.
    tree.SetupTree(1, "", "", "", "", 0);
    tree.BuildTree();
    QCOMPARE(tree.rootNode()->childCount(), 0);
    QCOMPARE(tree.topLevelItemCount(), 1);
}

void TestTreeView::countThatIsNoNumber()
{
    TQZTreeView tree;
    standardSlots(tree);
    // Two rows match G001, but the value read is the text abc. It is treated like a count of zero,
    // so the list query's rows never become nodes.
    tree.SetupTree(1, "SELECT 'abc' FROM REGION WHERE PRIOR_ID =", "", "C", "", 0);
    tree.BuildTree();
    QCOMPARE(tree.rootNode()->childCount(), 0);
}

void TestTreeView::countWithoutKeyKindIsTheHeadAlone()
{
    // Without a key kind the tail is no part of the count statement: here it
    // would not even parse.
    TQZTreeView tree;
    standardSlots(tree);
    // The key is written into the head, so the statement yields 2 whatever node it runs for.
    tree.SetupTree(1, "SELECT COUNT(*) FROM REGION WHERE PRIOR_ID = 'G001'", "AND (((", "", "", 0);
    tree.BuildTree();
    QCOMPARE(captions(tree.rootNode()), QStringList({"华东", "华南"}));
    QTreeWidgetItem *east = childNamed(tree.rootNode(), "华东");
    QVERIFY(east);
    QCOMPARE(east->childCount(), 1); // the placeholder: the head alone counted two rows
    QVERIFY(TQZTreeView::isPlaceholder(east->child(0)));
}

void TestTreeView::quotedAndBareKeys()
{
    TQZTreeView tree;
    standardSlots(tree);
    tree.BuildTree();
    QTreeWidgetItem *south = childNamed(tree.rootNode(), "华南");
    south->setExpanded(true);
    QTreeWidgetItem *quote = childNamed(south, "引号");
    QVERIFY(quote);
    QCOMPARE(tree.GetNodeId(quote), QString("Q'1"));
    QVERIFY(TQZTreeView::isUnloaded(quote)); // counted with the quote doubled
    quote->setExpanded(true);
    QCOMPARE(captions(quote), QStringList({"奇'数"}));

    // A bare key must read as a number: numeric ids load, others are not
    // pasted into the SQL.
    TQZTreeView numeric;
    numeric.setDataBaseName(kDb);
    numeric.RootId = "4";
    numeric.RootName = "四";
    numeric.HookTreeEvents();
    // NUM - 2 plays the part of the parent key. With root id 4 the condition is NUM - 2 = 4, which
    // matches only the row with NUM 6, 浦东.
    numeric.SetupTree(0, "SELECT ID, NAME FROM REGION WHERE NUM - 2 =", "", "N", "", 0);
    numeric.SetupTree(1, "SELECT COUNT(*) FROM REGION WHERE NUM - 2 =", "", "N", "", 0);
    numeric.BuildTree();
    QCOMPARE(captions(numeric.rootNode()), QStringList({"浦东"}));
    // Pasted unchanged, this id would make the condition true for all eight rows. The root staying
    // childless shows that the text never became part of the statement.
    numeric.RootId = "4 OR 1=1";
    numeric.BuildTree();
    QCOMPARE(numeric.rootNode()->childCount(), 0);
}

// The chain is G001 > G002 > G005 > G001. The count for G005 is 1, so it gets a placeholder, yet
// expanding it removes the placeholder and adds nothing. Without that check the branch could be
// opened endlessly.
void TestTreeView::cycleInDamagedData()
{
    TQZTreeView tree;
    standardSlots(tree);
    tree.BuildTree();
    QTreeWidgetItem *east = childNamed(tree.rootNode(), "华东");
    east->setExpanded(true);
    QTreeWidgetItem *hangzhou = childNamed(east, "杭州");
    hangzhou->setExpanded(true);
    // The row naming the root again is left out: no node repeats an id above it.
    QCOMPARE(hangzhou->childCount(), 0);
    QCOMPARE(tree.imageIndex(hangzhou), int(TQZTreeView::ImageExpanded));
}

void TestTreeView::addRenameDelete()
{
    // Records message texts so the test can compare them. Declared before the tree, it outlives
    // it.
    platform::RecordingDialogPresenter presenter;
    TQZTreeView tree;
    standardSlots(tree);
    tree.BuildTree();
    QTreeWidgetItem *root = tree.rootNode();
    QTreeWidgetItem *east = childNamed(root, "华东");
    east->setExpanded(true);

    // A new node under a loaded parent; slot 1 finds it childless.
    QTreeWidgetItem *added = tree.AddTreeNode(east, "南京", "G100");
    QVERIFY(added);
    QCOMPARE(added->parent(), east);
    QCOMPARE(added->childCount(), 0);
    QCOMPARE(tree.imageIndex(added), int(TQZTreeView::ImageLeaf));
    // Adding a child leaves the parent with the closed image, even though the test expanded it
    // just before and did not collapse it.
    QCOMPARE(tree.imageIndex(east), int(TQZTreeView::ImageClosed));

    // Two nodes with one id: both renamed, the names kept.
    QTreeWidgetItem *twin = tree.AddTreeNode(root, "南京", "G100");
    tree.RenameNodesById("G100", "金陵");
    QCOMPARE(added->text(0), QString("金陵"));
    QCOMPARE(twin->text(0), QString("金陵"));
    // A node carries a stored name apart from its displayed caption. RenameNodesById changes the
    // caption alone, while SetNodeName below changes the stored name.
    QCOMPARE(tree.GetNodeName(added), QString("南京"));
    tree.FindTreeNode("G100", "南京市");
    QCOMPARE(twin->text(0), QString("南京市"));
    tree.SetNodeName(added, "宁");
    QCOMPARE(tree.GetNodeName(added), QString("宁"));
    QCOMPARE(tree.GetNodeId(nullptr), QString());

    // Deleting a node with children needs force.
    QVERIFY(!tree.DeleteTreeNode(east, false));
    // Comparing the full list also shows that the earlier steps raised no message.
    QCOMPARE(presenter.texts(), QStringList{"请先删除该节点的子节点"});
    QVERIFY(childNamed(root, "华东"));

    // Deleting the selected node: the node selected next gets its image.
    QTreeWidgetItem *south = childNamed(root, "华南");
    tree.setCurrentItem(twin);
    QVERIFY(tree.DeleteTreeNode(twin, false));
    QTreeWidgetItem *now = tree.currentItem();
    QVERIFY(now);
    // The test does not fix which node Qt selects next, so the expected image is derived from that
    // node's own child count.
    QCOMPARE(tree.imageIndex(now),
             now->childCount() == 0 ? int(TQZTreeView::ImageLeaf) : int(TQZTreeView::ImageClosed));

    // Force removes 华东 together with its children. The table rows must survive, because
    // digitsAndSuffix runs later on the same table and still expects G002 and G003.
    QVERIFY(tree.DeleteTreeNode(east, true));
    QCOMPARE(captions(root), QStringList({"华南"}));
    QCOMPARE(childNamed(root, "华南"), south);
    QVERIFY(!tree.DeleteTreeNode(nullptr, true));

    QVERIFY(tree.ClearTree());
    QCOMPARE(tree.topLevelItemCount(), 0);
    QVERIFY(!tree.rootNode());
}

void TestTreeView::buildWithoutRoot()
{
    platform::RecordingDialogPresenter presenter;
    TQZTreeView tree;
    standardSlots(tree);
    tree.BuildTree();
    const int before = tree.rootNode()->childCount();
    // An empty root name makes BuildTree refuse with one message. The refusal has to come before
    // the old tree is cleared, since the root and its children must still be there.
    tree.RootName.clear();
    tree.BuildTree();
    QCOMPARE(presenter.texts(), QStringList{"没有节点ID或没有节点名称，不能建立节点"});
    QVERIFY(tree.rootNode());
    QCOMPARE(tree.rootNode()->childCount(), before);
}

void TestTreeView::setColorSwallowsFirstChange()
{
    TQZTreeView tree;
    standardSlots(tree);
    QList<QTreeWidgetItem *> changes;
    tree.OnChange = [&](QTreeWidgetItem *n) { changes << n; };
    // The flag is used up by the first change of the current node: OnChange is not called, but
    // changedNode is still updated. The next change, to 华东, is reported normally.
    tree.setSetColorFlag(true);
    tree.BuildTree();
    tree.setCurrentItem(tree.rootNode());
    QVERIFY(changes.isEmpty());
    QVERIFY(!tree.setColorFlag());
    QCOMPARE(tree.changedNode(), tree.rootNode());
    QTreeWidgetItem *east = childNamed(tree.rootNode(), "华东");
    tree.setCurrentItem(east);
    QCOMPARE(changes, QList<QTreeWidgetItem *>{east});
    QCOMPARE(tree.selectColor(), QColor(0, 128, 192));
}

void TestTreeView::digitsAndSuffix()
{
    TQZTreeView tree;
    standardSlots(tree);
    // The caption column is now NUM, padded with zeros to 3 digits and followed by the suffix: 2
    // becomes 002号. GetNodeName still returns the unformatted 2.
    tree.SetupTree(0, "SELECT ID, NUM FROM REGION WHERE PRIOR_ID =", kListTail, "C", "号", 3);
    tree.BuildTree();
    QCOMPARE(captions(tree.rootNode()), QStringList({"002号", "003号"}));
    QCOMPARE(tree.GetNodeName(tree.rootNode()->child(0)), QString("2"));
}

// Supplies main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestTreeView)
#include "tst_treeview.moc"
