// The member layout designer and its slot editor: the preview built from
// the layout rows, what a slot button hands the editor, and the editor's
// rules, refusals and writes of SYS_CLIENT_FIELD_TABLE.

#include "MemberFixture.h"

#include "core/QZEdits.h"
#include "members/TSelectClientFieldForm.h"
#include "members/TSetClientFieldForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

using memberfixture::LayoutRow;

namespace {
// The row of a column as "slot/caption/type/find/order type", empty when none.
QString rowOf(const QString &column)
{
    // One NULL turns a whole || chain into NULL. The order type may be NULL and is wrapped, giving
    // "6/邮编/String/T/"; a NULL in another part would make the row read as missing.
    return memberfixture::Fixture::value(
               "SELECT FIELD_ORDER||'/'||FIELD_DISPLAY_NAME||'/'||FIELD_TYPE||'/'||FIELD_FIND_TYPE||'/'||"
               "IFNULL(FIELD_ORDER_TYPE,'') FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = ?",
               {column})
        .toString();
}
} // namespace

// Each test starts from the fifteen default rows. Some drive the slot editor directly through
// editor(); the others click a designer button and play the user in fx.presenter.dialogHandler,
// which receives the editor and returns its result. What was saved is read from the table with
// rowOf(), what the designer made of it from its button texts, the place of its controls and
// LayoutChanged.
class TestLayoutDesigner : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fx.open();
        // The tests name slots and columns of these rows directly: CLIENT_PHONE in 5, TEXT_FIELD4
        // in 6, TEXT_FIELD1 in 7, the employee in 8, with 9 to 20 free.
        fx.setLayout(memberfixture::defaultRows());
    }
    void cleanup() { fx.close(); }

    void editorRefusals_data();
    void editorRefusals();
    void editorWrites_data();
    void editorWrites();
    void editorChangesColumnUnderSameCaption();
    void editorClearsSlots();
    void escapePressesOk();
    void previewOfDefaultRows();
    void slotButtonsRunTheEditor();
    void namedButtonsOfferBuiltInRows();
    void addressButtonTakesTheAddressRow_data();
    void addressButtonTakesTheAddressRow();

private:
    // An editor on the slot's row as the designer hands it.
    std::unique_ptr<TSelectClientFieldForm> editor(const QString &field, const QString &caption, const QString &find,
                                                   const QString &slot)
    {
        // The fields are the editor's input and are filled before show(); the tests then change
        // only the controls, as a user would.
        auto e = std::make_unique<TSelectClientFieldForm>();
        e->FieldName = field;
        e->FieldCaption = caption;
        e->FindType = find;
        e->SlotOrder = slot;
        e->show();
        return e;
    }
    static void choose(TSelectClientFieldForm *e, const QString &entry)
    {
        // setCurrentText() doesn't emit activated() as a user's choice does, so the change handler
        // is called by hand.
        e->QZComboBox1->setCurrentText(entry);
        e->QZComboBox1Change();
    }

    memberfixture::Fixture fx;
};

void TestLayoutDesigner::editorRefusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    // Slot 2 is a key slot: an empty caption, which clears other slots, is refused here.
    QTest::newRow("key slot cleared") << "CLIENT_NAME" << "2" << "" << "" << "该字段是关键字段,必须输入字段名称";
    QTest::newRow("no field") << "" << "9" << "爱好" << "" << "必须选择一个字段";
    // Slot 9 is free in the default rows, so in this case and the next two only the rule about the
    // reserved slot can refuse.
    QTest::newRow("number outside slot 1") << "" << "9" << "卡号" << "编号字段" << "第一个字段才能是\"编号字段\"";
    QTest::newRow("name outside slot 2") << "" << "9" << "姓名" << "名称字段" << "第二个字段才能是\"名称字段\"";
    QTest::newRow("note outside slot 27") << "" << "9" << "说明" << "备注字段" << "最后一个字段才能是\"备注字段\"";
    // "联系电话" belongs to CLIENT_PHONE in slot 5, while the chosen column is unused, so it is the
    // caption alone that is refused.
    QTest::newRow("caption of another column") << "" << "9" << "联系电话" << "2字符字段" << "字段名称重复";
    // The numbered text entry has the right form but a number the catalogue doesn't hold.
    QTest::newRow("no catalogue entry") << "" << "9" << "爱好" << "10字符字段" << "字段类别错误";
    // Slot 6 asks for TEXT_FIELD1, which stands in slot 7 as "会员类别"; the message names the caption
    // of that other slot.
    QTest::newRow("column in another slot") << "TEXT_FIELD4" << "6" << "邮编" << "1字符字段"
                                            << "该字段已被定义为：会员类别\r\n不能重复定义";
}

void TestLayoutDesigner::editorRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, slot);
    QFETCH(QString, caption);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    auto e = editor(field, QStringLiteral("x"), "T", slot);
    e->QZEdit1->setText(caption);
    // Without a column the choice is made even when the entry is empty. With a column, an empty
    // entry leaves the box as the editor filled it.
    if (field.isEmpty())
        choose(e.get(), entry);
    else if (!entry.isEmpty())
        choose(e.get(), entry);
    // Only the texts of the Ok click are to be compared.
    fx.presenter.clear();
    QTest::mouseClick(e->Button_Ok, Qt::LeftButton);
    QCOMPARE(fx.presenter.texts(), QStringList{message});
    // Needed beside the result: 0 is also the value of QDialog::Rejected, so only the visible
    // window shows that the editor stayed open.
    QVERIFY(e->isVisible());
    QCOMPARE(e->result(), 0);
    // Nothing was written.
    QCOMPARE(fx.value("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE").toInt(), 15);
    // The row the last case tried to replace is still as it was, with its empty sort mark.
    QCOMPARE(rowOf("TEXT_FIELD4"), QStringLiteral("6/邮编/String/T/"));
}

void TestLayoutDesigner::editorWrites_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("mode"); // set after the choice, as the box may show it
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("row");
    // Text follows the input mode, chosen giving "DT" and typed "T". The date and number rows set
    // the mode that would suggest otherwise and still expect "D" and "T".
    QTest::newRow("text chosen") << "2字符字段" << "选择输入" << "TEXT_FIELD2" << "9/新字段/String/DT/是";
    QTest::newRow("text typed") << "2字符字段" << "直接输入" << "TEXT_FIELD2" << "9/新字段/String/T/是";
    QTest::newRow("date") << "1日期字段" << "直接输入" << "DATE_FIELD1" << "9/新字段/Date/D/是";
    QTest::newRow("number") << "1数据字段" << "选择输入" << "NUMBER_FIELD1" << "9/新字段/Float/T/是";
    // No mode is set, so the box stays as the choice of the entry left it.
    QTest::newRow("employee") << "主管员工字段" << "" << "CLIENT_EMPLOYEE_NAME" << "9/新字段/String/DT/是";
}

void TestLayoutDesigner::editorWrites()
{
    QFETCH(QString, entry);
    QFETCH(QString, mode);
    QFETCH(QString, column);
    QFETCH(QString, row);
    // The default rows hold this column in slot 8, and a column may stand in one slot only;
    // without the delete the editor would refuse it for slot 9.
    if (column == QLatin1String("CLIENT_EMPLOYEE_NAME"))
        fx.exec("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = 'CLIENT_EMPLOYEE_NAME'");
    auto e = editor(QString(), QString(), QString(), "9");
    e->QZEdit1->setText(QStringLiteral("新字段"));
    // The checked box becomes "是" at the end of the expected row.
    e->CheckBox1->setChecked(true);
    choose(e.get(), entry);
    // The box shows typed input for the employee, although the row written carries "DT".
    if (entry == QStringLiteral("主管员工字段"))
        QCOMPARE(e->QZComboBox2->currentText(), QStringLiteral("直接输入"));
    if (!mode.isEmpty())
        e->QZComboBox2->setCurrentText(mode);
    QTest::mouseClick(e->Button_Ok, Qt::LeftButton);
    QVERIFY(fx.presenter.texts().isEmpty());
    QCOMPARE(e->result(), int(QDialog::Accepted));
    QCOMPARE(rowOf(column), row);
    // After Ok the editor's fields hold what was written, so its caller can read the new column
    // and find type there.
    QCOMPARE(e->FieldName, column);
    // Parts count from 0: part 3 of "9/新字段/String/DT/是" is "DT".
    QCOMPARE(e->FindType, row.section('/', 3, 3));
}

void TestLayoutDesigner::editorChangesColumnUnderSameCaption()
{
    fx.exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_ORDER = 9 WHERE FIELD_NAME = 'TEXT_FIELD4'");
    fx.exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
            "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
            "VALUES ('TEXT_FIELD5', '爱好', 'String', 50, 20, 'T', '否', 10)");
    // Unchanged: the same row again.
    auto same = editor("TEXT_FIELD5", "爱好", "T", "10");
    QTest::mouseClick(same->Button_Ok, Qt::LeftButton);
    QCOMPARE(same->result(), int(QDialog::Accepted));
    QCOMPARE(rowOf("TEXT_FIELD5"), QStringLiteral("10/爱好/String/T/否"));
    // Another column under the same caption replaces the row.
    auto e = editor("TEXT_FIELD5", "爱好", "T", "10");
    choose(e.get(), QStringLiteral("6字符字段"));
    QTest::mouseClick(e->Button_Ok, Qt::LeftButton);
    QCOMPARE(e->result(), int(QDialog::Accepted));
    // The old column's row has to go, otherwise slot 10 would have two rows. Caption, find type
    // and sort mark pass to TEXT_FIELD6.
    QVERIFY(rowOf("TEXT_FIELD5").isEmpty());
    QCOMPARE(rowOf("TEXT_FIELD6"), QStringLiteral("10/爱好/String/T/否"));
}

void TestLayoutDesigner::editorClearsSlots()
{
    // The first pass clears slot 5, which has a row; the second clears slot 12, which has none and
    // must be accepted all the same.
    for (const QString &field : {QStringLiteral("CLIENT_PHONE"), QString()}) {
        auto e = editor(field, field.isEmpty() ? QStringLiteral("未定义") : QStringLiteral("联系电话"), "T",
                        field.isEmpty() ? "12" : "5");
        // Blanks alone count as an empty caption.
        e->QZEdit1->setText(QStringLiteral("  "));
        QTest::mouseClick(e->Button_Ok, Qt::LeftButton);
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(e->FieldCaption, QStringLiteral("未定义"));
        QVERIFY(e->FieldName.isEmpty());
    }
    QVERIFY(rowOf("CLIENT_PHONE").isEmpty());
    // Fifteen less the phone row: the pass over the free slot removed nothing.
    QCOMPARE(fx.value("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE").toInt(), 14);
}

void TestLayoutDesigner::escapePressesOk()
{
    auto e = editor("TEXT_NOTE", "会员备注", "T", "27");
    // Slot 27 is bound to its column, so only the caption is open to change.
    QVERIFY(!e->QZComboBox1->isEnabled());
    e->QZEdit1->setText(QStringLiteral("备注说明"));
    // Escape would normally reject a QDialog; here it has to save, as the result and the written
    // row show.
    QTest::keyClick(e->QZEdit1, Qt::Key_Escape);
    QCOMPARE(e->result(), int(QDialog::Accepted));
    QCOMPARE(rowOf("TEXT_NOTE"), QStringLiteral("27/备注说明/String/T/否"));
}

void TestLayoutDesigner::previewOfDefaultRows()
{
    // Declared before the designer, which only gets the bare pointer, so the query outlives it
    // when both go out of scope.
    auto rows = fx.layoutQuery();
    TSetClientFieldForm designer;
    designer.ClientFieldQuery = rows.get();
    designer.show();
    QCOMPARE(designer.SlotButton(1)->text(), QStringLiteral("会员编号"));
    QCOMPARE(designer.SlotButton(2)->text(), QStringLiteral("会员名称"));
    QCOMPARE(designer.SlotButton(3)->text(), QStringLiteral("未定义"));
    QCOMPARE(designer.SlotButton(4)->text(), QStringLiteral("联系人员"));
    QCOMPARE(designer.SlotButton(8)->text(), QStringLiteral("主管员工"));
    for (int b = 9; b <= 20; ++b)
        QCOMPARE(designer.SlotButton(b)->text(), QStringLiteral("未定义"));
    // The last two buttons don't follow the slot count: 21 is the address, while 22 is the note,
    // which lies in slot 27.
    QCOMPARE(designer.SlotButton(21)->text(), QStringLiteral("会员地址"));
    QCOMPARE(designer.SlotButton(22)->text(), QStringLiteral("会员备注"));
    // Controls are found by object name, made of the control's kind and the column. A text column
    // has two of them, QZEdit_ for typed and QZComboEdit_ for chosen input.
    const auto at = [&](const char *name) { return designer.findChild<QWidget *>(name)->geometry(); };
    // Four slots to a row: slot 4 ends the first at x 668, and slot 5 starts the next one 20 lower
    // at x 63.
    QCOMPARE(at("QZEdit_CLIENT_RELATION_NAME"), QRect(668, 10, 135, 20));
    QCOMPARE(at("QZEdit_CLIENT_PHONE"), QRect(63, 30, 135, 20));
    QCOMPARE(at("QZEdit_TEXT_FIELD4"), QRect(264, 30, 135, 20));
    QCOMPARE(at("QZComboEdit_TEXT_FIELD1"), QRect(466, 30, 135, 20));
    QCOMPARE(at("QZComboEdit_CLIENT_EMPLOYEE_NAME"), QRect(668, 30, 135, 20));
    // The twin not in use is parked below the visible area, not hidden.
    QVERIFY(at("QZEdit_TEXT_FIELD1").top() >= 1000);
    // The button serves as the label to the left of its field: from 398 it is 70 wide and so
    // reaches 468, just over the field's edge at 466.
    QCOMPARE(designer.SlotButton(7)->geometry(), QRect(398, 30, 70, 20));
    // Building the preview must not count as a change.
    QVERIFY(!designer.LayoutChanged);
}

void TestLayoutDesigner::slotButtonsRunTheEditor()
{
    auto rows = fx.layoutQuery();
    TSetClientFieldForm designer;
    designer.ClientFieldQuery = rows.get();
    designer.show();

    // Closing the editor with "关闭" changes nothing: the caller keeps every
    // user's grid layouts.
    QString handed;
    // The handler takes the place of the user: its return value is what the designer gets as the
    // dialog's result.
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *e = qobject_cast<TSelectClientFieldForm *>(d);
        handed = e->FieldName + "/" + e->FieldCaption + "/" + e->SlotOrder;
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(designer.SlotButton(5), Qt::LeftButton);
    QCOMPARE(handed, QStringLiteral("CLIENT_PHONE/联系电话/5"));
    QVERIFY(!designer.LayoutChanged);

    // Clearing slot 5: the button says so at once, the control stays.
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *e = qobject_cast<TSelectClientFieldForm *>(d);
        e->show();
        e->QZEdit1->clear();
        // Ok is run from inside the handler, so result() is already Accepted when it is handed
        // back.
        e->Button_OkClick();
        return e->result();
    };
    QTest::mouseClick(designer.SlotButton(5), Qt::LeftButton);
    QVERIFY(designer.LayoutChanged); // a cleared slot is a change
    QCOMPARE(designer.SlotButton(5)->text(), QStringLiteral("未定义"));
    QCOMPARE(designer.findChild<QWidget *>("QZEdit_CLIENT_PHONE")->pos(), QPoint(63, 30));
    QVERIFY(rowOf("CLIENT_PHONE").isEmpty());

    // Slot 6 from typed to chosen input: the button edit takes the place.
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *e = qobject_cast<TSelectClientFieldForm *>(d);
        e->show();
        e->QZComboBox2->setCurrentText(QStringLiteral("选择输入"));
        e->Button_OkClick();
        return e->result();
    };
    QTest::mouseClick(designer.SlotButton(6), Qt::LeftButton);
    // The slot's sort mark was empty before; a save through the editor writes "否" for the
    // unchecked box.
    QCOMPARE(rowOf("TEXT_FIELD4"), QStringLiteral("6/邮编/String/DT/否"));
    QCOMPARE(designer.findChild<QWidget *>("QZComboEdit_TEXT_FIELD4")->geometry(), QRect(264, 30, 135, 20));
    // The typed edit moves out of view as the button edit takes over its rectangle.
    QCOMPARE(designer.findChild<QWidget *>("QZEdit_TEXT_FIELD4")->y(), 1000);

    // The note button hands slot 27.
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *e = qobject_cast<TSelectClientFieldForm *>(d);
        handed = e->SlotOrder;
        e->show();
        e->QZEdit1->setText(QStringLiteral("附注"));
        e->Button_OkClick();
        return e->result();
    };
    QTest::mouseClick(designer.SlotButton(22), Qt::LeftButton);
    QCOMPARE(handed, QStringLiteral("27"));
    QCOMPARE(designer.SlotButton(22)->text(), QStringLiteral("附注"));
    QCOMPARE(rowOf("TEXT_NOTE"), QStringLiteral("27/附注/String/T/否"));
}

void TestLayoutDesigner::namedButtonsOfferBuiltInRows()
{
    // The address slot has been given another column.
    fx.exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_NAME = 'TEXT_FIELD2', FIELD_DISPLAY_NAME = '网址' "
            "WHERE FIELD_NAME = 'CLIENT_ADD'");
    auto rows = fx.layoutQuery();
    TSetClientFieldForm designer;
    designer.ClientFieldQuery = rows.get();
    designer.show();
    QCOMPARE(designer.SlotButton(21)->text(), QStringLiteral("未定义"));
    QString handed;
    // Starts as true so that the check fails if the handler never runs.
    bool sorted = true;
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *e = qobject_cast<TSelectClientFieldForm *>(d);
        handed = QStringList{e->FieldName, e->FieldCaption, e->FieldType, e->FindType, e->FieldWidth,
                             e->FieldDisplayWidth, e->SlotOrder}
                     .join('/');
        // Read without show(), so the box must already be set when the designer hands the editor
        // over.
        sorted = e->CheckBox1->isChecked();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(designer.SlotButton(21), Qt::LeftButton);
    // With no row of its own in the table, the button offers the built-in address row: width 120,
    // display width 80, slot 21.
    QCOMPARE(handed, QStringLiteral("CLIENT_ADD/会员地址/String/T/120/80/21"));
    QVERIFY(!sorted);
}

void TestLayoutDesigner::addressButtonTakesTheAddressRow_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("written"); // the row of TEXT_FIELD5 afterwards
    QTest::newRow("cleared") << "" << "" << "";
    // The new row is written to slot 21, the button's own, although the address row it replaces
    // stood in slot 9.
    QTest::newRow("another column under the address's caption") << "会员地址" << "5字符字段"
                                                                 << "21/会员地址/String/T/是"; // the sort mark carried over
}

// The address row stands in a free slot: the address button reads it by
// its column, and clearing the button or giving it another column takes
// that row, wherever it stands.
void TestLayoutDesigner::addressButtonTakesTheAddressRow()
{
    QFETCH(QString, caption);
    QFETCH(QString, entry);
    QFETCH(QString, written);
    fx.exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_ORDER = 9 WHERE FIELD_NAME = 'CLIENT_ADD'");
    auto rows = fx.layoutQuery();
    TSetClientFieldForm designer;
    designer.ClientFieldQuery = rows.get();
    designer.show();
    QStringList messages;
    QString handed;
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *e = qobject_cast<TSelectClientFieldForm *>(d);
        // Any dialog other than the editor is turned away, as the cast gives null for it.
        if (!e)
            return int(QDialog::Rejected);
        e->show();
        handed = e->FieldName;
        e->QZEdit1->setText(caption);
        if (!entry.isEmpty()) {
            choose(e, entry);
            // The first entry of the mode box is the one that yields the "T" of the expected row.
            e->QZComboBox2->setCurrentIndex(0);
        }
        e->Button_OkClick();
        messages = fx.presenter.texts();
        return e->result();
    };
    QTest::mouseClick(designer.SlotButton(21), Qt::LeftButton);
    QCOMPARE(handed, QStringLiteral("CLIENT_ADD"));
    // On failure this prints the refusal itself, which a bare check of the result would hide.
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
    QCOMPARE(rowOf("CLIENT_ADD"), QString());
    QCOMPARE(rowOf("TEXT_FIELD5"), written);
    QCOMPARE(designer.SlotButton(21)->text(), caption.isEmpty() ? QStringLiteral("未定义") : caption);
    QVERIFY(designer.LayoutChanged);
    // The other rows stay.
    QCOMPARE(rowOf("CLIENT_PHONE").section('/', 0, 0), QStringLiteral("5"));
}

// The macro defines main(), so this file builds into a test program of its own.
QTEST_MAIN(TestLayoutDesigner)
#include "tst_layoutdesigner.moc"
