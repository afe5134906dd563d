// The birthday search: the day window (today, ahead, back, its limits), the
// region condition (a region with every region below it, all at the root),
// the order of the list, members without a usable birthday, the stored
// setting, the dialog's messages, and that nothing is written to the
// member table.

#include "care/BirthdaySearch.h"
#include "care/TFindBirthdayForm.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/RegistryValues.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Birthday.h"
#include "support/ProgramFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using support::exec;

namespace {

QString value(const QString &sql)
{
    return qz::GetSQLValue(qz::QZCardDatabase, sql);
}

// A member with the birthday (DATE_FIELD2) given.
void addMember(const QString &id, const QString &region, const QVariant &birthday)
{
    // The record id and the name are both derived from `id` ("R" + id, "会员" + id), so a test that
    // knows just the id can also check the other copied columns. `birthday` is a QVariant so that
    // a NULL, a free text or a number can be stored as well as a date.
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, "
                        "DATE_FIELD2) VALUES (?, ?, ?, ?, ?)"),
         {region, QStringLiteral("R") + id, id, QStringLiteral("会员") + id, birthday});
}

// Born in 1988, the birthday `offset` days from today.
QString bornDaysFromToday(int offset)
{
    // The day is moved in the current year first and the year swapped afterwards. 1988 is a leap
    // year, so a day that lands on 29 February stays a valid date; in a common year the QDate
    // would be invalid and the text empty.
    const QDate d = QDate::currentDate().addDays(offset);
    return QDate(1988, d.month(), d.day()).toString(QStringLiteral("yyyy-MM-dd"));
}

// Collects the ids in the row order of the query, so comparing the result checks the sorting as
// well as the members found. The query is left at its end.
QStringList listed(TQZQuery &q)
{
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fieldValue(QStringLiteral("CLIENT_ID")).toString();
    return out;
}

} // namespace

class TestBirthday : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dayWindow_data();
    void dayWindow();
    void limits_data();
    void limits();
    void settingWrittenOnChange();
    void regionAndOrder();
    void unusableBirthdaysSkipped();
    void storedBirthdaysOverTheYearAndLeapDays_data();
    void storedBirthdaysOverTheYearAndLeapDays();
    void checksComeBack();

private:
    // The dialog gets a plain pointer to `m_result`, so it has to be gone before cleanup() resets
    // that query. The tests ensure this by holding the dialog in a local variable.
    std::unique_ptr<TFindBirthdayForm> makeDialog()
    {
        auto form = std::make_unique<TFindBirthdayForm>();
        form->ResultQuery = m_result.get();
        form->show();
        return form;
    }
    // Declared before `m_presenter`, whose initialiser points into it, and before `m_result`,
    // which is therefore destroyed ahead of the fixture.
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
    std::unique_ptr<TQZQuery> m_result;
};

void TestBirthday::init()
{
    // Qt Test calls init() and cleanup() around every test function and every data row, so rows
    // cannot see each other's members. The state is reset first because the lines below set
    // globals of their own.
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter->dialogHandler = nullptr; // every test starts without one
    // Has to name the column that addMember() fills.
    qz::BirthdayFieldName = QStringLiteral("DATE_FIELD2");
    m_result = std::make_unique<TQZQuery>();
    m_result->setConnectionName(qz::QZCardDatabase);
    m_result->SetTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    // The query is tied to the member table itself. With cached updates, rows posted to it stay in
    // memory until applied, which is what the row count at the end of dayWindow() relies on.
    m_result->setCachedUpdates(true);
}

void TestBirthday::cleanup()
{
    // The query uses the fixture's connection, so it is released before the database closes.
    m_result.reset();
    m_fixture.closeDatabase();
}

// In the ids, A means ahead, B means back, and the number is the distance in days. Both ends of a
// window count: 7 includes A07 but not A08. Today's A00 belongs to backward windows too.
void TestBirthday::dayWindow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("today") << QStringLiteral("0") << QStringList{"A00"};
    QTest::newRow("empty counts as 0") << QString() << QStringList{"A00"};
    QTest::newRow("not a number counts as 0") << QStringLiteral("x") << QStringList{"A00"};
    QTest::newRow("next 7") << QStringLiteral("7") << QStringList{"A00", "A03", "A07"};
    QTest::newRow("last 7") << QStringLiteral("-7") << QStringList{"A00", "B03", "B07"};
    QTest::newRow("next 31") << QStringLiteral("31") << QStringList{"A00", "A03", "A07", "A08", "A31"};
    QTest::newRow("last 31") << QStringLiteral("-31") << QStringList{"A00", "B03", "B07", "B08", "B31"};
}

void TestBirthday::dayWindow()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    // The members at 32 days lie one day beyond the widest window and must not appear in any row.
    // Padding to two digits (3 becomes A03) makes text order equal to numeric order. Today is
    // added here and not in the second loop, giving 6 + 5 = 11 members.
    for (int d : {0, 3, 7, 8, 31, 32})
        addMember(QStringLiteral("A%1").arg(d, 2, 10, QLatin1Char('0')), QStringLiteral("G001"), bornDaysFromToday(d));
    for (int d : {3, 7, 8, 31, 32})
        addMember(QStringLiteral("B%1").arg(d, 2, 10, QLatin1Char('0')), QStringLiteral("G001"), bornDaysFromToday(-d));
    auto form = makeDialog();
    QCOMPARE(form->QZEdit1->text(), QStringLiteral("0"));
    QCOMPARE(form->LabelToday->text(), TFindBirthdayForm::TodayText(QDate::currentDate()));
    form->QZEdit1->setText(typed);
    form->Button_Find->click();
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(listed(*m_result), expected);
    QCOMPARE(form->FoundCount, QString::number(expected.size()));
    QCOMPARE(m_presenter->texts(),
             QStringList{QStringLiteral("会员生日查找完成，找到 %1 个过生日的会员").arg(expected.size())});
    QVERIFY(!form->ProgressBar1->isVisible());
    // Nothing of the list reaches the member table.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")), QStringLiteral("11"));
}

// One step past either end; dayWindow_data() covers 31 and -31, which are accepted.
void TestBirthday::limits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("32") << QStringLiteral("32") << QStringLiteral("必须输入指定的天数不能大于31天");
    QTest::newRow("-32") << QStringLiteral("-32") << QStringLiteral("必须输入指定的天数不能小于-31天");
}

void TestBirthday::limits()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    auto form = makeDialog();
    form->QZEdit1->setText(typed);
    form->Button_Find->click();
    QCOMPARE(m_presenter->texts(), QStringList{message});
    QVERIFY(form->isVisible());
    // A refused number leaves the remembered window as it was. The query is new from init(), so
    // its being inactive shows that no search was started.
    QCOMPARE(qz::BirthdayWindowDays, 0);
    QVERIFY(!m_result->isActive());
}

void TestBirthday::settingWrittenOnChange()
{
    auto form = makeDialog();
    form->QZEdit1->setText(QStringLiteral("5"));
    form->Button_Find->click();
    QCOMPARE(qz::BirthdayWindowDays, 5);
    QCOMPARE(qz::ReadRegString(TFindBirthdayForm::SettingName), QStringLiteral("5"));

    // The same N again does not write the setting.
    QVERIFY(qz::WriteRegValue(TFindBirthdayForm::SettingName, QStringLiteral("kept")));
    // The stored text is now "kept", which a search would replace with "5" if it wrote the setting
    // again. Reopening the same dialog must still offer the 5 searched before.
    form->hide();
    form->show();
    QCOMPARE(form->QZEdit1->text(), QStringLiteral("5"));
    form->Button_Find->click();
    QCOMPARE(qz::ReadRegString(TFindBirthdayForm::SettingName), QStringLiteral("kept"));

    // A new program run starts at 0, whatever was searched before.
    qz::resetGlobalState();
    auto fresh = makeDialog();
    QCOMPARE(fresh->QZEdit1->text(), QStringLiteral("0"));
}

void TestBirthday::regionAndOrder()
{
    // R1 contains R11, which contains R111; R2 stands beside them. A search in R1 must therefore
    // go down two levels.
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME) VALUES "
                        "('R1', 'G001', '东区'), ('R11', 'R1', '东一'), ('R111', 'R11', '东一甲'), ('R2', 'G001', '西区')"));
    const QString today = bornDaysFromToday(0);
    // Added out of order (5, 1, 3, 2, 4), so a sorted list cannot be mere insertion order.
    addMember(QStringLiteral("M5"), QStringLiteral("R111"), today);
    addMember(QStringLiteral("M1"), QStringLiteral("R1"), today);
    addMember(QStringLiteral("M3"), QStringLiteral("R2"), today);
    addMember(QStringLiteral("M2"), QStringLiteral("R11"), today);
    addMember(QStringLiteral("M4"), QStringLiteral("G001"), today);

    // The root gives an empty condition, which leaves the scan unrestricted.
    QVERIFY(care::BirthdayRegionCondition(QStringLiteral("G001")).isEmpty());
    QCOMPARE(care::ScanBirthdays(m_result.get(), nullptr, QString(), 0), 5);
    QCOMPARE(listed(*m_result), (QStringList{"M1", "M2", "M3", "M4", "M5"}));
    // The same query is scanned repeatedly. The count falls from 5 to 3 to 1, so a scan replaces
    // the earlier list instead of adding to it.
    QCOMPARE(care::ScanBirthdays(m_result.get(), nullptr, care::BirthdayRegionCondition(QStringLiteral("R1")), 0), 3);
    QCOMPARE(listed(*m_result), (QStringList{"M1", "M2", "M5"}));
    QCOMPARE(care::BirthdayRegionCondition(QStringLiteral("R2")), QStringLiteral(" CLIENT_REGION_ID = 'R2' "));
    QCOMPARE(care::ScanBirthdays(m_result.get(), nullptr, care::BirthdayRegionCondition(QStringLiteral("R2")), 0), 1);
    QCOMPARE(listed(*m_result), QStringList{"M3"});

    // The dialog searches the region it is given, with its progress.
    int steps = 0, members = 0;
    care::BirthdayScanProgress progress;
    progress.start = [&](int total) { members = total; };
    progress.step = [&] { ++steps; };
    care::ScanBirthdays(m_result.get(), nullptr, care::BirthdayRegionCondition(QStringLiteral("R11")), 0, progress);
    QCOMPARE(listed(*m_result), (QStringList{"M2", "M5"}));
    // The total covers the members within the region condition, here M2 in R11 and M5 in R111, not
    // the five in the table.
    QCOMPARE(members, 2);
    QCOMPARE(steps, 2);
}

void TestBirthday::unusableBirthdaysSkipped()
{
    addMember(QStringLiteral("M1"), QStringLiteral("G001"), bornDaysFromToday(0));
    addMember(QStringLiteral("M2"), QStringLiteral("G001"), QVariant());
    addMember(QStringLiteral("M3"), QStringLiteral("G001"), QStringLiteral("不是日期"));
    addMember(QStringLiteral("M4"), QStringLiteral("G001"), bornDaysFromToday(0));
    // Even the widest window leaves out the NULL and the text that is no date, and neither stops
    // the scan before M4.
    QCOMPARE(care::ScanBirthdays(m_result.get(), nullptr, QString(), 31), 2);
    QCOMPARE(listed(*m_result), (QStringList{"M1", "M4"}));

    // Without a birthday column nobody is listed.
    qz::BirthdayFieldName.clear();
    QCOMPARE(care::ScanBirthdays(m_result.get(), nullptr, QString(), 0), 0);
    // Finding nobody still leaves an open, empty query that can be walked, unlike the refused
    // input in limits().
    QVERIFY(m_result->isActive());
}

void TestBirthday::storedBirthdaysOverTheYearAndLeapDays_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("window");
    QTest::addColumn<QStringList>("expected");
    // The window runs to 4 January, so A3 is in and A4 (5 January) is out. B6 would fall on 2
    // January but is not listed, as its month and day lack the leading zeros.
    QTest::newRow("28 Dec, next 7: over the year end") << QDate(2026, 12, 28) << 7
                                                       << QStringList{"A1", "A3", "A5", "A6"};
    // The window starts on 27 December, which brings in A2.
    QTest::newRow("3 Jan, last 7: back over the year end") << QDate(2027, 1, 3) << -7
                                                           << QStringList{"A1", "A2", "A5", "A6"};
    // In a common year a 29 February birthday is kept on the 28th, so A8 joins A9. In the leap
    // year of the next row A8 stands alone on its own day.
    QTest::newRow("28 Feb of a common year") << QDate(2027, 2, 28) << 0 << QStringList{"A8", "A9"};
    QTest::newRow("29 Feb of a leap year") << QDate(2028, 2, 29) << 0 << QStringList{"A8"};
    // Reaches back to 28 February and so finds A8 through the same rule. A7, with a 29 February
    // that 1990 did not have, stays out.
    QTest::newRow("1 Mar of a common year, last 1") << QDate(2027, 3, 1) << -1 << QStringList{"A8", "A9", "B5"};
}

// The members listed are those the member-by-member birthday test accepts,
// whatever form the stored value has.
void TestBirthday::storedBirthdaysOverTheYearAndLeapDays()
{
    QFETCH(QDate, today);
    QFETCH(int, window);
    QFETCH(QStringList, expected);
    const QList<QPair<QString, QVariant>> members{
        {"A1", "1990-12-28"},
        {"A2", "1990-12-27"},
        {"A3", "1985-01-04"},
        {"A4", "1985-01-05"},
        {"A5", " 1990-12-30 "},        // blanks around it
        {"A6", "1990-12-29 08:30:00"}, // with a time
        {"A7", "1990-02-29"},          // no such day
        {"A8", "2000-02-29"},
        {"A9", "2001-02-28"},
        {"B1", qlonglong(19901228)},   // a number, no date
        {"B2", "不是日期"},
        {"B3", QVariant()},
        {"B4", ""},
        {"B5", "1990-03-01"},
        {"B6", "1990-1-2"},
    };
    QStringList tested;
    for (const auto &m : members) {
        addMember(m.first, QStringLiteral("G001"), m.second);
        // A value that cannot be converted throws here; the member then counts as not accepted and
        // the loop goes on. The ids are added in ascending order, so `tested` can be compared
        // directly with the sorted list.
        try {
            if (shell::IsBirthdayInWindow(m.second.toString(), today, window))
                tested << m.first;
        } catch (const platform::ConversionError &) {
        }
    }
    // Passing `today` makes the result independent of the day the test runs.
    QCOMPARE(care::ScanBirthdays(m_result.get(), nullptr, QString(), window, {}, today), int(expected.size()));
    QCOMPARE(listed(*m_result), expected);
    QCOMPARE(listed(*m_result), tested);
    // The copies hold the member's columns.
    QVERIFY(m_result->locate(QStringLiteral("CLIENT_ID"), expected.last()));
    QCOMPARE(m_result->fieldValue(QStringLiteral("CLIENT_NAME")).toString(), QStringLiteral("会员") + expected.last());
    QCOMPARE(m_result->fieldValue(QStringLiteral("CLIENT_RECORD_ID")).toString(), QStringLiteral("R") + expected.last());
}

void TestBirthday::checksComeBack()
{
    auto checks = qz::newCheckDataArray(2);
    (*checks)[0].Message = QStringLiteral("会员编号重复");
    try {
        // The guard empties the shared array while it lives and refills it in its destructor. The
        // exception leaves the block on purpose: `off` is destroyed during unwinding, before the
        // handler runs, so the checks must be back even when a search is aborted.
        care::BirthdayChecksOff off(checks);
        QVERIFY(checks->isEmpty());
        throw platform::Abort();
    } catch (const platform::Abort &) {
    }
    // Two entries were made and one was given a message, so this checks the number of entries as
    // well as their content.
    QCOMPARE(checks->size(), 2);
    QCOMPARE(checks->at(0).Message, QStringLiteral("会员编号重复"));
}

QTEST_MAIN(TestBirthday)
#include "tst_birthday.moc"
