// Money texts, rounding modes, money formatting, typed dates and amounts in
// Chinese capital numerals.

#include "core/Money.h"
#include "platform/ui/DialogPresenter.h"

#include <QtTest>

// Holds the money, rounding, date and capital-numeral functions of namespace qz to literal inputs
// and expected results. Qt Test runs a slot ending in _data first, then calls the slot of the same
// name once per row, where QFETCH reads the row's values by column name; the two must therefore
// agree on names and types, and a row streams its values in the order the columns were added. The
// slots share no state. Where a call may show a message, a presenter local to the test records it,
// so rows also state whether a warning is due.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void moneyToFloat_data();
    void moneyToFloat();
    void roundAmount_data();
    void roundAmount();
    void formatMoney_data();
    void formatMoney();
    void checkDateText_data();
    void checkDateText();
    void tryStrToDate_data();
    void tryStrToDate();
    void amountToCapitals_data();
    void amountToCapitals();
    void digitToCapital();
    void floatToText_data();
    void floatToText();
};

void TestMoney::moneyToFloat_data()
{
    // The rows fix a lenient reading: blanks around the number, commas and text before the yen
    // sign do not count. What then is no finite decimal number gives 0 rather than an error, so a
    // caller cannot tell "abc" from "0".
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("yen and commas") << QStringLiteral("￥1,234.50") << 1234.5;
    QTest::newRow("odd commas") << QStringLiteral("12,3,4") << 1234.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("no digits") << QStringLiteral("abc") << 0.0;
    QTest::newRow("blanks") << QStringLiteral("  7.5 ") << 7.5;
    // The number starts after the yen sign: the words before it and the blank behind it are both
    // ignored, leaving 20.
    QTest::newRow("text before yen") << QStringLiteral("合计￥ 20") << 20.0;
    QTest::newRow("negative") << QStringLiteral("-12.5") << -12.5;
    QTest::newRow("exponent") << QStringLiteral("1e3") << 1000.0;
    // Commas go before the exponent is read, so 1,2e2 becomes 12e2, which is 1200.
    QTest::newRow("comma in exponent form") << QStringLiteral("1,2e2") << 1200.0;
    QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
    QTest::newRow("trailing point") << QStringLiteral("5.") << 5.0;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << 0.0;
    QTest::newRow("inf is no number") << QStringLiteral("inf") << 0.0;
    QTest::newRow("nan is no number") << QStringLiteral("nan") << 0.0;
    QTest::newRow("hex is no number") << QStringLiteral("0x10") << 0.0;
    // 1e400 lies beyond the range of a double (about 1.8e308) and has to come out as 0, not as
    // infinity.
    QTest::newRow("overflow") << QStringLiteral("1e400") << 0.0;
    QTest::newRow("blank inside") << QStringLiteral("1 234") << 0.0;
}

void TestMoney::moneyToFloat()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a tiny relative difference, which shrinks to nothing at 0; the rows
    // expecting 0 are therefore exact. Both functions must give the same value for the same text.
    QCOMPARE(qz::MoneyToFloat(text), value);
    QCOMPARE(qz::StrToMoney(text), value);
}

void TestMoney::roundAmount_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    // These are the literal mode names the function recognises. The two digits in each variable
    // are the highest dropped digit that is cut off and the lowest that rounds up.
    const QString m56 = QStringLiteral("五舍六入");
    const QString m34 = QStringLiteral("三舍四入");
    const QString m23 = QStringLiteral("二舍三入");
    const QString m12 = QStringLiteral("一舍二入");

    // Ordinary rounding works on the decimal text: halves away from zero.
    QTest::newRow("tie 1.25") << 1 << QString() << 1.25 << "1.3";
    // The double nearest 2.675 is slightly smaller than 2.675, so rounding the binary value would
    // give 2.67. The shortest decimal text still ends in 5, and that gives 2.68.
    QTest::newRow("tie 2.675 (binary below)") << 2 << QString() << 2.675 << "2.68";
    QTest::newRow("tie 1.005 (binary below)") << 2 << QString() << 1.005 << "1.01";
    QTest::newRow("negative tie") << 2 << QString() << -1.005 << "-1.01";
    QTest::newRow("tie to integer") << 0 << QString() << 2.5 << "3";
    QTest::newRow("negative tie to integer") << 0 << QString() << -2.5 << "-3";
    QTest::newRow("below half") << 2 << QString() << 1.0049 << "1.00";
    // The sum is stored as 0.30000000000000004; the noise lies far behind the third decimal, and
    // the text is still padded to three.
    QTest::newRow("0.1 + 0.2") << 3 << QString() << 0.1 + 0.2 << "0.300";
    QTest::newRow("pads zeros") << 4 << QString() << 12.0 << "12.0000";
    QTest::newRow("zero") << 2 << QString() << 0.0 << "0.00";
    // The magnitude rounds to 0.00 and the minus sign goes with it; a sign taken from the input
    // alone would print -0.00.
    QTest::newRow("no negative zero") << 2 << QString() << -0.001 << "0.00";
    QTest::newRow("five decimals") << 5 << QString() << 1.000005 << "1.00001";
    QTest::newRow("six decimals") << 6 << QString() << 2.0000005 << "2.000001";
    QTest::newRow("seven decimals") << 7 << QString() << 0.00000015 << "0.0000002";
    QTest::newRow("eight decimals") << 8 << QString() << 3.000000005 << "3.00000001";
    // The dropped tenth digit is 5, so 0.123456789 goes up to 0.123456790, and the final zero
    // stays because the number of decimals is fixed.
    QTest::newRow("nine decimals") << 9 << QString() << 0.1234567895 << "0.123456790";
    QTest::newRow("large") << 2 << QString() << 123456789.125 << "123456789.13";
    QTest::newRow("carry through") << 2 << QString() << 9.995 << "10.00";
    // Only 0 to 9 are taken as a number of decimals. 10 is not cut down to 9 but treated as 0,
    // hence 3.7 gives 4.
    QTest::newRow("decimals 10 count as 0") << 10 << QString() << 3.7 << "4";
    QTest::newRow("negative decimals count as 0") << -1 << QString() << 3.7 << "4";
    // This name means ordinary rounding but is none of the four special modes, so it takes the
    // same path as an empty mode.
    QTest::newRow("unknown mode is ordinary") << 1 << QStringLiteral("四舍五入") << 1.25 << "1.3";

    // Modes: the first dropped digit rounds up from 6, 4, 3 or 2.
    QTest::newRow("56: 5 drops") << 1 << m56 << 1.25 << "1.2";
    QTest::newRow("56: 6 rounds up") << 1 << m56 << 1.26 << "1.3";
    QTest::newRow("56: 7 rounds up") << 1 << m56 << 1.27 << "1.3";
    // The mode also looks at the decimal text: the dropped digit of 2.675 is a true 5, not the 4
    // its binary value would show, and 5 is cut off here.
    QTest::newRow("56: binary-below tie") << 2 << m56 << 2.675 << "2.67";
    QTest::newRow("56: 2.676") << 2 << m56 << 2.676 << "2.68";
    QTest::newRow("56: to integer") << 0 << m56 << 0.5 << "0";
    QTest::newRow("56: zero stays zero") << 1 << m56 << 0.0 << "0.0";
    QTest::newRow("56: 0.05") << 1 << m56 << 0.05 << "0.0";
    QTest::newRow("34: 4 rounds up") << 1 << m34 << 1.24 << "1.3";
    QTest::newRow("34: 3 drops") << 1 << m34 << 1.23 << "1.2";
    QTest::newRow("23: 3 rounds up") << 1 << m23 << 1.23 << "1.3";
    QTest::newRow("23: 2 drops") << 1 << m23 << 1.22 << "1.2";
    QTest::newRow("12: 2 rounds up") << 1 << m12 << 1.23 << "1.3";
    QTest::newRow("12: 1 drops") << 1 << m12 << 1.21 << "1.2";
    QTest::newRow("12: 2 at nine decimals") << 9 << m12 << 0.0000000012 << "0.000000002";
    // The dropped 2 rounds 9.9 up, and the carry runs through the point to give 10.0.
    QTest::newRow("12: carry") << 1 << m12 << 9.92 << "10.0";
    // The modes act on the magnitude: -x rounds to the negative of x.
    QTest::newRow("56: negative 5 drops") << 1 << m56 << -1.25 << "-1.2";
    QTest::newRow("56: negative 4 drops") << 1 << m56 << -1.24 << "-1.2";
    QTest::newRow("56: negative 6 rounds up") << 1 << m56 << -1.26 << "-1.3";
    QTest::newRow("12: negative 2 rounds up") << 1 << m12 << -1.22 << "-1.3";
    QTest::newRow("12: negative 1 drops") << 1 << m12 << -1.21 << "-1.2";
}

void TestMoney::roundAmount()
{
    QFETCH(int, decimals);
    QFETCH(QString, mode);
    QFETCH(double, x);
    QFETCH(QString, expected);
    // The result is a text, so padding zeros and the sign are compared as well as the value.
    QCOMPARE(qz::RoundAmount(decimals, mode, x), expected);
}

void TestMoney::formatMoney_data()
{
    // The codes 0 to 4 give that many decimals, padded with zeros. Code 10 rounds to two decimals
    // and then leaves out trailing zeros, and a larger code such as 7 falls back to four.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("sign");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("10: thousands") << 10 << false << 1234.5 << "1,234.5";
    QTest::newRow("10: with sign") << 10 << true << 1234.5 << "￥1,234.5";
    QTest::newRow("10: below one") << 10 << false << 0.5 << "0.5";
    QTest::newRow("10: zero") << 10 << false << 0.0 << "0";
    // Zero with the sign is the exception under code 10: it keeps both decimals, while zero
    // without the sign is shortened to a plain 0.
    QTest::newRow("10: zero with sign") << 10 << true << 0.0 << "￥0.00";
    QTest::newRow("10: millions, rounded") << 10 << false << 1234567.891 << "1,234,567.89";
    QTest::newRow("10: tie") << 10 << false << 1234.005 << "1,234.01";
    QTest::newRow("10: no trailing zeros") << 10 << false << 1234.001 << "1,234";
    QTest::newRow("10: negative below one") << 10 << false << -0.5 << "-0.5";
    QTest::newRow("10: negative thousands") << 10 << false << -1234.5 << "-1,234.5";
    // 0.004 rounds to 0.00 first and is shortened afterwards, so neither a point nor a decimal is
    // left.
    QTest::newRow("10: rounds to zero") << 10 << false << 0.004 << "0";
    QTest::newRow("2: padded") << 2 << false << 1234.5 << "1,234.50";
    QTest::newRow("2: zero") << 2 << false << 0.0 << "0.00";
    QTest::newRow("2: zero with sign") << 2 << true << 0.0 << "￥0.00";
    // Rounding comes before grouping: 999.96 has no thousands, but its rounded 1000.0 needs the
    // comma.
    QTest::newRow("1: carry") << 1 << false << 999.96 << "1,000.0";
    QTest::newRow("3: with sign") << 3 << true << 12.0 << "￥12.000";
    QTest::newRow("4: four decimals") << 4 << false << 1.23456 << "1.2346";
    QTest::newRow("7 counts as 4") << 7 << false << 1.23456 << "1.2346";
    QTest::newRow("0: no decimals") << 0 << false << 1234.5 << "1,235";
    QTest::newRow("0: zero") << 0 << false << 0.0 << "0";
}

void TestMoney::formatMoney()
{
    QFETCH(int, code);
    QFETCH(bool, sign);
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(qz::FormatMoney(code, sign, x), expected);
}

void TestMoney::checkDateText_data()
{
    // Valid and warned are separate columns because an empty text is refused without a message,
    // whereas other refused texts, blanks included, bring one.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("warned");
    QTest::newRow("right") << QStringLiteral("2000-09-18") << true << false;
    // The length counts here: a one-digit month is refused, although TryStrToDate takes the same
    // form as a date.
    QTest::newRow("nine characters") << QStringLiteral("2000-9-18") << false << true;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("no such day") << QStringLiteral("2000-02-30") << false << true;
    QTest::newRow("leap day") << QStringLiteral("2000-02-29") << true << false;
    QTest::newRow("not a date") << QStringLiteral("abcdefghij") << false << true;
    QTest::newRow("blanks only") << QStringLiteral("   ") << false << true;
    QTest::newRow("other separator") << QStringLiteral("2000/09/18") << false << true;
}

void TestMoney::checkDateText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, warned);
    // The presenter is not passed to the call below, yet it receives the message, so it has to
    // exist before the call.
    platform::RecordingDialogPresenter presenter;
    QCOMPARE(qz::CheckDateText(text, QStringLiteral("出生日期")), valid);
    // Returning here keeps first() away from an empty list, on which it must not be called.
    if (!warned) {
        QVERIFY(presenter.messages.isEmpty());
        return;
    }
    QCOMPARE(presenter.messages.size(), 1);
    const platform::MessageRequest &m = presenter.messages.first();
    QCOMPARE(m.kind, platform::MessageKind::Warning);
    QCOMPARE(m.title, QStringLiteral("提示信息"));
    // The name handed to the check appears twice in the message. The comparison is exact, down to
    // the blank after the closing quote.
    QCOMPARE(m.text, QStringLiteral("错误的出生日期,正确的出生日期格式是:\"2000-09-18\" "));
}

void TestMoney::tryStrToDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: not a date
    // Short dates are completed from today's date, so the expected values are computed from the
    // current year. For a year 2031, 2031 / 100 * 100 is 2000 and "24" becomes 2024.
    const int year = QDate::currentDate().year();
    QTest::newRow("iso") << QStringLiteral("2024-03-05") << QDate(2024, 3, 5);
    QTest::newRow("one-digit parts") << QStringLiteral("2024-3-5") << QDate(2024, 3, 5);
    QTest::newRow("blanks around") << QStringLiteral(" 2024-03-05 ") << QDate(2024, 3, 5);
    QTest::newRow("month-day of this year") << QStringLiteral("3-5") << QDate(year, 3, 5);
    QTest::newRow("two-digit year") << QStringLiteral("24-03-05") << QDate(year / 100 * 100 + 24, 3, 5);
    QTest::newRow("with time") << QStringLiteral("2024-03-05 10:20") << QDate();
    QTest::newRow("month 13") << QStringLiteral("2024-13-01") << QDate();
    QTest::newRow("slashes") << QStringLiteral("2024/03/05") << QDate();
}

void TestMoney::tryStrToDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QDate parsed;
    QCOMPARE(qz::TryStrToDate(text, &parsed), date.isValid());
    // The parsed date is looked at only after success; what the out parameter holds after a
    // failure is left open.
    if (date.isValid())
        QCOMPARE(parsed, date);
}

void TestMoney::amountToCapitals_data()
{
    // The amount goes in as text. The words end in 整 unless there are fen, and an amount below one
    // yuan has no 元 part.
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("warned");
    // The examples every printed receipt relies on.
    QTest::newRow("12") << "12" << QStringLiteral("壹拾贰元整") << false;
    // The jiao digit is 0 but fen follow, so a 零 is read in its place.
    QTest::newRow("10.05") << "10.05" << QStringLiteral("壹拾元零伍分") << false;
    QTest::newRow("0.5") << "0.5" << QStringLiteral("伍角整") << false;
    QTest::newRow("0") << "0" << QString() << false;
    QTest::newRow("empty") << "" << QString() << false;
    QTest::newRow("-12.3") << "-12.3" << QStringLiteral("负壹拾贰元叁角整") << false;
    QTest::newRow("10500") << "10500" << QStringLiteral("壹万零伍佰元整") << false;
    QTest::newRow("100000") << "100000" << QStringLiteral("壹拾万元整") << false;
    QTest::newRow("1001") << "1001" << QStringLiteral("壹仟零壹元整") << false;
    // Negative amounts below one yuan read without a stray 元.
    QTest::newRow("-0.5") << "-0.5" << QStringLiteral("负伍角整") << false;
    QTest::newRow("-0.05") << "-0.05" << QStringLiteral("负零伍分") << false;
    QTest::newRow("0.35") << "0.35" << QStringLiteral("叁角伍分") << false;
    QTest::newRow("1010") << "1010" << QStringLiteral("壹仟零壹拾元整") << false;
    QTest::newRow("110") << "110" << QStringLiteral("壹佰壹拾元整") << false;
    QTest::newRow("12.30 from money text") << QStringLiteral("￥1,234.56") << QStringLiteral("壹仟贰佰叁拾肆元伍角陆分") << false;
    QTest::newRow("sign after yen") << QStringLiteral("￥-5") << QStringLiteral("负伍元整") << false;
    // Rounding to fen follows the decimal text as well: 2.675 becomes 2.68, not 2.67.
    QTest::newRow("rounded to fen") << "2.675" << QStringLiteral("贰元陆角捌分") << false;
    QTest::newRow("not a number") << "abc" << QString() << false;
    // Zeros in the middle groups.
    QTest::newRow("100000005") << "100000005" << QStringLiteral("壹亿零伍元整") << false;
    // Digits are read in groups of four: 1, 0000, 1000. The empty middle group drops its 万, and
    // its run of zeros shrinks to a single 零.
    QTest::newRow("100001000") << "100001000" << QStringLiteral("壹亿零壹仟元整") << false;
    QTest::newRow("100050000") << "100050000" << QStringLiteral("壹亿零伍万元整") << false;
    QTest::newRow("100000000") << "100000000" << QStringLiteral("壹亿元整") << false;
    QTest::newRow("10000005") << "10000005" << QStringLiteral("壹仟万零伍元整") << false;
    // The groups are 1, 2003 and 4005 with 6 jiao. A zero inside a group gives one 零, and each
    // group is followed by its unit: 亿, 万, 元.
    QTest::newRow("120034005.6") << "120034005.6" << QStringLiteral("壹亿贰仟零叁万肆仟零伍元陆角整") << false;
    // The 12-digit limit.
    QTest::newRow("12 digits") << "999999999999"
                               << QStringLiteral("玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整") << false;
    QTest::newRow("13 digits") << "1000000000000" << QString() << true;
    // The amount has twelve digits before the point, but rounding to fen makes it
    // 1000000000000.00. The limit therefore has to be tested on the rounded value.
    QTest::newRow("13 digits after rounding") << "999999999999.999" << QString() << true;
}

void TestMoney::amountToCapitals()
{
    QFETCH(QString, amount);
    QFETCH(QString, words);
    QFETCH(bool, warned);
    platform::RecordingDialogPresenter presenter;
    // An empty result has several causes: zero, no text, no number or an amount out of range. Only
    // the last shows a message, which is what the checks below tell apart.
    QCOMPARE(qz::AmountToCapitals(amount), words);
    if (warned)
        QCOMPARE(presenter.texts(), QStringList{QStringLiteral("所处理数据超出范围!")});
    else
        QVERIFY(presenter.messages.isEmpty());
}

void TestMoney::digitToCapital()
{
    // The position of a character is its digit, so the order of this string is the expected
    // mapping.
    const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    for (int d = 0; d <= 9; ++d)
        QCOMPARE(qz::DigitToCapital(d), QString(numerals.at(d)));
    // Numbers outside 0 to 9 give an empty text instead of reading past the numerals.
    QCOMPARE(qz::DigitToCapital(10), QString());
    QCOMPARE(qz::DigitToCapital(-1), QString());
}

void TestMoney::floatToText_data()
{
    // The text keeps at most 15 significant digits, which hides binary noise: 0.30000000000000004
    // reads 0.3.
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("integer") << 1234.0 << "1234";
    QTest::newRow("negative") << -7.25 << "-7.25";
    // Negative zero equals 0 but carries a sign bit, which must not show in the text.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("15 digits") << 123456789.123456 << "123456789.123456";
}

void TestMoney::floatToText()
{
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(qz::FloatToText(x), text);
}

// The class with Q_OBJECT is declared in this .cpp file, so moc's output has to be included at its
// end, after the class.
QTEST_MAIN(TestMoney)
#include "tst_money.moc"
