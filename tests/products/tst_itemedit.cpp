// The item edit dialog on the catalogue window's data set: opened for add
// (the selected type, its path in the header), browsing (type button off,
// cost price shown but not changed), the manage right, changing the type
// and cancelling, and the path at the ends of the list.

#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZTreeView.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "products/CatalogueRules.h"
#include "products/TCostPriceForm.h"
#include "products/TEditItemForm.h"
#include "products/TItemCatalogueForm.h"
#include "products/TSelectTypeForm.h"
#include "shell/pickers/TSelectEditForm.h"
#include "core/QZEdits.h"
#include "shell/ProgramDatabase.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Drives the edit dialog through the catalogue form that opens it, never by building it directly.
// A test fills the tables with fixture(), gives user U1 rights with grant(), opens a catalogue,
// installs a step with onDialog() and only then triggers the add, edit or double-click handler.
// The presenter runs the step while that handler is still busy, so results leave the step through
// captured locals and are compared once the handler returns, together with the stored rows.
// Dialogs opened from the edit dialog go to m_inner, which has to be set before the handler runs.
class TestItemEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openedForAdd_data();
    void openedForAdd();
    void browsingAndManageRight_data();
    void browsingAndManageRight();
    void typeChangeThenCancel();
    void pathAtTheEnds();
    void warrantyPick_data();
    void warrantyPick();
    void deleteIsOneStep_data();
    void deleteIsOneStep();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // The row is built by INSERT ... SELECT from the program tables, so a program name that
    // matches nothing inserts no row and raises no SQL error; the user then simply has no rights.
    // Only the last right, CURRENCY_RIGHT, follows `manage`; VERIFY_RIGHT is always refused and
    // the others are always given.
    void grant(const QString &program, bool manage)
    {
        exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) SELECT 'U1', p.COMPOSE_ID, p.PROGRAM_ID, '是', "
             "'是', '是', '是', '是', '否', ? FROM SYS_PROGRAM_TABLE p JOIN SYS_COMPOSE_TABLE c ON c.COMPOSE_ID = "
             "p.COMPOSE_ID WHERE c.COMPOSE_NAME = ? AND p.PROGRAM_NAME = ?",
             {manage ? QStringLiteral("是") : QStringLiteral("否"), products::StockGroup, program});
    }
    // Builds the tree G001 > T1 > T2 with T3 beside T1, then item C1 (甲, cost 7) in T2 and C2 (乙,
    // cost 8) with an empty type. The depth of T2 gives a path of two names, and C2 gives an empty
    // path.
    void fixture(const products::ItemKind &k)
    {
        const QString types = QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, %3, ORDER_ID) VALUES (?, ?, ?, ?)")
                                  .arg(k.typeTable, k.typeIdColumn, k.typeNameColumn);
        exec(types, {"T1", "G001", "电器", 1});
        exec(types, {"T2", "T1", "电视", 1});
        exec(types, {"T3", "G001", "家具", 2});
        const QString items = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, COST_PRICE, SELL_PRICE) VALUES (?, ?, ?, 1, ?, 2)")
                                  .arg(k.masterTable, k.recordIdColumn, k.typeIdColumn, k.nameColumn, k.storeColumn);
        exec(items, {"C1", "T2", "甲", 7});
        exec(items, {"C2", "", "乙", 8});
    }
    // Depth-first search by node id. The starting node itself is not compared, so asking for the
    // root's id gives nullptr, as does an unknown id. The tree must already have a top-level item,
    // because `from` is used at once.
    QTreeWidgetItem *node(TItemCatalogueForm *f, const QString &id, QTreeWidgetItem *from = nullptr)
    {
        if (!from)
            from = f->QZTreeView->topLevelItem(0);
        // Expanded before the children are counted, so that children added in response to the
        // expansion are searched too.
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
    // Replaces the whole text by selecting it first and sending one key press that carries the new
    // text. The edit therefore sees keyboard input rather than setText(), and Chinese text needs
    // no key code of its own.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &key);
    }
    // Runs `step` on the edit dialog when the catalogue opens it.
    void onDialog(std::function<void(TEditItemForm *)> step)
    {
        m_presenter.dialogHandler = [this, step](QDialog *d) {
            if (auto *dialog = qobject_cast<TEditItemForm *>(d)) {
                dialog->show();
                step(dialog);
                // A step may leave the record in edit or insert state; cancelling here keeps a
                // half-made change from outliving the dialog.
                if (dialog->EditDataSet->isEditing())
                    dialog->button_cancelClick();
                dialog->hide();
                return int(QDialog::Rejected);
            }
            // Anything that is not the edit dialog lands here. With no m_inner set, it is answered
            // as rejected, so an unexpected dialog cannot stall the test.
            if (m_inner)
                return m_inner(d);
            return int(QDialog::Rejected);
        };
    }
    // The casts give both branches of the conditional one common pointer type, which two sibling
    // classes would not have by themselves.
    TItemCatalogueForm *open(bool product)
    {
        TItemCatalogueForm *f = product ? static_cast<TItemCatalogueForm *>(new TEndProductForm)
                                        : static_cast<TItemCatalogueForm *>(new TAdjunctForm);
        f->show();
        return f;
    }
    // No event loop runs between the tests' steps, so a deletion deferred by close() would stay
    // queued. Sending the DeferredDelete events here carries it out before cleanup() closes the
    // database.
    void closeForm(TItemCatalogueForm *f)
    {
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    support::ProgramFixture m_fixture;
    // Refers into m_fixture, which must therefore stay declared before it.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    std::function<int(QDialog *)> m_inner; // dialogs opened from the edit dialog
};

// The database has to be open before the rights are wiped. Starting from an empty rights table
// means the row added by grant() is the only one in force, and U1 is the user id which that row
// names.
void TestItemEdit::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    m_inner = nullptr;
    qz::CurrentUserId = QStringLiteral("U1");
    qz::CurrentUserName = QStringLiteral("操作员");
    exec("DELETE FROM SYS_RIGHT_TABLE");
}

void TestItemEdit::cleanup()
{
    m_fixture.closeDatabase();
}

void TestItemEdit::openedForAdd_data()
{
    QTest::addColumn<bool>("product");
    QTest::newRow("product") << true;
    QTest::newRow("accessory") << false;
}

void TestItemEdit::openedForAdd()
{
    QFETCH(bool, product);
    const products::ItemKind &k = product ? products::productKind() : products::adjunctKind();
    fixture(k);
    grant(k.catalogueProgram, false);
    auto *f = open(product);
    f->QZTreeView->setCurrentItem(node(f, "T2"));
    // Filled inside the step. If the dialog never opened, the empty header and the false flag
    // would fail the comparisons after the click.
    QString header;
    bool typeButton = false;
    onDialog([&](TEditItemForm *d) {
        QCOMPARE(d->EditDataSet->state(), platform::DataSet::State::Insert);
        header = d->Label24->Caption();
        typeButton = d->Button_Print->isEnabled();
        QCOMPARE(d->Button_Print->text(), k.rootCaption);
        type(d->QZDBEdit3, "丙");
        type(d->QZDBComboEdit11, "9.5");
        d->button_saveClick();
    });
    f->button_addClick();
    // T2 lies under T1, so the path is 电器 followed by 电视, with no separator and without the root's
    // caption.
    QCOMPARE(header, QStringLiteral("电器电视"));
    QVERIFY(typeButton);
    // Three columns joined in one query: the type taken from the selected node, the typed price
    // and the current user's name. A NULL in one of them makes the whole SQL expression NULL,
    // which reads as an empty string and fails.
    QCOMPARE(value("SELECT " + k.typeIdColumn + " || '/' || SELL_PRICE || '/' || CREATE_NAME FROM " + k.masterTable +
                   " WHERE " + k.nameColumn + " = '丙'"),
             QStringLiteral("T2/9.5/操作员"));
    // The catalogue's grid follows: the new row is there and current.
    QCOMPARE(f->Query->fieldByName(k.nameColumn)->text(), QStringLiteral("丙"));
    closeForm(f);
}

void TestItemEdit::browsingAndManageRight_data()
{
    QTest::addColumn<bool>("manage");
    QTest::newRow("manage") << true;
    QTest::newRow("no manage") << false;
}

void TestItemEdit::browsingAndManageRight()
{
    QFETCH(bool, manage);
    const products::ItemKind &k = products::productKind();
    fixture(k);
    grant(k.catalogueProgram, manage);
    auto *f = open(true);
    QVERIFY(f->Query->locate(k.nameColumn, QStringLiteral("甲")));
    bool costEditable = false;
    m_inner = [&](QDialog *d) {
        auto *cost = qobject_cast<TCostPriceForm *>(d);
        if (!cost)
            return int(QDialog::Rejected);
        cost->show();
        costEditable = cost->Editable;
        // The new price is set and confirmed whether or not the form is editable. In browsing the
        // row must still hold 7 afterwards; in editing the same input must arrive as 99.
        cost->QZEdit1->setText("99");
        cost->Button_ok->click();
        return cost->result();
    };
    // typeButton starts as true, the opposite of what is expected, so that a dialog which never
    // opened cannot pass the check.
    bool buttonShown = false, typeButton = true;
    onDialog([&](TEditItemForm *d) {
        QCOMPARE(d->EditDataSet->state(), platform::DataSet::State::Browse);
        typeButton = d->Button_Print->isEnabled();
        buttonShown = d->QZDBComboEdit11->buttonVisible();
        if (buttonShown)
            d->QZDBComboEdit11ButtonClick();
    });
    f->DBGrid1DblClick();
    QVERIFY(!typeButton);
    QCOMPARE(buttonShown, manage);
    QVERIFY(!costEditable);
    QCOMPARE(value("SELECT COST_PRICE FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'C1'"), "7");

    // Editing with the manage right: the price typed in the dialog reaches the row.
    if (manage) {
        // Replaces the browsing step, while m_inner stays in place and overwrites costEditable.
        // The cost form only hands its price to the dialog, so the save has to follow it before
        // the table shows 99.
        onDialog([&](TEditItemForm *d) {
            d->QZDBComboEdit11ButtonClick();
            d->button_saveClick();
        });
        f->button_editClick();
        QVERIFY(costEditable);
        QCOMPARE(value("SELECT COST_PRICE FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'C1'"), "99");
    }
    closeForm(f);
}

void TestItemEdit::typeChangeThenCancel()
{
    const products::ItemKind &k = products::adjunctKind();
    fixture(k);
    grant(k.catalogueProgram, false);
    auto *f = open(false);
    QVERIFY(f->Query->locate(k.nameColumn, QStringLiteral("甲")));
    m_inner = [](QDialog *d) {
        auto *picker = qobject_cast<TSelectTypeForm *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        // T3 has ORDER_ID 2 under the root and T1 has 1, so T3 is the second child, index 1.
        picker->QZTreeView->setCurrentItem(picker->QZTreeView->topLevelItem(0)->child(1)); // T3
        picker->Button_okClick();
        return picker->result();
    };
    QStringList headers;
    onDialog([&](TEditItemForm *d) {
        headers << d->Label24->Caption();
        d->Button_PrintClick();
        headers << d->Label24->Caption() << d->EditDataSet->fieldByName(k.typeNameColumn)->text();
        d->button_cancelClick();
        headers << d->Label24->Caption();
    });
    f->button_editClick();
    // Before the pick, the header shows the path of T2. After it, both the header and the type
    // name field show 家具, a single name because T3 hangs directly under the root. Cancelling must
    // bring the old path back, and the stored type stays T2.
    QCOMPARE(headers, (QStringList{"电器电视", "家具", "家具", "电器电视"}));
    QCOMPARE(value("SELECT ADJUNCT_TYPE_ID FROM QZ_ENDPRODUCT_ADJUNCT_TABLE WHERE ADJUNCT_RECORD_ID = 'C1'"), "T2");
    closeForm(f);
}

void TestItemEdit::pathAtTheEnds()
{
    const products::ItemKind &k = products::productKind();
    fixture(k);
    grant(k.catalogueProgram, false);
    auto *f = open(true);
    f->Query->first(); // 甲 (T2), then 乙 without a type
    QStringList seen;
    onDialog([&](TEditItemForm *d) {
        // Cleared inside the step, so that text 0 can only come from the click on prior. If no
        // message appeared, value(0) yields an empty string and the comparison fails without
        // reading out of range.
        m_presenter.clear();
        d->button1_priorClick();
        seen << m_presenter.texts().value(0) << d->Label24->Caption();
        d->button1_nextClick();
        seen << d->Label24->Caption();
    });
    f->DBGrid1DblClick();
    // Prior on the first record gives the message and stays on 甲, so its path is unchanged. Next
    // moves to 乙, whose empty type must clear the header instead of leaving the previous path
    // there.
    QCOMPARE(seen, (QStringList{"已到第一个纪录", "电器电视", ""}));
    closeForm(f);
}

void TestItemEdit::warrantyPick_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("picks");
    QTest::newRow("empty box: Enter picks") << "" << true;
    // 六个月 is not among the two values put in the pick table, so finding it in the saved row proves
    // that it came from the typing.
    QTest::newRow("typed box: Enter moves on") << "六个月" << false;
}

void TestItemEdit::warrantyPick()
{
    QFETCH(QString, typed);
    QFETCH(bool, picks);
    const products::ItemKind &k = products::adjunctKind();
    fixture(k);
    exec("INSERT INTO QZ_ADJUNCT_REPAIR_DATE_TABLE (ADJUNCT_REPAIR_DATE) VALUES ('一年'), ('三年')");
    grant(k.catalogueProgram, false);
    auto *f = open(false);
    QVERIFY(f->Query->locate(k.nameColumn, QStringLiteral("甲")));
    int pickLists = 0;
    m_inner = [&](QDialog *d) {
        auto *list = qobject_cast<TSelectEditForm *>(d);
        if (!list)
            return int(QDialog::Rejected);
        ++pickLists;
        list->show();
        // Takes the value inserted second, so a pick that ignored the chosen row and used the
        // first inserted one would be noticed.
        list->Query->locate(QStringLiteral("ADJUNCT_REPAIR_DATE"), QStringLiteral("三年"));
        list->button_OkClick();
        return list->result();
    };
    bool keep = false;
    onDialog([&](TEditItemForm *d) {
        // The fixture sets no warranty text, so the empty case needs no typing and the box is left
        // untouched.
        if (!typed.isEmpty())
            type(d->QZDBComboEdit12, typed);
        // `keep` is handed in as false and read after the call: it must come back true when the
        // list was used, and stay false when the typed text stands.
        d->QZDBComboEdit12Select(keep);
        d->button_saveClick();
    });
    f->button_editClick();
    QCOMPARE(pickLists, picks ? 1 : 0);
    QCOMPARE(keep, picks);
    QCOMPARE(value("SELECT ADJUNCT_REPAIR_DATE FROM QZ_ENDPRODUCT_ADJUNCT_TABLE WHERE ADJUNCT_RECORD_ID = 'C1'"),
             picks ? QStringLiteral("三年") : typed);
    closeForm(f);
}

void TestItemEdit::deleteIsOneStep_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<bool>("recordDeleteFails");
    QTest::newRow("product, its own delete fails") << true << true;
    QTest::newRow("product deleted") << true << false;
    QTest::newRow("accessory, its own delete fails") << false << true;
    QTest::newRow("accessory deleted") << false << false;
}

// "删除[F7]" of the dialog deletes as the catalogue window does: the
// documents and pictures with the item in one transaction, their stored
// files after the commit.
void TestItemEdit::deleteIsOneStep()
{
    QFETCH(bool, product);
    QFETCH(bool, recordDeleteFails);
    const products::ItemKind &k = product ? products::productKind() : products::adjunctKind();
    fixture(k);
    grant(k.catalogueProgram, false);
    exec(QStringLiteral("INSERT INTO %1 (%2, FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('C1', 'I20260101', 'a.doc')")
             .arg(k.fileTable, k.recordIdColumn));
    exec(QStringLiteral("INSERT INTO %1 (%2, PICTURE_RECORD_ID, PICTURE_TITLE_NAME) VALUES ('C1', 'H20260101', 'b.jpg')")
             .arg(k.pictureTable, k.recordIdColumn));
    QVERIFY(QDir().mkpath(products::AttachmentFolder()));
    // Stored files are named by the record id alone; the title, such as a.doc, appears only in the
    // table.
    const QStringList files{products::AttachmentFolder() + "I20260101", products::AttachmentFolder() + "H20260101"};
    for (const QString &path : files) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // RAISE(ABORT) undoes just the failing DELETE statement. Attachment rows deleted earlier in
    // the same transaction come back only through a rollback, which is what the counts below would
    // reveal.
    if (recordDeleteFails)
        exec(QStringLiteral("CREATE TRIGGER keep_item BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'kept'); END")
                 .arg(k.masterTable));
    auto *f = open(product);
    QVERIFY(f->Query->locate(k.nameColumn, QStringLiteral("甲")));
    bool deleteEnabled = false;
    onDialog([&](TEditItemForm *d) {
        deleteEnabled = d->button_delete->isEnabled();
        // Sent to the dialog itself, so the shortcut handling is tested along with the deletion.
        QTest::keyClick(d, Qt::Key_F7);
    });
    f->DBGrid1DblClick();
    QVERIFY(deleteEnabled);
    // One row per table belongs to C1, so each count is 1 after the failed delete and 0 after a
    // successful one; the files must exist in exactly the first case.
    const QString left = recordDeleteFails ? QStringLiteral("1") : QStringLiteral("0");
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.masterTable + " WHERE " + k.recordIdColumn + " = 'C1'"), left);
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.fileTable), left);
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.pictureTable), left);
    for (const QString &path : files)
        QCOMPARE(QFile::exists(path), recordDeleteFails);
    closeForm(f);
}

QTEST_MAIN(TestItemEdit)
#include "tst_itemedit.moc"
