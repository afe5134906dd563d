// Restoring damaged archives: every restore either gives back the files
// exactly or fails with an error, never leaves a half-written file, and never
// writes outside its destination folder.

#include "shell/backup/QZBackupFile.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

namespace {

// A failed check in here returns from this helper alone: the calling test is marked failed but
// runs on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(data), data.size());
}

// A file that cannot be opened reads as the text "<missing>", so it never compares equal to an
// empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The salt multiplies the row number, so two salts give different texts. The cut at n bytes may
// fall inside a multi-byte character, which is harmless because the result is compared as bytes.
QByteArray textBytes(qsizetype n, int salt)
{
    QByteArray b;
    for (int i = 0; b.size() < n; ++i)
        b += "row " + QByteArray::number(i * salt) + " 会员资料 " + QByteArray::number(i % 97) + "\n";
    return b.left(n);
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>(gen.bounded(256));
    return b;
}

// Every entry of a folder, recursively, with its content.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to the folder and directories get a marker value, so a comparison of
        // two snapshots also notices a new empty folder.
        all.insert(QDir(folder).relativeFilePath(path), it.fileInfo().isFile() ? readFile(path) : QByteArray("<dir>"));
    }
    return all;
}

} // namespace

// Qt Test runs init() and cleanup() around each test slot. init() makes one intact archive and
// keeps its bytes in m_archive; the tests damage copies of those bytes, write them out and restore
// them.
class TestBackupDamage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void damagedBlockKeepsExistingFile();
    void thousandDamagedArchives();

private:
    // Files of different name lengths, so no single damaged name byte can
    // make two of them collide. All blocks compress (no stored blocks): a
    // stored block carries no check of its own.
    QMap<QString, QByteArray> m_files;
    // Owned here and made anew for each test; cleanup() deletes both objects.
    TempDataRoot *m_root = nullptr;
    platform::RecordingDialogPresenter *m_dialogs = nullptr;
    QByteArray m_archive;
};

void TestBackupDamage::init()
{
    m_root = new TempDataRoot;
    m_dialogs = new platform::RecordingDialogPresenter;
    platform::DialogPresenter::install(m_dialogs);
    // The 3,000 random bytes of b.bin do not shrink, but their zlib stream still fits the
    // 16,384-byte block buffer, so they are not stored raw.
    m_files = {
        {"alpha.txt", textBytes(20000, 3)},
        {"b.bin", randomBytes(3000, 9)},
        {"c", {}},
        {"delta.db", textBytes(5000, 7)},
    };
    const QString src = m_root->path() + "/src";
    QDir().mkpath(src);
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        writeFile(src + "/" + it.key(), it.value());
    TQZBackupFile bf;
    const QString archive = m_root->path() + "/base.qzb";
    QVERIFY(bf.Backup(src, archive, true));
    m_archive = readFile(archive);
    QFile::remove(archive);
    // Guards against readFile's nine-byte "<missing>" text being taken for an archive.
    QVERIFY(m_archive.size() > 1000);
}

void TestBackupDamage::cleanup()
{
    // Uninstalled before it is deleted, so the recorder is not left installed after its memory is
    // gone.
    platform::DialogPresenter::install(nullptr);
    delete m_dialogs;
    delete m_root;
}

void TestBackupDamage::damagedBlockKeepsExistingFile()
{
    // Damage the second block of alpha.txt (the first entry with two blocks).
    QByteArray damaged = m_archive;
    // The explicit length 4 keeps the marker's closing NUL in the search. Adding 4 steps over the
    // marker to the length field of the first block.
    const qsizetype firstBlock = damaged.indexOf(QByteArray("EC2\0", 4), 0) + 4;
    // A block is a 4-byte length and then its data. With firstBlock at 100 and a length of 900,
    // the second length field is at 1004. alpha.txt has 20,000 bytes, so its blocks hold 16,384
    // and 3,616.
    const qsizetype secondBlock = firstBlock + 4 + qFromLittleEndian<qint32>(damaged.constData() + firstBlock);
    const qint32 secondLength = qFromLittleEndian<qint32>(damaged.constData() + secondBlock);
    // A positive length rules out a stored block and the closing zero. Above 10 the middle byte
    // also misses the zlib header and check value: for length 11 it is byte 5, between the 2-byte
    // header and the check value in bytes 7 to 10.
    QVERIFY(secondLength > 10);
    damaged[secondBlock + 4 + secondLength / 2] = static_cast<char>(damaged[secondBlock + 4 + secondLength / 2] ^ 0x5A);

    const QString archive = m_root->path() + "/damaged.qzb";
    const QString dest = m_root->path() + "/dest";
    writeFile(archive, damaged);
    QDir().mkpath(dest);
    // The first block is good, so the restore has valid data before it meets the damage; the old
    // file must survive even so.
    writeFile(dest + "/alpha.txt", "OLD");

    TQZBackupFile bf;
    QVERIFY(!bf.Restore(archive, dest));
    QVERIFY(bf.errorCode() != 0);
    // No OnError handler is connected here, so the error arrives as one dialog.
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(readFile(dest + "/alpha.txt"), QByteArray("OLD"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
    QCOMPARE(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList{"alpha.txt"});
}

void TestBackupDamage::thousandDamagedArchives()
{
    const QString work = m_root->path() + "/work";
    const QString archive = work + "/archive.qzb";
    const QString dest = work + "/dest";
    QDir().mkpath(work);
    // Damage may change a stored name, so files are matched by content alone, and both lists are
    // sorted before they are compared.
    QList<QByteArray> originals = m_files.values();
    std::sort(originals.begin(), originals.end());

    QRandomGenerator gen(20240305);
    TQZBackupFile bf;
    QList<int> errors;
    connect(&bf, &TQZBackupFile::OnError, this, [&](int code, const QString &) { errors << code; });
    int succeeded = 0, failed = 0;
    for (int round = 0; round < 1000; ++round) {
        QByteArray damaged = m_archive;
        if (round % 2 == 0) {
            // The new length is 0 to size - 1, so at least one byte is lost.
            damaged.truncate(gen.bounded(int(m_archive.size())));
        } else {
            const int flips = 1 + int(gen.bounded(3));
            for (int i = 0; i < flips; ++i) {
                const int at = int(gen.bounded(int(damaged.size())));
                // The mask is 1 to 255, never 0, so each flip changes its byte.
                damaged[at] = static_cast<char>(damaged[at] ^ char(1 + gen.bounded(255)));
            }
        }
        writeFile(archive, damaged);
        QDir(dest).removeRecursively();
        // Taken after the archive is written and the old destination removed, so a later
        // difference comes from the restore.
        const QMap<QString, QByteArray> rootBefore = snapshot(m_root->path());
        errors.clear();

        const bool ok = bf.Restore(archive, dest);

        const QString where = QString("round %1").arg(round);
        QList<QByteArray> restored;
        for (const QFileInfo &fi : QDir(dest).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                            | QDir::NoDotAndDotDot)) {
            QVERIFY2(fi.isFile(), qPrintable(where + ": " + fi.fileName()));
            QVERIFY2(!fi.fileName().startsWith(".qzrestore-"), qPrintable(where + ": temporary file left"));
            const QByteArray content = readFile(fi.filePath());
            // Never a half-written file: whatever is there is one of the originals.
            QVERIFY2(originals.contains(content), qPrintable(where + ": partial " + fi.fileName()));
            restored << content;
        }
        if (ok) {
            ++succeeded;
            QVERIFY2(errors.isEmpty(), qPrintable(where));
            std::sort(restored.begin(), restored.end());
            QVERIFY2(restored == originals, qPrintable(where + ": success with other content"));
        } else {
            ++failed;
            // A failed restore must report exactly once, with a positive code.
            QVERIFY2(errors.size() == 1 && errors[0] > 0, qPrintable(where + ": failed without an error"));
        }
        // Nothing outside the destination changed, the archive included.
        QMap<QString, QByteArray> rootAfter = snapshot(m_root->path());
        for (auto it = rootAfter.begin(); it != rootAfter.end();) {
            if (it.key() == "work/dest" || it.key().startsWith("work/dest/"))
                it = rootAfter.erase(it);
            else
                ++it;
        }
        QMap<QString, QByteArray> before = rootBefore;
        before.remove("work/dest");
        QVERIFY2(rootAfter == before, qPrintable(where + ": written outside the destination"));
    }
    QVERIFY(succeeded > 0);
    // Truncation takes 500 of the rounds, so more than 500 failures means that some flipped
    // archives were refused too.
    QVERIFY(failed > 500);
    QVERIFY(m_dialogs->messages.isEmpty());
}

QTEST_MAIN(TestBackupDamage)
#include "tst_backupdamage.moc"
