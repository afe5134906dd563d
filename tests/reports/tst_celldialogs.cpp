// The cell dialogs of the template designer: start values, key filtering,
// the all/none buttons, the diagonal bits, the colour sample, and what the
// editor control makes of their results.

#include "reports/CellDialogs/TBorderForm.h"
#include "reports/CellDialogs/TColorForm.h"
#include "reports/CellDialogs/TDiagonalForm.h"
#include "reports/CellDialogs/TVSplitForm.h"
#include "reports/CellDialogs/TfrmNewTable.h"
#include "reports/TReportControl.h"

#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Answers the colour dialog from a queue: an invalid colour means cancelled.
class ColorPresenter : public platform::RecordingDialogPresenter {
public:
    // Taken from the front, one entry for each call. When the queue has run dry, the answer is the
    // same as for a cancelled dialog.
    QList<QColor> colors;
    // Counts cancelled and unanswered calls too, so a test can tell that a click really reached
    // the colour dialog even when no colour changed.
    int asked = 0;
    bool chooseColor(QColor &color, QWidget *) override
    {
        ++asked;
        if (colors.isEmpty())
            return false;
        const QColor c = colors.takeFirst();
        // The invalid entry has already left the queue here, but the caller's colour stays as it
        // was, as with a real Cancel.
        if (!c.isValid())
            return false;
        color = c;
        return true;
    }
};

} // namespace

// Each test drives one dialog through its real buttons. Most then hand its results to a fresh
// TReportControl, so the argument order between dialog and editor is checked along with the
// dialog.
class TestCellDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newTableStartsAtTenBySix();
    void newTableTakesOnlyDigits_data();
    void newTableTakesOnlyDigits();
    void newTableRefusesWhatIsNoCount_data();
    void newTableRefusesWhatIsNoCount();
    void borderAllAndNone();
    void diagonalBits_data();
    void diagonalBits();
    void colorSample();
    void splitCount();

private:
    // Both objects are created in init() and deleted in cleanup(), so no queue, counter or message
    // passes from one test or data row to the next.
    ColorPresenter *m_presenter = nullptr;
    TempDataRoot *m_root = nullptr;
};

void TestCellDialogs::init()
{
    m_root = new TempDataRoot;
    m_presenter = new ColorPresenter;
    platform::DialogPresenter::install(m_presenter);
}

void TestCellDialogs::cleanup()
{
    // Uninstall before deleting, or the installed pointer would refer to a destroyed presenter.
    platform::DialogPresenter::install(nullptr);
    delete m_presenter;
    m_presenter = nullptr;
    delete m_root;
    m_root = nullptr;
}

void TestCellDialogs::newTableStartsAtTenBySix()
{
    TfrmNewTable d;
    QCOMPARE(d.windowTitle(), QStringLiteral("请输入表格的行列的数目"));
    QCOMPARE(d.Edit1->text(), QStringLiteral("10"));
    QCOMPARE(d.Edit2->text(), QStringLiteral("6"));
    QCOMPARE(d.OkButton->text(), QStringLiteral("确定"));
    QCOMPARE(d.CancelButton->text(), QStringLiteral("取消"));
    d.show();
    QTest::mouseClick(d.OkButton, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The counts are read after OK has closed the dialog; its edits keep their text until the
    // object goes.
    QCOMPARE(d.RowCount(), 10);
    QCOMPARE(d.ColumnCount(), 6);

    // The designer's grid from the dialog's numbers: columns first.
    TReportControl control;
    control.SetPageSize(758, 1037);
    control.CreateGrid(d.ColumnCount(), d.RowCount());
    QCOMPARE(control.Rows.size(), 10);
    QCOMPARE(control.Rows[0]->Cells.size(), 6);
}

void TestCellDialogs::newTableTakesOnlyDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("digits") << QStringLiteral("123") << QStringLiteral("123");
    // The digits among the typed characters survive in their order: 1, 2 and 3 give "123".
    QTest::newRow("letters and signs") << QStringLiteral("1a-2+b.3 ") << QStringLiteral("123");
    QTest::newRow("nothing but letters") << QStringLiteral("abc") << QString();
}

void TestCellDialogs::newTableTakesOnlyDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    TfrmNewTable d;
    d.show();
    for (QLineEdit *edit : {d.Edit1, d.Edit2}) {
        // A new dialog already holds 10 and 6; without clearing, the typed digits would join those
        // start values.
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }
    // Backspace still edits; pasted text is not filtered.
    d.Edit1->setText(QStringLiteral("45"));
    // Cursor behind the last digit with nothing selected, so Backspace takes only the 5 of "45".
    d.Edit1->end(false);
    QTest::keyClick(d.Edit1, Qt::Key_Backspace);
    QCOMPARE(d.Edit1->text(), QStringLiteral("4"));
    // insert() puts text in without key events, as pasting does, so the key filter never sees the
    // x. That is why OK has to check the text again.
    d.Edit1->insert(QStringLiteral("x"));
    QCOMPARE(d.Edit1->text(), QStringLiteral("4x"));
}

void TestCellDialogs::newTableRefusesWhatIsNoCount_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::newRow("empty rows") << QString() << QStringLiteral("6");
    QTest::newRow("zero columns") << QStringLiteral("3") << QStringLiteral("0");
    QTest::newRow("pasted letters") << QStringLiteral("3x") << QStringLiteral("6");
    // 99999999999 consists of digits only but lies above 2147483647, the largest 32-bit int, so
    // the conversion fails rather than the key filter.
    QTest::newRow("too large for a number") << QStringLiteral("99999999999") << QStringLiteral("6");
}

void TestCellDialogs::newTableRefusesWhatIsNoCount()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    TfrmNewTable d;
    d.show();
    // setText() goes round the key filter, which is how letters and empty text can reach the OK
    // check at all.
    d.Edit1->setText(rows);
    d.Edit2->setText(columns);
    QTest::mouseClick(d.OkButton, Qt::LeftButton);
    // A refused OK gives one message and leaves the dialog open for correction.
    QVERIFY(d.isVisible());
    QCOMPARE(m_presenter->messages.size(), 1);
    QCOMPARE(m_presenter->messages[0].text, QStringLiteral("行数和列数必须是大于0的整数"));
    // Reading a count from an empty edit throws instead of returning 0, so callers should read the
    // counts only after the dialog was accepted.
    if (rows.isEmpty())
        QVERIFY_THROWS_EXCEPTION(platform::ConversionError, d.RowCount());
    // Cancel does not check the edits: it closes with the bad text still in them.
    QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void TestCellDialogs::borderAllAndNone()
{
    TBorderForm d;
    QCOMPARE(d.windowTitle(), QStringLiteral("边框线"));
    QCOMPARE(d.LeftLine->text(), QStringLiteral("左边线"));
    QCOMPARE(d.BottomLine->text(), QStringLiteral("下边线"));
    for (QSpinBox *s : {d.SpinEdit1, d.SpinEdit2, d.SpinEdit3, d.SpinEdit4}) {
        QCOMPARE(s->minimum(), 1);
        QCOMPARE(s->maximum(), 2);
    }
    d.SpinEdit2->setValue(2);
    // QSpinBox limits a value to its range, so 5 becomes the maximum 2.
    d.SpinEdit4->setValue(5);
    QCOMPARE(d.SpinEdit4->value(), 2);
    d.show();
    QTest::mouseClick(d.AddAllButton, Qt::LeftButton);
    for (QCheckBox *b : {d.LeftLine, d.TopLine, d.RightLine, d.BottomLine})
        QVERIFY(b->isChecked());
    // "All" ticks the boxes only. The width set above stays 2 and the untouched one stays 1.
    QCOMPARE(d.SpinEdit2->value(), 2);
    QCOMPARE(d.SpinEdit1->value(), 1);
    QTest::mouseClick(d.OkButton, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));

    // What the designer does with it: all four borders with those widths.
    TReportControl control;
    control.SetPageSize(758, 1037);
    control.CreateGrid(1, 1);
    TReportCell *cell = control.Rows[0]->Cells[0];
    // Starts with the left border off, so finding it on later proves that ApplyBorders() switched
    // it on.
    cell->SetLeftBorder(false);
    control.SelectCell(cell);
    control.ApplyBorders(d.LeftLine->isChecked(), d.TopLine->isChecked(), d.RightLine->isChecked(),
                         d.BottomLine->isChecked(), d.SpinEdit1->value(), d.SpinEdit2->value(),
                         d.SpinEdit3->value(), d.SpinEdit4->value());
    QVERIFY(cell->LeftBorder && cell->TopBorder && cell->RightBorder && cell->BottomBorder);
    // Only boxes 2 and 4 hold the width 2, which fixes the order of the widths as left, top,
    // right, bottom: box 2 is the top and box 4 the bottom.
    QCOMPARE(cell->TopBorderWidth, 2);
    QCOMPARE(cell->BottomBorderWidth, 2);
    QCOMPARE(cell->LeftBorderWidth, 1);

    QTest::mouseClick(d.ClearAllButton, Qt::LeftButton);
    for (QCheckBox *b : {d.LeftLine, d.TopLine, d.RightLine, d.BottomLine})
        QVERIFY(!b->isChecked());
    // "None" unticks the boxes but keeps the widths as well.
    QCOMPARE(d.SpinEdit2->value(), 2);
}

void TestCellDialogs::diagonalBits_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("bit");
    // The left lines use bits 0 to 2 (1, 2, 4) and the right lines bits 8 to 10 (256, 512, 1024),
    // so both groups fit into one number.
    QTest::newRow("left 1") << QStringLiteral("LeftDiagonal1") << 1;
    QTest::newRow("left 2") << QStringLiteral("LeftDiagonal2") << 2;
    QTest::newRow("left 3") << QStringLiteral("LeftDiagonal3") << 4;
    QTest::newRow("right 1") << QStringLiteral("RightDiagonal1") << 256;
    QTest::newRow("right 2") << QStringLiteral("RightDiagonal2") << 512;
    QTest::newRow("right 3") << QStringLiteral("RightDiagonal3") << 1024;
}

void TestCellDialogs::diagonalBits()
{
    QFETCH(QString, box);
    QFETCH(int, bit);
    TDiagonalForm d;
    QCOMPARE(d.windowTitle(), QStringLiteral("斜线设置"));
    QCOMPARE(d.DiagonalBits(), 0);
    // Looks the box up by its object name, so the names in the data rows must match the names the
    // form gives its boxes.
    auto *check = d.findChild<QCheckBox *>(box);
    QVERIFY(check);
    QVERIFY(!check->isChecked());
    check->setChecked(true);
    QCOMPARE(d.DiagonalBits(), bit);
    d.LeftDiagonal1->setChecked(true);
    // Ticks combine with OR: 1024 and 1 give 1025, while in the "left 1" row the box is ticked
    // already and the result stays 1.
    QCOMPARE(d.DiagonalBits(), bit | 1);

    // A fresh dialog starts clear, so OK without a tick removes the lines.
    TDiagonalForm fresh;
    fresh.show();
    QTest::mouseClick(fresh.OkButton, Qt::LeftButton);
    QCOMPARE(fresh.result(), int(QDialog::Accepted));
    TReportControl control;
    control.SetPageSize(758, 1037);
    control.CreateGrid(2, 1);
    for (TReportCell *c : control.Rows[0]->Cells) {
        // Both cells start with a line, so the 0 at the end comes from ApplyDiagonals() and not
        // from a new cell's start value. SelectCell() adds to the selection, so both are changed.
        c->Diagonals = bit;
        control.SelectCell(c);
    }
    control.ApplyDiagonals(fresh.DiagonalBits());
    for (const TReportCell *c : control.Rows[0]->Cells)
        QCOMPARE(c->Diagonals, 0);
}

void TestCellDialogs::colorSample()
{
    TColorForm d;
    QCOMPARE(d.windowTitle(), QStringLiteral("颜色设置"));
    QCOMPARE(d.Panel1->text(), QStringLiteral("颜色设置"));
    QCOMPARE(d.ForeColorButton->text(), QStringLiteral("前景色"));
    QCOMPARE(d.BackColorButton->text(), QStringLiteral("背景色"));
    // Colours are numbers in the order blue, green, red from the high byte down. The start is
    // white behind black text.
    QCOMPARE(d.BackColor(), 0xFFFFFFu);
    QCOMPARE(d.TextColor(), 0u);
    d.show();

    // One entry for each of the three clicks below; the last, invalid one is the cancelled dialog.
    m_presenter->colors = {QColor(255, 0, 0), QColor(0, 0, 255), QColor()};
    QTest::mouseClick(d.ForeColorButton, Qt::LeftButton);
    QCOMPARE(d.TextColor(), 0x0000FFu); // red in the Windows order
    QTest::mouseClick(d.BackColorButton, Qt::LeftButton);
    QCOMPARE(d.BackColor(), 0xFF0000u); // blue
    // Cancelled: the sample stays.
    QTest::mouseClick(d.BackColorButton, Qt::LeftButton);
    QCOMPARE(d.BackColor(), 0xFF0000u);
    QCOMPARE(d.TextColor(), 0x0000FFu);
    QCOMPARE(m_presenter->asked, 3);
    // The sample panel carries the last accepted background, not just the value BackColor()
    // returns.
    QCOMPARE(d.Panel1->palette().color(QPalette::Window), QColor(0, 0, 255));

    QTest::mouseClick(d.OkButton, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    TReportControl control;
    control.SetPageSize(758, 1037);
    control.CreateGrid(1, 1);
    control.SelectCell(control.Rows[0]->Cells[0]);
    control.ApplyColors(d.TextColor(), d.BackColor());
    QCOMPARE(control.Rows[0]->Cells[0]->TextColor, 0x0000FFu);
    QCOMPARE(control.Rows[0]->Cells[0]->BackColor, 0xFF0000u);
}

void TestCellDialogs::splitCount()
{
    TVSplitForm d;
    QCOMPARE(d.windowTitle(), QStringLiteral("横向拆分单元格"));
    QCOMPARE(d.SplitCount(), 2);
    // A split into fewer than two parts would be no split, so the start value 2 is also the
    // minimum.
    QCOMPARE(d.VSplitCount->minimum(), 2);
    QCOMPARE(d.VSplitCount->maximum(), 50);
    d.VSplitCount->setValue(3);
    d.show();
    QTest::mouseClick(d.OkButton, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));

    TReportControl control;
    control.SetPageSize(758, 1037);
    control.CreateGrid(1, 1);
    TReportCell *cell = control.Rows[0]->Cells[0];
    cell->SetWidth(100);
    control.SelectCell(cell);
    control.SplitColumns(d.SplitCount());
    // The one selected cell is replaced by three in the same row: the count is the number of
    // resulting cells, not of added ones.
    QCOMPARE(control.Rows[0]->Cells.size(), 3);
}

QTEST_MAIN(TestCellDialogs)
#include "tst_celldialogs.moc"
