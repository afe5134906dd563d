#pragma once
// Documents and pictures of one member: the two lists (opened by the member
// list window and the member picker) and their one-item dialogs. The
// windows are those of the attachment family (TQZAttachmentListForm,
// TQZAttachmentEditForm) on the member tables; the header is the member's
// region path, a blank and the member's name.

#include "records/TQZAttachmentEditForm.h"
#include "records/TQZAttachmentListForm.h"

namespace members {
// The member families.
const records::AttachmentKind &clientFileKind();
const records::AttachmentKind &clientPictureKind();
} // namespace members

class TEditClientFileForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditClientFileForm(QWidget *owner = nullptr);
    QString &ClientRecordID = OwnerRecordID;
};

class TEditClientPictureForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditClientPictureForm(QWidget *owner = nullptr);
    QString &ClientRecordID = OwnerRecordID;
};

class TSelectClientFileForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectClientFileForm(QWidget *owner = nullptr);
    QString &ClientRecordID = OwnerRecordID;
    QString ClientName;
    QString ClientRegionID;

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;
};

class TSelectClientPictureForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectClientPictureForm(QWidget *owner = nullptr);
    QString &ClientRecordID = OwnerRecordID;
    QString ClientName;
    QString ClientRegionID;

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;
};
