// The complaint record: the seed of an empty layout, the record rules, the
// caption table and the column rules of the complaint lists.

#include "../visits/ServiceFixture.h"

#include "complaints/TruckRecord.h"
#include "records/StatsSupport.h"

// Checks the complaint record rules without any window: seeding, numbering, member lookup,
// verification, and the columns built from layout rows. Layout cases load the rows with the same
// loader and pass them to the column builder, which also fills a caption table shared across
// cases. Refused record work shows a message through the presenter and throws platform::Abort, so
// those cases check both.
class TestComplaintRecord : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fx.open();
        // The caption table outlives a single case, and an entry left by an earlier one could
        // satisfy or spoil a later check.
        complaints::TruckFieldCaptions().clear();
    }
    void cleanup() { fx.close(); }

    void seedWritesFiveRowsOnce();
    void numberingAndMember();
    void columnKind_data();
    void columnKind();
    void columnsOfSeedLayout();
    void memberCaptions();

private:
    const visits::ServiceKind &kind = complaints::truckKind();
    servicefixture::Fixture fx;
};

void TestComplaintRecord::seedWritesFiveRowsOnce()
{
    QVERIFY(complaints::SeedTruckLayout());
    // The result tells whether rows were written; the second call finds the layout filled and
    // leaves it as it is.
    QVERIFY(!complaints::SeedTruckLayout());
    QStringList placed;
    for (const visits::LayoutRow &r : visits::LoadServiceLayoutRows(kind))
        placed << QStringLiteral("%1:%2:%3").arg(r.Order).arg(r.FieldName, r.DisplayName);
    QCOMPARE(placed, (QStringList{"1:TRUCK_ID:投诉编号", "2:TRUCK_DATE_TIME:投诉时间", "3:TRUCK_TEXT_FIELD1:投诉原因",
                                  "5:TRUCK_TEXT_FIELD2:处理结果", "21:TRUCK_TEXT_NOTE:备注"}));
    // The visit layout is another table.
    QCOMPARE(fx.layoutCount(visits::demandKind()), 0);
}

void TestComplaintRecord::numberingAndMember()
{
    fx.addMember("M1", "0001", "张三");
    // Numbering is switched on by a row named after the title plus 编号. Service requests have no
    // such row here, so theirs stays off.
    fx.exec("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('会员投诉编号', '是')");
    QVERIFY(visits::ServiceNumberingOn(kind));
    QVERIFY(!visits::ServiceNumberingOn(visits::demandKind()));
    auto o = fx.opener(kind, true);
    // The empty number is filled in by the query: the year and a six-digit counter, so the first
    // complaint of 2026 would be 2026000001.
    fx.append(kind, o->query, QString(), "0001", "张三");
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(fx.value("SELECT TRUCK_ID FROM QZ_CLIENT_TRUCK_TABLE").toString(), year + "000001");
    QCOMPARE(fx.value("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TRUCK_TABLE").toString(), QStringLiteral("M1"));
    QCOMPARE(fx.value("SELECT TRUCK_TIME FROM QZ_CLIENT_TRUCK_TABLE").toString(), QStringLiteral("09:30"));
    QCOMPARE(fx.value("SELECT LENGTH(TRUCK_RECORD_ID) FROM QZ_CLIENT_TRUCK_TABLE").toInt(), 13);

    auto typed = fx.opener(kind, false);
    fx.presenter.clear();
    // This opener takes typed numbers, and the one just assigned is typed again.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, fx.append(kind, typed->query, year + "000001", "0001", "张三"));
    QCOMPARE(fx.presenter.texts(), QStringList{"会员投诉编号重复"});
    // Discards the refused new record, so that the next append starts from a clean state.
    typed->query->CancelData();
    fx.presenter.clear();
    // T-2 is a new number, so the duplicate check passes and the unknown member 0002 is what gets
    // refused.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, fx.append(kind, typed->query, "T-2", "0002", "张三"));
    QCOMPARE(fx.presenter.texts(), QStringList{"没有该会员编号和会员名称的会员资料,错误的会员编号或会员名称"});
    typed->query->CancelData();

    // Verified: no edit, no delete.
    o->query->first();
    o->query->VerifyRecord(visits::kStatusVerified);
    fx.presenter.clear();
    QVERIFY_THROWS_EXCEPTION(platform::Abort, o->query->DeleteData());
    // value(0) gives an empty string if no message came, so the check fails instead of reading
    // past the list.
    QVERIFY(fx.presenter.texts().value(0).endsWith(QStringLiteral("的记录不能删除")));
    // Of the three appends the first alone was stored, and the refused delete left it there.
    QCOMPARE(fx.value("SELECT COUNT(*) FROM QZ_CLIENT_TRUCK_TABLE").toInt(), 1);
}

void TestComplaintRecord::columnKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("letter");
    QTest::newRow("String") << "String" << "C";
    QTest::newRow("Float") << "Float" << "N";
    QTest::newRow("Integer") << "Integer" << "N";
    QTest::newRow("Date") << "Date" << "D";
    // A type outside the four known names is treated as text.
    QTest::newRow("other") << "Memo" << "C";
}

void TestComplaintRecord::columnKind()
{
    QFETCH(QString, type);
    QFETCH(QString, letter);
    QCOMPARE(complaints::TruckColumnKind(type), letter);
}

void TestComplaintRecord::columnsOfSeedLayout()
{
    complaints::SeedTruckLayout();
    visits::LayoutRows rows = visits::LoadServiceLayoutRows(kind);
    // The rows come in slot order, so index 2 is slot 3, TRUCK_TEXT_FIELD1. Marking it for sorting
    // makes it the single entry of both sort lists below.
    rows[2].OrderType = QStringLiteral("是");
    visits::LayoutRow number;
    number.FieldName = QStringLiteral("TRUCK_NUMBER_FIELD1");
    number.DisplayName = QStringLiteral("金额");
    number.FieldType = QStringLiteral("Float");
    number.FindType = QStringLiteral("T");
    number.Order = 6;
    // Index 4 lies between slot 5 and slot 21, which keeps the rows in slot order for the new slot
    // 6.
    rows.insert(4, number);
    qz::TFieldsDataArray fields;
    QStringList sortCaptions, sortFields;
    qz::TPrintFieldsArray prints;
    complaints::BuildTruckColumns(rows, fields, sortCaptions, sortFields, prints);
    QStringList names;
    for (const qz::TFieldsData &f : fields)
        names << f.FieldName;
    // The layout columns stand between a fixed head of status, number and member columns and a
    // fixed tail of verify, create and edit columns. The one date-time row yields two columns,
    // TRUCK_DATE_TIME and TRUCK_DATE.
    QCOMPARE(names, (QStringList{"STATUS", "TRUCK_ID", "CLIENT_ID", "CLIENT_NAME", "CLIENT_REGION_NAME",
                                 "CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD", "TRUCK_DATE_TIME", "TRUCK_DATE",
                                 "TRUCK_TEXT_FIELD1", "TRUCK_TEXT_FIELD2", "TRUCK_NUMBER_FIELD1", "TRUCK_TEXT_NOTE",
                                 "VERIFY_NAME", "VERIFY_DATE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"}));
    QCOMPARE(fields[1].FooterValue, QStringLiteral("合计"));
    QCOMPARE(fields[2].FooterValue, QStringLiteral("@Count"));
    // The date-time text is not searched; its date column is, under its caption.
    QVERIFY(fields[8].FindKind.isEmpty());
    QCOMPARE(fields[9].FindKind, QStringLiteral("D"));
    QCOMPARE(fields[9].DisplayName, QStringLiteral("投诉时间"));
    QVERIFY(!fields[9].Visible);
    // A Float column becomes kind "N" and gets a sum in the footer.
    QCOMPARE(fields[12].FooterValue, QStringLiteral("@Sum"));
    QCOMPARE(fields[12].FieldType, QStringLiteral("N"));
    QCOMPARE(sortCaptions, QStringList{"投诉原因"});
    QCOMPARE(sortFields, QStringList{"TRUCK_TEXT_FIELD1"});
    QCOMPARE(prints.size(), fields.size() - 1); // the hidden date column prints nothing
    // The free text column enters the caption table, while the fixed TRUCK_ID does not.
    QCOMPARE(complaints::TruckFieldCaptions().value("TRUCK_TEXT_FIELD2"), QStringLiteral("处理结果"));
    QVERIFY(!complaints::TruckFieldCaptions().contains("TRUCK_ID"));
}

// The fixed captions apply while the member layout is empty. One row in it is enough to change
// that: CLIENT_ID then reads 卡号, and the phone, which has no row, gets an empty caption.
void TestComplaintRecord::memberCaptions()
{
    // No member layout: the fixed captions.
    QCOMPARE(records::MemberColumnCaption("CLIENT_PHONE"), QStringLiteral("联系电话"));
    // A member layout without the phone: no caption, not searchable.
    fx.exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) VALUES ('CLIENT_ID', '卡号', 1)");
    QCOMPARE(records::MemberColumnCaption("CLIENT_ID"), QStringLiteral("卡号"));
    QVERIFY(records::MemberColumnCaption("CLIENT_PHONE").isEmpty());
    complaints::SeedTruckLayout();
    qz::TFieldsDataArray fields;
    QStringList a, b;
    qz::TPrintFieldsArray p;
    complaints::BuildTruckColumns(visits::LoadServiceLayoutRows(kind), fields, a, b, p);
    for (const qz::TFieldsData &f : fields)
        if (f.FieldName == QLatin1String("CLIENT_PHONE"))
            QVERIFY(f.FindKind.isEmpty());
    // The global member number caption follows the member layout too.
    QCOMPARE(qz::ClientIdCaption, QStringLiteral("卡号"));
}

QTEST_MAIN(TestComplaintRecord)
#include "tst_complaintrecord.moc"
