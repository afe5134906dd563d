#pragma once
// The template catalogue SYS_PRINT_NAME_TABLE as the template windows edit
// it (the designer, its template list and the print selection): the
// statements, the columns of the lists, and the template id of a new row,
// described once.

#include "core/Descriptors.h"

#include <QColor>
#include <QString>

class TQZQuery;
namespace platform {
class UpdateSql;
}

namespace reports {

extern const QString kCatalogueTable;

// What the designer and its template list are handed before showing: where
// the slot's templates of one kind are kept, and the session's database,
// work date, user, input method, colours and SQL kind.
struct TemplateSession {
    QString TemplateTable;  // template data table, used when TemplateFolder is empty
    QString TemplateFolder; // folder of the template files
    QString PrintIndex;     // the report slot
    QString TemplateKind;   // "M" or "MD"
    QString DatabaseName;
    QString WorkDate;
    QString ImeName;
    QString UserName;
    QColor BrowseColor;
    QColor FocusColor;
    QColor EditColor;
    qz::TSqlType SqlType = qz::urStandard;
};

// A cached `query` that writes the catalogue through `update`, its rows
// keyed by the slot and `keyColumn` (PRINT_ID, or PRINT_NAME where the
// title identifies a row of the slot).
void BindCatalogue(TQZQuery *query, platform::UpdateSql *update, const QString &keyColumn);

// The columns of a template list: the title shown; the slot, id and kind
// hidden; the editor's name and date (no catalogue column carries them).
qz::TFieldsDataArrayPtr CatalogueColumns();

// The template id of a new row: numbered "BX" and the time, and refused
// when another row has it already.
qz::TCheckDataArrayPtr CatalogueIdChecks();
qz::TInsertDataArrayPtr CatalogueIdInserts();

} // namespace reports
