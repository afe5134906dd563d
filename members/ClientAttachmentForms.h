#pragma once
// Documents and pictures of one member: the two lists (opened by the member
// list window and the member picker), each making the attachment family's
// one-item dialog. The windows are those of the attachment family
// (TQZAttachmentListForm, TQZAttachmentEditForm) on the member tables; the
// header is the member's region path, a blank and the member's name.

#include "records/TQZAttachmentEditForm.h"
#include "records/TQZAttachmentListForm.h"

namespace members {
// The member families.
const records::AttachmentKind &clientFileKind();
const records::AttachmentKind &clientPictureKind();
} // namespace members

// The member's documents; the base of the member's pictures.
class TSelectClientFileForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectClientFileForm(QWidget *owner = nullptr);
    QString &ClientRecordID = OwnerRecordID;
    QString ClientName;
    QString ClientRegionID;

protected:
    TSelectClientFileForm(const records::AttachmentKind &kind, QWidget *owner);
    QString BuildHeader() const override;
};

class TSelectClientPictureForm : public TSelectClientFileForm {
    Q_OBJECT
public:
    explicit TSelectClientPictureForm(QWidget *owner = nullptr);
};
