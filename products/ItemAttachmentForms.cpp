#include "products/ItemAttachmentForms.h"

namespace products {

namespace {

records::AttachmentKind makeKind(const ItemKind &item, bool picture)
{
    records::AttachmentKind k;
    k.table = picture ? item.pictureTable : item.fileTable;
    k.ownerColumn = item.recordIdColumn;
    k.picture = picture;
    // Documents "I" and pictures "H" of products, "K" and "J" of accessories:
    // the letters keep every family's stored files apart in DataFile.
    k.idPrefix = item.isProduct() ? (picture ? QStringLiteral("H") : QStringLiteral("I"))
                                  : (picture ? QStringLiteral("J") : QStringLiteral("K"));
    const QString what = picture ? QStringLiteral("图片") : QStringLiteral("电子文档");
    k.listCaption = item.word + what + QStringLiteral("保存浏览窗口");
    k.dialogCaption = item.word + what + QStringLiteral("保存窗口");
    // Both kinds use the product lists' keys, each in its own settings table.
    k.gridKey = picture ? QStringLiteral("SelectEndproductPictureForm") : QStringLiteral("SelectEndproductFileForm");
    k.gridTable = QStringLiteral("SYS_SELECT_") + item.prefix + (picture ? QStringLiteral("PICTURE_TABLE")
                                                                         : QStringLiteral("FILE_TABLE"));
    k.emptyEditMessage = QStringLiteral("没有") + item.word + what + QStringLiteral("资料");
    return k;
}

QString itemHeader(const ItemKind &item, const QString &name) { return item.word + QStringLiteral("名称:") + name; }

} // namespace

const records::AttachmentKind &itemAttachmentKind(ItemKindId kind, bool picture)
{
    static const records::AttachmentKind kinds[4] = {
        makeKind(productKind(), false), makeKind(productKind(), true),
        makeKind(adjunctKind(), false), makeKind(adjunctKind(), true)};
    return kinds[(kind == ItemKindId::Product ? 0 : 2) + (picture ? 1 : 0)];
}

} // namespace products

using products::ItemKindId;
using products::itemAttachmentKind;

TEditEndproductFileForm::TEditEndproductFileForm(QWidget *owner)
    : TQZAttachmentEditForm(itemAttachmentKind(ItemKindId::Product, false), owner)
{
    setObjectName(QStringLiteral("EditEndproductFileForm"));
}

TEditEndproductPictureForm::TEditEndproductPictureForm(QWidget *owner)
    : TQZAttachmentEditForm(itemAttachmentKind(ItemKindId::Product, true), owner)
{
    setObjectName(QStringLiteral("EditEndproductPictureForm"));
}

TEditAdjunctFileForm::TEditAdjunctFileForm(QWidget *owner)
    : TQZAttachmentEditForm(itemAttachmentKind(ItemKindId::Adjunct, false), owner)
{
    setObjectName(QStringLiteral("EditAdjunctFileForm"));
}

TEditAdjunctPictureForm::TEditAdjunctPictureForm(QWidget *owner)
    : TQZAttachmentEditForm(itemAttachmentKind(ItemKindId::Adjunct, true), owner)
{
    setObjectName(QStringLiteral("EditAdjunctPictureForm"));
}

TSelectEndproductFileForm::TSelectEndproductFileForm(QWidget *owner)
    : TQZAttachmentListForm(itemAttachmentKind(ItemKindId::Product, false), owner)
{
    setObjectName(QStringLiteral("SelectEndproductFileForm"));
}

QString TSelectEndproductFileForm::BuildHeader() const
{
    return products::itemHeader(products::productKind(), EndproductName);
}

TQZAttachmentEditForm *TSelectEndproductFileForm::CreateEditDialog() { return new TEditEndproductFileForm(this); }

TSelectEndproductPictureForm::TSelectEndproductPictureForm(QWidget *owner)
    : TQZAttachmentListForm(itemAttachmentKind(ItemKindId::Product, true), owner)
{
    setObjectName(QStringLiteral("SelectEndproductPictureForm"));
}

QString TSelectEndproductPictureForm::BuildHeader() const
{
    return products::itemHeader(products::productKind(), EndproductName);
}

TQZAttachmentEditForm *TSelectEndproductPictureForm::CreateEditDialog()
{
    return new TEditEndproductPictureForm(this);
}

TSelectAdjunctFileForm::TSelectAdjunctFileForm(QWidget *owner)
    : TQZAttachmentListForm(itemAttachmentKind(ItemKindId::Adjunct, false), owner)
{
    setObjectName(QStringLiteral("SelectAdjunctFileForm"));
}

QString TSelectAdjunctFileForm::BuildHeader() const
{
    return products::itemHeader(products::adjunctKind(), AdjunctName);
}

TQZAttachmentEditForm *TSelectAdjunctFileForm::CreateEditDialog() { return new TEditAdjunctFileForm(this); }

TSelectAdjunctPictureForm::TSelectAdjunctPictureForm(QWidget *owner)
    : TQZAttachmentListForm(itemAttachmentKind(ItemKindId::Adjunct, true), owner)
{
    setObjectName(QStringLiteral("SelectAdjunctPictureForm"));
}

QString TSelectAdjunctPictureForm::BuildHeader() const
{
    return products::itemHeader(products::adjunctKind(), AdjunctName);
}

TQZAttachmentEditForm *TSelectAdjunctPictureForm::CreateEditDialog() { return new TEditAdjunctPictureForm(this); }
