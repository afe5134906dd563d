/*
 * Describes the four attachment families, documents and pictures of products and of accessories,
 * and opens the list and edit windows on them. A window's constructor looks up the shared
 * description for its kind and picture flag and hands it to the base class, which is written once
 * for all families. The list keeps the same pair, so the dialog it creates works on the family the
 * list shows. NewItemAttachmentList turns the pair into one of the four concrete list classes.
 */
#include "products/ItemAttachmentForms.h"

namespace products {

namespace {

// Needs a finished ItemKind, since the table and column names are copied from it. For product
// pictures the pieces give the prefix "H", the caption "产品图片保存浏览窗口" and the settings table
// SYS_SELECT_ENDPRODUCT_PICTURE_TABLE.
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

} // namespace

const records::AttachmentKind &itemAttachmentKind(ItemKindId kind, bool picture)
{
    // Filled on the first call and kept for the rest of the run, so a window may hold the
    // reference it gets. The order must match the index below: products before accessories, and
    // documents before pictures within each.
    static const records::AttachmentKind kinds[4] = {
        makeKind(productKind(), false), makeKind(productKind(), true),
        makeKind(adjunctKind(), false), makeKind(adjunctKind(), true)};
    // Accessory pictures, for example, are 2 + 1 = 3, the last entry.
    return kinds[(kind == ItemKindId::Product ? 0 : 2) + (picture ? 1 : 0)];
}

} // namespace products

using products::ItemKindId;
using products::itemAttachmentKind;

namespace {

// "EndproductFile", "AdjunctPicture", ...: the middle of the windows' names.
QString familyName(ItemKindId kind, bool picture)
{
    return (kind == ItemKindId::Product ? QStringLiteral("Endproduct") : QStringLiteral("Adjunct")) +
           (picture ? QStringLiteral("Picture") : QStringLiteral("File"));
}

} // namespace

TItemAttachmentEditForm::TItemAttachmentEditForm(ItemKindId kind, bool picture, QWidget *owner)
    : TQZAttachmentEditForm(itemAttachmentKind(kind, picture), owner)
{
    setObjectName(QStringLiteral("Edit") + familyName(kind, picture) + QStringLiteral("Form"));
}

TItemAttachmentListForm::TItemAttachmentListForm(ItemKindId kind, bool picture, QWidget *owner)
    : TQZAttachmentListForm(itemAttachmentKind(kind, picture), owner), m_item(kind), m_picture(picture)
{
    // Product documents give "SelectEndproductFileForm", the same spelling as the concrete class
    // without its T.
    setObjectName(QStringLiteral("Select") + familyName(kind, picture) + QStringLiteral("Form"));
}

QString TItemAttachmentListForm::BuildHeader() const
{
    // ItemName is read at the moment of the call, so the opener has to set it before the header is
    // built.
    return products::itemKind(m_item).word + QStringLiteral("名称:") + ItemName;
}

TQZAttachmentEditForm *TItemAttachmentListForm::CreateEditDialog()
{
    return new TItemAttachmentEditForm(m_item, m_picture, this);
}

TEndproductAttachmentListForm::TEndproductAttachmentListForm(bool picture, QWidget *owner)
    : TItemAttachmentListForm(ItemKindId::Product, picture, owner)
{
}

TAdjunctAttachmentListForm::TAdjunctAttachmentListForm(bool picture, QWidget *owner)
    : TItemAttachmentListForm(ItemKindId::Adjunct, picture, owner)
{
}

TItemAttachmentListForm *products::NewItemAttachmentList(ItemKindId kind, bool picture, QWidget *owner)
{
    // The cast gives both branches of the conditional one type; pointers to two sibling classes
    // have no common type of their own.
    if (kind == ItemKindId::Product)
        return picture ? static_cast<TItemAttachmentListForm *>(new TSelectEndproductPictureForm(owner))
                       : new TSelectEndproductFileForm(owner);
    return picture ? static_cast<TItemAttachmentListForm *>(new TSelectAdjunctPictureForm(owner))
                   : new TSelectAdjunctFileForm(owner);
}
