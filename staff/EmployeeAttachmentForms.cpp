#include "staff/EmployeeAttachmentForms.h"

namespace staff {

const records::AttachmentKind &employeeFileKind()
{
    static const records::AttachmentKind k{
        QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE"), QStringLiteral("EMPLOYEE_RECORD_ID"), false,
        QStringLiteral("F"), QStringLiteral("员工电子文档保存浏览窗口"), QStringLiteral("员工电子文档保存窗口"),
        QStringLiteral("SelectClientFileForm"), QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE"),
        QStringLiteral("没有员工电子文档资料")};
    return k;
}

const records::AttachmentKind &employeePictureKind()
{
    static const records::AttachmentKind k{
        QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE"), QStringLiteral("EMPLOYEE_RECORD_ID"), true,
        QStringLiteral("G"), QStringLiteral("员工图片资料保存浏览窗口"), QStringLiteral("员工图片保存窗口"),
        QStringLiteral("SelectEmployeePictureForm"), QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"),
        QStringLiteral("没有员工图片资料")};
    return k;
}

} // namespace staff

TEditEmployeeFileForm::TEditEmployeeFileForm(QWidget *owner) : TQZAttachmentEditForm(staff::employeeFileKind(), owner)
{
    setObjectName(QStringLiteral("EditEmployeeFileForm"));
}

TEditEmployeePictureForm::TEditEmployeePictureForm(QWidget *owner)
    : TQZAttachmentEditForm(staff::employeePictureKind(), owner)
{
    setObjectName(QStringLiteral("EditEmployeePictureForm"));
}

TSelectEmployeeFileForm::TSelectEmployeeFileForm(QWidget *owner)
    : TQZAttachmentListForm(staff::employeeFileKind(), owner)
{
    setObjectName(QStringLiteral("SelectEmployeeFileForm"));
}

QString TSelectEmployeeFileForm::BuildHeader() const
{
    return DeptPathName + QLatin1Char(' ') + EmployeeName;
}

TQZAttachmentEditForm *TSelectEmployeeFileForm::CreateEditDialog() { return new TEditEmployeeFileForm(this); }

TSelectEmployeePictureForm::TSelectEmployeePictureForm(QWidget *owner)
    : TQZAttachmentListForm(staff::employeePictureKind(), owner)
{
    setObjectName(QStringLiteral("SelectEmployeePictureForm"));
}

QString TSelectEmployeePictureForm::BuildHeader() const
{
    return DeptPathName + QLatin1Char(' ') + EmployeeName;
}

TQZAttachmentEditForm *TSelectEmployeePictureForm::CreateEditDialog() { return new TEditEmployeePictureForm(this); }
