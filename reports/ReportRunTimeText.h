#pragma once
// The text rules of the report run time that need no template: the cell
// syntax ({caption}, [caption], <name>), references "@alias.field" and
// "#alias.field", binding lines, backquote texts, page-number texts and
// sum expressions.

#include "core/Descriptors.h"

#include <QString>

#include <array>

namespace reports::runtime {

// Upper case for the ASCII letters a to z only; every other character
// (Chinese included) is kept.
QString asciiUpper(const QString &text);

// The template text of a cell after translation: {caption} becomes
// "@alias.field" of the first master field with that caption, [caption]
// "#alias.field" of the first detail field, <name> "`name"; the whole text
// is replaced. Anything else, or an unknown caption, keeps the text.
QString translateCellText(const QString &text, const qz::TPrintFieldsArray &fields);

// A reference "@alias.field" / "#alias.field": the alias upper-cased and
// both without blanks and tabs.
struct Reference {
    QString alias;
    QString field;
};
Reference parseReference(const QString &text);

// A binding line "Keyword(first,second)...".
struct BindingLine {
    QString keyword;
    QString first;
    QString second;
    bool valid = false;
};
BindingLine parseBindingLine(const QString &line);

// Cell texts kept for the page writer: page numbers and sums.
bool isPageText(const QString &text);
// A total row is marked by a cell beginning with "`SUM(".
bool isTotalText(const QString &text);
bool isPageSumText(const QString &text);
bool isSerialText(const QString &text);
// "第 N 页", "第 N/M 页", "第 M-N 页" for the three page-number texts; any
// other text (another "`PAGENUM..." too) is kept as written.
QString pageNumberText(const QString &text, int page, int pageCount);

// Evaluates the expression between "(" and the first ")" of a sum text
// ("`SUM(3+4-1)") over 41 column values (column n is position n - 1).
struct SumResult {
    double value = 0;
    bool ok = true;          // false: no ")" or a term that is not a number
    bool zeroColumn = false; // a column number 0 was met (evaluation went on)
};
SumResult evaluateSum(const QString &text, const std::array<double, 41> &columns);
// The written text of a sum: "大写金额" gives capitals, any other format
// (empty too) the float formatting; an exact 0 gives "0" for a total and
// an empty text for a page sum.
QString sumText(double value, const QString &format, bool total);

// A bound number through a display format: "大写金额" gives the amount in
// capitals, any other format the float formatting.
QString formatNumber(double value, const QString &format);

} // namespace reports::runtime
