#pragma once
// How a list window of a record kind takes the kind: its query gets the
// table, the full statements, the list columns, the check and the generated
// values and edit stamps (filled by the window when it shows, as they take
// the date of that moment); its grid gets the columns and the per-user
// layout kept in the program database. And the data edits of an edit panel
// bound to their columns in one table.
//
//   m_arrays = records::AttachKind(care::ReminderKind(), {.query = Query, .update = UpdateSQL1, .grid = DBGrid,
//                                                        .layoutForm = "SelectClientAwakeForm",
//                                                        .layoutTable = "SYS_SELECT_CLIENT_AWAKE_TABLE"});
//   records::BindEdits(DS, {{QZDBEditNote, "NOTE"}, ...});

#include "core/Descriptors.h"

#include <QString>

#include <initializer_list>

class QWidget;
class TQZNDBGrid;
class TQZQuery;
namespace platform {
class DataSource;
class UpdateSql;
}

namespace records {

struct RecordKind;

// The descriptor arrays a window shares with its query, grid and finder.
struct KindArrays {
    qz::TFieldsDataArrayPtr fields;
    qz::TCheckDataArrayPtr checks;
    qz::TInsertDataArrayPtr inserts;
    qz::TEditDataArrayPtr edits;

    // The values an add generates and the edit stamps, as of now.
    void stamp(const qz::TInsertDataArray &generated) const;
};

struct KindAttach {
    TQZQuery *query = nullptr;
    platform::UpdateSql *update = nullptr; // gets the full statements of the kind
    TQZNDBGrid *grid = nullptr;
    QString layoutForm;   // FORM_NAME of the grid's layout rows
    QString layoutTable;  // the layout table
    bool keepsOrder = true;
    qz::TFieldsDataArrayPtr fields; // the kind's columns when not given
    qz::TCheckDataArrayPtr checks;  // the kind's check when not given
};

// The list columns on the query and the grid, and the grid's layout rows
// (kept in the program database).
void SetListColumns(TQZQuery *query, TQZNDBGrid *grid, const qz::TFieldsDataArrayPtr &fields,
                    const QString &layoutForm, const QString &layoutTable, bool keepsOrder = true);

// Sets the query and the grid up for `kind` as `attach` says; the inserts
// and edits are empty arrays the window fills. Returns the arrays.
KindArrays AttachKind(const RecordKind &kind, const KindAttach &attach);

// One data edit (qz::TQZDBEdit or qz::TQZDBComboEdit) and its column.
struct EditBinding {
    QWidget *edit;
    const char *field;
};
// Binds each edit to its column of `source`, coloured while it has the focus.
void BindEdits(platform::DataSource *source, std::initializer_list<EditBinding> edits);

} // namespace records
