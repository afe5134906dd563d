// The stock-in list window and its edit dialog: the list of a type subtree
// under the find condition and sort order, adding a line in the dialog with
// the type preset, the amounts that follow one another, verification from
// the dialog and from the list, and the item card.

#include "core/ChoiceDialogs.h"
#include "core/ErrorHandler.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/QZTreeView.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TEditIntoEndproductNameForm.h"
#include "products/TIntoEndproductForm.h"
#include "products/TSelectItemEditForm.h"
#include "products/TShowEndProductForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "shell/ProgramDatabase.h"
#include "core/Guarded.h"
#include "shell/pickers/TSetStatusForm.h"
#include "support/ProgramFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QScopeGuard>
#include <QtTest>

using support::exec;

namespace {
// Expected whenever a list acts on a line that changed in the table after the list read it.
// Verify, post and delete are checked against this one text, and the comparison is exact, down to
// the plain commas inside it.
const QString kChangedElsewhere = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
}

// Drives the stock-in windows against a seeded database with no user present. A test opens a list
// through openForm, and the dialogs the form raises go to one handler on the recording presenter.
// That handler answers find, sort and status by itself and passes the edit dialog, item card,
// print window and item picker to callbacks the test has set. A callback runs inside the click
// that raised its dialog, so it copies what it sees into locals and the test compares them once
// the click returns. Forms are closed before cleanup closes the database.
class TestStockInList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listOfATypeSubtree();
    void addInTheDialogPresetsTheType_data();
    void addInTheDialogPresetsTheType();
    void dialogAmounts_data();
    void dialogAmounts();
    void impossibleDateRefused();
    void impossibleDateRefusedOnLeaving();
    void verifyFromDialogAndList();
    void twoWindowsOnOneStockIn();
    void verifyOverAnItemOrQuantityChangedElsewhere_data();
    void verifyOverAnItemOrQuantityChangedElsewhere();
    void deleteOfALineVerifiedElsewhere();
    void productPickFillsTheLine();
    void findPicksTheKindsNames_data();
    void findPicksTheKindsNames();
    void itemCardFromTheList();
    void printHandsTheListOver();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // Collects the record numbers in list order by walking the dataset itself, not a copy, so the
    // form's current record moves with it.
    static QStringList ids(TQZQuery *q)
    {
        QStringList out;
        q->first();
        while (!q->eof()) {
            out << q->fieldByName("INTO_RECORD_ID")->text();
            q->next();
        }
        // Rewinds after the walk, so a test that reads a field next gets the first line of the
        // list and not the end of it.
        q->first();
        return out;
    }
    // Answers find (all data unless cancelled), sort (cancelled: the default
    // order), status (`m_status`) and hands the edit dialog, the card and
    // the item picker to their handlers.
    void install()
    {
        // The casts are tried in turn and the returned value is what the opener receives as the
        // dialog's result. Members are read at the time of the call, so a test can change m_status
        // or a callback after the form is open. A dialog that matches no branch counts as
        // cancelled, which keeps the test from waiting for a user.
        m_presenter.dialogHandler = [this](QDialog *d) {
            if (auto *find = qobject_cast<qz::TQZFindForm *>(d)) {
                if (m_cancelFind)
                    return int(QDialog::Rejected);
                // The dialog's own result is passed on, so find counts as accepted only if
                // takeAllData ended it that way.
                find->takeAllData();
                return d->result();
            }
            if (qobject_cast<qz::TSelectItemForm *>(d)) {
                // Counted so that a test can tell a find, which asks for the order, from a mere
                // change of node, which must not.
                ++m_sortAsked;
                return int(QDialog::Rejected);
            }
            if (auto *s = qobject_cast<TSetStatusForm *>(d)) {
                // Chosen by its text, so m_status has to hold the wording of the state the test
                // wants, such as 已审核.
                s->QZComboBox1->setCurrentText(m_status);
                s->Button_okClick();
                return d->result();
            }
            // The callback plays the whole editing session and has to press save or cancel itself.
            // The Rejected that follows is the same in both cases and carries no news about what
            // was saved.
            if (auto *dialog = qobject_cast<TEditIntoItemNameForm *>(d)) {
                dialog->show();
                if (m_dialog)
                    m_dialog(dialog);
                return int(QDialog::Rejected);
            }
            if (auto *card = qobject_cast<TShowItemCardForm *>(d)) {
                card->show();
                if (m_card)
                    m_card(card);
                return int(QDialog::Rejected);
            }
            // The print window is not shown; the callback only reads the fields the list filled in
            // before presenting it.
            if (auto *print = qobject_cast<TSelectPrintTableForm *>(d)) {
                if (m_print)
                    m_print(print);
                return int(QDialog::Rejected);
            }
            // The one callback that returns a result, because accepting or cancelling decides
            // whether the opener takes over the picked item. With no callback set, the pick is
            // cancelled.
            if (auto *picker = qobject_cast<TSelectItemEditForm *>(d))
                return m_picker ? m_picker(picker) : int(QDialog::Rejected);
            return int(QDialog::Rejected);
        };
    }
    // The handler has to be in place before the form exists, since opening the list already raises
    // the find dialog. The caller gets a raw pointer and hands it back to closeForm.
    TIntoItemForm *openForm()
    {
        install();
        auto *form = new TIntoEndproductForm;
        form->show();
        return form;
    }
    // Makes the node with this caption current and refreshes the list for it. The caption must
    // match in full at some depth of the tree; if several nodes share it, the first one found is
    // taken.
    void selectNode(TIntoItemForm *form, const QString &caption)
    {
        form->QZTreeView->expandAll();
        auto found = form->QZTreeView->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        form->QZTreeView->setCurrentItem(found.first());
        // Called directly, so the list follows the node even if it was current already and
        // setCurrentItem therefore signals no change.
        form->QZTreeViewChange(found.first());
    }
    void closeForm(QWidget *form)
    {
        form->close();
        // A deferred delete waits for the event loop, which the test does not return to here.
        // Sending those events by hand, with no receiver named and so for all objects, destroys a
        // closed form before the database goes away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so it must stay declared below it: members are initialised
    // in the order of declaration.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    bool m_cancelFind = false;
    int m_sortAsked = 0;
    // The state the status dialog will be given. init leaves it alone, so a test sets it before
    // the click that raises that dialog.
    QString m_status;
    std::function<void(TEditIntoItemNameForm *)> m_dialog;
    std::function<void(TShowItemCardForm *)> m_card;
    std::function<int(TSelectItemEditForm *)> m_picker;
    std::function<void(TSelectPrintTableForm *)> m_print;
};

// Gives each test the same starting rows and no leftover answers. The presenter is cleared after
// the database is opened, so messages recorded up to then do not count towards a test.
void TestStockInList::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    m_cancelFind = false;
    m_sortAsked = 0;
    // The callbacks capture locals of the previous test by reference, and those are gone by now.
    // Dropping them here keeps a later dialog from running one.
    m_dialog = nullptr;
    m_card = nullptr;
    m_picker = nullptr;
    m_print = nullptr;
    qz::CurrentUserName = QStringLiteral("录入员");
    // Today's date in ISO form. The add test takes the year it expects in the new record number
    // from the same clock.
    qz::ServerDate = QDate::currentDate().toString("yyyy-MM-dd");
    // The user may add, print, verify and see cost prices in stock-in.
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
         "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) SELECT ?, p.COMPOSE_ID, p.PROGRAM_ID, '是', '是', "
         "'是', '是', '是', '是', '是' FROM SYS_PROGRAM_TABLE p, SYS_COMPOSE_TABLE c WHERE p.COMPOSE_ID = c.COMPOSE_ID "
         "AND c.COMPOSE_NAME = '产品库存管理' AND p.PROGRAM_NAME = '产品入库资料管理'",
         {qz::CurrentUserId});
    // G001 is the parent id of the top-level types. 电视 (A1) lies below 电器 (A) while 家具 (B) stands
    // alone, which lets a test tell a subtree from a single type.
    exec("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, ENDPRODUCT_TYPE_NAME, ORDER_ID) "
         "VALUES ('A', 'G001', '电器', 1), ('A1', 'A', '电视', 1), ('B', 'G001', '家具', 2)");
    // The stock figures 10 and 2 are the base of the later sums: verifying five 电视机 gives 15, and
    // taking that back gives 10. Cost and sell prices differ, so a test can see which of them was
    // used.
    exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, COST_PRICE, "
         "SELL_PRICE, ENDPRODUCT_STORE_NUMBER) VALUES ('C1', 'A1', '电视机', 1500, 1999, 10), "
         "('C2', 'B', '桌子', 100, 300, 2)");
    // The dates run against the record numbers, so sorting by date gives 2, 1, 3 and cannot be
    // mistaken for the order of entry. The third line hangs directly on A and the first on its
    // child A1. The second is stored as verified and its stock of 2 is taken as it stands.
    exec("INSERT INTO QZ_INTO_ENDPRODUCT_TABLE (INTO_RECORD_ID, ENDPRODUCT_TYPE_ID, INTO_DATE, ENDPRODUCT_NAME, "
         "ENDPRODUCT_INTO_NUMBER, STATUS) VALUES ('202500000001', 'A1', '2025-01-02', '电视机', 5, '未审核'), "
         "('202500000002', 'B', '2025-01-01', '桌子', 1, '已审核'), "
         "('202500000003', 'A', '2025-01-03', '电视机', 2, '未审核')");
}

void TestStockInList::cleanup()
{
    m_fixture.closeDatabase();
}

// Starts with a cancelled find and then runs a real one on the same form, so both outcomes are
// seen with nothing else changed.
void TestStockInList::listOfATypeSubtree()
{
    m_cancelFind = true;
    auto *form = openForm();
    QCOMPARE(form->QZ3DLabel1->text(), QStringLiteral("查找条件：不显示资料"));
    // After a cancelled find the query is open with no rows, not closed, so the fields and the
    // grid stay usable.
    QVERIFY(form->Query->isActive() && form->Query->isEmpty());
    QCOMPARE(m_sortAsked, 0);
    m_cancelFind = false;
    form->button_findClick();
    QCOMPARE(m_sortAsked, 1);
    // Taking all data leaves the condition empty, so nothing follows the colon.
    QCOMPARE(form->QZ3DLabel1->text(), QStringLiteral("查找条件："));
    // The root lists every type, in the default order (date, name).
    QCOMPARE(ids(form->Query), (QStringList{"202500000002", "202500000001", "202500000003"}));
    QCOMPARE(form->Query->fieldByName("ENDPRODUCT_TYPE_NAME")->text(), QStringLiteral("家具"));
    selectNode(form, "电器");
    // A subtree holds the node's own lines and those below it: 202500000003 belongs to 电器 itself
    // and 202500000001 to its child 电视.
    QCOMPARE(ids(form->Query), (QStringList{"202500000001", "202500000003"}));
    selectNode(form, "电视");
    QCOMPARE(ids(form->Query), QStringList{"202500000001"});
    // Choosing types keeps the order; a new find asks again.
    QCOMPARE(m_sortAsked, 1);
    form->button_findClick();
    QCOMPARE(m_sortAsked, 2);
    closeForm(form);
}

// The root is no type a line could have, so there the preset comes from the current line. In the
// default order that is 202500000002, of type B. On a type node the preset is the node's own id.
void TestStockInList::addInTheDialogPresetsTheType_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("type");
    QTest::newRow("root: the current line's type") << "产品类别" << "B";
    QTest::newRow("a type node") << "电视" << "A1";
}

// Fills in and saves a line from inside the dialog callback, then checks the values it was offered
// and the row that reached the table.
void TestStockInList::addInTheDialogPresetsTheType()
{
    QFETCH(QString, node);
    QFETCH(QString, type);
    auto *form = openForm();
    // The list opens on the root, so that case needs no selection.
    if (node != QLatin1String("产品类别"))
        selectNode(form, node);
    QString preset, typeName, id, panel;
    m_dialog = [&](TEditIntoItemNameForm *d) {
        // The preset is read before anything is typed, so it can only come from the add itself.
        preset = d->EditDataSet->fieldByName("ENDPRODUCT_TYPE_ID")->text();
        typeName = d->QZDBComboEdit9->text();
        id = d->EditDataSet->fieldByName("INTO_RECORD_ID")->text();
        panel = d->Panel3->text();
        d->EditDataSet->fieldByName("ENDPRODUCT_NAME")->setText("电视机");
        d->EditDataSet->fieldByName("ENDPRODUCT_INTO_NUMBER")->setText("4");
        d->button_saveClick();
        d->close();
    };
    form->button_addClick();
    QCOMPARE(preset, type);
    QCOMPARE(typeName, type == "B" ? QStringLiteral("家具") : QStringLiteral("电视"));
    QCOMPARE(panel, QStringLiteral("未审核"));
    // The number is the year and an eight-digit counter. Only 2025 lines are seeded, so a later
    // year starts at one: in 2026 the id is 202600000001.
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(id, year + "00000001");
    // Read from the table and not from the dataset, which proves the save. A NULL in one of the
    // three columns would make the whole joined text NULL and fail the comparison.
    QCOMPARE(value("SELECT ENDPRODUCT_TYPE_ID||'/'||ENDPRODUCT_NAME||'/'||STATUS FROM QZ_INTO_ENDPRODUCT_TABLE "
                   "WHERE INTO_RECORD_ID = '" + id + "'"),
             type + "/电视机/未审核");
    QVERIFY(!form->Query->isEditing());
    closeForm(form);
}

// Amount and price follow each other through the quantity: 8 times 12.5 gives 100, and 100 over 8
// gives 12.5. With quantity 0 there is nothing to divide by, so the price must keep the 7 it had
// at the start.
void TestStockInList::dialogAmounts_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("typed"); // "price:x" or "money:x"
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("money");
    QTest::newRow("price times quantity") << "8" << "price:12.5" << "12.5" << "100";
    QTest::newRow("amount over quantity") << "8" << "money:100" << "12.5" << "100";
    QTest::newRow("amount with no quantity") << "0" << "money:100" << "7" << "";
}

// Types either the price or the amount and reads both fields back. The results are copied before
// the cancel, which drops the new line and its values.
void TestStockInList::dialogAmounts()
{
    QFETCH(QString, number);
    QFETCH(QString, typed);
    QFETCH(QString, price);
    QFETCH(QString, money);
    auto *form = openForm();
    QString gotPrice, gotMoney;
    m_dialog = [&](TEditIntoItemNameForm *d) {
        auto *q = d->EditDataSet.data();
        // A price that neither calculation produces, so a 12.5 found later must come from the
        // entry under test.
        q->fieldByName("ENDPRODUCT_INTO_PRICE")->setText("7");
        q->fieldByName("ENDPRODUCT_INTO_MONEY")->setText("");
        q->fieldByName("ENDPRODUCT_INTO_NUMBER")->setText(number);
        // Takes what follows the first colon: "price:12.5" gives "12.5".
        const QString text = typed.section(':', 1);
        if (typed.startsWith("price")) {
            q->fieldByName("ENDPRODUCT_INTO_PRICE")->setText(text);
        } else {
            // Set by hand because keyClicks sends keys to the edit without giving it the focus,
            // and the dialog uses this flag to know that the amount is the field being typed.
            d->MoneyFocused = true;
            d->QZDBEdit10->clear();
            QTest::keyClicks(d->QZDBEdit10, text);
            // Moves the typed text into the dataset field, as leaving the edit would do.
            d->QZDBEdit10->writeBack();
            if (number == "0")
                q->fieldByName("ENDPRODUCT_INTO_MONEY")->setText("");
        }
        gotPrice = q->fieldByName("ENDPRODUCT_INTO_PRICE")->text();
        gotMoney = q->fieldByName("ENDPRODUCT_INTO_MONEY")->text();
        d->button_cancelClick();
        d->close();
    };
    form->button_addClick();
    QCOMPARE(gotPrice, price);
    QCOMPARE(gotMoney, money);
    closeForm(form);
}

// Typed and left with Tab, the impossible date is refused at once, in the
// field's words, and the focus stays on the date.
void TestStockInList::impossibleDateRefusedOnLeaving()
{
    platform::setErrorHandler(qz::applicationErrorHandler()); // as the program runs
    // The error handler is shared by the whole process. The guard takes it out again even when a
    // failed check leaves the test early, so the tests that follow run without it.
    const auto restore = qScopeGuard([] { platform::setErrorHandler({}); });
    auto *form = openForm();
    QString onLeaving, typed;
    bool focusBack = false, stillEditing = false;
    m_dialog = [&](TEditIntoItemNameForm *d) {
        // Focus and Tab work only in the active window, so the test waits for activation before it
        // types.
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        auto *q = d->EditDataSet.data();
        d->QZDBComboEdit8->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(d->QZDBComboEdit8->hasFocus());
        // The new keys must replace the date already in the field, not add to it.
        d->QZDBComboEdit8->selectAll();
        QTest::keyClicks(d->QZDBComboEdit8, "2026-02-30");
        typed = d->QZDBComboEdit8->text();
        // Cleared right before Tab, so what is recorded afterwards was caused by leaving the
        // field.
        m_presenter.clear();
        QTest::keyClick(d->QZDBComboEdit8, Qt::Key_Tab);
        // Lets queued events run first, since a focus change may be posted and not done at once.
        QCoreApplication::processEvents();
        // Joining the texts checks their number as well: a second message would add a "|" and fail
        // the comparison.
        onLeaving = m_presenter.texts().join('|');
        focusBack = d->QZDBComboEdit8->hasFocus();
        stillEditing = q->isEditing();
        d->button_cancelClick();
        d->close();
    };
    form->button_addClick();
    QCOMPARE(typed, QStringLiteral("2026-02-30"));
    QCOMPARE(onLeaving, QStringLiteral("入库日期是错误的数据"));
    QVERIFY(focusBack);
    QVERIFY(stillEditing);
    closeForm(form);
}

// The date is left in the edit without moving the focus, so here the save is what has to catch it.
// The other fields are filled in validly, which leaves the date as the only reason to refuse.
void TestStockInList::impossibleDateRefused()
{
    // A typed 30 February never reaches the table; the save says why.
    auto *form = openForm();
    QString typedDate, afterSave;
    bool stillEditing = false;
    m_dialog = [&](TEditIntoItemNameForm *d) {
        auto *q = d->EditDataSet.data();
        q->fieldByName("ENDPRODUCT_NAME")->setText("电视机");
        q->fieldByName("ENDPRODUCT_INTO_NUMBER")->setText("4");
        d->QZDBComboEdit8->clear();
        QTest::keyClicks(d->QZDBComboEdit8, "2026-02-30");
        typedDate = d->QZDBComboEdit8->text();
        m_presenter.clear();
        // Runs the click the way the program runs a handler, so the refusal ends up as a recorded
        // message and does not escape through the callback.
        qz::guarded(d, [d] { d->button_saveClick(); });
        afterSave = m_presenter.texts().join('|');
        // The line must still be open for editing after the refusal, so that the user can correct
        // the date.
        stillEditing = q->isEditing();
        d->button_cancelClick();
        d->close();
    };
    form->button_addClick();
    QCOMPARE(typedDate, QStringLiteral("2026-02-30"));
    QCOMPARE(afterSave, QStringLiteral("入库日期是错误的数据"));
    QVERIFY(stillEditing);
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_INTO_ENDPRODUCT_TABLE WHERE INTO_DATE = '2026-02-30'"), QStringLiteral("0"));
    closeForm(form);
}

// Moves the stock of 电视机 there and back by the five pieces of the line: verified in the dialog it
// goes from 10 to 15, taken back in the list it returns to 10.
void TestStockInList::verifyFromDialogAndList()
{
    auto *form = openForm();
    selectNode(form, "电视");
    QCOMPARE(form->Query->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("202500000001"));
    QString panel;
    bool okEnabled = false;
    m_status = QStringLiteral("已审核");
    m_dialog = [&](TEditIntoItemNameForm *d) {
        okEnabled = d->button_Ok->isEnabled();
        // Raises the status dialog from within the edit dialog, so the handler is entered a second
        // time while the first call is still running; it answers with m_status.
        d->button_OkClick();
        panel = d->Panel3->text();
        d->close();
    };
    form->button_editClick();
    QVERIFY(okEnabled);
    QCOMPARE(panel, QStringLiteral("已审核"));
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '电视机'"),
             QStringLiteral("15"));
    // After the dialog is closed the query must again use the list's own update object, or later
    // posts from the list would go through another one.
    QCOMPARE(form->Query->updateObject(), form->UpdateSQL1);
    // A verified line is refused for editing; the list takes it back.
    m_presenter.clear();
    QVERIFY_THROWS_EXCEPTION(platform::Abort, form->Query->EditData());
    m_status = QStringLiteral("未审核");
    form->button_checkClick();
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '电视机'"),
             QStringLiteral("10"));
    QCOMPARE(form->Query->fieldByName("STATUS")->text(), QStringLiteral("未审核"));
    closeForm(form);
}

// Two stock-in lists on the same line: the one that still shows it
// unverified cannot verify it again (the stock would move twice) nor write
// its old status back with an edit.
void TestStockInList::twoWindowsOnOneStockIn()
{
    auto *first = openForm();
    selectNode(first, "电视");
    // Both lists have to be open before the verification, so that the second keeps the old status
    // in its loaded row.
    auto *second = openForm();
    selectNode(second, "电视");
    QCOMPARE(second->Query->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("202500000001"));
    m_status = QStringLiteral("已审核");
    first->button_checkClick();
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '电视机'"),
             QStringLiteral("15"));

    m_presenter.clear();
    // The refusal may or may not arrive as an Abort; the test rests on the message and on the
    // unchanged stock.
    try {
        second->button_checkClick();
    } catch (const platform::Abort &) {
    }
    QVERIFY(m_presenter.texts().contains(kChangedElsewhere));
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '电视机'"),
             QStringLiteral("15"));

    m_presenter.clear();
    // Opening the edit succeeds because this list still shows the line as unverified. The conflict
    // comes out only when the change is written.
    second->Query->EditData();
    second->Query->fieldByName("NOTE")->setText("改");
    // A refusal can show as an exception from the post or as a false SaveDone. The lambda turns
    // the second into the first, so one check covers both.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, [&] {
        second->Query->PostData();
        if (!second->Query->SaveDone())
            throw platform::Abort();
    }());
    QVERIFY(m_presenter.texts().contains(kChangedElsewhere));
    // NOTE is NULL here, and joining a NULL would blank the whole text, hence IFNULL. The expected
    // "已审核/" shows that the status stayed and the note was not written.
    QCOMPARE(value("SELECT STATUS || '/' || IFNULL(NOTE, '') FROM QZ_INTO_ENDPRODUCT_TABLE"
                   " WHERE INTO_RECORD_ID = '202500000001'"),
             QStringLiteral("已审核/"));
    closeForm(second);
    closeForm(first);
}

// Quantity changed to 1: the stock of 电视机 goes from 10 to 11 and the table stays at 2. Item
// changed to 桌子: the stored five pieces go there, 2 to 7, and 电视机 stays at 10. Neither statement
// touches the type, so the line is still found under 电视.
void TestStockInList::verifyOverAnItemOrQuantityChangedElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("verifiedStocks"); // 电视机/桌子 once a fresh window verified the line
    QTest::newRow("quantity") << "UPDATE QZ_INTO_ENDPRODUCT_TABLE SET ENDPRODUCT_INTO_NUMBER = 1 "
                                 "WHERE INTO_RECORD_ID = '202500000001'"
                              << "11/2";
    QTest::newRow("item") << "UPDATE QZ_INTO_ENDPRODUCT_TABLE SET ENDPRODUCT_NAME = '桌子' "
                             "WHERE INTO_RECORD_ID = '202500000001'"
                          << "10/7";
}

// A list that still shows the line's old item or quantity does not verify
// it (the stock would move by what it shows and come back by what is
// stored); a list that reads the line anew moves the stored quantity of the
// stored item there and back.
void TestStockInList::verifyOverAnItemOrQuantityChangedElsewhere()
{
    QFETCH(QString, elsewhere);
    QFETCH(QString, verifiedStocks);
    // Shows both stocks as one text, 电视机 first because C1 sorts before C2. The %g format prints
    // 10.0 as 10.
    auto stocks = [&] {
        return value("SELECT GROUP_CONCAT(printf('%g', ENDPRODUCT_STORE_NUMBER), '/') FROM (SELECT ENDPRODUCT_STORE_NUMBER FROM "
                     "BOM_ENDPRODUCT_TABLE ORDER BY ENDPRODUCT_RECORD_ID)");
    };
    const QString before = stocks();
    QCOMPARE(before, QStringLiteral("10/2"));
    auto *stale = openForm();
    selectNode(stale, "电视");
    QCOMPARE(stale->Query->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("202500000001"));
    // Written straight to the table while the list is open, so its loaded row is now out of date.
    exec(elsewhere);
    m_status = QStringLiteral("已审核");
    m_presenter.clear();
    try {
        stale->button_checkClick();
    } catch (const platform::Abort &) {
    }
    // Compares the full list of messages: the conflict is reported once and nothing else is said.
    QCOMPARE(m_presenter.texts(), QStringList{kChangedElsewhere});
    QCOMPARE(value("SELECT STATUS FROM QZ_INTO_ENDPRODUCT_TABLE WHERE INTO_RECORD_ID = '202500000001'"),
             QStringLiteral("未审核"));
    QCOMPARE(stocks(), before);
    closeForm(stale);

    // Opened after the change, so it reads the stored item and quantity, and the same click must
    // now succeed.
    auto *fresh = openForm();
    selectNode(fresh, "电视");
    QCOMPARE(fresh->Query->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("202500000001"));
    m_presenter.clear();
    fresh->button_checkClick();
    QCOMPARE(stocks(), verifiedStocks);
    m_status = QStringLiteral("未审核");
    fresh->button_checkClick();
    // Taking the verification back must undo exactly what it moved, for instance 10/7 back to
    // 10/2.
    QCOMPARE(stocks(), before);
    // Neither direction may raise a message; on failure the recorded texts are printed with the
    // result.
    QVERIFY2(m_presenter.texts().isEmpty(), qPrintable(m_presenter.texts().join("|")));
    closeForm(fresh);
}

// A list that still shows a line unverified that another one verified
// does not delete it: the stock it moved keeps its line.
void TestStockInList::deleteOfALineVerifiedElsewhere()
{
    auto *first = openForm();
    selectNode(first, "电视");
    auto *second = openForm();
    selectNode(second, "电视");
    m_status = QStringLiteral("已审核");
    first->button_checkClick();
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '电视机'"),
             QStringLiteral("15"));

    m_presenter.clear();
    // Makes sure this list still believes the line can be deleted, so the refusal below must come
    // from the stored status.
    QCOMPARE(second->Query->fieldByName("STATUS")->text(), QStringLiteral("未审核"));
    try {
        second->button_deleteClick();
    } catch (const platform::Abort &) {
    }
    // The order matters: the user is asked first, and the conflict is found when the confirmed
    // delete is carried out.
    QCOMPARE(m_presenter.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), kChangedElsewhere}));
    QCOMPARE(value("SELECT STATUS FROM QZ_INTO_ENDPRODUCT_TABLE WHERE INTO_RECORD_ID = '202500000001'"),
             QStringLiteral("已审核"));
    // The refused line stays in the list and stays current.
    QCOMPARE(second->Query->fieldByName("INTO_RECORD_ID")->text(), QStringLiteral("202500000001"));
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '电视机'"),
             QStringLiteral("15"));
    closeForm(second);
    closeForm(first);
}

// The add starts under 家具 and the picked product belongs to 电视, so the pick must replace the
// preset type as well as fill in name and price.
void TestStockInList::productPickFillsTheLine()
{
    auto *form = openForm();
    selectNode(form, "家具");
    QString name, type, price, money;
    // Stands in for the user's search: the picker's query is replaced by one with a single row,
    // which makes that row the current and thus the picked one.
    m_picker = [](TSelectItemEditForm *picker) {
        picker->show();
        picker->Query->close();
        picker->Query->setSql("SELECT * FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '电视机'");
        picker->Query->open();
        return int(QDialog::Accepted);
    };
    m_dialog = [&](TEditIntoItemNameForm *d) {
        // The quantity is entered before the pick, so the amount can follow the price that comes
        // with it: 2 times the sell price of 1999 gives 3998.
        d->EditDataSet->fieldByName("ENDPRODUCT_INTO_NUMBER")->setText("2");
        d->QZDBComboEdit4ButtonClick();
        name = d->EditDataSet->fieldByName("ENDPRODUCT_NAME")->text();
        type = d->EditDataSet->fieldByName("ENDPRODUCT_TYPE_ID")->text() + "/" + d->QZDBComboEdit9->text();
        price = d->EditDataSet->fieldByName("ENDPRODUCT_INTO_PRICE")->text();
        money = d->EditDataSet->fieldByName("ENDPRODUCT_INTO_MONEY")->text();
        d->button_cancelClick();
        d->close();
    };
    form->button_addClick();
    QCOMPARE(name, QStringLiteral("电视机"));
    QCOMPARE(type, QStringLiteral("A1/电视"));
    QCOMPARE(price, QStringLiteral("1999"));
    QCOMPARE(money, QStringLiteral("3998"));
    closeForm(form);
}

void TestStockInList::findPicksTheKindsNames_data()
{
    QTest::addColumn<bool>("adjunct");
    QTest::newRow("product stock-in") << false;
    QTest::newRow("accessory stock-in") << true;
}

void TestStockInList::findPicksTheKindsNames()
{
    // The find dialog's name picker returns the picked item's name, for
    // products and accessories alike.
    QFETCH(bool, adjunct);
    // Seeded for both data rows, though only the accessory row looks it up. Its type X has no
    // entry in the type table, which does not matter to a search by name.
    exec("INSERT INTO QZ_ENDPRODUCT_ADJUNCT_TABLE (ADJUNCT_RECORD_ID, ADJUNCT_TYPE_ID, ADJUNCT_NAME) "
         "VALUES ('D1', 'X', '遥控器')");
    install();
    // The two forms are different types, so both branches are cast to the shared base to give the
    // conditional one type.
    TIntoItemForm *form = adjunct ? static_cast<TIntoItemForm *>(new TIntoAdjunctForm)
                                  : static_cast<TIntoItemForm *>(new TIntoEndproductForm);
    form->show();
    m_picker = [adjunct](TSelectItemEditForm *picker) {
        picker->Query->close();
        picker->Query->setSql(adjunct ? "SELECT * FROM QZ_ENDPRODUCT_ADJUNCT_TABLE WHERE ADJUNCT_NAME = '遥控器'"
                                      : "SELECT * FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '桌子'");
        picker->Query->open();
        return int(QDialog::Accepted);
    };
    // Hides the member function value() in the rest of this test.
    QString value, id;
    QString field = adjunct ? QStringLiteral("ADJUNCT_NAME") : QStringLiteral("ENDPRODUCT_NAME");
    // Fills both arguments through references. Each comes back as the item's name and not as a
    // record id such as C2, because the find condition compares names.
    form->FindFormDialog->PopupWindow(value, id, field);
    const QString expected = adjunct ? QStringLiteral("遥控器") : QStringLiteral("桌子");
    QCOMPARE(value, expected);
    QCOMPARE(id, expected);
    closeForm(form);
}

// Nothing is selected first, so the card belongs to the first line in the default order: 桌子 of
// type 家具, with a stock of 2.
void TestStockInList::itemCardFromTheList()
{
    auto *form = openForm();
    QString shown;
    m_card = [&](TShowItemCardForm *card) {
        shown = card->QZ3DLabel1->text() + ":" + card->QZDBEdit1->text() + ":" + card->QZDBEdit2->text();
        card->close();
    };
    form->SpeedButton3Click();
    QCOMPARE(shown, QStringLiteral("家具:桌子:2"));
    QVERIFY(form->SpeedButton3->isEnabled());
    closeForm(form);
}

// Checks what the list passes to the print window at the moment that window is presented, and that
// the list is usable again afterwards.
void TestStockInList::printHandsTheListOver()
{
    auto *form = openForm();
    QStringList seen;
    bool disabled = false;
    m_print = [&](TSelectPrintTableForm *p) {
        // Read inside the callback, because the controls are detached only while the print window
        // has the dataset; after the click they must be attached again.
        disabled = form->Query->controlsDisabled();
        seen << p->PrintIndex << p->TemplateTable << p->TemplateCaption << QString::number(p->TemplateKind)
             << QString::number(p->MasterPrintFields.size()) << p->MasterPrintFields.at(2).FieldName;
        QStringList excel;
        for (const auto &f : p->ExcelFields)
            excel << f.FieldName;
        seen << excel.join(",");
        // The footer cells stand under the columns listed above them. The fourth is the total
        // quantity, 5 + 1 + 2 = 8, and the sixth is the total amount, 0 because no seeded line has
        // one.
        QStringList footer;
        for (const auto &f : p->ExcelFooterFields)
            footer << f.FieldName;
        seen << footer.join(",");
        // The window must work on the list's own dataset, the same object, so that it prints what
        // is on screen.
        QVERIFY(p->KeptDataSet == form->Query && p->ExcelNumberColumn && p->Button_Excel->isEnabled());
    };
    form->button_printClick();
    QVERIFY(disabled);
    QVERIFY(!form->Query->controlsDisabled());
    QCOMPARE(seen, (QStringList{"IntoEndproductForm", "SYS_PRINT_ROOM_MONEY_TABLE", "设置产品入库资料报表(单表报表模版)",
                                "1", "16", "ENDPRODUCT_TYPE_NAME",
                                "STATUS,INTO_DATE,ENDPRODUCT_NAME,ENDPRODUCT_INTO_NUMBER,ENDPRODUCT_INTO_PRICE,"
                                "ENDPRODUCT_INTO_MONEY,INTO_ID,INTO_EMPLOYEE_NAME,NOTE",
                                ",,合计:,8,,0"}));
    closeForm(form);
}

QTEST_MAIN(TestStockInList)
#include "tst_stockinlist.moc"
