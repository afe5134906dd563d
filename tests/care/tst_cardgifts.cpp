// Gifts of one member: the money rule of a gift row, numbering and the
// unique gift number, giving and taking back with the member's points, the
// status guard on given gifts, and the member list's gift button.

#include "app/CommandTable.h"
#include "care/CardGifts.h"
#include "care/TSelectGiftNameForm.h"
#include "care/TShowCardGiftForm.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZQuery.h"
#include "members/TClientForm.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"
#include "shell/pickers/TSetStatusForm.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QtTest>

using support::exec;

namespace {

QString value(const QString &sql, const QVariantList &params = {})
{
    return qz::GetSQLValue(qz::QZCardDatabase, sql, params);
}

// Deferred deletions are sent explicitly because processEvents() called outside an event loop can
// leave deleteLater() objects waiting. Three rounds let work that one round posts be handled in
// the next.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// recordId is the key that gift and sale rows refer to (C1), while id is the number shown to the
// user (1001). The region R1 is inserted by init(), and the points start at 0.
void addMember(const QString &recordId, const QString &id, const QString &name)
{
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, "
                        "CLIENT_INTEGRAL) VALUES ('R1', ?, ?, ?, 0)"),
         {recordId, id, name});
}

// A verified sale worth `points` points.
void addSalePoints(const QString &recordId, double points)
{
    // The sale's own key is made from the member's, "SC1" for C1, so one member gets one sale
    // through this helper.
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_INTEGRAL, "
                        "STATUS) VALUES (?, ?, ?, '已审核')"),
         {QStringLiteral("S") + recordId, recordId, points});
    // The stored total is set to the same figure as the sale, so the member row and the verified
    // sales agree before a test moves any points.
    exec(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_INTEGRAL = ? WHERE CLIENT_RECORD_ID = ?"),
         {points, recordId});
}

// Only points and status vary. Price 20, number 1 and money 20 are fixed and agree with each
// other. The member's total is not touched, even when the row is inserted as already given.
void addGift(const QString &giftId, const QString &recordId, double points, const QString &status)
{
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, GIFT_NAME, "
                        "GIFT_PRICE, GIFT_NUMBER, GIFT_MONEY, GIFT_INTEGRAL, STATUS) "
                        "VALUES (?, ?, '2026-01-05', '雨伞', 20, 1, 20, ?, ?)"),
         {giftId, recordId, points, status});
}

// Reads the stored total from the table, not from an open data set, so a test can compare the two
// separately. Text that is not a number would read as 0.0.
double points(const QString &recordId)
{
    return value(QStringLiteral("SELECT CLIENT_INTEGRAL FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"), {recordId})
        .toDouble();
}

} // namespace

// Most tests here follow one path: insert rows, open a member data set, open the gift window on
// it, click its buttons, then compare the tables with what the window holds. Dialogs that the
// window runs are answered by the presenter's dialogHandler, which must be set before the click.
// Qt Test calls init() and cleanup() around each test function and each data row, so tests share
// no rows.
class TestCardGifts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void moneyRule_data();
    void moneyRule();
    void giveAndTakeBack();
    void sameStatusOrCancelChangesNothing();
    void failedPointsWriteKeepsOldStatus();
    void givenGiftIsFrozen();
    void addWithNumbering();
    void duplicateGiftNumberRefused();
    void catalogueRecomputesValue();
    void typedValueSetsPrice();
    void memberListOpensGifts();

private:
    // A member list data set standing on member `recordId`.
    std::unique_ptr<TQZQuery> memberQuery(const QString &recordId)
    {
        // The caller owns the data set and the gift window keeps only a raw pointer to it, so it
        // must outlive the window. The tests manage this by calling closeGifts() before their
        // unique_ptr leaves scope.
        auto q = std::make_unique<TQZQuery>();
        q->setConnectionName(qz::QZCardDatabase);
        q->SetTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        q->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = :R"));
        q->setParam(QStringLiteral("R"), recordId);
        // Cached updates hold edits of this data set back from the table, which is why the tests
        // look at the table and the data set separately.
        q->setCachedUpdates(true);
        q->open();
        return q;
    }
    TShowCardGiftForm *openGifts(TQZQuery *client)
    {
        auto *form = new TShowCardGiftForm;
        // The member data set is assigned before show(), so it is already in place when the window
        // reacts to being shown.
        form->ClientQuery = client;
        form->show();
        settle();
        return form;
    }
    void closeGifts(TShowCardGiftForm *form)
    {
        // A row still in edit is dropped first, so the window closes with nothing pending. This
        // also lets tests that end in the middle of an edit share this way out.
        if (form->Query->isEditing())
            form->Query->CancelData();
        form->close();
        // The window is deleted here and not by the caller, so the pointer must not be used after
        // closeGifts().
        delete form;
        settle();
    }
    // The status window answers with `status` (or cancels when empty).
    void answerStatus(const QString &status)
    {
        // The status is captured by value because the handler runs later, during a button click,
        // when the argument of answerStatus() is gone.
        m_presenter->dialogHandler = [status](QDialog *d) {
            auto *f = qobject_cast<TSetStatusForm *>(d);
            // Any dialog other than the status window is rejected too, so an unexpected dialog
            // cannot pass as an accepted answer.
            if (!f || status.isEmpty())
                return int(QDialog::Rejected);
            // The text must match an item of the box exactly. findText() gives -1 for an unknown
            // text, and that index would clear the selection.
            f->QZComboBox1->setCurrentIndex(f->QZComboBox1->findText(status));
            return int(QDialog::Accepted);
        };
    }
    // The fixture must stay declared before m_presenter: members are initialised in declaration
    // order, and m_presenter takes the address of the fixture's presenter.
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
};

void TestCardGifts::init()
{
    app::installOpeners(); // the command table and the openers, as at start-up
    m_fixture.resetState();
    m_fixture.openDatabase();
    // A handler left over from an earlier test may hold references to that test's local variables,
    // so it must not survive into the next one.
    m_presenter->dialogHandler = nullptr; // every test starts without one
    // The user is set before the rights are inserted because the rows below use this id. The name
    // is what the tests expect later in VERIFY_NAME and CREATE_NAME.
    qz::CurrentUserId = QStringLiteral("ADMIN");
    qz::CurrentUserName = QStringLiteral("管理员");
    // Every program of the schema gets full rights for this user, so a disabled button or a
    // refused click in a test has some cause other than a missing right. REPLACE lets the insert
    // pass over rows that already exist.
    for (const schema::Program &p : schema::programs())
        exec(QStringLiteral("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                            "EDIT_RIGHT, DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES (?, ?, ?, "
                            "'是', '是', '是', '是', '是', '是')"),
             {qz::CurrentUserId, p.groupId, p.id});
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, "
                        "ORDER_ID) VALUES ('R1', 'G001', '华东', 1)"));
    addMember(QStringLiteral("C1"), QStringLiteral("1001"), QStringLiteral("张三"));
    // Two members are needed because some tests give the second one a gift and then work in the
    // window of the first.
    addMember(QStringLiteral("C2"), QStringLiteral("1002"), QStringLiteral("李四"));
}

void TestCardGifts::cleanup()
{
    // Objects waiting for deletion are destroyed while the database is still open, since they may
    // hold data sets on it.
    settle();
    m_fixture.closeDatabase();
}

void TestCardGifts::moneyRule_data()
{
    // The column "a" has two meanings: the total value in rows that test the price, and the price
    // in rows that test the value. Each row fills at most one of the two expected columns.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("price");
    // 100 / 3 = 33.333..., kept to two decimals as 33.33.
    QTest::newRow("value over 3") << QStringLiteral("100") << QStringLiteral("3") << QString()
                                  << QStringLiteral("33.33");
    // Dividing by zero pieces must give an empty price, not an infinite one or 0. The next row
    // asks the same of a number that is not numeric.
    QTest::newRow("value over 0") << QStringLiteral("100") << QStringLiteral("0") << QString() << QString();
    QTest::newRow("value over text") << QStringLiteral("100") << QStringLiteral("x") << QString() << QString();
    // 12.345 * 2 = 24.69. The price enters with three decimals, so rounding it to 12.35 first
    // would give 24.70.
    QTest::newRow("price times number") << QStringLiteral("12.345") << QStringLiteral("2")
                                        << QStringLiteral("24.69") << QString();
    // In this direction unreadable input does not give empty text: the price counts as zero and
    // the value is 0.00.
    QTest::newRow("price not a number") << QStringLiteral("abc") << QStringLiteral("2") << QStringLiteral("0.00")
                                        << QString();
}

void TestCardGifts::moneyRule()
{
    QFETCH(QString, a);
    QFETCH(QString, number);
    QFETCH(QString, value);
    QFETCH(QString, price);
    // The expected value chooses the function under test. An empty one means GiftPriceText(), so a
    // row that expects empty text from GiftValueText() cannot be written in this table.
    if (!value.isEmpty())
        QCOMPARE(care::GiftValueText(a, number), value);
    else
        QCOMPARE(care::GiftPriceText(a, number), price);
}

// Follows one gift of 500 points there and back for a member with 300: giving it leaves 300 - 500
// = -200, and taking it back restores -200 + 500 = 300.
void TestCardGifts::giveAndTakeBack()
{
    addSalePoints(QStringLiteral("C1"), 300);
    addGift(QStringLiteral("202600000001"), QStringLiteral("C1"), 500, care::kGiftNotGiven);
    auto client = memberQuery(QStringLiteral("C1"));
    auto *form = openGifts(client.get());
    QCOMPARE(form->LabelClientId->text(), QStringLiteral("1001"));
    QCOMPARE(form->LabelClientName->text(), QStringLiteral("张三"));
    QCOMPARE(form->button_Ok->text(), QStringLiteral("审核"));
    QVERIFY(form->button_Ok->isEnabled());

    // Given: the member goes below zero; the list and the member row follow.
    answerStatus(care::kGiftIsGiven);
    form->button_Ok->click();
    // The queries on the gift table need no WHERE here because the test inserted exactly one gift.
    QCOMPARE(value(QStringLiteral("SELECT STATUS FROM QZ_CLIENT_GIFT_TABLE")), care::kGiftIsGiven);
    QCOMPARE(value(QStringLiteral("SELECT VERIFY_NAME FROM QZ_CLIENT_GIFT_TABLE")), QStringLiteral("管理员"));
    QCOMPARE(points(QStringLiteral("C1")), -200.0);
    // The open member data set is checked as well as the table, since the member list must show
    // the new total without being opened again.
    QCOMPARE(client->fieldByName(QStringLiteral("CLIENT_INTEGRAL"))->text().toDouble(), -200.0);
    QCOMPARE(form->Query->fieldByName(QStringLiteral("STATUS"))->text(), care::kGiftIsGiven);

    // Taken back by another user: points restored, stamped with that user.
    qz::CurrentUserName = QStringLiteral("王五");
    // The window's query holds its own user name, so changing the global name is not enough once
    // the window is open.
    form->Query->UserName = qz::CurrentUserName;
    answerStatus(care::kGiftNotGiven);
    form->button_Ok->click();
    QCOMPARE(value(QStringLiteral("SELECT STATUS FROM QZ_CLIENT_GIFT_TABLE")), care::kGiftNotGiven);
    QCOMPARE(value(QStringLiteral("SELECT VERIFY_NAME FROM QZ_CLIENT_GIFT_TABLE")), QStringLiteral("王五"));
    QCOMPARE(points(QStringLiteral("C1")), 300.0);
    QCOMPARE(client->fieldByName(QStringLiteral("CLIENT_INTEGRAL"))->text().toDouble(), 300.0);
    closeGifts(form);
}

// The member starts with 0 points and the gift costs 50, so any wrong booking would show as a
// total other than 0.
void TestCardGifts::sameStatusOrCancelChangesNothing()
{
    addGift(QStringLiteral("202600000001"), QStringLiteral("C1"), 50, care::kGiftNotGiven);
    auto client = memberQuery(QStringLiteral("C1"));
    auto *form = openGifts(client.get());
    // The first answer accepts the dialog with the status the gift already has, and the empty one
    // cancels it. Neither may leave a verifier's name, because that would record a change that did
    // not take place.
    for (const QString &answer : {care::kGiftNotGiven, QString()}) {
        answerStatus(answer);
        form->button_Ok->click();
        QVERIFY(value(QStringLiteral("SELECT VERIFY_NAME FROM QZ_CLIENT_GIFT_TABLE")).isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT STATUS FROM QZ_CLIENT_GIFT_TABLE")), care::kGiftNotGiven);
        QCOMPARE(points(QStringLiteral("C1")), 0.0);
    }
    closeGifts(form);
}

// Status and points must change together or not at all. The test makes the points write fail and
// then expects the gift row, the verifier's name and the window's own field to be as before.
void TestCardGifts::failedPointsWriteKeepsOldStatus()
{
    addGift(QStringLiteral("202600000001"), QStringLiteral("C1"), 50, care::kGiftNotGiven);
    // The member row refuses every change of its points.
    exec(QStringLiteral("CREATE TRIGGER NO_POINTS BEFORE UPDATE OF CLIENT_INTEGRAL ON QZ_CLIENT_TABLE "
                        "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // The trigger fires for updates that set CLIENT_INTEGRAL, and RAISE(ABORT) makes such a
    // statement fail. Reading the member is not affected, so the window opens as usual.
    auto client = memberQuery(QStringLiteral("C1"));
    auto *form = openGifts(client.get());
    answerStatus(care::kGiftIsGiven);
    form->button_Ok->click();
    QCOMPARE(value(QStringLiteral("SELECT STATUS FROM QZ_CLIENT_GIFT_TABLE")), care::kGiftNotGiven);
    QVERIFY(value(QStringLiteral("SELECT VERIFY_NAME FROM QZ_CLIENT_GIFT_TABLE")).isEmpty());
    // The field in the window is checked too: a status left there after the failed write would
    // show a gift as given while the table says otherwise.
    QCOMPARE(form->Query->fieldByName(QStringLiteral("STATUS"))->text(), care::kGiftNotGiven);
    QCOMPARE(points(QStringLiteral("C1")), 0.0);
    closeGifts(form);
}

void TestCardGifts::givenGiftIsFrozen()
{
    addGift(QStringLiteral("202600000001"), QStringLiteral("C1"), 50, care::kGiftIsGiven);
    auto client = memberQuery(QStringLiteral("C1"));
    auto *form = openGifts(client.get());
    form->button_edit->click();
    // Clicking edit must not even start an edit, so there is no changed row that a later save
    // could write.
    QVERIFY(!form->Query->isEditing());
    form->button_delete->click();
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_GIFT_TABLE")), QStringLiteral("1"));
    // This proves only that the user was told something during the two clicks, not which click or
    // which text.
    QVERIFY(!m_presenter->messages.isEmpty());
    closeGifts(form);
}

void TestCardGifts::addWithNumbering()
{
    // The numbering option is switched on before the window opens, and the window is then expected
    // to report it through AutoGiftId().
    exec(QStringLiteral("INSERT OR REPLACE INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, '是')"),
         {care::kGiftIdOption});
    // A number is the four-digit year followed by an eight-digit sequence. The year is taken at
    // run time so that the expected number stays right in later years.
    const QString year = QDate::currentDate().toString(QStringLiteral("yyyy"));
    // A number of an earlier year does not count.
    addGift(QStringLiteral("200000000041"), QStringLiteral("C2"), 0, care::kGiftNotGiven);
    // The earlier row is sequence 41 of the year 2000. If the year were ignored, the next number
    // would end in 42 and not in 00000001.
    auto client = memberQuery(QStringLiteral("C1"));
    auto *form = openGifts(client.get());
    QVERIFY(form->AutoGiftId());
    QVERIFY(form->QZDBEditId->isReadOnly());
    form->button_add->click();
    QVERIFY(form->Query->isEditing());
    QCOMPARE(form->Query->fieldByName(QStringLiteral("GIFT_ID"))->text(), year + QStringLiteral("00000001"));
    QCOMPARE(form->Query->fieldByName(QStringLiteral("STATUS"))->text(), care::kGiftNotGiven);
    form->Query->fieldByName(QStringLiteral("GIFT_NAME"))->setText(QStringLiteral("雨伞"));
    form->Query->fieldByName(QStringLiteral("GIFT_PRICE"))->setText(QStringLiteral("20"));
    form->Query->fieldByName(QStringLiteral("GIFT_NUMBER"))->setText(QStringLiteral("1"));
    form->Query->fieldByName(QStringLiteral("GIFT_MONEY"))->setText(QStringLiteral("20"));
    form->button_save->click();
    QVERIFY(!form->Query->isEditing());
    // The test never sets the member on the new gift. C1 must come from the member the window was
    // opened for, and the other gift in the table belongs to C2.
    QCOMPARE(value(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_GIFT_TABLE WHERE GIFT_ID = ?"),
                   {year + QStringLiteral("00000001")}),
             QStringLiteral("C1"));
    QCOMPARE(value(QStringLiteral("SELECT CREATE_NAME FROM QZ_CLIENT_GIFT_TABLE WHERE GIFT_ID = ?"),
                   {year + QStringLiteral("00000001")}),
             QStringLiteral("管理员"));
    closeGifts(form);
}

void TestCardGifts::duplicateGiftNumberRefused()
{
    // The number is held by another member.
    addGift(QStringLiteral("7"), QStringLiteral("C2"), 0, care::kGiftNotGiven);
    // The window lists gifts of C1 only, while number 7 belongs to C2, so the check has to look
    // beyond the rows on display.
    auto client = memberQuery(QStringLiteral("C1"));
    auto *form = openGifts(client.get());
    QVERIFY(!form->AutoGiftId());
    form->button_add->click();
    // Only the first entry names std::pair. It fixes the element type of the list, and the braced
    // entries after it convert to that type.
    for (const auto &[f, v] : {std::pair{"GIFT_ID", "7"}, {"GIFT_NAME", "雨伞"}, {"GIFT_PRICE", "20"},
                               {"GIFT_NUMBER", "1"}, {"GIFT_MONEY", "20"}})
        form->Query->fieldByName(QString::fromLatin1(f))->setText(QString::fromUtf8(v));
    form->button_save->click();
    // The row stays in edit after the refusal, so the typed data is kept and the number can be
    // corrected.
    QVERIFY(form->Query->isEditing());
    QVERIFY(m_presenter->texts().join(QLatin1Char(0x0a)).contains(QStringLiteral("赠送编号重复")));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_GIFT_TABLE")), QStringLiteral("1"));
    closeGifts(form);
}

void TestCardGifts::catalogueRecomputesValue()
{
    exec(QStringLiteral("INSERT INTO QZ_GIFT_NAME_TABLE (GIFT_NAME, GIFT_PRICE, GIFT_STORE_NUMBER) "
                        "VALUES ('保温杯', 35.5, 3)"));
    auto client = memberQuery(QStringLiteral("C1"));
    auto *form = openGifts(client.get());
    form->button_add->click();
    // The number of pieces is entered before the pick, because the value to be worked out is the
    // catalogue price times this number.
    form->Query->fieldByName(QStringLiteral("GIFT_NUMBER"))->setText(QStringLiteral("2"));
    m_presenter->dialogHandler = [](QDialog *d) {
        if (auto *picker = qobject_cast<TSelectGiftNameForm *>(d)) {
            picker->Query->first();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    QVERIFY(care::PickGiftFromCatalogue(form->Query, form->QZDBComboEditName, form->QZDBEditPrice, true, form));
    QCOMPARE(form->Query->fieldByName(QStringLiteral("GIFT_NAME"))->text(), QStringLiteral("保温杯"));
    // 35.5 * 2 = 71. The test sets neither price nor money itself, so both have to follow from the
    // pick.
    QCOMPARE(form->Query->fieldByName(QStringLiteral("GIFT_MONEY"))->text().toDouble(), 71.0);
    // Picking a gift does not take it out of stock: the catalogue still holds 3.
    QCOMPARE(value(QStringLiteral("SELECT GIFT_STORE_NUMBER FROM QZ_GIFT_NAME_TABLE")).toDouble(), 3.0);
    closeGifts(form);
}

void TestCardGifts::typedValueSetsPrice()
{
    auto client = memberQuery(QStringLiteral("C1"));
    auto *form = openGifts(client.get());
    // A widget gets keyboard focus only in an active window, and the typed value has to come from
    // a focused edit.
    QApplication::setActiveWindow(form);
    form->button_add->click();
    form->Query->fieldByName(QStringLiteral("GIFT_NUMBER"))->setText(QStringLiteral("3"));
    form->QZDBEditMoney->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(form->QZDBEditMoney->hasFocus());
    QTest::keyClicks(form->QZDBEditMoney, QStringLiteral("100"));
    // Passes the typed text on to the field without having to move the focus away.
    form->QZDBEditMoney->writeBack();
    // The price follows the typed value, and the value stays as typed.
    QCOMPARE(form->Query->fieldByName(QStringLiteral("GIFT_PRICE"))->text(), QStringLiteral("33.33"));
    // 33.33 * 3 is 99.99, so working the value out again from the rounded price would replace the
    // 100 that was typed.
    QCOMPARE(form->Query->fieldByName(QStringLiteral("GIFT_MONEY"))->text().toDouble(), 100.0);
    // With no pieces the price is cleared.
    form->Query->fieldByName(QStringLiteral("GIFT_NUMBER"))->setText(QStringLiteral("0"));
    // The old text is selected so that 90 replaces it and is not added to it.
    form->QZDBEditMoney->selectAll();
    QTest::keyClicks(form->QZDBEditMoney, QStringLiteral("90"));
    // There is no writeBack() in this half: the price must already be null after the key presses,
    // and null is not the same as 0.
    QVERIFY(form->Query->fieldByName(QStringLiteral("GIFT_PRICE"))->isNull());
    closeGifts(form);
}

void TestCardGifts::memberListOpensGifts()
{
    addGift(QStringLiteral("202600000001"), QStringLiteral("C1"), 50, care::kGiftNotGiven);
    auto *list = new TClientForm;
    list->show();
    settle();
    auto *button = list->findChild<QPushButton *>(QStringLiteral("SpeedButton8"));
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    // The starting values cannot pass the checks below, so the test fails if the click opens no
    // gift window.
    QString shownFor;
    int rows = -1;
    // The handler refers to local variables, which is sound because it runs inside click(). init()
    // removes it before the next test.
    m_presenter->dialogHandler = [&](QDialog *d) {
        if (auto *gifts = qobject_cast<TShowCardGiftForm *>(d)) {
            gifts->show(); // the recording presenter does not show what it runs
            settle();
            shownFor = gifts->LabelClientId->text();
            rows = gifts->Query->recordCount();
        }
        return int(QDialog::Rejected);
    };
    QVERIFY(list->Query->isActive());
    // The list holds two members, so the current row is set explicitly before the button is used.
    QVERIFY(list->Query->locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C1")));
    button->click();
    QCOMPARE(shownFor, QStringLiteral("1001"));
    QCOMPARE(rows, 1);
    list->close();
    settle();
}

// Supplies main() with a QApplication. The moc file is included after it because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(TestCardGifts)
#include "tst_cardgifts.moc"
