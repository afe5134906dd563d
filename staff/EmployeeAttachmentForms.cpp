#include "staff/EmployeeAttachmentForms.h"

namespace staff {

const records::AttachmentKind &employeeFileKind()
{
    static const records::AttachmentKind k{
        QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE"), QStringLiteral("EMPLOYEE_RECORD_ID"), false,
        QStringLiteral("F"), QStringLiteral("员工电子文档保存浏览窗口"), QStringLiteral("员工电子文档保存窗口"),
        QStringLiteral("SelectClientFileForm"), QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE"),
        QStringLiteral("没有员工电子文档资料"), false, QStringLiteral("EditEmployeeFileForm")};
    return k;
}

const records::AttachmentKind &employeePictureKind()
{
    static const records::AttachmentKind k{
        QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE"), QStringLiteral("EMPLOYEE_RECORD_ID"), true,
        QStringLiteral("G"), QStringLiteral("员工图片资料保存浏览窗口"), QStringLiteral("员工图片保存窗口"),
        QStringLiteral("SelectEmployeePictureForm"), QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"),
        QStringLiteral("没有员工图片资料"), false, QStringLiteral("EditEmployeePictureForm")};
    return k;
}

} // namespace staff

TSelectEmployeeFileForm::TSelectEmployeeFileForm(QWidget *owner)
    : TSelectEmployeeFileForm(staff::employeeFileKind(), owner)
{
    setObjectName(QStringLiteral("SelectEmployeeFileForm"));
}

TSelectEmployeeFileForm::TSelectEmployeeFileForm(const records::AttachmentKind &kind, QWidget *owner)
    : TQZAttachmentListForm(kind, owner)
{
}

TSelectEmployeePictureForm::TSelectEmployeePictureForm(QWidget *owner)
    : TSelectEmployeeFileForm(staff::employeePictureKind(), owner)
{
    setObjectName(QStringLiteral("SelectEmployeePictureForm"));
}
