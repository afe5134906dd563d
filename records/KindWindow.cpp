/*
 * Hands the descriptors of a record kind to a window's query, update object and grid, and binds
 * edit controls to their columns. AttachKind creates the insert and edit arrays empty and returns
 * them with the columns and checks, so the window has to call stamp() on the result to give them
 * values.
 */
#include "records/KindWindow.h"

#include "records/RecordKind.h"
#include "records/RecordLayout.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZComboEdit.h"
#include "core/QZDBEdits.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"

namespace records {

void SetListColumns(TQZQuery *query, TQZNDBGrid *grid, const qz::TFieldsDataArrayPtr &fields,
                    const QString &layoutForm, const QString &layoutTable, bool keepsOrder)
{
    if (query)
        query->SetFieldsData(fields);
    if (grid) {
        grid->SetGridFieldsData(fields);
        grid->LayoutFormName = layoutForm;
        grid->LayoutTableName = layoutTable;
        grid->LayoutDatabaseName = qz::QZCardDatabase;
        grid->LayoutKeepsOrder = keepsOrder;
    }
}

KindArrays AttachKind(const RecordKind &kind, const KindAttach &attach)
{
    // Only a null pointer falls back to the kind's own array; an empty array in `attach` counts as
    // given and is used as it is.
    KindArrays arrays{.fields = attach.fields ? attach.fields : kind.fields(),
                      .checks = attach.checks ? attach.checks : kind.checks(),
                      .inserts = qz::newInsertDataArray(),
                      .edits = qz::newEditDataArray()};
    // Query, update object and grid are each optional, and a null one is skipped without affecting
    // the others.
    if (TQZQuery *query = attach.query) {
        query->SetTableName(kind.table);
        query->SetCheckData(arrays.checks);
        query->SetInsertData(arrays.inserts);
        query->SetEditData(arrays.edits);
    }
    if (attach.update)
        kind.setupFullSql(attach.update);
    SetListColumns(attach.query, attach.grid, arrays.fields, attach.layoutForm, attach.layoutTable,
                   attach.keepsOrder);
    return arrays;
}

// Replaces the contents behind the pointers, not the pointers themselves, so whoever shares these
// arrays sees the new values. Both pointers must be set, as AttachKind leaves them.
void KindArrays::stamp(const qz::TInsertDataArray &generated) const
{
    *inserts = generated;
    *edits = EditStamps();
}

void BindEdits(platform::DataSource *source, std::initializer_list<EditBinding> edits)
{
    for (const EditBinding &b : edits) {
        BindDataControl(b.edit, QString::fromLatin1(b.field), source);
        // A control of neither type is still bound above; it just gets no focus colour.
        if (auto *e = qobject_cast<qz::TQZDBEdit *>(b.edit))
            e->setColorOnFocus(qz::DefaultFocusColor);
        else if (auto *c = qobject_cast<qz::QZButtonEditBase *>(b.edit))
            c->setColorOnFocus(qz::DefaultFocusColor);
    }
}

} // namespace records
