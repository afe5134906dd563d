// The rights a pop-up list is opened with stand, whichever window opens it:
// a user without the add, edit and delete rights finds those buttons off in
// the member's payments, purchases, reminders, gifts, return visits and
// complaints opened from the member list, in the reminders opened from the
// sales, payment and gift drill-downs, and in the accessory lines a sale
// card shows; the function keys change nothing, and no row goes.

#include "app/CommandTable.h"
#include "care/TSelectClientGiftShowForm.h"
#include "core/ChoiceDialogs.h"
#include "core/Globals.h"
#include "core/RadioGroup.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "members/TClientForm.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "records/TQZDrillDownForm.h"
#include "sales/TShowClientEndproductForm.h"
#include "sales/TShowClientPayMoneyForm.h"
#include "schema/Schema.h"
#include "shell/forms/BaseForms.h"
#include "support/ProgramFixture.h"

#include <QKeySequence>
#include <QPushButton>
#include <QtTest>

using support::exec;

namespace {

// Where a case opens its window from.
enum class Path {
    MemberPayments,
    MemberPurchases,
    MemberReminders,
    MemberGifts,
    MemberVisits,
    MemberComplaints,
    SalesDrillReminders,
    PaymentDrillReminders,
    GiftDrillReminders,
    SalesDrillAccessories,
};

const QString kSaleRows = QStringLiteral("SELECT A.*, B.CLIENT_ID, B.CLIENT_NAME FROM %1 A, QZ_CLIENT_TABLE B "
                                         "WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");

} // namespace

Q_DECLARE_METATYPE(Path)

class TestPopRights : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void callersRightsStand_data();
    void callersRightsStand();

private:
    // Browse and print of every program, nothing else.
    void browseAndPrintOnly()
    {
        for (const schema::Program &p : schema::programs())
            exec("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                 "DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                 "VALUES (?, ?, ?, '否', '否', '否', '是', '是', '否', '否')",
                 {qz::CurrentUserId, p.groupId, p.id});
    }
    void noRightOf(const QString &program)
    {
        exec("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND PROGRAM_ID IN "
             "(SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ?)",
             {qz::CurrentUserId, program});
    }
    // One record of every kind for member M1; every one may still be changed
    // by its status, so only the rights stand in the way.
    void seed()
    {
        const QString user = qz::CurrentUserName;
        exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
             "VALUES ('R1', 'G001', '华东', 1)");
        exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) "
             "VALUES ('R1', 'M1', '0001', '会员一')");
        exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, SELL_DATE, ENDPRODUCT_NAME, "
             "ENDPRODUCT_SELL_NUMBER, STATUS, CREATE_NAME) VALUES ('S1', 'M1', '2026-01-05', '电视', 1, '未审核', ?)",
             {user});
        exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME, ADJUNCT_NUMBER) "
             "VALUES ('S1', 1, '支架', 1)");
        exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_DATE, "
             "PAY_MONEY_NUMBER, STATUS, CREATE_NAME) VALUES ('S1', 'P1', 'M1', '2026-01-06', 10, '未审核', ?)",
             {user});
        exec("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE, AWAKE_NAME, STATUS, "
             "CREATE_NAME) VALUES ('A1', 'M1', '2026-01-07', '回访', '有效提醒', ?)",
             {user});
        exec("INSERT INTO QZ_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, GIFT_NAME, GIFT_NUMBER, STATUS, "
             "CREATE_NAME) VALUES ('G1', 'M1', '2026-01-08', '茶杯', 1, '未赠送', ?)",
             {user});
        exec("INSERT INTO QZ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID, DEMAND_DATE, STATUS, "
             "CREATE_NAME) VALUES ('D1', 'M1', '1', '2026-01-09', '未审核', ?)",
             {user});
        exec("INSERT INTO QZ_CLIENT_TRUCK_TABLE (TRUCK_RECORD_ID, CLIENT_RECORD_ID, TRUCK_ID, TRUCK_DATE, STATUS, "
             "CREATE_NAME) VALUES ('T1', 'M1', '1', '2026-01-10', '未审核', ?)",
             {user});
    }
    int rows(const QString &table)
    {
        return m_fixture.value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    template <typename F> void press(F f)
    {
        try {
            f();
        } catch (const platform::Abort &) {
        }
    }
    TClientForm *memberList()
    {
        auto *form = new TClientForm;
        m_owned = form;
        form->show();
        form->QueriedRegionID.clear();
        form->OpenMemberQuery();
        return form;
    }
    template <typename Form> Form *drillDown(const QString &table)
    {
        auto *form = new Form;
        m_owned = form;
        form->ListSQL = kSaleRows.arg(table);
        form->LoadList();
        form->show();
        return form;
    }
    void open(Path path);

    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    QPointer<QWidget> m_owned;
};

void TestPopRights::init()
{
    m_fixture.resetState();
    members::ResetClientColumnCaptions();
    qz::CurrentUserName = QStringLiteral("李四");
    qz::CurrentUserId = QStringLiteral("U2");
    qz::CurrentCompanyName = QStringLiteral("本公司");
    qz::IsSystemAdmin = false;
    qz::TruckProgramName = QStringLiteral("会员投诉");
    qz::DemandProgramName = QStringLiteral("会员回访");
    qz::TruckManageCaption = QStringLiteral("会员投诉资料管理");
    qz::DemandManageCaption = QStringLiteral("会员回访资料管理");
    app::installOpeners();
    m_fixture.openDatabase();
    m_presenter.clear();
    m_presenter.dialogHandler = nullptr;
}

void TestPopRights::cleanup()
{
    m_presenter.dialogHandler = nullptr;
    if (m_owned)
        delete m_owned.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.closeDatabase();
}

void TestPopRights::open(Path path)
{
    switch (path) {
    case Path::MemberPayments:
        press([&] { memberList()->SpeedButton1Click(); });
        break;
    case Path::MemberPurchases:
        press([&] { memberList()->SpeedButton2Click(); });
        break;
    case Path::MemberReminders:
        press([&] { memberList()->SpeedButton6Click(); });
        break;
    case Path::MemberGifts:
        press([&] { memberList()->SpeedButton8Click(); });
        break;
    case Path::MemberVisits:
        press([&] { memberList()->SpeedButton7Click(); });
        break;
    case Path::MemberComplaints:
        press([&] { memberList()->SpeedButton5Click(); });
        break;
    case Path::SalesDrillReminders:
        press([&] { drillDown<TShowClientEndproductForm>(QStringLiteral("QZ_CLIENT_BUY_TABLE"))->ButtonAwakeClick(); });
        break;
    case Path::PaymentDrillReminders:
        press([&] { drillDown<TShowClientPayMoneyForm>(QStringLiteral("QZ_CLIENT_PAY_MONEY_TABLE"))->ButtonAwakeClick(); });
        break;
    case Path::GiftDrillReminders:
        press([&] { drillDown<TSelectClientGiftShowForm>(QStringLiteral("QZ_CLIENT_GIFT_TABLE"))->ButtonAwakeClick(); });
        break;
    case Path::SalesDrillAccessories:
        press([&] { drillDown<TShowClientEndproductForm>(QStringLiteral("QZ_CLIENT_BUY_TABLE"))->ButtonAdjunctClick(); });
        break;
    }
}

void TestPopRights::callersRightsStand_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    // The program the user holds no right of at all (else browse and print).
    QTest::addColumn<QString>("noRight");
    QTest::newRow("member list: payments") << Path::MemberPayments << "TSelectClientMneyShowForm"
                                           << "QZ_CLIENT_PAY_MONEY_TABLE" << "";
    QTest::newRow("member list: purchases") << Path::MemberPurchases << "TSelectClientSellEndProductForm"
                                            << "QZ_CLIENT_BUY_TABLE" << "";
    QTest::newRow("member list: reminders") << Path::MemberReminders << "TSelectClientAwakeForm"
                                            << "QZ_CLIENT_AWAKE_TABLE" << "";
    QTest::newRow("member list: gifts") << Path::MemberGifts << "TShowCardGiftForm" << "QZ_CLIENT_GIFT_TABLE" << "";
    QTest::newRow("member list: return visits") << Path::MemberVisits << "TSelectClientDemandForm"
                                                << "QZ_CLIENT_DEMAND_TABLE" << "";
    QTest::newRow("member list: complaints") << Path::MemberComplaints << "TSelectClientTruckForm"
                                             << "QZ_CLIENT_TRUCK_TABLE" << "";
    QTest::newRow("sales drill-down: reminders") << Path::SalesDrillReminders << "TSelectClientAwakeForm"
                                                 << "QZ_CLIENT_AWAKE_TABLE" << "事务提醒资料管理";
    QTest::newRow("payment drill-down: reminders") << Path::PaymentDrillReminders << "TSelectClientAwakeForm"
                                                   << "QZ_CLIENT_AWAKE_TABLE" << "事务提醒资料管理";
    QTest::newRow("gift drill-down: reminders") << Path::GiftDrillReminders << "TSelectClientAwakeForm"
                                                << "QZ_CLIENT_AWAKE_TABLE" << "事务提醒资料管理";
    QTest::newRow("sale card: accessory lines") << Path::SalesDrillAccessories << "TSelectEndproductAdjunctForm"
                                                << "QZ_CLIENT_BUY_ADJUNCT_TABLE" << "";
}

void TestPopRights::callersRightsStand()
{
    QFETCH(Path, path);
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, noRight);
    seed();
    browseAndPrintOnly();
    if (!noRight.isEmpty())
        noRightOf(noRight);

    QStringList shown, found;
    m_presenter.dialogHandler = [&](QDialog *d) {
        // "显示该会员购买的产品资料".
        if (auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(d)) {
            choice->radioGroup()->setItemIndex(0);
            choice->okButton()->click();
            return choice->result();
        }
        // The member list's sort chooser keeps its order.
        if (qobject_cast<qz::TSelectItemForm *>(d))
            return int(QDialog::Rejected);
        shown << QString::fromLatin1(d->metaObject()->className());
        auto *pop = qobject_cast<TQZAppPopForm *>(d);
        if (!pop || shown.size() > 1)
            return int(QDialog::Rejected);
        pop->show();
        const auto on = [](bool b) { return b ? QStringLiteral("on") : QStringLiteral("off"); };
        found << QStringLiteral("rows ") + QString::number(pop->Query->isActive() ? pop->Query->recordCount() : -1)
              << QStringLiteral("buttons ") + on(pop->button_add->isEnabled()) + '/' + on(pop->button_edit->isEnabled()) +
                     '/' + on(pop->button_delete->isEnabled())
              << QStringLiteral("data source ") + on(pop->DS->RightAdd) + '/' + on(pop->DS->RightEdit) + '/' +
                     on(pop->DS->RightDelete);
        // The function keys of add, edit and delete do nothing: the rows stay
        // as they are and no record is being edited.
        for (const int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) {
            QTest::keyClick(pop, Qt::Key(key));
            if (pop->Query->isActive() && pop->Query->isEditing()) {
                found << QStringLiteral("editing after ") + QKeySequence(key).toString();
                pop->Query->CancelData();
            }
        }
        // A reopened list follows the same rights.
        pop->Query->CloseData();
        pop->Query->OpenData();
        found << QStringLiteral("reopened ") + on(pop->button_add->isEnabled()) + '/' +
                     on(pop->button_edit->isEnabled()) + '/' + on(pop->button_delete->isEnabled());
        pop->hide();
        return int(QDialog::Rejected);
    };
    open(path);
    QCOMPARE(shown.join(','), window);
    QCOMPARE(found.join(','), QStringLiteral("rows 1,buttons off/off/off,data source off/off/off,reopened off/off/off"));
    QCOMPARE(rows(table), 1);
}

QTEST_MAIN(TestPopRights)
#include "tst_poprights.moc"
