#pragma once
// Documents and pictures of one product or accessory: the four lists
// (opened by the catalogue windows) and their one-item dialogs. They are the
// windows of the attachment family (TQZAttachmentListForm,
// TQZAttachmentEditForm) on the item kind's attachment tables; the header is
// "产品名称:" or "配件名称:" followed by the item's name.

#include "records/TQZAttachmentEditForm.h"
#include "records/TQZAttachmentListForm.h"
#include "products/ItemKind.h"

namespace products {

// The attachment family of an item kind: documents, or pictures when
// `picture` is set.
const records::AttachmentKind &itemAttachmentKind(ItemKindId kind, bool picture);

} // namespace products

class TEditEndproductFileForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditEndproductFileForm(QWidget *owner = nullptr);
    QString &EndproductRecordID = OwnerRecordID;
};

class TEditEndproductPictureForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditEndproductPictureForm(QWidget *owner = nullptr);
    QString &EndproductRecordID = OwnerRecordID;
};

class TEditAdjunctFileForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditAdjunctFileForm(QWidget *owner = nullptr);
    QString &AdjunctRecordID = OwnerRecordID;
};

class TEditAdjunctPictureForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditAdjunctPictureForm(QWidget *owner = nullptr);
    QString &AdjunctRecordID = OwnerRecordID;
};

class TSelectEndproductFileForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEndproductFileForm(QWidget *owner = nullptr);
    QString &EndproductRecordID = OwnerRecordID;
    QString EndproductName;

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;
};

class TSelectEndproductPictureForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEndproductPictureForm(QWidget *owner = nullptr);
    QString &EndproductRecordID = OwnerRecordID;
    QString EndproductName;

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;
};

class TSelectAdjunctFileForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectAdjunctFileForm(QWidget *owner = nullptr);
    QString &AdjunctRecordID = OwnerRecordID;
    QString AdjunctName;

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;
};

class TSelectAdjunctPictureForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectAdjunctPictureForm(QWidget *owner = nullptr);
    QString &AdjunctRecordID = OwnerRecordID;
    QString AdjunctName;

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;
};
