#pragma once
// Statements that must not fail quietly: run on
// QZCardDatabase with bound values; a failure raises the engine's error.

#include <QString>
#include <QVariantList>

namespace qz {

// Runs one statement; returns the number of rows it changed. Raises
// platform::EngineError when the engine refuses it.
int ExecOrThrow(const QString &sql, const QVariantList &params = {});

} // namespace qz
