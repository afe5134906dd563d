// The data-aware edits: they follow the data set's state, filter and colour
// like the plain ones, write on leaving, keep to the field's GBK size, and
// the button edits put the field's value back on Escape.

#include "core/InputMethods.h"
#include "core/QZDBEdits.h"
#include "platform/ui/DialogPresenter.h"
#include "platform/data/Database.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "support/TempDataRoot.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtTest>

using namespace qz;

namespace {
// The name ties three things together: the database opened in initTestCase(), the query made in
// init() and the plain QSqlQuery checks. They must use the same name to reach the same data.
const QString kDb = QStringLiteral("QZCardDatabase");

// Types text key by key (QTest's key clicks take ASCII only).
void typeText(QWidget *w, const QString &text)
{
    // One key press and release is sent for each QChar. Qt::Key_unknown carries no key meaning, so
    // the edit has just the event's text to go by, which is how Chinese characters get in.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
} // namespace

// Runs data-aware edits against one real table row, with a fresh query, data source and window for
// each test. A test binds its edit, opens the query, shows the window, calls edit() on the query,
// types, and moves the focus to m_other to make the edit write its value. The row (1, '会员', 2.5)
// is shared by the tests, so they end an edit with cancel() and none of them saves a change. Focus
// has to be real, so showWindow() must succeed before focus() is used.
class TestDbEdits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void editFollowsStateAndFilters();
    void buttonEditEscapeRestores();
    void buttonEditWritesOnLeavingAndKeepsSize();
    void buttonEditRefusesWhatTheFieldCannotTake();
    void captionedDataKind();
    void comboFilters();
    void signsTypedAreCheckedOnLeavingAndSaving_data();
    void signsTypedAreCheckedOnLeavingAndSaving();

private:
    bool showWindow();
    void focus(QWidget *w);

    TempDataRoot *m_root = nullptr;
    platform::Query *m_query = nullptr;
    platform::DataSource *m_source = nullptr;
    QWidget *m_window = nullptr;
    // A plain line edit that takes the focus, so that the edit under test is left and writes its
    // value.
    QLineEdit *m_other = nullptr;
};

void TestDbEdits::initTestCase()
{
    m_root = new TempDataRoot;
    QString error;
    QVERIFY2(platform::Database::open(kDb, m_root->dataFolder(), "qzcard.sqlite", &error), qPrintable(error));
    QSqlQuery q(platform::Database::connection(kDb));
    // SQLite does not enforce the 10 in VARCHAR(10), so a length limit seen in the tests comes
    // from the edit side and not from the engine. fromUtf8 is needed for the Chinese name.
    for (const char *s : {"CREATE TABLE M (ID INTEGER PRIMARY KEY, NAME VARCHAR(10), N REAL)",
                          "INSERT INTO M VALUES (1, '会员', 2.5)"})
        QVERIFY2(q.exec(QString::fromUtf8(s)), qPrintable(q.lastError().text()));
}

void TestDbEdits::cleanupTestCase()
{
    // The connection is closed while the data root still exists, because the database file was
    // opened in that root's folder.
    platform::Database::close(kDb);
    delete m_root;
}

void TestDbEdits::init()
{
    m_query = new platform::Query;
    m_query->setConnectionName(kDb);
    // The query stays closed here. Each test opens it after binding its edit, so the edit has to
    // pick up the value from the opening itself.
    m_query->setSql("SELECT * FROM M ORDER BY ID");
    m_source = new platform::DataSource(m_query);
    m_window = new QWidget;
    new QVBoxLayout(m_window);
    m_other = new QLineEdit(m_window);
    m_window->layout()->addWidget(m_other);
}

void TestDbEdits::cleanup()
{
    // The order matters: the window goes first and takes the bound edits with it while their
    // source still exists, then the source goes before the query it was built on.
    delete m_window;
    delete m_source;
    // A failed QCOMPARE or QVERIFY returns from the test at once and skips its own cancel(), so
    // the query can still be editing here.
    if (m_query->isEditing())
        m_query->cancel();
    delete m_query;
}

bool TestDbEdits::showWindow()
{
    m_window->show();
    // Widgets get real focus events only in an active window, so this asks for activation and
    // waits. The result is false when the wait times out.
    QApplication::setActiveWindow(m_window);
    return QTest::qWaitForWindowActive(m_window);
}

void TestDbEdits::focus(QWidget *w)
{
    // With the Tab reason a QLineEdit selects its whole text on entering, so the next key typed
    // replaces it unless the cursor is moved first.
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

void TestDbEdits::editFollowsStateAndFilters()
{
    auto *edit = new TQZDBEdit(m_window);
    m_window->layout()->addWidget(edit);
    edit->setEditType(etFloat);
    edit->setDataSource(m_source);
    edit->setDataField("N");
    edit->setColor(Qt::white);
    m_query->open();
    QVERIFY(showWindow());

    QCOMPARE(edit->text(), QString("2.5"));
    // The call names QLineEdit to read the base class's own flag, the one that blocks typing. It
    // is set here because the open query is not being edited yet.
    QVERIFY(edit->QLineEdit::isReadOnly());
    // Numbers are typed without the input method, also once the edit opens
    // for editing (a line edit switches it with its read-only state).
    ApplyImeName(m_window, SystemInputMethodName);
    QVERIFY(!edit->testAttribute(Qt::WA_InputMethodEnabled));
    focus(edit);
    // The focus colour shows even though the query is still in browse and the edit is read-only.
    QCOMPARE(edit->color(), edit->colorOnFocus());
    QCOMPARE(edit->maxLength(), 16);

    // Nothing is called on the edit between this line and the next check: the query's change of
    // state alone must unlock it.
    m_query->edit();
    QVERIFY(!edit->QLineEdit::isReadOnly());
    QVERIFY(!edit->testAttribute(Qt::WA_InputMethodEnabled));
    edit->selectAll();
    QTest::keyClicks(edit, "7");
    // The 7 has replaced the selected 2.5. Of these four keys the first comma becomes the decimal
    // point, 5 is kept, and the second comma and the x are dropped, which leaves 7.5.
    QTest::keyClicks(edit, ",5,x");
    QCOMPARE(edit->text(), QString("7.5"));
    focus(m_other);
    QCOMPARE(edit->color(), QColor(Qt::white));
    QCOMPARE(m_query->fieldByName("N")->toDouble(), 7.5);
    m_query->cancel();
    // Cancelling puts 2.5 back in the field, and the edit shows it without being entered again.
    QCOMPARE(edit->text(), QString("2.5"));
}

void TestDbEdits::buttonEditEscapeRestores()
{
    auto *edit = new TQZDBComboEdit(m_window);
    m_window->layout()->addWidget(edit);
    edit->SetDataSource(m_source);
    edit->SetDataField("NAME");
    m_query->open();
    QVERIFY(showWindow());

    QCOMPARE(edit->text(), QString("会员"));
    QVERIFY(edit->QLineEdit::isReadOnly()); // browse
    m_query->edit();
    QVERIFY(!edit->QLineEdit::isReadOnly());
    focus(edit);
    // Entering by Tab selected the text, so without this move "ab" would replace 会员 instead of
    // following it.
    edit->setCursorPosition(edit->text().size());
    QTest::keyClicks(edit, "ab");
    QCOMPARE(edit->text(), QString("会员ab"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->text(), QString("会员"));
    QCOMPARE(edit->selectedText(), QString("会员"));
    // After Escape nothing is waiting to be written, so leaving the edit below keeps the field at
    // 会员.
    QVERIFY(!edit->hasPendingInput());
    focus(m_other);
    QCOMPARE(m_query->fieldByName("NAME")->text(), QString("会员"));

    // The button works in browse as well, and Alt+Down clicks it once.
    m_query->cancel();
    // The spy is set up after cancel(), when the edit is read-only again, so the one click counted
    // comes from browse.
    QSignalSpy spy(edit, &TQZCustomComboEdit::buttonClicked);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(spy.count(), 1);
}

void TestDbEdits::buttonEditWritesOnLeavingAndKeepsSize()
{
    auto *edit = new TQZDBComboEdit(m_window);
    m_window->layout()->addWidget(edit);
    edit->SetDataSource(m_source);
    edit->SetDataField("NAME");
    m_query->open();
    QVERIFY(showWindow());
    m_query->edit();
    focus(edit);
    // The old name must be selected so that typing replaces it. Otherwise its 4 bytes would count
    // towards the 10 and fewer new characters would fit.
    edit->selectAll();
    typeText(edit, "一二三四五六"); // 12 GBK bytes: the sixth does not fit
    QCOMPARE(edit->text(), QString("一二三四五"));
    focus(m_other);
    QCOMPARE(m_query->fieldByName("NAME")->text(), QString("一二三四五"));

    // DirectInput off: no typing even while editing.
    edit->setDirectInput(false);
    // Entering by Tab selects the text, so an "x" that got through would replace all five
    // characters and be easy to see.
    focus(edit);
    QTest::keyClicks(edit, "x");
    QCOMPARE(edit->text(), QString("一二三四五"));
    m_query->cancel();
}

void TestDbEdits::buttonEditRefusesWhatTheFieldCannotTake()
{
    auto *edit = new TQZDBComboEdit(m_window);
    m_window->layout()->addWidget(edit);
    edit->SetDataSource(m_source);
    // No edit type is set in this test. What may be typed follows from the bound field N, which is
    // REAL: the "a" of "1a2.5" is dropped and 12.5 remains.
    edit->SetDataField("N");
    m_query->open();
    QVERIFY(showWindow());
    m_query->edit();
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "1a2.5");
    QCOMPARE(edit->text(), QString("12.5"));
    focus(m_other);
    QCOMPARE(m_query->fieldByName("N")->toDouble(), 12.5);
    m_query->cancel();
}

void TestDbEdits::captionedDataKind()
{
    auto *edit = new TQZLDBComboEdit(m_window);
    m_window->layout()->addWidget(edit);
    edit->setButtonCaption("%");
    edit->SetDataSource(m_source);
    edit->SetDataField("N");
    m_query->open();
    QVERIFY(showWindow());
    QCOMPARE(edit->text(), QString("2.5"));
    QVERIFY(edit->QLineEdit::isReadOnly());
    m_query->edit();
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "30");
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->text(), QString("2.5"));
    // The same keys are typed again after Escape, to show that the edit still takes input and
    // writes it: 30 reaches the field as 30.0.
    edit->selectAll();
    QTest::keyClicks(edit, "30");
    focus(m_other);
    QCOMPARE(m_query->fieldByName("N")->toDouble(), 30.0);
    m_query->cancel();
}

void TestDbEdits::comboFilters()
{
    auto *combo = new TQZDBComboBox(m_window);
    m_window->layout()->addWidget(combo);
    combo->setEditType(etInteger);
    combo->setDataSource(m_source);
    combo->setDataField("N");
    m_query->open();
    QVERIFY(showWindow());
    m_query->edit();
    focus(combo);
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, "4");
    // The 4 has replaced the selected 2.5. The integer filter then drops x and a and keeps 2,
    // giving 42.
    QTest::keyClicks(combo, "x2a");
    QCOMPARE(combo->currentText(), QString("42"));
    focus(m_other);
    QCOMPARE(m_query->fieldByName("N")->toDouble(), 42.0);
    m_query->cancel();
}

void TestDbEdits::signsTypedAreCheckedOnLeavingAndSaving_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<QString>("typed");
    QTest::newRow("integer #") << etInteger << "12#";
    QTest::newRow("integer $") << etInteger << "$5";
    QTest::newRow("float %") << etFloat << "2.5%";
    QTest::newRow("float apostrophe") << etFloat << "1'000";
}

// The number edits let "#", "$", "%" and the apostrophe through; a value
// that is then no number is refused when the edit writes it to its field,
// on leaving and before a save, and the stored value stays.
void TestDbEdits::signsTypedAreCheckedOnLeavingAndSaving()
{
    QFETCH(TEditTypes, type);
    QFETCH(QString, typed);
    // Collects the messages in a list, where the checks below count and read them.
    platform::RecordingDialogPresenter presenter;
    auto *edit = new TQZDBEdit(m_window);
    m_window->layout()->addWidget(edit);
    edit->setEditType(type);
    edit->setDataSource(m_source);
    edit->setDataField("N");
    m_query->open();
    QVERIFY(showWindow());
    m_query->edit();
    focus(edit);
    edit->selectAll();
    // Clears the text first. A key typed over a full selection can pass unfiltered, as
    // tst_edits.cpp shows for TQZEdit, and here each typed character should meet the filter.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);

    focus(m_other);
    QCOMPARE(presenter.messages.size(), 1);
    QVERIFY2(presenter.texts().first().contains(typed), qPrintable(presenter.texts().first()));
    QCOMPARE(m_query->fieldByName("N")->toDouble(), 2.5);
    // Lets work queued while the value was refused run before the focus is checked.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit)); // the focus comes back

    presenter.clear();
    // The refused text is still in the edit, so saving must throw. The query stays in editing,
    // which gives the user a chance to correct the value.
    QVERIFY_THROWS_EXCEPTION(std::exception, m_query->post());
    QVERIFY(m_query->isEditing());
    m_query->cancel();
    // Reads the table directly instead of through the query's own record, to prove that nothing
    // reached the database.
    QSqlQuery q(platform::Database::connection(kDb));
    QVERIFY(q.exec("SELECT N FROM M WHERE ID = 1") && q.next());
    QCOMPARE(q.value(0).toDouble(), 2.5);
}

// QTEST_MAIN is needed because widgets require a QApplication.
QTEST_MAIN(TestDbEdits)
#include "tst_dbedits.moc"
