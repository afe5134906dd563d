// The member edit dialog on its opener's member query: adding into the
// region of the member on screen, the two required fields, the opener's
// checks, the region button, pick lists, dates and the title strip.

#include "MemberFixture.h"

#include "core/QZDBEdits.h"
#include "core/TDateForm.h"
#include "members/TEditClientForm.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

// Tests drive the dialog by key clicks, mouse clicks and direct handler calls. They then look at
// the state of the opener's query, at the messages and dialogs that fx.presenter recorded, and at
// the rows that reached QZ_CLIENT_TABLE. The keys stand for the same commands throughout: F5 adds,
// F6 edits, F7 deletes, F8 saves, F9 cancels and F11 picks the region.
class TestClientEdit : public QObject {
    Q_OBJECT
private slots:
    // The regions form a small tree: R11 lies under R1, while R2 stands beside R1. A member in R11
    // therefore gets the title "华东上海", one in R2 just "华南".
    void init()
    {
        fx.open();
        fx.setLayout(memberfixture::defaultRows());
        fx.addRegion("R1", "G001", "华东");
        fx.addRegion("R11", "R1", "上海", 1);
        fx.addRegion("R2", "G001", "华南", 2);
    }
    // The dialog goes first because it holds plain pointers to the opener's query and to the
    // layout rows. The database closes last, after the queries on it are gone.
    void cleanup()
    {
        dialog.reset();
        opener.reset();
        layoutRows.reset();
        fx.close();
    }

    void addLandsInRegionOfMemberOnScreen_data();
    void addLandsInRegionOfMemberOnScreen();
    void addWithoutRegionOpensPicker();
    void requiredFields_data();
    void requiredFields();
    void duplicateNumberRefusedAndCheckControlReleased();
    void duplicateNameAsks();
    void regionButtonOnlyWhileEditing();
    void pickListChoice();
    void dateByEnter();
    void titleAfterMoves();
    void employeeChoice();
    void openedForEdit();
    void deleteIsOneStep_data();
    void deleteIsOneStep();

private:
    // Members and layout changes have to be in the database before this call. The fields are
    // filled before show(), since right after it the query is already in Insert when forAdd is
    // true, or still in Browse when it is false.
    void open(bool forAdd, const QString &regionId = QString())
    {
        layoutRows = fx.layoutQuery();
        opener = fx.opener();
        dialog = std::make_unique<TEditClientForm>();
        dialog->EditDataSet = opener->query;
        dialog->Rights.Add = true;
        dialog->Rights.Print = true;
        dialog->ClientFieldQuery = layoutRows.get();
        // The check list is shared with the opener, not copied, so a test can see through
        // opener->checks what the dialog writes into it.
        dialog->CheckData = opener->checks;
        // The picker belongs to the test object and keeps its values between tests, so a handler
        // that accepts it first sets both RegionID and RegionName.
        dialog->RegionPicker = &regionPicker;
        dialog->RegionID = regionId;
        dialog->OpenedForAdd = forAdd;
        dialog->show();
    }
    // Looks an edit up by its object name; a wrong name gives null, which the callers do not test
    // for.
    qz::TQZDBEdit *edit(const char *name) const { return dialog->findChild<qz::TQZDBEdit *>(name); }
    // Replaces the whole content of an edit as a user would. Empty text needs the Delete key,
    // because the loop would send nothing and the old value would stay. The Chinese characters
    // have no key code, so each one travels as the text of an unknown key.
    void type(const char *name, const QString &text)
    {
        qz::TQZDBEdit *e = edit(name);
        e->setFocus();
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Hands the text to the field at once, so that a following F8 does not depend on a focus
        // change.
        e->writeBack();
    }
    // Counts saved rows over all regions; a row still in Insert is not in the table yet.
    int members() { return fx.value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE").toInt(); }

    // Members are destroyed in reverse order, so the dialog goes before the opener, the layout
    // rows and the picker it points to, and the fixture goes last. Keep this order when adding
    // fields.
    memberfixture::Fixture fx;
    TSelectClientRegionForm regionPicker;
    std::unique_ptr<platform::Query> layoutRows;
    std::unique_ptr<memberfixture::Fixture::Opener> opener;
    std::unique_ptr<TEditClientForm> dialog;
};

// The test passes R2 as the selected region in both rows. With a member of R11 on screen R11 must
// win; only the empty list falls back to R2.
void TestClientEdit::addLandsInRegionOfMemberOnScreen_data()
{
    QTest::addColumn<bool>("memberOnScreen");
    QTest::addColumn<QString>("expectedRegion");
    QTest::addColumn<QString>("title");
    QTest::newRow("member on screen") << true << "R11" << "华东上海";
    QTest::newRow("empty list, selected region") << false << "R2" << "华南";
}

void TestClientEdit::addLandsInRegionOfMemberOnScreen()
{
    QFETCH(bool, memberOnScreen);
    QFETCH(QString, expectedRegion);
    QFETCH(QString, title);
    if (memberOnScreen)
        fx.addMember("R11", "A1", "0001", "张三");
    open(true, "R2");
    QCOMPARE(opener->query->state(), platform::DataSet::State::Insert);
    QVERIFY(fx.presenter.dialogsShown.isEmpty()); // no region picker
    QCOMPARE(dialog->Label24->Caption(), title);
    // The strip keeps the same width for the two-part title and for the short one.
    QCOMPARE(dialog->Label24->width(), 777);
    QVERIFY(dialog->Button_Print->isEnabled());
    type("QZDBEdit41", "0002");
    type("QZDBEdit5", "李四");
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    QCOMPARE(opener->query->state(), platform::DataSet::State::Browse);
    QCOMPARE(fx.value("SELECT CLIENT_REGION_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = '0002'").toString(),
             expectedRegion);
    // The test never enters a record id, so these 12 characters must have been made on the way to
    // the save.
    QCOMPARE(fx.value("SELECT LENGTH(CLIENT_RECORD_ID) FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = '0002'").toInt(), 12);
    // The region button was enabled during Insert and has to go off again once the save returns
    // the query to Browse.
    QVERIFY(!dialog->Button_Print->isEnabled());
}

void TestClientEdit::addWithoutRegionOpensPicker()
{
    // Opened from the member picker: no region and no member on screen.
    QList<QDialog *> asked;
    fx.presenter.dialogHandler = [&](QDialog *d) {
        asked << d;
        return int(QDialog::Rejected);
    };
    open(true);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0], static_cast<QDialog *>(&regionPicker));
    // Rejecting the picker does not stop the add: the query stays in Insert with an empty region,
    // which can still be filled later.
    QVERIFY(opener->query->fieldByName("CLIENT_REGION_ID")->text().isEmpty());
    QCOMPARE(opener->query->state(), platform::DataSet::State::Insert);

    // The region button then files the member.
    fx.presenter.dialogHandler = [&](QDialog *) {
        regionPicker.RegionID = "R11";
        regionPicker.RegionName = "上海";
        return int(QDialog::Accepted);
    };
    QTest::keyClick(dialog.get(), Qt::Key_F11);
    QCOMPARE(opener->query->fieldByName("CLIENT_REGION_ID")->text(), QStringLiteral("R11"));
    QCOMPARE(dialog->RegionID, QStringLiteral("R11"));
    // The picker handed over only "上海", so the full title shows that the parent region is looked
    // up as well.
    QCOMPARE(dialog->Label24->Caption(), QStringLiteral("华东上海"));
}

// Each row breaks just one rule, so the message tells which check refused the save. The number of
// two blanks shows that blanks alone count as empty.
void TestClientEdit::requiredFields_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no number") << "  " << "王五" << "必须输入会员编号";
    QTest::newRow("no name") << "0003" << "" << "必须输入会员名称";
}

void TestClientEdit::requiredFields()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, message);
    open(true, "R1");
    type("QZDBEdit41", number);
    type("QZDBEdit5", name);
    // Drops anything recorded while opening and typing, so the list compared below holds only what
    // the save reported.
    fx.presenter.clear();
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    QCOMPARE(fx.presenter.texts(), QStringList{message});
    QCOMPARE(opener->query->state(), platform::DataSet::State::Insert);
    QCOMPARE(members(), 0);
}

void TestClientEdit::duplicateNumberRefusedAndCheckControlReleased()
{
    fx.addMember("R1", "A1", "0001", "张三");
    open(false);
    QCOMPARE(opener->query->state(), platform::DataSet::State::Browse);
    // Entry 0 is the check on the member number. While browsing it has no control; starting an add
    // ties it to the number edit.
    QVERIFY(!opener->checks->at(0).CheckControl);
    QTest::keyClick(dialog.get(), Qt::Key_F5);
    QCOMPARE(opener->checks->at(0).CheckControl.data(), static_cast<QWidget *>(dialog->QZDBEdit41));
    type("QZDBEdit41", "0001");
    type("QZDBEdit5", "赵六");
    fx.presenter.clear();
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    QCOMPARE(fx.presenter.texts(), QStringList{"会员编号重复"});
    QCOMPARE(opener->query->state(), platform::DataSet::State::Insert);
    QCOMPARE(members(), 1);
    // Closing is refused while adding; after cancel it closes and lets go
    // of the opener's check list.
    fx.presenter.clear();
    // close() is refused with a message while the query is in Insert, so the dialog must still be
    // visible afterwards.
    dialog->close();
    QCOMPARE(fx.presenter.texts(), QStringList{"必须先按“保存”或“取消”按钮后才能关闭窗口"});
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog.get(), Qt::Key_F9);
    dialog->close();
    QVERIFY(!dialog->isVisible());
    // The list belongs to the opener and outlives the dialog, so a widget left in it would point
    // into a window that is gone.
    QVERIFY(!opener->checks->at(0).CheckControl);
}

// Unlike a repeated number, a repeated name is only a question. Answering No keeps the query in
// Insert with the typed values, so the second F8 saves them without typing again and the count
// goes from 1 to 2.
void TestClientEdit::duplicateNameAsks()
{
    fx.addMember("R1", "A1", "0001", "张三");
    open(true, "R1");
    type("QZDBEdit41", "0002");
    type("QZDBEdit5", "张三");
    fx.presenter.answers.append(QMessageBox::No);
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    QCOMPARE(members(), 1);
    QCOMPARE(opener->query->state(), platform::DataSet::State::Insert);
    fx.presenter.answers.append(QMessageBox::Yes);
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    QCOMPARE(members(), 2);
}

void TestClientEdit::regionButtonOnlyWhileEditing()
{
    fx.addMember("R1", "A1", "0001", "张三");
    open(false);
    // open() grants Rights.Print, so it is the Browse state that keeps the button off here.
    QVERIFY(!dialog->Button_Print->isEnabled());
    QCOMPARE(dialog->Button_Print->text(), QStringLiteral("会员区域"));
    QVERIFY(dialog->button_Ok->isHidden());
    // The key must obey the same condition as the button, or the region could be changed outside
    // an edit.
    QTest::keyClick(dialog.get(), Qt::Key_F11);
    QVERIFY(fx.presenter.dialogsShown.isEmpty());
    QTest::keyClick(dialog.get(), Qt::Key_F6);
    QVERIFY(dialog->Button_Print->isEnabled());
    fx.presenter.dialogHandler = [&](QDialog *) {
        regionPicker.RegionID = "R2";
        regionPicker.RegionName = "华南";
        return int(QDialog::Accepted);
    };
    QTest::keyClick(dialog.get(), Qt::Key_F11);
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    // The row moves to the new region under the same record id.
    QCOMPARE(fx.value("SELECT CLIENT_REGION_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'A1'").toString(),
             QStringLiteral("R2"));
    QCOMPARE(members(), 1);
}

void TestClientEdit::pickListChoice()
{
    fx.exec("INSERT INTO QZ_CLIENT_TEXT_FIELD1_TABLE (TEXT_FIELD1) VALUES ('金卡'), ('银卡')");
    members::ApplyClientColumnCaptions(members::LoadClientFieldRows());
    fx.addMember("R1", "A1", "0001", "张三");
    open(false);
    auto *pick = dialog->findChild<qz::TQZDBComboEdit *>("QZDBComboEdit_TEXT_FIELD1");
    // Browsing: Enter moves on without a list.
    bool stay = true;
    // The handler answers through its argument: true keeps the focus in the edit, false lets it
    // move on. Starting from true shows that the handler really cleared it.
    pick->OnSelect(stay);
    QVERIFY(!stay);
    QVERIFY(fx.presenter.dialogsShown.isEmpty());

    QTest::keyClick(dialog.get(), Qt::Key_F6);
    QString caption;
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *list = qobject_cast<TSelectEditForm *>(d);
        caption = list ? list->windowTitle() : QString();
        return int(QDialog::Rejected);
    };
    // stay is false from the call above, so finding it true proves that the cancelled list set it.
    pick->OnSelect(stay);
    QVERIFY(stay); // cancelled: the focus stays
    QCOMPARE(caption, QStringLiteral("会员类别数据选择编辑窗口"));
    // The same through the Enter key: the list opens and, cancelled, the
    // focus stays in the edit.
    caption.clear();
    // QApplication::focusWidget() reports a widget only in the active window, so the dialog is
    // activated before the focus is checked.
    QApplication::setActiveWindow(dialog.get());
    pick->setFocus();
    QTest::keyClick(pick, Qt::Key_Return);
    QCOMPARE(caption, QStringLiteral("会员类别数据选择编辑窗口"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pick));

    // Moves the list's query to "银卡" before accepting; the row the list stands on is the one taken
    // over.
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *list = qobject_cast<TSelectEditForm *>(d);
        list->Query->locate(QStringLiteral("TEXT_FIELD1"), QVariantList{QStringLiteral("银卡")});
        return int(QDialog::Accepted);
    };
    pick->OnSelect(stay);
    QVERIFY(!stay);
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    QCOMPARE(fx.value("SELECT TEXT_FIELD1 FROM QZ_CLIENT_TABLE").toString(), QStringLiteral("银卡"));
}

void TestClientEdit::dateByEnter()
{
    // The default layout is extended by a date column before open(), because the dialog gets its
    // layout rows there.
    fx.setLayout(memberfixture::defaultRows() + QList<memberfixture::LayoutRow>{{9, "DATE_FIELD1", "生日", "Date", "D"}});
    fx.addMember("R1", "A1", "0001", "张三");
    open(false);
    auto *date = dialog->findChild<qz::TQZDBComboEdit *>("QZDBComboEdit_DATE_FIELD1");
    QTest::keyClick(dialog.get(), Qt::Key_F6);
    int shown = 0;
    fx.presenter.dialogHandler = [&](QDialog *d) {
        ++shown;
        qobject_cast<qz::TDateForm *>(d)->setDate(QDate(1990, 5, 17));
        return int(QDialog::Accepted);
    };
    bool stay = true;
    // The field is still empty, so the date dialog opens once and the chosen day is stored as
    // 1990-05-17. The second call finds a value, and shown therefore stays at 1.
    date->OnSelect(stay);
    QCOMPARE(shown, 1);
    QVERIFY(!stay);
    QCOMPARE(opener->query->fieldByName("DATE_FIELD1")->text(), QStringLiteral("1990-05-17"));
    // A filled date edit only moves on.
    date->OnSelect(stay);
    QCOMPARE(shown, 1);
    QVERIFY(!stay);
}

void TestClientEdit::titleAfterMoves()
{
    fx.addMember("R1", "A1", "0001", "张三");
    fx.addMember("R11", "A2", "0002", "李四");
    open(false);
    QCOMPARE(dialog->Label24->Caption(), QStringLiteral("华东"));
    QTest::mouseClick(dialog->button1_next, Qt::LeftButton);
    QCOMPARE(dialog->Label24->Caption(), QStringLiteral("华东上海"));
    QTest::mouseClick(dialog->button1_first, Qt::LeftButton);
    // Clears the record first, so the message compared below can only come from moving before the
    // first row. The refused move must also leave the title as it was.
    fx.presenter.clear();
    QTest::mouseClick(dialog->button1_prior, Qt::LeftButton);
    QCOMPARE(fx.presenter.texts(), QStringList{"已到第一个纪录"});
    QCOMPARE(dialog->Label24->Caption(), QStringLiteral("华东"));
}

void TestClientEdit::employeeChoice()
{
    fx.exec("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
            "VALUES ('D1', 'E1', '001', '王经理')");
    fx.addMember("R1", "A1", "0001", "张三");
    TSelectEmployeeForm picker;
    picker.NodeOnly = true; // left in department mode by an earlier caller
    open(false);
    dialog->EmployeePicker = &picker;
    auto *button = dialog->findChild<qz::TQZDBComboEdit *>("QZDBComboEdit_CLIENT_EMPLOYEE_NAME");
    dialog->ChooseEmployee(); // browsing: nothing
    QVERIFY(fx.presenter.dialogsShown.isEmpty());
    QTest::keyClick(dialog.get(), Qt::Key_F6);
    QVERIFY(button->buttonEnabled());
    bool nodeOnly = true;
    QDialog *shown = nullptr;
    // NodeOnly is read while the picker is being shown, since that is when its mode matters. The
    // one employee inserted above is loaded here and becomes the accepted choice.
    fx.presenter.dialogHandler = [&](QDialog *d) {
        nodeOnly = picker.NodeOnly;
        shown = d;
        picker.LoadEmployees();
        return int(QDialog::Accepted);
    };
    emit button->buttonClicked();
    QCOMPARE(shown, static_cast<QDialog *>(&picker));
    QVERIFY(!nodeOnly);
    QCOMPARE(opener->query->fieldByName("CLIENT_EMPLOYEE_NAME")->text(), QStringLiteral("王经理"));
    // A cancelled choice changes nothing.
    opener->query->setFieldValue("CLIENT_EMPLOYEE_NAME", QStringLiteral("李"));
    fx.presenter.dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    dialog->ChooseEmployee();
    QCOMPARE(opener->query->fieldByName("CLIENT_EMPLOYEE_NAME")->text(), QStringLiteral("李"));
}

// Sets the dialog up by hand instead of through open(), because it needs OpenedForEdit. The query
// must be in Edit as soon as the dialog is shown, without F6.
void TestClientEdit::openedForEdit()
{
    fx.addMember("R11", "A1", "0001", "张三");
    layoutRows = fx.layoutQuery();
    opener = fx.opener();
    dialog = std::make_unique<TEditClientForm>();
    dialog->EditDataSet = opener->query;
    dialog->Rights.Add = true;
    dialog->ClientFieldQuery = layoutRows.get();
    dialog->OpenedForEdit = true;
    dialog->show();
    QCOMPARE(opener->query->state(), platform::DataSet::State::Edit);
    QCOMPARE(dialog->Label24->Caption(), QStringLiteral("华东上海"));
    QVERIFY(dialog->Button_Print->isEnabled());
    QVERIFY(!dialog->QZDBEdit41->isReadOnly());
    QCOMPARE(dialog->QZDBEdit41->text(), QStringLiteral("0001"));
    // The totals stay read-only while editing.
    QVERIFY(dialog->findChild<qz::TQZDBEdit *>("QZDBEdit_CLIENT_INTEGRAL")->isReadOnly());
    type("QZDBEdit5", "张三丰");
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    QCOMPARE(fx.value("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'A1'").toString(),
             QStringLiteral("张三丰"));
}

void TestClientEdit::deleteIsOneStep_data()
{
    QTest::addColumn<bool>("recordDeleteFails");
    QTest::newRow("the member's own delete fails") << true;
    QTest::newRow("the delete goes through") << false;
}

// "删除[F7]" of the dialog deletes as the member list does: the documents,
// pictures and reminders with the member in one transaction; the member's
// stored files stay in the document folder either way.
void TestClientEdit::deleteIsOneStep()
{
    QFETCH(bool, recordDeleteFails);
    fx.addMember("R1", "A1", "0001", "张三");
    fx.exec("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) "
            "VALUES ('A1', 'A20260101', 'a.doc')");
    fx.exec("INSERT INTO QZ_CLIENT_MASTER_PICTURE_TABLE (CLIENT_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME) "
            "VALUES ('A1', 'B20260101', 'b.jpg')");
    fx.exec("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID) VALUES ('W1', 'A1')");
    const QDir folder(shell::documentFolder());
    QVERIFY(QDir().mkpath(folder.path()));
    // The files carry the bare record ids as names, without the extension of the title; opening
    // for writing is enough to create them empty.
    for (const char *id : {"A20260101", "B20260101"}) {
        QFile f(folder.filePath(QLatin1String(id)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // In SQLite, RAISE(ABORT) undoes only the failing statement. Documents, pictures and reminders
    // deleted before it come back only if the whole transaction is rolled back, which is what this
    // case tests.
    if (recordDeleteFails)
        QVERIFY(fx.exec("CREATE TRIGGER keep_member BEFORE DELETE ON QZ_CLIENT_TABLE "
                        "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    open(false);
    // The rules go onto the opener's query and must be there before F7, since they take the
    // dependent rows along with the member.
    members::InstallClientDeleteRules(opener->query); // as the member windows do
    QTest::keyClick(dialog.get(), Qt::Key_F7);
    // Each of the four tables starts with one row, so a single expected count serves them all: 1
    // after the failed delete, 0 after the good one.
    const QString left = recordDeleteFails ? QStringLiteral("1") : QStringLiteral("0");
    for (const char *table : {"QZ_CLIENT_TABLE", "QZ_CLIENT_MASTER_FILE_TABLE", "QZ_CLIENT_MASTER_PICTURE_TABLE",
                              "QZ_CLIENT_AWAKE_TABLE"})
        QCOMPARE(fx.value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toString(), left);
    // The query on screen has to agree with the table, so a member whose delete failed is still in
    // the list.
    QCOMPARE(opener->query->recordCount(), recordDeleteFails ? 1 : 0);
    QVERIFY(QFile::exists(folder.filePath("A20260101")));
    QVERIFY(QFile::exists(folder.filePath("B20260101")));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestClientEdit)
#include "tst_clientedit.moc"
