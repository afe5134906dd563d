// The complaint layout designer and its slot editor: captions and mock-up
// from the complaint rows, the complaint defaults, the editor's rules on the
// complaint table, and the title button renaming the complaint module.

#include "../visits/ServiceFixture.h"

#include "complaints/TSelectClientTruckFieldForm.h"
#include "complaints/TSetClientTruckFieldForm.h"
#include "core/QZEdits.h"
#include "visits/TSetTitleNameForm.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// Opens the layout designer and its slot editor as real windows on the complaint layout table.
// Cases about the designer store their rows first and then call open(), which hands a fresh layout
// query to a new window; the editor case fills a slot editor by hand instead. Dialogs that a click
// brings up are answered by a handler on the fixture's presenter, and the cases copy out there
// what the dialog was offered. Results are read from the widgets or straight from the table.
class TestComplaintDesigner : public QObject {
    Q_OBJECT
private slots:
    void init() { fx.open(); }
    void cleanup()
    {
        // The window keeps a raw pointer to layoutRows, so it is destroyed before the query, and
        // the query before its database is closed.
        designer.reset();
        layoutRows.reset();
        fx.close();
    }

    void captionsOfSeedLayout();
    void defaults_data();
    void defaults();
    void editorWritesComplaintTable();
    void titleButtonRenamesComplaints();

private:
    const visits::ServiceKind &kind = complaints::truckKind();
    void open()
    {
        layoutRows = fx.layoutQuery(kind);
        designer = std::make_unique<TSetClientTruckFieldForm>();
        designer->FieldQuery = layoutRows.get();
        designer->show();
    }
    QString button(int n) { return designer->SpeedButton(n)->text(); }

    servicefixture::Fixture fx;
    std::unique_ptr<platform::Query> layoutRows;
    std::unique_ptr<TSetClientTruckFieldForm> designer;
};

void TestComplaintDesigner::captionsOfSeedLayout()
{
    complaints::SeedTruckLayout();
    open();
    QCOMPARE(designer->windowTitle(), QStringLiteral("会员投诉资料字段设置窗口"));
    QCOMPARE(button(1), QStringLiteral("投诉编号"));
    QCOMPARE(button(2), QStringLiteral("投诉时间"));
    QCOMPARE(button(3), QStringLiteral("投诉原因"));
    // The seed fills slots 1, 2, 3, 5 and 21, so slot 4 shows the caption of an undefined slot.
    QCOMPARE(button(4), QStringLiteral("未定义"));
    QCOMPARE(button(5), QStringLiteral("处理结果"));
    QCOMPARE(button(21), QStringLiteral("备注"));
    QCOMPARE(designer->PreviewControl("TRUCK_TEXT_FIELD1")->pos(), QPoint(466, 10));
    // The mock-up keeps the note at y 109 although slots 6 to 20 are empty. The edit dialog moves
    // it up to 50 for the same seed.
    QCOMPARE(designer->PreviewControl("TRUCK_TEXT_NOTE")->geometry(), QRect(63, 109, 740, 20));
    QCOMPARE(designer->Label10->text(),
             QStringLiteral("备注字段、和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符"));
}

// An empty table offers a column for slots 1 and 6. Once one row exists, slot 6 is offered
// nothing, while slot 2 still gets its date-time column.
void TestComplaintDesigner::defaults_data()
{
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::newRow("no rows, slot 1") << false << 1 << "TRUCK_ID" << "往来编号";
    QTest::newRow("no rows, slot 6") << false << 6 << "FINISH_DATE_TIME" << "结束时间";
    QTest::newRow("rows, slot 2 empty") << true << 2 << "TRUCK_DATE_TIME" << "往来时间";
    QTest::newRow("rows, slot 3 empty") << true << 3 << "" << "";
    QTest::newRow("rows, slot 6 empty") << true << 6 << "" << "";
}

void TestComplaintDesigner::defaults()
{
    QFETCH(bool, withRows);
    QFETCH(int, slot);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    if (withRows)
        fx.setLayout(kind, {{1, "TRUCK_ID", "编号", "T"}});
    open();
    QString offeredField, offeredCaption, slotNo;
    bool truckEditor = false;
    // The handler runs inside click(), so the offered values are copied to locals while the editor
    // exists.
    fx.presenter.dialogHandler = [&](QDialog *d) {
        auto *e = qobject_cast<TSelectClientTruckFieldForm *>(d);
        // Two data rows expect empty texts, which would also match if no editor had opened; this
        // flag tells the cases apart.
        truckEditor = e != nullptr;
        if (e) {
            offeredField = e->FieldName;
            offeredCaption = e->FieldCaption;
            slotNo = e->SlotNo;
        }
        return int(QDialog::Rejected);
    };
    designer->SpeedButton(slot)->click();
    QVERIFY(truckEditor);
    QCOMPARE(offeredField, field);
    QCOMPARE(offeredCaption, caption);
    QCOMPARE(slotNo, QString::number(slot));
    // A cancelled editor changed nothing: nobody's grid layouts are reset.
    QVERIFY(!designer->SlotsTouched);
}

void TestComplaintDesigner::editorWritesComplaintTable()
{
    complaints::SeedTruckLayout();
    // Moving slot 3 to a column already in slot 5 is refused; slot 3 keeps its row.
    TSelectClientTruckFieldForm editor;
    editor.FieldName = QStringLiteral("TRUCK_TEXT_FIELD1");
    editor.FieldCaption = QStringLiteral("投诉原因");
    editor.FindType = QStringLiteral("T");
    editor.SlotNo = QStringLiteral("3");
    editor.show();
    // This entry means TRUCK_TEXT_FIELD2, which the seed put in slot 5 as 处理结果, the caption the
    // refusal quotes.
    editor.QZComboBox1->setEditText(QStringLiteral("2字符字段"));
    editor.QZComboBox1Change();
    editor.QZEdit1->setText(QStringLiteral("原因"));
    fx.presenter.clear();
    editor.Button_okClick();
    QCOMPARE(fx.presenter.texts(), QStringList{"该字段已被定义为：处理结果\r\n不能重复定义"});
    QCOMPARE(fx.value("SELECT FIELD_NAME FROM SYS_CLIENT_TRUCK_FIELD_TABLE WHERE FIELD_ORDER = 3").toString(),
             QStringLiteral("TRUCK_TEXT_FIELD1"));
    // A start time column is always "D".
    editor.QZComboBox1->setEditText(QStringLiteral("2时间字段"));
    editor.QZComboBox1Change();
    QVERIFY(!editor.QZComboBox2->isEnabled());
    editor.Button_okClick();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(fx.value("SELECT FIELD_FIND_TYPE FROM SYS_CLIENT_TRUCK_FIELD_TABLE WHERE FIELD_ORDER = 3").toString(),
             QStringLiteral("D"));
    QCOMPARE(fx.value("SELECT FIELD_NAME FROM SYS_CLIENT_TRUCK_FIELD_TABLE WHERE FIELD_ORDER = 3").toString(),
             QStringLiteral("FINISH_DATE_TIME"));
    // Still five rows: the move rewrote the row of slot 3 and did not add a sixth.
    QCOMPARE(fx.layoutCount(kind), 5);
    QCOMPARE(fx.layoutCount(visits::demandKind()), 0);
}

void TestComplaintDesigner::titleButtonRenamesComplaints()
{
    open();
    QString truck, demand;
    fx.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *t = qobject_cast<TSetTitleNameForm *>(d)) {
            truck = t->TruckTitle;
            demand = t->DemandTitle;
        }
        return int(QDialog::Rejected);
    };
    designer->BitBtn1->click();
    QCOMPARE(truck, QStringLiteral("会员投诉"));
    // The demand title stays empty, so the title dialog is given the complaint title alone.
    QVERIFY(demand.isEmpty());
    // The designer is gone from the screen even though the title dialog was rejected.
    QVERIFY(!designer->isVisible());
}

QTEST_MAIN(TestComplaintDesigner)
#include "tst_complaintdesigner.moc"
