/*
 * Sets up the attachment windows for a member's documents and pictures. Each kind function returns
 * one shared, constant description, built on first use, and the constructors pass it on to
 * TQZAttachmentListForm. The picture form reuses the document form's header and differs in its
 * kind and object name.
 */
#include "members/ClientAttachmentForms.h"

#include "shell/options/TreeHelpers.h"

namespace members {

const records::AttachmentKind &clientFileKind()
{
    static const records::AttachmentKind k{
        QStringLiteral("QZ_CLIENT_MASTER_FILE_TABLE"), QStringLiteral("CLIENT_RECORD_ID"), false,
        QStringLiteral("A"), QStringLiteral("会员电子文档保存浏览窗口"), QStringLiteral("会员电子文档保存窗口"),
        QStringLiteral("SelectClientFileForm"), QStringLiteral("SYS_SELECT_CLIENT_FILE_TABLE"),
        QStringLiteral("没有会员电子文档资料"), false, QStringLiteral("EditClientFileForm")};
    return k;
}

const records::AttachmentKind &clientPictureKind()
{
    // The picture list keeps its layout under the document list's key, in its own table.
    static const records::AttachmentKind k{
        QStringLiteral("QZ_CLIENT_MASTER_PICTURE_TABLE"), QStringLiteral("CLIENT_RECORD_ID"), true,
        QStringLiteral("B"), QStringLiteral("会员图片保存浏览窗口"), QStringLiteral("会员图片保存窗口"),
        QStringLiteral("SelectClientFileForm"), QStringLiteral("SYS_SELECT_CLIENT_PICTURE_TABLE"),
        QStringLiteral("没有图片资料"), false, QStringLiteral("EditClientPictureForm")};
    return k;
}

} // namespace members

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
    // The caller must have set ClientRegionID and ClientName before the header is built. The path
    // comes back through the second argument; if it stays empty, the header starts with the blank.
    QString path;
    shell::GetRegionPathName(ClientRegionID, path);
    return path + QLatin1Char(' ') + ClientName;
}

// Goes through the protected constructor, as the public one would choose the document kind.
TSelectClientPictureForm::TSelectClientPictureForm(QWidget *owner)
    : TSelectClientFileForm(members::clientPictureKind(), owner)
{
    setObjectName(QStringLiteral("SelectClientPictureForm"));
}
