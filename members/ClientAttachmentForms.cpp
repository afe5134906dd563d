#include "members/ClientAttachmentForms.h"

#include "shell/options/TreeHelpers.h"

TSelectClientFileForm::TSelectClientFileForm(QWidget *owner) : TSelectClientFileForm(members::clientFileKind(), owner)
{
    setObjectName(QStringLiteral("SelectClientFileForm"));
}

TSelectClientFileForm::TSelectClientFileForm(const records::AttachmentKind &kind, QWidget *owner)
    : TQZAttachmentListForm(kind, owner)
{
}

QString TSelectClientFileForm::BuildHeader() const
{
    QString path;
    shell::GetRegionPathName(ClientRegionID, path);
    return path + QLatin1Char(' ') + ClientName;
}

TSelectClientPictureForm::TSelectClientPictureForm(QWidget *owner)
    : TSelectClientFileForm(members::clientPictureKind(), owner)
{
    setObjectName(QStringLiteral("SelectClientPictureForm"));
}
