#pragma once
// The list of one record's attached documents or pictures, on TQZAppPopForm:
// the rows of the kind's attachment table for OwnerRecordID, ordered by
// position and title. "新增[F5]" and "编辑[F6]" open the one-item dialog of
// the family, "删除[F7]" deletes the row and then its stored file, the find
// button opens or exports the current row's file. The print and OK buttons
// are hidden. A family derives from it, names its public fields and gives
// the header text and the dialog class.

#include "records/AttachmentFamily.h"
#include "shell/forms/BaseForms.h"

#include <memory>

namespace Ui {
class TQZAttachmentListForm;
}
class TQZ3DLabel;
class TQZAttachmentEditForm;

class TQZAttachmentListForm : public TQZAppPopForm {
    Q_OBJECT
public:
    TQZAttachmentListForm(const records::AttachmentKind &kind, QWidget *owner = nullptr);
    ~TQZAttachmentListForm() override;

    const records::AttachmentKind &Kind() const { return m_kind; }

    // The owner's record id; set by the opener before showing.
    QString OwnerRecordID;

    TQZ3DLabel *HeaderLabel() const;
    QString HeaderText() const;

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_findClick() override;

    // Reads the owner's rows again.
    void LoadList();

protected:
    virtual QString BuildHeader() const = 0;
    // The family's one-item dialog, named by the kind's editFormName.
    virtual TQZAttachmentEditForm *CreateEditDialog();

private:
    void openDialog(bool add);

    records::AttachmentKind m_kind;
    std::unique_ptr<Ui::TQZAttachmentListForm> ui;
    qz::TFieldsDataArrayPtr m_fields;
    qz::TCheckDataArrayPtr m_checks;
    qz::TInsertDataArrayPtr m_inserts;
    qz::TEditDataArrayPtr m_edits;
};
