#pragma once
// Opens the program's one database: the connection "QZCardDatabase" on the
// alias "QZACardLink" (<data root>/Data/qzcard.sqlite), with the document
// folder DataFile beside the database folder, creating all of them and the
// tables on first start.

#include "core/Common.h"

#include <QString>

namespace shell {

inline const QString kDatabaseName = qz::QZCardDatabase;
inline const QString kAliasName = QStringLiteral("QZACardLink");
inline const QString kDatabaseFile = QStringLiteral("qzcard.sqlite");

// Creates what is missing and opens the database; false with a reason in
// `error` (nothing is overwritten on failure). An older database is
// upgraded in one transaction under a wait window with its progress.
bool openProgramDatabase(QString *error);
// The caption of that wait window.
QString upgradeWaitCaption();
// The document folder: DataFile in the parent of the database folder.
QString documentFolder();

} // namespace shell
