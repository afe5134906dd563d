#pragma once
// Gives a user every right of the named programs (all programs when none is
// named), the money right with `currency`.

#include "core/Common.h"
#include "core/Globals.h"
#include "schema/Schema.h"

#include <QStringList>

inline void grantRights(const QString &userId, const QStringList &programs = {}, bool currency = true)
{
    for (const schema::Program &p : schema::programs()) {
        if (!programs.isEmpty() && !programs.contains(p.name))
            continue;
        qz::ExecSQL(qz::QZCardDatabase,
                    QStringLiteral("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                   "EDIT_RIGHT, DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                                   "VALUES (?, ?, ?, '是', '是', '是', '是', '是', '是', ?)"),
                    {userId, p.groupId, p.id, currency ? QStringLiteral("是") : QStringLiteral("否")});
    }
}
