#include "schema/Schema.h"

// Placeholder until the catalogue lands.
namespace schema {
const QList<Table> &catalogue() { static QList<Table> t; return t; }
const Table *findTable(const QString &) { return nullptr; }
bool ensure(QSqlDatabase &, QString *) { return true; }
}
