// The type pickers: the root cannot be chosen, Esc chooses, "关闭" cancels
// and keeps the abandoned selection, and types added later show under
// nodes not expanded yet.

#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TSelectTypeForm.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Opens the product and accessory type pickers on a small seeded tree and ends them in the ways a
// user can. The choosing test is driven by a table of node, way of ending and expected outcome,
// and reads the picker's result, TypeID and recorded messages directly, with no opener in between.
// The second test changes the table while a picker is open to show when a node reads its children.
class TestTypePicker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choosing_data();
    void choosing();
    void laterTypesShowUnderUnexpandedNodes();

private:
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestTypePicker::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // Both kinds get the same two top-level types, so a data row can use either picker with the
    // same ids. Only the column names differ, and they follow from the table's prefix.
    for (const char *table : {"BOM_ENDPRODUCT_TYPE_TABLE", "QZ_ADJUNCT_TYPE_TABLE"}) {
        const QString t = QString::fromLatin1(table);
        const QString id = t.startsWith("BOM") ? "ENDPRODUCT_TYPE_ID" : "ADJUNCT_TYPE_ID";
        const QString name = t.startsWith("BOM") ? "ENDPRODUCT_TYPE_NAME" : "ADJUNCT_TYPE_NAME";
        exec("INSERT INTO " + t + " (" + id + ", PRIOR_ID, " + name + ", ORDER_ID) VALUES ('A', 'G001', '甲', 1)");
        exec("INSERT INTO " + t + " (" + id + ", PRIOR_ID, " + name + ", ORDER_ID) VALUES ('B', 'G001', '乙', 2)");
    }
}

void TestTypePicker::cleanup()
{
    m_fixture.closeDatabase();
}

void TestTypePicker::choosing_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<int>("row");   // -1: the root
    QTest::addColumn<QString>("how"); // "ok", "esc", "dbl", "close"
    // The values are those of QDialog: 1 for accepted, 0 for rejected.
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("typeId");
    // Choosing the root gives the message for the picker's kind and leaves TypeID at G001, the
    // value it starts with.
    QTest::newRow("root ok") << true << -1 << "ok" << 0 << "必须选择一个产品类别节点" << "G001";
    QTest::newRow("root double-click") << false << -1 << "dbl" << 0 << "必须选择一个配件类别节点" << "G001";
    QTest::newRow("type ok") << true << 1 << "ok" << 1 << "" << "B";
    QTest::newRow("type esc") << false << 0 << "esc" << 1 << "" << "A";
    // Closing rejects, yet TypeID already holds B: it follows the selection, so a caller must look
    // at the result before using it.
    QTest::newRow("type close") << true << 1 << "close" << 0 << "" << "B";
}

void TestTypePicker::choosing()
{
    QFETCH(bool, product);
    QFETCH(int, row);
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(QString, typeId);
    std::unique_ptr<TSelectTypeForm> picker;
    if (product)
        picker = std::make_unique<TSelectEndproductTypeForm>();
    else
        picker = std::make_unique<TSelectAdjunctTypeForm>();
    QCOMPARE(picker->windowTitle(), product ? QStringLiteral("产品类别选择窗口") : QStringLiteral("配件类别选择窗口"));
    QCOMPARE(picker->TypeID, QStringLiteral("G001"));
    QCOMPARE(picker->TypeName, product ? QStringLiteral("产品类别") : QStringLiteral("配件类别"));
    picker->setModal(true);
    picker->show();
    QTreeWidgetItem *root = picker->QZTreeView->topLevelItem(0);
    // Row -1 stands for the root itself; 0 and 1 are its children in ORDER_ID order.
    QTreeWidgetItem *target = row < 0 ? root : root->child(row);
    picker->QZTreeView->setCurrentItem(target);
    if (how == "ok")
        picker->Button_ok->click();
    else if (how == "esc")
        QTest::keyClick(picker.get(), Qt::Key_Escape);
    else if (how == "dbl")
        emit picker->QZTreeView->itemDoubleClicked(target, 0);
    else
        picker->Button_Close->click();
    QCOMPARE(picker->result(), result);
    QCOMPARE(m_presenter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(picker->TypeID, typeId);
    // A fresh dialog also has result 0, so visibility is what tells a refused choice, which keeps
    // the picker open, from a closed one.
    QCOMPARE(picker->isVisible(), result == 0 && how != "close");
}

// B has a child before the picker opens, so its node can be expanded; B1 is added only later. A is
// expanded while still empty.
void TestTypePicker::laterTypesShowUnderUnexpandedNodes()
{
    exec("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, ENDPRODUCT_TYPE_NAME, ORDER_ID) "
         "VALUES ('B0', 'B', '乙零', 1)");
    TSelectEndproductTypeForm picker;
    QTreeWidgetItem *root = picker.QZTreeView->topLevelItem(0);
    QTreeWidgetItem *b = root->child(1);
    root->child(0)->setExpanded(true); // A, expanded while it had no children
    exec("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, ENDPRODUCT_TYPE_NAME, ORDER_ID) "
         "VALUES ('A1', 'A', '甲一', 1), ('B1', 'B', '乙一', 2)");
    // A was read when it was expanded, so the A1 added since then does not appear.
    QCOMPARE(root->child(0)->childCount(), 0);
    b->setExpanded(true);
    // B reads the table only now, so it shows the older B0 and the later B1.
    QCOMPARE(b->childCount(), 2);
    QCOMPARE(picker.QZTreeView->GetNodeId(b->child(1)), QStringLiteral("B1"));
}

QTEST_MAIN(TestTypePicker)
#include "tst_typepicker.moc"
