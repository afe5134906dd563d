// Data-aware controls: they follow the data set's state, write back on
// leaving and before a post, refuse input beyond the field's GBK size, and
// show pictures (BMP, JPEG).

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DialogPresenter.h"
#include "platform/ui/Picture.h"

#include <QBuffer>
#include <QVBoxLayout>
#include <QtTest>

using namespace platform;

namespace {

// Binds data-aware controls to small in-memory data sets and checks both directions: what a
// control shows as the data set browses, edits, posts, cancels or closes, and when typed or chosen
// input reaches the field. Most tests build a Form, which holds one posted record, bind a control
// to one of its fields, show the window if focus matters, and call edit() before typing, since a
// browsing data set refuses changes. Text goes in through typeText, and leave() moves the focus
// away to trigger the write. This helper makes the picture bytes for the decoding and image tests.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// A window with a data set of members and an edit per field, plus a plain
// line edit to move the focus to.
struct Form {
    // The order of the members matters: the source points at the data set and the window owns the
    // controls bound to the source, so destruction in reverse takes the controls first and the
    // data set last.
    DataSet ds;
    DataSource source{&ds};
    QWidget window;
    QLineEdit *other;

    Form()
    {
        // String sizes are GBK bytes, in which a Chinese character takes two: NAME holds four of
        // them, NOTE five and VIP one.
        ds.addField(QStringLiteral("NAME"), FieldType::String, 8);
        ds.addField(QStringLiteral("PRICE"), FieldType::Float);
        ds.addField(QStringLiteral("NOTE"), FieldType::String, 10);
        ds.addField(QStringLiteral("VIP"), FieldType::String, 2);
        ds.addField(QStringLiteral("REGION_ID"), FieldType::String, 4);
        ds.addField(QStringLiteral("PICTURE"), FieldType::Blob);
        ds.open();
        ds.append();
        ds.fieldByName("NAME")->setText(QStringLiteral("张三"));
        ds.fieldByName("PRICE")->setValue(1.5);
        // The post leaves the data set browsing on a record with only NAME and PRICE filled; the
        // tests count on the other fields being null.
        ds.post();
        // The layout installs itself on the window, and add() needs it there, so it comes before
        // the first control.
        new QVBoxLayout(&window);
        other = add<QLineEdit>();
    }
    template<class T> T *add()
    {
        T *w = new T(&window);
        window.layout()->addWidget(w);
        return w;
    }
    // Returns a control that the window owns; it must not be deleted by the caller or used after
    // the form is gone.
    template<class T> T *bound(const QString &field)
    {
        T *w = add<T>();
        w->setDataSource(&source);
        w->setDataField(field);
        return w;
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        // Focus changes are delivered only in an active window, so tests that use setFocus() or
        // leave() call this first.
        return QTest::qWaitForWindowActive(&window);
    }
    // Gives the control the focus and takes it away again. Events are processed after each step,
    // so that a write on leaving has happened, or its error has been reported, when this returns.
    void leave(QWidget *w)
    {
        w->setFocus();
        QApplication::processEvents();
        other->setFocus();
        QApplication::processEvents();
    }
};

// Types text as key presses (QTest::keyClicks takes ASCII only).
void typeText(QWidget *w, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch(text[i]);
        // Both halves of a surrogate pair go out in one key press, since half a character could be
        // neither inserted nor measured in GBK.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            ch += text[++i];
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}

// Asks the QLineEdit base for the state in force at the moment. That differs from what was last
// passed to setReadOnly() on the control: after setReadOnly(false) the edit is still read-only
// once the data set stops editing.
bool lineReadOnly(QLineEdit *e)
{
    return e->QLineEdit::isReadOnly();
}

} // namespace

// Form and data sets are local to each test, so the tests can run in any order; only the error
// handler is shared, and the one test that sets it clears it.
class TestDataControls : public QObject {
    Q_OBJECT
private slots:
    void editIsReadOnlyWhileBrowsing();
    void editWritesOnLeavingAndBeforePost();
    void editRefusesTextBeyondGbkSize_data();
    void editRefusesTextBeyondGbkSize();
    void refusedValueReachesErrorHandlerAndKeepsField();
    void escapeThrowsInputAway();
    void memoLimitAndWriteBack();
    void checkBoxWritesItsTexts();
    void comboOffersItemsOnlyWhileEditing();
    void lookupComboStoresKeyShowsText();
    void lookupListWithoutFieldMovesList();
    void labelShowsDisplayText();
    void dataSetGoneLeavesControlsEmpty();
    void picturesDecode_data();
    void picturesDecode();
    void imageControlShowsAndLoads();
};

void TestDataControls::editIsReadOnlyWhileBrowsing()
{
    Form f;
    auto *edit = f.bound<DbLineEdit>(QStringLiteral("NAME"));
    QCOMPARE(edit->text(), QStringLiteral("张三"));
    QVERIFY(lineReadOnly(edit));
    f.ds.edit();
    QVERIFY(!lineReadOnly(edit));
    edit->setReadOnly(true); // the window's own rule wins
    QVERIFY(lineReadOnly(edit));
    edit->setReadOnly(false);
    f.ds.cancel();
    QVERIFY(lineReadOnly(edit));
    // A read-only field keeps its edit locked even while the data set is editing.
    f.ds.fieldByName("NAME")->setReadOnly(true);
    f.ds.edit();
    QVERIFY(lineReadOnly(edit));
    f.ds.cancel();
    f.ds.close();
    QVERIFY(edit->text().isEmpty());
    QVERIFY(lineReadOnly(edit));
}

void TestDataControls::editWritesOnLeavingAndBeforePost()
{
    Form f;
    auto *name = f.bound<DbLineEdit>(QStringLiteral("NAME"));
    auto *price = f.bound<DbLineEdit>(QStringLiteral("PRICE"));
    QVERIFY(f.show());
    f.ds.edit();
    name->setFocus();
    // With everything selected, the first typed character replaces the old text instead of adding
    // to it.
    name->selectAll();
    typeText(name, QStringLiteral("李四"));
    QCOMPARE(f.ds.fieldByName("NAME")->text(), QStringLiteral("张三")); // not yet
    f.leave(name);
    QCOMPARE(f.ds.fieldByName("NAME")->text(), QStringLiteral("李四"));

    price->setFocus();
    price->selectAll();
    typeText(price, QStringLiteral("2.25"));
    f.ds.post(); // typed but not left: the post collects it
    QCOMPARE(f.ds.fieldByName("PRICE")->toDouble(), 2.25);
    QCOMPARE(f.ds.state(), DataSet::State::Browse);
    QCOMPARE(price->text(), QStringLiteral("2.25"));
}

void TestDataControls::editRefusesTextBeyondGbkSize_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Five characters need 10 bytes and NAME takes 8, so the fifth is refused. In the mixed row
    // "ab" uses 2 bytes, which leaves room for three characters: 2 + 6 = 8.
    QTest::newRow("chinese") << "会员会员会" << "会员会员";
    QTest::newRow("mixed") << "ab会员会员" << "ab会员会";
    QTest::newRow("ascii") << "abcdefghij" << "abcdefgh";
}

void TestDataControls::editRefusesTextBeyondGbkSize()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Form f;
    auto *name = f.bound<DbLineEdit>(QStringLiteral("NAME"));
    QVERIFY(f.show());
    f.ds.edit();
    // The limit was never set here; the edit takes it from the size of the field it is bound to.
    QCOMPARE(name->maxBytes(), 8);
    name->setFocus();
    name->selectAll();
    typeText(name, typed);
    QCOMPARE(name->text(), kept);
    f.ds.post();
    QCOMPARE(f.ds.fieldByName("NAME")->text(), kept);
}

void TestDataControls::refusedValueReachesErrorHandlerAndKeepsField()
{
    QStringList errors;
    setErrorHandler([&](const std::exception &e) { errors << QString::fromUtf8(e.what()); });
    Form f;
    auto *price = f.bound<DbLineEdit>(QStringLiteral("PRICE"));
    QVERIFY(f.show());
    f.ds.edit();
    price->setFocus();
    price->selectAll();
    typeText(price, QStringLiteral("abc"));
    // The text is converted only on leaving, so the error arises inside the focus change and
    // reaches the handler from there rather than being thrown into this test.
    f.leave(price);
    setErrorHandler({});
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains(QStringLiteral("is not a valid floating point value")));
    QCOMPARE(f.ds.fieldByName("PRICE")->toDouble(), 1.5);
    QCOMPARE(price->text(), QStringLiteral("abc")); // the input stays to be corrected
    // The focus comes back to the refused edit, possibly only after further events, hence the
    // waiting comparison.
    QTRY_COMPARE(QApplication::focusWidget(), price);
}

void TestDataControls::escapeThrowsInputAway()
{
    Form f;
    auto *name = f.bound<DbLineEdit>(QStringLiteral("NAME"));
    QVERIFY(f.show());
    f.ds.edit();
    name->setFocus();
    typeText(name, QStringLiteral("x"));
    // No selection was made, so the edit now holds the old name plus an x that the field has not
    // seen.
    QVERIFY(name->hasPendingInput());
    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(name->text(), QStringLiteral("张三"));
    // A post collects pending input, so this would write the x if Escape had only changed the
    // display.
    f.ds.post();
    QCOMPARE(f.ds.fieldByName("NAME")->text(), QStringLiteral("张三"));
}

void TestDataControls::memoLimitAndWriteBack()
{
    Form f;
    auto *memo = f.bound<DbMemo>(QStringLiteral("NOTE"));
    QVERIFY(f.show());
    QVERIFY(memo->QPlainTextEdit::isReadOnly());
    f.ds.edit();
    QVERIFY(!memo->QPlainTextEdit::isReadOnly());
    memo->setFocus();
    typeText(memo, QStringLiteral("备注备注备注x"));
    // Five characters fill the 10 bytes; the sixth would make 12 and the x 11, so both are
    // refused.
    QCOMPARE(memo->toPlainText(), QStringLiteral("备注备注备")); // 10 GBK bytes
    f.leave(memo);
    QCOMPARE(f.ds.fieldByName("NOTE")->text(), QStringLiteral("备注备注备"));
}

void TestDataControls::checkBoxWritesItsTexts()
{
    Form f;
    auto *vip = f.bound<DbCheckBox>(QStringLiteral("VIP"));
    vip->setValueChecked(QStringLiteral("是"));
    vip->setValueUnchecked(QStringLiteral("否"));
    QVERIFY(f.show());
    // A null field matches neither text and shows as unchecked.
    QVERIFY(!vip->isChecked());
    vip->click();
    QVERIFY(!vip->isChecked()); // browsing: no change
    QVERIFY(f.ds.fieldByName("VIP")->isNull());
    f.ds.edit();
    // Unlike the edits, the box writes on the click itself; no leaving or post is needed before
    // the field has the text.
    vip->click();
    QVERIFY(vip->isChecked());
    QCOMPARE(f.ds.fieldByName("VIP")->text(), QStringLiteral("是"));
    vip->click();
    QCOMPARE(f.ds.fieldByName("VIP")->text(), QStringLiteral("否"));
    f.ds.cancel();
    QVERIFY(!vip->isChecked());
}

void TestDataControls::comboOffersItemsOnlyWhileEditing()
{
    Form f;
    auto *combo = f.bound<DbComboBox>(QStringLiteral("NOTE"));
    combo->setItems({QStringLiteral("一年"), QStringLiteral("半年")});
    QVERIFY(f.show());
    QVERIFY(!combo->canChange());
    QVERIFY(combo->lineEdit()->isReadOnly());
    combo->setFocus();
    // On an ordinary combo box Down picks the next item; while browsing it must not reach the
    // field.
    QTest::keyClick(combo, Qt::Key_Down);
    QVERIFY(f.ds.fieldByName("NOTE")->isNull());
    f.ds.edit();
    QVERIFY(combo->canChange());
    QVERIFY(!combo->lineEdit()->isReadOnly());
    combo->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so the
    // test emits it itself to have the choice written.
    emit combo->activated(1);
    QCOMPARE(f.ds.fieldByName("NOTE")->text(), QStringLiteral("半年"));
    combo->lineEdit()->selectAll();
    typeText(combo->lineEdit(), QStringLiteral("两年以上的保修期"));
    QCOMPARE(combo->currentText(), QStringLiteral("两年以上的")); // 10 GBK bytes
}

void TestDataControls::lookupComboStoresKeyShowsText()
{
    Form f;
    // Declared after the form, the list's data set and source are destroyed before the combo,
    // which belongs to the form's window and has to bear losing them.
    DataSet regions;
    regions.addField(QStringLiteral("REGION_ID"), FieldType::String, 4);
    regions.addField(QStringLiteral("REGION_NAME"), FieldType::String, 20);
    regions.open();
    for (const auto &[id, name] : {std::pair{"R1", "华东"}, std::pair{"R2", "华北"}}) {
        regions.append();
        regions.fieldByName("REGION_ID")->setText(QString::fromUtf8(id));
        regions.fieldByName("REGION_NAME")->setText(QString::fromUtf8(name));
        regions.post();
    }
    DataSource regionSource(&regions);
    auto *combo = f.bound<DbLookupCombo>(QStringLiteral("REGION_ID"));
    combo->setListSource(&regionSource);
    combo->setKeyField(QStringLiteral("REGION_ID"));
    combo->setListField(QStringLiteral("REGION_NAME"));
    QCOMPARE(combo->count(), 2);
    // The record's REGION_ID is null, so no row of the list matches.
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(!combo->canChange());
    f.ds.edit();
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCOMPARE(f.ds.fieldByName("REGION_ID")->text(), QStringLiteral("R2"));
    f.ds.post();
    // The field holds the key R2; the combo finds that row in the list and shows its name.
    QCOMPARE(combo->currentText(), QStringLiteral("华北"));
    // A new region appears in the list.
    regions.append();
    regions.fieldByName("REGION_ID")->setText(QStringLiteral("R3"));
    regions.fieldByName("REGION_NAME")->setText(QStringLiteral("西南"));
    regions.post();
    QCOMPARE(combo->count(), 3);
}

void TestDataControls::lookupListWithoutFieldMovesList()
{
    DataSet users;
    users.addField(QStringLiteral("USE_ID"), FieldType::String, 6);
    users.open();
    for (const char *id : {"A", "B", "C"}) {
        users.append();
        users.fieldByName("USE_ID")->setText(QString::fromLatin1(id));
        users.post();
    }
    // The appends left the data set on the last user, so it goes back to the first for row 0 to be
    // current.
    users.first();
    DataSource source(&users);
    // Only a list source is set, no data field. With nothing to store a key in, a selection moves
    // the list's own data set, and moving the data set moves the selection.
    DbLookupList list;
    list.setListSource(&source);
    list.setKeyField(QStringLiteral("USE_ID"));
    list.setListField(QStringLiteral("USE_ID"));
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.currentRow(), 0);
    list.setCurrentRow(2);
    QCOMPARE(users.fieldByName("USE_ID")->text(), QStringLiteral("C"));
    users.prior();
    QCOMPARE(list.currentRow(), 1);
    list.setReadOnly(true);
    // Read-only refuses the move and puts the selection back on row 1, so list and data set still
    // agree.
    list.setCurrentRow(0);
    QCOMPARE(users.currentRow(), 1);
    QCOMPARE(list.currentRow(), 1);
}

void TestDataControls::labelShowsDisplayText()
{
    Form f;
    f.ds.fieldByName("PRICE")->setDisplayFormat(QStringLiteral("#,##0.00"));
    auto *label = f.bound<DbLabel>(QStringLiteral("PRICE"));
    QCOMPARE(label->text(), QStringLiteral("1.50"));
    f.ds.edit();
    // The label follows a value as soon as it is set, before any post.
    f.ds.fieldByName("PRICE")->setValue(1234.5);
    QCOMPARE(label->text(), QStringLiteral("1,234.50"));
}

void TestDataControls::dataSetGoneLeavesControlsEmpty()
{
    // On the heap, so that it can be deleted while the source and the edit bound to it live on.
    auto *ds = new DataSet;
    ds->addField(QStringLiteral("NAME"), FieldType::String, 8);
    ds->open();
    ds->append();
    ds->fieldByName("NAME")->setText(QStringLiteral("王五"));
    ds->post();
    DataSource source(ds);
    DbLineEdit edit;
    edit.setDataSource(&source);
    edit.setDataField(QStringLiteral("NAME"));
    QCOMPARE(edit.text(), QStringLiteral("王五"));
    delete ds;
    QVERIFY(!source.dataSet());
    QVERIFY(!edit.field());
    QVERIFY(edit.text().isEmpty());
    QVERIFY(lineReadOnly(&edit));
}

void TestDataControls::picturesDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(QColor(200, 30, 30));
    QImage grey(16, 16, QImage::Format_Grayscale8);
    grey.fill(128);
    QTest::newRow("jpeg") << encoded(colour, "JPG") << true;
    QTest::newRow("grey jpeg") << encoded(grey, "JPG") << true;
    QTest::newRow("bmp") << encoded(colour, "BMP") << true;
    QByteArray truncated = encoded(colour, "JPG");
    // The first 20 bytes still begin as a JPEG but hold no image data, so recognising the start is
    // not enough to pass.
    truncated.truncate(20);
    QTest::newRow("truncated jpeg") << truncated << false;
    // Begins with the two bytes that open a JPEG, then plain text. The hex escape ends at D8 only
    // because "n" is no hex digit; a text starting with a to f would be swallowed by it.
    QTest::newRow("garbage") << QByteArray("\xFF\xD8not a picture") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestDataControls::picturesDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    const QImage image = decodePicture(bytes);
    QCOMPARE(!image.isNull(), valid);
    // Only the coloured picture is 40 wide; the grey one, 16 wide, is checked for decoding alone.
    if (valid && image.width() == 40) {
        QCOMPARE(image.size(), QSize(40, 30));
        const QColor c = image.pixelColor(20, 15);
        // JPEG is lossy, so each channel may be off by up to 11: red passes from 189 to 211.
        QVERIFY(qAbs(c.red() - 200) < 12 && qAbs(c.green() - 30) < 12 && qAbs(c.blue() - 30) < 12);
    }
}

void TestDataControls::imageControlShowsAndLoads()
{
    Form f;
    auto *image = f.bound<DbImage>(QStringLiteral("PICTURE"));
    QVERIFY(image->image().isNull());
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QByteArray jpeg = encoded(picture, "JPG");
    QVERIFY(!image->loadPicture(jpeg)); // browsing
    f.ds.edit();
    // Editing alone is not enough: bytes that do not decode are refused too.
    QVERIFY(!image->loadPicture(QByteArray("no picture")));
    QVERIFY(image->loadPicture(jpeg));
    QCOMPARE(image->image().size(), QSize(8, 6));
    f.ds.post();
    // The field gets the very bytes that were loaded, not a picture encoded anew.
    QCOMPARE(f.ds.fieldByName("PICTURE")->toBytes(), jpeg);
    f.ds.edit();
    QVERIFY(image->clearPicture());
    QVERIFY(image->image().isNull());
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    // Lives for the whole run, so a message shown while no handler is set is recorded here.
    RecordingDialogPresenter presenter;
    TestDataControls test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datacontrols.moc"
