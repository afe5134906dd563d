#pragma once
// The phone-number search of the find dialogs: a condition on
// CLIENT_PHONE_NEW, which the member window keeps as one blank, the phone
// text and one blank, so a number is found as a whole word.

#include <QString>
#include <functional>

namespace shell {

// The condition for one number (already trimmed, not empty): the number
// with a blank on each side anywhere in the column, or preceded by a blank
// at its end. The alias, when given, names the column of the first test
// only. The number goes in as part of a quoted literal; the condition has
// no enclosing parentheses.
QString PhoneFilterCondition(const QString &number, const QString &alias);

// Asks the user for a number; true with the number when confirmed.
using PhoneAsker = std::function<bool(QString &number)>;

// Answers the find dialogs' popup for the member phone column: asks for the
// number through `askPhone` (the phone entry window); when confirmed sets
// `phone` to the trimmed number and `filter` to its condition and returns
// true. Cancelled (or an empty number): both stay as they were, false.
bool BuildPhoneFilter(QString &phone, QString &filter, const QString &alias, const PhoneAsker &askPhone);

} // namespace shell
