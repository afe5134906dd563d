#pragma once
// Money cells and footer sums of the list grid.
//
// A money column is drawn like a paper account book: every digit of the
// amount (two decimals, no point) in a cell of its own, right-aligned, with
// coloured rules at the decimal point and the thousands; negative amounts in
// red. Footer sums are added on the values' texts and rounded after every
// value to the most decimals seen so far (at most 8), so sums of decimal
// amounts carry no binary remainders; a sum footer of an "N" column can be
// re-rounded by a rounding mode.

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QBrush;
class QFont;
class QPainter;
class QPalette;
class QRect;

namespace platform {
class Query;
}

namespace qz {

// ---- Digit cells ----------------------------------------------------------

// The digits to draw: the amount with exactly two decimals, point and sign
// removed ("750" for 7.5), whether it is negative, and whether the cells
// stay blank (a null value, an empty footer, a filler row).
struct MoneyDigits {
    QString digits;
    bool negative = false;
    bool empty = false;
};

// Of a field value (numbers, or a text read as a money text); null or an
// empty text gives blank cells.
MoneyDigits moneyDigitsOfValue(const QVariant &value);
// Of a footer text: a leading "￥" is dropped and the rest read as a money
// text; an empty text gives blank cells.
MoneyDigits moneyDigitsOfFooter(const QString &footerText);
// Of an amount.
MoneyDigits moneyDigitsOfAmount(double amount);

// The colour of the rule at the right of cell p (counted from the right,
// p = 1 the hundredths): green at the right edge and the thousands
// (1, 6, 9, 12, 15, 18), red at the decimal point (3), grey text otherwise.
QColor moneyRuleColor(int position, const QPalette &palette);

// How many cells a column shows: the larger of the digit count and the
// minimum, but no more than the available width allows at 11 pixels a cell
// (the quotient rounded, halves to even).
int moneyCellCount(int digitCount, int minCells, int availableWidth);

// One cell of the layout.
struct MoneyCell {
    int position = 0;  // from the right, 1 = hundredths
    QString character; // the digit, or empty
    int textX = 0;     // left of the character
    int ruleX = 0;     // the rule at the cell's right
    QColor ruleColor;
};

// The cells of an amount in a grid cell whose rightmost pixel column is
// `right`, with digit width `digitWidth` (the text width of "0"): cell p
// writes its character at right - p * (digitWidth + 4) + 2 and draws its
// rule at right - (p - 1) * (digitWidth + 4).
QList<MoneyCell> moneyCellLayout(const MoneyDigits &digits, int minCells, int right, int availableWidth,
                                 int digitWidth, const QPalette &palette);

// Fills the cell with `fill`, then draws the cells: characters in
// `textColor` (red for a negative amount), rules from the cell's top to its
// bottom. `availableWidth` is the cell's width for data cells and the
// column's width for footer and filler cells.
void paintMoneyCells(QPainter *painter, const QRect &cell, int availableWidth, const MoneyDigits &digits,
                     int minCells, const QBrush &fill, const QColor &textColor, const QFont &font,
                     const QPalette &palette);

// ---- Footer sums ------------------------------------------------------------

// Characters after the "." of a number's text (0 when it has none).
int decimalsOfText(const QString &text);

// The sum of a footer over values' texts: for each value, the running
// decimal count m becomes the most of m, the value's decimals and the sum's
// decimals (at most 8); the value's number (trimmed, "," removed, 0 when it
// is not a number) is added and the sum rounded to m decimals.
class FooterSum {
public:
    void add(const QString &valueText);
    double value() const { return m_sum; }
    int decimals() const { return m_decimals; }
    // The sum in its shortest form ("0.3").
    QString text() const;

private:
    double m_sum = 0;
    int m_decimals = 0;
};

// Re-rounds a footer text by `RoundAmount` with the given decimals (a
// number as text, rounded to a whole number) and mode, written back in its
// shortest form; an empty text or empty decimals leave it as it is.
QString roundFooterText(const QString &footerText, const QString &decimals, const QString &roundMode);

// Footer values computed by the database over a query's SQL, without
// reading the query's rows: for each named field the sum by the footer rule
// (as FooterSum gives it), and the row count.
struct SqlFooterValues {
    bool ok = false; // false: the SQL could not be summed this way
    QHash<QString, QString> sums; // upper-case field name -> sum text
    qint64 count = 0;
};
// Runs one statement over the query's SQL (its sum statement when it has
// one) and parameters on its connection.
// Refuses (ok false) a query with a master, with positional parameters, or
// whose SQL does not wrap as a sub-select.
SqlFooterValues sqlFooterValues(const platform::Query &query, const QStringList &fieldNames);

} // namespace qz
