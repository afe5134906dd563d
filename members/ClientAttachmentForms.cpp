#include "members/ClientAttachmentForms.h"

#include "shell/options/TreeHelpers.h"

namespace {

QString memberHeader(const QString &regionId, const QString &name)
{
    QString path;
    shell::GetRegionPathName(regionId, path);
    return path + QLatin1Char(' ') + name;
}

} // namespace

TEditClientFileForm::TEditClientFileForm(QWidget *owner) : TQZAttachmentEditForm(members::clientFileKind(), owner)
{
    setObjectName(QStringLiteral("EditClientFileForm"));
}

TEditClientPictureForm::TEditClientPictureForm(QWidget *owner)
    : TQZAttachmentEditForm(members::clientPictureKind(), owner)
{
    setObjectName(QStringLiteral("EditClientPictureForm"));
}

TSelectClientFileForm::TSelectClientFileForm(QWidget *owner) : TQZAttachmentListForm(members::clientFileKind(), owner)
{
    setObjectName(QStringLiteral("SelectClientFileForm"));
}

QString TSelectClientFileForm::BuildHeader() const { return memberHeader(ClientRegionID, ClientName); }
TQZAttachmentEditForm *TSelectClientFileForm::CreateEditDialog() { return new TEditClientFileForm(this); }

TSelectClientPictureForm::TSelectClientPictureForm(QWidget *owner)
    : TQZAttachmentListForm(members::clientPictureKind(), owner)
{
    setObjectName(QStringLiteral("SelectClientPictureForm"));
}

QString TSelectClientPictureForm::BuildHeader() const { return memberHeader(ClientRegionID, ClientName); }
TQZAttachmentEditForm *TSelectClientPictureForm::CreateEditDialog() { return new TEditClientPictureForm(this); }
