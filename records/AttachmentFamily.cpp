/*
 * Works on the files behind attachment rows: finds them in the document folder, copies them in and
 * out, opens them and removes them. A stored file is found by the row's record id alone, and the
 * title serves only for messages, the suggested export name and the extension of a temporary copy.
 * OpenOrExportAttachment and DeleteAttachmentRow take id and title from the query's current row,
 * get the path from storedFilePath and treat an empty path as a missing file. An opened document
 * is a copy, so what a program does to it does not reach the stored file.
 */
#include "records/AttachmentFamily.h"

#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "platform/data/Errors.h"
#include "shell/widgets/TShowPictureForm.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace records {

namespace {

// Holds the one opener for the whole program. It is returned by reference so that
// setDocumentOpener can replace it.
DocumentOpener &opener()
{
    static DocumentOpener f = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return f;
}

QString quotedTitle(const QString &title) { return QLatin1Char('"') + title + QLatin1Char('"'); }

// The temporary copy a stored file is opened from: the record id with the
// title's extension, when that extension is a plain one, so that the desktop
// finds the program for it. The user's title itself never names a file.
QString temporaryCopyPath(const QString &recordId, const QString &title)
{
    QString folder = qz::TempPath.isEmpty() ? qz::GetTempDir() : qz::TempPath;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Only the text after the last dot counts: id "A1" with the title "plan.v2.pdf" gives
    // "A1.pdf". A title without a dot, or with an extension of other characters or more than ten,
    // gives just "A1".
    const QString suffix = QFileInfo(title).suffix();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    return folder + recordId + (plain.match(suffix).hasMatch() ? QLatin1Char('.') + suffix : QString());
}

} // namespace

QString AttachmentKind::sortText() const
{
    // The title decides between rows with the same order number, as in " ORDER BY
    // PICTURE_ORDER,PICTURE_TITLE_NAME".
    return QStringLiteral(" ORDER BY ") + orderColumn() + QLatin1Char(',') + titleColumn();
}

QString attachmentFolder()
{
    if (qz::DataRootPath.isEmpty())
        return shell::documentFolder();
    // Trailing separators of either kind are cut, so "D:/data//" gives "D:/data/DataFile".
    QString root = qz::DataRootPath;
    while (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))
        root.chop(1);
    return root + QStringLiteral("/DataFile");
}

bool isSafeRecordId(const QString &recordId)
{
    // The id is joined to the folder as it stands, so a separator or ".." would lead out of it. A
    // null character would end the path early in system calls.
    return !recordId.isEmpty() && recordId != QLatin1String(".") && recordId != QLatin1String("..") &&
           !recordId.contains(QLatin1Char('/')) && !recordId.contains(QLatin1Char('\\')) &&
           !recordId.contains(QChar(0));
}

QString storedFilePath(const QString &recordId)
{
    if (!isSafeRecordId(recordId))
        return {};
    return attachmentFolder() + QLatin1Char('/') + recordId;
}

QString bareFileName(const QString &path)
{
    // Without a separator both searches give -1 and the whole text is returned. "a/b\c.txt" gives
    // "c.txt", and a path ending in a separator gives an empty name.
    const int cut = int(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    return path.mid(cut + 1);
}

bool isPictureFileName(const QString &name)
{
    const QString upper = name.toUpper();
    return upper.endsWith(QLatin1String(".BMP")) || upper.endsWith(QLatin1String(".JPG")) ||
           upper.endsWith(QLatin1String(".JPEG"));
}

bool copyReplacing(const QString &source, const QString &target)
{
    if (source.isEmpty() || target.isEmpty())
        return false;
    const QFileInfo from(source);
    if (!from.isFile())
        return false;
    // Source and target are the same file, perhaps by different spellings or a link, so there is
    // nothing to copy. The target must exist for this test, as a missing file has no canonical
    // path.
    if (QFileInfo(target).exists() && from.canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the target and moved over it at the end, so a failure
    // leaves the old target (or none) rather than a half-written file.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        // A negative count is a read error and zero is the end of the file; only the latter may go
        // on to commit.
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        // A short write, as on a full disk, counts as a failure.
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    // The target is replaced only here, so the result of commit is the result of the copy.
    return out.commit();
}

void setDocumentOpener(DocumentOpener f)
{
    // An empty function brings back the desktop opener, so opener() never holds one that cannot be
    // called.
    opener() = f ? std::move(f) : DocumentOpener{[](const QString &path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }};
}

bool openDocument(const QString &path) { return opener()(path); }

void OpenOrExportAttachment(const AttachmentKind &kind, TQZQuery *query, ExportPlace place)
{
    // The tests stop at the first that holds, so a null query is not touched.
    const bool empty = !query || !query->isActive() || query->isEmpty();
    const QString title = empty ? QString() : query->fieldByName(kind.titleColumn())->text();
    if (title.isEmpty()) {
        if (kind.picture)
            qz::ShowWarningMessage(QStringLiteral("没有保存的图片"));
        return;
    }
    const QString recordId = query->fieldByName(kind.idColumn())->text();
    const int choice =
        kind.picture
            ? qz::SelectQueryOption2(QStringLiteral("浏览图片"), QStringLiteral("导出图片"), QStringLiteral("操作选择窗口"))
            : qz::SelectQueryOption2(QStringLiteral("导出电子文档"), QStringLiteral("浏览电子文档"),
                                     QStringLiteral("操作选择窗口"));
    if (choice == 0)
        return;
    // The two dialogs list their choices in opposite order: export is 2 for pictures and 1 for
    // documents.
    const bool exporting = kind.picture ? choice == 2 : choice == 1;
    const QString stored = storedFilePath(recordId);
    const QString missing = quotedTitle(title) + (kind.picture ? QStringLiteral("图片文件不存在") : QStringLiteral("电子文档不存在"));
    const QString copyError = kind.picture ? QStringLiteral("图片文件复制错误") : QStringLiteral("电子文档复制错误");

    if (exporting) {
        platform::FileRequest request;
        request.owner = query->OwnerWindow();
        request.directory = title;
        const QString target = platform::DialogPresenter::current().saveFileName(request);
        // No target chosen ends the export without a message.
        if (target.isEmpty())
            return;
        if (stored.isEmpty() || !QFileInfo(stored).isFile()) {
            qz::ShowWarningMessage(missing);
            return;
        }
        if (copyReplacing(stored, target)) {
            qz::ShowWarningMessage(
                (kind.picture ? QStringLiteral("图片文件成功导出到：") : QStringLiteral("电子文档成功导出到：")) + target);
        } else {
            qz::ShowWarningMessage(!kind.picture && place == ExportPlace::Dialog ? QStringLiteral("电子文档导出错误")
                                                                                 : copyError);
        }
        return;
    }

    if (stored.isEmpty() || !QFileInfo(stored).isFile()) {
        qz::ShowWarningMessage(missing);
        return;
    }
    // The stored file has no extension, so the desktop could not pick a program for it; the copy
    // gets one from the title.
    const QString copy = temporaryCopyPath(recordId, title);
    if (!copyReplacing(stored, copy)) {
        qz::ShowWarningMessage(copyError);
        return;
    }
    if (kind.picture)
        ShowPictureFile(QStringLiteral("图片显示窗口"), copy, title);
    else
        openDocument(copy); // what the desktop makes of it is not reported
}

void DeleteAttachmentRow(const AttachmentKind &kind, TQZQuery *query)
{
    if (!query || !query->isActive() || query->isEmpty())
        throw platform::Abort();
    // Id and title are read before the delete, since afterwards the query no longer stands on this
    // row.
    const QString recordId = query->fieldByName(kind.idColumn())->text();
    const bool hadFile = !query->fieldByName(kind.titleColumn())->text().isEmpty();
    query->DeleteData();
    // The stored file goes only once its row is gone, so a refused or failed
    // delete never leaves a row without its file.
    if (!query->SaveDone() || !hadFile)
        return;
    const QString stored = storedFilePath(recordId);
    // storedFilePath gives an empty path for an unusable id, and then no file is touched.
    if (!stored.isEmpty())
        QFile::remove(stored);
}

} // namespace records
