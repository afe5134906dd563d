// Stock-in totals over the type tree (by type and by name, under a find
// condition) and the lines behind a total, whose navigation moves the
// totals' row.

#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TIntoEndproductSumForm.h"
#include "products/TSelectIntoEndProductForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Opens the totals window on a small seeded type tree and compares its sum data sets row by row as
// text. The presenter's handler, installed by answerFind(), answers each dialog the window raises:
// find dialogs get all data, given conditions or a cancel, and the lines and print windows go to
// the m_lines and m_print callbacks. answerFind() has to run before openForm(), because the window
// asks for its first find while opening. Tests then switch grouping or tree node by calling the
// form's handlers directly and read QyTypeSum or Query.
class TestIntoSum : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typeSumsFollowTheTree_data();
    void typeSumsFollowTheTree();
    void nameSumsAndKeptResults();
    void cancelledFirstFindShowsNothing();
    void findConditionNarrowsTheSums();
    void linesBehindATotal();
    void accessoryTotals();
    void printByName();

private:
    // Table and column names can't be bound as SQL parameters, so they are put into the text,
    // while the values are bound. The same helper can thus fill the product and the accessory type
    // tables.
    void addType(const char *table, const char *idCol, const char *nameCol, const QString &id, const QString &prior,
                 const QString &name, int order)
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, %3, ORDER_ID) VALUES (?, ?, ?, ?)")
                 .arg(QLatin1String(table), QLatin1String(idCol), QLatin1String(nameCol)),
             {id, prior, name, order});
    }
    // The status defaults to the audited one; a test that filters on STATUS depends on the one
    // line that passes another value.
    void addLine(const QString &id, const QString &type, const QString &name, double number, double money,
                 const QString &status = QStringLiteral("已审核"))
    {
        exec("INSERT INTO QZ_INTO_ENDPRODUCT_TABLE (INTO_RECORD_ID, ENDPRODUCT_TYPE_ID, INTO_DATE, ENDPRODUCT_NAME, "
             "ENDPRODUCT_INTO_NUMBER, ENDPRODUCT_INTO_MONEY, STATUS) VALUES (?, ?, '2026-12-01', ?, ?, ?, ?)",
             {id, type, name, number, money, status});
    }
    // "type|number|money" per row of a sum data set.
    static QStringList rows(platform::DataSet *ds, const QString &key, const QString &number, const QString &money)
    {
        QStringList out;
        // Rewinding first makes the result independent of the row the form left current.
        ds->first();
        while (!ds->eof()) {
            out << ds->fieldByName(key)->text() + "|" + ds->fieldByName(number)->text() + "|" +
                       ds->fieldByName(money)->text();
            ds->next();
        }
        // Leaves the data set on its first row again, which later checks of a single field rely
        // on.
        ds->first();
        return out;
    }
    // Find dialogs answer with all data (or the given conditions); the lines
    // window is handed to `lines`.
    void answerFind(const QStringList &conditions = {}, bool cancel = false)
    {
        // The conditions are captured by value, so they outlive the answerFind() call. The
        // callbacks are read through this when a dialog arrives, so a test may set m_lines or
        // m_print after answerFind().
        m_presenter.dialogHandler = [this, conditions, cancel](QDialog *d) {
            if (auto *find = qobject_cast<qz::TQZFindForm *>(d)) {
                if (cancel)
                    return int(QDialog::Rejected);
                if (conditions.isEmpty()) {
                    // No conditions means all data. To get an empty result a test cancels the find
                    // instead.
                    find->takeAllData();
                } else {
                    find->allData = false;
                    find->conditions = conditions;
                    find->accept();
                }
                // The find form has set its own result by now, through takeAllData() or accept(),
                // and that is passed on.
                return d->result();
            }
            if (auto *print = qobject_cast<TSelectPrintTableForm *>(d)) {
                if (m_print)
                    m_print(print);
                // The callback has already looked at the print window, and Rejected ends it like a
                // cancelled dialog.
                return int(QDialog::Rejected);
            }
            if (auto *lines = qobject_cast<TSelectIntoItemForm *>(d)) {
                if (m_lines)
                    m_lines(lines);
                return int(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        };
    }
    // Both forms are used through their common base, so the helpers below serve products and
    // accessories alike. FormActivate() is called by hand after show(). The form is created on the
    // heap and has to be given to closeForm() at the end of the test.
    TIntoItemSumForm *openForm(bool product = true)
    {
        TIntoItemSumForm *form = product ? static_cast<TIntoItemSumForm *>(new TIntoEndproductSumForm)
                                         : new TIntoAdjunctSumForm;
        form->show();
        form->FormActivate();
        return form;
    }
    // Searches all levels for an exact caption and returns the first hit, or null. The seeded
    // captions are all different, so the first hit is the only one.
    QTreeWidgetItem *node(TIntoItemSumForm *form, const QString &caption)
    {
        auto found = form->QZTreeView->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void selectNode(TIntoItemSumForm *form, const QString &caption)
    {
        QTreeWidgetItem *n = node(form, caption);
        QVERIFY(n);
        // Calls the change handler directly with the node, so the test doesn't depend on the
        // tree's own selection signals.
        form->QZTreeViewChange(n);
    }
    void closeForm(QWidget *form)
    {
        form->close();
        // Runs the deferred deletions still pending at this point. No event loop turns between the
        // steps of a test, so otherwise a form waiting for deletion could still exist when
        // cleanup() closes the database.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    std::function<void(TSelectIntoItemForm *)> m_lines;
    std::function<void(TSelectPrintTableForm *)> m_print;
};

void TestIntoSum::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // The callbacks capture locals of the test that set them by reference, so they mustn't survive
    // into the next test.
    m_lines = nullptr;
    m_print = nullptr;
    const char *t = "BOM_ENDPRODUCT_TYPE_TABLE";
    // The tree is A with children A1 and A2, A11 below A1, then B and the empty C. G001 is the
    // parent of the top-level types.
    addType(t, "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_NAME", "A", "G001", "电器", 1);
    addType(t, "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_NAME", "A1", "A", "电视", 1);
    addType(t, "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_NAME", "A2", "A", "冰箱", 2);
    addType(t, "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_NAME", "A11", "A1", "彩电", 1);
    addType(t, "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_NAME", "B", "G001", "家具", 2);
    addType(t, "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_NAME", "C", "G001", "空类", 3);
    addLine("1", "A", "插座", 1, 10);
    addLine("2", "A1", "电视机", 2, 200);
    addLine("3", "A1", "电视机", 3, 300, QStringLiteral("未审核"));
    addLine("4", "A11", "彩电机", 4, 400);
    addLine("5", "A2", "冰箱甲", 5, 500);
    addLine("6", "B", "桌子", 6, 60);
}

void TestIntoSum::cleanup()
{
    m_fixture.closeDatabase();
}

void TestIntoSum::typeSumsFollowTheTree_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("expected");
    // A1 shows 2 + 3 = 5 pieces and 200 + 300 = 500 money. A11 keeps its own row with 4 and 400
    // and isn't added into its parent A1.
    QTest::newRow("root") << "产品类别"
                          << QStringList{"A|1|10", "A1|5|500", "A11|4|400", "A2|5|500", "B|6|60"};
    QTest::newRow("type with subtree") << "电器" << QStringList{"A|1|10", "A1|5|500", "A11|4|400", "A2|5|500"};
    QTest::newRow("type without lines") << "空类" << QStringList{};
}

void TestIntoSum::typeSumsFollowTheTree()
{
    QFETCH(QString, node);
    QFETCH(QStringList, expected);
    answerFind();
    auto *form = openForm();
    QCOMPARE(form->QZ3DLabel1->text(), QStringLiteral("查找条件："));
    // The window opens with the totals of the whole tree, so the root row needs no selection.
    if (node != QLatin1String("产品类别")) {
        form->QZTreeView->expandAll();
        selectNode(form, node);
    }
    QCOMPARE(rows(form->QyTypeSum, "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_INTO_NUMBER", "ENDPRODUCT_INTO_MONEY"), expected);
    // isVisibleTo() asks whether the grid would show inside its form, so the check doesn't depend
    // on the form itself being on screen.
    QVERIFY(form->DBGrid1->isVisibleTo(form) && !form->DBGrid2->isVisibleTo(form));
    if (expected.isEmpty()) {
        // Drops earlier messages, so the comparison sees just the one raised by asking for the
        // lines of an empty total.
        m_presenter.clear();
        form->SpeedButton1Click();
        QCOMPARE(m_presenter.texts(), QStringList{"没有产品入库记录"});
    } else {
        // The type name is looked up, and nothing reaches the shape table.
        QCOMPARE(form->QyTypeSum->fieldByName("ENDPRODUCT_TYPE_NAME")->text(), QStringLiteral("电器"));
    }
    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    QVERIFY(q.exec("SELECT COUNT(*) FROM QZ_INTO_SUM_ENDPRODUCT_TABLE") && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    closeForm(form);
}

void TestIntoSum::nameSumsAndKeptResults()
{
    answerFind();
    auto *form = openForm();
    form->RadioButton2->setChecked(true);
    // setChecked() doesn't emit clicked(), so the click handler is called explicitly after the
    // button is set.
    form->RadioButton2Click();
    QVERIFY(form->DBGrid2->isVisibleTo(form) && !form->DBGrid1->isVisibleTo(form));
    QCOMPARE(rows(form->Query, "ENDPRODUCT_NAME", "ENDPRODUCT_INTO_NUMBER", "ENDPRODUCT_INTO_MONEY"),
             (QStringList{"冰箱甲|5|500", "彩电机|4|400", "插座|1|10", "桌子|6|60", "电视机|5|500"}));
    form->QZTreeView->expandAll();
    selectNode(form, "电视");
    // The node covers A1 and A11, so the names from both types appear and the rest drop out.
    QCOMPARE(rows(form->Query, "ENDPRODUCT_NAME", "ENDPRODUCT_INTO_NUMBER", "ENDPRODUCT_INTO_MONEY"),
             (QStringList{"彩电机|4|400", "电视机|5|500"}));
    // Back to the type grouping: rebuilt for the node now selected.
    form->RadioButton1->setChecked(true);
    form->RadioButton1Click();
    QCOMPARE(rows(form->QyTypeSum, "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_INTO_NUMBER", "ENDPRODUCT_INTO_MONEY"),
             (QStringList{"A1|5|500", "A11|4|400"}));
    // Switching again on the same node keeps the results without a query.
    const quint64 generation = form->Query->generation();
    form->RadioButton2->setChecked(true);
    form->BuildNameSums();
    QCOMPARE(form->Query->generation(), generation);
    closeForm(form);
}

void TestIntoSum::cancelledFirstFindShowsNothing()
{
    answerFind({}, true);
    auto *form = openForm();
    QCOMPARE(form->QZ3DLabel1->text(), QStringLiteral("查找条件：不显示资料"));
    // A cancelled find still leaves an open data set, so the grid and the row code have something
    // to work on; it just holds no rows.
    QVERIFY(form->QyTypeSum->isActive() && form->QyTypeSum->isEmpty());
    form->QZTreeView->expandAll();
    selectNode(form, "电器");
    // Choosing a node doesn't undo the cancel: the type has lines, but the sums stay empty until a
    // find is accepted.
    QVERIFY(form->QyTypeSum->isEmpty());
    // A find with all data brings the lines back.
    answerFind();
    form->button_findClick();
    // Four rows, for A, A1, A11 and A2: the new find is applied to the node selected while nothing
    // was shown, so B is left out.
    QCOMPARE(form->QyTypeSum->recordCount(), 4);
    closeForm(form);
}

void TestIntoSum::findConditionNarrowsTheSums()
{
    answerFind({QStringLiteral("STATUS = '已审核'")});
    auto *form = openForm();
    // The condition is kept in brackets, so that it stays one unit when joined with others by AND.
    QCOMPARE(form->findCondition(), QStringLiteral("(STATUS = '已审核')"));
    QCOMPARE(rows(form->QyTypeSum, "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_INTO_NUMBER", "ENDPRODUCT_INTO_MONEY"),
             (QStringList{"A|1|10", "A1|2|200", "A11|4|400", "A2|5|500", "B|6|60"}));
    closeForm(form);
}

void TestIntoSum::linesBehindATotal()
{
    answerFind();
    auto *form = openForm();
    QStringList seen;
    QStringList messages;
    // Runs inside SpeedButton1Click(), while the locals it captures by reference are still alive.
    // It notes the label and the listed record ids after each move, so one comparison at the end
    // covers the whole walk.
    m_lines = [&](TSelectIntoItemForm *lines) {
        lines->show();
        auto ids = [&] {
            QStringList out;
            // Walks the lines, not the totals: this moves the window's own Query and leaves the
            // current total alone.
            lines->Query->first();
            while (!lines->Query->eof()) {
                out << lines->Query->fieldByName("INTO_RECORD_ID")->text();
                lines->Query->next();
            }
            return out.join(",");
        };
        seen << lines->Label1->text() + ":" + ids();
        lines->button1_nextClick();
        seen << lines->Label1->text() + ":" + ids();
        lines->button1_lastClick();
        m_presenter.clear();
        // Already on the last total, so this has to raise the message and leave label and lines as
        // they were.
        lines->button1_nextClick();
        messages = m_presenter.texts();
        seen << lines->Label1->text() + ":" + ids();
        // Its own find replaces the totals' condition at once.
        m_presenter.dialogHandler = [](QDialog *d) {
            auto *find = qobject_cast<qz::TQZFindForm *>(d);
            find->allData = false;
            find->conditions = {QStringLiteral("STATUS = '未审核'")};
            find->accept();
            return d->result();
        };
        lines->button1_firstClick();
        lines->button1_nextClick();
        lines->button_findClick();
        seen << lines->Label1->text() + ":" + ids();
        lines->close();
    };
    form->SpeedButton1Click();
    // Type rows list exactly their own type's lines.
    QCOMPARE(seen, (QStringList{"电器:1", "电视:2,3", "家具:6", "电视:3"}));
    QCOMPARE(messages, QStringList{"已到最后一个纪录"});
    QVERIFY(form->SpeedButton1->isEnabled());
    // The totals window's row stays where the lines left it.
    QCOMPARE(form->QyTypeSum->fieldByName("ENDPRODUCT_TYPE_ID")->text(), QStringLiteral("A1"));
    closeForm(form);
}

// Uses the accessory form behind the same base class. The captions, the tables and the ADJUNCT_
// column names differ, while the helpers and the steps are the ones used for products.
void TestIntoSum::accessoryTotals()
{
    addType("QZ_ADJUNCT_TYPE_TABLE", "ADJUNCT_TYPE_ID", "ADJUNCT_TYPE_NAME", "X", "G001", "线材", 1);
    exec("INSERT INTO QZ_INTO_ADJUNCT_TABLE (INTO_RECORD_ID, ADJUNCT_TYPE_ID, INTO_DATE, ADJUNCT_NAME, "
         "ADJUNCT_INTO_NUMBER, ADJUNCT_INTO_MONEY, STATUS) VALUES ('1', 'X', '2026-12-01', '电源线', 7, 70, '已审核')");
    answerFind();
    auto *form = openForm(false);
    QCOMPARE(form->windowTitle(), QStringLiteral("配件入库统计报表窗口"));
    QCOMPARE(form->RadioButton1->text(), QStringLiteral("按配件类别汇总"));
    QCOMPARE(rows(form->QyTypeSum, "ADJUNCT_TYPE_ID", "ADJUNCT_INTO_NUMBER", "ADJUNCT_INTO_MONEY"),
             QStringList{"X|7|70"});
    // The type name isn't stored in the seeded stock-in line, which has just the type id X, so it
    // must come from the type table.
    QCOMPARE(form->QyTypeSum->fieldByName("ADJUNCT_TYPE_NAME")->text(), QStringLiteral("线材"));
    closeForm(form);
}

void TestIntoSum::printByName()
{
    answerFind();
    auto *form = openForm();
    form->RadioButton2->setChecked(true);
    form->RadioButton2Click();
    QStringList seen;
    int shown = 0;
    m_print = [&](TSelectPrintTableForm *p) {
        ++shown;
        // Collects the settings as strings, so one comparison checks them all. The footer fields
        // hold finished totals: 1 + 2 + 3 + 4 + 5 + 6 = 21 pieces and 10 + 200 + 300 + 400 + 500 +
        // 60 = 1470 money.
        seen << p->PrintIndex << p->TemplateFolder << QString::number(p->ExcelFields.size())
             << p->ExcelFields.at(0).FieldName + "/" + p->ExcelFields.at(0).Caption
             << p->ExcelFooterFields.at(1).FieldName + "/" + p->ExcelFooterFields.at(2).FieldName
             << p->QZExcel->ReportName;
        // The print window must work on the very data set the grid shows, so the pointers are
        // compared, not the contents.
        QVERIFY(p->KeptDataSet == form->Query);
    };
    form->button_printClick();
    QCOMPARE(shown, 1); // only the grouping shown prints
    QCOMPARE(seen, (QStringList{"2IntoEndproductSumForm", qz::DatabasePath, "48", "ENDPRODUCT_NAME/产品名称",
                                "21/1470", "产品入库数据统计报表"}));
    closeForm(form);
}

QTEST_MAIN(TestIntoSum)
#include "tst_intosum.moc"
