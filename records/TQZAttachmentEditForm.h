#pragma once
// The one-item dialog of an attachment list, on TQZBasePopEditShowForm: it
// works on the list's current row. The title box is read-only; its button
// (while adding or editing) chooses the file, which is copied into the
// document folder under the row's record id before the row is written:
//
// - a new row's file goes straight to <DataFile>/<record id> (the id is
//   checked to be free first, so no other row's file is overwritten); the
//   row is written by "保存[F8]"; cancelling removes the copy;
// - a replacement for a saved row is copied beside the stored file as
//   <record id>.new and moved over it once the row is saved; cancelling
//   removes it and the old file stays.
//
// A failed copy writes nothing: a new row is dropped, an edited row keeps
// its old title and file. Outside editing the box's click key opens or
// exports the file.

#include "records/AttachmentFamily.h"
#include "shell/forms/BaseForms.h"

#include <memory>

namespace Ui {
class TQZAttachmentEditForm;
}
namespace qz {
class TQZDBComboEdit;
class TQZDBEdit;
}
class TQZ3DLabel;

class TQZAttachmentEditForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    TQZAttachmentEditForm(const records::AttachmentKind &kind, QWidget *owner = nullptr);
    ~TQZAttachmentEditForm() override;

    const records::AttachmentKind &Kind() const { return m_kind; }

    // Set by the list before showing.
    QString OwnerRecordID;
    QString HeaderText;
    bool OpenedForAdd = false;
    bool OpenedForEdit = false;

    TQZ3DLabel *QZ3DLabel1;
    qz::TQZDBComboEdit *QZDBComboEdit1; // title
    qz::TQZDBEdit *QZDBEdit1;           // order
    qz::TQZDBEdit *QZDBEdit2;           // note

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;

    // The title box's button: choose and copy the file.
    void QZDBComboEdit1ButtonClick();
    // The title box's click key outside editing.
    void OpenOrExport();

    // The copied file that waits for the row to be saved (empty when none).
    QString PendingFile() const { return m_pending.staged; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pending {
        QString staged;   // where the chosen file was copied
        QString recordId; // the row's record id at that time
        bool newRow = false;
    };
    bool recordIdTaken(const QString &recordId) const;
    void commitPending();
    void discardPending();

    records::AttachmentKind m_kind;
    std::unique_ptr<Ui::TQZAttachmentEditForm> ui;
    Pending m_pending;
};
