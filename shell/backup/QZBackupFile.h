#pragma once
// The program's backup archive: packs a set of files into one archive (or a
// caller's stream) as a sequence of zlib blocks of at most 16 KiB, can split
// it over several volumes, and unpacks an archive into a folder under one of
// five restore rules.
//
// Layout (integers 32-bit little-endian signed, texts GBK without terminator):
//   header    title length, title, total size, file count
//   per file  name length (> 0), name, DOS date-time,
//             "EC2\0", blocks (length L then L bytes: L > 0 a complete zlib
//             stream, L < 0 -L stored bytes), 0,
//             and when the volume is full: 12, "NEXT:DISKnnn" (the next
//             volume continues with "EC2\0" and the blocks of the same file)
//   end       0
//
// Restoring is safe against damaged archives: every file is written under a
// temporary name in its destination folder and renamed over the target only
// after all its blocks were read and checked, so a failure never leaves a
// half-written file. A caller that must replace a whole set of files at once
// restores into an empty folder of its own and swaps that in afterwards.
//
// Blocks are independent, so blocks already buffered are packed or decoded
// on up to three helper threads too; the bytes written, the checks and the
// order of progress reports are those of one thread.

#include <QObject>
#include <QString>

class QDateTime;
class QFile;
class QIODevice;

class TQZBackupFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Version READ Version WRITE setVersion)
    Q_PROPERTY(QString BackupTitle READ BackupTitle WRITE setBackupTitle)
    Q_PROPERTY(TBackupMode BackupMode READ BackupMode WRITE setBackupMode)
    Q_PROPERTY(TCompressionLevel CompressionLevel READ CompressionLevel WRITE setCompressionLevel)
    Q_PROPERTY(TRestoreMode RestoreMode READ RestoreMode WRITE setRestoreMode)
    Q_PROPERTY(qint64 MaxSize READ MaxSize WRITE setMaxSize)
    Q_PROPERTY(bool SetArchiveFlag READ SetArchiveFlag WRITE setSetArchiveFlag)
    Q_PROPERTY(bool SaveFileID READ SaveFileID WRITE setSaveFileID)

public:
    enum TBackupMode { bmAll, bmIncremental };
    Q_ENUM(TBackupMode)
    // zlib levels 1, 0, zlib's default (-1) and 9.
    enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
    Q_ENUM(TCompressionLevel)
    enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };
    Q_ENUM(TRestoreMode)

    // Error codes of an operation; errorText() gives their texts.
    enum Error {
        NoError = 0,
        ErrReadFile = 1,        // a file cannot be read, created or written, or its data is invalid
        ErrOverwrite = 2,       // reserved
        ErrReadArchive = 3,     // the archive cannot be read (header or an entry cut short)
        ErrWriteArchive = 4,    // the archive cannot be created or written, or is too large
        ErrInvalidArchive = 5,  // a block marker or a stored name is invalid
        ErrCompression = 6,     // zlib failed
        ErrFileIdList = 7,      // the file-id list cannot be written
    };

    static constexpr int BlockSize = 16384;
    // A new block is started only while the volume is below MaxSize minus this.
    static constexpr int VolumeReserve = BlockSize + 100;

    explicit TQZBackupFile(QObject *parent = nullptr);
    ~TQZBackupFile() override;

    QString Version() const { return QStringLiteral("5.00"); }
    void setVersion(const QString &) {}
    QString BackupTitle() const { return m_title; }
    void setBackupTitle(const QString &title) { m_title = title; }
    // This file system keeps no archive attribute: an incremental backup takes
    // every file, and SetArchiveFlag changes no file.
    TBackupMode BackupMode() const { return m_backupMode; }
    // Switching to bmIncremental also turns SetArchiveFlag on.
    void setBackupMode(TBackupMode mode);
    TCompressionLevel CompressionLevel() const { return m_level; }
    void setCompressionLevel(TCompressionLevel level) { m_level = level; }
    TRestoreMode RestoreMode() const { return m_restoreMode; }
    void setRestoreMode(TRestoreMode mode) { m_restoreMode = mode; }
    // Largest size of one volume in bytes; 0 = one volume of any size. Volumes
    // are made only when this is set (and never for a stream target).
    qint64 MaxSize() const { return m_maxSize; }
    void setMaxSize(qint64 size) { m_maxSize = size; }
    bool SetArchiveFlag() const { return m_setArchiveFlag; }
    void setSetArchiveFlag(bool on) { m_setArchiveFlag = on; }
    bool SaveFileID() const { return m_saveFileId; }
    void setSaveFileID(bool on) { m_saveFileId = on; }

    // Used with the target or source ":STREAM"; never opened, closed or freed here.
    QIODevice *BackupStream = nullptr;
    QIODevice *RestoreStream = nullptr;

    // Archives `source` into `target`. With wholeFolder, source is a folder and
    // every file directly in it is archived; otherwise source is a file or a
    // wildcard pattern, and a trailing " /s" takes the matches of all
    // subfolders too. Target is a file (overwritten) or ":STREAM". True when
    // the whole archive, end marker included, was written.
    bool Backup(const QString &source, const QString &target, bool wholeFolder);
    // Unpacks `archive` (a file, or ":STREAM") into `destinationFolder`, each
    // file under the file-name part of its stored name. False at once and
    // silently when the archive file does not exist; false after reporting
    // the error on any other failure; false without a message when cancelled.
    bool Restore(const QString &archive, const QString &destinationFolder);
    // Hands the code and its text to OnError, or shows the text in an error box.
    void ReportError(int code);

    // The error code of the last operation (0 = none).
    int errorCode() const { return m_error; }
    static QString errorText(int code);
    // True while a backup or restore runs (events are processed between blocks).
    bool isBusy() const { return m_busy; }

    // The stored form of a path: GBK bytes with only A-Z lowered; the bytes
    // of a two-byte character are never changed.
    static QByteArray storedName(const QString &path);
    // DOS date-time of a local time (clamped to 1980..2107), and back
    // (an invalid value gives an invalid QDateTime).
    static quint32 toDosDateTime(const QDateTime &time);
    static QDateTime fromDosDateTime(quint32 value);
    // The name of volume `volume` (2, 3, ...): the archive's extension
    // replaced by the three digits ("a.bak" -> "a.002", "a" -> "a.002").
    static QString volumeName(const QString &archive, int volume);

public slots:
    // Clears the continue flag: the running operation stops after its block.
    void cancel() { m_continue = false; }

signals:
    // Progress of the running operation; setting continueOn false cancels.
    void OnProgress(const QString &fileName, int percent, bool &continueOn);
    // Asks for volume `diskId` (2, 3, ...); without a handler a dialog asks.
    void OnNeedDisk(int diskId, bool &continueOn);
    // Before a file is restored: may change the target or veto the file.
    void OnRestoreFile(QString &fileName, int fileDate, bool &doRestore);
    // After all of a file was written under its temporary name, before it is
    // closed and renamed to `fileName` (which the handler may change).
    void OnFileRestored(QString &fileName, QFile &stream);
    // An error of the running operation; without a handler an error box shows it.
    void OnError(int code, const QString &text);

private:
    struct Source;
    class Reader;
    class Writer;
    class Pending;
    class Packers;
    class Batch;
    class Unpacked;

    QList<Source> listFiles(const QString &source, bool wholeFolder, const QString &target, bool toStream);
    bool writeBlocks(Reader &in, const QString &path, Writer &out, QFile &volume, bool toStream);
    bool readBlocks(Reader &in, Pending *file);
    bool finish(Pending &file);
    bool askForDisk(int volume);
    void fail(int code);
    void reportProgress(const QString &fileName);
    void emitProgress(const QString &fileName, int percent);

    QString m_title;
    TBackupMode m_backupMode = bmAll;
    TCompressionLevel m_level = clFastest;
    TRestoreMode m_restoreMode = rmAll;
    qint64 m_maxSize = 0;
    bool m_setArchiveFlag = false;
    bool m_saveFileId = false;

    int m_error = 0;
    bool m_continue = true;
    bool m_busy = false;
    qint64 m_total = 0;
    qint64 m_done = 0;
    int m_volume = 1;
    QString m_backupTarget;
    void *m_zip = nullptr; // the z_stream of the running operation
    int m_rawHeader = 0;   // a backup's zlib header bytes when it writes zlib's framing itself
    Packers *m_packers = nullptr; // the running operation's helper threads
};
