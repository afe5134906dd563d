#include "shell/ProgramDatabase.h"

#include "core/GbkCollation.h"
#include "core/QZThread.h"
#include "platform/data/Database.h"
#include "schema/ColumnTypes.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>

namespace shell {

namespace {

// Tried rather than read from the permission bits, which say nothing of a
// read-only file system and everything is allowed to an administrator.
bool folderIsWritable(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".qzwrite-XXXXXX")));
    return probe.open();
}

bool fileIsWritable(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

// The wait window of an upgrade, shown when the upgrade starts, its bar at
// the pieces done. The upgrade is one transaction on this thread: while a
// long statement runs (an index over a large table) only the wait window
// is painted again, nothing else runs.
class UpgradeWait {
public:
    UpgradeWait() = default;
    UpgradeWait(const UpgradeWait &) = delete;
    UpgradeWait &operator=(const UpgradeWait &) = delete;
    ~UpgradeWait()
    {
        if (!m_wait)
            return;
        platform::Database::setProgressCallback(nullptr);
        m_wait->StopWait();
        qz::setScreenCursor(Qt::ArrowCursor);
    }

    void progress(int done, int total)
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return; // no windows without a widget application
        if (!m_wait) {
            m_wait = qz::TQZThread::StartOneBarWait(caption(), total);
            m_clock.start();
            platform::Database::setProgressCallback([this] { paint(false); });
        }
        m_wait->SetBar1Position(done);
        paint(true);
    }

    static QString caption() { return QStringLiteral("正在升级数据库，请稍候....."); }

private:
    void paint(bool now)
    {
        if (!now && m_clock.elapsed() - m_lastPaint < 100)
            return;
        m_lastPaint = m_clock.elapsed();
        if (m_wait->form())
            m_wait->form()->repaint();
    }

    std::unique_ptr<qz::TQZThread> m_wait;
    QElapsedTimer m_clock;
    qint64 m_lastPaint = 0;
};

} // namespace

QString upgradeWaitCaption()
{
    return UpgradeWait::caption();
}

QString documentFolder()
{
    QDir dbDir(platform::Database::aliasFolder(kAliasName));
    return QDir::cleanPath(dbDir.absoluteFilePath(QStringLiteral("../DataFile")));
}

bool openProgramDatabase(QString *error)
{
    // Once per program: the GBK collation on every connection and the field
    // types of the catalogue for every query.
    static const bool prepared = [] {
        qz::registerGbkCollation();
        schema::installColumnTypeProvider();
        return true;
    }();
    Q_UNUSED(prepared);
    const QString folder = platform::Database::aliasFolder(kAliasName);
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法建立数据文件夹: %1").arg(folder);
        return false;
    }
    // A folder or file the program may not write would only fail later, in
    // words about the file's content; say what it is, with its path.
    if (!folderIsWritable(folder)) {
        if (error)
            *error = QStringLiteral("数据文件夹不能写入: %1").arg(folder);
        return false;
    }
    const QString file = QDir(folder).filePath(kDatabaseFile);
    if (QFileInfo(file).isFile() && !fileIsWritable(file)) {
        if (error)
            *error = QStringLiteral("数据库文件不能写入: %1").arg(file);
        return false;
    }
    if (!QDir().mkpath(documentFolder())) {
        if (error)
            *error = QStringLiteral("无法建立文档文件夹: %1").arg(documentFolder());
        return false;
    }
    if (!platform::Database::open(kDatabaseName, folder, kDatabaseFile, error))
        return false;
    QSqlDatabase db = platform::Database::connection(kDatabaseName);
    QString why;
    int engineCode = 0;
    bool ensured = false;
    {
        UpgradeWait wait;
        ensured = schema::ensure(
            db, &why, [&wait](int done, int total) { wait.progress(done, total); }, &engineCode);
    }
    if (!ensured) {
        platform::Database::close(kDatabaseName);
        // A lock held past the wait or a full disk during the upgrade is
        // told as the open tells it; the rollback left the file as it was.
        if (error)
            *error = platform::Database::namesCause(engineCode)
                         ? platform::Database::failureText(file, engineCode, why,
                                                           QStringLiteral("数据库打开过程发生错误"))
                         : QStringLiteral("数据库打开过程发生错误: %1 (%2)").arg(file, why);
        return false;
    }
    return true;
}

} // namespace shell
