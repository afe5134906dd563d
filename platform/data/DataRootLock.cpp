#include "platform/data/DataRootLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// The roots this program holds, resolved, for heldHere().
QList<const DataRootLock *> &holders()
{
    static QList<const DataRootLock *> list;
    return list;
}

// One spelling of a folder: links resolved when it exists.
QString resolved(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString DataRootLock::lockFile(const QString &dataRoot)
{
    return QDir(dataRoot).filePath(QStringLiteral(".qzcard-running"));
}

DataRootLock::~DataRootLock()
{
    release();
}

DataRootLock::Result DataRootLock::acquire(const QString &dataRoot)
{
    release();
    if (dataRoot.trimmed().isEmpty() || !QDir().mkpath(dataRoot))
        return Result::Unavailable;
    const QString root = resolved(dataRoot);
    const QByteArray path = QFile::encodeName(lockFile(root));
    // Opened for reading and writing where allowed; a lock file another
    // user made may only be readable, which still takes a lock.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Result::Unavailable;
    // A lock of the open file itself: two opens conflict also within one
    // process, so a second controller of this program sees the first.
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::HeldElsewhere : Result::Unavailable;
    }
    m_fd = fd;
    m_root = root;
    holders().append(this);
    return Result::Held;
}

void DataRootLock::release()
{
    if (m_fd < 0)
        return;
    holders().removeAll(this);
    // The file stays: removing it would let a copy that opened it just now
    // lock a file no one else finds.
    ::close(m_fd);
    m_fd = -1;
    m_root.clear();
}

bool DataRootLock::setNote(const QByteArray &note)
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
        return false;
    qsizetype done = 0;
    while (done < note.size()) {
        const ssize_t n = ::pwrite(m_fd, note.constData() + done, size_t(note.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray DataRootLock::noteOf(const QString &dataRoot)
{
    QFile file(lockFile(resolved(dataRoot)));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(4096);
}

bool DataRootLock::heldHere(const QString &dataRoot)
{
    if (dataRoot.trimmed().isEmpty())
        return false;
    const QString root = resolved(dataRoot);
    for (const DataRootLock *lock : holders())
        if (lock->root() == root)
            return true;
    return false;
}

} // namespace platform
