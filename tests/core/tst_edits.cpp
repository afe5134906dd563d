// The edit controls: typed-input filters by EditType, length limits on
// entering, the focus colour, and the button edits' button, click key and
// DirectInput.

#include "core/QZComboEdit.h"
#include "core/QZEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace qz;

// QTest can hold the enum in a data column, and QFETCH can read it back, only when it is known as
// a metatype.
Q_DECLARE_METATYPE(qz::TEditTypes)

namespace {
// A shown, active window holding the controls, so focus changes are real.
struct Window {
    QWidget w;
    // Declared after w because it is built as its child. Members are destroyed in reverse order,
    // so it detaches itself before w deletes its remaining children.
    QLineEdit other{&w};
    Window()
    {
        auto *l = new QVBoxLayout(&w);
        l->addWidget(&other);
    }
    // The layout makes w the parent of the control, so tests create controls with new and leave
    // the deleting to the window.
    void add(QWidget *c) { static_cast<QVBoxLayout *>(w.layout())->addWidget(c); }
    bool show()
    {
        w.show();
        // Without activation the controls would get no real focus events, and the checks on colour
        // and length would test nothing.
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowActive(&w);
    }
};

void focus(QWidget *widget, Qt::FocusReason reason = Qt::TabFocusReason)
{
    widget->setFocus(reason);
    // Lets pending events run, so that the effects of the focus change are in place before the
    // caller's next check.
    QCoreApplication::processEvents();
}
} // namespace

// Drives the plain edits, the combo box and the button edits without a database. Tests about focus
// put their controls in a Window and move between them with focus(), while the others send keys
// straight to a control that is never shown. Filtering works on typed keys, so pasted text and
// text set by the program take other paths and are tested apart. Each test builds its own
// controls, and nothing but the application's clipboard is shared between them.
class TestEdits : public QObject {
    Q_OBJECT
private slots:
    void filter_data();
    void filter();
    void selectionFromStartPassesUnfiltered();
    void lengthLimits();
    void focusColour();
    void focusColourLeavesAfterASecondFocusIn_data();
    void focusColourLeavesAfterASecondFocusIn();
    void pasteIsNotFiltered();
    void comboFilters();

    void buttonWidth();
    void clickKeyFiresOnce();
    void directInputOff();
    void disabledButtonHides();
    void captionedKind();
    void glyphs();
};

void TestEdits::filter_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    // A minus is accepted after digits too; what counts is that there is just one, so the second
    // is dropped.
    QTest::newRow("int second minus") << etInteger << "12--" << "12-";
    QTest::newRow("int minus then minus") << etInteger << "-12-" << "-12";
    // "#", "$", "%" and the apostrophe pass every number, date and time
    // edit; the value is checked when it is written to its field.
    QTest::newRow("int #$%'") << etInteger << "#$%'7" << "#$%'7";
    QTest::newRow("int blank and letters") << etInteger << "1 2a" << "12";
    QTest::newRow("int other signs") << etInteger << "1+2*3&4(5" << "12345";
    QTest::newRow("float comma is separator") << etFloat << "1,5" << "1.5";
    // The first separator stays, and the later point and comma are dropped while their digits
    // remain: 1.5.3,4 becomes 1.534.
    QTest::newRow("float second separator") << etFloat << "1.5.3,4" << "1.534";
    QTest::newRow("float minus once") << etFloat << "-1-2" << "-12";
    QTest::newRow("float #$%'") << etFloat << "#1$%'" << "#1$%'";
    // The e is refused like any other letter, so a number cannot be typed with an exponent.
    QTest::newRow("float other signs") << etFloat << "1+2e3" << "123";
    // Both date separators pass and may be mixed. The x is dropped.
    QTest::newRow("date") << etDate << "2000-08/08x#'" << "2000-08/08#'";
    QTest::newRow("date $% and others") << etDate << "$%:.1" << "$%1";
    QTest::newRow("time") << etTime << "12:3a'#" << "12:3'#";
    // The date separators and the point are refused in a time, where the colon of the row above
    // passes.
    QTest::newRow("time $% and others") << etTime << "$%-/.1" << "$%1";
    QTest::newRow("string passes") << etString << "a#'1 -" << "a#'1 -";
    QTest::newRow("phone passes") << etPhone << "(010) 1-2" << "(010) 1-2";
}

void TestEdits::filter()
{
    QFETCH(TEditTypes, type);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    TQZEdit edit;
    edit.setEditType(type);
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), result);

    // The button edits filter alike.
    TQZComboEdit combo;
    // The same table serves both classes, so a change to the filter of one has to be made in the
    // other too.
    combo.setEditType(type);
    QTest::keyClicks(&combo, typed);
    QCOMPARE(combo.text(), result);
}

void TestEdits::selectionFromStartPassesUnfiltered()
{
    TQZEdit edit;
    edit.setEditType(etInteger);
    edit.setText("123");
    edit.selectAll();
    // The whole text is selected from its start, so "a" skips the filter and replaces 123. After
    // that nothing is selected, and "b" is filtered as usual.
    QTest::keyClicks(&edit, "a");
    QCOMPARE(edit.text(), QString("a"));
    QTest::keyClicks(&edit, "b");
    QCOMPARE(edit.text(), QString("a"));

    // A selection further in is filtered.
    edit.setText("123");
    // Selects "23", from position 1. The refused x must also leave the selected characters in
    // place, so the text is still 123.
    edit.setSelection(1, 2);
    QTest::keyClicks(&edit, "x");
    QCOMPARE(edit.text(), QString("123"));
}

void TestEdits::lengthLimits()
{
    Window win;
    auto *intEdit = new TQZEdit;
    intEdit->setEditType(etInteger);
    auto *floatEdit = new TQZEdit;
    floatEdit->setEditType(etFloat);
    auto *dateEdit = new TQZEdit;
    dateEdit->setEditType(etDate);
    // A limit of 20 set by the window does not last: entering the date edit brings it down to 10.
    dateEdit->setMaxLength(20);
    win.add(intEdit);
    win.add(floatEdit);
    win.add(dateEdit);
    QVERIFY(win.show());

    // This edit is typed into without a call to focus() first, and its limit of 11 must hold by
    // then.
    QTest::keyClicks(intEdit, "-5");
    QCOMPARE(intEdit->maxLength(), 11);
    focus(floatEdit);
    QCOMPARE(floatEdit->maxLength(), 16);
    focus(dateEdit);
    QCOMPARE(dateEdit->maxLength(), 10);
}

void TestEdits::focusColour()
{
    Window win;
    auto *edit = new TQZEdit;
    auto *plain = new TQZEdit;
    // With the colour change switched off this edit keeps its base colour while focused, although
    // it has a focus colour like the others.
    plain->setFocusColorChange(false);
    auto *button = new TQZComboEdit;
    win.add(edit);
    win.add(plain);
    win.add(button);
    const QColor base(Qt::white);
    edit->setColor(base);
    plain->setColor(base);
    button->setColor(base);
    QVERIFY(win.show());

    QCOMPARE(edit->colorOnFocus(), QColor(0, 255, 255));
    focus(edit);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->color(), edit->colorOnFocus());
    // One move checks two things: the edit that is left gets its base colour back, and the one
    // entered does not change.
    focus(plain);
    QCOMPARE(edit->color(), base);
    QCOMPARE(plain->color(), base);
    focus(button);
    QCOMPARE(button->color(), button->colorOnFocus());
    focus(&win.other);
    QCOMPARE(button->color(), base);
}

void TestEdits::focusColourLeavesAfterASecondFocusIn_data()
{
    QTest::addColumn<bool>("button");
    QTest::newRow("edit") << false;
    QTest::newRow("button edit") << true;
}

void TestEdits::focusColourLeavesAfterASecondFocusIn()
{
    // A dialog's first field is told of the focus a second time when its
    // window is activated again; the colour it goes back to stays its own.
    QFETCH(bool, button);
    Window win;
    TQZEdit *edit = nullptr;
    TQZComboEdit *combo = nullptr;
    // Just one of the two pointers is set, the other stays null. The later lines must therefore
    // choose by the same flag.
    QWidget *control = button ? static_cast<QWidget *>(combo = new TQZComboEdit) : (edit = new TQZEdit);
    win.add(control);
    const QColor base(Qt::white);
    auto colour = [&] { return button ? combo->color() : edit->color(); };
    button ? combo->setColor(base) : edit->setColor(base);
    QVERIFY(win.show());
    focus(control);
    QVERIFY(control->hasFocus());
    // A second focus-in arrives with no focus-out between. If the control stored its present
    // colour each time, it would now store the focus colour and go back to that on leaving.
    QFocusEvent again(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(control, &again);
    QVERIFY(colour() != base);
    focus(&win.other);
    QCOMPARE(colour(), base);
}

void TestEdits::pasteIsNotFiltered()
{
    TQZEdit edit;
    edit.setEditType(etInteger);
    QApplication::clipboard()->setText("abc");
    // Pasting does not go through the key filter, so letters can end up in an integer edit.
    edit.paste();
    QCOMPARE(edit.text(), QString("abc"));
}

void TestEdits::comboFilters()
{
    TQZComboBox combo;
    // A combo box has no line edit to type into until it is made editable.
    combo.setEditable(true);
    combo.setEditType(etInteger);
    QTest::keyClicks(&combo, "1a2#x");
    QCOMPARE(combo.currentText(), QString("12#"));
}

void TestEdits::buttonWidth()
{
    TQZComboEdit edit;
    edit.resize(120, 21);
    // With the edit 21 high the button starts 21 wide, and the right text margin has to keep the
    // text clear of it.
    QCOMPARE(edit.buttonWidth(), 21);
    QCOMPARE(edit.visibleButtonWidth(), 21);
    QVERIFY(!edit.buttonHost()->isHidden());
    QVERIFY(edit.textMargins().right() >= 21);

    // A width of 1 already counts as no button: its host is hidden and the text gets the whole
    // width back.
    edit.setButtonWidth(1);
    QVERIFY(edit.buttonHost()->isHidden());
    QCOMPARE(edit.textMargins().right(), 0);

    edit.setButtonWidth(19);
    QVERIFY(!edit.buttonHost()->isHidden());
    QCOMPARE(edit.buttonHost()->width(), 19);

    // As wide as the edit: ignored.
    edit.setButtonWidth(edit.width());
    QCOMPARE(edit.buttonWidth(), 19);
}

void TestEdits::clickKeyFiresOnce()
{
    TQZComboEdit edit;
    edit.resize(120, 21);
    QSignalSpy spy(&edit, &TQZComboEdit::buttonClicked);
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(spy.count(), 1);
    // The key must not leave anything behind in the text.
    QCOMPARE(edit.text(), QString());

    // A hidden button is not clicked by the key.
    edit.setButtonWidth(0);
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(spy.count(), 1);

    // The captioned kind has no button to click.
    TQZLComboEdit captioned;
    captioned.resize(120, 21);
    // There is no click to count here, so the test is that the key does no harm and the text stays
    // empty.
    QTest::keyClick(&captioned, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(captioned.text(), QString());
}

void TestEdits::directInputOff()
{
    TQZComboEdit edit;
    edit.resize(120, 21);
    edit.setText("kept");
    edit.setDirectInput(false);
    QSignalSpy spy(&edit, &TQZComboEdit::buttonClicked);
    QTest::keyClicks(&edit, "xyz");
    QCOMPARE(edit.text(), QString("kept"));
    QApplication::clipboard()->setText("pasted");
    // With everything selected, a paste or cut that got through would replace or empty the text,
    // so "kept" proves that both keys were refused.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString("kept"));
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString("kept"));
    // Turning DirectInput off stops the keyboard alone. The button still reports its click, so a
    // value can be chosen through it.
    QTest::mouseClick(edit.button(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // The window can still set the text.
    edit.setText("set");
    QCOMPARE(edit.text(), QString("set"));

    edit.setDirectInput(true);
    // Read-only blocks typing separately, even with DirectInput on again. Both must allow it
    // before a key is accepted.
    edit.setReadOnly(true);
    QTest::keyClicks(&edit, "a");
    QCOMPARE(edit.text(), QString("set"));
    edit.setReadOnly(false);
    // Position 3 is the end of "set", so the next key is added there and gives "seta".
    edit.setCursorPosition(3);
    QTest::keyClicks(&edit, "a");
    QCOMPARE(edit.text(), QString("seta"));
}

void TestEdits::disabledButtonHides()
{
    TQZComboEdit edit;
    edit.resize(120, 21);
    // By default disabling the button hides it and gives its margin back to the text. Enabling it
    // again must bring back both the host and a working button.
    edit.setButtonEnabled(false);
    QVERIFY(edit.buttonHost()->isHidden());
    QCOMPARE(edit.textMargins().right(), 0);
    edit.setButtonEnabled(true);
    QVERIFY(!edit.buttonHost()->isHidden());
    QVERIFY(edit.button()->isEnabled());

    // After setButtonVisible(false) the same disabling leaves the button on show but not
    // clickable, and Alt+Down must not click it either.
    edit.setButtonVisible(false);
    edit.setButtonEnabled(false);
    QVERIFY(!edit.buttonHost()->isHidden());
    QVERIFY(!edit.button()->isEnabled());
    QSignalSpy spy(&edit, &TQZComboEdit::buttonClicked);
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(spy.count(), 0);
}

void TestEdits::captionedKind()
{
    TQZLComboEdit edit;
    edit.setButtonCaption("%");
    // The caption keeps its distance of 2 from the top at both heights; it is not centred.
    for (int h : {21, 40}) {
        edit.resize(100, h);
        QCOMPARE(edit.captionLabel()->text(), QString("%"));
        QCOMPARE(edit.captionLabel()->y(), 2);
    }
    // Mouse clicks on the caption pass through the label to the widget beneath it.
    QVERIFY(edit.captionLabel()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestEdits::glyphs()
{
    TQZComboEdit edit;
    edit.resize(120, 21);
    edit.setGlyphKind(TQZCustomComboEdit::gkEllipsis);
    QCOMPARE(edit.numGlyphs(), 1);
    QPixmap pm(32, 16);
    pm.fill(Qt::red);
    // Setting a picture switches the kind to gkCustom by itself, so a caller needs no second call
    // to setGlyphKind().
    edit.setGlyph(pm);
    QCOMPARE(edit.glyphKind(), TQZCustomComboEdit::gkCustom);

    // Ellipsis of a 21-pixel button: 15 x 4, dots 2 x 2 in rows 1-2 at
    // I, I + G + 2 and I + 2G + 4 with G = 3 and I = 1.
    const QImage img = TQZCustomComboEdit::ellipsisImage(21);
    QCOMPARE(img.size(), QSize(15, 4));
    QString row;
    // pixelIndex() works on indexed images, where index 0 is the background. With the values above
    // the dots start at 1, 6 and 11, each 2 wide, which gives the pattern expected below.
    for (int x = 0; x < img.width(); ++x)
        row += img.pixelIndex(x, 1) ? '#' : '.';
    QCOMPARE(row, QString(".##...##...##.."));
    // The top and bottom rows must be empty, or the dots would be taller than the two middle rows.
    for (int x = 0; x < img.width(); ++x) {
        QCOMPARE(img.pixelIndex(x, 0), 0);
        QCOMPARE(img.pixelIndex(x, 3), 0);
    }
}

// Widgets and the clipboard need the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestEdits)
#include "tst_edits.moc"
