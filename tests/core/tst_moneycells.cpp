// Money digit cells, footer sums on the values' texts, the re-rounding of
// footers, and the sums the database adds up over a query's SQL.

#include "core/Money.h"
#include "core/MoneyCells.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "support/TempDataRoot.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>

using namespace qz;

// Checks how amounts are split into digits and painted in cells, and how footer sums are built
// from texts and by the database. The painting tests compare pixels with the computed layout or
// with plainly drawn text. The sum tests hold FooterSum to a written-out rule and then hold
// sqlFooterValues to FooterSum or to pinned results. One database, opened before the first test
// and closed after the last, is shared by connection name; each database test drops and creates
// its own table, so no rows carry over. Random values come from fixed seeds, so a failing row
// repeats.
class TestMoneyCells : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void digitsOfValues_data();
    void digitsOfValues();
    void layoutOfSevenFiftyInNineCells();
    void cellCount_data();
    void cellCount();
    void paintedRulesAndNegativeInk();
    void digitsLookAsTheirTextDrawn_data();
    void digitsLookAsTheirTextDrawn();

    void footerSum_data();
    void footerSum();
    void footerSumFollowsTheRuleValueByValue_data();
    void footerSumFollowsTheRuleValueByValue();
    void roundFooter_data();
    void roundFooter();

    void databaseSumsEqualTheTextRule_data();
    void databaseSumsEqualTheTextRule();
    void databaseSumsBindParametersAndRefuseWhatTheyCannotSum();
    void databaseSumsOfTrickyValues_data();
    void databaseSumsOfTrickyValues();
    void databaseSumsIgnoreTheListOrder();
    void databaseSumsAgreeWithTheRows();

private:
    // Owned by the test object from initTestCase() to cleanupTestCase(). The database file lies in
    // its data folder, so it has to outlive the connection.
    TempDataRoot *m_root = nullptr;
};

void TestMoneyCells::initTestCase()
{
    // Qt Test runs this before the other slots and skips them all if it fails, so the later tests
    // may take an open connection for granted.
    m_root = new TempDataRoot;
    QString error;
    QVERIFY2(platform::Database::open(QStringLiteral("QZCardDatabase"), m_root->dataFolder(),
                                      QStringLiteral("qzcard.sqlite"), &error),
             qPrintable(error));
}

void TestMoneyCells::cleanupTestCase()
{
    // The connection is closed before its folder object is deleted, so the database file is no
    // longer in use by then.
    platform::Database::close(QStringLiteral("QZCardDatabase"));
    delete m_root;
}

void TestMoneyCells::digitsOfValues_data()
{
    // The digits are the amount in hundredths without point or sign: 7.5 becomes 7.50 and then
    // "750". The sign is kept in a flag of its own, so the cells hold digits only.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<bool>("empty");
    QTest::newRow("7.5") << QVariant(7.5) << "750" << false << false;
    QTest::newRow("negative") << QVariant(-1234.5) << "123450" << true << false;
    // 2.675 is rounded on its decimal text to 2.68, so the cells agree with amounts printed by the
    // ordinary rounding.
    QTest::newRow("half rounds up") << QVariant(2.675) << "268" << false << false;
    QTest::newRow("integer") << QVariant(qlonglong(12)) << "1200" << false << false;
    QTest::newRow("money text") << QVariant(QStringLiteral("1,234.5")) << "123450" << false << false;
    // Null and empty text are flagged as empty and have no digits, which keeps them apart from an
    // amount of zero.
    QTest::newRow("null") << QVariant() << "" << false << true;
    QTest::newRow("empty text") << QVariant(QString()) << "" << false << true;
}

void TestMoneyCells::digitsOfValues()
{
    QFETCH(QVariant, value);
    const MoneyDigits d = moneyDigitsOfValue(value);
    // QTEST compares with the current row's column of the given name, so that column needs no
    // QFETCH.
    QTEST(d.digits, "digits");
    QTEST(d.negative, "negative");
    QTEST(d.empty, "empty");
}

// 7.5 in nine cells: the digits 750 in the three rightmost cells, blank cells
// to their left, red at the decimal point, green at the right edge and the
// thousands.
void TestMoneyCells::layoutOfSevenFiftyInNineCells()
{
    QPalette palette;
    // A digit 7 pixels wide makes a cell of 7 + 4 = 11 pixels. Nine cells take 99 of the 120
    // available, so the width does not cut any off.
    const int right = 200, w = 7;
    const QList<MoneyCell> cells = moneyCellLayout(moneyDigitsOfValue(7.5), 9, right, 120, w, palette);
    QCOMPARE(cells.size(), 9);
    // Cells are listed from right to left, so the digits 750 appear here reversed and the blanks
    // follow.
    const QString expected[] = {"0", "5", "7", "", "", "", "", "", ""};
    // The grey depends on the palette, so it is read from the one passed to the layout and not
    // written as a number.
    const QColor green(0, 128, 0), red(255, 0, 0), grey = palette.color(QPalette::Disabled, QPalette::WindowText);
    for (int i = 0; i < 9; ++i) {
        const MoneyCell &c = cells[i];
        QCOMPARE(c.position, i + 1);
        QCOMPARE(c.character, expected[i]);
        // For position 3 the cell spans 200 - 33 = 167 to 178, and its text starts 2 pixels in, at
        // 169.
        QCOMPARE(c.textX, right - (c.position - 1) * (w + 4) - (w + 4) + 2);
        // A rule stands at the right edge of its cell: position 1 gives 200 itself, position 3
        // gives 200 - 22 = 178.
        QCOMPARE(c.ruleX, right - (c.position - 1) * (w + 4));
        // Positions 1 and 2 are the hundredths, so the rule of position 3 is the decimal point.
        // Three digits further left come the thousands at 6 and the millions at 9.
        const QColor rule = (c.position == 1 || c.position == 6 || c.position == 9) ? green
            : c.position == 3                                                      ? red
                                                                                   : grey;
        QCOMPARE(c.ruleColor, rule);
    }
    // A null value keeps the nine cells and their rules, with no characters.
    const QList<MoneyCell> blank = moneyCellLayout(moneyDigitsOfValue(QVariant()), 9, right, 120, w, palette);
    QCOMPARE(blank.size(), 9);
    for (const MoneyCell &c : blank)
        QVERIFY(c.character.isEmpty());
}

void TestMoneyCells::cellCount_data()
{
    // The count is the larger of the digits and the minimum, cut down to what fits the width at 11
    // pixels a cell. That quotient is rounded to the nearest whole number, so the last cell may be
    // partly out of the column.
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("minCells");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cells");
    QTest::newRow("minimum wins") << 3 << 9 << 120 << 9;
    // Eleven digits exceed the minimum of nine, and 200 / 11 is about 18, so all of them get a
    // cell.
    QTest::newRow("long amount") << 11 << 9 << 200 << 11;
    QTest::newRow("narrow column") << 3 << 9 << 50 << 5; // 50 / 11 = 4.55
    QTest::newRow("exact fit") << 3 << 9 << 55 << 5;
    QTest::newRow("rounds down") << 3 << 9 << 48 << 4;   // 48 / 11 = 4.36
    // No width means no cells, whatever the digits and the minimum ask for.
    QTest::newRow("zero width") << 3 << 9 << 0 << 0;
}

void TestMoneyCells::cellCount()
{
    QFETCH(int, digits);
    QFETCH(int, minCells);
    QFETCH(int, width);
    QTEST(moneyCellCount(digits, minCells, width), "cells");
}

// The painted cells: the red rule at the decimal point and the green one at
// the right edge stand where the layout says; a negative amount is inked red.
void TestMoneyCells::paintedRulesAndNegativeInk()
{
    QImage image(140, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font;
    // A size in pixels keeps the glyphs equally large whatever the resolution of the screen.
    font.setPixelSize(14);
    const QPalette palette;
    const QRect cell(0, 0, 140, 24);
    {
        // The braces end the painter before the image is read; its destructor finishes the
        // painting.
        QPainter p(&image);
        paintMoneyCells(&p, cell, cell.width(), moneyDigitsOfValue(-7.5), 9, QBrush(Qt::white), Qt::black, font,
                        palette);
    }
    // The layout has to be computed with the width the painting uses, the advance of "0" in the
    // same font, or the pixels below would be looked up in the wrong columns.
    const int w = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
    const QList<MoneyCell> cells = moneyCellLayout(moneyDigitsOfValue(-7.5), 9, cell.right(), cell.width(), w, palette);
    // The test reads halfway down the 24 pixel cell, where a rule running the full height must
    // show.
    QCOMPARE(image.pixelColor(cells[0].ruleX, 12), QColor(0, 128, 0));
    QCOMPARE(image.pixelColor(cells[2].ruleX, 12), QColor(255, 0, 0));
    // Some ink of the digit 7 (third cell) is red, none of it black.
    bool red = false, black = false;
    // The scan covers only the digit: the third cell's own rule, itself red, stands at textX + w +
    // 2 and the rule to the left at textX - 2. Red found here is therefore ink.
    for (int x = cells[2].textX; x < cells[2].textX + w; ++x)
        for (int y = 0; y < 24; ++y) {
            const QColor c = image.pixelColor(x, y);
            // Antialiasing blends the ink with the white ground, so thresholds are used instead of
            // exact colours.
            red |= c.red() > 200 && c.green() < 80 && c.blue() < 80;
            black |= c.red() < 60 && c.green() < 60 && c.blue() < 60;
        }
    QVERIFY(red);
    // Black is the ink passed to the painting call; finding it would mean the negative sign had
    // not replaced it.
    QVERIFY(!black);
}

void TestMoneyCells::digitsLookAsTheirTextDrawn_data()
{
    // The fonts differ in size, weight, slant and antialiasing, because each changes the glyphs or
    // how their edges are blended.
    QTest::addColumn<QFont>("font");
    QTest::addColumn<double>("amount");
    QFont plain;
    plain.setPixelSize(12);
    QFont large;
    large.setPixelSize(17);
    QFont bold;
    bold.setPointSize(9);
    bold.setBold(true);
    QFont italic(QStringLiteral("Serif"));
    italic.setPixelSize(13);
    italic.setItalic(true);
    QFont hard;
    hard.setPixelSize(14);
    // Without antialiasing there are no blended edges, so a digit placed one pixel off shows up
    // fully.
    hard.setStyleStrategy(QFont::NoAntialias);
    QTest::newRow("plain") << plain << 1234567.89;
    QTest::newRow("large negative") << large << -98765.4;
    QTest::newRow("bold") << bold << 10203.05;
    QTest::newRow("italic serif") << italic << 7.5;
    QTest::newRow("no antialiasing") << hard << 3141592.65;
}

// Digits drawn from the font's glyphs give the pixels of the same digit
// drawn as text at the same place.
void TestMoneyCells::digitsLookAsTheirTextDrawn()
{
    QFETCH(QFont, font);
    QFETCH(double, amount);
    // The cell does not start at the image's origin, so a painting that ignored the cell's left or
    // top would differ.
    const QRect cell(3, 2, 190, 26);
    const QPalette palette;
    const MoneyDigits digits = moneyDigitsOfAmount(amount);
    // Both images have the same size and format, as comparing them with == takes these into
    // account besides the pixels.
    QImage drawn(200, 30, QImage::Format_RGB32), expected(200, 30, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    expected.fill(Qt::white);
    {
        QPainter p(&drawn);
        paintMoneyCells(&p, cell, cell.width(), digits, 12, QBrush(QColor(250, 250, 235)), QColor(20, 40, 160), font,
                        palette);
    }
    {
        QPainter p(&expected);
        p.fillRect(cell, QColor(250, 250, 235));
        p.setFont(font);
        const QFontMetrics fm(font);
        // The line is centred in the cell: half the height left over goes above it.
        const int top = cell.top() + (cell.height() - fm.height()) / 2;
        const QColor ink = digits.negative ? QColor(255, 0, 0) : QColor(20, 40, 160);
        // The right edge is the last pixel inside the cell, 3 + 190 - 1 = 192, not the first one
        // beyond it.
        for (const MoneyCell &c : moneyCellLayout(digits, 12, cell.left() + cell.width() - 1, cell.width(),
                                                  fm.horizontalAdvance(QLatin1Char('0')), palette)) {
            if (!c.character.isEmpty()) {
                p.setPen(ink);
                // drawText() with a point takes the baseline, hence the ascent added to the top of
                // the line.
                p.drawText(QPoint(c.textX, top + fm.ascent()), c.character);
            }
            // The rule is drawn after its digit, so where a slanted glyph reaches into the rule's
            // column the rule stays on top. The order affects the pixels compared.
            p.setPen(c.ruleColor);
            p.drawLine(c.ruleX, cell.top(), c.ruleX, cell.bottom());
        }
    }
    // The comparison has no tolerance: a single pixel of another shade fails the row.
    QVERIFY(drawn == expected);
}

void TestMoneyCells::footerSum_data()
{
    // Values are given as texts because the sum takes its number of decimals from how they are
    // written, not from the doubles they stand for.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("sum");
    QTest::newRow("0.1 + 0.2") << QStringList{"0.1", "0.2"} << "0.3";
    QTest::newRow("two decimals stay two") << QStringList{"19.99", "0.01", "33.33", "33.33", "33.34"} << "120";
    // Nine decimals are more than the limit of eight: 0.123456789 is rounded to 0.12345679, and
    // adding 0.1 gives 0.22345679.
    QTest::newRow("more than 8 decimals") << QStringList{"0.123456789", "0.1"} << "0.22345679";
    QTest::newRow("thousands commas") << QStringList{"1,234.5", " 1 "} << "1235.5";
    QTest::newRow("not a number counts 0") << QStringList{"abc", "2.5"} << "2.5";
    QTest::newRow("none") << QStringList{} << "0";
}

void TestMoneyCells::footerSum()
{
    QFETCH(QStringList, values);
    FooterSum sum;
    for (const QString &v : values)
        sum.add(v);
    QTEST(sum.text(), "sum");
    // Checked on each row, since the limit must hold however many decimals the texts bring.
    QVERIFY(sum.decimals() <= 8);
}

void TestMoneyCells::footerSumFollowsTheRuleValueByValue_data()
{
    QTest::addColumn<QStringList>("values");
    QStringList cents, decimals, large, tiny, texts;
    quint32 seed = 777;
    // A linear congruential generator in unsigned arithmetic, where wrapping around is well
    // defined. The shift drops the low bits, which repeat after short periods.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int i = 0; i < 3000; ++i) {
        // The remainder lies in 0 to 2000000, so the amounts run from -10000.00 to 10000.00 in
        // steps of a cent.
        cents << QString::number((int(next() % 2000001) - 1000000) / 100.0, 'f', 2);
        // 0 to 9 places, one more than the sum keeps, so some values need rounding as they are
        // added.
        const int places = int(next() % 10);
        decimals << QString::number((int(next() % 2000001) - 1000000) / std::pow(10.0, places), 'g', 15);
    }
    // Sums that cross the point where the shortest text takes an exponent.
    for (int i = 0; i < 400; ++i)
        large << QString::number(2.5e12 + (next() % 1000) / 8.0, 'f', 3);
    // The large negative value brings the sum back down to a size where decimals count again.
    large << "-1e15" << "123456789012345.67" << "99999999999999.995" << "0.01";
    // Multiples of 1e-7 up to 0.0001 either way; the 'g' format writes those below 0.0001 with an
    // exponent, as in 5e-07.
    for (int i = 0; i < 200; ++i)
        tiny << QString::number((int(next() % 2001) - 1000) * 1e-7, 'g', 15);
    tiny << "0.00001" << "-0.00001" << "0.000123456789";
    // Lone signs, doubled signs, tabs, a no-break space, a character outside the basic plane and
    // numbers too long for 15 digits: for all of them the class and the written-out rule must
    // agree on both value and decimals.
    texts << "1,234.5" << " 7 " << "+2.25" << "+-1" << "-,5" << "1." << ".5" << "1e3" << "abc" << "金额" << "-0"
          << "\t3.125\n" << "1.5  " << "12,34,5.6,7" << "--1" << "0.000000001" << QString() << "-" << "+" << "."
          << "99999999999999999999" << "1.😀" << "\u00a02.5" << "-0.004" << "0.005";
    QTest::newRow("cents") << cents;
    QTest::newRow("up to 9 decimals") << decimals;
    QTest::newRow("large sums") << large;
    QTest::newRow("tiny amounts") << tiny;
    QTest::newRow("texts") << texts;
}

// The sum after every value is what the footer rule gives, written out
// here as it reads: the value's decimals (the characters after its point)
// and the running sum's (its shortest text) raise the decimals, at most 8;
// the value's number (trimmed, "," removed, 0 when it is none) is added and
// the sum rounded to the decimals.
void TestMoneyCells::footerSumFollowsTheRuleValueByValue()
{
    QFETCH(QStringList, values);
    double ruleSum = 0;
    int ruleDecimals = 0;
    FooterSum sum;
    for (const QString &v : values) {
        // The text is measured as it stands, before trimming, so that blanks behind the digits can
        // count as decimals.
        const int a = decimalsOfText(v);
        // Taken before the new value is added: the sum so far can itself ask for more decimals
        // than the next text has.
        const int b = decimalsOfText(FloatToText(ruleSum));
        // The old count takes part in the maximum, so the decimals never fall again: after 0.125 a
        // later 7 is still added with three.
        ruleDecimals = qMin(qMax(ruleDecimals, qMax(a, b)), 8);
        QString clean = v.trimmed();
        clean.remove(QLatin1Char(','));
        bool ok = false;
        double number = clean.toDouble(&ok);
        // A text such as inf converts successfully; once added it would keep the sum infinite for
        // the rest of the list.
        if (!ok || !std::isfinite(number))
            number = 0;
        // The sum is rounded after every value and read back from its text, so binary noise does
        // not build up. Rounding once at the end could give another result.
        ruleSum = FixedText(number + ruleSum, ruleDecimals).trimmed().toDouble();
        sum.add(v);
        // Compared with == and not with QCOMPARE, whose tolerance for doubles would let a
        // difference in the last bits pass. The check sits inside the loop so that the message
        // names the value where the two part.
        QVERIFY2(sum.value() == ruleSum && sum.decimals() == ruleDecimals,
                 qPrintable(QStringLiteral("after %1: %2 (%3) instead of %4 (%5)")
                                .arg(v, FloatToText(sum.value()))
                                .arg(sum.decimals())
                                .arg(FloatToText(ruleSum))
                                .arg(ruleDecimals)));
    }
    QCOMPARE(sum.text(), FloatToText(ruleSum));
}

void TestMoneyCells::roundFooter_data()
{
    // The number of decimals is a text too: "2.6" is rounded to 3, and an empty one means no
    // rounding, which is not the same as "0".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ordinary") << "2.675" << "2" << "" << "2.68";
    QTest::newRow("five drops") << "2.675" << "2" << RoundFiveDownSixUp << "2.67";
    // The decimals are an upper limit here: unlike RoundAmount, the footer is not padded to 2.50.
    QTest::newRow("no trailing zeros") << "2.5" << "2" << "" << "2.5";
    QTest::newRow("whole number") << "3.4" << "0" << "" << "3";
    QTest::newRow("decimals rounded") << "1.23456" << "2.6" << "" << "1.235";
    QTest::newRow("no decimals: unchanged") << "2.675" << "" << "" << "2.675";
    QTest::newRow("empty stays empty") << "" << "2" << "" << "";
}

void TestMoneyCells::roundFooter()
{
    QFETCH(QString, text);
    QFETCH(QString, decimals);
    QFETCH(QString, mode);
    QTEST(roundFooterText(text, decimals, mode), "expected");
}

void TestMoneyCells::databaseSumsEqualTheTextRule_data()
{
    // A default QVariant in a list stands for a database null.
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("0.1 + 0.2") << QVariantList{0.1, 0.2};
    QTest::newRow("cents") << QVariantList{19.99, 0.01, 33.33, 33.33, 33.34, -5.55};
    QTest::newRow("with nulls") << QVariantList{1.5, QVariant(), 2.25};
    QTest::newRow("integers") << QVariantList{qlonglong(3), qlonglong(4)};
    QTest::newRow("texts") << QVariantList{QStringLiteral("1,234.5"), QStringLiteral("0.25")};
    QTest::newRow("nine decimals") << QVariantList{0.123456789, 0.1};
    QTest::newRow("empty") << QVariantList{};
}

// The database's sum over the SQL gives what the footer rule gives on the
// rows' texts.
void TestMoneyCells::databaseSumsEqualTheTextRule()
{
    QFETCH(QVariantList, values);
    const QSqlDatabase db = platform::Database::connection(QStringLiteral("QZCardDatabase"));
    QSqlQuery q(db);
    // The table is dropped first because this function runs once per row on the same database.
    QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS AMOUNTS")));
    // Two columns, because a REAL column would turn a text such as "0.25" into a number on
    // insertion; the TEXT column keeps it as written.
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE AMOUNTS (ID INTEGER, AMOUNT REAL, MEMO_AMOUNT TEXT)")));
    for (int i = 0; i < values.size(); ++i) {
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO AMOUNTS VALUES (?, ?, ?)")));
        q.addBindValue(i);
        const QVariant v = values[i];
        // A value goes into the column of its kind, and the other column gets a null.
        const bool text = v.typeId() == QMetaType::QString;
        q.addBindValue(text ? QVariant() : v);
        q.addBindValue(text ? v : QVariant());
        QVERIFY(q.exec());
    }
    // The first value decides which column is summed, so a list here must not mix texts and
    // numbers. An empty list uses AMOUNT.
    const QString column = values.isEmpty() || values[0].typeId() != QMetaType::QString ? QStringLiteral("AMOUNT")
                                                                                         : QStringLiteral("MEMO_AMOUNT");
    platform::Query query;
    // The statement ends in a semicolon on purpose: a footer sum must cope with it.
    query.setSql(QStringLiteral("SELECT * FROM AMOUNTS ORDER BY ID;"));
    const SqlFooterValues sums = sqlFooterValues(query, {column});
    QVERIFY(sums.ok);
    // The count covers all rows, nulls included: the row with nulls expects 3 although only two
    // values are added.
    QCOMPARE(sums.count, qint64(values.size()));

    query.open();
    query.fetchAll();
    platform::Field *f = query.fieldByName(column);
    FooterSum walked;
    // The walk leaves nulls out entirely instead of adding them as empty texts.
    for (int r = 0; r < query.fetchedCount(); ++r)
        if (!query.rowValue(r, f).isNull())
            walked.add(query.rowText(r, f));
    QCOMPARE(sums.sums.value(column), walked.text());
}

void TestMoneyCells::databaseSumsBindParametersAndRefuseWhatTheyCannotSum()
{
    const QSqlDatabase db = platform::Database::connection(QStringLiteral("QZCardDatabase"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS AMOUNTS")));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE AMOUNTS (KIND TEXT, AMOUNT REAL)")));
    // The doubled quote is SQL for a'b. Such a value only matches if it is bound as a parameter,
    // because pasted into the statement its quote would end the literal.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO AMOUNTS VALUES ('a''b', 1.25), ('a''b', 2.5), ('c', 100)")));

    platform::Query query;
    query.setSql(QStringLiteral("SELECT * FROM AMOUNTS WHERE KIND = :KIND"));
    // Set in lower case while the statement says :KIND; the match does not depend on case. The
    // value is used again below, after several new statements.
    query.setParam(QStringLiteral("kind"), QStringLiteral("a'b"));
    SqlFooterValues sums = sqlFooterValues(query, {QStringLiteral("AMOUNT")});
    QVERIFY(sums.ok);
    // 1.25 + 2.5 are summed, and the 100 of the other kind stays out.
    QCOMPARE(sums.sums.value(QStringLiteral("AMOUNT")), QStringLiteral("3.75"));
    QCOMPARE(sums.count, qint64(2));

    // Positional parameters, a column that is not in the result and a
    // statement that is no SELECT are left to the row walk.
    query.setSql(QStringLiteral("SELECT * FROM AMOUNTS WHERE KIND = ?"));
    QVERIFY(!sqlFooterValues(query, {QStringLiteral("AMOUNT")}).ok);
    query.setSql(QStringLiteral("SELECT * FROM AMOUNTS"));
    QVERIFY(!sqlFooterValues(query, {QStringLiteral("NO_SUCH")}).ok);
    // The statement must be refused without being run; the row count at the end of this test
    // proves that it was not.
    query.setSql(QStringLiteral("DELETE FROM AMOUNTS"));
    QVERIFY(!sqlFooterValues(query, {QStringLiteral("AMOUNT")}).ok);

    // A sum statement of its own is what is summed, with the query's
    // parameters; a new statement drops it.
    query.setSql(QStringLiteral("SELECT * FROM AMOUNTS ORDER BY AMOUNT"));
    // The main statement has no :KIND, so the sum can only be 3.75 if the value set earlier still
    // belongs to the query.
    query.setSumSql(QStringLiteral("SELECT * FROM AMOUNTS WHERE KIND = :KIND;"));
    sums = sqlFooterValues(query, {QStringLiteral("AMOUNT")});
    QVERIFY(sums.ok);
    QCOMPARE(sums.sums.value(QStringLiteral("AMOUNT")), QStringLiteral("3.75"));
    QCOMPARE(sums.count, qint64(2));
    query.setSql(QStringLiteral("SELECT * FROM AMOUNTS"));
    QVERIFY(query.sumSql().isEmpty());
    sums = sqlFooterValues(query, {QStringLiteral("AMOUNT")});
    // With the sum statement gone, the rows of the main one count again: 1.25 + 2.5 + 100.
    QCOMPARE(sums.sums.value(QStringLiteral("AMOUNT")), QStringLiteral("103.75"));
    QCOMPARE(platform::Database::connection(QStringLiteral("QZCardDatabase")).isOpen(), true);
    QSqlQuery count(db);
    QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM AMOUNTS")) && count.next());
    // All three rows are still there, so neither the sums nor the refused DELETE changed the
    // table.
    QCOMPARE(count.value(0).toInt(), 3);
}

void TestMoneyCells::databaseSumsOfTrickyValues_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("sum");
    const QVariant null;
    QTest::newRow("0.1 + 0.2") << QVariantList{0.1, 0.2} << "0.3";
    QTest::newRow("negative") << QVariantList{-0.1, -0.2, 0.05} << "-0.25";
    QTest::newRow("cancelling") << QVariantList{19.99, -19.99, 0.01} << "0.01";
    // The products are stored with noise but read 0.3, 86.415 and 1.21 as texts, which add up to
    // 87.925. The database has to round each of them in the same way.
    QTest::newRow("noisy products") << QVariantList{0.1 * 3, 0.7 * 123.45, 1.1 * 1.1} << "87.925";
    QTest::newRow("eight decimals") << QVariantList{0.12345678, 0.00000001} << "0.12345679";
    QTest::newRow("nine decimals") << QVariantList{0.123456789, 0.1} << "0.22345679";
    QTest::newRow("integers") << QVariantList{qlonglong(3), qlonglong(4), qlonglong(-10)} << "-3";
    QTest::newRow("integers and halves") << QVariantList{qlonglong(2), 0.5, qlonglong(7)} << "9.5";
    QTest::newRow("whole reals") << QVariantList{2.0, 40.0} << "42";
    QTest::newRow("nulls") << QVariantList{null, 1.5, null, 2.25} << "3.75";
    // A column with nulls only gives "0" and not an empty text, just like one without rows.
    QTest::newRow("only nulls") << QVariantList{null, null} << "0";
    QTest::newRow("no rows") << QVariantList{} << "0";
    QTest::newRow("texts") << QVariantList{QStringLiteral("1,234.5"), QStringLiteral(" 0.25 "), QStringLiteral("-2")}
                           << "1232.75";
    QTest::newRow("text blanks count as decimals") << QVariantList{QStringLiteral("1.5  "), 1.0} << "2.5";
    QTest::newRow("texts that are no number") << QVariantList{QStringLiteral("abc"), QStringLiteral("金额.一二三"), 1.0}
                                              << "1";
    QTest::newRow("text decimals in characters") << QVariantList{QStringLiteral("1.😀"), 0.125} << "0.125";
    QTest::newRow("text exponent") << QVariantList{QStringLiteral("1e3"), QStringLiteral("2.5e-1")} << "1000.25";
    QTest::newRow("text many decimals") << QVariantList{QStringLiteral("0.1234567891"), QStringLiteral("0.1")} << "0.22345679";
    QTest::newRow("mixed kinds") << QVariantList{qlonglong(1), 0.25, QStringLiteral("2.5"), null} << "3.75";
    QTest::newRow("zeros") << QVariantList{0.0, -0.0, qlonglong(0), QStringLiteral("0.00")} << "0";
    QTest::newRow("large and small") << QVariantList{123456789012.34, 0.01} << "123456789012.35";
    QTest::newRow("cents, then three decimals") << QVariantList{19.99, 2.5, 7.0, 0.125} << "29.615";
    QTest::newRow("either side of 10^9") << QVariantList{999999999.99, 1000000000.01, 0.5} << "2000000000.5";
    // 19.99 + 0.123456789 is rounded to 20.11345679 at eight decimals, and 0.01 more gives
    // 20.12345679.
    QTest::newRow("cents, then nine decimals") << QVariantList{19.99, 0.123456789, 0.01} << "20.12345679";
    QTest::newRow("cents just below a trillion") << QVariantList{999999999999.99} << "999999999999.99";
    QTest::newRow("a quarter at 10^13") << QVariantList{9999999999999.25} << "9999999999999.25";
    QTest::newRow("cents near whole at 10^12") << QVariantList{1000000000000.01, 2999999999999.99} << "4000000000000";
    QTest::newRow("cents near whole at 10^10") << QVariantList{12345678901.99, 0.01} << "12345678902";
    QTest::newRow("a tenth near whole at 10^13") << QVariantList{5000000000000.9, 0.05} << "5000000000000.95";
    // 1000000000000000.5 needs more than 15 digits, so the half is lost and the text takes the
    // exponent form.
    QTest::newRow("beyond 15 digits") << QVariantList{1e15, 0.5} << "1e+15";
    QTest::newRow("huge") << QVariantList{1e20, 1.0, -3.5e19} << "6.5e+19";
    // The total is twice the largest 64-bit integer plus one, which an integer sum cannot hold;
    // SQLite's own SUM over integers ends in an error there.
    QTest::newRow("largest integers") << QVariantList{qlonglong(9223372036854775807LL), qlonglong(1),
                                                      qlonglong(9223372036854775807LL)} << "1.84467440737096e+19";
    // 9007199254740993 is 2^53 + 1, which no double represents exactly; the expected text keeps 15
    // digits.
    QTest::newRow("large integer and cents") << QVariantList{qlonglong(9007199254740993LL), 0.01} << "9.00719925474099e+15";
    QVariantList cents;
    // One round adds 0.01 + 19.99 - 0.07 = 19.93, and a thousand rounds give 19930.
    for (int i = 0; i < 1000; ++i)
        cents << 0.01 << 19.99 << -0.07;
    QTest::newRow("3000 amounts") << cents << "19930";
    // Every decimal count up to 8 (and up to 9), both signs, as reals and
    // as texts.
    for (const int most : {8, 9}) {
        QVariantList mixed;
        // The seed starts over for both lists. The expected sums below are literals, so changing
        // the seed, the steps or the number of values calls for new ones.
        quint32 seed = 12345;
        for (int i = 0; i < 2000; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int places = int((seed >> 8) % unsigned(most + 1));
            const double v = (int((seed >> 12) % 2000001) - 1000000) / std::pow(10.0, places);
            // A third of the values are stored as texts with exactly the chosen number of
            // decimals, zeros at the end included; the others are stored as reals.
            if (i % 3 == 0)
                mixed << QString::number(v, 'f', places);
            else
                mixed << v;
        }
        QTest::newRow(most == 8 ? "2000 with up to 8 decimals" : "2000 with up to 9 decimals")
            << mixed << (most == 8 ? "-109789086.522275" : "-102704096.187186");
    }
}

// The database's sum of values of every kind in one column (no affinity, so
// each keeps its kind), pinned to the results of the footer rule.
void TestMoneyCells::databaseSumsOfTrickyValues()
{
    QFETCH(QVariantList, values);
    const QSqlDatabase db = platform::Database::connection(QStringLiteral("QZCardDatabase"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS MIXED")));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE MIXED (ID INTEGER, V)")));
    // A single transaction holds all inserts, since otherwise each of up to 3000 rows would be
    // committed on its own. It goes through the driver because db is const and
    // QSqlDatabase::transaction() is not.
    QVERIFY(db.driver()->beginTransaction());
    for (int i = 0; i < values.size(); ++i) {
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO MIXED VALUES (?, ?)")));
        q.addBindValue(i);
        q.addBindValue(values[i]);
        QVERIFY(q.exec());
    }
    // Committed before the query runs, so the sum is taken over finished data.
    QVERIFY(db.driver()->commitTransaction());
    platform::Query query;
    query.setSql(QStringLiteral("SELECT * FROM MIXED ORDER BY ID"));
    const SqlFooterValues sums = sqlFooterValues(query, {QStringLiteral("V")});
    QVERIFY(sums.ok);
    QCOMPARE(sums.count, qint64(values.size()));
    QTEST(sums.sums.value(QStringLiteral("V")), "sum");
}

// The sums do not depend on the order of the list, but a LIMIT still picks
// the rows summed.
void TestMoneyCells::databaseSumsIgnoreTheListOrder()
{
    const QSqlDatabase db = platform::Database::connection(QStringLiteral("QZCardDatabase"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS AMOUNTS")));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE AMOUNTS (ID INTEGER, AMOUNT REAL, KIND TEXT)")));
    // One KIND is the text 'ORDER BY', so finding the clause by searching for its words alone
    // would hit a literal in one of the statements below.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO AMOUNTS VALUES (1, 0.1, 'a'), (2, 0.2, 'ORDER BY'), (3, 5.25, 'b'), "
                                  "(4, -1.05, 'a')")));
    struct Case {
        const char *sql;
        const char *column;
        const char *sum;
        qint64 count;
    };
    // The four amounts add up to 4.5. Sorting by ID downwards with LIMIT 2 OFFSET 1 leaves rows 3
    // and 2, so 5.25 + 0.2 = 5.45. The ORDER BY inside OVER has to stay, as it shapes the values:
    // 0.1, 0.3, 5.55 and 4.5 make 10.45. The LIMIT in the SQL comment must have no effect.
    const Case cases[] = {
        {"SELECT * FROM AMOUNTS ORDER BY AMOUNT DESC", "AMOUNT", "4.5", 4},
        {"SELECT * FROM AMOUNTS ORDER BY ID;", "AMOUNT", "4.5", 4},
        {"SELECT * FROM AMOUNTS ORDER BY ID LIMIT 2", "AMOUNT", "0.3", 2},
        {"SELECT * FROM AMOUNTS ORDER BY ID DESC LIMIT 2 OFFSET 1", "AMOUNT", "5.45", 2},
        {"SELECT * FROM AMOUNTS WHERE KIND <> 'ORDER BY' ORDER BY ID", "AMOUNT", "4.3", 3},
        {"SELECT * FROM AMOUNTS -- ORDER BY ID LIMIT 1\n ORDER BY ID", "AMOUNT", "4.5", 4},
        {"SELECT * FROM (SELECT * FROM AMOUNTS ORDER BY ID LIMIT 3) ORDER BY AMOUNT", "AMOUNT", "5.55", 3},
        {"SELECT ID, AMOUNT FROM AMOUNTS UNION ALL SELECT ID, AMOUNT FROM AMOUNTS ORDER BY 2", "AMOUNT", "9", 8},
        {"SELECT ID, SUM(AMOUNT) OVER (ORDER BY ID) AS RUNNING FROM AMOUNTS ORDER BY ID", "RUNNING", "10.45", 4},
    };
    for (const Case &c : cases) {
        // A new query for each statement, so no parameter or sum statement is carried from case to
        // case.
        platform::Query query;
        query.setSql(QString::fromUtf8(c.sql));
        const SqlFooterValues sums = sqlFooterValues(query, {QString::fromLatin1(c.column)});
        QVERIFY2(sums.ok, c.sql);
        QCOMPARE(sums.sums.value(QString::fromLatin1(c.column)), QString::fromLatin1(c.sum));
        QCOMPARE(sums.count, c.count);
    }
}

// Amounts of 10^9 and more with two decimals, many of them cents away
// from a whole number, and computed values of every size: the database's
// sum of one row (and of two amounts) is what the footer rule gives on the
// rows' texts.
void TestMoneyCells::databaseSumsAgreeWithTheRows()
{
    QList<double> amounts;
    // Four sizes, 1e9 to 1e12; the bound leaves out 1e13.
    for (double magnitude = 1e9; magnitude < 1e13; magnitude *= 10) {
        for (const qint64 cents : {1, 5, 9, 10, 25, 49, 50, 51, 75, 90, 91, 95, 99}) {
            const qint64 whole = qint64(magnitude) * 7 + 3;
            // The cents are added as integers and divided once, which gives the double nearest to
            // the amount. With 1 cent at 1e9 the pair is 7000000003.01 and 7000000002.99, one just
            // above a whole number and one just below.
            amounts << double(whole * 100 + cents) / 100 << double((whole - 1) * 100 + (100 - cents)) / 100;
        }
    }
    amounts << 999999999999.99 << 9999999999999.25 << 9999999999999.99 << 9999999999999.01 << 1000000000.01;
    quint32 seed = 4242;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        const qint64 cents = qint64(seed >> 4) % 100;
        seed = seed * 1103515245u + 12345u;
        // The shift and the upper bits of the seed build a number of 44 bits, since 32 alone would
        // stop near 4.3e9. After the remainder, whole * 100 stays below 1e15, which a double still
        // holds exactly.
        const qint64 whole = (qint64(seed) << 12 | qint64(seed >> 20)) % 9999999999999LL;
        const double v = double(whole * 100 + cents) / 100;
        amounts << (i % 2 ? -v : v);
    }
    // Amounts a computation left a little off, many decimals, and values at
    // the edges of the fixed-point text: each summed as its text reads (alone,
    // since two of them can make a sum past the 15 digits the rows' sum keeps).
    const int paired = int(amounts.size());
    // What is added from here on lies behind the index kept in paired, so the loop over two rows
    // does not reach it.
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double a = double(qint64(seed >> 3) % 100000000) / 100;
        seed = seed * 1103515245u + 12345u;
        const double b = double(qint64(seed >> 5) % 1000000) / 100;
        // The exponents run from -3 to 11, so the scaled values go from fractions of a cent to
        // very large amounts.
        const double scale = std::pow(10.0, double(i % 15) - 3);
        amounts << a - b << b - a << a * 0.7 << b * 1.13 << a / 3 << (a - b) * scale << b * scale / 7;
    }
    // Some of these sit on either side of a change in the text: at 15 digits 999999999999999.4 is
    // still written out, while 999999999999999.9 rounds up to 1e+15.
    amounts << 0.1 + 0.2 << 0.001 << 0.00099999 << 0.0012345678 << 0.1 - 1e-17 << 999999999999999.9
            << 999999999999999.4 << 99999999999999.95 << 1e15 - 0.125 << 123456789.1234 << 1.0 / 3 << 2.675;

    const QSqlDatabase db = platform::Database::connection(QStringLiteral("QZCardDatabase"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS AMOUNTS")));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE AMOUNTS (ID INTEGER, AMOUNT REAL)")));
    QVERIFY(db.driver()->beginTransaction());
    for (int i = 0; i < amounts.size(); ++i) {
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO AMOUNTS VALUES (?, ?)")));
        q.addBindValue(i);
        q.addBindValue(amounts[i]);
        QVERIFY(q.exec());
    }
    QVERIFY(db.driver()->commitTransaction());

    platform::Query query;
    // Both ends of the range are parameters, so one statement serves for a single row as well as
    // for two neighbours.
    query.setSql(QStringLiteral("SELECT * FROM AMOUNTS WHERE ID BETWEEN :FIRST AND :LAST ORDER BY ID"));
    for (const int rows : {1, 2}) {
        // Single rows run over all amounts, pairs only over the first part. The test on i + rows
        // keeps the last index inside the range.
        for (int i = 0; i + rows <= (rows == 1 ? amounts.size() : paired); ++i) {
            // The query is still open from the pass before and is closed before its range changes;
            // it is opened again only after the database has been asked for its sum.
            query.close();
            query.setParam(QStringLiteral("FIRST"), i);
            query.setParam(QStringLiteral("LAST"), i + rows - 1);
            const SqlFooterValues sums = sqlFooterValues(query, {QStringLiteral("AMOUNT")});
            QVERIFY(sums.ok);
            query.open();
            query.fetchAll();
            platform::Field *f = query.fieldByName(QStringLiteral("AMOUNT"));
            FooterSum walked;
            QStringList texts;
            for (int r = 0; r < query.fetchedCount(); ++r) {
                // The texts are kept as well, so a failure can show the addends and not just the
                // two sums.
                texts << query.rowText(r, f);
                walked.add(texts.last());
            }
            // The texts must be equal character by character, as a footer shows one or the other.
            QVERIFY2(sums.sums.value(QStringLiteral("AMOUNT")) == walked.text(),
                     qPrintable(QStringLiteral("%1: %2 instead of %3")
                                    .arg(texts.join(QStringLiteral(" + ")), sums.sums.value(QStringLiteral("AMOUNT")),
                                         walked.text())));
        }
    }
}

// The painting tests need fonts and QPainter text, so a GUI application object has to exist; this
// macro creates one, which QTEST_GUILESS_MAIN would not.
QTEST_MAIN(TestMoneyCells)
#include "tst_moneycells.moc"
