/*
 * Gives the attachment windows their request header and carries the record's identity down to
 * them. OpenRequestDocuments copies the current row into the list, and the list copies number and
 * member into each dialog it creates, so these fields must be set before a window is shown. Both
 * windows hold a reference to their kind, which must outlive them.
 */
#include "visits/RequestFileForms.h"

#include "core/Common.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DialogPresenter.h"

#include <QAbstractButton>

#include <memory>

TQZRequestFileEditForm::TQZRequestFileEditForm(const visits::RequestDocumentKind &kind, QWidget *owner)
    : TQZAttachmentEditForm(visits::attachmentKindOf(kind), owner), m_requestKind(kind)
{
}

void TQZRequestFileEditForm::FormShow()
{
    // Built before the base handler runs, so the header text is already in place there.
    HeaderText = visits::requestDocumentHeader(m_requestKind, RecordNumber, ClientID, ClientName);
    TQZAttachmentEditForm::FormShow();
}

TQZRequestFileListForm::TQZRequestFileListForm(const visits::RequestDocumentKind &kind, QWidget *owner)
    : TQZAttachmentListForm(visits::attachmentKindOf(kind), owner), m_requestKind(kind)
{
}

QString TQZRequestFileListForm::BuildHeader() const
{
    return visits::requestDocumentHeader(m_requestKind, RecordNumber, ClientID, ClientName);
}

TQZAttachmentEditForm *TQZRequestFileListForm::CreateEditDialog()
{
    TQZRequestFileEditForm *dialog = NewEditDialog();
    dialog->RecordNumber = RecordNumber;
    dialog->ClientID = ClientID;
    dialog->ClientName = ClientName;
    return dialog;
}

namespace visits {

void OpenRequestDocuments(TQZRequestFileListForm *list, platform::DataSet *records, QAbstractButton *button,
                          const TUserRights &rights, bool memberList)
{
    // Ownership is taken before the checks, so the early return frees the list too.
    std::unique_ptr<TQZRequestFileListForm> owned(list);
    if (!records || !records->isActive() || records->isEmpty()) {
        qz::ShowWarningMessage(noRecordsForDocumentsMessage(list->RequestKind()));
        return;
    }
    const RequestDocumentKind &kind = list->RequestKind();
    list->OwnerRecordID = records->fieldValue(kind.ownerColumn).toString();
    list->RecordNumber = records->fieldValue(kind.numberColumn).toString();
    list->ClientID = records->fieldValue(QStringLiteral("CLIENT_ID")).toString();
    list->ClientName = records->fieldValue(QStringLiteral("CLIENT_NAME")).toString();
    if (memberList) {
        TUserRights handed;
        // Only Add is assigned; the other rights keep what a default TUserRights holds.
        handed.Add = rights.Edit;
        list->Rights = handed;
        list->setFixedHeight(360);
    } else {
        list->Rights = rights;
    }
    // Declared after `owned` and so destroyed before it: the button is enabled again first, then
    // the list is freed.
    struct Reenable {
        QAbstractButton *b;
        ~Reenable()
        {
            if (b)
                b->setEnabled(true);
        }
    } reenable{button};
    if (button)
        button->setEnabled(false);
    platform::DialogPresenter::current().execDialog(list);
}

} // namespace visits
