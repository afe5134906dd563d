// The manager-window base: the first find (cancelled: an empty list), the
// tree condition at the root, an inner node and a leaf, the reload after a
// find with and without the kept tree condition, and the link buttons'
// empty-list message and rights check.

#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "records/TQZManagerForm.h"
#include "shell/ProgramDatabase.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "support/ProgramFixture.h"
#include "support/TempDataRoot.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

namespace {

// A small concrete manager window for the tests: a member list over QZ_CLIENT_TABLE with a region
// tree, one find field and two link buttons. Everything is set in the constructor, so the settings
// are in place before show() asks the first find.
class MemberManager : public TQZManagerForm {
public:
    MemberManager()
    {
        // The text already contains a WHERE clause and gives the table the alias B, which
        // CancelCondition, the sort clauses and UseRegionTree() all refer to. Renaming the alias
        // means changing it in each of them.
        BaseSql = QStringLiteral("SELECT B.CLIENT_REGION_ID,B.CLIENT_ID,B.CLIENT_NAME FROM QZ_CLIENT_TABLE B WHERE "
                                 "B.CLIENT_RECORD_ID IS NOT NULL");
        // Compares the member number with the literal text 'CLIENT_ID', not with the column. No
        // member of init() has that number ('0001' = 'CLIENT_ID' is false), so the query opens
        // normally and has no rows.
        CancelCondition = QStringLiteral("B.CLIENT_ID ='CLIENT_ID'");
        CancelSortClause = QStringLiteral(" ORDER BY B.CLIENT_ID");
        SortOptions = {{QStringLiteral("按编号排序"), QStringLiteral(" ORDER BY B.CLIENT_ID")},
                       {QStringLiteral("按名称排序"), QStringLiteral(" ORDER BY B.CLIENT_NAME")}};
        UseRegionTree(QStringLiteral("B"));
        auto fields = qz::newFieldsDataArray();
        qz::TFieldsData id;
        id.FieldName = QStringLiteral("CLIENT_ID");
        id.DisplayName = QStringLiteral("会员编号");
        id.FieldType = QStringLiteral("C");
        id.FindKind = QStringLiteral("T");
        fields->append(id);
        Query->SetFieldsData(fields);
        FindFormDialog->SetFindFields(fields);
        // The two buttons are set up in opposite ways: card has an empty-list message and no
        // program name, payments a program name and no message. That lets linkButtons() see each
        // check on its own.
        card = AddLinkButton({QStringLiteral("相关会员资料"), QStringLiteral("没有会员记录"), {},
                              [this](const TUserRights &) { ++opened; }});
        payments = AddLinkButton({QStringLiteral("会员付款资料"), {}, QStringLiteral("会员付款资料管理"),
                                  [this](const TUserRights &) { ++opened; }});
    }
    QPushButton *card, *payments;
    // Counts the callbacks of both buttons together, so a test has to read it between clicks to
    // tell which one opened.
    int opened = 0;
};

} // namespace

class TestManagerForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelledFirstFindListsNothing();
    void treeCondition_data();
    void treeCondition();
    void findAfterNodeCoversAllUnlessKept_data();
    void findAfterNodeCoversAllUnlessKept();
    void linkButtons();

private:
    // Walks the query from the first row and so moves its current row. An inactive query also
    // gives an empty list; a test that expects no rows should check isActive() as well.
    QStringList ids(TQZQuery *q)
    {
        QStringList list;
        if (!q->isActive())
            return list;
        for (q->first(); !q->eof(); q->next())
            list << q->fieldByName(QStringLiteral("CLIENT_ID"))->text();
        return list;
    }
    void answerFind(bool ok)
    {
        // Must be set before show() or button_findClick(), which bring up the find dialog. For
        // true the dialog takes all data and its own result is returned; for false, and for any
        // other kind of dialog, the answer is Rejected. The flag is captured by value because the
        // handler outlives this call.
        presenter.dialogHandler = [ok](QDialog *dialog) {
            if (auto *find = qobject_cast<qz::TQZFindForm *>(dialog)) {
                if (!ok)
                    return int(QDialog::Rejected);
                find->takeAllData();
                return find->result();
            }
            return int(QDialog::Rejected);
        };
    }
    // Searches breadth first and expands a node before counting its children, so children created
    // on expansion are found too. For R11 the order is G001, R1, R2, R11. The visited nodes stay
    // expanded, and an unknown id gives nullptr.
    QTreeWidgetItem *node(MemberManager &m, const QString &id)
    {
        QTreeWidgetItem *root = m.QZTreeView->topLevelItem(0);
        root->setExpanded(true);
        QList<QTreeWidgetItem *> todo{root};
        while (!todo.isEmpty()) {
            QTreeWidgetItem *n = todo.takeFirst();
            if (m.QZTreeView->GetNodeId(n) == id)
                return n;
            n->setExpanded(true);
            for (int i = 0; i < n->childCount(); ++i)
                todo << n->child(i);
        }
        return nullptr;
    }
    std::unique_ptr<TempDataRoot> root;
    platform::RecordingDialogPresenter presenter;
};

void TestManagerForm::init()
{
    qz::resetGlobalState();
    // The data folder has to exist before the database is opened; cleanup() goes the other way and
    // closes the database before the folder is released.
    root = std::make_unique<TempDataRoot>();
    QString error;
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    platform::DialogPresenter::install(&presenter);
    presenter.clear();
    // No rights are inserted for this user, which the refusal in linkButtons() depends on.
    qz::CurrentUserId = QStringLiteral("U1");
    // Builds G001 with R1 and R2 below it, and R11 below R1. Each of the three regions gets one
    // member, so the listed numbers show exactly which regions a condition covered.
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, CLIENT_REGION_NAME, PRIOR_ID, ORDER_ID) VALUES "
         "('R1', '东区', 'G001', 1), ('R11', '东区一', 'R1', 1), ('R2', '西区', 'G001', 2)");
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES "
         "('R1', 'M1', '0001', '甲'), ('R11', 'M2', '0002', '乙'), ('R2', 'M3', '0003', 'O''Neil')");
}

void TestManagerForm::cleanup()
{
    platform::DialogPresenter::install(nullptr);
    platform::Database::close(shell::kDatabaseName);
    root.reset();
}

void TestManagerForm::cancelledFirstFindListsNothing()
{
    answerFind(false);
    MemberManager m;
    m.show();
    QVERIFY(m.Query->isActive());
    QVERIFY(ids(m.Query).isEmpty());
    QCOMPARE(m.QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    QCOMPARE(m.SortClause, QStringLiteral(" ORDER BY B.CLIENT_ID")); // no sort question
    // A later find for all data lists everything.
    answerFind(true);
    m.button_findClick();
    QCOMPARE(ids(m.Query), (QStringList{"0001", "0002", "0003"}));
}

void TestManagerForm::treeCondition_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("root") << "G001" << QStringList{"0001", "0002", "0003"};
    QTest::newRow("inner node: itself and below") << "R1" << QStringList{"0001", "0002"};
    QTest::newRow("leaf") << "R11" << QStringList{"0002"};
    QTest::newRow("other branch") << "R2" << QStringList{"0003"};
}

void TestManagerForm::treeCondition()
{
    QFETCH(QString, region);
    QFETCH(QStringList, listed);
    answerFind(true);
    MemberManager m;
    m.show();
    QTreeWidgetItem *n = node(m, region);
    QVERIFY(n);
    // Selecting the item that is already current signals no change in Qt, so the root, if it is
    // current after show(), would not be tested without this step.
    m.QZTreeView->setCurrentItem(m.QZTreeView->topLevelItem(0)->child(0)); // move away first
    m.QZTreeView->setCurrentItem(n);
    QCOMPARE(m.SelectedID, region);
    QCOMPARE(ids(m.Query), listed);
}

void TestManagerForm::findAfterNodeCoversAllUnlessKept_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("as the sales and payments managers") << false << QStringList{"0001", "0002", "0003"};
    QTest::newRow("kept (gift manager)") << true << QStringList{"0001", "0002"};
}

void TestManagerForm::findAfterNodeCoversAllUnlessKept()
{
    QFETCH(bool, keep);
    QFETCH(QStringList, listed);
    answerFind(true);
    MemberManager m;
    m.KeepTreeConditionOnReload = keep;
    m.show();
    m.QZTreeView->setCurrentItem(node(m, "R1"));
    // R1 covers 0001 and 0002, which shows that the node's condition was in force before the find
    // that may drop it.
    QCOMPARE(ids(m.Query).size(), 2);
    m.button_findClick();
    QCOMPARE(ids(m.Query), listed);
}

void TestManagerForm::linkButtons()
{
    answerFind(false);
    MemberManager m;
    m.show();
    // Drops what show() recorded, so that the comparison below sees the messages of the click
    // alone.
    presenter.clear();
    m.card->click();
    QCOMPARE(presenter.texts(), QStringList{QStringLiteral("没有会员记录")});
    m.payments->click(); // an empty list: nothing, not even the rights check
    QCOMPARE(m.opened, 0);
    answerFind(true);
    m.button_findClick();
    presenter.clear();
    m.payments->click(); // no rights for the user
    QCOMPARE(presenter.texts(), QStringList{QStringLiteral("您没有在程序\"会员付款资料管理\"中的权限")});
    // The same user gets through here because card names no program to check rights for; the count
    // of 1 also proves that the refused payments click ran no callback.
    m.card->click();
    QCOMPARE(m.opened, 1);
    QVERIFY(m.card->isEnabled());
}

QTEST_MAIN(TestManagerForm)
#include "tst_managerform.moc"
