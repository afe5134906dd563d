#pragma once
// The document list and document dialog shared by service requests and
// complaints: the attachment family's windows on a record kind's document
// table, with the header built from the record number and the member.

#include "records/TQZAttachmentEditForm.h"
#include "records/TQZAttachmentListForm.h"
#include "visits/RequestDocuments.h"

class TQZRequestFileEditForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    TQZRequestFileEditForm(const visits::RequestDocumentKind &kind, QWidget *owner = nullptr);

    const visits::RequestDocumentKind &RequestKind() const { return m_requestKind; }

    // Set by the list before showing; the header is built from them.
    QString RecordNumber;
    QString ClientID;
    QString ClientName;

    void FormShow() override;

private:
    const visits::RequestDocumentKind &m_requestKind;
};

class TQZRequestFileListForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    TQZRequestFileListForm(const visits::RequestDocumentKind &kind, QWidget *owner = nullptr);

    const visits::RequestDocumentKind &RequestKind() const { return m_requestKind; }

    // Set by the opener before showing.
    QString RecordNumber;
    QString ClientID;
    QString ClientName;

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;
    virtual TQZRequestFileEditForm *NewEditDialog() = 0;

private:
    const visits::RequestDocumentKind &m_requestKind;
};

namespace platform {
class DataSet;
}
class QAbstractButton;

namespace visits {
// Opens `list` (taken over and freed) on the current record of `records`:
// an empty list is refused with the kind's message; `button` stays disabled
// while the list is shown. A list of one member's records (`memberList`)
// hands on only its edit right, as the add right, and fixes the height at
// 360; the manager hands on its whole rights record.
void OpenRequestDocuments(TQZRequestFileListForm *list, platform::DataSet *records, QAbstractButton *button,
                          const TUserRights &rights, bool memberList);
} // namespace visits
