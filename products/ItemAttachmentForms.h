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

// The dialog of one document or picture of an item.
class TItemAttachmentEditForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    TItemAttachmentEditForm(products::ItemKindId kind, bool picture, QWidget *owner = nullptr);
};

// The list of an item's documents or pictures: the header names the item,
// its dialog is the item's.
class TItemAttachmentListForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    TItemAttachmentListForm(products::ItemKindId kind, bool picture, QWidget *owner = nullptr);
    QString ItemName; // set by the opener with OwnerRecordID

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;

private:
    products::ItemKindId m_item;
    bool m_picture;
};

// The product lists and the accessory lists, under the names of their
// public fields, one class a list.
class TEndproductAttachmentListForm : public TItemAttachmentListForm {
    Q_OBJECT
public:
    TEndproductAttachmentListForm(bool picture, QWidget *owner);
    QString &EndproductRecordID = OwnerRecordID;
    QString &EndproductName = ItemName;
};

class TAdjunctAttachmentListForm : public TItemAttachmentListForm {
    Q_OBJECT
public:
    TAdjunctAttachmentListForm(bool picture, QWidget *owner);
    QString &AdjunctRecordID = OwnerRecordID;
    QString &AdjunctName = ItemName;
};

class TSelectEndproductFileForm : public TEndproductAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEndproductFileForm(QWidget *owner = nullptr) : TEndproductAttachmentListForm(false, owner) {}
};

class TSelectEndproductPictureForm : public TEndproductAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEndproductPictureForm(QWidget *owner = nullptr) : TEndproductAttachmentListForm(true, owner) {}
};

class TSelectAdjunctFileForm : public TAdjunctAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectAdjunctFileForm(QWidget *owner = nullptr) : TAdjunctAttachmentListForm(false, owner) {}
};

class TSelectAdjunctPictureForm : public TAdjunctAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectAdjunctPictureForm(QWidget *owner = nullptr) : TAdjunctAttachmentListForm(true, owner) {}
};

namespace products {

// A new list of the item kind's documents or pictures (owned by the caller).
TItemAttachmentListForm *NewItemAttachmentList(ItemKindId kind, bool picture, QWidget *owner);

} // namespace products
