// The return-visit edit dialog: the run-time placement of the layout rows
// (slots, widening, hiding, the note line moving up, the finish pair), and
// the dialog on its opener's query: the member on add, the save checks,
// verifying, dates and pick lists.

#include "ServiceFixture.h"

#include "app/CommandTable.h"
#include "core/FindDialogs.h"
#include "core/QZDBEdits.h"
#include "records/AttachmentFamily.h"
#include "visits/RequestDocuments.h"
#include "core/QZEdits.h"
#include "core/TDateForm.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "members/TSelectClientForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "members/TShowClientForm.h"
#include "visits/TEditClientDemandForm.h"

#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

using servicefixture::Row;

// A test stores a layout and records through fx, calls open(), then reads control geometry or
// works the dialog by keys: F6 edits, F7 deletes, F8 saves and F9 gives up. Dialogs that open on
// top are answered by fx.presenter.dialogHandler, and results are read back from the database.
class TestVisitEdit : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fx.open();
        app::installOpeners(); // the member card comes through the member-window openers
    }
    void cleanup()
    {
        // The dialog holds plain pointers to the opener's query and to the layout rows, so it goes
        // first, and the database closes last.
        dialog.reset();
        opener.reset();
        layoutRows.reset();
        fx.close();
    }

    void seedLayout();
    void placement_data();
    void placement();
    void inputModeChoosesControl();
    void finishPairInSlot7();
    void dateTimeRowOnlyCaptionsSlot2();
    void emptyLayoutPlacesNothing();

    void addTakesMemberOfRecordOnScreen_data();
    void addTakesMemberOfRecordOnScreen();
    void addFromMemberList();
    void memberButton();
    void saveRefusals_data();
    void saveRefusals();
    void verify();
    void dateAndPickList();
    void deleteIsOneStep_data();
    void deleteIsOneStep();

private:
    const visits::ServiceKind &kind = visits::demandKind();
    // The layout is read here, so SeedDemandLayout or setLayout has to run before. An opener made
    // by the test is kept, with its records and current position; otherwise a new one is made. All
    // values are handed over before show(), after which the tests expect the controls placed and,
    // with forAdd, a new record begun.
    void open(bool forAdd = false, bool hideClient = false, platform::DataSet *member = nullptr)
    {
        layoutRows = fx.layoutQuery(kind);
        if (!opener)
            opener = fx.opener(kind);
        dialog = std::make_unique<TEditClientDemandForm>();
        dialog->DemandDataSet = opener->query;
        dialog->Rights.Add = true;
        dialog->Rights.Verify = true;
        dialog->DemandFieldQuery = layoutRows.get();
        // The dialog works on the query's own check list: while it is open, the entries point at
        // its controls. addTakesMemberOfRecordOnScreen checks that they are released on close.
        dialog->CheckData = opener->query->CheckData();
        dialog->OpenedForAdd = forAdd;
        dialog->ClientQuery = member;
        if (hideClient)
            dialog->Button_Client->hide();
        dialog->show();
    }
    // A text column has two controls, a plain edit and a pick list; pick chooses which one is
    // returned.
    QWidget *control(const QString &column, bool pick = false) { return dialog->FieldControl(column, pick); }
    QLabel *label(int n) { return dialog->SlotLabel(n); }
    // Characters are sent as key events carrying their text, so no matching Qt key code is needed.
    // The old content is selected first and replaced, and an empty text deletes it.
    void type(QWidget *w, const QString &text)
    {
        auto *e = qobject_cast<QLineEdit *>(w);
        e->setFocus();
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Puts the typed text into the record at once, without waiting for the edit to lose the
        // focus.
        if (auto *d = qobject_cast<qz::TQZDBEdit *>(w))
            d->writeBack();
    }
    // Counts stored rows, so a new record that is still being entered is not included.
    int records() { return fx.value("SELECT COUNT(*) FROM QZ_CLIENT_DEMAND_TABLE").toInt(); }

    // Declared first and therefore destroyed last, after the dialog and the queries that use its
    // database.
    servicefixture::Fixture fx;
    std::unique_ptr<platform::Query> layoutRows;
    std::unique_ptr<servicefixture::Fixture::Opener> opener;
    std::unique_ptr<TEditClientDemandForm> dialog;
};

// The expected positions follow a grid of four slots per line. Slots start at x 63, 264, 465 and
// 666, 201 apart; lines are 20 apart, the first at y 10. One slot is 135 wide, so a control across
// the whole line has 135 + 3 * 201 = 738.
void TestVisitEdit::seedLayout()
{
    visits::SeedDemandLayout();
    open();
    QCOMPARE(label(1)->text(), QStringLiteral("回访编号"));
    QCOMPARE(label(2)->text(), QStringLiteral("回访时间"));
    // Slot 3 holds the finish pair, slot 4 the first text, slot 5 the second.
    QCOMPARE(dialog->FinishDateEdit->geometry(), QRect(465, 10, 96, 20));
    // The time edit joins the date edit directly: 465 + 96 = 561.
    QCOMPARE(dialog->FinishTimeEdit->pos(), QPoint(561, 10));
    QCOMPARE(control("DEMAND_TEXT_FIELD1")->geometry(), QRect(666, 10, 135, 20));
    QCOMPARE(control("DEMAND_TEXT_FIELD2")->geometry(), QRect(63, 30, 738, 20));
    for (int n = 6; n <= 20; ++n)
        QVERIFY2(label(n)->isHidden(), qPrintable(QString::number(n)));
    // Slot 5 is on the line at y 30 and the lines below it are empty, so the note moves up to y
    // 50. A label sits 4 below the top of its control, hence 54.
    QCOMPARE(control("DEMAND_TEXT_NOTE")->geometry(), QRect(63, 50, 738, 20));
    QCOMPARE(label(21)->y(), 54);
    QCOMPARE(label(21)->text(), QStringLiteral("备注"));
    // The label ends just left of its control.
    QVERIFY(label(5)->geometry().right() < 63 && label(5)->geometry().right() >= 59);
    QCOMPARE(label(5)->y(), 34);
    // Unplaced controls are out of sight and no tab stops.
    QVERIFY(control("DEMAND_TEXT_FIELD3")->y() >= 173);
    QCOMPARE(control("DEMAND_TEXT_FIELD3")->focusPolicy(), Qt::NoFocus);
    // The layout gives this column the plain edit, so its pick list twin is parked at y 1000,
    // outside the window.
    QCOMPARE(control("DEMAND_TEXT_FIELD2", true)->y(), 1000);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("会员回访资料录入编辑窗口"));
}

// A Row is slot, column, caption, input mode and, where it matters, the field type. The width
// follows from the free slots to the right, 135 + 201 for each one taken in; noteTop is the y of
// the note line.
void TestVisitEdit::placement_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("noteTop");
    const Row id{1, "DEMAND_ID", "编号", "T"};
    const Row note{21, "DEMAND_TEXT_NOTE", "备注", "T"};
    // Slots 3 and 4 are free: 135 + 2 * 201 = 537. Nothing is placed from slot 5 on, so the note
    // takes the second line at y 30.
    QTest::newRow("text in slot 2, 3 and 4 free")
        << QList<Row>{id, {2, "DEMAND_TEXT_FIELD3", "甲", "T"}, note} << "DEMAND_TEXT_FIELD3" << 537 << 30;
    // The number in slot 4 stops the widening after slot 3: 135 + 201 = 336.
    QTest::newRow("text in slot 2, slot 4 used")
        << QList<Row>{id, {2, "DEMAND_TEXT_FIELD3", "甲", "T"}, {4, "DEMAND_NUMBER_FIELD1", "数", "T", "Float"}, note}
        << "DEMAND_TEXT_FIELD3" << 336 << 30;
    // Slots 6 to 8 are free here too, but only text controls are widened.
    QTest::newRow("number keeps 135")
        << QList<Row>{id, {5, "DEMAND_NUMBER_FIELD2", "数", "T", "Float"}, note} << "DEMAND_NUMBER_FIELD2" << 135
        << 50;
    // CLIENT_NAME is not placed, so slot 9 widens across slot 10 to 738. Slots 5 to 8 are empty,
    // yet the note goes below the used line, to y 70, and not into the gap at 30.
    QTest::newRow("member column counts as free")
        << QList<Row>{id, {9, "DEMAND_TEXT_FIELD4", "甲", "DT"}, {10, "CLIENT_NAME", "名", "T"}, note}
        << "DEMAND_TEXT_FIELD4" << 738 << 70;
    // The rows in these names are counted from slots 5-8 as row 1. Slots 13 to 16 are empty, so
    // the note takes their line at y 70, between slot 9 at y 50 and slot 17 at y 90.
    QTest::newRow("rows 1, 2 and 4 used: note between")
        << QList<Row>{id, {5, "DEMAND_TEXT_FIELD1", "一", "T"}, {9, "DEMAND_TEXT_FIELD2", "二", "T"},
                      {17, "DEMAND_TEXT_FIELD5", "五", "T"}, note}
        << "DEMAND_TEXT_FIELD5" << 738 << 70;
    // Five lines from y 10 to y 90 are in use, which leaves the note at 110.
    QTest::newRow("every row used: note stays")
        << QList<Row>{id, {5, "DEMAND_TEXT_FIELD1", "一", "T"}, {9, "DEMAND_TEXT_FIELD2", "二", "T"},
                      {13, "DEMAND_TEXT_FIELD3", "三", "T"}, {20, "DEMAND_TEXT_FIELD4", "四", "T"}, note}
        << "DEMAND_TEXT_FIELD3" << 738 << 110;
    // With slots 5 to 12 all empty the note goes above the remaining fields, to y 30, unlike the
    // case where only slots 5 to 8 are empty. Slot 20 ends its line, so its text has no room to
    // widen and keeps 135.
    QTest::newRow("rows 1 and 2 empty: note at 30")
        << QList<Row>{id, {13, "DEMAND_TEXT_FIELD1", "一", "T"}, {20, "DEMAND_TEXT_FIELD2", "二", "T"}, note}
        << "DEMAND_TEXT_FIELD2" << 135 << 30;
    QTest::newRow("only slots 1-4") << QList<Row>{id, {4, "DEMAND_TEXT_FIELD1", "一", "T"}, note}
                                    << "DEMAND_TEXT_FIELD1" << 135 << 30;
}

void TestVisitEdit::placement()
{
    QFETCH(QList<Row>, rows);
    QFETCH(QString, column);
    QFETCH(int, width);
    QFETCH(int, noteTop);
    fx.setLayout(kind, rows);
    open();
    // DEMAND_TEXT_FIELD4 is the tested column only in the case that lays it out with "DT", so
    // there the pick list is the placed control.
    QWidget *c = control(column, column == QLatin1String("DEMAND_TEXT_FIELD4"));
    QCOMPARE(c->width(), width);
    QCOMPARE(control("DEMAND_TEXT_NOTE")->y(), noteTop);
    QCOMPARE(label(21)->y(), noteTop + 4);
    for (const Row &r : rows)
        if (r.name == QLatin1String("CLIENT_NAME"))
            QVERIFY(label(r.order)->isHidden());
    // The visit date and time never move.
    QCOMPARE(dialog->StartDateEdit->geometry(), QRect(264, 10, 96, 20));
    QCOMPARE(dialog->StartTimeEdit->pos(), QPoint(360, 10));
}

// "DT" puts the pick list into the slot and "T" the plain edit; the twin that is not used has to
// be at y 1000, or two controls would show the same column.
void TestVisitEdit::inputModeChoosesControl()
{
    fx.setLayout(kind, {{1, "DEMAND_ID", "编号", "T"}, {5, "DEMAND_TEXT_FIELD6", "选", "DT"},
                        {6, "DEMAND_TEXT_FIELD7", "打", "T"}});
    open();
    QCOMPARE(control("DEMAND_TEXT_FIELD6", true)->pos(), QPoint(63, 30));
    QCOMPARE(control("DEMAND_TEXT_FIELD6", false)->y(), 1000);
    QCOMPARE(dialog->TextSlotControl(5), control("DEMAND_TEXT_FIELD6", true));
    QCOMPARE(control("DEMAND_TEXT_FIELD7", false)->pos(), QPoint(264, 30));
    // Slot 6 widens over the free slots 7 and 8: 135 + 2 * 201 = 537.
    QCOMPARE(control("DEMAND_TEXT_FIELD7", false)->width(), 537);
    QCOMPARE(control("DEMAND_TEXT_FIELD7", true)->y(), 1000);
    QCOMPARE(control("DEMAND_TEXT_FIELD7", false)->focusPolicy(), Qt::StrongFocus);
    // No note row: the note line stays out of sight, its label hidden.
    QVERIFY(label(21)->isHidden());
}

// One layout row places two controls. Slot 7 is the third slot of the second line, so the date
// goes to (465, 30) and the time 96 further right.
void TestVisitEdit::finishPairInSlot7()
{
    fx.setLayout(kind, {{1, "DEMAND_ID", "编号", "T"}, {7, "TRANSACT_DATE_TIME", "结束", "D"}});
    open();
    QCOMPARE(dialog->FinishDateEdit->pos(), QPoint(465, 30));
    QCOMPARE(dialog->FinishTimeEdit->pos(), QPoint(561, 30));
    QCOMPARE(label(7)->text(), QStringLiteral("结束"));
}

// The visit date and time are fixed in slot 2. Their layout row supplies the caption of label 2,
// and its own number, here 9, places nothing.
void TestVisitEdit::dateTimeRowOnlyCaptionsSlot2()
{
    fx.setLayout(kind, {{1, "DEMAND_ID", "编号", "T"}, {9, "DEMAND_DATE_TIME", "来访", "D"}});
    open();
    QCOMPARE(label(2)->text(), QStringLiteral("来访"));
    QVERIFY(label(9)->isHidden());
    QCOMPARE(dialog->StartDateEdit->pos(), QPoint(264, 10));
}

void TestVisitEdit::emptyLayoutPlacesNothing()
{
    // No layout is stored before this call, so labels 1 and 2 keep the texts of the form itself
    // and the other labels are hidden.
    open();
    QCOMPARE(label(1)->text(), QStringLiteral("档案编号"));
    QCOMPARE(label(2)->text(), QStringLiteral("档案名称"));
    for (int n = 3; n <= 21; ++n)
        QVERIFY(label(n)->isHidden());
    QVERIFY(control("DEMAND_TEXT_NOTE")->y() >= 173);
}

void TestVisitEdit::addTakesMemberOfRecordOnScreen_data()
{
    QTest::addColumn<bool>("recordOnScreen");
    QTest::newRow("record on screen") << true;
    QTest::newRow("empty list") << false;
}

// An add started from a list takes over the member of the record the list stands on. With an empty
// list there is no such member, and the save must refuse until one is chosen.
void TestVisitEdit::addTakesMemberOfRecordOnScreen()
{
    QFETCH(bool, recordOnScreen);
    visits::SeedDemandLayout();
    fx.addMember("M1", "0001", "张三");
    opener = fx.opener(kind);
    if (recordOnScreen) {
        fx.append(kind, opener->query, "V1", "0001", "张三");
        // Puts the opener on V1 before the dialog begins its new record, since the member is taken
        // from the current one.
        opener->query->first();
    }
    open(true);
    QCOMPARE(opener->query->state(), platform::DataSet::State::Insert);
    QCOMPARE(dialog->Button_Client->text(), QStringLiteral("会员选择"));
    // The first check entry has to point at the number edit of this dialog while it is open.
    QCOMPARE(opener->query->CheckData()->at(0).CheckControl.data(), static_cast<QWidget *>(dialog->QZDBEdit41));
    QCOMPARE(opener->query->fieldByName("DEMAND_DATE")->text(), qz::ServerDate);
    type(dialog->QZDBEdit41, "V2");
    // Drops earlier messages, so the checks below see only what the save itself reports.
    fx.presenter.clear();
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    if (recordOnScreen) {
        QCOMPARE(dialog->Label24->Caption(), QStringLiteral("会员编号:0001  会员名称:张三"));
        QCOMPARE(fx.presenter.texts().join("/"), QString());
        // V1 and the new V2; the next check finds M1 in V2 although the test never picked a
        // member.
        QCOMPARE(records(), 2);
        QCOMPARE(fx.value("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = 'V2'").toString(),
                 QStringLiteral("M1"));
    } else {
        QCOMPARE(dialog->Label24->Caption(), QString());
        QCOMPARE(fx.presenter.texts(), QStringList{"必须选择一个会员"});
        QCOMPARE(opener->query->state(), platform::DataSet::State::Insert);
        QCOMPARE(records(), 0);
        // The refused record is still being entered; F9 gives it up before the dialog is closed.
        QTest::keyClick(dialog.get(), Qt::Key_F9);
    }
    // Closed, the dialog lets go of the opener's check list.
    dialog->close();
    QVERIFY(!opener->query->CheckData()->at(0).CheckControl);
}

void TestVisitEdit::addFromMemberList()
{
    visits::SeedDemandLayout();
    fx.addMember("M1", "0001", "张三");
    fx.addMember("M2", "0002", "李四");
    platform::Query member;
    // M2 is the second member, so the name 李四 proves that the handed query decides and not the
    // first row of the member table.
    member.setSql("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M2'");
    member.open();
    open(true, true, &member);
    // With the member button hidden, the verify button is expected at x 359.
    QCOMPARE(dialog->Button_Check->x(), 359);
    QCOMPARE(opener->query->fieldByName("CLIENT_NAME")->text(), QStringLiteral("李四"));
    QCOMPARE(opener->query->fieldByName("CLIENT_RECORD_ID")->text(), QStringLiteral("M2"));
    QVERIFY(dialog->Label24->Caption().startsWith(QStringLiteral("会员编号:0002  会员名称:李四")));
}

// The same button does two things, and its caption tells which: 会员资料 shows the member card while
// browsing, 会员选择 opens the picker while the record is being edited.
void TestVisitEdit::memberButton()
{
    visits::SeedDemandLayout();
    fx.addMember("M1", "0001", "张三");
    fx.addMember("M2", "0002", "李四");
    opener = fx.opener(kind);
    fx.append(kind, opener->query, "V1", "0001", "张三");
    open();
    // Browsing: the member card of the record's member, with a member layout
    // even though the opener handed none.
    QString cardId;
    bool cardHasLayout = false;
    // click() returns only after this handler has answered, so the card is inspected here while it
    // exists.
    fx.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *card = qobject_cast<TShowClientForm *>(d)) {
            cardId = card->ClientRecordID;
            cardHasLayout = card->ClientFieldQuery && card->ClientFieldQuery->isActive();
        }
        return int(QDialog::Rejected);
    };
    QCOMPARE(dialog->Button_Client->text(), QStringLiteral("会员资料"));
    dialog->Button_Client->click();
    QCOMPARE(cardId, QStringLiteral("M1"));
    QVERIFY(cardHasLayout);
    // The button must be usable again after the card closes, because the second half of the test
    // clicks it once more.
    QVERIFY(dialog->Button_Client->isEnabled());

    // Editing: the member picker; its choice goes into the record.
    QTest::keyClick(dialog.get(), Qt::Key_F6);
    QCOMPARE(dialog->Button_Client->text(), QStringLiteral("会员选择"));
    fx.presenter.dialogHandler = [&](QDialog *d) {
        // A find dialog comes before the picker. Taking all data keeps M2 among the members that
        // the picker offers.
        if (auto *find = qobject_cast<qz::TQZFindForm *>(d)) { // every member
            find->takeAllData();
            return find->result();
        }
        auto *picker = qobject_cast<TSelectClientForm *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->show();
        // The picker hands over the record it stands on, so moving to M2 and accepting is the
        // choice.
        picker->Query->locate(QStringLiteral("CLIENT_RECORD_ID"), QVariantList{QStringLiteral("M2")});
        return int(QDialog::Accepted);
    };
    dialog->Button_Client->click();
    QCOMPARE(opener->query->fieldByName("CLIENT_NAME")->text(), QStringLiteral("李四"));
    QVERIFY(dialog->Label24->Caption().startsWith(QStringLiteral("会员编号:0002  会员名称:李四")));
    // Up to here the new member is only in the edited record; F8 stores it, and the query below
    // reads M2 from the table.
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    QCOMPARE(fx.value("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_DEMAND_TABLE").toString(), QStringLiteral("M2"));
}

void TestVisitEdit::saveRefusals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    // A single blank counts as no number. V1 in the last case is the number of the record that the
    // test stores beforehand.
    QTest::newRow("no number") << " " << "2026-01-02" << "必须输入回访编号";
    QTest::newRow("no date") << "V9" << "" << "必须输入回访时间";
    QTest::newRow("duplicate number") << "V1" << "2026-01-02" << "会员回访编号重复";
}

void TestVisitEdit::saveRefusals()
{
    QFETCH(QString, number);
    QFETCH(QString, date);
    QFETCH(QString, message);
    visits::SeedDemandLayout();
    fx.addMember("M1", "0001", "张三");
    opener = fx.opener(kind);
    fx.append(kind, opener->query, "V1", "0001", "张三");
    open(true);
    type(dialog->QZDBEdit41, number);
    dialog->StartDateEdit->setFocus();
    // Sets the date in the record directly, bypassing the edit; an empty text becomes a null
    // value, which the save has to treat as missing.
    opener->query->setFieldValue("DEMAND_DATE", date.isEmpty() ? QVariant() : QVariant(date));
    fx.presenter.clear();
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    QCOMPARE(fx.presenter.texts(), QStringList{message});
    // A refused save must leave the new record open for correction and store nothing: the one row
    // counted is V1.
    QCOMPARE(opener->query->state(), platform::DataSet::State::Insert);
    QCOMPARE(records(), 1);
    QTest::keyClick(dialog.get(), Qt::Key_F9);
}

// The status dialog is answered twice, first with the current status and then with the other one.
// No F8 follows, so the status and the verifier's name must be written as soon as the dialog is
// accepted.
void TestVisitEdit::verify()
{
    visits::SeedDemandLayout();
    fx.addMember("M1", "0001", "张三");
    opener = fx.opener(kind);
    fx.append(kind, opener->query, "V1", "0001", "张三");
    open();
    QCOMPARE(dialog->Panel3->text(), QStringLiteral("未审核"));
    // Red marks a record that is not verified; the last check expects another colour once it is.
    QCOMPARE(dialog->Panel3->palette().color(QPalette::Window), QColor(Qt::red));
    QVERIFY(dialog->Button_Check->isEnabled());

    // The same status again writes nothing.
    QStringList offered;
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *f = qobject_cast<TSetStatusForm *>(d);
        for (int i = 0; i < f->QZComboBox1->count(); ++i)
            offered << f->QZComboBox1->itemText(i);
        // Index 0 is 未审核, the status the record already has, so VERIFY_NAME must stay null.
        f->QZComboBox1->setCurrentIndex(0);
        return int(QDialog::Accepted);
    };
    dialog->Button_Check->click();
    QCOMPARE(offered, (QStringList{"未审核", "已审核"}));
    QVERIFY(fx.value("SELECT VERIFY_NAME FROM QZ_CLIENT_DEMAND_TABLE").isNull());

    fx.presenter.dialogHandler = [&](QDialog *d) {
        qobject_cast<TSetStatusForm *>(d)->QZComboBox1->setCurrentIndex(1);
        return int(QDialog::Accepted);
    };
    dialog->Button_Check->click();
    QCOMPARE(fx.value("SELECT STATUS FROM QZ_CLIENT_DEMAND_TABLE").toString(), QStringLiteral("已审核"));
    QCOMPARE(fx.value("SELECT VERIFY_NAME FROM QZ_CLIENT_DEMAND_TABLE").toString(), QStringLiteral("测试员"));
    QCOMPARE(dialog->Panel3->text(), QStringLiteral("已审核"));
    QVERIFY(dialog->Panel3->palette().color(QPalette::Window) != QColor(Qt::red));
}

// OnSelect reports through stay whether the focus remains on the control: false lets it move on,
// true keeps it there. The date control opens its dialog only when empty, the pick list also when
// filled.
void TestVisitEdit::dateAndPickList()
{
    fx.setLayout(kind, {{1, "DEMAND_ID", "编号", "T"}, {2, "DEMAND_DATE_TIME", "回访时间", "D"},
                        {5, "DEMAND_TEXT_FIELD3", "类别", "DT"}, {6, "DEMAND_DATE_FIELD1", "约期", "D", "Date"}});
    visits::StoreServiceFieldCaption(kind, "DEMAND_TEXT_FIELD3", "类别");
    // The choices of a pick column are in a table of its own; this is the value picked at the end.
    fx.exec("INSERT INTO QZ_DEMAND_TEXT_FIELD3_TABLE (DEMAND_TEXT_FIELD3) VALUES ('上门')");
    fx.addMember("M1", "0001", "张三");
    opener = fx.opener(kind);
    fx.append(kind, opener->query, "V1", "0001", "张三");
    open();
    auto *date = qobject_cast<qz::TQZDBComboEdit *>(control("DEMAND_DATE_FIELD1"));
    auto *pick = qobject_cast<qz::TQZDBComboEdit *>(control("DEMAND_TEXT_FIELD3", true));
    QCOMPARE(date->pos(), QPoint(264, 30));

    // Browsing: neither opens anything.
    bool stay = true;
    pick->OnSelect(stay);
    QVERIFY(!stay);
    QVERIFY(fx.presenter.dialogsShown.isEmpty());

    QTest::keyClick(dialog.get(), Qt::Key_F6);
    int dates = 0;
    fx.presenter.dialogHandler = [&](QDialog *d) {
        ++dates;
        qobject_cast<qz::TDateForm *>(d)->setDate(QDate(2026, 3, 9));
        return int(QDialog::Accepted);
    };
    // The record is being edited and the date is still empty, so this call opens the date dialog;
    // the chosen day is stored as the text 2026-03-09.
    date->OnSelect(stay);
    QCOMPARE(dates, 1);
    QVERIFY(!stay);
    QCOMPARE(opener->query->fieldByName("DEMAND_DATE_FIELD1")->text(), QStringLiteral("2026-03-09"));
    date->OnSelect(stay); // filled: moves on
    // Still 1: the filled control did not ask again.
    QCOMPARE(dates, 1);

    // The pick list opens even on a filled control; cancelled, the focus stays.
    opener->query->setFieldValue("DEMAND_TEXT_FIELD3", "旧值");
    QString caption;
    fx.presenter.dialogHandler = [&](QDialog *d) {
        caption = d->windowTitle();
        return int(QDialog::Rejected);
    };
    pick->OnSelect(stay);
    QVERIFY(stay);
    QVERIFY(caption.startsWith(QStringLiteral("类别")));
    // Accepting takes the record the list stands on, so 上门 replaces 旧值 and the focus may move on.
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *list = qobject_cast<TSelectEditForm *>(d);
        list->Query->locate(QStringLiteral("DEMAND_TEXT_FIELD3"), QVariantList{QStringLiteral("上门")});
        return int(QDialog::Accepted);
    };
    pick->OnSelect(stay);
    QVERIFY(!stay);
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    QCOMPARE(fx.value("SELECT DEMAND_TEXT_FIELD3 FROM QZ_CLIENT_DEMAND_TABLE").toString(), QStringLiteral("上门"));
}

void TestVisitEdit::deleteIsOneStep_data()
{
    QTest::addColumn<bool>("recordDeleteFails");
    QTest::newRow("the record's own delete fails") << true;
    QTest::newRow("the delete goes through") << false;
}

// "删除[F7]" of the dialog deletes as the list windows do: the document rows
// with the record in one transaction; their stored files stay in the
// document folder either way.
void TestVisitEdit::deleteIsOneStep()
{
    QFETCH(bool, recordDeleteFails);
    const visits::RequestDocumentKind &documents = visits::demandDocumentKind();
    // The rows are inserted by SQL: member M1, record R1 and one document row owned by R1. The
    // opener is created later, so its query finds them.
    QVERIFY(fx.exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME)"
                    " VALUES ('R1', 'M1', '0001', '张三')"));
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO %1 (%2, %3, CLIENT_RECORD_ID, STATUS) VALUES ('R1', '0001', 'M1', '未审核')")
                        .arg(kind.RecordTable, kind.RecordIdField, kind.IdField)));
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO %1 (%2, FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('R1', 'C20260101', 'a.doc')")
                        .arg(documents.table, documents.ownerColumn)));
    const QString stored = records::storedFilePath(QStringLiteral("C20260101"));
    QVERIFY(QDir().mkpath(QFileInfo(stored).absolutePath()));
    {
        QFile f(stored);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The trigger makes SQLite refuse to delete the record, while nothing blocks the document row.
    // If that row is still there afterwards, its deletion was rolled back together with the
    // record's.
    if (recordDeleteFails)
        QVERIFY(fx.exec(QStringLiteral("CREATE TRIGGER keep_record BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'kept'); END")
                            .arg(kind.RecordTable)));
    opener = fx.opener(kind);
    // These rules tie the document rows to the deletion, so they have to be on the query before F7
    // is pressed.
    visits::InstallRequestDeleteRules(documents, opener->query); // as the list windows do
    open();
    QVERIFY(dialog->button_delete->isEnabled());
    QTest::keyClick(dialog.get(), Qt::Key_F7);
    // One expected count serves both tables: either record and document row both remain, or both
    // are gone.
    const QString left = recordDeleteFails ? QStringLiteral("1") : QStringLiteral("0");
    QCOMPARE(fx.value(QStringLiteral("SELECT COUNT(*) FROM ") + kind.RecordTable).toString(), left);
    QCOMPARE(fx.value(QStringLiteral("SELECT COUNT(*) FROM ") + documents.table).toString(), left);
    // The query behind the dialog has to agree with the table, so a failed delete must not drop
    // the record from the list either.
    QCOMPARE(opener->query->recordCount(), recordDeleteFails ? 1 : 0);
    QVERIFY(QFile::exists(stored));
}

QTEST_MAIN(TestVisitEdit)
#include "tst_visitedit.moc"
