#pragma once
// Documents and pictures of one employee: the two lists (opened by the
// employee window), each making the attachment family's one-item dialog on
// the employee tables. The heading is the department path of the employee,
// a blank and the employee's name.

#include "records/AttachmentFamily.h"
#include "records/TQZAttachmentEditForm.h"
#include "records/TQZAttachmentListForm.h"

namespace staff {
// "F" documents and "G" pictures of QZ_EMPLOYEE_MASTER_FILE_TABLE and
// QZ_EMPLOYEE_MASTER_PICTURE_TABLE.
const records::AttachmentKind &employeeFileKind();
const records::AttachmentKind &employeePictureKind();
} // namespace staff

// The employee's documents; the base of the employee's pictures.
class TSelectEmployeeFileForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFileForm(QWidget *owner = nullptr);
    QString &EmployeeRecordID = OwnerRecordID;
    QString DeptPathName;
    QString EmployeeName;

protected:
    TSelectEmployeeFileForm(const records::AttachmentKind &kind, QWidget *owner);
    QString BuildHeader() const override { return DeptPathName + QLatin1Char(' ') + EmployeeName; }
};

class TSelectEmployeePictureForm : public TSelectEmployeeFileForm {
    Q_OBJECT
public:
    explicit TSelectEmployeePictureForm(QWidget *owner = nullptr);
};
