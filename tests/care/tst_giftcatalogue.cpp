// The gift catalogue: the stock value column, adding and renaming with the
// unique name, the required and number checks, the picker's name filter and
// its OK, the catalogue pick of the gift windows, and the report's totals.

#include "app/CommandTable.h"
#include "care/GiftNameQuery.h"
#include "care/TGiftNameForm.h"
#include "care/TSelectGiftNameForm.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/QZEdits.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/print/PrevForm.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using support::exec;

namespace {

// Reads the table itself and not the editor's data set, so a value that was only entered in the
// window is not mistaken for a saved one.
QString value(const QString &sql, const QVariantList &params = {})
{
    return qz::GetSQLValue(qz::QZCardDatabase, sql, params);
}

// Price and stock are QVariant so that a test can pass an empty one, which is bound as NULL and is
// different from 0.
void addGift(const QString &name, const QVariant &price, const QVariant &stock)
{
    exec(QStringLiteral("INSERT INTO QZ_GIFT_NAME_TABLE (GIFT_NAME, GIFT_PRICE, GIFT_STORE_NUMBER) VALUES (?, ?, ?)"),
         {name, price, stock});
}

// Types text into a control as key presses (one per character).
void typeText(QWidget *w, const QString &text)
{
    // Each character travels as the text of a key event with an unknown key code, so Chinese
    // characters, which have no key of their own, can be typed too. sendEvent() delivers at once,
    // so the events can live on the stack.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Runs pending deletions and events in three rounds, since closing a window can post work that
// posts more work.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

// The tests cover the catalogue at three places: the editor window, the picker, and the function
// that copies a picked gift into a gift record. Messages and dialogs end up in the recording
// presenter, so a test can compare the exact texts and answer a dialog from code. Each test
// function and data row starts from a freshly opened database with full rights for one user.
class TestGiftCatalogue : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stockValue_data();
    void stockValue();
    void addSavesAuditAndRefusesDuplicate();
    void saveChecks_data();
    void saveChecks();
    void renameRules();
    void pickerFilter_data();
    void pickerFilter();
    void pickerOkNeedsARow();
    void cataloguePick();
    void reportTotals();
    void find_data();
    void find();
    void openedFromMainMenu();

private:
    TGiftNameForm *openEditor()
    {
        // The window reads its rows when it opens, so tests insert their gifts before calling
        // this.
        auto *form = new TGiftNameForm;
        form->show();
        return form;
    }
    void closeEditor(TGiftNameForm *form)
    {
        // An edit left open by a refused save is dropped first, so closing does not meet unsaved
        // data. Callers must not use the window afterwards.
        if (form->Query->isEditing())
            form->Query->CancelData();
        form->close();
        settle();
    }
    // Must come before m_presenter, whose initialiser refers to a member of this object.
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
};

void TestGiftCatalogue::init()
{
    app::installOpeners(); // the command table and the openers, as at start-up
    // The shared state is reset before the database is opened, and the user and rights follow once
    // there is a database to insert them into.
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter->dialogHandler = nullptr; // every test starts without one
    qz::CurrentUserId = QStringLiteral("ADMIN");
    qz::CurrentUserName = QStringLiteral("管理员");
    // The rights decide what the windows let the user do, so they are in place before a test opens
    // one. The add button, for example, is expected to be enabled.
    for (const schema::Program &p : schema::programs())
        exec(QStringLiteral("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                            "EDIT_RIGHT, DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT) VALUES (?, ?, ?, '是', '是', '是', "
                            "'是', '是')"),
             {qz::CurrentUserId, p.groupId, p.id});
}

void TestGiftCatalogue::cleanup()
{
    // Windows that wait for deletion go first, while the connection their data sets use is still
    // open.
    settle();
    m_fixture.closeDatabase();
}

void TestGiftCatalogue::stockValue_data()
{
    // The inputs are QVariant columns because two rows need a missing price or stock, which a
    // number column could not express. An empty expected text stands for a null value.
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QVariant>("stock");
    QTest::addColumn<QString>("expected");
    // 12.345 * 2 = 24.69.
    QTest::newRow("rounded") << QVariant(12.345) << QVariant(2) << QStringLiteral("24.69");
    QTest::newRow("no stock") << QVariant(5.5) << QVariant() << QString();
    QTest::newRow("no price") << QVariant() << QVariant(3) << QString();
    // A stock of zero is a known amount and gives the value 0, while a missing stock gives no
    // value at all.
    QTest::newRow("zero stock") << QVariant(7.0) << QVariant(0) << QStringLiteral("0");
}

void TestGiftCatalogue::stockValue()
{
    QFETCH(QVariant, price);
    QFETCH(QVariant, stock);
    QFETCH(QString, expected);
    addGift(QStringLiteral("茶杯"), price, stock);
    TGiftNameForm *form = openEditor();
    QVERIFY(form->Query->locate(QStringLiteral("GIFT_NAME"), QStringLiteral("茶杯")));
    // The test stores only price and stock, so what this field holds has to be worked out from
    // those two.
    platform::Field *v = form->Query->fieldByName(care::kGiftValueField);
    // Compares both directions at once: a null where a number is due fails, and so does a number
    // where the value should be blank.
    QCOMPARE(v->isNull(), expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(v->value().toDouble(), expected.toDouble());
    closeEditor(form);
}

// Covers a save that succeeds and one that is refused, in the same window, so the second add also
// shows that the first one left the window usable.
void TestGiftCatalogue::addSavesAuditAndRefusesDuplicate()
{
    addGift(QStringLiteral("雨伞"), 20, 5);
    TGiftNameForm *form = openEditor();
    QVERIFY(form->button_add->isEnabled());
    form->button_add->click();
    QVERIFY(form->Query->isEditing());
    // The values are typed into the edits and not set on the fields, so the way from the control
    // to the record is tested too.
    form->QZDBEditName->setFocus();
    typeText(form->QZDBEditName, QStringLiteral("毛巾"));
    form->QZDBEditPrice->setFocus();
    typeText(form->QZDBEditPrice, QStringLiteral("3.5"));
    form->QZDBEditStore->setFocus();
    typeText(form->QZDBEditStore, QStringLiteral("10"));
    form->button_save->click();
    // Any message at all fails the test, and its text is printed with the failure to show why the
    // save was refused.
    QVERIFY2(m_presenter->texts().isEmpty(), qPrintable(m_presenter->texts().join('|')));
    QVERIFY(!form->Query->isEditing());
    // Three columns are joined so that one read checks them all. SQLite writes a real number with
    // its decimal point, which is why a stock typed as 10 appears as 10.0.
    QCOMPARE(value(QStringLiteral("SELECT CREATE_NAME || '/' || GIFT_PRICE || '/' || GIFT_STORE_NUMBER FROM "
                                  "QZ_GIFT_NAME_TABLE WHERE GIFT_NAME = '毛巾'")),
             QStringLiteral("管理员/3.5/10.0"));
    QCOMPARE(value(QStringLiteral("SELECT CREATE_DATE FROM QZ_GIFT_NAME_TABLE WHERE GIFT_NAME = '毛巾'")), qz::ServerDate);

    // The same name again is refused and stays in edit; nothing is written.
    form->button_add->click();
    form->Query->setFieldValue(QStringLiteral("GIFT_NAME"), QStringLiteral("雨伞"));
    // Price and stock are filled in so that the duplicate name is the only thing left to object
    // to.
    form->Query->setFieldValue(QStringLiteral("GIFT_PRICE"), 1);
    form->Query->setFieldValue(QStringLiteral("GIFT_STORE_NUMBER"), 1);
    form->button_save->click();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("已有该名称的礼品,礼品名称重复")});
    QVERIFY(form->Query->isEditing());
    // The two rows are the gift inserted at the start and the first one saved, so the refused row
    // was not written.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM QZ_GIFT_NAME_TABLE")), QStringLiteral("2"));
    closeEditor(form);
}

void TestGiftCatalogue::saveChecks_data()
{
    // Each row leaves out exactly one required field, so the message it expects can come only from
    // that field.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << QString() << QStringLiteral("1") << QStringLiteral("1")
                             << QStringLiteral("礼品名称必须有一个值");
    QTest::newRow("no price") << QStringLiteral("笔") << QString() << QStringLiteral("1")
                              << QStringLiteral("礼品单价必须有一个值");
    QTest::newRow("no stock") << QStringLiteral("笔") << QStringLiteral("1") << QString()
                              << QStringLiteral("库存数量必须有一个值");
}

void TestGiftCatalogue::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, stock);
    QFETCH(QString, message);
    TGiftNameForm *form = openEditor();
    form->button_add->click();
    // An empty column means the field is left alone. Writing an empty text to it would test a
    // different case from a field that was never filled.
    if (!name.isEmpty())
        form->Query->setFieldValue(QStringLiteral("GIFT_NAME"), name);
    if (!price.isEmpty())
        form->Query->setFieldValue(QStringLiteral("GIFT_PRICE"), price);
    if (!stock.isEmpty())
        form->Query->setFieldValue(QStringLiteral("GIFT_STORE_NUMBER"), stock);
    form->button_save->click();
    // Only the first message is compared. value(0) gives an empty text when there is none, so the
    // test fails cleanly and does not stop on a bad index.
    QCOMPARE(m_presenter->texts().value(0), message);
    QVERIFY(form->Query->isEditing());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM QZ_GIFT_NAME_TABLE")), QStringLiteral("0"));
    closeEditor(form);
}

// The unique name counts within the catalogue only. Renaming 甲 to 乙 is refused because the
// catalogue has 乙, while 丙 is free even though a given gift carries that name.
void TestGiftCatalogue::renameRules()
{
    addGift(QStringLiteral("甲"), 1, 1);
    addGift(QStringLiteral("乙"), 2, 2);
    // A gift given under a name that the catalogue no longer has.
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_NAME) VALUES ('G1', 'C1', '丙')"));
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_NAME) VALUES ('G2', 'C1', '甲')"));
    TGiftNameForm *form = openEditor();
    QVERIFY(form->Query->locate(QStringLiteral("GIFT_NAME"), QStringLiteral("甲")));
    form->button_edit->click();
    form->Query->setFieldValue(QStringLiteral("GIFT_NAME"), QStringLiteral("乙"));
    form->button_save->click();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("已有该名称的礼品,礼品名称重复")});
    QVERIFY(form->Query->isEditing());

    // The first refusal is cleared away so that the next check sees only messages from the second
    // save.
    m_presenter->clear();
    // The row is still in edit after the refusal, so the name is changed again without another
    // click on edit.
    form->Query->setFieldValue(QStringLiteral("GIFT_NAME"), QStringLiteral("丙"));
    form->button_save->click();
    QVERIFY(m_presenter->texts().isEmpty());
    // The inner query sorts the names because GROUP_CONCAT by itself promises no order. The result
    // also shows that 甲 is gone and that no extra row was added.
    QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(GIFT_NAME) FROM (SELECT GIFT_NAME FROM QZ_GIFT_NAME_TABLE "
                                  "ORDER BY GIFT_NAME)")),
             QStringLiteral("丙,乙"));
    QCOMPARE(value(QStringLiteral("SELECT EDIT_NAME FROM QZ_GIFT_NAME_TABLE WHERE GIFT_NAME = '丙'")),
             QStringLiteral("管理员"));
    // Gifts already given keep their names.
    QCOMPARE(value(QStringLiteral("SELECT GIFT_NAME FROM QZ_CLIENT_GIFT_TABLE WHERE GIFT_ID = 'G2'")),
             QStringLiteral("甲"));
    closeEditor(form);
}

void TestGiftCatalogue::pickerFilter_data()
{
    // The names column lists what the picker should show out of the same four gifts for each
    // filter.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("all") << QString() << QStringList{"50%折扣券", "保温杯", "咖啡杯", "雨伞"};
    QTest::newRow("part") << QStringLiteral("杯") << QStringList{"保温杯", "咖啡杯"};
    // Taken as a wildcard, % would match all four names. Only the one that contains the character
    // may be found.
    QTest::newRow("percent is literal") << QStringLiteral("%") << QStringList{"50%折扣券"};
    // A quote must reach the database as plain data: it matches nothing, and the test also expects
    // no message.
    QTest::newRow("quote") << QStringLiteral("'") << QStringList{};
}

void TestGiftCatalogue::pickerFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    for (const char *n : {"雨伞", "保温杯", "咖啡杯", "50%折扣券"})
        addGift(QString::fromUtf8(n), 1, 1);
    TSelectGiftNameForm picker;
    // The filter is set before the picker is created and its rows are opened. The window is never
    // shown, as only its rows matter here.
    picker.NameFilter = filter;
    picker.Create();
    picker.OpenByName();
    QStringList got;
    for (picker.Query->first(); !picker.Query->eof(); picker.Query->next())
        got << picker.Query->fieldValue(QStringLiteral("GIFT_NAME")).toString();
    // Both lists are sorted because this test is about which rows are found and not about their
    // order.
    got.sort();
    names.sort();
    QCOMPARE(got, names);
    QVERIFY(m_presenter->texts().isEmpty());
}

void TestGiftCatalogue::pickerOkNeedsARow()
{
    TSelectGiftNameForm picker;
    // The catalogue is empty in this test, so the picker has no row whatever the filter says.
    picker.NameFilter = QStringLiteral("无");
    picker.show();
    picker.OpenByName();
    picker.button_Ok->click();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("必须选择一个记录")});
    // The OK button must not close the picker with success when there is no row, since a caller
    // would then read a gift that is not there.
    QVERIFY(picker.result() != QDialog::Accepted);
    QVERIFY(!picker.button_find->isVisible());
    QCOMPARE(picker.button_Ok->text(), QStringLiteral("确认[F3]"));
}

void TestGiftCatalogue::cataloguePick()
{
    // Two gifts are inserted so that the name filter has one to keep and one to leave out.
    addGift(QStringLiteral("保温杯"), 35.5, 3);
    addGift(QStringLiteral("雨伞"), 20, 1);
    // A gift record of a gift window.
    platform::Query gifts;
    // A plain query takes the place of the gift window. With cached updates the appended row stays
    // in memory, and the cancel at the end drops it.
    gifts.setConnectionName(qz::QZCardDatabase);
    gifts.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_GIFT_TABLE"));
    gifts.setCachedUpdates(true);
    gifts.open();
    // These edits are not bound to the record: one supplies the name to search for, and the
    // results are read from the record itself.
    QLineEdit nameEdit, priceEdit;

    // Not editing: nothing.
    QVERIFY(!care::PickGiftFromCatalogue(&gifts, &nameEdit, &priceEdit, true));
    // From here on the record is in edit, which the pick needs before it does anything.
    gifts.append();

    // A typed name and Enter: the typed name stays, no picker.
    nameEdit.setText(QStringLiteral("杯"));
    // The last argument tells the two ways in apart: false is Enter in the name edit, true is the
    // button beside it.
    QVERIFY(!care::PickGiftFromCatalogue(&gifts, &nameEdit, &priceEdit, false));
    QVERIFY(m_presenter->dialogsShown.isEmpty());

    // The button: the picker on the matching rows; OK copies name and price.
    QStringList listed;
    // The handler records what the picker offers before accepting, so the filtering and the
    // copying are checked in one run.
    m_presenter->dialogHandler = [&](QDialog *d) {
        auto *picker = qobject_cast<TSelectGiftNameForm *>(d);
        for (picker->Query->first(); !picker->Query->eof(); picker->Query->next())
            listed << picker->Query->fieldValue(QStringLiteral("GIFT_NAME")).toString();
        // Reading the list leaves the query past its last row, so it goes back to the first, which
        // is the row that will be picked.
        picker->Query->first();
        return int(QDialog::Accepted);
    };
    QVERIFY(care::PickGiftFromCatalogue(&gifts, &nameEdit, &priceEdit, true));
    // The name edit still holds 杯, which matches 保温杯 but not 雨伞.
    QCOMPARE(listed, QStringList{QStringLiteral("保温杯")});
    QCOMPARE(gifts.fieldValue(QStringLiteral("GIFT_NAME")).toString(), QStringLiteral("保温杯"));
    QCOMPARE(gifts.fieldValue(QStringLiteral("GIFT_PRICE")).toDouble(), 35.5);

    // Cancelled: the record keeps its values; the catalogue is untouched.
    m_presenter->dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    // With an empty name, Enter leads to the picker as the button does.
    nameEdit.clear();
    // The call returns true although the picker was cancelled, so the result does not tell a
    // caller whether a gift was taken.
    QVERIFY(care::PickGiftFromCatalogue(&gifts, &nameEdit, &priceEdit, false));
    QCOMPARE(gifts.fieldValue(QStringLiteral("GIFT_NAME")).toString(), QStringLiteral("保温杯"));
    QCOMPARE(value(QStringLiteral("SELECT GIFT_STORE_NUMBER FROM QZ_GIFT_NAME_TABLE WHERE GIFT_NAME = '保温杯'")),
             QStringLiteral("3"));
    gifts.cancel();
}

void TestGiftCatalogue::reportTotals()
{
    TGiftNameForm *form = openEditor();
    // An empty list prints nothing.
    form->button_print->click();
    QVERIFY(!PrevForm);
    // The window is closed and opened again after the inserts, so that the new one reads the three
    // gifts.
    closeEditor(form);

    addGift(QStringLiteral("甲"), 12.345, 2);
    addGift(QStringLiteral("乙"), 1.5, 4);
    // A gift without stock has no value, so it must add nothing to either total and must not spoil
    // the sums.
    addGift(QStringLiteral("丙"), 3, QVariant());
    form = openEditor();
    form->button_print->click();
    QVERIFY(PrevForm);
    // 2 + 4 = 6, with the missing stock left out.
    QCOMPARE(form->StockTotal(), 6.0);
    // 12.345 * 2 + 1.5 * 4 = 24.69 + 6 = 30.69.
    QCOMPARE(form->ValueTotal(), 30.69);
    QCOMPARE(PrevForm->ExcelFooterFields.size(), 4);
    // The footer is compared as text: the caption first, the stock total second and the value
    // total fourth. The stock appears as 6, without decimals.
    QCOMPARE(PrevForm->ExcelFooterFields.at(0).FieldName, QStringLiteral("合计："));
    QCOMPARE(PrevForm->ExcelFooterFields.at(1).FieldName, QStringLiteral("6"));
    QCOMPARE(PrevForm->ExcelFooterFields.at(3).FieldName, QStringLiteral("30.69"));
    QVERIFY(PrevForm->ExcelNumberColumn);
    QCOMPARE(PrevForm->QZExcel->ReportName, QStringLiteral("礼品资料报表"));
    // The preview is modal.
    QCOMPARE(PrevForm->windowModality(), Qt::ApplicationModal);
    // The preview is closed and settled before the editor it was opened from.
    PrevForm->close();
    settle();
    closeEditor(form);
}

void TestGiftCatalogue::find_data()
{
    // For a row with allData set, the text is not used, because the handler presses the button for
    // all data and adds no condition.
    QTest::addColumn<bool>("allData");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");
    QTest::newRow("name like") << false << QStringLiteral("杯") << QStringList{"保温杯", "咖啡杯"}
                               << QStringLiteral("共找到 2 个符合条件的纪录");
    // The quote has to be searched for as a character. It gives an empty list and the ordinary
    // message for no match, not a database error.
    QTest::newRow("quote in the value") << false << QStringLiteral("'") << QStringList{}
                                        << QStringLiteral("没有找到符合条件的纪录");
    QTest::newRow("all data") << true << QString() << QStringList{"保温杯", "咖啡杯", "雨伞"}
                              << QStringLiteral("共找到 3 个符合条件的纪录");
}

void TestGiftCatalogue::find()
{
    QFETCH(bool, allData);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    for (const char *n : {"雨伞", "保温杯", "咖啡杯"})
        addGift(QString::fromUtf8(n), 1, 1);
    TGiftNameForm *form = openEditor();
    QVERIFY(!form->button_find->isVisible());
    m_presenter->dialogHandler = [&](QDialog *d) {
        // The cast is unchecked, so this handler relies on the find window being the only dialog
        // that F10 opens.
        auto *f = static_cast<qz::TQZFindForm *>(d);
        if (allData) {
            f->allDataButton()->click();
            // The find window sets its own result when its button is clicked, and the handler
            // passes that on in place of choosing one.
            return d->result();
        }
        // Field and relation are chosen by their visible texts, so this test depends on the
        // captions of the find window.
        f->fieldList()->setCurrentIndex(f->fieldList()->findText(QStringLiteral("礼品名称")));
        f->relationList()->setCurrentIndex(f->relationList()->findText(QStringLiteral("相似")));
        f->valueBox()->setText(text);
        // The condition has to be added to the list before the search is confirmed. Filling in the
        // boxes is not enough by itself.
        f->addCondition();
        f->sureButton()->click();
        return d->result();
    };
    // F10 finds although the button is not on the tool bar.
    QTest::keyClick(form, Qt::Key_F10);
    // Comparing the whole list also checks that exactly one message was shown.
    QCOMPARE(m_presenter->texts(), QStringList{message});
    QStringList shown;
    for (form->Query->first(); !form->Query->eof(); form->Query->next())
        shown << form->Query->fieldValue(QStringLiteral("GIFT_NAME")).toString();
    // The expected names are already in sorted order, so only the rows read from the window are
    // sorted.
    shown.sort();
    QCOMPARE(shown, names);
    closeEditor(form);
}

void TestGiftCatalogue::openedFromMainMenu()
{
    TMainForm main;
    // This is set before show(), since it governs what the main window does when it is shown.
    main.setFirstShowOnShow(false);
    main.createFromDatabase();
    main.show();
    // The command is triggered as the menu would do it, so the way from the command to the window
    // is tested and not only the window.
    main.commandAction(QStringLiteral("GiftNameFormItem"))->trigger();
    QWidget *window = main.openWindow(QStringLiteral("GiftNameForm"));
    // The cast gives null for a missing window as well as for one of another class, so this single
    // check covers both before the title is read.
    QVERIFY(qobject_cast<TGiftNameForm *>(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("会员礼品资料录入编辑窗口"));
    // The window is closed and settled while the main window still exists, as that one is
    // destroyed at the end of this function.
    window->close();
    settle();
}

// Supplies main() with a QApplication, which the widgets need. These tests run as a program of
// their own.
QTEST_MAIN(TestGiftCatalogue)
#include "tst_giftcatalogue.moc"
