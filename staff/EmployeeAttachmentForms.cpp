/*
 * Describes the two attachment lists of an employee, documents and pictures, as settings for a
 * shared list form. Each kind function gives one fixed description of tables, captions and grid
 * keys, and the form constructors hand it to TQZAttachmentListForm. The picture form derives from
 * the document form but passes its own kind through the protected constructor, so the two share
 * the employee fields and the heading.
 */
#include "staff/EmployeeAttachmentForms.h"

namespace staff {

// The description is built on the first call and lives until the program ends, so the returned
// reference stays valid for any form made later.
const records::AttachmentKind &employeeFileKind()
{
    // The list has no order column (the dialog still edits the order, in
    // at most 4 digits).
    static const records::AttachmentKind k{.table = QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE"),
                                           .ownerColumn = QStringLiteral("EMPLOYEE_RECORD_ID"),
                                           .picture = false,
                                           .idPrefix = QStringLiteral("F"),
                                           .listCaption = QStringLiteral("员工电子文档保存浏览窗口"),
                                           .dialogCaption = QStringLiteral("员工电子文档保存窗口"),
                                           .gridKey = QStringLiteral("SelectClientFileForm"),
                                           .gridTable = QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE"),
                                           .emptyEditMessage = QStringLiteral("没有员工电子文档资料"),
                                           .fileButtonAlways = true,
                                           .editFormName = QStringLiteral("EditEmployeeFileForm"),
                                           .listsOrder = false,
                                           .orderDigits = 4};
    return k;
}

// Unlike the documents, this kind leaves listsOrder at its default and turns listKeepsOrder off.
const records::AttachmentKind &employeePictureKind()
{
    // The list keeps each user's column widths only, not their order.
    static const records::AttachmentKind k{.table = QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE"),
                                           .ownerColumn = QStringLiteral("EMPLOYEE_RECORD_ID"),
                                           .picture = true,
                                           .idPrefix = QStringLiteral("G"),
                                           .listCaption = QStringLiteral("员工图片资料保存浏览窗口"),
                                           .dialogCaption = QStringLiteral("员工图片保存窗口"),
                                           .gridKey = QStringLiteral("SelectEmployeePictureForm"),
                                           .gridTable = QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"),
                                           .emptyEditMessage = QStringLiteral("没有员工图片资料"),
                                           .fileButtonAlways = true,
                                           .editFormName = QStringLiteral("EditEmployeePictureForm"),
                                           .orderDigits = 4,
                                           .listKeepsOrder = false};
    return k;
}

} // namespace staff

TSelectEmployeeFileForm::TSelectEmployeeFileForm(QWidget *owner)
    : TSelectEmployeeFileForm(staff::employeeFileKind(), owner)
{
    // Set here and not in the protected constructor, so a picture form never passes through the
    // document form's name.
    setObjectName(QStringLiteral("SelectEmployeeFileForm"));
}

// Shared entry for both forms. EmployeeRecordID is bound to the base's OwnerRecordID as a
// reference, so writing either one changes the other.
TSelectEmployeeFileForm::TSelectEmployeeFileForm(const records::AttachmentKind &kind, QWidget *owner)
    : TQZAttachmentListForm(kind, owner)
{
}

TSelectEmployeePictureForm::TSelectEmployeePictureForm(QWidget *owner)
    : TSelectEmployeeFileForm(staff::employeePictureKind(), owner)
{
    // Runs after the base constructors, which leave the object name alone on this path.
    setObjectName(QStringLiteral("SelectEmployeePictureForm"));
}
