// The choice dialogs and the sort chooser, answered through the test
// presenter by pressing their keys and buttons.

#include "core/ChoiceDialogs.h"
#include "core/RadioGroup.h"
#include "platform/ui/DialogPresenter.h"

#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace qz;

namespace {
using Handler = std::function<int(QDialog *)>;

// Runs the choice dialogs through a recording presenter whose handler plays the user: it finds the
// radio group and the buttons by object name, sets or presses them and returns the dialog's
// result. The choice functions answer with the 1-based number of the option, or 0 when nothing was
// chosen, and the sort chooser with an ORDER BY clause or an empty text. The tests compare these
// answers and what the handler saw on the dialog, such as captions, flags and geometry. Each test
// has a presenter of its own, so no handler or message carries over.
TRadioGroup *groupOf(QDialog *d)
{
    return d->findChild<TRadioGroup *>("RadioGroup1");
}
// Gives null when no push button has that name. The callers use the result at once, so the names
// must match those set on the dialogs.
QPushButton *button(QDialog *d, const char *name)
{
    return d->findChild<QPushButton *>(name);
}
} // namespace

class TestChoices : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void queryFormOffersClose();
    void confirmWithoutChoiceWarns();
    void groupHeights();
    void sortOrder_data();
    void sortOrder();
    void radioButtonsShowWhole_data();
    void radioButtonsShowWhole();
    void reportForm();
};

void TestChoices::answers_data()
{
    // The preselected option is counted from 1, like the result, while the radio group counts from
    // 0.
    QTest::addColumn<int>("preselect");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("enter on the preselected first") << 1 << "enter" << 1;
    QTest::newRow("enter on the preselected second") << 2 << "enter" << 2;
    // Escape and closing the window are different answers: Escape takes the selected option, here
    // 2, while closing gives 0 even with an option selected.
    QTest::newRow("escape confirms") << 2 << "escape" << 2;
    QTest::newRow("alt+f4 closes without choice") << 1 << "close" << 0;
    QTest::newRow("third clicked") << 1 << "third" << 3;
    // 9 lies beyond the three options, so the first is selected and Enter gives 1.
    QTest::newRow("preselect out of range gives the first") << 9 << "enter" << 1;
}

void TestChoices::answers()
{
    QFETCH(int, preselect);
    QFETCH(QString, how);
    QFETCH(int, result);
    platform::RecordingDialogPresenter presenter;
    QString caption;
    presenter.dialogHandler = [&](QDialog *d) {
        caption = d->windowTitle();
        d->show();
        if (how == "enter")
            QTest::keyClick(d, Qt::Key_Return);
        else if (how == "escape")
            QTest::keyClick(d, Qt::Key_Escape);
        else if (how == "close")
            d->close();
        else if (how == "third") {
            // Index 2 is the third button. A click only selects it; the confirm button below ends
            // the dialog, and the answer is 2 + 1 = 3.
            groupOf(d)->button(2)->click();
            button(d, "Button1")->click();
        }
        return d->result();
    };
    QCOMPARE(SelectOption3(preselect, "甲", "乙", "丙", "选择"), result);
    QCOMPARE(caption, QString("选择"));
    QVERIFY(presenter.messages.isEmpty());
}

void TestChoices::queryFormOffersClose()
{
    platform::RecordingDialogPresenter presenter;
    Qt::WindowFlags flags;
    int preselected = -1;
    presenter.dialogHandler = [&](QDialog *d) {
        flags = d->windowFlags();
        preselected = groupOf(d)->itemIndex();
        // The first option is preselected, yet this button answers 0, so leaving through it does
        // not count as a choice.
        button(d, "Button2")->click();
        return d->result();
    };
    QCOMPARE(SelectQueryOption4("一", "二", "三", "四", "c"), 0);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QCOMPARE(preselected, 0);

    // One handler serves the next two calls. With four options index 3 exists and gives 3 + 1 = 4;
    // with two it does not.
    presenter.dialogHandler = [](QDialog *d) {
        groupOf(d)->setItemIndex(3);
        button(d, "Button1")->click();
        return d->result();
    };
    QCOMPARE(SelectQueryOption4("一", "二", "三", "四", "c"), 4);
    QCOMPARE(SelectQueryOption2("一", "二", "c"), 0); // index 3 does not exist: nothing chosen
}

void TestChoices::confirmWithoutChoiceWarns()
{
    platform::RecordingDialogPresenter presenter;
    bool stayedOpen = false;
    presenter.dialogHandler = [&](QDialog *d) {
        d->show();
        // SelectOption2 is called with the first option preselected, so the selection has to be
        // taken away before a confirm without a choice can be tried.
        groupOf(d)->setItemIndex(-1);
        button(d, "Button1")->click();
        // Read before the close below, which hides the dialog in any case.
        stayedOpen = d->isVisible();
        d->close();
        return d->result();
    };
    QCOMPARE(SelectOption2(1, "a", "b", "c"), 0);
    QVERIFY(stayedOpen);
    QCOMPARE(presenter.texts(), QStringList{"必须选择一个选项"});
}

void TestChoices::groupHeights()
{
    platform::RecordingDialogPresenter presenter;
    QList<int> heights;
    presenter.dialogHandler = [&](QDialog *d) {
        // The handler does not show the dialog, so this is the height the group was given while
        // the form was built.
        heights << groupOf(d)->height();
        return int(QDialog::Rejected);
    };
    SelectOption2(1, "a", "b", "c");
    SelectOption3(1, "a", "b", "c", "d");
    SelectOption4(0, "a", "b", "c", "d", "e");
    SelectOption6("a", "b", "c", "d", "e", "f", "g");
    // The designed heights where the buttons fit in them; six options need
    // more than the designed 128 to show whole, and the group grows.
    QCOMPARE(heights.mid(0, 3), QList<int>({89, 113, 129}));
    QVERIFY2(heights.at(3) > 128, qPrintable(QString::number(heights.at(3))));
}

void TestChoices::sortOrder_data()
{
    QTest::addColumn<int>("captions");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<int>("pick"); // 0-based, -1 closes
    QTest::addColumn<QString>("clause");
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("formHeight"); // at least; taller when the buttons need it

    // Pick 2 is the third field, F3, with the alias and a dot before it. An empty alias, as in the
    // next row, leaves out the dot too.
    QTest::newRow("alias") << 3 << "A" << 2 << " ORDER BY A.F3" << 3 << 188;
    QTest::newRow("no alias") << 3 << "" << 0 << " ORDER BY F1" << 3 << 188;
    QTest::newRow("closed") << 3 << "A" << -1 << "" << 3 << 188;
    QTest::newRow("nine is tall") << 9 << "" << 8 << " ORDER BY F9" << 9 << 252;
    // Twelve options are the limit: the thirteenth caption is dropped, and index 11 is the last
    // that can be picked, F12.
    QTest::newRow("thirteen offers twelve") << 13 << "B" << 11 << " ORDER BY B.F12" << 12 << 252;
}

void TestChoices::sortOrder()
{
    QFETCH(int, captions);
    QFETCH(QString, alias);
    QFETCH(int, pick);
    QFETCH(QString, clause);
    QFETCH(int, offered);
    QFETCH(int, formHeight);
    QStringList names, fields;
    // The two lists run in step. The dialog shows the names, and the picked position selects the
    // field for the clause.
    for (int i = 1; i <= captions; ++i) {
        names << QString("列%1").arg(i);
        fields << QString("F%1").arg(i);
    }
    platform::RecordingDialogPresenter presenter;
    QStringList items;
    int height = 0;
    presenter.dialogHandler = [&](QDialog *d) {
        items = groupOf(d)->items();
        height = d->height();
        if (pick < 0) {
            d->close();
        } else {
            groupOf(d)->setItemIndex(pick);
            button(d, "Button1")->click();
        }
        return d->result();
    };
    QCOMPARE(SelectSortOrder(names, fields, alias, "排序方式选择"), clause);
    QCOMPARE(items.size(), offered);
    // An option is the caption set between 按 and 排序.
    QCOMPARE(items.first(), QString("按列1排序"));
    QVERIFY2(height >= formHeight, qPrintable(QString::number(height)));
    // Three options must leave the form at exactly 188. For the longer lists the height is only a
    // lower bound, as the room the buttons need decides.
    if (captions <= 3)
        QCOMPARE(height, formHeight);
}

void TestChoices::radioButtonsShowWhole_data()
{
    QTest::addColumn<int>("captions");
    // Twelve is the largest number the chooser offers, so the tightest layout is covered too.
    for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 12})
        QTest::addRow("%d options", n) << n;
}

void TestChoices::radioButtonsShowWhole()
{
    // The sort chooser as it is shown: every button at its full height inside
    // the group, none over the next, and the group above the button strip.
    QFETCH(int, captions);
    QStringList names, fields;
    for (int i = 1; i <= captions; ++i) {
        names << QString("会员字段%1").arg(i);
        fields << QString("F%1").arg(i);
    }
    platform::RecordingDialogPresenter presenter;
    // QVERIFY returns without a value on failure, which a handler that gives an int cannot do. The
    // misplaced parts are therefore collected as texts and checked after the call.
    QStringList faults;
    presenter.dialogHandler = [&](QDialog *d) {
        d->show();
        TRadioGroup *group = groupOf(d);
        const QWidget *strip = d->findChild<QWidget *>("Panel1");
        // The bottom of a QRect is the last row inside it, so a group that ends right above the
        // strip has a bottom of y - 1. A bottom equal to y already overlaps by one row.
        if (!d->rect().contains(group->geometry()) || group->geometry().bottom() >= strip->y())
            faults << QString("group %1,%2 %3x%4 in the dialog's %5x%6 above the strip at %7")
                          .arg(group->x()).arg(group->y()).arg(group->width()).arg(group->height())
                          .arg(d->width()).arg(d->height()).arg(strip->y());
        if (!d->rect().contains(strip->geometry()))
            faults << QString("button strip below the dialog's bottom");
        // -1 allows the first button to start at row 0. From then on each top must lie below the
        // bottom of the button before it.
        int previousBottom = -1;
        for (int i = 0; i < group->count(); ++i) {
            const QRadioButton *b = group->button(i);
            const QRect r = b->geometry();
            // A button is at fault when it leaves the inside of the group, is lower than its text
            // and mark need, or begins on a row the button before still covers.
            if (!group->contentsRect().contains(r) || r.height() < b->minimumSizeHint().height()
                || r.top() <= previousBottom)
                faults << QString("%1 at %2,%3 %4x%5 (needs %6) in %7 high").arg(b->text()).arg(r.x()).arg(r.y())
                              .arg(r.width()).arg(r.height()).arg(b->minimumSizeHint().height())
                              .arg(group->contentsRect().height());
            previousBottom = r.bottom();
        }
        d->hide();
        return int(QDialog::Rejected);
    };
    SelectSortOrder(names, fields, QString(), "排序方式选择");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void TestChoices::reportForm()
{
    platform::RecordingDialogPresenter presenter;
    QStringList seen;
    bool firstChecked = false;
    presenter.dialogHandler = [&](QDialog *d) {
        auto *r1 = d->findChild<QRadioButton *>("RadioButton1");
        auto *r2 = d->findChild<QRadioButton *>("RadioButton2");
        seen << d->windowTitle() << r1->text() << r2->text();
        // Read before the second button is checked, since that takes the mark off the first.
        firstChecked = r1->isChecked();
        // The second option is set before Escape, so the answer 2 shows that the key kept the
        // user's choice and did not fall back to the first.
        r2->setChecked(true);
        d->show();
        QTest::keyClick(d, Qt::Key_Escape); // "确定" is the cancel button
        return d->result();
    };
    QCOMPARE(SelectReportOption("操作选择窗口", "设置新的窗口背景图像", "清除窗口背景图像"), 2);
    QCOMPARE(seen, QStringList({"操作选择窗口", "设置新的窗口背景图像", "清除窗口背景图像"}));
    QVERIFY(firstChecked);
}

QTEST_MAIN(TestChoices)
#include "tst_choices.moc"
