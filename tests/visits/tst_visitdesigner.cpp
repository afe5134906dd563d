// The return-visit layout designer: slot captions and preview from the
// layout rows, the values it offers the slot editor, the preview after a
// save or a clearing, the change flag and the title button.

#include "ServiceFixture.h"

#include "core/QZEdits.h"
#include "visits/TSelectClientDemandFieldForm.h"
#include "visits/TSetClientDemandFieldForm.h"
#include "visits/TSetTitleNameForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

using servicefixture::Row;

// Drives the layout designer by clicking its slot buttons and answering the editor it opens. A
// test writes layout rows, calls open() to build the designer on a query over them, and uses
// press() to act inside the editor. It then compares button captions, preview positions and table
// rows. The designer works on a query owned by the test object, so the two have to be taken down
// in a fixed order.
class TestVisitDesigner : public QObject {
    Q_OBJECT
private slots:
    void init() { fx.open(); }
    void cleanup()
    {
        // The designer holds a plain pointer to the layout query, so it goes first. The query goes
        // next, before the database under it is closed.
        designer.reset();
        layoutRows.reset();
        fx.close();
    }

    void captionsAndPreviewOfSeedLayout();
    void offeredValues_data();
    void offeredValues();
    void cancelledEditorIsNoChange();
    void saveAndClearSlot10();
    void dateTimeRowCaptionsButton2();
    void titleButton();

private:
    const visits::ServiceKind &kind = visits::demandKind();
    // Call this after the layout rows have been written. The query must be handed over before
    // show(), which fills the captions and the preview from it.
    void open()
    {
        layoutRows = fx.layoutQuery(kind);
        designer = std::make_unique<TSetClientDemandFieldForm>();
        designer->LayoutQuery = layoutRows.get();
        designer->show();
    }
    QString button(int n) { return designer->SpeedButton(n)->text(); }
    // Presses slot button n; `edit` works on the editor before it returns.
    void press(int n, const std::function<int(TSelectClientDemandFieldForm *)> &edit)
    {
        // The editor runs inside click(), so `edit` is still alive when the handler calls it by
        // reference. The editor is shown first, so that its fields are filled before `edit` reads
        // or changes them.
        fx.presenter.dialogHandler = [&](QDialog *d) {
            auto *e = qobject_cast<TSelectClientDemandFieldForm *>(d);
            e->show();
            return edit(e);
        };
        designer->SpeedButton(n)->click();
    }

    servicefixture::Fixture fx;
    std::unique_ptr<platform::Query> layoutRows;
    std::unique_ptr<TSetClientDemandFieldForm> designer;
};

void TestVisitDesigner::captionsAndPreviewOfSeedLayout()
{
    visits::SeedDemandLayout();
    open();
    QCOMPARE(designer->windowTitle(), QStringLiteral("会员回访资料字段设置窗口"));
    QCOMPARE(button(1), QStringLiteral("回访编号"));
    QCOMPARE(button(2), QStringLiteral("回访时间"));
    QCOMPARE(button(3), QStringLiteral("结束时间"));
    QCOMPARE(designer->PreviewControl("TRANSACT_DATE_TIME")->pos(), QPoint(466, 10));
    QCOMPARE(button(4), QStringLiteral("会员反馈"));
    QCOMPARE(button(5), QStringLiteral("处理结果"));
    QCOMPARE(designer->PreviewControl("DEMAND_TEXT_FIELD1")->geometry(), QRect(668, 10, 135, 20));
    QCOMPARE(designer->PreviewControl("DEMAND_TEXT_FIELD2")->pos(), QPoint(63, 30));
    // Each text column has a plain and a choice variant in the preview. The one not in use is
    // parked at y = 1000.
    QCOMPARE(designer->PreviewControl("DEMAND_TEXT_FIELD2", true)->y(), 1000);
    QCOMPARE(button(21), QStringLiteral("备注"));
    for (int n = 6; n <= 20; ++n)
        QCOMPARE(button(n), QStringLiteral("未定义"));
    QVERIFY(designer->HasLayout());
    QVERIFY(!designer->LayoutChanged);
}

void TestVisitDesigner::offeredValues_data()
{
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    // What an empty slot offers depends on whether the layout has any rows at all. With rows, slot
    // 7 offers nothing and slot 2 the visit time; without rows it is the other way round, and slot
    // 7 offers the first text column. A slot that holds a row offers that row's own column and
    // caption.
    QTest::newRow("rows, slot 7 empty") << true << 7 << "" << "";
    QTest::newRow("rows, slot 2 empty") << true << 2 << "DEMAND_DATE_TIME" << "回访时间";
    QTest::newRow("rows, slot 3 empty: member name") << true << 3 << "CLIENT_NAME" << "会员名称";
    QTest::newRow("rows, slot 4 holds a row") << true << 4 << "DEMAND_TEXT_FIELD1" << "甲";
    QTest::newRow("no rows, slot 7") << false << 7 << "DEMAND_TEXT_FIELD1" << "会员反馈";
    QTest::newRow("no rows, slot 2") << false << 2 << "" << "";
    QTest::newRow("no rows, slot 21") << false << 21 << "DEMAND_TEXT_NOTE" << "备注";
}

void TestVisitDesigner::offeredValues()
{
    QFETCH(bool, withRows);
    QFETCH(int, slot);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    if (withRows)
        fx.setLayout(kind, {{1, "DEMAND_ID", "编号", "T"}, {4, "DEMAND_TEXT_FIELD1", "甲", "T"}});
    open();
    QString offeredField, offeredCaption, slotNumber, shownItem;
    // The values are copied out while the editor is open, and rejecting it leaves the layout
    // unchanged.
    press(slot, [&](TSelectClientDemandFieldForm *e) {
        offeredField = e->FieldName;
        offeredCaption = e->FieldCaption;
        slotNumber = e->SlotNumber;
        shownItem = e->QZComboBox1->currentText();
        return int(QDialog::Rejected);
    });
    QCOMPARE(offeredField, field);
    QCOMPARE(offeredCaption, caption);
    QCOMPARE(slotNumber, QString::number(slot));
    // A column that is no choice selects nothing.
    if (field == QLatin1String("CLIENT_NAME") || field.isEmpty())
        QVERIFY(shownItem.isEmpty());
}

void TestVisitDesigner::cancelledEditorIsNoChange()
{
    // A cancelled editor is no change: the caller resets nobody's layouts.
    visits::SeedDemandLayout();
    open();
    press(9, [](TSelectClientDemandFieldForm *) { return int(QDialog::Rejected); });
    QVERIFY(!designer->LayoutChanged);
    QCOMPARE(button(9), QStringLiteral("未定义"));
    // The seed layout has six rows, in slots 1 to 5 and 21, and none may be added for slot 9.
    QCOMPARE(fx.layoutCount(kind), 6);
}

void TestVisitDesigner::saveAndClearSlot10()
{
    visits::SeedDemandLayout();
    open();
    const auto save = [&](const QString &mode) {
        press(10, [&](TSelectClientDemandFieldForm *e) {
            e->QZEdit1->setText(QStringLiteral("类别"));
            // The column is entered as text and the change handler is then called directly, so the
            // editor takes up the column before the mode is chosen.
            e->QZComboBox1->setEditText(QStringLiteral("8字符字段"));
            e->QZComboBox1Change();
            e->QZComboBox2->setCurrentIndex(e->QZComboBox2->findText(mode));
            e->Button_okClick();
            return e->result();
        });
    };
    save(visits::kModeChosen);
    QCOMPARE(button(10), QStringLiteral("类别"));
    // Slot 10 is the second place on the third line: x = 264 and y = 10 + 2 * 20 = 50.
    QCOMPARE(designer->PreviewControl("DEMAND_TEXT_FIELD8", true)->geometry(), QRect(264, 50, 135, 20));
    QCOMPARE(fx.value("SELECT FIELD_FIND_TYPE FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = 10").toString(),
             QStringLiteral("DT"));
    // Saving the same slot in the other mode swaps the two variants: the plain one takes the place
    // at (264, 50) and the choice one is parked.
    save(visits::kModeTyped);
    QCOMPARE(designer->PreviewControl("DEMAND_TEXT_FIELD8", false)->pos(), QPoint(264, 50));
    QCOMPARE(designer->PreviewControl("DEMAND_TEXT_FIELD8", true)->y(), 1000);

    // Clearing: the button reads "未定义", the preview stays.
    press(10, [&](TSelectClientDemandFieldForm *e) {
        // Confirming the editor with an empty caption deletes the slot's row.
        e->QZEdit1->clear();
        e->Button_okClick();
        return e->result();
    });
    QCOMPARE(button(10), QStringLiteral("未定义"));
    QCOMPARE(designer->PreviewControl("DEMAND_TEXT_FIELD8", false)->pos(), QPoint(264, 50));
    QCOMPARE(fx.value("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = 10").toInt(), 0);
}

void TestVisitDesigner::dateTimeRowCaptionsButton2()
{
    // The visit time is stored under slot 4 here, yet it captions button 2, because that button
    // belongs to the column and not to the stored order. Button 4 stays undefined although a row
    // carries its number.
    fx.setLayout(kind, {{1, "DEMAND_ID", "编号", "T"}, {4, "DEMAND_DATE_TIME", "来访时间", "D"}});
    open();
    QCOMPARE(button(2), QStringLiteral("来访时间"));
    QCOMPARE(button(4), QStringLiteral("未定义"));
}

void TestVisitDesigner::titleButton()
{
    qz::DemandProgramName = QStringLiteral("客户回访");
    open();
    QString shownTitle;
    bool disabledMeanwhile = false;
    // The button's state has to be read inside the handler, since it is disabled only while the
    // title dialog is open.
    fx.presenter.dialogHandler = [&](QDialog *d) -> int {
        auto *t = qobject_cast<TSetTitleNameForm *>(d);
        shownTitle = t ? t->DemandTitle : QString();
        disabledMeanwhile = !designer->BitBtn1->isEnabled();
        return int(QDialog::Rejected);
    };
    designer->BitBtn1->click();
    QCOMPARE(shownTitle, QStringLiteral("客户回访"));
    QVERIFY(disabledMeanwhile);
    QVERIFY(designer->BitBtn1->isEnabled());
    // The designer is hidden but not destroyed, as the test object still owns it, so its state can
    // be checked after it has closed.
    QVERIFY(!designer->isVisible()); // the button closes the designer
    QVERIFY(!designer->LayoutChanged);
}

QTEST_MAIN(TestVisitDesigner)
#include "tst_visitdesigner.moc"
