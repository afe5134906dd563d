// The backup archive: its bytes, its volumes, the restore rules and the
// safety of the reader against names taken from the archive.

#include "shell/backup/QZBackupFile.h"
#include "core/Gbk.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include <zlib.h>

namespace {

// The cast to unsigned makes the shifts work on the two's complement bits: le(-4) gives FC FF FF
// FF, the form of a stored block's negative length.
QByteArray le(qint32 v)
{
    QByteArray b(4, '\0');
    const auto u = static_cast<quint32>(v);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return b;
}

// Inverse of le(). Going through unsigned char stops bytes of 0x80 and above from being
// sign-extended into the higher ones. Four bytes must exist at pos.
qint32 intAt(const QByteArray &b, qsizetype pos)
{
    quint32 u = 0;
    for (int i = 0; i < 4; ++i)
        u |= quint32(static_cast<unsigned char>(b[pos + i])) << (8 * i);
    return static_cast<qint32>(u);
}

// lenText("T1") gives 02 00 00 00 54 31; an empty text gives just four zero bytes.
QByteArray lenText(const QByteArray &text) { return le(static_cast<qint32>(text.size())) + text; }

// Makes missing parent folders first, so tests can write straight into a destination that does not
// exist yet. The modification time is set only when a valid stamp is passed.
void writeFile(const QString &path, const QByteArray &data, const QDateTime &stamp = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(data), data.size());
    if (stamp.isValid()) {
        // Buffered data written out after the time is set would move the modification time again,
        // so it is flushed first.
        f.flush();
        QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
}

// The "<missing>" text keeps a file that cannot be opened apart from an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Seeded, so the data is the same on each run. A full block of it does not shrink under zlib,
// which is how the tests get stored blocks.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>(gen.bounded(256));
    return b;
}

// Repetitive rows that compress well. The cut at n bytes may split a multi-byte character; the
// tests treat the result as plain bytes.
QByteArray textBytes(qsizetype n)
{
    QByteArray b;
    for (int i = 0; b.size() < n; ++i)
        b += "record " + QByteArray::number(i) + ";会员 张三 13800000000\n";
    return b.left(n);
}

// The blocks the format prescribes for `data`, made with zlib's one-call
// compressor into a 16,384-byte buffer: its stream when it fits, else the
// bytes stored with a negative length.
QByteArray expectedBlocks(const QByteArray &data, int level)
{
    QByteArray out("EC2\0", 4);
    // Empty data skips the loop and leaves just the marker and the closing zero. 16,385 bytes give
    // two chunks, of 16,384 bytes and of 1 byte.
    for (qsizetype pos = 0; pos < data.size(); pos += 16384) {
        const QByteArray chunk = data.mid(pos, 16384);
        QByteArray packed(16384, '\0');
        uLongf packedLength = 16384;
        const int r = compress2(reinterpret_cast<Bytef *>(packed.data()), &packedLength,
                                reinterpret_cast<const Bytef *>(chunk.constData()), uLong(chunk.size()), level);
        // compress2 fails when its stream is larger than the buffer. At level 0 a full chunk of
        // 16,384 bytes plus the zlib overhead does not fit and is stored, while a 100-byte tail
        // fits and becomes a stream.
        if (r == Z_OK)
            out += le(qint32(packedLength)) + packed.left(qsizetype(packedLength));
        else
            out += le(qint32(-chunk.size())) + chunk;
    }
    return out + le(0);
}

// The stored form of a path made of ASCII: lower case.
QByteArray asciiStored(const QString &path) { return path.toLatin1().toLower(); }

// The high half 0x5865 is year 1980 + 44, month 3, day 5; the low half 0x70E5 is 14 hours, 7
// minutes and 5 two-second units. DOS times count in steps of two seconds, so the stamp needs an
// even second to come back unchanged.
const QDateTime kStamp(QDate(2024, 3, 5), QTime(14, 7, 10)); // DOS 0x586570E5

// Names and dates of the entries of a one-volume archive, walking its bytes.
struct Entry {
    // The raw stored bytes, in GBK and with the folder path, not a decoded string.
    QByteArray name;
    qint32 date = 0;
    // Signed as in the archive: positive for a zlib stream, negative for stored bytes. The zero
    // that ends the list is left out.
    QList<qint32> lengths;
    QByteArray content; // the file's bytes, unpacked
};
QList<Entry> entriesOf(const QByteArray &a)
{
    QList<Entry> list;
    qsizetype p = 0;
    // Steps over the title and the two numbers after it, the total and the file count. For the
    // title "T1" that is 4 + 2 + 8 = 14 bytes.
    p += 4 + intAt(a, p) + 8;
    for (;;) {
        // A name length of zero is the end marker of the archive. Positions are not checked
        // against the size, so the bytes must be a complete archive.
        const qint32 n = intAt(a, p);
        p += 4;
        if (n == 0)
            break;
        Entry e;
        e.name = a.mid(p, n);
        p += n;
        e.date = intAt(a, p);
        p += 4 + 4; // date, marker
        // Each round reads one length field, and zero ends the file's blocks. An empty file has
        // the zero at once and keeps an empty content.
        for (qint32 l = intAt(a, p); l != 0; l = intAt(a, p)) {
            e.lengths << l;
            const QByteArray block = a.mid(p + 4, qAbs(l));
            if (l < 0) {
                e.content += block;
            } else {
                // A block unpacks to at most 16,384 bytes, so one buffer of that size is enough.
                QByteArray plain(16384, '\0');
                uLongf plainLength = 16384;
                uncompress(reinterpret_cast<Bytef *>(plain.data()), &plainLength,
                           reinterpret_cast<const Bytef *>(block.constData()), uLong(block.size()));
                e.content += plain.left(qsizetype(plainLength));
            }
            // The sign tells just the kind of block; the number of bytes to step over is the
            // absolute value.
            p += 4 + qAbs(l);
        }
        // Steps over the zero that ended the blocks, to the next name length.
        p += 4;
        list << e;
    }
    return list;
}

// One zlib stream of `data` made with the given settings, and with a preset
// dictionary when one is given.
QByteArray zlibStream(const QByteArray &data, int level, int windowBits = 15, int memLevel = 8,
                      int strategy = Z_DEFAULT_STRATEGY, const QByteArray &dictionary = {})
{
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, windowBits, memLevel, strategy) != Z_OK)
        return {};
    // zlib takes a preset dictionary only after the init call and before the first deflate call.
    if (!dictionary.isEmpty())
        deflateSetDictionary(&zs, reinterpret_cast<const Bytef *>(dictionary.constData()), uInt(dictionary.size()));
    // deflateBound is the worst case for these settings, so a single deflate call with Z_FINISH
    // can complete the stream.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))) + 64, '\0');
    // The cast serves zlib's pointer type; deflate reads its input and does not write to it.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int r = deflate(&zs, Z_FINISH);
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    // An empty result stands for failure. A real zlib stream is never empty, not even for empty
    // data, so callers can test for it.
    return r == Z_STREAM_END ? out : QByteArray();
}

// A one-volume archive of one file, "x.bin", made of the given blocks.
QByteArray archiveOfBlocks(const QList<QByteArray> &blocks, qint32 total)
{
    // An empty title, the total, a count of one, the name, the DOS date of kStamp and the block
    // marker. The total is a parameter, so it need not match what the blocks hold.
    QByteArray a = lenText({}) + le(total) + le(1) + lenText("x.bin") + le(qint32(0x586570E5)) + QByteArray("EC2\0", 4);
    for (const QByteArray &block : blocks)
        a += le(qint32(block.size())) + block;
    // The first zero ends the file's blocks; the second stands where the next name length would be
    // and ends the archive.
    return a + le(0) + le(0);
}

// Hidden and system files are included, so a leftover temporary file makes a comparison fail. A
// folder that does not exist gives an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Each test gets a fresh folder and dialog recorder from init(). Expected archives are built byte
// by byte with the helpers above, independently of TQZBackupFile, so a change of format in the
// class shows up even if its own reader still accepts the result. Slots ending in _data supply the
// rows for the test of the same name.
class TestBackupFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptyFileGoldenBytes();
    void blocks_data();
    void blocks();
    void gbkNameKeepsTrailByte();
    void threeVolumesReadBack();
    void cancelledDiskLeavesNoEndMarker();
    void archiveNeverContainsItself();
    void badBlockMarkerIsInvalid();
    void missingArchiveIsSilent();
    void destinationThatCannotBeMadeFails();
    void relativeDestination();
    void outputBeyondDeclaredTotal();
    void fileThatGrewWhileArchived();
    void longBlockOfASkippedFile_data();
    void longBlockOfASkippedFile();
    void restoreModes_data();
    void restoreModes();
    void storedNamesAreReduced_data();
    void storedNamesAreReduced();
    void sizeLimit_data();
    void sizeLimit();
    void folderRoundTripWithFileList();
    void streamRoundTripAndCancel();
    void recursivePatternOrder();
    void blocksOfOtherWriters_data();
    void blocksOfOtherWriters();
    void damagedBlockVerdicts_data();
    void damagedBlockVerdicts();

private:
    // Both objects are owned by the test: made in init(), deleted in cleanup().
    TempDataRoot *m_root = nullptr;
    platform::RecordingDialogPresenter *m_dialogs = nullptr;
    // init() creates the first two folders but not m_dest, which Restore must make itself; some
    // tests check that it was not made.
    QString m_src, m_out, m_dest;
};

void TestBackupFile::init()
{
    m_root = new TempDataRoot;
    QVERIFY(m_root->isValid());
    m_dialogs = new platform::RecordingDialogPresenter;
    platform::DialogPresenter::install(m_dialogs);
    m_src = m_root->path() + "/src";
    m_out = m_root->path() + "/out";
    m_dest = m_root->path() + "/dest";
    QDir().mkpath(m_src);
    QDir().mkpath(m_out);
}

void TestBackupFile::cleanup()
{
    // Uninstalled before the delete, so the recorder is not left installed once it is destroyed.
    platform::DialogPresenter::install(nullptr);
    delete m_dialogs;
    delete m_root;
}

// The smallest archive with a file in it, compared as a whole, then restored.
void TestBackupFile::emptyFileGoldenBytes()
{
    writeFile(m_src + "/Empty.TXT", {}, kStamp);
    TQZBackupFile bf;
    bf.setBackupTitle("T1");
    const QString archive = m_out + "/a.qzb";
    QVERIFY(bf.Backup(m_src, archive, true));

    // The archive keeps the full absolute path in lower case, so Empty.TXT comes back as
    // empty.txt.
    const QByteArray name = asciiStored(QFileInfo(m_src + "/Empty.TXT").absoluteFilePath());
    QVERIFY(name.endsWith("/empty.txt"));
    // In order: title, total 0, one file, name, date, block marker, the zero that ends the empty
    // block list and the zero that ends the archive. The date bytes E5 70 65 58 are 0x586570E5
    // with the low byte first.
    const QByteArray expected = lenText("T1") + le(0) + le(1) + lenText(name)
                              + QByteArray("\xE5\x70\x65\x58", 4) + QByteArray("EC2\0", 4) + le(0) + le(0);
    QCOMPARE(readFile(archive), expected);

    QVERIFY(bf.Restore(archive, m_dest));
    const QFileInfo restored(m_dest + "/empty.txt");
    QVERIFY(restored.isFile());
    QCOMPARE(restored.size(), 0);
    QCOMPARE(restored.lastModified(), kStamp);
    QCOMPARE(filesIn(m_dest), QStringList{"empty.txt"});
    QVERIFY(m_dialogs->messages.isEmpty());
}

// The level column is the class's own setting and zlibLevel the zlib level it must match;
// expectedBlocks() works with the second.
void TestBackupFile::blocks_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("zlibLevel");
    QTest::addColumn<QList<int>>("signs"); // +1 a zlib stream, -1 stored

    // One byte over the block size: blocks of 16,384 bytes and 1 byte.
    QTest::newRow("16385 bytes make two blocks") << textBytes(16385) << int(TQZBackupFile::clFastest) << 1
                                                 << QList<int>{1, 1};
    // The first 16,384 random bytes do not fit as a stream and are stored. The remaining 3,616 do
    // not shrink either, but their stream fits the buffer, hence the +1.
    QTest::newRow("incompressible is stored") << randomBytes(20000, 7) << int(TQZBackupFile::clFastest) << 1
                                              << QList<int>{-1, 1};
    // Level 0 adds a few bytes of overhead, which is too much for the two full blocks but not for
    // the tail of 100 bytes.
    QTest::newRow("level none stores full blocks") << textBytes(16384 * 2 + 100) << int(TQZBackupFile::clNone) << 0
                                                   << QList<int>{-1, -1, 1};
    // 50,000 is 3 * 16,384 + 848, hence four blocks.
    QTest::newRow("default level") << textBytes(50000) << int(TQZBackupFile::clDefault) << -1
                                   << QList<int>{1, 1, 1, 1};
    // Exactly one block: no empty second block may follow.
    QTest::newRow("max level") << textBytes(16384) << int(TQZBackupFile::clMax) << 9 << QList<int>{1};
}

void TestBackupFile::blocks()
{
    QFETCH(QByteArray, data);
    QFETCH(int, level);
    QFETCH(int, zlibLevel);
    QFETCH(QList<int>, signs);

    writeFile(m_src + "/data.bin", data, kStamp);
    TQZBackupFile bf;
    bf.setCompressionLevel(TQZBackupFile::TCompressionLevel(level));
    const QString archive = m_out + "/a.qzb";
    QVERIFY(bf.Backup(m_src, archive, true));

    const QByteArray name = asciiStored(QFileInfo(m_src + "/data.bin").absoluteFilePath());
    const QByteArray expected = lenText({}) + le(qint32(data.size())) + le(1) + lenText(name)
                              + QByteArray("\xE5\x70\x65\x58", 4) + expectedBlocks(data, zlibLevel) + le(0);
    const QByteArray got = readFile(archive);
    // Compared as hex so that a mismatch prints readably.
    QCOMPARE(got.toHex(), expected.toHex());

    const QList<Entry> entries = entriesOf(got);
    QCOMPARE(entries.size(), 1);
    QList<int> gotSigns;
    // Reduces the lengths to their signs. This checks the rows' claim about which blocks are
    // stored, which the byte comparison alone would not spell out.
    for (qint32 l : entries[0].lengths)
        gotSigns << (l > 0 ? 1 : -1);
    QCOMPARE(gotSigns, signs);

    QVERIFY(bf.Restore(archive, m_dest));
    QCOMPARE(readFile(m_dest + "/data.bin"), data);
    QCOMPARE(QFileInfo(m_dest + "/data.bin").lastModified(), kStamp);
}

void TestBackupFile::gbkNameKeepsTrailByte()
{
    // The second byte of this character is 0x41, the same as an ASCII "A". The rest of the test
    // depends on that.
    QCOMPARE(qz::toGbk(QStringLiteral("癆")), QByteArray("\xB0\x41"));
    const QString file = m_src + QStringLiteral("/癆X.TXT");
    writeFile(file, "content");
    // Lowering byte by byte would turn B0 41 into B0 61, a different character. The X, the folder
    // A and the extension must change while both trail bytes stay.
    QCOMPARE(TQZBackupFile::storedName(QStringLiteral("/A/癆X癆.TXT")), QByteArray("/a/\xB0\x41x\xB0\x41.txt"));

    TQZBackupFile bf;
    const QString archive = m_out + "/a.qzb";
    QVERIFY(bf.Backup(m_src, archive, true));
    const QList<Entry> entries = entriesOf(readFile(archive));
    QCOMPARE(entries.size(), 1);
    QVERIFY2(entries[0].name.endsWith("/\xB0\x41x.txt"), entries[0].name.toHex().constData());

    QVERIFY(bf.Restore(archive, m_dest));
    // The name decodes back to the same character, with just the ASCII letters lowered.
    QCOMPARE(filesIn(m_dest), QStringList{QStringLiteral("癆x.txt")});
    QCOMPARE(readFile(m_dest + QStringLiteral("/癆x.txt")), QByteArray("content"));
}

void TestBackupFile::threeVolumesReadBack()
{
    const QByteArray big = randomBytes(100000, 11); // stored blocks of 16,388 bytes each
    const QByteArray small = textBytes(3000);
    writeFile(m_src + "/big.bin", big);
    writeFile(m_src + "/small.txt", small);

    TQZBackupFile bf;
    // Four stored blocks of 16,388 bytes need 65,552 bytes, so a volume holds three at most.
    // big.bin has six full blocks and a rest of 1,696 bytes and therefore runs across all three
    // volumes.
    bf.setMaxSize(50000);
    QList<int> asked;
    connect(&bf, &TQZBackupFile::OnNeedDisk, this, [&](int disk, bool &goOn) {
        asked << disk;
        goOn = true;
    });
    const QString archive = m_out + "/set.qzb";
    QVERIFY(bf.Backup(m_src, archive, true));
    // The first volume is opened without asking; the handler is called for volumes 2 and 3.
    QCOMPARE(asked, (QList<int>{2, 3}));
    QVERIFY(QFile::exists(m_out + "/set.002"));
    QVERIFY(QFile::exists(m_out + "/set.003"));
    QVERIFY(!QFile::exists(m_out + "/set.004"));

    const QByteArray v1 = readFile(archive), v2 = readFile(m_out + "/set.002"), v3 = readFile(m_out + "/set.003");
    for (const QByteArray *v : {&v1, &v2, &v3})
        QVERIFY(v->size() <= 50000);
    // The zero closes the block list in this volume. Then a 12-character text stands where a file
    // name would, naming the next disk. No end marker follows it.
    QVERIFY(v1.endsWith(le(0) + le(12) + "NEXT:DISK002"));
    // A later volume has no header of its own: it starts with the block marker and carries on with
    // the file that was cut.
    QVERIFY(v2.startsWith(QByteArray("EC2\0", 4)));
    QVERIFY(v2.endsWith(le(0) + le(12) + "NEXT:DISK003"));
    QVERIFY(v3.startsWith(QByteArray("EC2\0", 4)));
    QVERIFY(v3.endsWith(le(0)));

    // The reader follows the markers on its own while the volumes are there.
    asked.clear();
    QVERIFY(bf.Restore(archive, m_dest));
    QVERIFY(asked.isEmpty());
    QCOMPARE(readFile(m_dest + "/big.bin"), big);
    QCOMPARE(readFile(m_dest + "/small.txt"), small);

    // A missing volume is asked for; refusing ends the restore without a
    // message and without a partial file.
    QFile::remove(m_out + "/set.003");
    const QString dest2 = m_root->path() + "/dest2";
    // The first handler stays connected and runs before this one, so the disk number is still
    // recorded, and the false set here is the answer that remains.
    connect(&bf, &TQZBackupFile::OnNeedDisk, this, [&](int, bool &goOn) { goOn = false; });
    QVERIFY(!bf.Restore(archive, dest2));
    QVERIFY(asked.contains(3));
    // Refusing a disk counts as a cancel, not an error, so the code stays 0 although Restore
    // returns false.
    QCOMPARE(bf.errorCode(), 0);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(filesIn(dest2), QStringList{});
}

void TestBackupFile::cancelledDiskLeavesNoEndMarker()
{
    writeFile(m_src + "/big.bin", randomBytes(100000, 12));
    TQZBackupFile bf;
    bf.setMaxSize(50000);
    // No OnNeedDisk handler is connected, so the question goes to the dialog presenter, which
    // takes this queued answer.
    m_dialogs->answers << QMessageBox::Cancel; // the disk dialog
    const QString archive = m_out + "/set.qzb";
    QVERIFY(!bf.Backup(m_src, archive, true));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text, QStringLiteral("请插入一个空白的磁盘2并且按《确定》按钮继续。"));
    // The volume ends right after the name of the next disk. With a closing zero the file could
    // pass for a complete archive.
    QVERIFY(readFile(archive).endsWith(le(12) + "NEXT:DISK002"));
    QVERIFY(!QFile::exists(m_out + "/set.002"));
}

void TestBackupFile::archiveNeverContainsItself()
{
    writeFile(m_src + "/a.txt", "a");
    writeFile(m_src + "/b.txt", "b");
    // The archive lies inside the folder that is being backed up, which is the case under test.
    const QString archive = m_src + "/backup.qzb";
    TQZBackupFile bf;
    // First into a new file in the folder, then over it, then with volumes
    // on and a stale volume of an earlier backup lying beside it.
    QVERIFY(bf.Backup(m_src, archive, true));
    // This time the archive already exists when the folder is listed.
    QVERIFY(bf.Backup(m_src, archive, true));
    writeFile(m_src + "/backup.002", "stale volume");
    // Large enough that no second volume is needed, but with a size limit set the name backup.002
    // belongs to this archive's volumes and has to be left out as well.
    bf.setMaxSize(10'000'000);
    QVERIFY(bf.Backup(m_src, archive, true));
    // The same rule for a search pattern that enters subfolders. Just the archive of this last run
    // is read back below.
    QVERIFY(bf.Backup(m_src + "/*.* /s", archive, false));

    QStringList names;
    for (const Entry &e : entriesOf(readFile(archive)))
        names << QString::fromLatin1(e.name.mid(e.name.lastIndexOf('/') + 1));
    QCOMPARE(names, (QStringList{"a.txt", "b.txt"}));
}

void TestBackupFile::badBlockMarkerIsInvalid()
{
    const QString archive = m_out + "/bad.qzb";
    // Well formed apart from the marker EC3 in place of EC2: one file with one stored byte. The
    // refusal can thus come from the marker alone.
    writeFile(archive, lenText({}) + le(1) + le(1) + lenText("x.txt") + le(0) + QByteArray("EC3\0", 4) + le(-1) + "x"
                           + le(0) + le(0));
    TQZBackupFile bf;
    QVERIFY(!bf.Restore(archive, m_dest));
    QCOMPARE(bf.errorCode(), int(TQZBackupFile::ErrInvalidArchive));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].kind, platform::MessageKind::Error);
    QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("错误信息"));
    QCOMPARE(m_dialogs->messages[0].text, QStringLiteral("无效的备份文件"));
    QCOMPARE(filesIn(m_dest), QStringList{});

    // With a handler the error goes to it instead of a box.
    m_dialogs->clear();
    QList<int> codes;
    connect(&bf, &TQZBackupFile::OnError, this, [&](int code, const QString &text) {
        codes << code;
        QCOMPARE(text, QStringLiteral("无效的备份文件"));
    });
    QVERIFY(!bf.Restore(archive, m_dest));
    // Compares with the plain number, so the value of ErrInvalidArchive that handlers receive is
    // pinned too.
    QCOMPARE(codes, QList<int>{5});
    QVERIFY(m_dialogs->messages.isEmpty());
}

// An archive that does not exist gives false without a dialog, and the destination folder is not
// created.
void TestBackupFile::missingArchiveIsSilent()
{
    TQZBackupFile bf;
    QVERIFY(!bf.Restore(m_out + "/nothing.qzb", m_dest));
    QVERIFY(m_dialogs->messages.isEmpty());
    QVERIFY(!QFileInfo::exists(m_dest));
}

void TestBackupFile::destinationThatCannotBeMadeFails()
{
    writeFile(m_src + "/a.txt", "a");
    TQZBackupFile bf;
    const QString archive = m_out + "/a.qzb";
    QVERIFY(bf.Backup(m_src, archive, true));
    // A path below a plain file cannot be made into a folder, so creating the destination must
    // fail without any change of access rights.
    writeFile(m_root->path() + "/plain", "a file where a folder should be");
    QVERIFY(!bf.Restore(archive, m_root->path() + "/plain/dest"));
    QCOMPARE(bf.errorCode(), int(TQZBackupFile::ErrReadFile));
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("不能读文件")});
}

void TestBackupFile::relativeDestination()
{
    writeFile(m_src + "/a.txt", "a");
    TQZBackupFile bf;
    const QString archive = m_out + "/a.qzb";
    QVERIFY(bf.Backup(m_src, archive, true));
    const QString old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_root->path()));
    const bool ok = bf.Restore(archive, "rel/dest");
    // Set back before the checks: a failed QVERIFY leaves the function at once, and later tests
    // would then run with a current folder that cleanup() removes.
    QDir::setCurrent(old);
    QVERIFY(ok);
    QCOMPARE(bf.errorCode(), 0);
    QCOMPARE(readFile(m_root->path() + "/rel/dest/a.txt"), QByteArray("a"));
}

// The header's total serves the progress only: blocks that give more (a file
// that grew while it was archived) are restored whole.
void TestBackupFile::outputBeyondDeclaredTotal()
{
    // A header whose total is below what the blocks hold.
    const QByteArray data = randomBytes(40000, 7);
    writeFile(m_src + "/a.bin", data);
    TQZBackupFile bf;
    const QString archive = m_out + "/a.qzb";
    QVERIFY(bf.Backup(m_src, archive, true));
    QByteArray bytes = readFile(archive);
    // The total follows the title. The title is empty here, so it lies at byte 4.
    const qsizetype totalAt = 4 + intAt(bytes, 0);
    QCOMPARE(intAt(bytes, totalAt), 40000);
    // Half of the real 40,000 bytes. Progress worked out from this total would reach 200 percent,
    // which is why the reported values are checked against 100 below.
    bytes.replace(totalAt, 4, le(20000));
    writeFile(archive, bytes);
    QList<int> percents;
    connect(&bf, &TQZBackupFile::OnProgress, this,
            [&](const QString &, int percent, bool &) { percents << percent; });
    QVERIFY(bf.Restore(archive, m_dest));
    QCOMPARE(bf.errorCode(), 0);
    QCOMPARE(readFile(m_dest + "/a.bin"), data);
    for (int p : percents)
        QVERIFY(p >= 0 && p <= 100);
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestBackupFile::fileThatGrewWhileArchived()
{
    // The file grows after its first block is written: the archive holds
    // more than its header's total, and the program's own restore takes it.
    const QString path = m_src + "/grows.bin";
    const QByteArray start = textBytes(40000);
    const QByteArray more = randomBytes(30000, 11);
    writeFile(path, start);
    TQZBackupFile bf;
    bool grown = false;
    // The handler runs inside Backup, between its reads, so the file changes while it is being
    // archived.
    auto growing = connect(&bf, &TQZBackupFile::OnProgress, this, [&](const QString &file, int, bool &) {
        // Each later report calls this again; the flag makes the file grow just once.
        if (grown || !file.endsWith(QLatin1String("grows.bin")))
            return;
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        QCOMPARE(f.write(more), more.size());
        grown = true;
    });
    const QString archive = m_out + "/g.qzb";
    QVERIFY(bf.Backup(m_src, archive, true));
    disconnect(growing);
    QVERIFY(grown);
    const QByteArray bytes = readFile(archive);
    // The header keeps the 40,000 bytes counted before the file grew, while the blocks hold all
    // 70,000.
    QCOMPARE(intAt(bytes, 4 + intAt(bytes, 0)), 40000);
    // value(0) gives an empty entry when the list is empty, so the comparison fails instead of
    // reading out of range.
    QCOMPARE(entriesOf(bytes).value(0).content, start + more);

    QVERIFY(bf.Restore(archive, m_dest));
    QCOMPARE(bf.errorCode(), 0);
    QCOMPARE(readFile(m_dest + "/grows.bin"), start + more);
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestBackupFile::longBlockOfASkippedFile_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("existing"); // a.bin exists in the destination beforehand
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("restored");
    using B = TQZBackupFile;
    // Skipped because a.bin is already there and this mode does not overwrite.
    QTest::newRow("not overwritten") << QByteArray("a.bin") << true << int(B::rmNoOverwrite) << true;
    // Skipped for the opposite reason: a.bin is missing and this mode restores existing files
    // only.
    QTest::newRow("only existing files") << QByteArray("a.bin") << false << int(B::rmExisting) << true;
    // The list entry is not written as a file, so its blocks are passed over even in the mode that
    // restores all.
    QTest::newRow("the file-id list") << QByteArray("FILE:LIST") << false << int(B::rmAll) << true;
    // In a file being restored such a block is damaged data.
    QTest::newRow("restored file") << QByteArray("a.bin") << false << int(B::rmAll) << false;
}

void TestBackupFile::longBlockOfASkippedFile()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, existing);
    QFETCH(int, mode);
    QFETCH(bool, restored);
    // A skipped entry whose stored block holds 20,000 bytes, then b.txt.
    const QByteArray big = randomBytes(20000, 5);
    const QString archive = m_out + "/long.qzb";
    // The total is 20,000 + 3 bytes in two files. The length -20000 is above the 16,384 bytes a
    // block may hold, so a reader that put it into a block buffer would have to refuse it, while
    // one that passes over it can go on.
    writeFile(archive, lenText({}) + le(20003) + le(2) + lenText(name) + le(0x586570E5) + QByteArray("EC2\0", 4)
                           + le(-20000) + big + le(0) + lenText("b.txt") + le(0x586570E5)
                           + QByteArray("EC2\0", 4) + le(-3) + "bbb" + le(0) + le(0));
    if (existing)
        writeFile(m_dest + "/a.bin", "OLD");
    // In this mode b.txt is written only if it exists, so it needs an old copy to show that the
    // restore went on.
    if (mode == TQZBackupFile::rmExisting)
        writeFile(m_dest + "/b.txt", "old b");
    TQZBackupFile bf;
    bf.setRestoreMode(TQZBackupFile::TRestoreMode(mode));
    QCOMPARE(bf.Restore(archive, m_dest), restored);
    if (restored) {
        QCOMPARE(bf.errorCode(), 0);
        QVERIFY(m_dialogs->messages.isEmpty());
        // b.txt comes after the long block, so its right content shows that the reader stepped
        // over exactly 20,000 bytes.
        QCOMPARE(readFile(m_dest + "/b.txt"), QByteArray("bbb"));
        if (existing)
            QCOMPARE(readFile(m_dest + "/a.bin"), QByteArray("OLD"));
        else
            QVERIFY(!QFile::exists(m_dest + "/a.bin"));
    } else {
        QCOMPARE(bf.errorCode(), int(TQZBackupFile::ErrReadFile));
        QVERIFY(!QFile::exists(m_dest + "/a.bin"));
    }
}

// Each row gives a mode, the state of first.bin in the destination and which of the two files must
// be written.
void TestBackupFile::restoreModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("existing"); // "", "older" or "newer" than the archived file
    QTest::addColumn<bool>("firstRestored");
    QTest::addColumn<bool>("secondRestored"); // second.txt never exists beforehand

    using B = TQZBackupFile;
    // The date does not matter in this mode: even a newer file is replaced.
    QTest::newRow("all over newer") << int(B::rmAll) << "newer" << true << true;
    QTest::newRow("no overwrite, exists") << int(B::rmNoOverwrite) << "older" << false << true;
    QTest::newRow("no overwrite, missing") << int(B::rmNoOverwrite) << "" << true << true;
    // Compared by date: the archived file replaces an older one and, in the next row, leaves a
    // newer one alone. A missing file is restored in both rows.
    QTest::newRow("newer over older") << int(B::rmNewer) << "older" << true << true;
    QTest::newRow("newer over newer") << int(B::rmNewer) << "newer" << false << true;
    // second.txt is missing beforehand, so the two modes for existing files never create it.
    QTest::newRow("existing, exists") << int(B::rmExisting) << "newer" << true << false;
    QTest::newRow("existing, missing") << int(B::rmExisting) << "" << false << false;
    QTest::newRow("existing newer over older") << int(B::rmExistingNewer) << "older" << true << false;
    QTest::newRow("existing newer over newer") << int(B::rmExistingNewer) << "newer" << false << false;
}

void TestBackupFile::restoreModes()
{
    QFETCH(int, mode);
    QFETCH(QString, existing);
    QFETCH(bool, firstRestored);
    QFETCH(bool, secondRestored);

    // first.bin has several blocks, so a skipped file is passed over block by block.
    const QByteArray first = randomBytes(40000, 3) + textBytes(20000);
    writeFile(m_src + "/first.bin", first, kStamp);
    writeFile(m_src + "/second.txt", "second", kStamp);
    TQZBackupFile bf;
    const QString archive = m_out + "/a.qzb";
    QVERIFY(bf.Backup(m_src, archive, true));

    // A full day on either side, far more than the two-second steps of the archive's dates.
    const QDateTime existingStamp = existing == "older" ? kStamp.addDays(-1) : kStamp.addDays(1);
    if (!existing.isEmpty())
        writeFile(m_dest + "/first.bin", "OLD", existingStamp);
    bf.setRestoreMode(TQZBackupFile::TRestoreMode(mode));
    // Skipping a file is not a failure: Restore returns true in each mode.
    QVERIFY(bf.Restore(archive, m_dest));

    if (firstRestored) {
        QCOMPARE(readFile(m_dest + "/first.bin"), first);
        QCOMPARE(QFileInfo(m_dest + "/first.bin").lastModified(), kStamp);
    } else if (existing.isEmpty()) {
        QVERIFY(!QFile::exists(m_dest + "/first.bin"));
    } else {
        QCOMPARE(readFile(m_dest + "/first.bin"), QByteArray("OLD"));
        // A skipped file keeps its date as well as its content.
        QCOMPARE(QFileInfo(m_dest + "/first.bin").lastModified(), existingStamp);
    }
    QCOMPARE(QFile::exists(m_dest + "/second.txt"), secondRestored);
    if (secondRestored)
        QCOMPARE(readFile(m_dest + "/second.txt"), QByteArray("second"));
}

void TestBackupFile::storedNamesAreReduced_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("written"); // empty: the archive is refused

    // The last part after either kind of separator is the name, on each platform.
    QTest::newRow("drive letter and backslashes") << QByteArray("c:\\qzcard\\data\\qzcard.sqlite") << "qzcard.sqlite";
    QTest::newRow("climbing backslashes") << QByteArray("..\\..\\evil.txt") << "evil.txt";
    QTest::newRow("climbing slashes") << QByteArray("../../../evil.txt") << "evil.txt";
    QTest::newRow("absolute elsewhere") << QByteArray("/etc/cron.d/evil") << "evil";
    QTest::newRow("mixed") << QByteArray("a/b\\c/..\\d.db") << "d.db";
    // From here on no usable file name remains after the reduction, and the whole archive is
    // refused.
    QTest::newRow("dot dot") << QByteArray("..") << "";
    QTest::newRow("dot") << QByteArray(".") << "";
    QTest::newRow("ends in dot dot") << QByteArray("a\\..") << "";
    QTest::newRow("ends in separator") << QByteArray("folder/") << "";
    // The length 3 is needed because the literal would otherwise end at its inner NUL.
    QTest::newRow("nul inside") << QByteArray("a\0b", 3) << "";
}

void TestBackupFile::storedNamesAreReduced()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, written);

    const QString archive = m_out + "/crafted.qzb";
    // One file with four stored bytes, correct except for the name under test.
    writeFile(archive, lenText({}) + le(4) + le(1) + lenText(stored) + le(0) + QByteArray("EC2\0", 4) + le(-4)
                           + "DATA" + le(0) + le(0));
    // Taken after the archive is written and before m_dest exists, so the destination is the one
    // new entry allowed, and it is taken out of the second list below.
    const QStringList rootBefore = QDir(m_root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    TQZBackupFile bf;
    const bool ok = bf.Restore(archive, m_dest);
    QCOMPARE(ok, !written.isEmpty());
    if (ok) {
        QCOMPARE(filesIn(m_dest), QStringList{written});
        QCOMPARE(readFile(m_dest + "/" + written), QByteArray("DATA"));
    } else {
        QCOMPARE(bf.errorCode(), int(TQZBackupFile::ErrInvalidArchive));
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("无效的备份文件")});
        QCOMPARE(filesIn(m_dest), QStringList{});
    }
    QStringList rootAfter = QDir(m_root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    rootAfter.removeAll("dest");
    QCOMPARE(rootAfter, rootBefore);
    // Looks again for a file that climbed out of the destination, by the name the rows use.
    QVERIFY(QDir(m_root->path()).entryList({"evil*"}, QDir::Files).isEmpty());
}

void TestBackupFile::sizeLimit_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    // 2,147,483,648 bytes, one more than the signed 32-bit total in the header can hold.
    QTest::newRow("one file of 2 GiB") << QList<qint64>{qint64(1) << 31};
    // 1,610,612,736 + 536,870,912 is again 2,147,483,648. Each file alone fits, so it is the sum
    // that has to be refused.
    QTest::newRow("a total of 2 GiB") << QList<qint64>{qint64(3) << 29, qint64(1) << 29};
}

void TestBackupFile::sizeLimit()
{
    QFETCH(QList<qint64>, sizes);
    // Sparse files: nothing is read before the size pass refuses them.
    for (int i = 0; i < sizes.size(); ++i) {
        QFile f(m_src + QString("/big%1.bin").arg(i));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(sizes[i]));
    }
    TQZBackupFile bf;
    const QString archive = m_out + "/a.qzb";
    QVERIFY(!bf.Backup(m_src, archive, true));
    QCOMPARE(bf.errorCode(), int(TQZBackupFile::ErrWriteArchive));
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("不能写备份的文件")});
    // The refusal comes before the archive is created, so no empty file is left behind.
    QVERIFY(!QFile::exists(archive));
}

void TestBackupFile::folderRoundTripWithFileList()
{
    // The set covers no block at all, one short block, exactly one full block, several blocks,
    // data that does not compress and a hidden file.
    QMap<QString, QByteArray> files{
        {"empty.db", {}},
        {"small.txt", "hello"},
        {"exact.bin", textBytes(16384)},
        {"blocks.db", textBytes(100000)},
        {"photo.jpg", randomBytes(70000, 5)},
        {".hidden", "h"},
    };
    // Size modulo 7, doubled, gives different but even seconds, which DOS dates keep: the 5 bytes
    // of small.txt add 10 seconds.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(m_src + "/" + it.key(), it.value(), kStamp.addSecs(qint64(it.value().size() % 7) * 2));
    writeFile(m_src + "/sub/inner.txt", "not archived: subfolders are not entered");

    TQZBackupFile bf;
    bf.setSaveFileID(true);
    bf.setBackupTitle(QStringLiteral("会员备份"));
    QList<int> percents;
    connect(&bf, &TQZBackupFile::OnProgress, this, [&](const QString &, int percent, bool &) { percents << percent; });
    const QString archive = m_out + "/a.qzb";
    QVERIFY(bf.Backup(m_src, archive, true));
    QVERIFY(percents.size() > 4);
    QCOMPARE(percents.first(), 0);
    QCOMPARE(percents.last(), 100);
    // Equal values may repeat, but the percentage must never go back.
    QVERIFY(std::is_sorted(percents.cbegin(), percents.cend()));

    const QByteArray bytes = readFile(archive);
    // Four characters of two GBK bytes each. The title therefore ends at byte 12, where the total
    // stands, and the count follows at 16.
    QCOMPARE(bytes.mid(4, 8), qz::toGbk(QStringLiteral("会员备份")));
    QCOMPARE(intAt(bytes, 16), qint32(files.size())); // the list is not counted
    const QList<Entry> entries = entriesOf(bytes);
    QCOMPARE(entries.size(), files.size() + 1);
    QCOMPARE(entries[0].name, QByteArray("FILE:LIST"));
    {
        // A reader of its own, so that the handler collecting names goes away with it at the end
        // of the block.
        TQZBackupFile reader;
        QString listed;
        connect(&reader, &TQZBackupFile::OnRestoreFile, this, [&](QString &name, int, bool &) { listed += name; });
        QVERIFY(reader.Restore(archive, m_dest));
        QVERIFY(!listed.contains("FILE:LIST"));
    }
    // The list: one line per file, "path<TAB>date=size".
    QByteArray list;
    const QByteArray srcStored = asciiStored(QFileInfo(m_src).absoluteFilePath());
    qint64 total = 0;
    for (const Entry &e : entries.mid(1)) {
        const QString name = QString::fromLatin1(e.name.mid(e.name.lastIndexOf('/') + 1));
        QVERIFY(e.name.startsWith(srcStored + "/"));
        QVERIFY2(files.contains(name), qPrintable(name));
        // The date is written as an unsigned decimal number. small.txt is stamped 14:07:20, which
        // is 0x586570EA, so its line ends in small.txt, a tab and 1483043050=5.
        list += e.name + '\t' + QByteArray::number(quint32(e.date)) + '=' + QByteArray::number(files[name].size())
              + "\r\n";
        total += files[name].size();
    }
    QCOMPARE(entries[0].content, list);
    // The list's own bytes are part of the total although the list is not part of the file count.
    QCOMPARE(qint64(intAt(bytes, 12)), total + list.size());

    QCOMPARE(filesIn(m_dest), QStringList(files.keys()));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QCOMPARE(readFile(m_dest + "/" + it.key()), it.value());
        QCOMPARE(QFileInfo(m_dest + "/" + it.key()).lastModified(),
                 QFileInfo(m_src + "/" + it.key()).lastModified());
    }
    // The source was given as a plain folder, so its subfolder is neither archived nor created on
    // restore.
    QVERIFY(!QFileInfo::exists(m_dest + "/sub"));
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestBackupFile::streamRoundTripAndCancel()
{
    const QByteArray data = textBytes(90000);
    writeFile(m_src + "/one.txt", data);
    writeFile(m_src + "/two.txt", "two");
    TQZBackupFile bf;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // The name ":STREAM" selects this stream in place of a file on disk.
    bf.BackupStream = &stream;
    QVERIFY(bf.Backup(m_src, ":STREAM", true));
    QVERIFY(stream.isOpen()); // a caller's stream is left open
    // Writing left the position at the end; the restore has to start from the first byte.
    stream.seek(0);
    bf.RestoreStream = &stream;
    QVERIFY(bf.Restore(":STREAM", m_dest));
    QCOMPARE(readFile(m_dest + "/one.txt"), data);
    QCOMPARE(readFile(m_dest + "/two.txt"), QByteArray("two"));

    // Cancelling through the progress report: false, no message, no end
    // marker, and a restore of what was written fails.
    connect(&bf, &TQZBackupFile::OnProgress, this, [](const QString &name, int, bool &goOn) {
        // Reports without a file name are let through, so the cancel comes while a file is being
        // archived.
        if (!name.isEmpty())
            goOn = false;
    });
    const QString archive = m_out + "/cut.qzb";
    QVERIFY(!bf.Backup(m_src, archive, true));
    QCOMPARE(bf.errorCode(), 0);
    QVERIFY(m_dialogs->messages.isEmpty());
    // Otherwise the same handler would cancel the restore, and its failure would say nothing about
    // the cut archive.
    disconnect(&bf, &TQZBackupFile::OnProgress, nullptr, nullptr);
    const QString dest2 = m_root->path() + "/dest2";
    QVERIFY(!bf.Restore(archive, dest2));
    QCOMPARE(filesIn(dest2), QStringList{});
}

void TestBackupFile::recursivePatternOrder()
{
    writeFile(m_src + "/top.txt", "1");
    writeFile(m_src + "/skip.bin", "2");
    writeFile(m_src + "/b/two.TXT", "3");
    writeFile(m_src + "/a/one.txt", "4");
    writeFile(m_src + "/a/deep/zero.txt", "5");
    TQZBackupFile bf;
    const QString archive = m_out + "/a.qzb";
    // The pattern matches two.TXT in spite of its case and leaves out skip.bin.
    QVERIFY(bf.Backup(m_src + "/*.txt /s", archive, false));
    QStringList names;
    for (const Entry &e : entriesOf(readFile(archive)))
        names << QString::fromLatin1(e.name.mid(asciiStored(QFileInfo(m_src).absoluteFilePath()).size() + 1));
    // Folders come before the files beside them, at each depth and in name order: a/deep before
    // a/one.txt, and top.txt last.
    QCOMPARE(names, (QStringList{"a/deep/zero.txt", "a/one.txt", "b/two.txt", "top.txt"}));

    // A path to a single file archives just that file.
    QVERIFY(bf.Backup(m_src + "/top.txt", archive, false));
    QCOMPARE(entriesOf(readFile(archive)).size(), 1);
}


// Any complete zlib stream of at most one block of data is a valid block,
// whatever settings made it: fixed or Huffman-only codes, runs, small
// windows, stored data inside the stream, short blocks, near matches.
void TestBackupFile::blocksOfOtherWriters_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("windowBits");
    QTest::addColumn<int>("memLevel");
    QTest::addColumn<int>("strategy");

    QByteArray runs, near, mixed;
    // Runs of 1 to 300 equal bytes. The longest copy deflate can code is 258 bytes, so some runs
    // need more than one.
    for (int i = 0; runs.size() < 40000; ++i)
        runs += QByteArray(1 + i % 300, char('a' + i % 26));
    QRandomGenerator gen(31);
    // Patterns of 1 to 12 bytes, repeated 400 times, make copies that are longer than their
    // distance and so read bytes they have just written. The 7 random bytes after each pattern
    // break the repetition.
    for (int period = 1; period <= 12; ++period) {
        const QByteArray pattern = randomBytes(period, quint32(period));
        for (int i = 0; i < 400; ++i)
            near += pattern;
        near += randomBytes(7, quint32(100 + period));
    }
    // Sixteen equally likely letters carry about 4 bits each, so Huffman coding does most of the
    // work here.
    for (int i = 0; i < 50000; ++i)
        mixed += char('A' + gen.bounded(16));

    QTest::newRow("fixed codes") << textBytes(50000) << 16384 << 6 << 15 << 8 << int(Z_FIXED);
    QTest::newRow("huffman only") << textBytes(40000) << 16384 << 6 << 15 << 8 << int(Z_HUFFMAN_ONLY);
    QTest::newRow("runs") << runs << 16384 << 6 << 15 << 8 << int(Z_RLE);
    // 9 window bits make a window of 512 bytes, the smallest here.
    QTest::newRow("small window") << textBytes(40000) << 16384 << 6 << 9 << 1 << int(Z_DEFAULT_STRATEGY);
    // Level 0 wraps the data in stored blocks inside a zlib stream, so the archive's length is
    // still positive. Chunks of 4,000 bytes leave room for the overhead.
    QTest::newRow("stored inside the stream") << textBytes(20000) << 4000 << 0 << 15 << 8 << int(Z_DEFAULT_STRATEGY);
    // 300 complete zlib streams of one byte each: a block need not be full for another to follow
    // it.
    QTest::newRow("one-byte blocks") << textBytes(300) << 1 << 9 << 15 << 8 << int(Z_DEFAULT_STRATEGY);
    QTest::newRow("near matches") << near << 16384 << 9 << 15 << 9 << int(Z_DEFAULT_STRATEGY);
    QTest::newRow("small alphabet") << mixed << 16384 << 1 << 15 << 8 << int(Z_DEFAULT_STRATEGY);
}

void TestBackupFile::blocksOfOtherWriters()
{
    QFETCH(QByteArray, data);
    QFETCH(int, chunk);
    QFETCH(int, level);
    QFETCH(int, windowBits);
    QFETCH(int, memLevel);
    QFETCH(int, strategy);

    QList<QByteArray> blocks;
    for (qsizetype pos = 0; pos < data.size(); pos += chunk) {
        blocks << zlibStream(data.mid(pos, chunk), level, windowBits, memLevel, strategy);
        // Checks the test's own input: an empty stream means zlibStream() failed, and a longer one
        // would not be a valid block.
        QVERIFY(!blocks.last().isEmpty() && blocks.last().size() <= 16384);
    }
    const QString archive = m_out + "/other.qzb";
    writeFile(archive, archiveOfBlocks(blocks, qint32(data.size())));
    TQZBackupFile bf;
    QVERIFY(bf.Restore(archive, m_dest));
    QCOMPARE(bf.errorCode(), 0);
    QCOMPARE(readFile(m_dest + "/x.bin"), data);
    QVERIFY(m_dialogs->messages.isEmpty());
}

// A damaged block among good ones is refused with the code its damage
// gives, and the file is not restored.
void TestBackupFile::damagedBlockVerdicts_data()
{
    // Index of the good block that is replaced: 40,000 bytes make blocks 0 and 1 of 16,384 bytes
    // and block 2 of 7,232.
    QTest::addColumn<int>("block");
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<int>("error");

    const QByteArray data = textBytes(40000);
    const QByteArray full = zlibStream(data.mid(16384, 16384), 1);  // 16,384 bytes of data
    const QByteArray part = zlibStream(data.mid(32768), 1);         // the last 7,232
    QByteArray wrongCheck = full;
    // The last four bytes of a zlib stream are the Adler-32 of the data, so this leaves the
    // compressed data itself intact.
    wrongCheck[wrongCheck.size() - 1] = char(wrongCheck.back() ^ 1);
    QByteArray wrongHeader = full;
    // The two header bytes, read as one number, must be a multiple of 31. 0x7801 is 31 * 991; with
    // the lowest bit flipped it no longer divides.
    wrongHeader[1] = char(wrongHeader[1] ^ 1);
    // A fixed-code block whose first symbol copies from before the start:
    // final bit, type 1, length code 257 (0000001), distance code 0 (00000).
    const QByteArray farBack = QByteArray("\x78\x01", 2) + QByteArray("\x03\x02\x00\x00\x00\x01", 6);
    QTest::newRow("wrong check value") << 1 << wrongCheck << int(TQZBackupFile::ErrCompression);
    QTest::newRow("wrong header check") << 1 << wrongHeader << int(TQZBackupFile::ErrCompression);
    QTest::newRow("byte after the stream") << 1 << full + '\0' << int(TQZBackupFile::ErrReadFile);
    // The same cut gives two codes: ErrReadFile when the block has a full 16,384 bytes of data,
    // ErrCompression in the next row, where it has fewer.
    QTest::newRow("check value cut, full block") << 1 << full.chopped(2) << int(TQZBackupFile::ErrReadFile);
    QTest::newRow("check value cut, short block") << 2 << part.chopped(2) << int(TQZBackupFile::ErrCompression);
    // 16,385 bytes in one valid stream, one more than a block may hold.
    QTest::newRow("more than a block of data")
        << 1 << zlibStream(data.left(16385), 1) << int(TQZBackupFile::ErrReadFile);
    // Such a stream says in its header that it needs a dictionary, and the archive has no place to
    // supply one.
    QTest::newRow("preset dictionary")
        << 1 << zlibStream(data.mid(16384, 16384), 1, 15, 8, Z_DEFAULT_STRATEGY, "record")
        << int(TQZBackupFile::ErrCompression);
    // The third byte, 0x07, has its low bits 1 and 11: the final block, of type 3, which deflate
    // reserves.
    QTest::newRow("reserved block type") << 2 << QByteArray("\x78\x01\x07\x00\x00\x00\x01", 7)
                                         << int(TQZBackupFile::ErrCompression);
    QTest::newRow("distance before the start") << 0 << farBack << int(TQZBackupFile::ErrCompression);
}

void TestBackupFile::damagedBlockVerdicts()
{
    QFETCH(int, block);
    QFETCH(QByteArray, damaged);
    QFETCH(int, error);

    const QByteArray data = textBytes(40000);
    QList<QByteArray> blocks;
    for (qsizetype pos = 0; pos < data.size(); pos += 16384)
        blocks << zlibStream(data.mid(pos, 16384), 1);
    const QString archive = m_out + "/good.qzb";
    writeFile(archive, archiveOfBlocks(blocks, qint32(data.size())));
    TQZBackupFile bf;
    // The undamaged archive must restore first, so that the later failure can come only from the
    // replaced block.
    QVERIFY(bf.Restore(archive, m_dest));
    QCOMPARE(readFile(m_dest + "/x.bin"), data);
    // Removed so that the empty folder at the end proves the failed restore left nothing behind.
    QVERIFY(QFile::remove(m_dest + "/x.bin"));

    blocks[block] = damaged;
    writeFile(archive, archiveOfBlocks(blocks, qint32(data.size())));
    QList<int> errors;
    connect(&bf, &TQZBackupFile::OnError, this, [&](int code, const QString &) { errors << code; });
    QVERIFY(!bf.Restore(archive, m_dest));
    // Exactly one report, with the code of the row; block 0 or 1 being good must not hide damage
    // further on.
    QCOMPARE(errors, QList<int>{error});
    QCOMPARE(filesIn(m_dest), QStringList{});
}

QTEST_MAIN(TestBackupFile)
#include "tst_backupfile.moc"
