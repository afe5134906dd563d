// The item pickers: the list of the selected type's subtree, the list kept
// between showings (its rows' values read again) and reloaded after a find, adding on a type (refused on
// the root and without types), the name check, the manage right and the
// stock lock, OK on an empty list, and the attachment cascade on delete.

#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "products/CatalogueRules.h"
#include "products/ItemKind.h"
#include "products/TSelectItemEditForm.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Works on the picker forms directly: a test writes types and items with SQL, sets the rights with
// grant(), opens a picker and calls its handlers, then compares the listed names, the recorded
// messages and the stored rows. The picker's Query is both its list and the record being edited,
// so helpers that walk it also move the current row. Several tests change the tables behind an
// open form to see what it reads again. Each form is deleted before cleanup() closes the database.
class TestItemPicker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listFollowsTypeSubtree_data();
    void listFollowsTypeSubtree();
    void addOnTypeAndNameCheck_data();
    void addOnTypeAndNameCheck();
    void addRefusals();
    void manageRightAndStockLock_data();
    void manageRightAndStockLock();
    void okNeedsAnItem();
    void deleteRemovesAttachmentRows();
    void failedDeleteKeepsAttachments_data();
    void failedDeleteKeepsAttachments();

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
    // `add` switches the add, edit and delete rights together, while `manage` sets only
    // CURRENCY_RIGHT. Old rows are removed first, so a second call replaces the rights instead of
    // adding to them.
    void grant(const products::ItemKind &k, bool add, bool manage)
    {
        const QString yes = QStringLiteral("是"), no = QStringLiteral("否");
        exec("DELETE FROM SYS_RIGHT_TABLE");
        exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) SELECT 'U1', p.COMPOSE_ID, p.PROGRAM_ID, ?, ?, "
             "?, '是', '是', '否', ? FROM SYS_PROGRAM_TABLE p JOIN SYS_COMPOSE_TABLE c ON c.COMPOSE_ID = p.COMPOSE_ID "
             "WHERE c.COMPOSE_NAME = ? AND p.PROGRAM_NAME = ?",
             {add ? yes : no, add ? yes : no, add ? yes : no, manage ? yes : no, products::StockGroup,
              k.catalogueProgram});
        // INSERT ... SELECT succeeds even when it finds no matching program, so the count catches
        // a grant that inserted nothing. A failure here returns from grant() only, and the calling
        // test goes on with the failure recorded.
        QCOMPARE(value("SELECT COUNT(*) FROM SYS_RIGHT_TABLE"), "1");
    }
    void addType(const products::ItemKind &k, const QString &id, const QString &parent, int order,
                 const QString &name)
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, %3, ORDER_ID) VALUES (?, ?, ?, ?)")
                 .arg(k.typeTable, k.typeIdColumn, k.typeNameColumn),
             {id, parent, name, order});
    }
    void addItem(const products::ItemKind &k, const QString &id, const QString &type, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, ENDSTORE) VALUES (?, ?, ?, 1)")
                 .arg(k.masterTable, k.recordIdColumn, k.typeIdColumn, k.nameColumn)
                 .replace("ENDSTORE", k.storeColumn),
             {id, type, name});
    }
    // One item per type: C1 in T1, C2 in its child T2 and C3 in the separate T3. Selecting T1 must
    // therefore list two items, and the root three.
    void fixture(const products::ItemKind &k)
    {
        addType(k, "T1", "G001", 1, "电器");
        addType(k, "T2", "T1", 1, "电视");
        addType(k, "T3", "G001", 2, "家具");
        addItem(k, "C1", "T1", "甲");
        addItem(k, "C2", "T2", "乙");
        addItem(k, "C3", "T3", "丙");
    }
    TSelectItemEditForm *open(bool product)
    {
        TSelectItemEditForm *f = product ? static_cast<TSelectItemEditForm *>(new TSelectEndproductEditForm)
                                         : static_cast<TSelectItemEditForm *>(new TSelectAdjunctEditForm);
        f->show();
        return f;
    }
    // Looks below `from` only, so the root is never returned, and gives nullptr for an id that is
    // not in the tree. Each level is expanded before its children are counted.
    QTreeWidgetItem *node(TSelectItemEditForm *f, const QString &id, QTreeWidgetItem *from = nullptr)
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
    // Leaves the query past its last row, so a caller that needs a current row has to locate it
    // again. The names are sorted by character code, which makes the result independent of the
    // query's order: 丁, 丙, 乙, 甲.
    QStringList names(TSelectItemEditForm *f)
    {
        QStringList out;
        const QString col = f->Kind.nameColumn;
        for (f->Query->first(); !f->Query->eof(); f->Query->next())
            out << f->Query->fieldByName(col)->text();
        out.sort();
        return out;
    }
    // Sends the text as a key press over the selected content, so the edit handles it as the
    // user's typing and not as a value set by the program.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &key);
    }

    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so the order of these two declarations matters.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

// U1 is the id that grant() writes, and the user name is what a saved row shows in CREATE_NAME.
// The data root is taken from the fixture once it has been reset, so that it names the folder of
// the current test.
void TestItemPicker::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    qz::CurrentUserId = QStringLiteral("U1");
    qz::CurrentUserName = QStringLiteral("操作员");
    qz::DataRootPath = m_fixture.root->path();
}

void TestItemPicker::cleanup()
{
    m_fixture.closeDatabase();
}

void TestItemPicker::listFollowsTypeSubtree_data()
{
    QTest::addColumn<bool>("product");
    QTest::newRow("product") << true;
    QTest::newRow("accessory") << false;
}

void TestItemPicker::listFollowsTypeSubtree()
{
    QFETCH(bool, product);
    const products::ItemKind &k = kindOf(product);
    fixture(k);
    grant(k, true, false);
    auto *f = open(product);
    // No type has been selected yet, so the items of the whole tree are listed.
    QCOMPARE(names(f), (QStringList{"丙", "乙", "甲"}));
    f->QZTreeView->setCurrentItem(node(f, "T1"));
    QCOMPARE(f->TypeID, QStringLiteral("T1"));
    // 乙 belongs to T2, a child of T1, and is listed with T1's own 甲; 丙 in T3 drops out.
    QCOMPARE(names(f), (QStringList{"乙", "甲"}));

    // Showing again keeps the list and the row.
    f->Query->locate(k.nameColumn, QStringLiteral("乙"));
    f->hide();
    f->show();
    QCOMPARE(f->Query->fieldByName(k.nameColumn)->text(), QStringLiteral("乙"));
    // The kept rows show today's values: the stock moved by a verified sale.
    exec("UPDATE " + k.masterTable + " SET " + k.storeColumn + " = 13 WHERE " + k.nameColumn + " = '乙'");
    f->hide();
    f->show();
    QCOMPARE(names(f), (QStringList{"乙", "甲"}));
    f->Query->locate(k.nameColumn, QStringLiteral("乙"));
    QCOMPARE(f->Query->fieldByName(k.storeColumn)->text(), QStringLiteral("13"));
    // Moves to another row than before, to check that reading the values again does not shift the
    // current one.
    f->Query->locate(k.nameColumn, QStringLiteral("甲"));
    f->hide();
    f->show();
    QCOMPARE(f->Query->fieldByName(k.nameColumn)->text(), QStringLiteral("甲"));

    // A find lists what it found; the next showing lists the type again.
    m_presenter.dialogHandler = [](QDialog *d) {
        if (auto *form = qobject_cast<qz::TQZFindSimpleForm *>(d)) {
            form->takeAllData();
            return form->result();
        }
        return int(QDialog::Rejected);
    };
    f->button_findClick();
    // The find takes all data but still shows only the two items of the T1 subtree.
    QCOMPARE(names(f), (QStringList{"乙", "甲"}));
    // Added while the found list is on show. 丁 can appear after the next showing only if the list
    // is loaded again, not merely if the values of the kept rows are refreshed. Its type T2 places
    // it within the selected T1.
    exec("INSERT INTO " + k.masterTable + " (" + k.recordIdColumn + ", " + k.typeIdColumn + ", " + k.nameColumn +
         ") VALUES ('C4', 'T2', '丁')");
    f->hide();
    f->show();
    QCOMPARE(names(f), (QStringList{"丁", "乙", "甲"}));
    delete f;
}

void TestItemPicker::addOnTypeAndNameCheck_data()
{
    QTest::addColumn<bool>("product");
    QTest::newRow("product") << true;
    QTest::newRow("accessory") << false;
}

void TestItemPicker::addOnTypeAndNameCheck()
{
    QFETCH(bool, product);
    const products::ItemKind &k = kindOf(product);
    fixture(k);
    grant(k, true, false);
    auto *f = open(product);
    // A type added after the picker opened: the new row still gets its name.
    addType(k, "T4", "G001", 3, "新类");
    // The open form does not notice the row added by SQL, so the node is put into its tree by
    // hand, with the same id and name.
    f->QZTreeView->AddTreeNode(f->QZTreeView->topLevelItem(0), "新类", "T4");
    f->QZTreeView->setCurrentItem(node(f, "T4"));
    f->button_addClick();
    QCOMPARE(f->Query->fieldByName(k.typeIdColumn)->text(), QStringLiteral("T4"));
    QCOMPARE(f->Query->fieldByName(k.typeNameColumn)->text(), QStringLiteral("新类"));
    type(f->QZDBEdit3, "5");
    type(f->QZDBEdit2, "丙"); // the name of an item of another type
    m_presenter.clear();
    // The refused save leaves by throwing platform::Abort after its message. The record must still
    // be in edit state then, so that the name can be corrected and saved again, as the next lines
    // do.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, f->button_saveClick());
    QCOMPARE(m_presenter.texts(), QStringList{k.pickerDuplicateName});
    QVERIFY(f->Query->isEditing());
    type(f->QZDBEdit2, "戊");
    f->button_saveClick();
    // Type id and creator are joined into one text: T4 comes from the selected node, and 操作员 from
    // the current user.
    QCOMPARE(value("SELECT " + k.typeIdColumn + " || CREATE_NAME FROM " + k.masterTable + " WHERE " + k.nameColumn +
                   " = '戊'"),
             QStringLiteral("T4操作员"));
    delete f;
}

void TestItemPicker::addRefusals()
{
    const products::ItemKind &k = products::productKind();
    // The add right is given, so both refusals below come from the tree's state and not from
    // missing rights.
    grant(k, true, false);
    auto *f = open(true);
    f->button_addClick();
    QCOMPARE(m_presenter.texts(), QStringList{k.noTypesYet});
    delete f;

    // The types are added only after the first picker is gone; the second one reads them on
    // opening. That separates "no types at all" from "types exist, but the root is selected".
    fixture(k);
    f = open(true);
    m_presenter.clear();
    f->button_addClick(); // the root is selected
    QCOMPARE(m_presenter.texts(), QStringList{"必须选择一个产品类别节点"});
    QVERIFY(!f->Query->isEditing());
    delete f;
}

void TestItemPicker::manageRightAndStockLock_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("useStock");
    QTest::addColumn<bool>("stockEditable");
    // The stock box is locked only in the first row. With stock-in off a product stays editable,
    // and an accessory stays editable even with its switch on.
    QTest::newRow("product, manage, stock-in on") << true << true << true << false;
    QTest::newRow("product, no manage, stock-in off") << true << false << false << true;
    QTest::newRow("accessory, stock-in on") << false << true << true << true;
}

void TestItemPicker::manageRightAndStockLock()
{
    QFETCH(bool, product);
    QFETCH(bool, manage);
    QFETCH(bool, useStock);
    QFETCH(bool, stockEditable);
    const products::ItemKind &k = kindOf(product);
    fixture(k);
    grant(k, true, manage);
    // Both switches get the same value before the picker is built, so the accessory case is tested
    // with its own switch really on.
    qz::UseProductStock = useStock;
    qz::UseAdjunctStock = useStock;
    auto *f = open(product);
    QCOMPARE(f->QZDBComboEdit11->buttonVisible(), manage);
    // Three states: -1 when the grid has no COST_PRICE column, 0 when it is hidden, 1 when it is
    // shown. Starting at -1 makes a missing column fail in both cases instead of passing as
    // hidden.
    int costColumn = -1;
    for (const auto &fd : *f->DBGrid->GridFieldsData())
        if (fd.FieldName == "COST_PRICE")
            costColumn = fd.Visible ? 1 : 0;
    QCOMPARE(costColumn, manage ? 1 : 0);
    // Adding on the root is refused, so a real type has to be selected first.
    f->QZTreeView->setCurrentItem(node(f, "T1"));
    f->button_addClick();
    QCOMPARE(!f->QZDBEdit3->isReadOnly(), stockEditable);
    // A locked stock starts at 0, so that the required stock never blocks a save.
    if (!stockEditable) {
        QCOMPARE(f->Query->fieldByName(k.storeColumn)->text(), QStringLiteral("0"));
        // Only the name is typed. The save can succeed because the locked stock already holds 0.
        type(f->QZDBEdit2, "新品");
        f->button_saveClick();
        QCOMPARE(value("SELECT " + k.storeColumn + " FROM " + k.masterTable + " WHERE " + k.nameColumn + " = '新品'"),
                 "0");
    } else {
        // Ends the insert that was begun above, so the form is not deleted with an open edit.
        f->button_cancelClick();
    }
    delete f;
}

void TestItemPicker::okNeedsAnItem()
{
    const products::ItemKind &k = products::adjunctKind();
    addType(k, "T1", "G001", 1, "空类");
    grant(k, true, false);
    auto *f = open(false);
    f->QZTreeView->setCurrentItem(node(f, "T1"));
    // T1 has no items, so OK has nothing to return: it must give the message and leave the result
    // at Rejected.
    QVERIFY(f->Query->isEmpty());
    f->button_OkClick();
    QCOMPARE(m_presenter.texts(), QStringList{"必须选择一个配件"});
    QCOMPARE(f->result(), int(QDialog::Rejected));
    delete f;
}

// No stored files are created for these two rows, so the delete also has to get through when the
// files are not on disk.
void TestItemPicker::deleteRemovesAttachmentRows()
{
    const products::ItemKind &k = products::productKind();
    fixture(k);
    grant(k, true, false);
    exec("INSERT INTO QZ_ENDPRODUCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ENDPRODUCT_RECORD_ID, FILE_TITLE_NAME) "
         "VALUES ('I1', 'C1', '说明')");
    exec("INSERT INTO QZ_ENDPRODUCT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, ENDPRODUCT_RECORD_ID, "
         "PICTURE_TITLE_NAME) VALUES ('H1', 'C1', '图')");
    auto *f = open(true);
    QVERIFY(f->Query->locate(k.recordIdColumn, QStringLiteral("C1")));
    f->button_deleteClick();
    QCOMPARE(value("SELECT COUNT(*) FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'C1'"), "0");
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_ENDPRODUCT_MASTER_FILE_TABLE"), "0");
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_ENDPRODUCT_MASTER_PICTURE_TABLE"), "0");
    delete f;
}

void TestItemPicker::failedDeleteKeepsAttachments_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<bool>("itemDeleteFails");
    QTest::newRow("product, delete fails") << true << true;
    QTest::newRow("accessory, delete fails") << false << true;
    QTest::newRow("product, deleted") << true << false;
}

// The item, its document and picture rows go in one transaction, their
// files after it: when the item's own delete fails, rows and files stay.
void TestItemPicker::failedDeleteKeepsAttachments()
{
    QFETCH(bool, product);
    QFETCH(bool, itemDeleteFails);
    const products::ItemKind &k = kindOf(product);
    fixture(k);
    grant(k, true, false);
    exec(QStringLiteral("INSERT INTO %1 (FILE_RECORD_ID, %2, FILE_TITLE_NAME) VALUES ('I1', 'C1', '说明')")
             .arg(k.fileTable, k.recordIdColumn));
    exec(QStringLiteral("INSERT INTO %1 (PICTURE_RECORD_ID, %2, PICTURE_TITLE_NAME) VALUES ('H1', 'C1', '图')")
             .arg(k.pictureTable, k.recordIdColumn));
    QVERIFY(QDir().mkpath(products::AttachmentFolder()));
    // Each file carries its record id as its name and is closed when `f` goes out of scope, before
    // the delete runs.
    for (const char *name : {"I1", "H1"}) {
        QFile f(products::AttachmentFolder() + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The trigger stops only the item's own DELETE. Attachment rows removed earlier in the same
    // transaction would survive only if the picker rolls it back.
    if (itemDeleteFails)
        exec(QStringLiteral("CREATE TRIGGER NO_DEL BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'no'); END")
                 .arg(k.masterTable));
    auto *f = open(product);
    QVERIFY(f->Query->locate(k.recordIdColumn, QStringLiteral("C1")));
    // The failing delete may throw. Swallowing everything lets the checks below run in both cases,
    // and they decide the result: a delete that failed unexpectedly would still show up as a count
    // of 1 instead of 0.
    try {
        f->button_deleteClick();
    } catch (...) {
    }
    const QString keep = itemDeleteFails ? "1" : "0";
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.masterTable + " WHERE " + k.recordIdColumn + " = 'C1'"), keep);
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.fileTable), keep);
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.pictureTable), keep);
    // The files must share the fate of the rows: still there when the item's delete failed, gone
    // when it went through.
    QCOMPARE(QFile::exists(products::AttachmentFolder() + "I1"), itemDeleteFails);
    QCOMPARE(QFile::exists(products::AttachmentFolder() + "H1"), itemDeleteFails);
    delete f;
}

QTEST_MAIN(TestItemPicker)
#include "tst_itempicker.moc"
