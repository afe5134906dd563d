/*
 * Binds the general attachment windows to the documents of a sale. One shared description names
 * the table, owner column, captions and grid settings, and both the list and its edit dialog are
 * constructed from it. An opener passes the sale and its header texts, the list runs as a modal
 * dialog, and the list creates the edit dialog when one is needed.
 */
#include "sales/SaleDocuments.h"

#include "core/Common.h"
#include "platform/ui/DialogPresenter.h"

namespace sales {

const records::AttachmentKind &saleFileKind()
{
    // Built on the first call and then shared, so the returned reference stays valid for windows
    // that keep it.
    static const records::AttachmentKind kind{.table = QStringLiteral("QZ_CLIENT_BUY_MASTER_FILE_TABLE"),
                                              .ownerColumn = QStringLiteral("SELL_RECORD_ID"),
                                              .picture = false,
                                              .idPrefix = QStringLiteral("E"),
                                              .listCaption = QStringLiteral("会员购买产品电子文档保存浏览窗口"),
                                              .dialogCaption = QStringLiteral("会员购买产品电子文档保存窗口"),
                                              .gridKey = QStringLiteral("SelectClientEndproductFileForm"),
                                              .gridTable = QStringLiteral("SYS_SELECT_ENDPRODUCT_FILE_TABLE"),
                                              .emptyEditMessage = QStringLiteral("没有产品电子文档资料"),
                                              .fileButtonAlways = true};
    return kind;
}

void ShowSaleDocuments(QWidget *owner, const QString &clientId, const QString &clientName, const QString &productName,
                       const QString &sellRecordId, bool canAdd)
{
    TSelectClientEndproductFileForm files(owner);
    files.ClientID = clientId;
    files.ClientName = clientName;
    files.ProductName = productName;
    // SellRecordID is a reference to the base's OwnerRecordID, so setting it chooses the sale
    // whose documents are listed. The other three texts only feed the header.
    files.SellRecordID = sellRecordId;
    // All rights are reset first, so that adding is the one right taken from the opener.
    files.Rights = TUserRights{};
    files.Rights.Add = canAdd;
    // The window lives on the stack, so it must be closed before this function returns.
    platform::DialogPresenter::current().execDialog(&files);
}

QString SaleProductName(const QString &sellRecordId)
{
    return qz::GetSQLValue(qz::QZCardDatabase,
                           QStringLiteral("SELECT ENDPRODUCT_NAME FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?"),
                           {sellRecordId});
}

} // namespace sales

TEditClientEndproductFileForm::TEditClientEndproductFileForm(QWidget *owner)
    : TQZAttachmentEditForm(sales::saleFileKind(), owner)
{
    setObjectName(QStringLiteral("EditClientEndproductFileForm"));
}

TSelectClientEndproductFileForm::TSelectClientEndproductFileForm(QWidget *owner)
    : TQZAttachmentListForm(sales::saleFileKind(), owner)
{
    setObjectName(QStringLiteral("SelectClientEndproductFileForm"));
}

QString TSelectClientEndproductFileForm::BuildHeader() const
{
    return QStringLiteral("会员编号:") + ClientID + QStringLiteral("  ") + QStringLiteral("会员名称:") + ClientName +
           QStringLiteral("  ") + QStringLiteral("产品名称:") + ProductName;
}

// The list is the parent of the new dialog, which uses the same attachment description and
// therefore the same table.
TQZAttachmentEditForm *TSelectClientEndproductFileForm::CreateEditDialog()
{
    return new TEditClientEndproductFileForm(this);
}
