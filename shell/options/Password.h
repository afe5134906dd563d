#pragma once
// Passwords. USE_PASSWORD keeps a salted argon2id hash (libsodium's string
// form, which carries its own salt and limits), never the password itself.
// A password is compared only here, in code, never in SQL. Leading and
// trailing blanks of a typed password do not count. The log-on, the
// first-run set-up and the password change all go through these two.

#include <QString>

namespace shell {

// The stored form of a password: the text with its leading and trailing
// blanks cut, hashed with a fresh random salt. Throws platform::Error when
// the hash cannot be made (the library could not start or lacks memory).
QString HashPassword(const QString &password);

// Whether the typed password (blanks cut) is the one `stored` was made of.
// A stored value that is not a hash (empty, NULL, a bare password) never
// matches.
bool VerifyPassword(const QString &password, const QString &stored);

} // namespace shell
