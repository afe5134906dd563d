#pragma once
// Documents of one sale: the list (opened by every window that shows a
// sale) and its one-document dialog. They are the windows of the attachment
// family on QZ_CLIENT_BUY_MASTER_FILE_TABLE; stored copies lie in DataFile
// under "E" + "yymmddhhnnss". The header is "会员编号:", "会员名称:" and
// "产品名称:" with the opener's texts. Openers set ClientID, ClientName,
// ProductName, SellRecordID and Rights.Add (their own edit right).

#include "records/TQZAttachmentEditForm.h"
#include "records/TQZAttachmentListForm.h"

namespace sales {

const records::AttachmentKind &saleFileKind();

// Opens the documents of a sale (modal), headed by its member and product;
// adding needs `canAdd`, the opener's own edit right.
void ShowSaleDocuments(QWidget *owner, const QString &clientId, const QString &clientName, const QString &productName,
                       const QString &sellRecordId, bool canAdd);
// The product name of a stored sale.
QString SaleProductName(const QString &sellRecordId);

// What an opener says when its sale list is empty.
inline const QString kNoSaleForDocuments = QStringLiteral("没有会员购买产品记录,不能有相关电子文档");

} // namespace sales

class TEditClientEndproductFileForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditClientEndproductFileForm(QWidget *owner = nullptr);
    QString &SellRecordID = OwnerRecordID;
};

class TSelectClientEndproductFileForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectClientEndproductFileForm(QWidget *owner = nullptr);
    QString &SellRecordID = OwnerRecordID;
    QString ClientID;
    QString ClientName;
    QString ProductName;

    // Reads the sale's documents again.
    void LoadDocuments() { LoadList(); }

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;
};
