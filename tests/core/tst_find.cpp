// The find dialogs: the condition builder over every kind (quoting, numbers,
// the SQLite date spellings run on a real table), and both dialogs driven
// through their controls.

#include "core/FindCondition.h"
#include "core/FindDialogs.h"
#include "core/QZComboEdit.h"
#include "core/QZEdits.h"
#include "core/TDateForm.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace qz;

// Tests how a search is turned into SQL, from the bare builder up to the windows the user works
// with. The table-driven tests feed buildFindCondition() a field, relation and value and compare
// the SQL or the refusal text, and some run the SQL on a small SQLite table that is filled once
// for the whole run. The dialog tests install a presenter whose handler is called in place of
// showing the window; it works the controls and returns the dialog result. After Execute() they
// read the conditions from the dialog object, which keeps them between runs.
Q_DECLARE_METATYPE(qz::TSqlType)

namespace {

const QString kDb = QStringLiteral("QZCardDatabase");
const QString kValueMissing = QStringLiteral("必须有一个查找的值");
const QString kPickMissing = QStringLiteral("必须从弹出的窗口里选择一个值");
const QString kDateFormat = QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");

// The expected SQL for the parts of a date in column D, compared letter for letter. strftime()
// gives text such as '08', and the cast makes it the number 8 for the arithmetic around it.
const QString Y = QStringLiteral("CAST(strftime('%Y',A.D) AS INTEGER)");
const QString M = QStringLiteral("CAST(strftime('%m',A.D) AS INTEGER)");
const QString Dd = QStringLiteral("CAST(strftime('%d',A.D) AS INTEGER)");

// The alias is fixed to A, so any query that runs such a condition has to name its table A as
// well. What the last argument means depends on the kind: the choices of a B field, the caption of
// a Y field, or the column an ES field compares.
TFieldsData field(const QString &name, const QString &caption, const QString &kind, const QString &type,
                  const QString &second = {})
{
    TFieldsData f;
    f.FieldName = name;
    f.DisplayName = caption;
    f.FindKind = kind;
    f.FieldType = type;
    f.FindText = second;
    f.FindAlias = "A";
    return f;
}

// The find window's parts, found by their object names.
template <class T>
T *part(QDialog *d, const char *name)
{
    // Gives null when no child has this name and type. The helpers below use the result unchecked,
    // so the names here must match those set in the window.
    return d->findChild<T *>(QString::fromLatin1(name));
}

void chooseField(QDialog *d, const QString &caption)
{
    // Changing the index also makes the window react as it would to the user's choice. A caption
    // that is not in the list gives index -1, which clears the selection instead of failing here,
    // so a typing mistake only shows up in later checks.
    auto *box = part<QComboBox>(d, "ComboBox1");
    box->setCurrentIndex(box->findText(caption));
}

void chooseRelation(QDialog *d, const QString &caption)
{
    auto *box = part<QComboBox>(d, "ComboBox2");
    box->setCurrentIndex(box->findText(caption));
}

// Keeps the order of the list, so the comparisons check the order the user sees as well as the
// entries.
QStringList items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestFind : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void condition_data();
    void condition();
    void bfTemplateIsNotCut();
    void yearThatIsNoNumber();
    void conditionsRunOnSqlite_data();
    void conditionsRunOnSqlite();
    void cleaning_data();
    void cleaning();

    void likeLeavesForNumbers();
    void threeConditionsRemoveFirst();
    void refusalsKeepTheWindowOpen();
    void allData();
    void pickedKinds();
    void datePickerFillsThePickerBox();
    void yearAndMonth();
    void secondRunShowsPreviousConditions();
    void simpleDialog();
    void simpleDialogKeys();

private:
    TFieldsDataArrayPtr sampleFields();
    // Created in initTestCase() and deleted in cleanupTestCase(), because the folder with the
    // database file has to outlast all the tests that use the connection.
    TempDataRoot *m_root = nullptr;
};

void TestFind::initTestCase()
{
    m_root = new TempDataRoot;
    QString error;
    // Qt Test runs none of the test functions when initTestCase() fails, so a database that cannot
    // be opened is reported once, here.
    QVERIFY2(platform::Database::open(kDb, m_root->dataFolder(), "qzcard.sqlite", &error), qPrintable(error));
    QSqlQuery q(platform::Database::connection(kDb));
    // The rows are chosen for their edges: row 2 has a time after the date, row 3 has a negative
    // number and no month text, and rows 4 to 7 have neither dates nor numbers, so date and number
    // conditions must pass them by.
    for (const char *s : {
             "CREATE TABLE T (ID TEXT, NAME TEXT, D TEXT, N REAL, YM TEXT)",
             "INSERT INTO T VALUES ('1', 'O''Brien', '2000-08-08', 5, '2000年08月'),"
             " ('2', '王五', '2000-12-31 10:20:30', 12.5, '2000年12月'), ('3', '赵六', '2001-01-01', -1, NULL),"
             // Names with the characters LIKE takes as wildcards or escape.
             " ('4', '500', NULL, NULL, NULL), ('5', '50%', NULL, NULL, NULL), ('6', '5_0x', NULL, NULL, NULL),"
             " ('7', 'a\\b', NULL, NULL, NULL)",
         })
        QVERIFY2(q.exec(QString::fromUtf8(s)), qPrintable(q.lastError().text()));
}

void TestFind::cleanupTestCase()
{
    // The connection goes first, as its file lies in the folder that m_root stands for.
    platform::Database::close(kDb);
    delete m_root;
}

void TestFind::condition_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("id"); // the pick: ID, and as shown the value itself
    // A column of this type needs the metatype declaration at the top of the file; the same goes
    // for fetching it in condition().
    QTest::addColumn<TSqlType>("flavour");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error");

    const TSqlType S = urStandard;
    // For kind T the field type decides the form: text is quoted and a number is written bare. The
    // value is trimmed first, so " -12.5 " becomes -12.5.
    QTest::newRow("T text") << "T" << "C" << "NAME" << "" << "=" << "王五" << "" << S << false
                            << "A.NAME = '王五'" << "";
    QTest::newRow("T quote doubled") << "T" << "C" << "NAME" << "" << "=" << "O'Brien" << "" << S << false
                                     << "A.NAME = 'O''Brien'" << "";
    // The quote is doubled and the whole is put between percent signs, so a'b gives '%a''b%'. With
    // Like even a number field gets a quoted pattern, as the next row shows.
    QTest::newRow("T like") << "T" << "C" << "NAME" << "" << "Like" << "a'b" << "" << S << false
                            << "A.NAME Like '%a''b%'" << "";
    QTest::newRow("T like on number") << "T" << "N" << "N" << "" << "Like" << "12" << "" << S << false
                                      << "A.N Like '%12%'" << "";
    QTest::newRow("T number") << "T" << "N" << "N" << "" << ">=" << " -12.5 " << "" << S << false
                              << "A.N >= -12.5" << "";
    // Numbers go into the SQL without quotes, so anything that is not a complete number has to be
    // refused. Otherwise "1 OR 1=1" in the next row would become part of the condition itself.
    QTest::newRow("T not a number") << "T" << "N" << "N" << "" << "=" << "12a" << "" << S << false << ""
                                    << kValueMissing;
    QTest::newRow("T injection refused") << "T" << "N" << "N" << "" << "=" << "1 OR 1=1" << "" << S << false
                                         << "" << kValueMissing;
    QTest::newRow("T two points") << "T" << "N" << "N" << "" << "=" << "1.2.3" << "" << S << false << ""
                                  << kValueMissing;
    QTest::newRow("T empty") << "T" << "C" << "NAME" << "" << "=" << "  " << "" << S << false << ""
                             << kValueMissing;
    // Kind T refuses a date field even when the date is well formed; dates are handled by the D
    // kinds.
    QTest::newRow("T date field bare") << "T" << "D" << "D" << "" << "=" << "2000-08-08" << "" << S << false
                                       << "" << kValueMissing;
    // For this flavour a missing number counts as 0, which changes what matches: a NULL then
    // satisfies "= 0". Text fields and the simple dialog get the plain comparison, as the next two
    // rows show.
    QTest::newRow("T isnull for server") << "T" << "N" << "N" << "" << "=" << "5" << "" << urSql_Server << false
                                         << "ISNULL(A.N,0) = 5" << "";
    QTest::newRow("T server text") << "T" << "C" << "NAME" << "" << "=" << "x" << "" << urSql_Server << false
                                   << "A.NAME = 'x'" << "";
    QTest::newRow("T server simple") << "T" << "N" << "N" << "" << "=" << "5" << "" << urSql_Server << true
                                     << "A.N = 5" << "";
    QTest::newRow("LT") << "LT" << "C" << "NAME" << "" << "<>" << "x" << "" << S << false << "A.NAME <> 'x'"
                        << "";
    // The field name itself holds a subquery that is still open, and the builder adds the
    // comparison and the closing bracket. The trailing space is part of the expected text: the
    // full form has it here, the simple form and LDT do not.
    QTest::newRow("LS") << "LS" << "C" << "ID IN (SELECT ID FROM T WHERE NAME" << "" << "=" << "x" << ""
                        << S << false << "A.ID IN (SELECT ID FROM T WHERE NAME = 'x') " << "";
    QTest::newRow("LS simple") << "LS" << "C" << "ID IN (SELECT ID FROM T WHERE NAME" << "" << "=" << "x"
                               << "" << S << true << "A.ID IN (SELECT ID FROM T WHERE NAME = 'x')" << "";
    QTest::newRow("DT") << "DT" << "N" << "N" << "" << "<=" << "7" << "" << S << false << "A.N <= 7" << "";
    QTest::newRow("LDT") << "LDT" << "C" << "ID IN (SELECT ID FROM T WHERE NAME" << "" << "=" << "x" << ""
                         << S << false << "A.ID IN (SELECT ID FROM T WHERE NAME = 'x')" << "";
    QTest::newRow("DSF") << "DSF" << "C" << "NAME" << "" << "Like" << "x" << "" << S << false
                         << "A.NAME Like '%x%'" << "";
    // The subquery is put together from the table and columns that condition() sets for every row.
    // The outer column is not the field's own name: the next row has the field D and still gives
    // A.ID.
    QTest::newRow("DS text") << "DS" << "C" << "NAME" << "ID" << "=" << "x'y" << "" << S << false
                             << "A.ID IN (SELECT ID FROM QZ_T WHERE NAME = 'x''y') " << "";
    // Unlike kind T, this kind accepts a date and compares it as quoted text, whereas the number
    // row below still insists on a number.
    QTest::newRow("DS date quoted") << "DS" << "D" << "D" << "ID" << ">=" << "2000-01-01" << "" << S << false
                                    << "A.ID IN (SELECT ID FROM QZ_T WHERE NAME >= '2000-01-01') " << "";
    QTest::newRow("DS number") << "DS" << "N" << "N" << "ID" << "=" << "x" << "" << S << false << ""
                               << kValueMissing;
    // The day is compared as one number: 10000 * 2000 + 100 * 8 + 8 = 20000808. A time stored
    // after the date therefore plays no part.
    QTest::newRow("D date field") << "D" << "D" << "D" << "" << ">=" << "2000-08-08" << "" << S << false
                                  << "(10000 * " + Y + " +100 * " + M + ") + " + Dd + " >= 20000808" << "";
    // When the column holds text, the date is compared as a string. That gives the right order
    // because the format has a fixed width with the year first.
    QTest::newRow("D text field") << "D" << "C" << "D" << "" << "=" << "2000-08-08" << "" << S << false
                                  << "A.D = '2000-08-08'" << "";
    QTest::newRow("D empty") << "D" << "D" << "D" << "" << "=" << "" << "" << S << false << ""
                             << "必须有一个查找的日期";
    // Month and day need two digits. The row after this one has the right shape but names a day
    // that does not exist, so both the form and the calendar are checked.
    QTest::newRow("D short") << "D" << "D" << "D" << "" << "=" << "2000-8-8" << "" << S << false << ""
                             << kDateFormat;
    QTest::newRow("D no such day") << "D" << "D" << "D" << "" << "=" << "2000-02-30" << "" << S << false << ""
                                   << kDateFormat;
    // The format check also covers the text variant, where the value would otherwise end up
    // between quotes.
    QTest::newRow("D injection") << "D" << "C" << "D" << "" << "=" << "x' OR 'a" << "" << S << false << ""
                                 << kDateFormat;
    // The date arithmetic depends on the flavour: this one compares the column directly with a
    // quoted date, and the next one builds the same number with YEAR, MONTH and DAY.
    QTest::newRow("D server") << "D" << "D" << "D" << "" << "=" << "2000-08-08" << "" << urSql_Server << false
                              << "A.D = '2000-08-08'" << "";
    QTest::newRow("D access") << "D" << "D" << "D" << "" << "=" << "2000-08-08" << "" << urAccess << false
                              << "(10000 * YEAR(A.D) +100 * MONTH(A.D)) + DAY(A.D) = 20000808" << "";
    // Here the field name holds the open subquery and the second text names the date column inside
    // it. That inner column is written without the alias.
    QTest::newRow("DLS") << "DLS" << "D" << "ID IN (SELECT ID FROM T WHERE" << "D" << "<=" << "2000-12-31" << ""
                         << S << false
                         << "A.ID IN (SELECT ID FROM T WHERE (10000 * CAST(strftime('%Y',D) AS INTEGER) +100 * "
                            "CAST(strftime('%m',D) AS INTEGER)) + CAST(strftime('%d',D) AS INTEGER) <= 20001231)"
                         << "";
    // The list of choices only serves the window and leaves no trace in the SQL.
    QTest::newRow("B") << "B" << "C" << "NAME" << "男;女" << "=" << "男" << "" << S << false << "A.NAME = '男'"
                       << "";
    QTest::newRow("BLS") << "BLS" << "C" << "ID IN (SELECT ID FROM T WHERE NAME" << "" << "=" << "x" << "" << S
                         << false << "A.ID IN (SELECT ID FROM T WHERE NAME = 'x') " << "";
    QTest::newRow("S number") << "S" << "N" << "N" << "" << "<>" << "3" << "" << S << false << "A.N <> 3" << "";
    // The comparison uses the picked ID and the column from the second text; the shown value 王五
    // does not appear. The ID is quoted and its quotes are doubled like typed text.
    QTest::newRow("ES text") << "ES" << "C" << "NAME" << "ID" << "=" << "王五" << "G'01" << S << false
                             << "A.ID = 'G''01'" << "";
    // A picked key is matched as a prefix, so G01 also finds longer keys that start with it. Typed
    // text gets a percent sign on both sides instead.
    QTest::newRow("ES like prefix") << "ES" << "C" << "NAME" << "ID" << "Like" << "王五" << "G01" << S << false
                                    << "A.ID Like 'G01%'" << "";
    QTest::newRow("ES number") << "ES" << "N" << "NAME" << "ID" << "=" << "王五" << "12" << S << false
                               << "A.ID = 12" << "";
    // A picked ID is checked as strictly as a typed number, because it too is written without
    // quotes.
    QTest::newRow("ES number not a number") << "ES" << "N" << "NAME" << "ID" << "=" << "王五" << "1;x" << S
                                            << false << "" << kValueMissing;
    QTest::newRow("ES no pick") << "ES" << "C" << "NAME" << "ID" << "=" << "王五" << "" << S << false << ""
                                << kPickMissing;
    QTest::newRow("ESB") << "ESB" << "C" << "NAME" << "ID" << "<>" << "x" << "G01" << S << false
                         << "A.ID <> 'G01'" << "";
    QTest::newRow("ELS") << "ELS" << "C" << "NAME" << "ID IN (SELECT ID FROM T WHERE NAME" << "=" << "x" << "G01"
                         << S << false << "A.ID IN (SELECT ID FROM T WHERE NAME = 'G01')" << "";
    // The pick brings a complete condition that is used as it stands, so neither the field nor the
    // relation <> has any effect.
    QTest::newRow("BS is the ID") << "BS" << "C" << "NAME" << "" << "<>" << "x" << "A.ID IN ('1','2')" << S
                                  << false << "A.ID IN ('1','2')" << "";
    QTest::newRow("BS no pick") << "BS" << "C" << "NAME" << "" << "=" << "x" << "" << S << false << ""
                                << kPickMissing;
    // The field opens the subquery up to WHERE, the pick supplies the comparison inside it, and
    // the builder closes the bracket.
    QTest::newRow("LBS") << "LBS" << "C" << "A.ID IN (SELECT ID FROM T WHERE" << "" << "=" << "x" << "NAME = 'x'"
                         << S << false << "A.ID IN (SELECT ID FROM T WHERE NAME = 'x')" << "";
    // The relation is ignored and LIKE is used even though the row says "=". The value is trimmed
    // before the percent signs go round it.
    QTest::newRow("BT") << "BT" << "C" << "NAME" << "" << "=" << " a'b " << "" << S << false
                        << "A.NAME LIKE '%a''b%'" << "";
    QTest::newRow("BF plain ID") << "BF" << "C" << "NAME" << "" << "=" << "x" << "A.ID = '1'" << S << false
                                 << "A.ID = '1'" << "";
    // The star marks the place for the comparison of the field with the shown value. Spaces around
    // the whole template are trimmed, while the one before the closing bracket stays. A pick
    // without a star, as in the row above, is used as it is.
    QTest::newRow("BF template") << "BF" << "C" << "NAME" << "" << "Like" << "x'y"
                                 << " A.ID IN (SELECT ID FROM T WHERE * ) " << S << false
                                 << "A.ID IN (SELECT ID FROM T WHERE A.NAME Like '%x''y%' )" << "";
    // An @ in the pick is cut off together with what follows it, and Like is turned into "=". The
    // result reports this in relationForcedEqual, which condition() expects to be set for this row
    // alone.
    QTest::newRow("BF forced equal") << "BF" << "C" << "NAME" << "" << "Like" << "x"
                                     << "A.ID IN (SELECT ID FROM T WHERE *)@extra" << S << false
                                     << "A.ID IN (SELECT ID FROM T WHERE A.NAME = 'x')" << "";
    // A kind the builder does not know is answered with the same message as a missing field.
    QTest::newRow("unknown kind") << "Q" << "C" << "NAME" << "" << "=" << "x" << "" << S << false << ""
                                  << "必须有一个查找字段";
}

void TestFind::condition()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, field);
    QFETCH(QString, second);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, id);
    QFETCH(TSqlType, flavour);
    QFETCH(bool, simple);
    QFETCH(QString, sql);
    QFETCH(QString, error);

    // The local variable fetched above hides the helper of the same name, hence the leading ::.
    TFieldsData f = field == "" ? TFieldsData{} : ::field(field, "c", kind, type, second);
    f.FindTable = "QZ_T";
    f.FindColumn = "ID";
    f.FindWhereColumn = "NAME";
    FindConditionInput in = findConditionInput(f, op, value, flavour);
    in.pickedId = id;
    // The picked and the typed value are kept equal, because a picking field refuses a value that
    // was changed after the pick.
    in.pickedValue = value;
    in.simple = simple;
    const FindCondition c = buildFindCondition(in);
    QCOMPARE(c.sql, sql);
    QCOMPARE(c.error, error);
    QCOMPARE(c.ok(), error.isEmpty());
    // The tag is compared through QByteArray so that the characters are compared and not two
    // pointers.
    QCOMPARE(c.relationForcedEqual, QTest::currentDataTag() == QByteArray("BF forced equal"));
}

void TestFind::bfTemplateIsNotCut()
{
    // 100 times four characters plus three make 403, so the finished condition is 430 characters
    // long. The size check below makes sure that the test really goes past 255.
    const QString list = QString("'x',").repeated(100) + "'y'";
    TFieldsData f = field("NAME", "c", "BF", "C");
    FindConditionInput in = findConditionInput(f, "=", "v");
    in.pickedId = "A.ID IN (" + list + ") AND *";
    in.pickedValue = "v";
    const FindCondition c = buildFindCondition(in);
    QVERIFY(c.sql.size() > 255);
    QCOMPARE(c.sql, "A.ID IN (" + list + ") AND A.NAME = 'v'");
}

void TestFind::yearThatIsNoNumber()
{
    TFieldsData f = field("D", "c", "Y", "D", "年月");
    FindConditionInput in = findConditionInput(f, "=", "");
    // "20a0" has the four characters of a year and so passes the form check; only the conversion
    // to a number finds the letter, and it throws instead of returning an error text.
    in.year = "20a0";
    in.month = "08";
    QVERIFY_THROWS_EXCEPTION(platform::ConversionError, buildFindCondition(in));

    // Checks come before the conversion.
    struct Case { const char *year, *month, *error; };
    // Each case changes just one part from the good pair 2000 and 08, so the message can be traced
    // to that part.
    for (const Case &k : {Case{"", "08", "必须有一个查找的年份"},
                          Case{"200", "08", "错误的年份,正确的年份如2000年是:“2000”"},
                          Case{"2000", "", "必须有一个查找的月份"},
                          Case{"2000", "8", "错误的月份,正确的月份如8月是:“08”"}}) {
        in.year = k.year;
        in.month = k.month;
        QCOMPARE(buildFindCondition(in).error, QString::fromUtf8(k.error));
    }
}

void TestFind::conditionsRunOnSqlite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("ids");

    // Rows 4 to 7 have no date, and a comparison with NULL is not true in SQL, so they are missing
    // from the results of the date rows.
    QTest::newRow("D from a day") << "D" << "D" << "D" << ">=" << "2000-12-31" << "" << "" << "2,3";
    // The stored value is '2000-12-31 10:20:30'. An equality on the text would miss it, while the
    // comparison of year, month and day finds it.
    QTest::newRow("D one day with time") << "D" << "D" << "D" << "=" << "2000-12-31" << "" << "" << "2";
    // Year and month make one number, 100 * 2000 + 12 = 200012. The next row compares with <=, and
    // so also takes in row 1 with 200008.
    QTest::newRow("Y month") << "Y" << "D" << "D" << "=" << "" << "2000" << "12" << "2";
    QTest::newRow("Y until") << "Y" << "D" << "D" << "<=" << "" << "2000" << "12" << "1,2";
    // With a text column the year and month are compared in the stored spelling, '2000年08月'.
    QTest::newRow("Y text") << "Y" << "C" << "YM" << "=" << "" << "2000" << "08" << "1";
    QTest::newRow("T quote") << "T" << "C" << "NAME" << "=" << "O'Brien" << "" << "" << "1";
    QTest::newRow("T like chinese") << "T" << "C" << "NAME" << "Like" << "五" << "" << "" << "2";
    QTest::newRow("T negative") << "T" << "N" << "N" << "<" << "0" << "" << "" << "3";
    // Typed wildcards match themselves.
    QTest::newRow("T like percent") << "T" << "C" << "NAME" << "Like" << "50%" << "" << "" << "5";
    // As a wildcard the underscore would stand for any character and also bring in '500' from row
    // 4. Likewise an unescaped percent sign in the row above would find both 4 and 5.
    QTest::newRow("T like underscore") << "T" << "C" << "NAME" << "Like" << "5_0" << "" << "" << "6";
    QTest::newRow("T like backslash") << "T" << "C" << "NAME" << "Like" << "a\\b" << "" << "" << "7";
    QTest::newRow("T like plain") << "T" << "C" << "NAME" << "Like" << "50" << "" << "" << "4,5";
    QTest::newRow("BT percent") << "BT" << "C" << "NAME" << "Like" << "0%" << "" << "" << "5";
}

void TestFind::conditionsRunOnSqlite()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, column);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, ids);
    TFieldsData f = field(column, "c", kind, type);
    FindConditionInput in = findConditionInput(f, op, value);
    in.year = year;
    in.month = month;
    const FindCondition c = buildFindCondition(in);
    // Checked first because a refused condition has empty SQL, and the query would then fail with
    // a misleading syntax error.
    QVERIFY2(c.ok(), qPrintable(c.error));
    QSqlQuery q(platform::Database::connection(kDb));
    // The table gets the alias A that the condition uses, and the sorting gives the joined IDs a
    // fixed order to compare.
    QVERIFY2(q.exec("SELECT ID FROM T A WHERE " + c.sql + " ORDER BY ID"), qPrintable(q.lastError().text()));
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    QCOMPARE(found.join(','), ids);
}

void TestFind::cleaning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QString>("clean");

    QTest::newRow("plain") << "  张三 " << false << "张三";
    // A pick may arrive as "code；name?remark". What stands before the semicolon and after the
    // question mark is cut away, which leaves the name.
    QTest::newRow("full-width semicolon and question") << "G001；张三?备注" << false << "张三";
    QTest::newRow("ascii semicolon") << "G001;张三?x" << false << "张三";
    QTest::newRow("two full-width") << "a；b；c" << false << "c";
    QTest::newRow("three ascii") << "a;b;c;d" << false << "d";
    // At most three leading parts are removed at ASCII semicolons: from a;b;c;d;e the parts a, b
    // and c go, and "d;e" stays with its semicolon.
    QTest::newRow("four ascii keeps the rest") << "a;b;c;d;e" << false << "d;e";
    // The full-width question mark ends the value in the simple dialog but is ordinary text in the
    // full one, as the next row shows.
    QTest::newRow("full-width question, simple") << "张三？说明;x" << true << "张三";
    QTest::newRow("full-width question, full dialog") << "张三？说明" << false << "张三？说明";
}

void TestFind::cleaning()
{
    QFETCH(QString, text);
    QFETCH(bool, simple);
    QFETCH(QString, clean);
    QCOMPARE(cleanFindValue(text, simple), clean);

    // The value box cleans itself as it changes.
    TFindFormDialog dialog;
    // The box tested here belongs to the full dialog, so the row with the simple rule is left out.
    if (!simple) {
        dialog.form()->valueBox()->setText(text);
        QCOMPARE(dialog.form()->valueBox()->text(), clean);
    }
}

// Builds a new list on each call, so tests do not share it. It mixes typed, listed, dated and
// picked kinds with two entries that must not be offered: one without a caption and one without a
// find kind. The doubled semicolon in the choices of 性别 must not produce an empty choice.
TFieldsDataArrayPtr TestFind::sampleFields()
{
    auto fields = newFieldsDataArray();
    fields->append(field("NAME", "姓名", "T", "C"));
    fields->append(field("N", "积分", "T", "N"));
    fields->append(field("SEX", "性别", "B", "C", "男;;女"));
    fields->append(field("D", "生日", "D", "D"));
    // The window offers this field under its second text, 生日年月, and not under the caption 月份.
    fields->append(field("D", "月份", "Y", "D", "生日年月"));
    fields->append(field("ID", "会员", "BS", "C"));
    fields->append(field("ID", "员工", "ES", "C", "EMPLOYEE_ID"));
    fields->append(field("HIDDEN", "", "T", "C"));
    fields->append(field("NOFIND", "不查", "", "C"));
    return fields;
}

void TestFind::likeLeavesForNumbers()
{
    TFindFormDialog dialog;
    dialog.SetFindFields(sampleFields());
    platform::RecordingDialogPresenter presenter;
    QStringList fieldsOffered, forNumber, forText, forList;
    QString shownForNumber;
    presenter.dialogHandler = [&](QDialog *d) {
        fieldsOffered = items(part<QComboBox>(d, "ComboBox1"));
        // Like is chosen before the number field on purpose: the change of field then has to
        // remove a relation that is currently selected.
        chooseRelation(d, "相似");
        chooseField(d, "积分");
        forNumber = items(part<QComboBox>(d, "ComboBox2"));
        shownForNumber = part<QComboBox>(d, "ComboBox2")->currentText();
        chooseField(d, "姓名");
        forText = items(part<QComboBox>(d, "ComboBox2"));
        chooseField(d, "性别");
        forList = items(part<QComboBox>(d, "ComboBox3"));
        return int(QDialog::Rejected);
    };
    QVERIFY(!dialog.Execute());
    QCOMPARE(fieldsOffered, QStringList({"姓名", "积分", "性别", "生日", "生日年月", "会员", "员工"}));
    QCOMPARE(forNumber, QStringList({"等于", "不等于", "小于等于", "大于等于"}));
    // The selection becomes empty rather than moving to another relation, so the user has to
    // choose again.
    QCOMPARE(shownForNumber, QString());
    QCOMPARE(forText, QStringList({"相似", "等于", "不等于", "小于等于", "大于等于"}));
    QCOMPARE(forList, QStringList({"男", "女"}));
    // The number field chosen in between must not leave its number filter behind in the value box.
    QCOMPARE(dialog.form()->valueBox()->editType(), etString);
}

void TestFind::threeConditionsRemoveFirst()
{
    TFindFormDialog dialog;
    dialog.setCaption("档案明细");
    dialog.SetFindFields(sampleFields());
    platform::RecordingDialogPresenter presenter;
    QString caption;
    QStringList linesAfterRemove;
    presenter.dialogHandler = [&](QDialog *d) {
        auto *form = static_cast<TQZFindForm *>(d);
        caption = d->windowTitle();
        chooseField(d, "姓名");
        chooseRelation(d, "相似");
        form->valueBox()->setText("张'三");
        // The first condition needs no join word. The following two choose one before they are
        // added, as a further condition without it is refused.
        form->downButton()->click();
        chooseField(d, "积分");
        chooseRelation(d, "大于等于");
        form->valueBox()->setText("100");
        form->andButton()->setChecked(true);
        form->downButton()->click();
        chooseField(d, "性别");
        chooseRelation(d, "等于");
        form->valueList()->setCurrentIndex(1);
        form->orButton()->setChecked(true);
        form->downButton()->click();
        // Removing the first line leaves the second one in front, where a join word would make the
        // SQL invalid, so its "and" has to go too. The "or" of the third line stays.
        form->lines()->item(0)->setSelected(true);
        form->clearButton()->click();
        for (int i = 0; i < form->lines()->count(); ++i)
            linesAfterRemove << form->lines()->item(i)->text();
        form->sureButton()->click();
        return d->result();
    };
    QVERIFY(dialog.Execute());
    QCOMPARE(caption, QString("档案明细查找窗口"));
    QCOMPARE(linesAfterRemove, QStringList({" 积分 大于等于 100", " 或着 性别 等于 女"}));
    // The leading space is what remains of the removed join word; a condition that was added first
    // has none.
    QCOMPARE(dialog.GetFindWhere(), QStringList({" A.N >= 100", " or A.SEX = '女'"}));
    QCOMPARE(dialog.GetFindText(), QString(" 积分 大于等于 100 或着 性别 等于 女"));
    QVERIFY(!dialog.IsAllData());
    QVERIFY(presenter.messages.isEmpty());
}

void TestFind::refusalsKeepTheWindowOpen()
{
    TFindFormDialog dialog;
    dialog.SetFindFields(sampleFields());
    platform::RecordingDialogPresenter presenter;
    bool sureEnabledAtStart = true;
    presenter.dialogHandler = [&](QDialog *d) {
        auto *form = static_cast<TQZFindForm *>(d);
        sureEnabledAtStart = form->sureButton()->isEnabled();
        form->downButton()->click();                        // no field
        chooseField(d, "积分");
        form->downButton()->click();                        // no relation
        chooseRelation(d, "等于");
        // Typing passes through the key filter, but setText() does not, so the builder's own check
        // is what refuses the text set below.
        QTest::keyClicks(form->valueBox(), "1x2");          // the float filter lets 12 through
        form->valueBox()->setText("1x2");                   // pasted: refused as no number
        form->downButton()->click();
        form->valueBox()->setText("12");
        form->downButton()->click();
        // The same condition again, but now there is already a line and no join word is chosen. It
        // is refused, so only one condition comes back at the end.
        form->downButton()->click();                        // second without join word
        form->confirm();
        return d->result();
    };
    QVERIFY(dialog.Execute());
    QVERIFY(!sureEnabledAtStart);
    QCOMPARE(presenter.texts(), QStringList({"必须有一个查找字段", "必须有一个查找关系", "必须有一个查找的值",
                                             "必须有一个查找逻辑"}));
    QCOMPARE(dialog.GetFindWhere(), QStringList{"A.N = 12"});

    // OK without any condition.
    dialog.ResetFindForm();
    presenter.clear();
    bool closedByOk = true;
    presenter.dialogHandler = [&](QDialog *d) {
        // The earlier run ended with Accepted, so the result is reset first. Otherwise the check
        // could not tell whether confirm() closed the window this time.
        d->setResult(QDialog::Rejected);
        static_cast<TQZFindForm *>(d)->confirm();
        closedByOk = d->result() == QDialog::Accepted;
        d->reject();
        return d->result();
    };
    QVERIFY(!dialog.Execute());
    QVERIFY(!closedByOk);
    QCOMPARE(presenter.texts(), QStringList{"没有查找表达式"});
}

void TestFind::allData()
{
    TFindFormDialog dialog;
    dialog.SetFindFields(sampleFields());
    platform::RecordingDialogPresenter presenter;
    bool visible = true;
    presenter.dialogHandler = [&](QDialog *d) {
        // isHidden() tells whether the button itself was hidden. isVisible() would be false in
        // either case as long as the window has not been shown.
        visible = !part<QPushButton>(d, "AllDataButton")->isHidden();
        return int(QDialog::Rejected);
    };
    dialog.Execute();
    QVERIFY(!visible);

    dialog.AllDataSQL = "SELECT * FROM T";
    presenter.dialogHandler = [&](QDialog *d) {
        auto *form = static_cast<TQZFindForm *>(d);
        visible = !form->allDataButton()->isHidden();
        chooseField(d, "姓名");
        chooseRelation(d, "等于");
        form->valueBox()->setText("x");
        form->downButton()->click();
        // Taking all data accepts the dialog and discards the condition just added, so the result
        // is a true IsAllData() with an empty list.
        form->allDataButton()->click();
        return d->result();
    };
    QVERIFY(dialog.Execute());
    QVERIFY(visible);
    QVERIFY(dialog.IsAllData());
    QVERIFY(dialog.GetFindWhere().isEmpty());

    presenter.dialogHandler = [&](QDialog *d) {
        auto *form = static_cast<TQZFindForm *>(d);
        chooseField(d, "姓名");
        chooseRelation(d, "等于");
        form->valueBox()->setText("y");
        form->downButton()->click();
        // The window is shown so that it can take the key. F3 works as OK here, and an ordinary
        // search has to switch off the all-data state left by the run before.
        form->show();
        QTest::keyClick(form, Qt::Key_F3);
        return d->result();
    };
    QVERIFY(dialog.Execute());
    QVERIFY(!dialog.IsAllData());
    QCOMPARE(dialog.GetFindWhere(), QStringList{"A.NAME = 'y'"});
}

void TestFind::pickedKinds()
{
    TFindFormDialog dialog;
    dialog.SetFindFields(sampleFields());
    QStringList asked;
    // The callback gets value, ID and field name by reference and answers by writing into them.
    // The recorded text shows that it is called once, with an empty value.
    dialog.PopupWindow = [&](QString &value, QString &id, QString &fieldName) {
        asked << fieldName + ":" + value;
        if (fieldName == "ID" && value.isEmpty()) {
            value = "王五";
            id = value == "王五" ? "A.ID IN ('2')" : "";
        }
    };
    platform::RecordingDialogPresenter presenter;
    bool relationFixed = false, pickerReadOnly = false;
    QColor pickerColour;
    presenter.dialogHandler = [&](QDialog *d) {
        auto *form = static_cast<TQZFindForm *>(d);
        chooseField(d, "会员");
        // The pick of a BS field is a whole condition, so there is nothing for a relation to do
        // and its list is locked. The line text still reads 等于.
        relationFixed = !form->relationList()->isEnabled();
        pickerReadOnly = form->pickerBox()->isReadOnly();
        pickerColour = form->pickerBox()->palette().color(QPalette::Text);
        emit form->pickerBox()->buttonClicked();
        form->downButton()->click();
        form->sureButton()->click();
        return d->result();
    };
    QVERIFY(dialog.Execute());
    QVERIFY(relationFixed);
    QVERIFY(pickerReadOnly);
    QCOMPARE(pickerColour, QColor(0, 0, 255));
    QCOMPARE(asked, QStringList{"ID:"});
    QCOMPARE(dialog.GetFindWhere(), QStringList{"A.ID IN ('2')"});
    QCOMPARE(dialog.GetFindText(), QString(" 会员 等于 王五"));

    // ES: the picked key is compared; changing the shown value is refused.
    dialog.ResetFindForm();
    dialog.PopupWindow = [](QString &value, QString &id, QString &) {
        value = "李四";
        id = "E'07";
    };
    presenter.clear();
    QColor esColour;
    presenter.dialogHandler = [&](QDialog *d) {
        auto *form = static_cast<TQZFindForm *>(d);
        chooseField(d, "员工");
        chooseRelation(d, "等于");
        esColour = form->pickerBox()->palette().color(QPalette::Text);
        // With nothing picked the value is still empty, so the first refusal is about a missing
        // value and the popup has not been called yet.
        form->downButton()->click(); // nothing picked yet
        form->show();
        form->pickerBox()->setFocus();
        QTest::keyClick(form->pickerBox(), Qt::Key_Return); // Enter picks
        // The ID belongs to the text that was picked, so a changed text is refused. Once the
        // original text is back the kept ID is valid again, and the second attempt succeeds
        // without a new pick.
        form->pickerBox()->setText("李四x");
        form->downButton()->click();
        form->pickerBox()->setText("李四");
        form->downButton()->click();
        form->sureButton()->click();
        return d->result();
    };
    QVERIFY(dialog.Execute());
    QCOMPARE(esColour, QColor(255, 0, 0));
    QCOMPARE(presenter.texts(), QStringList({"必须有一个查找的值", "选择出来的值不能改变"}));
    QCOMPARE(dialog.GetFindWhere(), QStringList{"A.EMPLOYEE_ID = 'E''07'"});
}

void TestFind::datePickerFillsThePickerBox()
{
    TFindFormDialog dialog;
    dialog.SetFindFields(sampleFields());
    platform::RecordingDialogPresenter presenter;
    QString pickerCaption, okText;
    presenter.dialogHandler = [&](QDialog *d) {
        // The handler is entered twice, one call inside the other: first for the find window, then
        // for the date window that its picker button opens. The type tells them apart, and the
        // inner call ends before the line after the emit runs.
        if (auto *date = qobject_cast<TDateForm *>(d)) {
            pickerCaption = d->windowTitle();
            okText = d->findChild<QPushButton *>("ButtonOk")->text();
            date->setDate(QDate(2000, 8, 8));
            return int(QDialog::Accepted);
        }
        auto *form = static_cast<TQZFindForm *>(d);
        chooseField(d, "生日");
        chooseRelation(d, "大于等于");
        emit form->pickerBox()->buttonClicked();
        form->downButton()->click();
        form->sureButton()->click();
        return d->result();
    };
    QVERIFY(dialog.Execute());
    QCOMPARE(pickerCaption, QString("日期选择窗口"));
    QCOMPARE(okText, QString("确认[F3]"));
    // The chosen date must arrive with two-digit month and day, as the builder refuses a form like
    // 2000-8-8.
    QCOMPARE(dialog.form()->pickerBox()->text(), QString("2000-08-08"));
    QCOMPARE(dialog.GetFindWhere(),
             QStringList{"(10000 * " + Y + " +100 * " + M + ") + " + Dd + " >= 20000808"});
}

void TestFind::yearAndMonth()
{
    TFindFormDialog dialog;
    dialog.SetFindFields(sampleFields());
    platform::RecordingDialogPresenter presenter;
    bool yearShown = false, valueHidden = false;
    presenter.dialogHandler = [&](QDialog *d) {
        auto *form = static_cast<TQZFindForm *>(d);
        chooseField(d, "生日年月");
        yearShown = !form->yearBox()->isHidden() && !form->monthBox()->isHidden();
        valueHidden = form->valueBox()->isHidden() && form->pickerBox()->isHidden();
        chooseRelation(d, "等于");
        form->yearBox()->setText("2000");
        // A single digit is refused with a message and adds no line. The year and relation stay as
        // they are, so correcting the month to 12 is enough for the second click.
        form->monthBox()->setText("8");
        form->downButton()->click();
        form->monthBox()->setText("12");
        form->downButton()->click();
        form->sureButton()->click();
        return d->result();
    };
    QVERIFY(dialog.Execute());
    QVERIFY(yearShown);
    QVERIFY(valueHidden);
    QCOMPARE(presenter.texts(), QStringList{"错误的月份,正确的月份如8月是:“08”"});
    QCOMPARE(dialog.GetFindWhere(), QStringList{"100 * " + Y + " + " + M + " = 200012"});
    QCOMPARE(dialog.GetFindText(), QString(" 生日年月 等于 2000年12月"));
}

void TestFind::secondRunShowsPreviousConditions()
{
    TFindFormDialog dialog;
    dialog.SetFindFields(sampleFields());
    platform::RecordingDialogPresenter presenter;
    presenter.dialogHandler = [&](QDialog *d) {
        auto *form = static_cast<TQZFindForm *>(d);
        chooseField(d, "姓名");
        chooseRelation(d, "等于");
        form->valueBox()->setText("x");
        form->downButton()->click();
        form->sureButton()->click();
        return d->result();
    };
    QVERIFY(dialog.Execute());
    // Starts at -1 so that a handler that was never called cannot pass for an empty list.
    int linesSeen = -1;
    presenter.dialogHandler = [&](QDialog *d) {
        linesSeen = static_cast<TQZFindForm *>(d)->lines()->count();
        return int(QDialog::Rejected);
    };
    // Cancelling the second run leaves the condition of the first one in force.
    QVERIFY(!dialog.Execute());
    QCOMPARE(linesSeen, 1);
    QCOMPARE(dialog.GetFindWhere(), QStringList{"A.NAME = 'x'"});
    // A new field list drops the old conditions, as they may refer to fields that are no longer
    // there. The same handler then counts no lines.
    dialog.SetFindFields(sampleFields());
    QVERIFY(!dialog.Execute());
    QCOMPARE(linesSeen, 0);
}

void TestFind::simpleDialog()
{
    TFindSimpleFormDialog dialog;
    dialog.SetFindFields(sampleFields());
    platform::RecordingDialogPresenter presenter;
    QString font;
    presenter.dialogHandler = [&](QDialog *d) {
        auto *form = static_cast<TQZFindSimpleForm *>(d);
        font = QString("%1 %2").arg(d->font().family()).arg(d->font().pointSize());
        chooseField(d, "姓名");
        chooseRelation(d, "相似");
        form->valueBox()->setText("王");
        // There is no list of lines here: OK builds the one condition straight from the controls,
        // and GetFindWhere() returns a single string.
        form->sureButton()->click();
        return d->result();
    };
    QVERIFY(dialog.Execute());
    QCOMPARE(font, QString("宋体 9"));
    QCOMPARE(dialog.GetFindWhere(), QString("A.NAME Like '%王%'"));
    QVERIFY(!dialog.IsAllData());

    // A new field list keeps what was typed until a field is chosen again.
    dialog.SetFindFields(sampleFields());
    QString kept;
    presenter.dialogHandler = [&](QDialog *d) {
        kept = static_cast<TQZFindSimpleForm *>(d)->valueBox()->text();
        // Only the all-data state changes. The full dialog empties its conditions in this case,
        // but here the earlier one can still be read, so callers have to ask IsAllData() first.
        static_cast<TQZFindSimpleForm *>(d)->takeAllData();
        return d->result();
    };
    QVERIFY(dialog.Execute());
    QCOMPARE(kept, QString("王"));
    QVERIFY(dialog.IsAllData());
    QCOMPARE(dialog.GetFindWhere(), QString("A.NAME Like '%王%'")); // stays as it was
}

void TestFind::simpleDialogKeys()
{
    TFindSimpleFormDialog dialog;
    dialog.SetFindFields(sampleFields());
    platform::RecordingDialogPresenter presenter;
    QWidget *afterLeft = nullptr, *afterRight = nullptr;
    QWidget *relation = nullptr;
    int cursorAfterLeft = -1;
    presenter.dialogHandler = [&](QDialog *d) {
        auto *form = static_cast<TQZFindSimpleForm *>(d);
        relation = form->relationList();
        chooseField(d, "姓名");
        d->show();
        QApplication::setActiveWindow(d);
        // Focus can only be followed in an active window. If it does not become active, the
        // widgets stay null and the comparison after Execute() fails.
        if (!QTest::qWaitForWindowActive(d))
            return int(QDialog::Rejected);
        form->valueBox()->setFocus();
        form->valueBox()->setText("abc");
        // setText() leaves the cursor at the end, position 3. Left has to move the focus to the
        // relation list without also moving the cursor to 2.
        QTest::keyClick(form->valueBox(), Qt::Key_Left);
        afterLeft = QApplication::focusWidget();
        cursorAfterLeft = form->valueBox()->cursorPosition();
        form->relationList()->setFocus();
        QTest::keyClick(form->relationList(), Qt::Key_Right);
        afterRight = QApplication::focusWidget();
        // F12 closes the window as a cancel, which is why Execute() is expected to return false.
        QTest::keyClick(d, Qt::Key_F12);
        return d->result();
    };
    QVERIFY(!dialog.Execute());
    QCOMPARE(afterLeft, relation);
    QCOMPARE(cursorAfterLeft, 3);
    QVERIFY(afterRight != relation);
}

QTEST_MAIN(TestFind)
#include "tst_find.moc"
