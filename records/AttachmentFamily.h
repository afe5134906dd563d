#pragma once
// Attached documents and pictures of a record: one row per attachment in the
// owner kind's attachment table (owner id, own record id, title, order, note,
// audit columns), the content copied into the document folder DataFile under
// DataRootPath and named by the row's record id alone.
//
// AttachmentKind holds everything in which the families differ (members,
// products, accessories; documents or pictures); the list and dialog windows
// (TQZAttachmentListForm, TQZAttachmentEditForm) and the file helpers below
// work from it.

#include <QString>

#include <functional>

class TQZQuery;
class QWidget;

namespace records {

struct AttachmentKind {
    QString table;            // QZ_CLIENT_MASTER_FILE_TABLE
    QString ownerColumn;      // CLIENT_RECORD_ID
    bool picture = false;     // PICTURE_ columns, picture filter and messages
    QString idPrefix;         // "A": the record id is the prefix and "yymmddhhnnss"
    QString listCaption;      // "会员电子文档保存浏览窗口"
    QString dialogCaption;    // "会员电子文档保存窗口"
    QString gridKey;          // FORM_NAME of the list's grid layout rows
    QString gridTable;        // grid layout table
    QString emptyEditMessage; // edit on an empty list
    // The dialog's file-name button works in every state: while the row is
    // only browsed it exports or browses the stored file. Otherwise it is
    // enabled only while the row is added or edited.
    bool fileButtonAlways = false;
    QString editFormName;     // object name of the one-item dialog the list makes by default
    // The list shows the order column and requires it on save; without it
    // the column is hidden and the order is neither required nor checked
    // (the dialog still edits it).
    bool listsOrder = true;
    // At most this many digits in the dialog's order box; 0: 4 for
    // pictures, 5 for documents.
    int orderDigits = 0;
    // The list's grid keeps each user's column order besides the widths.
    bool listKeepsOrder = true;

    QString columnPrefix() const { return picture ? QStringLiteral("PICTURE") : QStringLiteral("FILE"); }
    QString idColumn() const { return columnPrefix() + QStringLiteral("_RECORD_ID"); }
    QString titleColumn() const { return columnPrefix() + QStringLiteral("_TITLE_NAME"); }
    QString orderColumn() const { return columnPrefix() + QStringLiteral("_ORDER"); }
    int orderLength() const { return orderDigits > 0 ? orderDigits : (picture ? 4 : 5); }
    QString titleCaption() const { return picture ? QStringLiteral("图片名称") : QStringLiteral("文件名称"); }
    // "电子文档" or "图片文件", as the messages name the stored thing.
    QString thing() const { return picture ? QStringLiteral("图片文件") : QStringLiteral("电子文档"); }
    // The sort text of the list's statement.
    QString sortText() const;
};

// The picture file filter of the open dialogs ("BMP JPG JPEG", both letter cases).
inline const QString kPictureFilter =
    QStringLiteral("BMP JPG JPEG (*.BMP *.JPG *.JPEG *.bmp *.jpg *.jpeg *.Bmp *.Jpg *.Jpeg)");

// DataRootPath + "/DataFile" (the program database's document folder when
// DataRootPath is not set).
QString attachmentFolder();
// The stored file of a record id: <folder>/<record id>. Empty for an id that
// could name anything but a plain file in the folder.
QString storedFilePath(const QString &recordId);
// Whether a record id is usable as a file name: not empty, no separators,
// not "." or "..".
bool isSafeRecordId(const QString &recordId);

// The text after the last "/" or "\" of a chosen path.
QString bareFileName(const QString &path);
// ".BMP", ".JPG" or ".JPEG" in any case.
bool isPictureFileName(const QString &name);

// Copies source onto target, replacing it. False when the source cannot be
// read or the target cannot be written; a failed copy leaves no partial target.
bool copyReplacing(const QString &source, const QString &target);

// Opens a document with the desktop's program for its type; tests replace it.
using DocumentOpener = std::function<bool(const QString &path)>;
void setDocumentOpener(DocumentOpener opener);
bool openDocument(const QString &path);

// Where a failed export is reported: the list says "...复制错误", the
// document dialog "电子文档导出错误".
enum class ExportPlace { List, Dialog };

// The open-or-export choice on the current row of the query.
void OpenOrExportAttachment(const AttachmentKind &kind, TQZQuery *query, ExportPlace place);

// Deletes the current row (with the query's confirmation) and then, when the
// row had a title, its stored file. A file that cannot be removed stays in
// the folder; the row is gone either way.
void DeleteAttachmentRow(const AttachmentKind &kind, TQZQuery *query);

} // namespace records
