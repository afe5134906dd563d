#include "staff/EmployeeAttachmentForms.h"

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
