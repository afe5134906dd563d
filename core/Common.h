#pragma once
// Common functions every window and component calls: the message boxes,
// forcing the focus onto a window, the SQL helpers that run a statement or
// fetch one value or one row through a temporary query, text, file and folder
// helpers, the enabling of main-window command groups by Tag, and date
// picking. Money and date texts are in core/Money.h, the global state in
// core/Globals.h.

#include "platform/ConnectionName.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class QComboBox;
class QSqlError;
class QWidget;

namespace platform {
class EngineError;
}

namespace qz {

// The database name every caller uses.
inline const QString QZCardDatabase = QString::fromLatin1(platform::kProgramConnectionName);

// ---- Message boxes -------------------------------------------------------
// All are topmost and wait for the user. The first three are owned by the
// active window (focused first with ForceFocusWindow), or by the
// application when no window is active; the ...To variants by the given
// window when there is one.

void ShowWarningMessage(const QString &text); // "提示信息", warning icon, OK
void ShowErrorMessage(const QString &text);   // "错误信息", error icon, OK
// "提示信息", question icon, Yes and No; the text is shown followed by " ?".
// True when the user chose Yes.
bool ConfirmMessage(const QString &text);
void ShowWarningMessageTo(QWidget *owner, const QString &text);
void ShowErrorMessageTo(QWidget *owner, const QString &text);

// Gives the keyboard focus to a window: raises and activates its top-level
// window and focuses it (a top-level window keeps its own focused control).
// On Linux the window manager decides whether another program's window may
// be pushed aside; the request is made, nothing more can be forced.
void ForceFocusWindow(QWidget *window);
// The window of the nearest widget among `object`'s parents; nullptr when
// none is a widget.
QWidget *OwnerWindowOf(const QObject *object);

// ---- SQL helpers ---------------------------------------------------------
// Each runs one statement through its own temporary query on the named
// connection (in practice QZCardDatabase) or on a given connection. The text
// runs as given; values from the user go in as bound parameters (`params`,
// bound in order to the "?" placeholders) or through qz::quoted(). Failures
// of the opening and fetching functions raise platform::EngineError.

// True when the statement ran; every error is swallowed.
bool ExecSQL(const QString &databaseName, const QString &sql, const QVariantList &params = {});
bool ExecSQL(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {});
// ExecSQL on FormatPattern(pattern, args); a bad pattern also gives false.
bool ExecSQLFmt(const QString &databaseName, const QString &pattern, const QVariantList &args);

// An open query (two-way, before its first row); the caller owns it. When
// opening fails nothing is left behind and the error propagates.
std::unique_ptr<QSqlQuery> OpenQuery(const QString &databaseName, const QString &sql,
                                     const QVariantList &params = {});
std::unique_ptr<QSqlQuery> OpenQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {});
// A statement read again and again (one-way): `kept` holds it prepared
// between readings and is executed again when it holds the same text on the
// same open connection; otherwise (or when that fails) it is prepared anew.
// The caller reads the rows and calls finish() on the query. When opening
// fails `kept` is empty and the error propagates.
QSqlQuery &OpenKeptQuery(std::unique_ptr<QSqlQuery> &kept, const QString &databaseName, const QString &sql,
                         const QVariantList &params = {});
// As OpenQuery; on failure the window gets the focus before the error propagates.
std::unique_ptr<QSqlQuery> OpenQueryFor(const QString &databaseName, const QString &sql, QWidget *window,
                                        const QVariantList &params = {});

// The first field of the first row as text ("" for no row or NULL; numbers
// in their shortest form with up to 15 significant digits).
QString GetSQLValue(const QString &databaseName, const QString &sql, const QVariantList &params = {});
QString GetSQLValue(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {});
QString GetSQLValueFmt(const QString &databaseName, const QString &pattern, const QVariantList &args);
// The first field of the first row read with MoneyToFloat: 0 for no row,
// NULL or a value that is not a number.
double GetSQLNumber(const QString &databaseName, const QString &sql, const QVariantList &params = {});
double GetSQLNumber(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {});
// The first row: a null QVariant when there is none, the value itself for a
// one-field result, else a QVariantList of the field values in field order.
QVariant GetSQLRow(const QString &databaseName, const QString &sql, const QVariantList &params = {});
QVariant GetSQLRow(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {});
QVariant GetSQLRowFmt(const QString &databaseName, const QString &pattern, const QVariantList &args);
// True when no two rows of `table` share a value of `column`, NULLs aside:
// the values are walked in their order (through an index on the column
// where there is one), each against the one before it. For a column without
// a collation of its own. False as well when the walk fails. `table` and
// `column` are the program's own names.
bool NoValueShared(const QString &databaseName, const QString &table, const QString &column);

// Replaces the combo box's items by the texts of the named field of every
// row of the open query, walked from the first.
void FillComboFromQuery(QComboBox *combo, QSqlQuery &query, const QString &fieldName);

// The engine error of a failed statement on `db` (SQLite's extended code,
// mapped onto the classic engine codes).
platform::EngineError EngineErrorOf(const QSqlDatabase &db, const QSqlError &error);

// The printf-like formatting of the pattern functions: %d %u %x (integers),
// %f %n %e %g (numbers; %f and %n round halves away from zero), %s (text),
// %% and the forms %[index:][-][width][.precision]type, "*" taking width or
// precision from the arguments. A specifier whose argument has the wrong
// type raises platform::ConversionError("Format '<pattern>' invalid or
// incompatible with argument").
QString FormatPattern(const QString &pattern, const QVariantList &args);

// The physical folder of a database alias.
QString GetAliasPath(const QString &alias);

// ---- Text helpers --------------------------------------------------------

// Index -1: the part after the last separator (the whole text when there is
// none). Index N >= 1: the part between the N-th and the (N+1)-th separator
// (to the end when there is no further one). Anything else, or fewer than N
// separators: the empty text.
QString GetDelimitedItem(const QString &text, const QString &separator, int index);

// Whether byte n (counted from 1 in the text's GBK bytes) is the first byte
// of a two-byte character, that is, whether cutting after n bytes splits a
// character. The text is walked by character from its start.
bool IsHalfChar(const QString &text, int n);
bool IsHalfChar(const QByteArray &gbkBytes, int n);

// Breaks the text into lines with CR LF so that no line is longer than
// `width` GBK bytes (lines of single-byte text are one shorter) and no
// two-byte character is split. A width below 1 leaves the text as it is.
QString WrapText(const QString &text, int width);

// The last n characters of "000000000" followed by the text: the text
// right-aligned to n digits with leading zeros (at most nine are added).
QString PadZeros(const QString &text, int n);

inline int MaxOf(int a, int b) { return a > b ? a : b; }
inline int MinOf(int a, int b) { return a < b ? a : b; }

// ---- Files and folders ---------------------------------------------------

bool IsDirectory(const QString &path);
// The temporary folder, with a trailing "/".
QString GetTempDir();
// Copies the source folder with everything in it to the target folder
// (created when missing, files in it overwritten). True on success.
bool CopyFolder(const QString &source, const QString &target);
// Deletes the stray table files (".DB", ".MB", in any case) directly in
// `folder`, except "SYS_BACK_TABLE.DB". Never deletes anything in the
// database folder (DatabasePath). Files that cannot be deleted are skipped.
void DeleteStrayTableFiles(const QString &folder);

// ---- Command groups of the main window -----------------------------------
// Business windows switch off groups of the main window's commands while
// they are shown. Each group has a counter of the windows keeping it off:
// the first window that disables a group disables it, only the last one that
// enables it enables it again. Menu items are the second-level items of the
// main menu (the items of each top-level menu); tool-bar buttons are the
// actions of the tool bar and its buttons, by their Tag.

// Groups Tag 100 (first) and Tag 200 (second); menu items with Tag 300
// belong to both, tool-bar buttons with Tag 300 to the first. Nothing
// happens without a main menu.
void SetMenuEnabledByTag(QWidget *toolBar, QWidget *mainMenu, bool enable, int &firstCounter,
                         int &secondCounter, bool secondGroup);
// Groups Tag 10 (first) and Tag 20 (second); items and buttons with Tag 300
// belong to both. Nothing happens without a menu.
void SetButtonsEnabledByTag(QWidget *toolBar, QWidget *menu, bool enable, int &firstCounter,
                            int &secondCounter, bool secondGroup);

// ---- Dates ---------------------------------------------------------------

// Lets the user pick a date in the date picker and returns it as
// "yyyy-mm-dd"; the empty text when the picker is not closed with OK. The
// picker starts on `dateText` (a time part is cut off; a text that is no
// date leaves the picker on today), or on `defaultText` when `dateText` is
// empty; a default that is no date raises platform::ConversionError.
QString PickDate(const QString &dateText, const QString &defaultText);

} // namespace qz
