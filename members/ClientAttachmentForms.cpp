#include "members/ClientAttachmentForms.h"

#include "shell/options/TreeHelpers.h"

namespace members {

const records::AttachmentKind &clientFileKind()
{
    static const records::AttachmentKind k{
        QStringLiteral("QZ_CLIENT_MASTER_FILE_TABLE"), QStringLiteral("CLIENT_RECORD_ID"), false,
        QStringLiteral("A"), QStringLiteral("会员电子文档保存浏览窗口"), QStringLiteral("会员电子文档保存窗口"),
        QStringLiteral("SelectClientFileForm"), QStringLiteral("SYS_SELECT_CLIENT_FILE_TABLE"),
        QStringLiteral("没有会员电子文档资料")};
    return k;
}

const records::AttachmentKind &clientPictureKind()
{
    // The picture list keeps its layout under the document list's key, in its own table.
    static const records::AttachmentKind k{
        QStringLiteral("QZ_CLIENT_MASTER_PICTURE_TABLE"), QStringLiteral("CLIENT_RECORD_ID"), true,
        QStringLiteral("B"), QStringLiteral("会员图片保存浏览窗口"), QStringLiteral("会员图片保存窗口"),
        QStringLiteral("SelectClientFileForm"), QStringLiteral("SYS_SELECT_CLIENT_PICTURE_TABLE"),
        QStringLiteral("没有图片资料")};
    return k;
}

} // namespace members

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
