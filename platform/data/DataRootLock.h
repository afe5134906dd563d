#pragma once
// The data root a running copy of the program works in, held for as long as
// it runs: an exclusive lock on the file ".qzcard-running" in that folder.
// The system lets go of it when the program ends, however it ends, so a
// copy that died leaves nothing that counts. Copies with different
// temporary folders, sessions or users on one data folder see the same lock.
// The holder may leave a short note in the file (where it can be reached).

#include <QByteArray>
#include <QString>

namespace platform {

class DataRootLock {
public:
    enum class Result {
        Held,          // this object holds the data root now
        HeldElsewhere, // another running copy holds it
        Unavailable,   // the folder or the lock file cannot be made or opened
    };

    DataRootLock() = default;
    ~DataRootLock();
    DataRootLock(const DataRootLock &) = delete;
    DataRootLock &operator=(const DataRootLock &) = delete;

    // Takes the lock of `dataRoot`, making the folder when it is missing.
    // A lock already held by this object is let go first.
    Result acquire(const QString &dataRoot);
    void release();
    bool isHeld() const { return m_fd >= 0; }
    // The folder as it was resolved when the lock was taken.
    QString root() const { return m_root; }
    // Replaces the note in the lock file; false when it cannot be written.
    bool setNote(const QByteArray &note);

    // The note of the copy that holds `dataRoot` (empty when none is left).
    static QByteArray noteOf(const QString &dataRoot);
    // True when an object of this program holds `dataRoot` now.
    static bool heldHere(const QString &dataRoot);
    // The lock file of a data root.
    static QString lockFile(const QString &dataRoot);

private:
    int m_fd = -1;
    QString m_root;
};

} // namespace platform
