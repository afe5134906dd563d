#pragma once
// Documents and pictures of one employee: the two lists (opened by the
// employee window) and their one-item dialogs, the attachment family's
// windows on the employee tables. The heading is the department path of the
// employee, a blank and the employee's name.

#include "records/AttachmentFamily.h"
#include "records/TQZAttachmentEditForm.h"
#include "records/TQZAttachmentListForm.h"

namespace staff {
// "F" documents and "G" pictures of QZ_EMPLOYEE_MASTER_FILE_TABLE and
// QZ_EMPLOYEE_MASTER_PICTURE_TABLE.
const records::AttachmentKind &employeeFileKind();
const records::AttachmentKind &employeePictureKind();
} // namespace staff

class TEditEmployeeFileForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditEmployeeFileForm(QWidget *owner = nullptr);
    QString &EmployeeRecordID = OwnerRecordID;
};

class TEditEmployeePictureForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditEmployeePictureForm(QWidget *owner = nullptr);
    QString &EmployeeRecordID = OwnerRecordID;
};

class TSelectEmployeeFileForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFileForm(QWidget *owner = nullptr);
    QString &EmployeeRecordID = OwnerRecordID;
    QString DeptPathName;
    QString EmployeeName;

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;
};

class TSelectEmployeePictureForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEmployeePictureForm(QWidget *owner = nullptr);
    QString &EmployeeRecordID = OwnerRecordID;
    QString DeptPathName;
    QString EmployeeName;

protected:
    QString BuildHeader() const override;
    TQZAttachmentEditForm *CreateEditDialog() override;
};
