// The card-number lookup (by number or exact name, blanks ignored, quotes
// taken as text, the refusals keeping the dialog open) and the birthday
// column chooser left without a choice.

#include "core/Globals.h"
#include "core/QZEdits.h"
#include "members/TSetClientForm.h"
#include "members/TSetPosClientForm.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Runs the card-number dialog against two known members and the column chooser without a database
// row of its own. The lookup is one table of inputs: each is typed, OK is clicked, and the
// message, the dialog's result and its public fields are compared. A found member closes the
// dialog and fills the fields; a refusal shows one message and leaves the dialog open.
class TestClientLookup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lookup_data();
    void lookup();
    void enterPressesOk();
    void chooserWithoutChoiceIsEmpty();

private:
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestClientLookup::init()
{
    m_fixture.resetState();
    qz::ClientIdCaption = QStringLiteral("会员编号");
    m_fixture.openDatabase();
    m_presenter.clear();
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES ('R1', 'G001', '华东', 1)");
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_PHONE, CLIENT_ADD,"
         " CLIENT_RELATION_NAME) VALUES ('R1', 'M1', '1001', '王一', '555', '南京路', '王太')");
    // The region R9 has no row, so this member is found but has an empty region name. The doubled
    // quote is SQL for a single one: the stored name is O'Neil.
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES ('R9', 'M2', '1002', 'O''Neil')");
}

void TestClientLookup::cleanup()
{
    m_fixture.closeDatabase();
}

void TestClientLookup::lookup_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("recordId");
    QTest::addColumn<QString>("regionName");
    QTest::addColumn<QString>("message");
    QTest::newRow("number") << "1001" << "M1" << "华东" << "";
    QTest::newRow("exact name, blanks around") << "  王一 " << "M1" << "华东" << "";
    QTest::newRow("quote taken as text") << "O'Neil" << "M2" << "" << "";
    // 王 begins the name 王一, but only a whole name counts as a match.
    QTest::newRow("part of a name") << "王" << "" << "" << "会员资料里没有该会员编号的会员记录";
    // Pasted into the statement as it is, this text would make the condition true for all rows;
    // taken as a value it matches none.
    QTest::newRow("quote trick") << "x' OR '1'='1" << "" << "" << "会员资料里没有该会员编号的会员记录";
    // Blanks alone count as no input and get their own message.
    QTest::newRow("empty") << "   " << "" << "" << "必须输入会员编号";
}

void TestClientLookup::lookup()
{
    QFETCH(QString, input);
    QFETCH(QString, recordId);
    QFETCH(QString, regionName);
    QFETCH(QString, message);
    TSetPosClientForm dialog;
    dialog.show();
    dialog.QZEdit1->setText(input);
    dialog.Button_ok->click();
    // The whole list is compared, so a successful lookup must not show any message.
    QCOMPARE(m_presenter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(dialog.ClientRecordID, recordId);
    if (message.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ClientRegionName, regionName);
        // M2 was stored without phone, address and relation name, so these are checked for M1
        // only.
        if (recordId == QLatin1String("M1")) {
            QCOMPARE(dialog.ClientID, QStringLiteral("1001"));
            QCOMPARE(dialog.ClientPhone, QStringLiteral("555"));
            QCOMPARE(dialog.ClientAdd, QStringLiteral("南京路"));
            QCOMPARE(dialog.ClientRelationName, QStringLiteral("王太"));
        }
    } else {
        // The dialog stays open with the input as typed.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.QZEdit1->text(), input);
    }
}

void TestClientLookup::enterPressesOk()
{
    TSetPosClientForm dialog;
    dialog.show();
    dialog.QZEdit1->setText("1002");
    // The key goes to the edit box, not to the button.
    QTest::keyClick(dialog.QZEdit1, Qt::Key_Return);
    QCOMPARE(dialog.ClientRecordID, QStringLiteral("M2"));
    QCOMPARE(dialog.QZEdit1->maxLength(), 20);
}

void TestClientLookup::chooserWithoutChoiceIsEmpty()
{
    TSetClientForm chooser;
    // A plain QComboBox makes the first item added to it current. The empty text below shows that
    // 生日 does not stand as a choice nobody made.
    chooser.QZComboBox1->addItems({QStringLiteral("生日"), QString(), QString()});
    chooser.show();
    QTest::keyClick(&chooser, Qt::Key_Escape);
    QCOMPARE(chooser.QZComboBox1->currentText(), QString());
    QVERIFY(!chooser.QZComboBox1->isEditable());
}

QTEST_MAIN(TestClientLookup)
#include "tst_clientlookup.moc"
