// The return-visit record and its layout table: the seed of an empty
// layout, the record rules a list hands its query, the slot editor's rules
// and the reset of saved grid layouts after a redesign.

#include "ServiceFixture.h"

#include "core/QZEdits.h"
#include "visits/TSelectClientDemandFieldForm.h"

#include "core/TQZNDBGrid.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>

#include <sqlite3.h>

using servicefixture::Row;

// Checks the visit record and its layout table by driving the program's own code and then reading
// the tables back with SQL. Qt Test runs init and cleanup around each test function and each data
// row, so a test sets up the layout, members, users and flags it needs. The slot tests go through
// runEditor, which loads a slot's row, fills in a choice and presses the OK button, while refusals
// are read from the messages that fx.presenter recorded. The reset tests plant saved layouts and
// user marks, run the reset and count what is left.
class TestVisitRecord : public QObject {
    Q_OBJECT
private slots:
    void init() { fx.open(); }
    void cleanup() { fx.close(); }

    void seedWritesSixRowsOnce();
    void numberingAndChecks();
    void verifiedRecordIsLocked();

    void clearingSlot_data();
    void clearingSlot();
    void refusals_data();
    void refusals();
    void inputModeStored_data();
    void inputModeStored();
    void changingColumnReplacesRowAtOnce();
    void resaveUnderOwnCaption();

    void gridResetAfterRedesign();
    void gridResetIsOneTransaction();
    void gridResetRollsBackAFailure_data();
    void gridResetRollsBackAFailure();

private:
    // A row for a member column rather than a visit column. Appended to the layout rows, it shows
    // that its caption ends up in qz::ClientNameCaption.
    static visits::LayoutRow nameRow()
    {
        visits::LayoutRow r;
        r.FieldName = QStringLiteral("CLIENT_NAME");
        r.DisplayName = QStringLiteral("客户");
        return r;
    }
    const visits::ServiceKind &kind = visits::demandKind();
    // Runs the slot editor on `slot` as the designer would, with the slot's
    // current row, sets the choice and presses "确定".
    int runEditor(int slot, const QString &caption, const QString &item, const QString &mode,
                  TSelectClientDemandFieldForm *out = nullptr)
    {
        TSelectClientDemandFieldForm editor;
        QSqlQuery q(fx.db());
        q.prepare("SELECT FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_FIND_TYPE FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = ?");
        q.addBindValue(slot);
        q.exec();
        // A slot without a row leaves the three fields as the editor's constructor set them, which
        // is how an undefined slot such as 7 or 9 is opened.
        if (q.next()) {
            editor.FieldName = q.value(0).toString();
            editor.FieldCaption = q.value(1).toString();
            editor.FindType = q.value(2).toString();
        }
        editor.SlotNumber = QString::number(slot);
        editor.show();
        editor.QZEdit1->setText(caption);
        // Null and empty differ here: a null item leaves the column box as the editor filled it,
        // while an empty one, as in the "no column" row, blanks it and still runs the change
        // handler.
        if (!item.isNull()) {
            editor.QZComboBox1->setEditText(item);
            editor.QZComboBox1Change();
        }
        // The enabled state is read after the change handler has run. A mode passed for a column
        // whose mode box is disabled is dropped without an error, so the stored find type is then
        // the editor's own choice.
        if (!mode.isNull() && editor.QZComboBox2->isEnabled())
            editor.QZComboBox2->setCurrentIndex(editor.QZComboBox2->findText(mode));
        // Messages from before the button press are dropped, so a caller that compares the
        // recorded texts sees only what the press itself produced.
        fx.presenter.clear();
        editor.Button_okClick();
        const int result = editor.result();
        // The editor is a local object and a QDialog cannot be copied, so the three values a
        // caller may check are carried over one by one before it goes away.
        if (out) {
            out->FieldName = editor.FieldName;
            out->FieldCaption = editor.FieldCaption;
            out->FindType = editor.FindType;
        }
        return result;
    }
    QString columnInSlot(int slot)
    {
        return fx.value("SELECT FIELD_NAME FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = ?", {slot}).toString();
    }

    servicefixture::Fixture fx;
};

// The return value tells whether rows were written: the first call reports true, the second finds
// the layout filled, reports false and leaves the count at six.
void TestVisitRecord::seedWritesSixRowsOnce()
{
    QVERIFY(visits::SeedDemandLayout());
    QCOMPARE(fx.layoutCount(kind), 6);
    QVERIFY(!visits::SeedDemandLayout());
    QCOMPARE(fx.layoutCount(kind), 6);
    const visits::LayoutRows rows = visits::LoadServiceLayoutRows(kind);
    QStringList placed;
    for (const visits::LayoutRow &r : rows)
        placed << QStringLiteral("%1:%2:%3:%4").arg(r.Order).arg(r.FieldName, r.DisplayName, r.FindType);
    // The slot numbers have a gap: five rows fill slots 1 to 5 and the note sits in slot 21. The
    // extra parentheses keep the commas of the braced list from being read as macro arguments.
    QCOMPARE(placed, (QStringList{"1:DEMAND_ID:回访编号:T", "2:DEMAND_DATE_TIME:回访时间:D",
                                 "3:TRANSACT_DATE_TIME:结束时间:D", "4:DEMAND_TEXT_FIELD1:会员反馈:T",
                                 "5:DEMAND_TEXT_FIELD2:处理结果:T", "21:DEMAND_TEXT_NOTE:备注:T"}));
    // The index counts rows, not slots, from zero, so rows[3] is slot 4, the member's feedback
    // text.
    QCOMPARE(rows[3].DisplayWidth, 40);
    QVERIFY(rows[3].OrderType.isEmpty());

    // Captions follow the rows; member columns go to the member captions.
    visits::ApplyServiceFieldCaptions(kind, rows + visits::LayoutRows{nameRow()});
    QCOMPARE(visits::DemandFieldCaption("DEMAND_TEXT_FIELD1"), QStringLiteral("会员反馈"));
    QCOMPARE(qz::ClientNameCaption, QStringLiteral("客户"));
    // DEMAND_ID has a row with a caption in the layout, yet no caption is handed out for it under
    // this lookup.
    QVERIFY(visits::DemandFieldCaption("DEMAND_ID").isEmpty());
}

void TestVisitRecord::numberingAndChecks()
{
    fx.addMember("M1", "0001", "张三");
    // This row switches automatic numbering on for the visit records; ServiceNumberingOn reads
    // true once it is there.
    fx.exec("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('会员回访编号', '是')");
    QVERIFY(visits::ServiceNumberingOn(kind));
    auto o = fx.opener(kind, true);
    const QString year = QString::number(QDate::currentDate().year());

    // First of the year: the year and a serial of 1, ten characters.
    fx.append(kind, o->query, QString(), "0001", "张三");
    QCOMPARE(o->query->state(), platform::DataSet::State::Browse);
    // The number was passed in empty and filled in on saving. In 2026, for example, it would be
    // 2026 followed by 000001, giving 2026000001.
    QCOMPARE(fx.value("SELECT DEMAND_ID FROM QZ_CLIENT_DEMAND_TABLE").toString(), year + "000001");
    // Only the member's number and name were given; the key M1 was looked up from them and stored
    // with the visit.
    QCOMPARE(fx.value("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_DEMAND_TABLE").toString(), QStringLiteral("M1"));
    QCOMPARE(fx.value("SELECT STATUS FROM QZ_CLIENT_DEMAND_TABLE").toString(), QStringLiteral("未审核"));
    QCOMPARE(fx.value("SELECT CREATE_NAME FROM QZ_CLIENT_DEMAND_TABLE").toString(), QStringLiteral("测试员"));
    QVERIFY(fx.value("SELECT DEMAND_RECORD_ID FROM QZ_CLIENT_DEMAND_TABLE").toString().startsWith('S'));

    // A typed duplicate number, then a member that does not match.
    auto typed = fx.opener(kind, false);
    fx.presenter.clear();
    QVERIFY_THROWS_EXCEPTION(platform::Abort, fx.append(kind, typed->query, year + "000001", "0001", "张三"));
    QCOMPARE(fx.presenter.texts(), QStringList{"会员回访编号重复"});
    // The refused record is still pending after the Abort, so it is cancelled before the next
    // append starts on the same query.
    typed->query->CancelData();
    fx.presenter.clear();
    // Member 0001 exists, but under another name. Number and name must match the same member for
    // the record to be accepted.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, fx.append(kind, typed->query, "X-2", "0001", "李四"));
    QCOMPARE(fx.presenter.texts(),
             QStringList{"没有该会员编号和会员名称的会员资料,错误的会员编号或会员名称"});
    typed->query->CancelData();
    // Neither refused append left a row behind; the one record is the automatically numbered one.
    QCOMPARE(fx.value("SELECT COUNT(*) FROM QZ_CLIENT_DEMAND_TABLE").toInt(), 1);
}

void TestVisitRecord::verifiedRecordIsLocked()
{
    fx.addMember("M1", "0001", "张三");
    auto o = fx.opener(kind);
    fx.append(kind, o->query, "V1", "0001", "张三");
    o->query->VerifyRecord(visits::kStatusVerified);
    QCOMPARE(fx.value("SELECT STATUS FROM QZ_CLIENT_DEMAND_TABLE").toString(), QStringLiteral("已审核"));
    QCOMPARE(fx.value("SELECT VERIFY_NAME FROM QZ_CLIENT_DEMAND_TABLE").toString(), QStringLiteral("测试员"));
    fx.presenter.clear();
    QVERIFY_THROWS_EXCEPTION(platform::Abort, o->query->EditData());
    // value(0) gives an empty string when no message was recorded, so a missing message fails the
    // check instead of reading past the end of the list. Only the end of the text is compared,
    // since its beginning is not fixed here.
    QVERIFY(fx.presenter.texts().value(0).endsWith(QStringLiteral("的记录不能编辑")));
    // Back to "未审核" the same way, then it can be edited.
    o->query->VerifyRecord(visits::kStatusNew);
    o->query->EditData();
    QCOMPARE(o->query->state(), platform::DataSet::State::Edit);
    // Leaves the edit state again, so that cleanup does not close the database under a record
    // being edited.
    o->query->CancelData();
}

void TestVisitRecord::clearingSlot_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("slot 1 keeps its number") << 1 << false;
    QTest::newRow("slot 21 keeps its note") << 21 << false;
    QTest::newRow("slot 4 is cleared") << 4 << true;
}

void TestVisitRecord::clearingSlot()
{
    QFETCH(int, slot);
    QFETCH(bool, cleared);
    visits::SeedDemandLayout();
    TSelectClientDemandFieldForm out;
    // Two spaces stand for a blank caption: the editor treats them like no caption at all. The
    // null item and mode leave both boxes untouched, so the caption alone decides the outcome.
    const int result = runEditor(slot, "  ", QString(), QString(), &out);
    if (cleared) {
        QCOMPARE(result, int(QDialog::Accepted));
        // Clearing deletes the slot's row, taking the layout from six rows to five, and the editor
        // hands back the placeholder caption with no column name.
        QCOMPARE(out.FieldCaption, QStringLiteral("未定义"));
        QVERIFY(out.FieldName.isEmpty());
        QVERIFY(columnInSlot(slot).isEmpty());
        QCOMPARE(fx.layoutCount(kind), 5);
    } else {
        // Slots 1 and 21 must keep a caption. The refusal is checked by its message and by the row
        // still being there with a column name.
        QCOMPARE(fx.presenter.texts(), QStringList{"该字段是关键字段,必须输入字段名称"});
        QCOMPARE(fx.layoutCount(kind), 6);
        QVERIFY(!columnInSlot(slot).isEmpty());
    }
}

void TestVisitRecord::refusals_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("no column") << 7 << "甲" << "" << "必须选择一个字段";
    QTest::newRow("number outside slot 1") << 7 << "甲" << "编号字段" << "第一个字段才能是\"编号字段\"";
    QTest::newRow("note outside slot 21") << 7 << "甲" << "备注字段" << "最后一个字段才能是\"备注字段\"";
    // The caption already belongs to slot 5 in the seeded layout. The column asked for is free, so
    // the caption is the only thing wrong in this row.
    QTest::newRow("caption of another row") << 7 << "处理结果" << "3字符字段" << "字段名称重复";
    // Here the caption is free but the column, DEMAND_TEXT_FIELD2, is held by slot 5. The message
    // names that slot's caption, which shows the user where the column is in use.
    QTest::newRow("column of another slot") << 7 << "甲" << "2字符字段"
                                            << "该字段已被定义为：处理结果\r\n不能重复定义";
    QTest::newRow("no such column") << 7 << "甲" << "13字符字段" << "字段类别错误";
    // Slot 4 holds a row: the refusals leave it in place.
    QTest::newRow("slot's own row kept on a wrong column") << 4 << "甲" << "13字符字段" << "字段类别错误";
    QTest::newRow("slot's own row kept on a taken caption") << 4 << "处理结果" << "3字符字段" << "字段名称重复";
}

void TestVisitRecord::refusals()
{
    QFETCH(int, slot);
    QFETCH(QString, caption);
    QFETCH(QString, item);
    QFETCH(QString, message);
    visits::SeedDemandLayout();
    // Empty for slot 7, which the seed leaves undefined, and a column name for slot 4. The
    // comparison at the end therefore covers both "nothing was added" and "nothing was lost".
    const QString before = columnInSlot(slot);
    // Zero is QDialog::Rejected, also the result of a dialog that nobody has closed yet, so the
    // editor did not accept the choice.
    QCOMPARE(runEditor(slot, caption, item, visits::kModeTyped), 0);
    QCOMPARE(fx.presenter.texts(), QStringList{message});
    QCOMPARE(fx.layoutCount(kind), 6);
    QCOMPARE(columnInSlot(slot), before);
}

void TestVisitRecord::inputModeStored_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("findType");
    QTest::addColumn<QString>("type");
    // Text columns are the ones where the mode matters: picking from a list is stored as DT and
    // typing as T. For the date and number rows below the same mode is asked for, and the find
    // type stays D or T.
    QTest::newRow("chosen text") << "7字符字段" << "选择输入" << "DT" << "String";
    QTest::newRow("typed text") << "7字符字段" << "直接输入" << "T" << "String";
    QTest::newRow("date stays D") << "1日期字段" << "选择输入" << "D" << "Date";
    QTest::newRow("number stays T") << "2数据字段" << "选择输入" << "T" << "Float";
}

void TestVisitRecord::inputModeStored()
{
    QFETCH(QString, item);
    QFETCH(QString, mode);
    QFETCH(QString, findType);
    QFETCH(QString, type);
    visits::SeedDemandLayout();
    TSelectClientDemandFieldForm out;
    // Slot 9 is free in the seeded layout, and neither the caption nor the three columns tried are
    // in use there, so no duplicate rule can interfere.
    QCOMPARE(runEditor(9, "新列", item, mode, &out), int(QDialog::Accepted));
    QCOMPARE(out.FindType, findType);
    QCOMPARE(fx.value("SELECT FIELD_FIND_TYPE FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = 9").toString(), findType);
    QCOMPARE(fx.value("SELECT FIELD_TYPE FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = 9").toString(), type);
    // A row saved by the editor carries an explicit "否" here, unlike the seeded slot 4, whose
    // order type is empty.
    QCOMPARE(fx.value("SELECT FIELD_ORDER_TYPE FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = 9").toString(),
             QStringLiteral("否"));
}

void TestVisitRecord::changingColumnReplacesRowAtOnce()
{
    visits::SeedDemandLayout();
    TSelectClientDemandFieldForm out;
    QCOMPARE(runEditor(4, "反馈二", "11字符字段", visits::kModeTyped, &out), int(QDialog::Accepted));
    QCOMPARE(columnInSlot(4), QStringLiteral("DEMAND_TEXT_FIELD11"));
    // The old column's row has to go with the change; left behind, it would make slot 4 hold two
    // rows and keep DEMAND_TEXT_FIELD1 taken.
    QCOMPARE(fx.value("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_NAME = 'DEMAND_TEXT_FIELD1'").toInt(), 0);
    // The catalogue's width, not the column's 160.
    QCOMPARE(fx.value("SELECT FIELD_WIDTH FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = 4").toInt(), 50);
    QCOMPARE(fx.layoutCount(kind), 6);
}

void TestVisitRecord::resaveUnderOwnCaption()
{
    visits::SeedDemandLayout();
    // Caption and column are the ones slot 5 already has. The duplicate checks must leave the
    // slot's own row out, otherwise a change of input mode alone would be refused.
    QCOMPARE(runEditor(5, "处理结果", "2字符字段", visits::kModeChosen), int(QDialog::Accepted));
    QCOMPARE(fx.value("SELECT FIELD_FIND_TYPE FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = 5").toString(),
             QStringLiteral("DT"));
    // A caption with a quote is compared as a value.
    QCOMPARE(runEditor(5, "O'Neil", "2字符字段", visits::kModeChosen), int(QDialog::Accepted));
    QCOMPARE(fx.value("SELECT FIELD_DISPLAY_NAME FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = 5").toString(),
             QStringLiteral("O'Neil"));
}

void TestVisitRecord::gridResetAfterRedesign()
{
    // Any users already in the table are removed, so that the number of marks expected below
    // depends on the three users added here alone.
    fx.exec("DELETE FROM SYS_USER_TABLE");
    fx.exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('U1', '甲', '有效')");
    fx.exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('U2', '乙', '无效')");
    fx.exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('U3', '丙', '有效')");
    // U1 carries the mark before the reset, which lets the count below reveal a second mark for
    // the same user.
    fx.exec("INSERT INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) VALUES ('U1', 'GDEMAND_SHOW_NAME')");
    for (const QString &t : kind.ResetTables)
        fx.exec("INSERT INTO " + t + " (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES ('U1', 'F', 'G', 'C')");
    // The flags are shared state handed out by reference and would keep values from an earlier
    // test, so they are cleared before the reset sets them.
    visits::DemandResetFlags() = {};
    visits::ResetDemandGridLayouts(nullptr, true);
    for (const QString &t : kind.ResetTables)
        QCOMPARE(fx.value("SELECT COUNT(*) FROM " + t).toInt(), 0);
    // Two marks in all: the one U1 had and a new one for U3. U2 is a stopped user and gets none.
    QCOMPARE(fx.value("SELECT COUNT(*) FROM SYS_DBGRID_UPDATE_TABLE WHERE DBGRID_NAME = 'GDEMAND_SHOW_NAME'").toInt(), 2);
    QCOMPARE(fx.value("SELECT COUNT(*) FROM SYS_DBGRID_UPDATE_TABLE WHERE USE_ID = 'U2'").toInt(), 0);
    QVERIFY(visits::DemandResetFlags().GridResetPending);
    QVERIFY(visits::DemandResetFlags().ManagerGridResetPending);
}

namespace {
// SQLite calls this once for each statement that starts, with the list registered as the context.
// The text may also be a comment beginning with two dashes, which SQLite reports for a trigger's
// statements; these are skipped so that only statements run directly are counted.
int traceStatement(unsigned, void *context, void *, void *text)
{
    const QString sql = QString::fromUtf8(static_cast<const char *>(text));
    if (!sql.startsWith(QLatin1String("--")))
        *static_cast<QStringList *>(context) << sql;
    return 0;
}
} // namespace

// The list's own grid, the kind's layout tables and the user marks are
// written in one transaction; a user already marked keeps the mark.
void TestVisitRecord::gridResetIsOneTransaction()
{
    fx.exec("DELETE FROM SYS_USER_TABLE");
    fx.exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('U1', '甲', '有效')");
    fx.exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('U3', '丙', '有效')");
    fx.exec("INSERT INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) VALUES ('U1', 'GDEMAND_SHOW_NAME')");
    // The grid carries its own layout table, form name and user, so the reset has one more saved
    // layout to delete than in the runs without a grid.
    TQZNDBGrid grid;
    grid.setObjectName(QStringLiteral("DBGrid"));
    grid.LayoutFormName = QStringLiteral("SelectClientDemandForm");
    grid.LayoutTableName = QStringLiteral("SYS_SELECT_CLIENT_DEMAND_TABLE");
    grid.LayoutDatabaseName = qz::QZCardDatabase;
    grid.LayoutUserId = QStringLiteral("U1");
    visits::DemandResetFlags() = {};

    QStringList statements;
    sqlite3 *db = platform::Database::handle(qz::QZCardDatabase);
    // Tracing starts after the set-up and covers the reset alone, so the inserts above do not
    // enter the counts.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traceStatement, &statements);
    visits::ResetDemandGridLayouts(&grid, true);
    // The trace is switched off before the checks query the database; they would add to the list
    // otherwise. It also must not outlive the local list it writes to.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);

    const QStringList writes = statements.filter(QRegularExpression(QStringLiteral("^\\s*(DELETE|INSERT)")));
    // The marks count as a single write however many users lack one, which is why the sum does not
    // depend on the number of users.
    QCOMPARE(writes.size(), kind.ResetTables.size() + 2); // the tables, the marks of the unmarked users, own grid
    QVERIFY2(statements.first().startsWith(QLatin1String("SAVEPOINT")), qPrintable(statements.join('\n')));
    QVERIFY2(statements.last().startsWith(QLatin1String("RELEASE")), qPrintable(statements.join('\n')));
    // Exactly the opening SAVEPOINT and the closing RELEASE. A nested savepoint or a separate
    // commit for one of the writes would raise this count.
    QCOMPARE(statements.filter(QRegularExpression(QStringLiteral("^(SAVEPOINT|RELEASE|ROLLBACK|BEGIN|COMMIT)"))).size(), 2);
    QCOMPARE(fx.value("SELECT COUNT(*) FROM SYS_DBGRID_UPDATE_TABLE WHERE DBGRID_NAME = 'GDEMAND_SHOW_NAME'").toInt(), 2);
    QVERIFY(visits::DemandResetFlags().GridResetPending);
}

void TestVisitRecord::gridResetRollsBackAFailure_data()
{
    QTest::addColumn<QString>("trigger");
    // RAISE(ABORT) makes the triggering statement fail with an error, so the reset meets a genuine
    // database failure part of the way through.
    QTest::newRow("a layout table's delete fails")
        << "CREATE TRIGGER refuse BEFORE DELETE ON SYS_CLIENT_DEMAND_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END";
    // Only U3's mark is refused. U1's mark from the set-up is not affected, and U3 is the user the
    // reset has to add.
    QTest::newRow("a user's mark fails")
        << "CREATE TRIGGER refuse BEFORE INSERT ON SYS_DBGRID_UPDATE_TABLE WHEN NEW.USE_ID = 'U3' "
           "BEGIN SELECT RAISE(ABORT, 'no'); END";
}

// A statement of the reset that fails leaves every layout row and mark as
// it was, sets no flag and says so.
void TestVisitRecord::gridResetRollsBackAFailure()
{
    QFETCH(QString, trigger);
    fx.exec("DELETE FROM SYS_USER_TABLE");
    fx.exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('U1', '甲', '有效')");
    fx.exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('U3', '丙', '有效')");
    fx.exec("INSERT INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) VALUES ('U1', 'GDEMAND_SHOW_NAME')");
    for (const QString &t : kind.ResetTables)
        fx.exec("INSERT INTO " + t + " (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES ('U1', 'F', 'G', 'C')");
    fx.exec(trigger);
    visits::DemandResetFlags() = {};
    fx.presenter.clear();
    visits::ResetDemandGridLayouts(nullptr, true);
    for (const QString &t : kind.ResetTables)
        QCOMPARE(fx.value("SELECT COUNT(*) FROM " + t).toInt(), 1);
    // The remaining mark is the one U1 had before; nothing of the failed run stayed.
    QCOMPARE(fx.value("SELECT COUNT(*) FROM SYS_DBGRID_UPDATE_TABLE").toInt(), 1);
    QVERIFY(!visits::DemandResetFlags().GridResetPending);
    QVERIFY(!visits::DemandResetFlags().ManagerGridResetPending);
    QCOMPARE(fx.presenter.texts(), QStringList{QStringLiteral("恢复默认显示设置过程发生错误")});
}

// Provides main with an application object, which the editor's widgets need. The moc output is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestVisitRecord)
#include "tst_visitrecord.moc"
