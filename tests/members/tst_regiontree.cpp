// The region tree editor: adding under a node (sibling numbering, the
// four-level limit, a collapsed parent), the delete refusals, the outline
// print lines with and without numbers, and the name-and-number dialog.

#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/QZTreeView.h"
#include "core/RadioGroup.h"
#include "core/TQZQuery.h"
#include "members/TClientRegionForm.h"
#include "members/TSetClientRegionForm.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/print/PrevForm.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// A test inserts its rows with region() before openForm(), so the tree is built from rows already
// in the table. "G001" is the id of the root node: top regions carry it as their PRIOR_ID, though
// it has no row of its own in the region table.
class TestRegionTree : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addUnderRootNumbersAmongSiblings();
    void addRefusedBelowFourthLevel();
    void addUnderCollapsedNodeShowsOnExpand();
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteLeafRemovesNode();
    void outlineLines_data();
    void outlineLines();
    void cancelledPrintPrintsNothing();
    void regionDialogNeedsBoth_data();
    void regionDialogNeedsBoth();

private:
    QString value(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.prepare(sql);
        for (const auto &p : params)
            q.addBindValue(p);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // An empty note is stored as NULL, not as an empty string.
    void region(const QString &id, const QString &parent, const QString &name, int order, const QString &note = {})
    {
        exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID, NOTE) "
             "VALUES (?, ?, ?, ?, ?)",
             {id, parent, name, order, note.isEmpty() ? QVariant() : QVariant(note)});
    }
    TClientRegionForm *openForm()
    {
        auto *form = new TClientRegionForm;
        form->show();
        // Kept in a QPointer so that cleanup() can close the form even when a failed check leaves
        // the test early, and sees null if the form is already destroyed.
        m_form = form;
        return form;
    }
    // The node of an id, expanding the way down from the root.
    QTreeWidgetItem *node(TClientRegionForm *form, const QString &id)
    {
        // Children are loaded on expanding, so each pass searches what is loaded and then opens it
        // to reach deeper levels. The limit of six passes ends the search for an id that is not in
        // the tree, which gives nullptr.
        for (int pass = 0; pass < 6; ++pass) {
            QTreeWidgetItemIterator it(form->QZTreeView);
            for (; *it; ++it) {
                // Searching before expanding matters: a top region is found in the first pass and
                // returned with its own children still unloaded, which deleteRefusals() depends on
                // for R1.
                if (form->QZTreeView->GetNodeId(*it) == id)
                    return *it;
            }
            QTreeWidgetItemIterator all(form->QZTreeView);
            for (; *all; ++all)
                (*all)->setExpanded(true);
        }
        return nullptr;
    }
    // Runs a handler as a click does: a silent abort ends it.
    template <typename F> void press(F f)
    {
        // Only platform::Abort is swallowed. Handlers called without press() are expected to
        // finish, so an abort there fails the test.
        try {
            f();
        } catch (const platform::Abort &) {
        }
    }
    void select(TClientRegionForm *form, QTreeWidgetItem *item) { form->QZTreeView->setCurrentItem(item); }
    // Walks QyPrint to its end, so a caller that wants a field of a certain row afterwards has to
    // position the query again.
    QStringList printLines(TClientRegionForm *form)
    {
        QStringList lines;
        for (form->QyPrint->first(); !form->QyPrint->eof(); form->QyPrint->next())
            lines << form->QyPrint->fieldValue("CLIENT_REGION_NAME").toString();
        return lines;
    }
    // Options count from 1 and the radio group from 0, so option 2 selects index 1. The handler
    // has to be installed before button_printClick(), because it runs while that call is showing
    // its dialog.
    void chooseOption(int option)
    {
        m_presenter.dialogHandler = [option](QDialog *d) {
            d->findChild<qz::TRadioGroup *>("RadioGroup1")->setItemIndex(option - 1);
            d->findChild<QPushButton *>("Button1")->click();
            return d->result();
        };
    }
    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so m_fixture must stay declared above it: members are
    // initialised in declaration order.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    QPointer<TClientRegionForm> m_form;
};

void TestRegionTree::init()
{
    m_fixture.resetState();
    // The name that addUnderRootNumbersAmongSiblings() expects to find in CREATE_NAME.
    qz::CurrentUserName = QStringLiteral("张三");
    m_fixture.openDatabase();
    // Tests compare the whole list of recorded texts, so it has to start empty.
    m_presenter.clear();
}

void TestRegionTree::cleanup()
{
    if (m_form) {
        // A refused save leaves the row in edit at the end of its test, so the edit is dropped
        // before the form closes.
        if (m_form->Query->isEditing())
            m_form->Query->CancelData();
        m_form->close();
    }
    if (PrevForm)
        PrevForm->close();
    // No event loop runs between tests, so deleteLater() objects would linger. They are destroyed
    // here, while the database is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.closeDatabase();
}

void TestRegionTree::addUnderRootNumbersAmongSiblings()
{
    // The highest number under G001 is 3, so the new row gets 3 + 1 = 4. Counting R2 as well would
    // give 10.
    region("R1", "G001", "华东", 3);
    region("R2", "R1", "上海", 9); // another parent's higher number does not count
    TClientRegionForm *form = openForm();
    select(form, form->QZTreeView->topLevelItem(0));
    form->button_addClick();
    QVERIFY(form->Query->isEditing());
    QCOMPARE(form->Query->fieldValue("ORDER_ID").toInt(), 4);
    QCOMPARE(form->Query->fieldValue("PRIOR_ID").toString(), QStringLiteral("G001"));
    // The tree is locked while a row is in edit, so the selection cannot change under it; saving
    // unlocks it again.
    QVERIFY(!form->TreePanel->isEnabled());
    form->Query->setFieldValue("CLIENT_REGION_NAME", "华南");
    form->button_saveClick();
    QVERIFY(m_presenter.messages.isEmpty());
    QCOMPARE(value("SELECT ORDER_ID FROM QZ_CLIENT_REGION_TABLE WHERE CLIENT_REGION_NAME = '华南'"), QStringLiteral("4"));
    QCOMPARE(value("SELECT CREATE_NAME FROM QZ_CLIENT_REGION_TABLE WHERE CLIENT_REGION_NAME = '华南'"),
             QStringLiteral("张三"));
    QVERIFY(form->TreePanel->isEnabled());
    QTreeWidgetItem *root = form->QZTreeView->topLevelItem(0);
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i)
        names << root->child(i)->text(0);
    QVERIFY(names.contains(QStringLiteral("华南")));

    // A number already used among the siblings is refused and the row stays in edit.
    form->button_addClick();
    // 3 is the number 华东 was inserted with under the same parent.
    form->Query->setFieldValue("ORDER_ID", 3);
    form->Query->setFieldValue("CLIENT_REGION_NAME", "华北");
    press([&] { form->button_saveClick(); });
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("序号重复")});
    QVERIFY(form->Query->isEditing());
}

void TestRegionTree::addRefusedBelowFourthLevel()
{
    region("L1", "G001", "一级", 1);
    region("L2", "L1", "二级", 1);
    region("L3", "L2", "三级", 1);
    // L1 to L4 form a chain below the root, so a child of L4 would be at the fifth level.
    region("L4", "L3", "四级", 1);
    TClientRegionForm *form = openForm();
    QTreeWidgetItem *level4 = node(form, "L4");
    QVERIFY(level4);
    select(form, level4);
    form->button_addClick();
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("会员区域只能有四级")});
    QVERIFY(!form->Query->isEditing());
}

void TestRegionTree::addUnderCollapsedNodeShowsOnExpand()
{
    region("R1", "G001", "华东", 1);
    region("R2", "R1", "上海", 1);
    TClientRegionForm *form = openForm();
    QTreeWidgetItem *east = form->QZTreeView->topLevelItem(0)->child(0);
    // R1 has a child in the table but its node has not read it yet, which is the state this test
    // needs.
    QVERIFY(qz::TQZTreeView::isUnloaded(east));
    select(form, east);
    form->button_addClick();
    form->Query->setFieldValue("CLIENT_REGION_NAME", "杭州");
    form->button_saveClick();
    QVERIFY(m_presenter.messages.isEmpty());
    // Saving must not add the new node to an unloaded parent. The row is only in the table until
    // the expansion below reads both children.
    QVERIFY(qz::TQZTreeView::isUnloaded(east));
    east->setExpanded(true);
    QStringList names;
    for (int i = 0; i < east->childCount(); ++i)
        names << east->child(i)->text(0);
    // Comparing the exact list also catches a new node that shows twice, once from the save and
    // once from the load.
    QCOMPARE(names, (QStringList{QStringLiteral("上海"), QStringLiteral("杭州")}));
}

void TestRegionTree::deleteRefusals_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("message");
    QTest::newRow("root") << "G001" << "根节点不能删除";
    // R2 exists only in the table at this point, so the refusal cannot rest on the child nodes the
    // tree has loaded.
    QTest::newRow("unloaded children") << "R1" << "请先删除该会员区域的下级会员区域";
    QTest::newRow("members") << "R3" << "会员资料管理窗口里有该会员区域下的会员资料,不能删除该会员区域";
}

void TestRegionTree::deleteRefusals()
{
    QFETCH(QString, id);
    QFETCH(QString, message);
    region("R1", "G001", "华东", 1);
    region("R2", "R1", "上海", 1);
    region("R3", "G001", "华北", 2);
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES ('R3', 'M1', '1', '王')");
    TClientRegionForm *form = openForm();
    select(form, id == "G001" ? form->QZTreeView->topLevelItem(0) : node(form, id));
    if (id == "R1")
        QVERIFY(qz::TQZTreeView::isUnloaded(form->SelectedRegionNode));
    press([&] { form->button_deleteClick(); });
    QCOMPARE(m_presenter.texts(), QStringList{message});
    // R1, R2 and R3 are all still there, so a refusal removed nothing.
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_REGION_TABLE"), QStringLiteral("3"));
}

void TestRegionTree::deleteLeafRemovesNode()
{
    region("R1", "G001", "华东", 1);
    region("R3", "G001", "华北", 2);
    TClientRegionForm *form = openForm();
    QTreeWidgetItem *north = node(form, "R3");
    select(form, north);
    // Selecting a node moves Query to its row, and that is the row the delete then works on.
    QCOMPARE(form->Query->fieldValue("CLIENT_REGION_NAME").toString(), QStringLiteral("华北"));
    form->button_deleteClick();
    // The confirmation is the one text recorded, and the deletion goes ahead with the presenter's
    // answer to it.
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = 'R3'"), QStringLiteral("0"));
    QVERIFY(!node(form, "R3"));
}

void TestRegionTree::outlineLines_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("expected");
    QStringList numbered{QStringLiteral("华东")};
    for (int i = 1; i <= 12; ++i) {
        // With twelve siblings, one-digit numbers get a space after the dot so that the names line
        // up: "  9. 城09" above "  10.城10". The two children below need no such padding.
        numbered << QStringLiteral("  ") + QString::number(i) + (i < 10 ? QStringLiteral(". ") : QStringLiteral(".")) +
                        QStringLiteral("城%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i == 1)
            numbered << QStringLiteral("    1.区一") << QStringLiteral("    2.区二");
    }
    // Printing from a region puts that region first, without number or indent, and leaves out its
    // sibling 华北.
    QTest::newRow("region numbered") << "R1" << 1 << numbered;
    QStringList plainRoot{QStringLiteral("华东")};
    for (int i = 1; i <= 12; ++i) {
        plainRoot << QStringLiteral("  城%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i == 1)
            plainRoot << QStringLiteral("    区一") << QStringLiteral("    区二");
    }
    // Printing from the root gives no line for the root itself. 华北 follows the whole subtree of
    // 华东, as the outline goes depth first.
    plainRoot << QStringLiteral("华北");
    QTest::newRow("root with sequence numbers") << "G001" << 2 << plainRoot;
}

void TestRegionTree::outlineLines()
{
    QFETCH(QString, from);
    QFETCH(int, option);
    QFETCH(QStringList, expected);
    region("R1", "G001", "华东", 1, "东部");
    region("R9", "G001", "华北", 2);
    // Ids sorted as text would put C10 before C2, so the expected order cannot come from the ids.
    for (int i = 1; i <= 12; ++i)
        region(QStringLiteral("C%1").arg(i), "R1", QStringLiteral("城%1").arg(i, 2, 10, QLatin1Char('0')), i);
    region("D1", "C1", "区一", 1);
    region("D2", "C1", "区二", 2);
    TClientRegionForm *form = openForm();
    select(form, from == "G001" ? form->QZTreeView->topLevelItem(0) : node(form, from));
    chooseOption(option);
    form->button_printClick();
    QCOMPARE(printLines(form), expected);
    if (from == "R1") {
        // printLines() has left the query past its last row.
        form->QyPrint->first();
        QCOMPARE(form->QyPrint->fieldValue("NOTE").toString(), QStringLiteral("东部"));
    }
    QVERIFY(PrevForm);
}

void TestRegionTree::cancelledPrintPrintsNothing()
{
    region("R1", "G001", "华东", 1);
    TClientRegionForm *form = openForm();
    select(form, form->QZTreeView->topLevelItem(0));
    // Rejects without touching any control, as closing the dialog would.
    m_presenter.dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    form->button_printClick();
    QVERIFY(form->QyPrint->isEmpty());
    QVERIFY(!PrevForm);
}

void TestRegionTree::regionDialogNeedsBoth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("message");
    // Blanks count as missing input. An empty message marks the case that is accepted.
    QTest::newRow("no number") << "华东" << " " << "必须有排列序号";
    QTest::newRow("no name") << "  " << "3" << "必须有客户区域";
    QTest::newRow("both") << "华东" << "3" << "";
}

void TestRegionTree::regionDialogNeedsBoth()
{
    QFETCH(QString, name);
    QFETCH(QString, order);
    QFETCH(QString, message);
    TSetClientRegionForm dialog;
    dialog.EditRegionName->setText(name);
    dialog.EditOrderId->setText(order);
    dialog.show();
    dialog.Button_ok->click();
    QCOMPARE(m_presenter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Rejected is 0, which is also the result of a dialog that has not finished, so a refusal
    // leaves the dialog open with this value.
    QCOMPARE(dialog.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

QTEST_MAIN(TestRegionTree)
#include "tst_regiontree.moc"
