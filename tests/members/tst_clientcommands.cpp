// The commands of the member list: the refusals without regions or with the
// root selected, moving a member, the region commands of the tree menu, the
// birthday column set-up, the rebuild after a layout change, and the
// documents button.

#include "app/CommandTable.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/QZTreeView.h"
#include "core/RadioGroup.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "care/ReminderRules.h"
#include "care/TSelectClientAwakeForm.h"
#include "care/TShowCardGiftForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "members/TClientForm.h"
#include "members/TSetPosClientForm.h"
#include "products/TSelectItemEditForm.h"
#include "sales/TSaleEditPanel.h"
#include "sales/TSelectClientEndproductNameEditForm.h"
#include "sales/TSelectClientSellEndProductForm.h"
#include "shell/pickers/TSetStatusForm.h"
#include "core/ChoiceDialogs.h"
#include "support/GrantRights.h"
#include "members/TEditClientForm.h"
#include "members/TSetClientFieldForm.h"
#include "members/TSelectClientFieldForm.h"
#include "members/TSetClientForm.h"
#include "members/TSetClientRegionForm.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Options.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QToolButton>
#include <QSqlError>
#include <QSqlQuery>
#include "visits/TQZRequestMemberShowForm.h"

#include <QtTest>

using support::exec;

// Drives the member list through its own click handlers and menu methods. Dialogs never wait for a
// user: the recording presenter keeps the message texts and passes each dialog to
// m_presenter.dialogHandler, which plays the user and returns the dialog result. What a command
// did is then read from the database through value() and from the form's query.
class TestClientCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noRegionWarnings_data();
    void noRegionWarnings();
    void addRefusedAtRootEditWorks();
    void addThroughTheEditDialog();
    void deleteGoesWithReminders();
    void verificationLeavesTheMemberRowAsStored();
    void moveMember_data();
    void moveMember();
    void regionAddUnderRoot();
    void purchasesChoiceOpensSaleForFoundMember();
    void sharedProductPickerGoesWithTheList();
    void regionRenameAndDelete();
    void regionWithUnloadedChildrenNotDeleted();
    void birthdaySetup_data();
    void birthdaySetup();
    void layoutChangeResetsEveryUsersWidths();
    void setupOpensTheDesigner();
    void cancelledSlotEditorKeepsGridLayouts();
    void setupOnlyForAdministrators();
    void documentsNeedAMember();
    void remindersOfTheCurrentMember();
    void remindersEmployeePickerShowsTreeAndRows();
    void complaintsAndVisitsOfTheMember_data();
    void complaintsAndVisitsOfTheMember();

private:
    QString value(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.prepare(sql);
        for (const auto &p : params)
            q.addBindValue(p);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // Inserts a region directly into the table. The parent "G001" puts it right below the root of
    // the tree; it has to exist before the form is opened to be in the first load.
    void region(const QString &id, const QString &parent, const QString &name, int order)
    {
        exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES (?, ?, ?, ?)",
             {id, parent, name, order});
    }
    // The name is made from the number: "0001" gives 会员0001. The other columns are left out of the
    // insert.
    void member(const QString &id, const QString &region, const QString &number)
    {
        exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES (?, ?, ?, ?)",
             {region, id, number, QStringLiteral("会员") + number});
    }
    // The rights are set after show(), so they replace whatever the form worked out while opening.
    // The form has no parent; m_form lets cleanup() close it, and a test may delete it earlier.
    TClientForm *openForm()
    {
        auto *form = new TClientForm;
        form->show();
        form->Rights.Add = true;
        form->Rights.Edit = true;
        m_form = form;
        return form;
    }
    // Finds a node by id in a tree that loads children on demand. When the search fails, every
    // item reached is expanded, which can bring in a further level, and the search runs again,
    // five times at most. The expanded items stay expanded, and nullptr means the id was not
    // found.
    QTreeWidgetItem *node(qz::TQZTreeView *tree, const QString &id)
    {
        for (int pass = 0; pass < 5; ++pass) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if (tree->GetNodeId(*it) == id)
                    return *it;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                (*it)->setExpanded(true);
        }
        return nullptr;
    }
    // Runs a command and swallows platform::Abort, which a command throws to break off silently.
    // Other exceptions still reach the test.
    template <typename F> void press(F f)
    {
        try {
            f();
        } catch (const platform::Abort &) {
        }
    }
    // Answers the option window with `option` and records the dialogs run.
    void answerOption(int option)
    {
        // Runs for each dialog, the option window included, so m_shown lists that window too.
        // Windows without the radio group are recorded and rejected.
        m_presenter.dialogHandler = [this, option](QDialog *d) {
            m_shown << QString::fromLatin1(d->metaObject()->className());
            if (auto *group = d->findChild<qz::TRadioGroup *>("RadioGroup1")) {
                // Options count from 1 and the radio items from 0: answerOption(2) selects item 1.
                group->setItemIndex(option - 1);
                d->findChild<QPushButton *>("Button1")->click();
                return d->result();
            }
            return int(QDialog::Rejected);
        };
    }
    // Must stay above m_presenter, a reference to this object's member; members are initialised in
    // the order they are declared.
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // Turns null when the form is deleted, so cleanup() does not touch a form that a test has
    // already destroyed.
    QPointer<TClientForm> m_form;
    QStringList m_shown;
};

// The user, company and administrator flag are globals, so they are set again for each test;
// otherwise setupOnlyForAdministrators() would leave its false to the tests after it.
void TestClientCommands::init()
{
    m_fixture.resetState();
    members::ResetClientColumnCaptions();
    qz::CurrentUserName = QStringLiteral("张三");
    qz::CurrentUserId = QStringLiteral("U1");
    qz::CurrentCompanyName = QStringLiteral("本公司");
    qz::IsSystemAdmin = true;
    app::installOpeners(); // the command table and the openers, as at start-up
    m_fixture.openDatabase();
    m_presenter.clear();
    m_presenter.dialogHandler = nullptr;
    m_shown.clear();
}

void TestClientCommands::cleanup()
{
    // The handler may hold references to locals of the test that has just returned, so it is
    // dropped before closing the form can run any dialog.
    m_presenter.dialogHandler = nullptr;
    if (m_form)
        m_form->close();
    // A window that deletes itself on close only posts that deletion. Delivering it here destroys
    // the form while its database is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.closeDatabase();
}

// "会员购买商品资料", second choice: a member found by number gets the
// single-sale dialog; a listed member moves the list to it.
void TestClientCommands::purchasesChoiceOpensSaleForFoundMember()
{
    region("R1", "G001", "华东", 1);
    member("C1", "R1", "0001");
    member("C2", "R1", "0002");
    // The sale dialog belongs to a program with its own rights, and the form's Rights set in
    // openForm() do not stand in for them.
    grantRights(qz::CurrentUserId, {QStringLiteral("产品销售资料管理")});
    TClientForm *form = openForm();
    // The list starts on C1, so finding C2 current at the end proves that the list moved.
    QCOMPARE(form->Query->fieldValue("CLIENT_RECORD_ID").toString(), QStringLiteral("C1"));
    QString opened, finderCaption;
    // One click leads through three dialogs: the choice, where item 1 is the second entry, then
    // the finder, then the sale dialog. The handler is called once for each and tells them apart
    // by type.
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(d)) {
            choice->radioGroup()->setItemIndex(1);
            choice->okButton()->click();
            return choice->result();
        }
        if (auto *finder = qobject_cast<TSetPosClientForm *>(d)) {
            finderCaption = finder->windowTitle();
            finder->QZEdit1->setText(QStringLiteral("0002"));
            finder->Button_okClick();
            return d->result();
        }
        // The member grid's controls stay suspended while the sale dialog is open.
        if (auto *sale = qobject_cast<TSelectClientEndproductNameEditForm *>(d))
            opened = sale->ClientRecordID + "/" + QString::number(sale->QyEndproduct->isEditing()) + "/" +
                     QString::number(sale->ClientQuery == form->Query) + "/" +
                     QString::number(form->Query->controlsDisabled());
        return int(QDialog::Rejected);
    };
    form->SpeedButton2->click();
    // The finder takes a number or a name.
    QCOMPARE(finderCaption, qz::ClientIdCaption + QStringLiteral("或") + qz::ClientNameCaption + QStringLiteral("输入窗口"));
    // Read as: member C2 was found, the sale row is in edit, the dialog works on the list's own
    // query, and that query's controls are suspended.
    QCOMPARE(opened, QStringLiteral("C2/1/1/1"));
    // The suspension has to be undone once the sale dialog is rejected, or the grid would stay
    // frozen.
    QVERIFY(!form->Query->controlsDisabled());
    QCOMPARE(form->Query->fieldValue("CLIENT_RECORD_ID").toString(), QStringLiteral("C2"));
    QVERIFY(form->SpeedButton2->isEnabled());
}

// With no region entered, each of the three ways in has its own wording, so the texts are compared
// in full.
void TestClientCommands::noRegionWarnings_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("add") << 0 << "必须先关闭这个窗口，然后打开“会员区域录入编辑”窗口输入会员区域资料";
    QTest::newRow("edit") << 1 << "必须先在“会员区域录入编辑”按钮下打开“会员区域录入编辑”窗口输入会员区域资料";
    QTest::newRow("double click") << 2 << "必须先在“基本数据录入编辑”菜单下打开“会员区域录入编辑”窗口输入会员区域资料";
}

void TestClientCommands::noRegionWarnings()
{
    QFETCH(int, command);
    QFETCH(QString, message);
    TClientForm *form = openForm();
    // Drops whatever was recorded while the form opened, so that exactly one message is expected
    // below.
    m_presenter.clear();
    if (command == 0)
        form->button_addClick();
    else if (command == 1)
        form->button_editClick();
    else
        form->DBGrid1DblClick();
    QCOMPARE(m_presenter.texts(), QStringList{message});
}

// No node is selected here, so the list stands at the root as it opened. Adding needs a region and
// is refused, while editing works on the current member and needs none.
void TestClientCommands::addRefusedAtRootEditWorks()
{
    region("R1", "G001", "华东", 1);
    member("M1", "R1", "0001");
    TClientForm *form = openForm();
    m_presenter.clear();
    form->button_addClick();
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("必须选择一个会员区域节点")});

    TEditClientForm *opened = nullptr;
    bool forEdit = false;
    // The edit flag is copied while the dialog is alive. The pointer may dangle afterwards, so
    // later it is only tested for null.
    m_presenter.dialogHandler = [&](QDialog *d) {
        opened = qobject_cast<TEditClientForm *>(d);
        if (opened)
            forEdit = opened->OpenedForEdit;
        return int(QDialog::Rejected);
    };
    m_presenter.clear();
    form->button_editClick();
    m_presenter.dialogHandler = nullptr;
    QVERIFY(opened);
    QVERIFY(forEdit);
    // Rejecting the dialog must also end the edit it was opened for.
    QVERIFY(!form->Query->isEditing());
}

// Adds a member from the selected region through the real dialog, then checks both the stored row
// and the list. The number is typed as keys; name and phone are set on the dialog's data set.
void TestClientCommands::addThroughTheEditDialog()
{
    region("R1", "G001", "华东", 1);
    TClientForm *form = openForm();
    form->QZTreeView->setCurrentItem(node(form->QZTreeView, "R1"));
    m_presenter.dialogHandler = [this](QDialog *d) {
        auto *dialog = qobject_cast<TEditClientForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        // The handler takes the place of the modal run, so the dialog has to be shown here before
        // keys are sent to it.
        dialog->show();
        QTest::keyClicks(dialog->QZDBEdit41, "0009");
        dialog->EditDataSet->setFieldValue("CLIENT_NAME", QStringLiteral("新会员"));
        dialog->EditDataSet->setFieldValue("CLIENT_PHONE", "5551234");
        // An Abort from a refused save is caught here, so it does not travel out through the
        // presenter and the add command.
        press([&] { dialog->button_saveClick(); });
        dialog->hide();
        return int(QDialog::Accepted);
    };
    press([&] { form->button_addClick(); });
    m_presenter.dialogHandler = nullptr;
    // Compared as one joined string, so that a failure prints the messages that came up.
    QCOMPARE(m_presenter.texts().join('|'), QString());
    QCOMPARE(value("SELECT CLIENT_REGION_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = '0009'"), QStringLiteral("R1"));
    QCOMPARE(value("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = '0009'"), QStringLiteral("新会员"));
    // The list fills this column itself when it saves: the phone 5551234 is stored with a blank on
    // each side.
    QCOMPARE(value("SELECT CLIENT_PHONE_NEW FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = '0009'"), QStringLiteral(" 5551234 "));
    QCOMPARE(value("SELECT CREATE_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = '0009'"), QStringLiteral("张三"));
    // The record id was never entered; it is generated with 12 characters.
    QCOMPARE(value("SELECT LENGTH(CLIENT_RECORD_ID) FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = '0009'"), QStringLiteral("12"));
    // The new row has to be in the open list as well, not just in the table.
    QVERIFY(form->Query->locate("CLIENT_ID", "0009"));
}

// Deleting a member also removes the reminders that carry its record id. The question is the one
// message expected, and both tables must end up empty.
void TestClientCommands::deleteGoesWithReminders()
{
    region("R1", "G001", "华东", 1);
    member("M1", "R1", "0001");
    exec("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID) VALUES ('A1', 'M1')");
    TClientForm *form = openForm();
    press([&] { form->button_deleteClick(); });
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE"), QStringLiteral("0"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_AWAKE_TABLE"), QStringLiteral("0"));
    QVERIFY(form->Query->isEmpty());
}

// A sale verified in the purchases window of the listed member shows the
// new totals in the member's row and leaves the rest of it as stored (a
// phone column the list stamps on its own saves among it), so the next
// edit in the list is no change made elsewhere.
void TestClientCommands::verificationLeavesTheMemberRowAsStored()
{
    region("R1", "G001", "华东", 1);
    member("M1", "R1", "0001");
    // The new-phone column is stored without the surrounding blanks that the list's own save would
    // write. That makes the two kinds of save distinguishable further down.
    exec("UPDATE QZ_CLIENT_TABLE SET CLIENT_PHONE = '5551234', CLIENT_PHONE_NEW = '5551234'");
    exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, SELL_DATE, ENDPRODUCT_NAME, "
         "ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, ENDPRODUCT_INTEGRAL, STATUS) "
         "VALUES ('S1', 'M1', '2026-12-01', '电视机', 1, 100, 40, 5, '未审核')");
    TClientForm *form = openForm();
    QCOMPARE(form->Query->fieldValue("CLIENT_RECORD_ID").toString(), QStringLiteral("M1"));
    auto purchases = std::make_unique<TSelectClientSellEndProductForm>();
    purchases->ClientQuery = form->Query;
    purchases->Rights.Verify = true;
    // The member query and the verify right are handed over first; loading the purchases depends
    // on knowing the member.
    purchases->LoadClientPurchases();
    purchases->show();
    // Plays the user in the status window: chooses 已审核 and confirms with the window's own button.
    m_presenter.dialogHandler = [](QDialog *d) {
        if (auto *s = qobject_cast<TSetStatusForm *>(d)) {
            s->QZComboBox1->setCurrentText(QStringLiteral("已审核"));
            s->Button_okClick();
            return d->result();
        }
        return int(QDialog::Rejected);
    };
    purchases->button_OkClick();
    m_presenter.dialogHandler = nullptr;
    QCOMPARE(value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("已审核"));
    // The total comes from the one purchase, whose real money is 100, and is visible in the list's
    // row without reopening the list.
    QCOMPARE(form->Query->fieldValue("CLIENT_REAL_MONEY").toDouble(), 100.0);
    // Still without blanks: the verification did not pass the row through the list's own save.
    QCOMPARE(form->Query->fieldByName("CLIENT_PHONE_NEW")->text(), QStringLiteral("5551234"));
    purchases.reset();

    m_presenter.clear();
    form->Query->EditData();
    form->Query->fieldByName("CLIENT_NAME")->setText(QStringLiteral("张小三"));
    // If the list's idea of the row differed from the stored one, this save would report a change
    // made elsewhere. No message and SaveDone() together show that it did not.
    press([&] { form->Query->PostData(); });
    QVERIFY2(m_presenter.texts().isEmpty(), qPrintable(m_presenter.texts().join("|")));
    QVERIFY(form->Query->SaveDone());
    // This save is the list's own, so now the phone does get its blanks, next to the new name.
    QCOMPARE(value("SELECT CLIENT_NAME||'/'||CLIENT_PHONE_NEW FROM QZ_CLIENT_TABLE"),
             QStringLiteral("张小三/ 5551234 "));
}

void TestClientCommands::moveMember_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("stored");
    QTest::newRow("another region") << "R2" << "R2";
    // The region is R1 before and after, so the edit name checked in the test is what would reveal
    // a needless stamped save.
    QTest::newRow("same region writes nothing") << "R1" << "R1";
}

void TestClientCommands::moveMember()
{
    QFETCH(QString, target);
    QFETCH(QString, stored);
    region("R1", "G001", "华东", 1);
    region("R2", "G001", "华北", 2);
    member("M1", "R1", "0001");
    // A known editor is planted: a save that stamps the row would put the current user 张三 in its
    // place.
    exec("UPDATE QZ_CLIENT_TABLE SET EDIT_NAME = '原来'");
    TClientForm *form = openForm();
    // Selects the target in the region picker and confirms. The result is read from the picker, so
    // a refusal inside it would count as a rejection.
    m_presenter.dialogHandler = [this, target](QDialog *d) {
        auto *picker = qobject_cast<TSelectClientRegionForm *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->QZTreeView->setCurrentItem(node(picker->QZTreeView, target));
        picker->Button_okClick();
        return d->result();
    };
    // In this form button_cancelClick() is the command that moves the current member.
    press([&] { form->button_cancelClick(); });
    QCOMPARE(value("SELECT CLIENT_REGION_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'"), stored);
    // Still one row: the member was moved and not copied.
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE"), QStringLiteral("1"));
    // The move is the window's own change: no edit stamp, no checks.
    QCOMPARE(value("SELECT EDIT_NAME FROM QZ_CLIENT_TABLE"), QStringLiteral("原来"));
    QVERIFY(!form->Query->isEditing());
    QCOMPARE(m_presenter.messages.size(), 0);
}

void TestClientCommands::regionAddUnderRoot()
{
    region("R1", "G001", "华东", 1);
    // Order 7 lies below R1, while the root's only direct child has 1. Counting among the root's
    // children alone would offer 2, not 8.
    region("R2", "R1", "上海", 7);
    TClientForm *form = openForm();
    m_presenter.dialogHandler = [this](QDialog *d) {
        auto *dialog = qobject_cast<TSetClientRegionForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        // The order number is noted before OK, so it is the one the dialog proposed by itself.
        m_shown << dialog->EditOrderId->text();
        dialog->EditRegionName->setText(QStringLiteral("华南"));
        dialog->Button_ok->click();
        return d->result();
    };
    press([&] { form->MenuItem1Click(); });
    // One more than the highest of all regions, whatever their parent.
    QCOMPARE(m_shown, QStringList{QStringLiteral("8")});
    QCOMPARE(value("SELECT PRIOR_ID FROM QZ_CLIENT_REGION_TABLE WHERE CLIENT_REGION_NAME = '华南'"), QStringLiteral("G001"));
    QCOMPARE(value("SELECT ORDER_ID FROM QZ_CLIENT_REGION_TABLE WHERE CLIENT_REGION_NAME = '华南'"), QStringLiteral("8"));
    QTreeWidgetItem *root = form->QZTreeView->topLevelItem(0);
    // The new node goes to the end of the root's children, in line with its order number being the
    // highest.
    QCOMPARE(root->child(root->childCount() - 1)->text(0), QStringLiteral("华南"));
    QVERIFY(!form->QyClientRegion->isEditing());

    // Without the add right nothing is offered.
    form->Rights.Add = false;
    // The earlier handler is still installed, but the refusal has to come as a message before any
    // dialog.
    m_presenter.clear();
    press([&] { form->MenuItem1Click(); });
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("您没有编辑权限，不能增加新的会员区域")});
}

// The product picker the member list's sale windows share goes with the
// list: the next window that needs one gets a fresh picker, whose type tree
// shows a type entered after the first one was built.
void TestClientCommands::sharedProductPickerGoesWithTheList()
{
    TClientForm *form = openForm();
    // The guarded pointer turns null when the picker is destroyed, which is how its lifetime is
    // observed below.
    QPointer<TSelectEndproductEditForm> picker = sales::SharedEndproductPicker();
    picker->show(); // the type tree is built at the first showing
    picker->hide();
    // node() expands the tree while it searches, so this shows that T9 is really absent and not
    // merely unloaded.
    QVERIFY(!node(picker->QZTreeView, "T9"));
    exec("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, ENDPRODUCT_TYPE_NAME, PRIOR_ID, ORDER_ID) "
         "VALUES ('T9', '音响', 'G001', 1)");
    // While the list is open the picker stays the one shared.
    QCOMPARE(sales::SharedEndproductPicker(), picker.data());
    // Deleted directly instead of closed, so the picker's fate can be checked on the next line
    // without waiting for a posted deletion.
    delete form;
    QVERIFY(!picker);
    QPointer<TSelectEndproductEditForm> fresh = sales::SharedEndproductPicker();
    fresh->show();
    QVERIFY(node(fresh->QZTreeView, "T9"));
    fresh->hide();
    // The list that took the first picker with it is gone, so this one is released by hand, before
    // cleanup() closes the database.
    sales::ReleaseSharedEndproductPicker();
    QVERIFY(!fresh);
}

// Renames R3, deletes it, and then tries to delete R1, which has a member. The steps build on one
// another: the delete question must already show the new name.
void TestClientCommands::regionRenameAndDelete()
{
    region("R1", "G001", "华东", 1);
    region("R3", "G001", "华北", 2);
    member("M1", "R1", "0001");
    TClientForm *form = openForm();
    form->QZTreeView->setCurrentItem(node(form->QZTreeView, "R3"));
    // Returns the dialog's own result, so a name that OK did not accept would not pass as a
    // rename.
    m_presenter.dialogHandler = [](QDialog *d) {
        auto *dialog = qobject_cast<TSetClientRegionForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->EditRegionName->setText(QStringLiteral("华北区"));
        dialog->Button_ok->click();
        return d->result();
    };
    press([&] { form->MenuItem20Click(); });
    QCOMPARE(value("SELECT CLIENT_REGION_NAME FROM QZ_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = 'R3'"),
             QStringLiteral("华北区"));
    // The node in the tree takes the new name at once, without the tree being loaded again.
    QCOMPARE(form->SelectedRegionNode->text(0), QStringLiteral("华北区"));

    m_presenter.clear();
    press([&] { form->MenuItem3Click(); });
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("是否删除会员区域：华北区 ?")});
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = 'R3'"), QStringLiteral("0"));
    // Checked apart from the table: the node has to leave the tree as well as the row the
    // database.
    QVERIFY(!node(form->QZTreeView, "R3"));

    // A region with members stays.
    form->QZTreeView->setCurrentItem(node(form->QZTreeView, "R1"));
    // Just the refusal is expected after this, so the member check comes before the delete
    // question, which would otherwise be recorded too.
    m_presenter.clear();
    press([&] { form->MenuItem3Click(); });
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("有该会员区域下的会员资料,该会员区域不能删除")});
}

// R1 has a child in the table that the tree has not loaded yet. The refusal must therefore not
// rest on the children loaded so far, or R2 would be left without its parent.
void TestClientCommands::regionWithUnloadedChildrenNotDeleted()
{
    region("R1", "G001", "华东", 1);
    region("R2", "R1", "上海", 1);
    TClientForm *form = openForm();
    QTreeWidgetItem *east = form->QZTreeView->topLevelItem(0)->child(0);
    // Guards the premise: if the tree loaded everything at once, the test would no longer cover
    // this case.
    QVERIFY(qz::TQZTreeView::isUnloaded(east));
    form->QZTreeView->setCurrentItem(east);
    m_presenter.clear();
    press([&] { form->MenuItem3Click(); });
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("请先删除该会员区域(节点)的下级会员区域(节点)")});
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_REGION_TABLE"), QStringLiteral("2"));
}

// The choice is an index into the combo box, and -1 means nothing selected. When the watch is
// turned off, the field option keeps its old value DATE_FIELD1.
void TestClientCommands::birthdaySetup_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("watch");
    QTest::addColumn<QString>("field");
    QTest::newRow("birthday chosen") << 0 << "是" << "DATE_FIELD2";
    QTest::newRow("empty entry turns it off") << 1 << "否" << "DATE_FIELD1";
    QTest::newRow("closed without choice") << -1 << "否" << "DATE_FIELD1";
}

void TestClientCommands::birthdaySetup()
{
    QFETCH(int, choice);
    QFETCH(QString, watch);
    QFETCH(QString, field);
    // The standard rows are written first, so the birthday column is added to a filled layout
    // table.
    members::EnsureClientFieldRows();
    exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, FIELD_ORDER) "
         "VALUES ('DATE_FIELD2', '生日', 'Date', 'D', 9)");
    // Starting from "yes" and DATE_FIELD1 makes each outcome visible: the first row changes the
    // field, the other two change the prompt.
    shell::SetOptionValue(shell::kOptionBirthdayPrompt, shell::kYes);
    shell::SetOptionValue(shell::kOptionBirthdayField, QStringLiteral("DATE_FIELD1"));
    TClientForm *form = openForm();
    QStringList offered;
    m_presenter.dialogHandler = [&offered, choice](QDialog *d) {
        auto *chooser = qobject_cast<TSetClientForm *>(d);
        if (!chooser)
            return int(QDialog::Rejected);
        for (int i = 0; i < chooser->QZComboBox1->count(); ++i)
            offered << chooser->QZComboBox1->itemText(i);
        chooser->QZComboBox1->setCurrentIndex(choice);
        // Accepted is returned even for index -1, so the outcome rests on the selected entry and
        // not on the dialog result.
        return int(QDialog::Accepted);
    };
    form->SetupBirthdayField();
    m_presenter.dialogHandler = nullptr;
    // The one date column is offered by its caption, followed by two empty entries; choice 1 picks
    // the first of these.
    QCOMPARE(offered, (QStringList{QStringLiteral("生日"), QString(), QString()}));
    QCOMPARE(shell::GetOptionText(shell::kOptionBirthdayPrompt), watch);
    QCOMPARE(shell::GetOptionText(shell::kOptionBirthdayField), field);
}

void TestClientCommands::layoutChangeResetsEveryUsersWidths()
{
    region("R1", "G001", "华东", 1);
    member("M1", "R1", "0001");
    // U1 is the current user and U2 is not, so both rows vanish only if the reset is not limited
    // to the current user.
    for (const char *user : {"U1", "U2"})
        exec("INSERT INTO SYS_CLIENT_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) "
             "VALUES (?, 'ClientForm', 'DBGrid1', 'CLIENT_NAME', 300, 1)",
             {QString::fromLatin1(user)});
    // The prompt starts switched on, so the 否 found below was written by the layout change.
    shell::SetOptionValue(shell::kOptionBirthdayPrompt, shell::kYes);
    TClientForm *form = openForm();
    // The designer gave slot 9 a text column and left no date column.
    exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, FIELD_WIDTH,"
         " FIELD_DISPLAY_WIDTH, FIELD_ORDER) VALUES ('TEXT_FIELD2', '爱好', 'String', 'T', 50, 20, 9)");
    // Called directly, without the designer: the row inserted above stands for what the designer
    // would have stored.
    form->ApplyLayoutChange();
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_CLIENT_DBGRID_TABLE"), QStringLiteral("0"));
    // The rebuild must leave the member query open again, with the new column visible under its
    // caption.
    QVERIFY(form->Query->isActive());
    QVERIFY(form->Query->fieldByName("TEXT_FIELD2")->isVisible());
    QCOMPARE(form->Query->fieldByName("TEXT_FIELD2")->displayLabel(), QStringLiteral("爱好"));
    // With no date column in the layout there is no birthday to watch, so the prompt is switched
    // off.
    QCOMPARE(shell::GetOptionText(shell::kOptionBirthdayPrompt), QStringLiteral("否"));
    QVERIFY(form->DBGrid1->isVisible());
}

void TestClientCommands::setupOpensTheDesigner()
{
    region("R1", "G001", "华东", 1);
    TClientForm *form = openForm();
    bool handedRows = false;
    // The first window is the option choice, where item 0 leads to the designer; the designer
    // comes as a second call.
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *group = d->findChild<qz::TRadioGroup *>("RadioGroup1")) {
            group->setItemIndex(0);
            d->findChild<QPushButton *>("Button1")->click();
            return d->result();
        }
        if (auto *designer = qobject_cast<TSetClientFieldForm *>(d)) {
            handedRows = designer->ClientFieldQuery == form->QyFieldName;
            // Changes the row behind the designer's back and raises the flag by hand, as a real
            // change in it would.
            exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_DISPLAY_NAME = '卡号' WHERE FIELD_NAME = 'CLIENT_ID'");
            designer->LayoutChanged = true;
        }
        // The designer is rejected and the change still takes effect, so the list goes by
        // LayoutChanged and not by the dialog result.
        return int(QDialog::Rejected);
    };
    press([&] { form->button_saveClick(); });
    m_presenter.dialogHandler = nullptr;
    QVERIFY(handedRows);
    QCOMPARE(form->Query->fieldByName("CLIENT_ID")->displayLabel(), QStringLiteral("卡号"));
    // The caption is also kept in a global that other windows read, and it has to follow the
    // layout.
    QCOMPARE(qz::ClientIdCaption, QStringLiteral("卡号"));
}

// A designer whose slot editor was closed with "关闭" changed nothing: every
// user's saved grid layout stays, and so do the list's columns.
void TestClientCommands::cancelledSlotEditorKeepsGridLayouts()
{
    region("R1", "G001", "华东", 1);
    TClientForm *form = openForm();
    // Saved under U9, who is not the current user: a reset triggered by mistake would delete this
    // row too.
    exec("INSERT INTO SYS_CLIENT_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) "
         "VALUES ('U9', 'ClientForm', 'DBGrid1', 'CLIENT_NAME', 300, 1)");
    // Starts as true, so the test fails if the designer never opened, instead of passing on an
    // untouched variable.
    bool editorRan = false, designerChanged = true;
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *group = d->findChild<qz::TRadioGroup *>("RadioGroup1")) {
            group->setItemIndex(0);
            d->findChild<QPushButton *>("Button1")->click();
            return d->result();
        }
        if (qobject_cast<TSelectClientFieldForm *>(d)) {
            editorRan = true;
            return int(QDialog::Rejected);
        }
        if (auto *designer = qobject_cast<TSetClientFieldForm *>(d)) {
            designer->show();
            // The slot button opens the slot editor from inside this handler, so the handler is
            // entered a second time and rejects the editor before click() returns.
            designer->SlotButton(5)->click();
            designerChanged = designer->LayoutChanged;
        }
        return int(QDialog::Rejected);
    };
    press([&] { form->button_saveClick(); });
    m_presenter.dialogHandler = nullptr;
    QVERIFY(editorRan);
    QVERIFY(!designerChanged);
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_CLIENT_DBGRID_TABLE WHERE USE_ID = 'U9'"), QStringLiteral("1"));
}

void TestClientCommands::setupOnlyForAdministrators()
{
    // Set before the form is opened, because the form settles the button's visibility while
    // opening.
    qz::IsSystemAdmin = false;
    TClientForm *form = openForm();
    QVERIFY(!form->button_save->isVisibleTo(form));
    m_presenter.clear();
    // The method is called directly, since a hidden button cannot be clicked by a user: the
    // command has to refuse on its own as well.
    form->button_saveClick();
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("只有系统管理员才能设置")});
}

void TestClientCommands::documentsNeedAMember()
{
    region("R1", "G001", "华东", 1);
    TClientForm *form = openForm();
    m_presenter.clear();
    press([&] { form->SpeedButton3Click(); });
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("没有会员记录,不能有会员电子文档")});

    member("M1", "R1", "0001");
    // The row was inserted behind the list's back. Clearing the remembered region makes
    // OpenMemberQuery() read the members again, so that M1 becomes the current row.
    form->QueriedRegionID.clear();
    form->OpenMemberQuery();
    answerOption(2);
    press([&] { form->SpeedButton3Click(); });
    // Tested with contains() because the option window is in the list as well.
    QVERIFY2(m_shown.contains(QStringLiteral("TSelectClientPictureForm")), qPrintable(m_shown.join(',')));
    QVERIFY(form->SpeedButton3->isEnabled());
    // The complaint, return-visit and gift windows are there.
    QVERIFY(form->SpeedButton5->isEnabled());
    QVERIFY(form->SpeedButton7->isEnabled());
    QVERIFY(form->SpeedButton8->isEnabled());
}

// The reminders button does nothing on an empty list and otherwise opens the
// member's reminders with the current row's record id, number and name.
void TestClientCommands::remindersOfTheCurrentMember()
{
    region("R1", "G001", "华东", 1);
    TClientForm *form = openForm();
    QStringList opened;
    m_presenter.dialogHandler = [&](QDialog *d) {
        // The button of the open window is disabled meanwhile.
        if (auto *reminders = qobject_cast<TSelectClientAwakeForm *>(d))
            opened << reminders->ClientRecordID + '|' + reminders->ClientID + '|' +
                          QString::number(form->SpeedButton6->isEnabled());
        if (qobject_cast<TShowCardGiftForm *>(d))
            opened << QStringLiteral("gifts|") + QString::number(form->SpeedButton8->isEnabled());
        return int(QDialog::Rejected);
    };
    // The list is still empty: no window may open, and the button stays usable afterwards.
    press([&] { form->SpeedButton6Click(); });
    QVERIFY(opened.isEmpty());

    member("M1", "R1", "0001");
    form->QueriedRegionID.clear();
    form->OpenMemberQuery();
    QVERIFY(form->SpeedButton6->isEnabled());
    press([&] { form->SpeedButton6->click(); });
    press([&] { form->SpeedButton8->click(); });
    // The trailing 0 in each entry is the state of the button while its window was open, that is,
    // disabled.
    QCOMPARE(opened, (QStringList{QStringLiteral("M1|0001|0"), QStringLiteral("gifts|0")}));
    QVERIFY(form->SpeedButton6->isEnabled());
    QVERIFY(form->SpeedButton8->isEnabled());
}

// The employee picker a member's reminders open shows the department tree
// and the employees as they are when it is first shown, also when the
// member list made it before the departments and employees were entered.
void TestClientCommands::remindersEmployeePickerShowsTreeAndRows()
{
    region("R1", "G001", "华东", 1);
    member("M1", "R1", "0001");
    grantRights(qz::CurrentUserId, {QStringLiteral("事务提醒资料管理")});
    TClientForm *form = openForm();
    QCOMPARE(form->Query->fieldValue("CLIENT_RECORD_ID").toString(), QStringLiteral("M1"));
    // The handler runs in two phases: while this is false the reminders are just opened and
    // rejected, and once it is true an employee is picked in them.
    bool pick = false;
    QString root, department, rows, picked;
    m_presenter.dialogHandler = [&](QDialog *d) {
        // Reached from inside the reminders branch below, when the picking opens the picker. It is
        // shown first because the tree and rows are those of the first showing.
        if (auto *picker = qobject_cast<TSelectEmployeeForm *>(d)) {
            picker->show();
            QTreeWidgetItem *top = picker->QZTreeView->topLevelItem(0);
            root = top ? top->text(0) : QStringLiteral("<none>");
            // A child counts only when the root is expanded, that is, when a user would see the
            // department without a click.
            department = top && top->isExpanded() && top->childCount() > 0 ? top->child(0)->text(0)
                                                                            : QStringLiteral("<none>");
            // -1 stands for a grid without a model, to keep it apart from an empty one with 0
            // rows.
            rows = QString::number(picker->DBGrid->model() ? picker->DBGrid->model()->rowCount() : -1);
            picker->hide();
            // Accepts only when there is an employee to take, so an empty picker shows up as a
            // missing name in the last check.
            return picker->Query_Select->isActive() && !picker->Query_Select->isEmpty() ? int(QDialog::Accepted)
                                                                                         : int(QDialog::Rejected);
        }
        if (auto *reminders = qobject_cast<TSelectClientAwakeForm *>(d)) {
            if (!pick)
                return int(QDialog::Rejected);
            reminders->show();
            // A new reminder row is opened for the picked name to go into; it is cancelled after
            // the name has been read, so nothing is stored.
            reminders->Query->AppendData();
            care::PickReminderEmployee(reminders->inputs());
            picked = reminders->Query->fieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME"))->text();
            reminders->Query->CancelData();
            reminders->hide();
        }
        return int(QDialog::Rejected);
    };
    // The list makes its picker at the first use, before any department exists.
    press([&] { form->SpeedButton6->click(); });
    // Confirms that the picker already exists at this point, before the department and the
    // employee are inserted. Otherwise the second opening would prove nothing.
    QVERIFY(form->EmployeePicker);
    exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES ('D1', 'G001', '销售部', 1)");
    exec("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
         "VALUES ('D1', 'E1', '001', '王五')");
    pick = true;
    press([&] { form->SpeedButton6->click(); });
    QCOMPARE(root, QStringLiteral("本公司"));
    QCOMPARE(department, QStringLiteral("销售部"));
    QCOMPARE(rows, QStringLiteral("1"));
    QCOMPARE(picked, QStringLiteral("王五"));
}

void TestClientCommands::complaintsAndVisitsOfTheMember_data()
{
    QTest::addColumn<bool>("complaints");
    QTest::newRow("complaints") << true;
    QTest::newRow("return visits") << false;
}

// The complaint and return-visit buttons: a refusal on an empty list and
// without the browse right; otherwise the member's full list with the
// member, the rights read, the print fields and the button.
void TestClientCommands::complaintsAndVisitsOfTheMember()
{
    QFETCH(bool, complaints);
    // These texts appear in the refusals compared below, so they are fixed here, before the form
    // is opened.
    qz::TruckProgramName = QStringLiteral("会员投诉");
    qz::DemandProgramName = QStringLiteral("会员回访");
    qz::TruckManageCaption = QStringLiteral("会员投诉资料管理");
    qz::DemandManageCaption = QStringLiteral("会员回访资料管理");
    const QString title = complaints ? qz::TruckProgramName : qz::DemandProgramName;
    const QString program = complaints ? qz::TruckManageCaption : qz::DemandManageCaption;
    region("R1", "G001", "华东", 1);
    TClientForm *form = openForm();
    QPushButton *button = complaints ? form->SpeedButton5 : form->SpeedButton7;
    // Calls the button's method directly for the row under test; press() absorbs the Abort of a
    // refusal.
    const auto click = [&] { press([&] { complaints ? form->SpeedButton5Click() : form->SpeedButton7Click(); }); };
    QStringList opened;
    m_presenter.dialogHandler = [&](QDialog *d) {
        // Both windows share this base class, so one handler serves both rows and the class name
        // in the entry tells them apart. "linked" requires four things at once: the right caller
        // button, that button disabled, the full list, and the form's own print fields.
        if (auto *list = qobject_cast<TQZRequestMemberShowForm *>(d))
            opened << QString::fromLatin1(d->metaObject()->className()) + '|' + list->ClientRecordID + '|' +
                          list->ClientID + '|' + (list->Rights.Add ? "add" : "-") + '|' +
                          (list->CallerButton == button && !button->isEnabled() && list->FullList() &&
                                   list->ClientPrintFields == &form->ClientPrintFields
                               ? "linked"
                               : "-");
        return int(QDialog::Rejected);
    };
    m_presenter.clear();
    click();
    // The empty list is refused before the rights are looked at, although the browse right is
    // missing here too.
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("没有会员记录,不能有") + title + QStringLiteral("资料")});

    member("M1", "R1", "0001");
    form->QueriedRegionID.clear();
    form->OpenMemberQuery();
    m_presenter.clear();
    click();
    // Now there is a member, so the same click gets as far as the missing right, and still no
    // window opens.
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限")});
    QVERIFY(opened.isEmpty());

    // Complaints are stored as program 4 and return visits as program 5. The form stays open, so
    // the click that follows has to read the rights afresh.
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) VALUES ('U1', 1, ?, '是', '是')",
         {complaints ? 4 : 5});
    click();
    // "add" shows that the window was given the stored add right, and not just that the browse
    // right let it open.
    QCOMPARE(opened, QStringList{(complaints ? QStringLiteral("TSelectClientTruckForm") : QStringLiteral("TSelectClientDemandForm")) +
                                 QStringLiteral("|M1|0001|add|linked")});
    QVERIFY(button->isEnabled());
}

QTEST_MAIN(TestClientCommands)
#include "tst_clientcommands.moc"
