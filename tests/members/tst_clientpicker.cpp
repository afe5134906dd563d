// The member picker over the real database: the first find, the sort offer,
// adding and editing through the member edit dialog, the member rules, the
// attachment buttons and the choice handed back to the opener.

#include "core/ChoiceDialogs.h"
#include "core/FindDialogs.h"
#include "core/QZEdits.h"
#include "core/Globals.h"
#include "core/RadioGroup.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "members/ClientAttachmentForms.h"
#include "members/ClientLayout.h"
#include "members/TEditClientForm.h"
#include "members/TSelectClientForm.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Options.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "support/ProgramFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

using support::exec;

using platform::RecordingDialogPresenter;

// Runs the member picker as its opener would: the test owns the layout and region queries, hands
// them over and shows the window. Opening leads at once to the find window and perhaps the sort
// chooser, so a test sets the presenter's handler before openPicker and often replaces it
// afterwards for the dialog it is really about. Keys and buttons then drive the picker, and the
// outcome is read from its query, from the messages recorded by the presenter or from the tables.
// The picker must be gone before cleanup releases the queries it points to.
class TestClientPicker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelledFirstFindListsNothing();
    void findByCondition();
    void sortOffer_data();
    void sortOffer();
    void layoutNameOutsideTheTable();
    void addThroughTheEditDialog();
    void duplicateNameAsks_data();
    void duplicateNameAsks();
    void emptyListRefusals();
    void chosenMemberIsTheCurrentRow();
    void owingMembersAreMarked();
    void attachmentButtons();
    void deleteFollowsTheMemberRules();

private:
    // Rows come in the order the statement gives them, so a caller that expects several has to
    // sort in the SQL.
    QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.exec(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // The number comes first and the record id last: "001" is CLIENT_ID, "M1" is CLIENT_RECORD_ID.
    // Without an amount an invalid QVariant is bound, which stores NULL and not 0.
    void addMember(const QString &id, const QString &name, const QString &recordId, const QVariant &owe = {})
    {
        exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, "
             "CLIENT_OWE_MONEY) VALUES ('R1', ?, ?, ?, ?)",
             {recordId, id, name, owe});
    }
    // A layout row; `sortable` sets FIELD_ORDER_TYPE.
    void addLayoutRow(const QString &field, const QString &caption, int slot, bool sortable,
                      const QString &type = QStringLiteral("String"), const QString &find = QStringLiteral("T"))
    {
        // The widths are fixed at 20 and 12, as the tests here look only at names, captions,
        // slots, find kinds and sorting.
        exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
             "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, ?, 20, 12, ?, ?, ?)",
             {field, caption, type, find, sortable ? QStringLiteral("是") : QStringLiteral("否"), slot});
    }
    // The opener's part: the layout and region queries, the picker shown.
    std::unique_ptr<TSelectClientForm> openPicker()
    {
        // Held by members because the picker gets bare pointers. They outlive it: the picker is a
        // local of the test function, while these stay until cleanup.
        m_layout = std::make_unique<platform::Query>();
        m_layout->setConnectionName(shell::kDatabaseName);
        m_layout->setSql(members::kClientFieldSql);
        m_layout->open();
        m_regions = std::make_unique<platform::Query>();
        m_regions->setConnectionName(shell::kDatabaseName);
        m_regions->setSql("SELECT * FROM QZ_CLIENT_REGION_TABLE");
        m_regions->open();
        auto picker = std::make_unique<TSelectClientForm>();
        // Both pointers are set before show(), since the first find is offered before this
        // function returns and works with the layout.
        picker->ClientFieldQuery = m_layout.get();
        picker->RegionLookupQuery = m_regions.get();
        picker->show();
        return picker;
    }
    // Answers the find window: all data, or cancel.
    static int findAll(QDialog *d)
    {
        // Needs no state, so it serves as a handler by itself and is also called from handlers
        // that answer further dialogs. Any dialog but the find window is rejected.
        auto *form = qobject_cast<qz::TQZFindForm *>(d);
        if (!form)
            return int(QDialog::Rejected);
        form->takeAllData();
        // takeAllData has finished the dialog by now, so its own result is passed on.
        return d->result();
    }

    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    std::unique_ptr<platform::Query> m_layout;
    std::unique_ptr<platform::Query> m_regions;
};

void TestClientPicker::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    // Points the program's data folder to the fixture's own directory, away from real data.
    qz::DataRootPath = m_fixture.root->path();
    qz::CurrentUserName = QStringLiteral("操作员");
    qz::CurrentUserId = QStringLiteral("U1");
    qz::CurrentCompanyName = QStringLiteral("总公司");
    m_presenter.clear();
    m_presenter.dialogHandler = nullptr;
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
         "VALUES ('R1', 'G001', '华东', 1)");
    // The picker's program right: add for user U1.
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) "
         "SELECT 'U1', p.COMPOSE_ID, p.PROGRAM_ID, '是', '是' FROM SYS_PROGRAM_TABLE p JOIN SYS_COMPOSE_TABLE c "
         "ON c.COMPOSE_ID = p.COMPOSE_ID WHERE p.PROGRAM_NAME = '会员资料录入编辑' AND c.COMPOSE_NAME = '会员服务管理'");
}

void TestClientPicker::cleanup()
{
    // The queries are released before the connection they use is closed.
    m_layout.reset();
    m_regions.reset();
    m_fixture.closeDatabase();
}

void TestClientPicker::cancelledFirstFindListsNothing()
{
    // Stored out of order on purpose, so the ascending list further down can only come from
    // sorting.
    addMember("003", "王五", "M3");
    addMember("001", "张三", "M1");
    addMember("002", "李四", "M2");
    auto picker = openPicker(); // the find window is rejected
    QCOMPARE(picker->windowTitle(), QStringLiteral("会员选择和录入编辑窗口"));
    QCOMPARE(picker->QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
    // Three members exist, but a cancelled first find leaves the list empty instead of showing
    // everybody.
    QCOMPARE(picker->Query->recordCount(), 0);
    QCOMPARE(m_presenter.dialogsShown.size(), 1);
    QCOMPARE(m_presenter.dialogsShown.first()->windowTitle(), QStringLiteral("客户资料查找窗口"));

    m_presenter.dialogHandler = findAll;
    // F10 opens the find window again, this time answered with all data.
    QTest::keyClick(picker.get(), Qt::Key_F10);
    // All data is an empty condition, not one that happens to match every row.
    QVERIFY(picker->FindCondition().isEmpty());
    QCOMPARE(picker->Query->recordCount(), 3);
    QStringList ids;
    for (picker->Query->first(); !picker->Query->eof(); picker->Query->next())
        ids << picker->Query->fieldByName("CLIENT_ID")->text();
    QCOMPARE(ids, (QStringList{"001", "002", "003"}));
    QCOMPARE(picker->Query->fieldByName("CLIENT_REGION_NAME")->text(), QStringLiteral("华东"));

    // Cancelling a later find changes nothing.
    m_presenter.dialogHandler = nullptr;
    QTest::keyClick(picker.get(), Qt::Key_F10);
    QCOMPARE(picker->Query->recordCount(), 3);
}

void TestClientPicker::findByCondition()
{
    addMember("001", "张三", "M1");
    addMember("002", "李四", "M2");
    m_presenter.dialogHandler = [](QDialog *d) {
        auto *form = qobject_cast<qz::TQZFindForm *>(d);
        if (!form)
            return int(QDialog::Rejected);
        // Field and relation are picked by their shown text. No layout row was added, so 会员名称 is
        // the caption used without a layout.
        form->fieldList()->setCurrentIndex(form->fieldList()->findText(QStringLiteral("会员名称")));
        form->relationList()->setCurrentIndex(form->relationList()->findText(QStringLiteral("等于")));
        form->valueBox()->setText(QStringLiteral("李四"));
        // The condition has to be taken into the list with this button before the other one
        // confirms the find.
        form->downButton()->click();
        form->sureButton()->click();
        return d->result();
    };
    auto picker = openPicker();
    QCOMPARE(picker->Query->recordCount(), 1);
    QCOMPARE(picker->Query->fieldByName("CLIENT_ID")->text(), QStringLiteral("002"));
    // The condition comes in brackets, so it holds together when joined to other conditions.
    QVERIFY(picker->FindCondition().startsWith('('));
    QVERIFY(picker->QZ3DLabel1->Caption().startsWith(QStringLiteral("查找条件：")));
    QVERIFY(picker->QZ3DLabel1->Caption().contains(QStringLiteral("李四")));
}

void TestClientPicker::sortOffer_data()
{
    QTest::addColumn<int>("sortable");
    // Counted from 1, so that 0 is free for cancelling.
    QTest::addColumn<int>("choice"); // 0: the chooser is cancelled
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("order");
    QTest::newRow("none") << 0 << 1 << false << " ORDER BY CLIENT_ID";
    // A single sortable column is no choice, so the chooser stays away and the order is by number,
    // just as with none.
    QTest::newRow("one") << 1 << 1 << false << " ORDER BY CLIENT_ID";
    QTest::newRow("two, second chosen") << 2 << 2 << true << " ORDER BY CLIENT_NAME";
    // Cancelling the chooser does not cancel the picker; the order falls back to the number.
    QTest::newRow("two, cancelled") << 2 << 0 << true << " ORDER BY CLIENT_ID";
}

void TestClientPicker::sortOffer()
{
    QFETCH(int, sortable);
    QFETCH(int, choice);
    QFETCH(bool, offered);
    QFETCH(QString, order);
    // The count turns on the columns one after the other: 1 makes only CLIENT_ID sortable, 2 adds
    // CLIENT_NAME. The phone is never sortable.
    addLayoutRow("CLIENT_ID", "卡号", 1, sortable >= 1);
    addLayoutRow("CLIENT_NAME", "姓名", 2, sortable >= 2);
    addLayoutRow("CLIENT_PHONE", "电话", 4, false);
    bool chooserShown = false;
    // Opening can bring two dialogs, first the find window and then the chooser, so one handler
    // has to tell them apart.
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (qobject_cast<qz::TQZFindForm *>(d))
            return findAll(d);
        auto *sort = qobject_cast<qz::TSelectItemForm *>(d);
        if (!sort)
            return int(QDialog::Rejected);
        chooserShown = true;
        if (choice == 0)
            return int(QDialog::Rejected);
        // The radio group counts from 0: choice 2 becomes index 1, which is CLIENT_NAME.
        sort->radioGroup()->setItemIndex(choice - 1);
        sort->okButton()->click();
        return sort->result();
    };
    auto picker = openPicker();
    QCOMPARE(chooserShown, offered);
    QCOMPARE(picker->SortText(), order);
    QVERIFY(picker->Query->sql().endsWith(order));
    // The layout names the columns and their captions.
    QCOMPARE(picker->Columns()->first().DisplayName, QStringLiteral("卡号"));
    // The caption of the number column is also kept as a global, which other windows read.
    QCOMPARE(qz::ClientIdCaption, QStringLiteral("卡号"));
    const auto phone = std::find_if(picker->Columns()->begin(), picker->Columns()->end(),
                                    [](const qz::TFieldsData &f) { return f.FieldName == "CLIENT_PHONE"; });
    QVERIFY(phone != picker->Columns()->end());
    // The layout row was stored with find kind "T". The phone gets "BS" all the same, so the
    // stored kind doesn't decide here.
    QCOMPARE(phone->FindKind, QStringLiteral("BS"));
}

// A layout row naming no column of the member table (restored or edited
// data) is shown but neither sorted nor found on, as in the member list.
void TestClientPicker::layoutNameOutsideTheTable()
{
    // Starts like a real column but goes on as SQL; joined into ORDER BY it would become part of
    // the statement.
    const QString odd = QStringLiteral("CLIENT_ID DESC, (SELECT 1)");
    addLayoutRow("CLIENT_ID", "卡号", 1, true);
    // Marked sortable, and given find kind "T" by default, so both have to be taken away for the
    // checks below to hold.
    addLayoutRow(odd, "外来", 2, true);
    bool chooserShown = false;
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (qobject_cast<qz::TQZFindForm *>(d))
            return findAll(d);
        if (qobject_cast<qz::TSelectItemForm *>(d))
            chooserShown = true;
        return int(QDialog::Rejected);
    };
    auto picker = openPicker();
    QVERIFY(!chooserShown); // one sortable column is left: nothing to choose
    QCOMPARE(picker->SortText(), QStringLiteral(" ORDER BY CLIENT_ID"));
    // The entry must still be in the column list, as the row is shown; only its find kind is
    // emptied.
    const auto entry = std::find_if(picker->Columns()->begin(), picker->Columns()->end(),
                                    [&](const qz::TFieldsData &f) { return f.FieldName == odd; });
    QVERIFY(entry != picker->Columns()->end());
    QCOMPARE(entry->FindKind, QString());
}

void TestClientPicker::addThroughTheEditDialog()
{
    // Turns on the numbering of new members. The handler below sets no CLIENT_ID, so the number
    // has to come from there.
    shell::SetOptionValue(QStringLiteral("会员资料编号"), QStringLiteral("是"));
    members::EnsureClientFieldRows();
    addMember("2026000007", "张三", "M1");
    m_presenter.dialogHandler = findAll;
    auto picker = openPicker();
    QCOMPARE(picker->Query->recordCount(), 1);

    TSelectEmployeeForm *employeePicker = nullptr;
    // Replaces findAll, since from here on the edit dialog is the one to answer. The handler shows
    // it, fills it in and saves, and hides it before returning, as nobody else works the dialog.
    m_presenter.dialogHandler = [&](QDialog *d) {
        auto *dialog = qobject_cast<TEditClientForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        employeePicker = dialog->EmployeePicker;
        dialog->EditDataSet->setFieldValue("CLIENT_NAME", QStringLiteral("赵六"));
        dialog->EditDataSet->setFieldValue("CLIENT_PHONE", QStringLiteral("139 138"));
        dialog->button_save->click();
        dialog->hide();
        return int(QDialog::Accepted);
    };
    QTest::keyClick(picker.get(), Qt::Key_F5);
    // A refused save would leave a message; its text is printed when the check fails.
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QVERIFY(employeePicker);
    // The edit dialog works with the picker's own employee window and doesn't make another. Only
    // the addresses are compared.
    QCOMPARE(employeePicker, picker->EmployeePicker());

    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    q.exec("SELECT CLIENT_RECORD_ID, CLIENT_ID, CLIENT_PHONE_NEW, CLIENT_REGION_ID, CREATE_NAME FROM QZ_CLIENT_TABLE "
           "WHERE CLIENT_NAME = '赵六'");
    QVERIFY(q.next());
    QVERIFY(q.value(0).toString().startsWith('S'));
    // An S and twelve more characters.
    QCOMPARE(q.value(0).toString().size(), 13);
    // The running part goes on from the highest number while the year is the current one: after
    // 2026000007 a member added in 2027 gets 2027000008.
    QCOMPARE(q.value(1).toString(), QString::number(QDate::currentDate().year()) + "000008");
    // The search copy of the phone begins with a blank. Only its start is compared, so more may
    // follow.
    QVERIFY(q.value(2).toString().startsWith(QStringLiteral(" 139 138")));
    // The handler set neither the region nor the creator. R1 is the only region there is, and the
    // creator is the user name set in init.
    QCOMPARE(q.value(3).toString(), QStringLiteral("R1"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("操作员"));
}

void TestClientPicker::duplicateNameAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes saves") << true;
    QTest::newRow("no refuses") << false;
}

void TestClientPicker::duplicateNameAsks()
{
    QFETCH(bool, yes);
    members::EnsureClientFieldRows();
    addMember("001", "张三", "M1");
    m_presenter.dialogHandler = findAll;
    auto picker = openPicker();
    // Queued before F5, because the question is asked while the save is running.
    m_presenter.answers << (yes ? QMessageBox::Yes : QMessageBox::No);
    m_presenter.dialogHandler = [](QDialog *d) {
        auto *dialog = qobject_cast<TEditClientForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        // The number is new, so the name is the only thing that repeats.
        dialog->EditDataSet->setFieldValue("CLIENT_ID", QStringLiteral("002"));
        dialog->EditDataSet->setFieldValue("CLIENT_NAME", QStringLiteral("张三"));
        dialog->button_save->click();
        // After No the row is still being edited; it has to be cancelled before the dialog is
        // left. After Yes the row is saved and this is skipped.
        if (dialog->EditDataSet->isEditing())
            dialog->button_cancel->click();
        dialog->hide();
        return int(QDialog::Accepted);
    };
    QTest::keyClick(picker.get(), Qt::Key_F5);
    // The question is asked once in both cases; only the rows in the table tell the answers apart.
    QCOMPARE(m_presenter.texts(), QStringList{"会员名称重复,是否保存 ?"});
    QCOMPARE(column("SELECT CLIENT_ID FROM QZ_CLIENT_TABLE ORDER BY CLIENT_ID"),
             yes ? QStringList({"001", "002"}) : QStringList{"001"});
}

void TestClientPicker::emptyListRefusals()
{
    // Without a handler the first find is rejected, which gives the empty list this test needs.
    auto picker = openPicker();
    // Forgets the find window shown on opening, so the check for no dialogs covers only the four
    // actions below.
    m_presenter.clear();
    QTest::keyClick(picker.get(), Qt::Key_F3);
    QTest::keyClick(picker.get(), Qt::Key_F6);
    picker->button_file->click();
    picker->button_picture->click();
    // One message for each action in the order they were made: F3 to choose, F6 to edit, then the
    // file and the picture button.
    QCOMPARE(m_presenter.texts(), (QStringList{"必须选择一个记录", "没有会员资料", "没有会员记录,不能有会员电子文档",
                                               "没有会员记录,不能会员图片资料"}));
    QVERIFY(m_presenter.dialogsShown.isEmpty());
    // F3 without a row must not close the picker.
    QVERIFY(picker->isVisible());
}

void TestClientPicker::chosenMemberIsTheCurrentRow()
{
    addMember("001", "张三", "M1");
    addMember("002", "李四", "M2");
    m_presenter.dialogHandler = findAll;
    auto picker = openPicker();
    // Moves the cursor to the second member, so that F3 can't pass by simply taking the first row.
    picker->Query->last();
    QTest::keyClick(picker.get(), Qt::Key_F3);
    QCOMPARE(picker->result(), int(QDialog::Accepted));
    // The opener reads the choice from the picker's query after it has closed, so the cursor has
    // to stay on the chosen row.
    QCOMPARE(picker->Query->fieldByName("CLIENT_RECORD_ID")->text(), QStringLiteral("M2"));
    QCOMPARE(picker->Query->fieldByName("CLIENT_REGION_NAME")->text(), QStringLiteral("华东"));
}

void TestClientPicker::owingMembersAreMarked()
{
    // Three cases by row: 5.5 owed, exactly 0, and no amount at all (NULL). The last two must look
    // the same.
    addMember("001", "张三", "M1", 5.5);
    addMember("002", "李四", "M2", 0);
    addMember("003", "王五", "M3");
    m_presenter.dialogHandler = findAll;
    auto picker = openPicker();
    const QColor lightRed(0xFF, 0xD7, 0xD7);
    // Calls the grid's colour handler directly with a made-up cell. The query's cursor is not
    // moved, so cell.row alone tells the handler which member is meant.
    auto attr = [&](int row, bool selected) {
        platform::DataGrid::Cell cell;
        cell.row = row;
        cell.selected = selected;
        cell.field = picker->Query->fieldByName("CLIENT_NAME");
        picker->DBGrid->OnApplyCellAttr(picker->DBGrid, cell.field, cell);
        return cell;
    };
    QCOMPARE(attr(0, false).background, lightRed);
    QCOMPARE(attr(0, true).foreground, lightRed);
    // The background is left untouched in a selected row, where the text takes the colour instead.
    QVERIFY(!attr(0, true).background.isValid());
    QVERIFY(!attr(1, false).background.isValid());
    QVERIFY(!attr(2, false).background.isValid());
}

void TestClientPicker::attachmentButtons()
{
    addMember("001", "张三", "M1");
    m_presenter.dialogHandler = findAll;
    auto picker = openPicker();
    QString recordId, region, name;
    bool buttonWasDisabled = false;
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *list = qobject_cast<TSelectClientPictureForm *>(d)) {
            recordId = list->ClientRecordID;
            region = list->ClientRegionID;
            name = list->ClientName;
            // Read while the list window is open: the button is off during that time and must be
            // on again after the window closes, even when it was rejected.
            buttonWasDisabled = !picker->button_picture->isEnabled();
        }
        return int(QDialog::Rejected);
    };
    picker->button_picture->click();
    QCOMPARE(recordId, QStringLiteral("M1"));
    QCOMPARE(region, QStringLiteral("R1"));
    QCOMPARE(name, QStringLiteral("张三"));
    QVERIFY(buttonWasDisabled);
    QVERIFY(picker->button_picture->isEnabled());
    // While a row is edited, OK and the attachment buttons are off.
    picker->Query->EditData();
    QVERIFY(!picker->button_file->isEnabled());
    QVERIFY(!picker->button_Ok->isEnabled());
    picker->Query->CancelData();
    QVERIFY(picker->button_file->isEnabled());
}

void TestClientPicker::deleteFollowsTheMemberRules()
{
    addMember("001", "张三", "M1");
    addMember("002", "李四", "M2");
    // A sale ties M1 down, while M2 has only an attached file, so one must be refused and the
    // other deleted.
    exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES ('X1', 'M1')");
    exec("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES ('M2', 'A1', 'a.doc', 1)");
    m_presenter.dialogHandler = findAll;
    auto picker = openPicker();
    m_presenter.clear();
    QTest::keyClick(picker.get(), Qt::Key_F7); // M1 has a sale
    // No answer was queued, yet the second message shows that the deletion got past the question
    // and was stopped by the sale.
    QCOMPARE(m_presenter.texts(),
             (QStringList{"请确认是否删除 ?", "有该会员购买的产品记录，该会员不能删除"}));
    QCOMPARE(column("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"),
             (QStringList{"M1", "M2"}));
    // The refused member is still the current row, so the cursor has to move on to M2.
    picker->Query->next();
    QTest::keyClick(picker.get(), Qt::Key_F7);
    QCOMPARE(column("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE"), QStringList{"M1"});
    // The attached file's row goes together with its member; nothing is left that points to M2.
    QVERIFY(column("SELECT FILE_RECORD_ID FROM QZ_CLIENT_MASTER_FILE_TABLE").isEmpty());
}

QTEST_MAIN(TestClientPicker)
#include "tst_clientpicker.moc"
