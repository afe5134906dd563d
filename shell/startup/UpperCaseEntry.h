#pragma once
// Entries kept in upper case as they are typed: user numbers and postcodes.

class QLineEdit;

namespace shell {

// From now on each change the user makes to the edit's text is turned into
// upper case at once, the cursor staying where it was. Text set by code is
// left as it is.
void KeepUpperCase(QLineEdit *edit);

} // namespace shell
