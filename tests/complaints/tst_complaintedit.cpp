// The complaint edit dialog: its placement of the complaint layout rows,
// its window, and the record work on the opener's complaint query.

#include "../visits/ServiceFixture.h"

#include "complaints/TEditClientTruckForm.h"
#include "core/QZDBEdits.h"
#include "records/AttachmentFamily.h"
#include "visits/RequestDocuments.h"
#include "core/QZEdits.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

using servicefixture::Row;

// Opens the complaint edit dialog on the query of an opener, as a list window would, and checks
// control geometry, button states and the resulting table rows. open() runs the layout query,
// creates an opener unless the case already made one, and sets the dialog's data before showing
// it. Layout rows therefore have to be stored before open() is called. Record work is triggered by
// keys and buttons and then read back from the database, so that it does not rest on what the
// dialog displays.
class TestComplaintEdit : public QObject {
    Q_OBJECT
private slots:
    void init() { fx.open(); }
    void cleanup()
    {
        // The dialog points into both the opener's query and layoutRows, so it goes first; the
        // database is closed last.
        dialog.reset();
        opener.reset();
        layoutRows.reset();
        fx.close();
    }

    void seedLayoutAndWindow();
    void widening_data();
    void widening();
    void addSaveVerify();
    void noRightsFromStatistics();
    void deleteIsOneStep_data();
    void deleteIsOneStep();

private:
    const visits::ServiceKind &kind = complaints::truckKind();
    // An existing opener is kept, so a case can append records or install delete rules on its
    // query first. The rights flag sets Add and Verify together.
    void open(bool forAdd = false, bool rights = true)
    {
        layoutRows = fx.layoutQuery(kind);
        if (!opener)
            opener = fx.opener(kind);
        dialog = std::make_unique<TEditClientTruckForm>();
        dialog->EditDataSet = opener->query;
        dialog->Rights.Add = rights;
        dialog->Rights.Verify = rights;
        dialog->FieldQuery = layoutRows.get();
        dialog->CheckData = opener->query->CheckData();
        dialog->OpenedForAdd = forAdd;
        dialog->show();
    }
    // Returns null when no child has that name, which is why a bare QVERIFY on it can test for
    // existence.
    QWidget *named(const QString &name) { return dialog->findChild<QWidget *>(name); }

    servicefixture::Fixture fx;
    std::unique_ptr<platform::Query> layoutRows;
    std::unique_ptr<servicefixture::Fixture::Opener> opener;
    std::unique_ptr<TEditClientTruckForm> dialog;
};

void TestComplaintEdit::seedLayoutAndWindow()
{
    complaints::SeedTruckLayout();
    open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("会员投诉资料录入编辑窗口"));
    QCOMPARE(dialog->size(), QSize(807, 265));
    // Slot 4 is empty, so the text in slot 3 grows from 135 to 336 and ends at 465 + 336 = 801.
    // Slot 5 has three empty slots beside it and reaches the same edge: 63 + 738 = 801.
    QCOMPARE(named("QZDBEdit_TRUCK_TEXT_FIELD1")->geometry(), QRect(465, 10, 336, 20));
    QCOMPARE(named("QZDBEdit_TRUCK_TEXT_FIELD2")->geometry(), QRect(63, 30, 738, 20));
    // The rows are 20 high and start at 10. Slots 1 to 4 and 5 to 8 take two of them, so the note
    // follows at 50.
    QCOMPARE(named("QZDBEdit_TRUCK_TEXT_NOTE")->y(), 50);
    QCOMPARE(dialog->SlotLabel(21)->y(), 54);
    QVERIFY(dialog->SlotLabel(4)->isHidden());
    QCOMPARE(dialog->SlotLabel(1)->text(), QStringLiteral("投诉编号"));
    QCOMPARE(named("QZDBComboEdit_TRUCK_DATE"), static_cast<QWidget *>(dialog->StartDateEdit));
    // The seed has no row for the finish time or TRUCK_DATE_FIELD2, yet their controls exist:
    // placement does not decide which controls are created.
    QCOMPARE(named("QZDBEdit_FINISH_TIME"), static_cast<QWidget *>(dialog->FinishTimeEdit));
    QVERIFY(named("QZDBComboEditTRUCK_DATE_FIELD2"));
    // QRect::bottom() is the last row inside the rectangle, so the panel ends at 160 and 161 is
    // the first line below it.
    QCOMPARE(dialog->Panel3->geometry().bottom(), 160);
}

// Slots lie four to a row. A text is 135 wide and gains 201 for each empty slot it grows over: one
// gives 336, three give 738. With nothing placed beyond slot 8, the note sits at 30 when the first
// row alone is used and at 50 when slots 5 to 8 are used too.
void TestComplaintEdit::widening_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("noteTop");
    const Row id{1, "TRUCK_ID", "编号", "T"};
    const Row when{2, "TRUCK_DATE_TIME", "时间", "D"};
    const Row note{21, "TRUCK_TEXT_NOTE", "备注", "T"};
    QTest::newRow("only slots 1, 2, 21") << QList<Row>{id, when, note} << "QZDBEdit_TRUCK_TEXT_NOTE" << 738 << 30;
    QTest::newRow("texts in 5 and 7: 5 grows over 6")
        << QList<Row>{id, when, {5, "TRUCK_TEXT_FIELD1", "一", "T"}, {7, "TRUCK_TEXT_FIELD2", "二", "T"}, note}
        << "QZDBEdit_TRUCK_TEXT_FIELD1" << 336 << 50;
    QTest::newRow("texts in 5 and 7: 7 grows over 8")
        << QList<Row>{id, when, {5, "TRUCK_TEXT_FIELD1", "一", "T"}, {7, "TRUCK_TEXT_FIELD2", "二", "T"}, note}
        << "QZDBEdit_TRUCK_TEXT_FIELD2" << 336 << 50;
    // The "DT" search type gives the text a combo edit, hence the other name prefix. The date in
    // slot 6 leaves it no room, so it stays at 135.
    QTest::newRow("date in 6 stops text in 5")
        << QList<Row>{id, when, {5, "TRUCK_TEXT_FIELD1", "一", "DT"}, {6, "TRUCK_DATE_FIELD1", "日", "D", "Date"}, note}
        << "QZDBComboEdit_TRUCK_TEXT_FIELD1" << 135 << 50;
    // Slot 8 is the last of its row and has nothing to its right to grow over.
    QTest::newRow("text in slot 8 never grows")
        << QList<Row>{id, when, {8, "TRUCK_TEXT_FIELD3", "三", "T"}, note} << "QZDBEdit_TRUCK_TEXT_FIELD3" << 135 << 50;
    QTest::newRow("row 5 used, row 4 empty, row 3 used")
        << QList<Row>{id, when, {5, "TRUCK_TEXT_FIELD1", "一", "T"}, {9, "TRUCK_TEXT_FIELD2", "二", "T"},
                      {17, "TRUCK_TEXT_FIELD3", "三", "T"}, note}
        << "QZDBEdit_TRUCK_TEXT_FIELD3" << 738 << 70;
    // Order 0 matches no slot, so the control keeps its basic width and does not push the note
    // down.
    QTest::newRow("slot number that is no number")
        << QList<Row>{id, when, {0, "TRUCK_TEXT_FIELD4", "四", "T"}, note} << "QZDBEdit_TRUCK_TEXT_FIELD4" << 135 << 30;
}

void TestComplaintEdit::widening()
{
    QFETCH(QList<Row>, rows);
    QFETCH(QString, control);
    QFETCH(int, width);
    QFETCH(int, noteTop);
    // The rows go into the table before open() runs the layout query.
    fx.setLayout(kind, rows);
    open();
    QCOMPARE(named(control)->width(), width);
    QCOMPARE(named("QZDBEdit_TRUCK_TEXT_NOTE")->y(), noteTop);
    // Applies to the data row with order 0, recognised by its control name.
    if (control == QLatin1String("QZDBEdit_TRUCK_TEXT_FIELD4")) {
        // Bound and a tab stop, but out of sight.
        QVERIFY(named(control)->y() >= 161);
        QCOMPARE(named(control)->focusPolicy(), Qt::StrongFocus);
    }
}

void TestComplaintEdit::addSaveVerify()
{
    complaints::SeedTruckLayout();
    fx.addMember("M1", "0001", "张三");
    opener = fx.opener(kind);
    // T1 is the current record when the dialog opens for adding. The new record takes the member
    // from it, which the CLIENT_NAME check below relies on.
    fx.append(kind, opener->query, "T1", "0001", "张三");
    opener->query->first();
    open(true);
    QCOMPARE(opener->query->fieldByName("TRUCK_DATE")->text(), qz::ServerDate);
    QCOMPARE(opener->query->fieldByName("CLIENT_NAME")->text(), QStringLiteral("张三"));
    auto *number = dialog->QZDBEdit41;
    number->setFocus();
    // Typing goes through key events, so the edit's own key handling takes part; the character
    // travels in the event text.
    for (const QChar c : QStringLiteral("T2"))
        QTest::sendKeyEvent(QTest::Click, number, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Focus is still in the edit when F8 arrives, so the typed text is first written to the field
    // here.
    number->writeBack();
    fx.presenter.clear();
    QTest::keyClick(dialog.get(), Qt::Key_F8);
    // Joined into one string, so that a failure prints the messages the save produced.
    QCOMPARE(fx.presenter.texts().join("/"), QString());
    QCOMPARE(fx.value("SELECT COUNT(*) FROM QZ_CLIENT_TRUCK_TABLE").toInt(), 2);

    // Stands in for the user choosing the second status, which is stored as 已审核.
    fx.presenter.dialogHandler = [&](QDialog *d) {
        qobject_cast<TSetStatusForm *>(d)->QZComboBox1->setCurrentIndex(1);
        return int(QDialog::Accepted);
    };
    dialog->Button_Check->click();
    QCOMPARE(fx.value("SELECT STATUS FROM QZ_CLIENT_TRUCK_TABLE WHERE TRUCK_ID = 'T2'").toString(),
             QStringLiteral("已审核"));
    QCOMPARE(dialog->Panel3->text(), QStringLiteral("已审核"));
    QCOMPARE(dialog->Button_Client->text(), QStringLiteral("会员资料"));
}

void TestComplaintEdit::noRightsFromStatistics()
{
    complaints::SeedTruckLayout();
    fx.addMember("M1", "0001", "张三");
    opener = fx.opener(kind);
    // With a record present, the disabled buttons below come from the missing rights and not from
    // an empty list.
    fx.append(kind, opener->query, "T1", "0001", "张三");
    open(false, false);
    QVERIFY(!dialog->Button_add->isEnabled());
    QVERIFY(!dialog->button_edit->isEnabled());
    QVERIFY(!dialog->button_delete->isEnabled());
    QVERIFY(!dialog->Button_Check->isEnabled());
    // Browsing on an empty list: the member button says there is no record.
    opener->query->close();
    // Replaces the statement under the open dialog: the condition 1 = 0 gives the same columns
    // with no record.
    opener->query->setSql("SELECT A.*, B.CLIENT_ID, B.CLIENT_NAME FROM QZ_CLIENT_TRUCK_TABLE A LEFT JOIN QZ_CLIENT_TABLE B "
                          "ON A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID WHERE 1 = 0");
    opener->query->OpenData();
    fx.presenter.clear();
    dialog->Button_ClientClick();
    QCOMPARE(fx.presenter.texts(), QStringList{"没有会员投诉记录"});
    QVERIFY(dialog->Button_Client->isEnabled());
}

void TestComplaintEdit::deleteIsOneStep_data()
{
    QTest::addColumn<bool>("recordDeleteFails");
    QTest::newRow("the record's own delete fails") << true;
    QTest::newRow("the delete goes through") << false;
}

// "删除[F7]" of the dialog deletes as the list windows do: the document rows
// with the record in one transaction; their stored files stay in the
// document folder either way.
void TestComplaintEdit::deleteIsOneStep()
{
    QFETCH(bool, recordDeleteFails);
    const visits::RequestDocumentKind &documents = complaints::truckDocumentKind();
    QVERIFY(fx.exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME)"
                    " VALUES ('R1', 'M1', '0001', '张三')"));
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO %1 (%2, %3, CLIENT_RECORD_ID, STATUS) VALUES ('R1', '0001', 'M1', '未审核')")
                        .arg(kind.RecordTable, kind.RecordIdField, kind.IdField)));
    // The owner value R1 is the record id of the complaint inserted above; this ties the document
    // to it.
    QVERIFY(fx.exec(QStringLiteral("INSERT INTO %1 (%2, FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('R1', 'C20260101', 'a.doc')")
                        .arg(documents.table, documents.ownerColumn)));
    const QString stored = records::storedFilePath(QStringLiteral("C20260101"));
    QVERIFY(QDir().mkpath(QFileInfo(stored).absolutePath()));
    {
        QFile f(stored);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The trigger blocks the record's delete alone. The document row has no such guard, so it can
    // still be there afterwards only if its delete was undone or not carried out.
    if (recordDeleteFails)
        QVERIFY(fx.exec(QStringLiteral("CREATE TRIGGER keep_record BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'kept'); END")
                            .arg(kind.RecordTable)));
    opener = fx.opener(kind);
    visits::InstallRequestDeleteRules(documents, opener->query); // as the list windows do
    open();
    QVERIFY(dialog->button_delete->isEnabled());
    QTest::keyClick(dialog.get(), Qt::Key_F7);
    // One expected count serves both tables: 1 and 1 when the record's delete fails, 0 and 0 when
    // it goes through.
    const QString left = recordDeleteFails ? QStringLiteral("1") : QStringLiteral("0");
    QCOMPARE(fx.value(QStringLiteral("SELECT COUNT(*) FROM ") + kind.RecordTable).toString(), left);
    QCOMPARE(fx.value(QStringLiteral("SELECT COUNT(*) FROM ") + documents.table).toString(), left);
    // The open query has to agree with the table, so a failed delete leaves the record in the list
    // as well.
    QCOMPARE(opener->query->recordCount(), recordDeleteFails ? 1 : 0);
    QVERIFY(QFile::exists(stored));
}

QTEST_MAIN(TestComplaintEdit)
#include "tst_complaintedit.moc"
