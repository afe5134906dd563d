#include "shell/backup/QZBackupFile.h"


#include "core/Gbk.h"
#include "platform/ui/DialogPresenter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

const QString kStream = QStringLiteral(":STREAM");
const QByteArray kBlockMarker("EC2\0", 4);
const QByteArray kVolumeMarker("NEXT:DISK");
const QByteArray kFileList("FILE:LIST");

// Archived sizes are 32-bit signed: a file or a total of 2 GiB cannot be stored.
constexpr qint64 kSizeLimit = qint64(1) << 31;
// Longest stored name a reader accepts; longer ones can only come from damage.
constexpr qint32 kMaxNameLength = 32768;
// I/O goes through large buffers; blocks are cut from them without copying.
constexpr qint64 kSourceBuffer = qint64(1) << 20;
constexpr qint64 kArchiveReadBuffer = qint64(1) << 20;
constexpr qint64 kWriteBuffer = qint64(1) << 20;

void putInt(char *p, qint32 value)
{
    const quint32 u = static_cast<quint32>(value);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>((u >> 8) & 0xFF);
    p[2] = static_cast<char>((u >> 16) & 0xFF);
    p[3] = static_cast<char>((u >> 24) & 0xFF);
}

qint32 getInt(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return static_cast<qint32>(quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24));
}

int zlibLevel(TQZBackupFile::TCompressionLevel level)
{
    switch (level) {
    case TQZBackupFile::clFastest: return 1;
    case TQZBackupFile::clNone: return 0;
    case TQZBackupFile::clDefault: return Z_DEFAULT_COMPRESSION;
    case TQZBackupFile::clMax: return 9;
    }
    return 1;
}

// The two header bytes zlib writes for a stream of `level` (window 32 KiB,
// no dictionary): method and window, the level's class, the check bits.
int zlibHeader(int level)
{
    if (level == Z_DEFAULT_COMPRESSION)
        level = 6;
    const int levelClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    const int header = (Z_DEFLATED + ((MAX_WBITS - 8) << 4)) << 8 | levelClass << 6;
    return header + 31 - header % 31;
}

// The file-name part of a stored path: the text after the last "\" or "/".
QString fileNamePart(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

void processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Packs one block of n (<= BlockSize) bytes at dst: its length, then one
// complete zlib stream, or when that does not fit in a block the bytes as
// they are with a negative length. Returns the bytes written (at most
// 4 + BlockSize), 0 when zlib fails. The stream state is reset rather than
// rebuilt for every block, so a block's bytes depend on its data alone.
qint64 packBlock(z_stream *zs, int rawHeader, const char *data, qint64 n, char *dst)
{
    constexpr qint64 room = TQZBackupFile::BlockSize;
    deflateReset(zs);
    zs->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs->avail_in = static_cast<uInt>(n);
    int r = Z_OK;
    qint64 packed = 0;
    if (rawHeader != 0) {
        // zlib's own framing written here around the raw deflate data, byte
        // for byte: the two header bytes, and the Adler-32 of the block. The data gets one byte of room
        // beyond what fits with the check value: zlib reports a room filled
        // exactly as not finished, and so does this.
        auto *head = reinterpret_cast<unsigned char *>(dst + 4);
        head[0] = static_cast<unsigned char>(rawHeader >> 8);
        head[1] = static_cast<unsigned char>(rawHeader & 0xFF);
        zs->next_out = head + 2;
        zs->avail_out = static_cast<uInt>(room - 5);
        r = deflate(zs, Z_FINISH);
        const qint64 body = room - 5 - qint64(zs->avail_out);
        if (r == Z_STREAM_END && body + 6 <= room) {
            const quint32 check = quint32(adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data),
                                                  static_cast<uInt>(n)));
            unsigned char *tail = head + 2 + body;
            tail[0] = static_cast<unsigned char>(check >> 24);
            tail[1] = static_cast<unsigned char>(check >> 16);
            tail[2] = static_cast<unsigned char>(check >> 8);
            tail[3] = static_cast<unsigned char>(check);
            packed = body + 6;
        } else if (r == Z_STREAM_END) {
            r = Z_OK;
            zs->avail_out = 0;
        }
    } else {
        zs->next_out = reinterpret_cast<Bytef *>(dst + 4);
        zs->avail_out = static_cast<uInt>(room);
        r = deflate(zs, Z_FINISH);
        packed = room - zs->avail_out;
    }
    if (r == Z_STREAM_END) {
        putInt(dst, static_cast<qint32>(packed));
        return 4 + packed;
    }
    if ((r == Z_OK || r == Z_BUF_ERROR) && zs->avail_out == 0) {
        // Did not fit in a block: stored as it is, with a negative length.
        putInt(dst, static_cast<qint32>(-n));
        std::memcpy(dst + 4, data, static_cast<size_t>(n));
        return 4 + n;
    }
    return 0;
}

// One archive block decoded into a room of BlockSize bytes: its size when
// the block is one complete stream that fits; -1 otherwise (the block is
// then decoded again on the reading path, which judges it).
qint64 inflateClean(z_stream *zs, const char *data, qint64 n, char *out)
{
    if (!zs)
        return -1;
    inflateReset(zs);
    zs->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs->avail_in = static_cast<uInt>(n);
    zs->next_out = reinterpret_cast<Bytef *>(out);
    zs->avail_out = static_cast<uInt>(TQZBackupFile::BlockSize);
    if (inflate(zs, Z_FINISH) != Z_STREAM_END || zs->avail_in != 0)
        return -1;
    return TQZBackupFile::BlockSize - qint64(zs->avail_out);
}

} // namespace

// Helper threads that pack (each with a deflate stream set up as the
// backup's own) or unpack blocks alongside the calling thread.
class TQZBackupFile::Packers {
public:
    // Helpers for unpacking, each with an inflate stream.
    explicit Packers(int helpers) : m_inflating(true)
    {
        m_pool.setMaxThreadCount(qMax(1, helpers));
        m_streams.resize(static_cast<size_t>(helpers));
        for (z_stream &zs : m_streams) {
            zs = z_stream{};
            if (inflateInit(&zs) != Z_OK)
                break;
            ++m_ready;
        }
    }
    Packers(int helpers, int level, bool raw)
    {
        m_pool.setMaxThreadCount(qMax(1, helpers));
        m_streams.resize(static_cast<size_t>(helpers));
        for (z_stream &zs : m_streams) {
            zs = z_stream{};
            const int init = raw ? deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
                                 : deflateInit(&zs, level);
            if (init != Z_OK)
                break;
            ++m_ready;
        }
    }
    ~Packers()
    {
        m_pool.waitForDone();
        for (int i = 0; i < m_ready && size_t(i) < m_streams.size(); ++i)
            m_inflating ? inflateEnd(&m_streams[static_cast<size_t>(i)]) : deflateEnd(&m_streams[static_cast<size_t>(i)]);
    }
    int helpers() const { return m_ready; }

    // Runs work(stream) on every helper and on the caller with `own`, and
    // returns when all are done.
    void run(z_stream *own, const std::function<void(z_stream *)> &work)
    {
        for (int i = 0; i < m_ready; ++i) {
            z_stream *zs = m_streams.empty() ? nullptr : &m_streams[static_cast<size_t>(i)];
            m_pool.start([&work, zs] { work(zs); });
        }
        work(own);
        m_pool.waitForDone();
    }

private:
    QThreadPool m_pool;
    std::vector<z_stream> m_streams;
    int m_ready = 0;
    bool m_inflating = false;
};

// Blocks packed ahead, in parallel, from data already buffered: handed out
// in order while the reader is still at the data each was packed from.
class TQZBackupFile::Batch {
public:
    static constexpr int MaxBlocks = 64;
    static constexpr qint64 Slot = 4 + BlockSize;

    void pack(Packers &packers, z_stream *own, int rawHeader, const char *data, int count)
    {
        if (m_buf.empty())
            m_buf.resize(static_cast<size_t>(MaxBlocks * Slot));
        m_base = data;
        m_count = count;
        m_next = 0;
        std::atomic<int> claim{0};
        packers.run(own, [&](z_stream *zs) {
            for (int i; (i = claim.fetch_add(1)) < count;)
                m_written[i] = packBlock(zs, rawHeader, data + i * BlockSize, BlockSize, slot(i));
        });
    }
    // The packed form of the block at data, when it is the next one packed.
    const char *take(const char *data, qint64 n, qint64 &written)
    {
        if (m_next >= m_count || n != BlockSize || data != m_base + m_next * BlockSize)
            return nullptr;
        written = m_written[m_next];
        return slot(m_next++);
    }
    void clear() { m_count = m_next = 0; }

private:
    char *slot(int i) { return m_buf.data() + i * Slot; }

    std::vector<char> m_buf;
    qint64 m_written[MaxBlocks] = {};
    const char *m_base = nullptr;
    int m_count = 0;
    int m_next = 0;
};

// Blocks of a file being restored, decoded ahead in parallel from archive
// data already buffered: a run of compressed blocks that follow the current
// one. Each is handed out in turn while the reader is at its bytes; a block
// not decoded cleanly here is left to the caller's own path.
class TQZBackupFile::Unpacked {
public:
    static constexpr int MaxBlocks = 64;
    static constexpr qint64 Slot = BlockSize;

    // `data` holds the current block (n bytes) and `buffered` bytes in all.
    void unpack(Packers &packers, z_stream *own, const char *data, qint64 n, qint64 buffered)
    {
        m_count = m_next = 0;
        qint64 pos = 0, len = n;
        int count = 0;
        for (;;) {
            m_offset[count] = pos;
            m_length[count] = len;
            ++count;
            pos += len;
            if (count == MaxBlocks || pos + 4 > buffered)
                break;
            len = getInt(data + pos);
            if (len <= 0 || len > BlockSize || pos + 4 + len > buffered)
                break;
            pos += 4;
        }
        if (count < 2)
            return;
        if (m_buf.empty())
            m_buf.resize(static_cast<size_t>(MaxBlocks * Slot));
        m_base = data;
        std::atomic<int> claim{0};
        packers.run(own, [&](z_stream *zs) {
            for (int i; (i = claim.fetch_add(1)) < count;)
                m_produced[i] = inflateClean(zs, data + m_offset[i], m_length[i], slot(i));
        });
        m_count = count;
    }
    // The decoded data of the block of n bytes at data, when it is the next
    // one and was decoded cleanly; nullptr otherwise.
    const char *take(const char *data, qint64 n, qint64 &produced)
    {
        if (m_next >= m_count || data != m_base + m_offset[m_next] || n != m_length[m_next]) {
            m_count = m_next = 0;
            return nullptr;
        }
        const int i = m_next++;
        if (m_produced[i] < 0)
            return nullptr;
        produced = m_produced[i];
        return slot(i);
    }
    bool pending() const { return m_next < m_count; }

private:
    char *slot(int i) { return m_buf.data() + i * Slot; }

    std::vector<char> m_buf;
    qint64 m_offset[MaxBlocks] = {};
    qint64 m_length[MaxBlocks] = {};
    qint64 m_produced[MaxBlocks] = {};
    const char *m_base = nullptr;
    int m_count = 0;
    int m_next = 0;
};

// A file to archive: its real path (opened) and its stored name.
struct TQZBackupFile::Source {
    QString path;
    QByteArray stored;
};

// Buffered reading with contiguous windows: fill(n) makes up to n bytes
// readable at data() so a block can be compressed or inflated in place.
class TQZBackupFile::Reader {
public:
    explicit Reader(qint64 capacity) : m_buf(static_cast<size_t>(capacity)) {}

    void setDevice(QIODevice *device)
    {
        m_dev = device;
        m_pos = m_len = 0;
        m_eof = m_error = false;
    }

    // Bytes available at data(), at most n (n <= capacity); fewer only at the
    // end of the device or on a read error.
    qint64 fill(qint64 n)
    {
        if (m_len - m_pos >= n || m_eof)
            return qMin(n, m_len - m_pos);
        if (m_pos > 0) {
            std::memmove(m_buf.data(), m_buf.data() + m_pos, static_cast<size_t>(m_len - m_pos));
            m_len -= m_pos;
            m_pos = 0;
        }
        const qint64 capacity = static_cast<qint64>(m_buf.size());
        while (m_len < n && !m_eof) {
            const qint64 r = m_dev ? m_dev->read(m_buf.data() + m_len, capacity - m_len) : -1;
            if (r <= 0) {
                m_eof = true;
                m_error = r < 0;
                break;
            }
            m_len += r;
        }
        return qMin(n, m_len - m_pos);
    }
    const char *data() const { return m_buf.data() + m_pos; }
    // Bytes readable at data() without reading the device.
    qint64 buffered() const { return m_len - m_pos; }
    void consume(qint64 n) { m_pos += n; }
    bool failed() const { return m_error; }

    bool read(char *out, qint64 n)
    {
        if (fill(n) < n)
            return false;
        std::memcpy(out, data(), static_cast<size_t>(n));
        consume(n);
        return true;
    }
    bool readInt(qint32 &value)
    {
        if (fill(4) < 4)
            return false;
        value = getInt(data());
        consume(4);
        return true;
    }
    // Moves past n bytes without reading them where the device can seek.
    bool skip(qint64 n)
    {
        const qint64 buffered = qMin(n, m_len - m_pos);
        m_pos += buffered;
        n -= buffered;
        if (n == 0)
            return true;
        m_pos = m_len = 0;
        if (m_dev && !m_dev->isSequential()) {
            const qint64 to = m_dev->pos() + n;
            if (to > m_dev->size() || !m_dev->seek(to)) {
                m_eof = true;
                return false;
            }
            return true;
        }
        const qint64 capacity = static_cast<qint64>(m_buf.size());
        while (n > 0) {
            const qint64 got = fill(qMin(n, capacity));
            if (got == 0)
                return false;
            consume(got);
            n -= got;
        }
        return true;
    }

private:
    QIODevice *m_dev = nullptr;
    std::vector<char> m_buf;
    qint64 m_pos = 0;
    qint64 m_len = 0;
    bool m_eof = false;
    bool m_error = false;
};

// Buffered writing; reserve() hands out room for a block to be produced in
// place. size() counts everything written to the current device.
class TQZBackupFile::Writer {
public:
    Writer() : m_buf(static_cast<size_t>(kWriteBuffer)) {}

    void setDevice(QIODevice *device)
    {
        m_dev = device;
        m_used = m_flushed = 0;
        m_failed = false;
    }
    char *reserve(qint64 n)
    {
        if (static_cast<qint64>(m_buf.size()) - m_used < n && !flush())
            return nullptr;
        return m_failed ? nullptr : m_buf.data() + m_used;
    }
    void commit(qint64 n) { m_used += n; }
    bool write(const char *data, qint64 n)
    {
        if (n > static_cast<qint64>(m_buf.size())) {
            if (!flush())
                return false;
            return writeThrough(data, n);
        }
        char *dst = reserve(n);
        if (!dst)
            return false;
        std::memcpy(dst, data, static_cast<size_t>(n));
        commit(n);
        return true;
    }
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    bool writeInt(qint32 value)
    {
        char *dst = reserve(4);
        if (!dst)
            return false;
        putInt(dst, value);
        commit(4);
        return true;
    }
    bool flush()
    {
        if (m_failed)
            return false;
        const qint64 n = m_used;
        m_used = 0;
        return writeThrough(m_buf.data(), n);
    }
    qint64 size() const { return m_flushed + m_used; }

private:
    bool writeThrough(const char *data, qint64 n)
    {
        qint64 off = 0;
        while (off < n) {
            const qint64 r = m_dev ? m_dev->write(data + off, n - off) : -1;
            if (r <= 0) {
                m_failed = true;
                return false;
            }
            off += r;
        }
        m_flushed += n;
        return true;
    }

    QIODevice *m_dev = nullptr;
    std::vector<char> m_buf;
    qint64 m_used = 0;
    qint64 m_flushed = 0;
    bool m_failed = false;
};

// The file being restored: written under a temporary name beside its target
// and renamed over it only once all its blocks (in every volume) were read.
class TQZBackupFile::Pending {
public:
    bool active = false;
    QString target;
    qint32 date = 0;
    QFile file;
    Writer out;

    bool open(const QString &targetPath, qint32 fileDate)
    {
        const QString folder = QFileInfo(targetPath).absolutePath();
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QString temp = folder + QStringLiteral("/.qzrestore-%1.part")
                                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            file.setFileName(temp);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
                out.setDevice(&file);
                target = targetPath;
                date = fileDate;
                active = true;
                return true;
            }
            if (!QFileInfo::exists(temp))
                return false; // not a name clash: the folder cannot be written
        }
        return false;
    }

    void discard()
    {
        if (!active)
            return;
        file.close();
        file.remove();
        active = false;
    }
};

TQZBackupFile::TQZBackupFile(QObject *parent) : QObject(parent) {}

TQZBackupFile::~TQZBackupFile() = default;

void TQZBackupFile::setBackupMode(TBackupMode mode)
{
    m_backupMode = mode;
    if (mode == bmIncremental)
        m_setArchiveFlag = true;
}

QString TQZBackupFile::errorText(int code)
{
    switch (code) {
    case ErrReadFile: return QStringLiteral("不能读文件");
    case ErrOverwrite: return QStringLiteral("覆盖文件失败");
    case ErrReadArchive: return QStringLiteral("不能读备份的文件");
    case ErrWriteArchive: return QStringLiteral("不能写备份的文件");
    case ErrInvalidArchive: return QStringLiteral("无效的备份文件");
    case ErrCompression: return QStringLiteral("压缩错误");
    case ErrFileIdList: return QStringLiteral("不能建立临时文件去保存文件标示");
    default: return {};
    }
}

QByteArray TQZBackupFile::storedName(const QString &path)
{
    QByteArray bytes = qz::toGbk(path);
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < n) {
            i += 2; // both bytes of a two-byte character stay as they are
            continue;
        }
        if (c >= 'A' && c <= 'Z')
            bytes[i] = static_cast<char>(c + ('a' - 'A'));
        ++i;
    }
    return bytes;
}

quint32 TQZBackupFile::toDosDateTime(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    if (!local.isValid() || d.year() < 1980)
        return (1u << 5 | 1u) << 16; // 1980-01-01 00:00:00, the earliest DOS time
    if (d.year() > 2107)
        return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
    const quint32 date = quint32(d.year() - 1980) << 9 | quint32(d.month()) << 5 | quint32(d.day());
    const quint32 clock = quint32(t.hour()) << 11 | quint32(t.minute()) << 5 | quint32(t.second() / 2);
    return date << 16 | clock;
}

QDateTime TQZBackupFile::fromDosDateTime(quint32 value)
{
    const quint32 date = value >> 16;
    const quint32 clock = value & 0xFFFF;
    const QDate d(int(date >> 9) + 1980, int((date >> 5) & 15), int(date & 31));
    const QTime t(int(clock >> 11), int((clock >> 5) & 63), int(clock & 31) * 2);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

QString TQZBackupFile::volumeName(const QString &archive, int volume)
{
    const qsizetype sep = qMax(archive.lastIndexOf(QLatin1Char('/')), archive.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = archive.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > sep ? archive.left(dot) : archive;
    return stem + QStringLiteral(".%1").arg(volume, 3, 10, QLatin1Char('0'));
}

void TQZBackupFile::fail(int code)
{
    if (m_error == 0)
        m_error = code;
    m_continue = false;
}

void TQZBackupFile::emitProgress(const QString &fileName, int percent)
{
    // A handler may stop the operation but never resume one that failed.
    bool goOn = m_continue;
    emit OnProgress(fileName, percent, goOn);
    if (!goOn)
        m_continue = false;
}

void TQZBackupFile::reportProgress(const QString &fileName)
{
    if (m_total <= 0)
        return;
    emitProgress(fileName, static_cast<int>(qMin<qint64>(100, m_done * 100 / m_total)));
}

bool TQZBackupFile::askForDisk(int volume)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&TQZBackupFile::OnNeedDisk))) {
        bool goOn = true;
        emit OnNeedDisk(volume, goOn);
        return goOn;
    }
    const platform::MessageRequest request{
        .kind = platform::MessageKind::Information,
        .title = QStringLiteral("提示信息"),
        .text = QStringLiteral("请插入一个空白的磁盘%1并且按《确定》按钮继续。").arg(volume),
        .owner = QApplication::activeWindow(),
        .topmost = true,
        .buttons = QMessageBox::Ok | QMessageBox::Cancel,
        .defaultButton = QMessageBox::Ok,
    };
    return platform::DialogPresenter::current().message(request) == QMessageBox::Ok;
}

void TQZBackupFile::ReportError(int code)
{
    const QString text = errorText(code);
    if (isSignalConnected(QMetaMethod::fromSignal(&TQZBackupFile::OnError))) {
        emit OnError(code, text);
        return;
    }
    platform::DialogPresenter::current().message({.kind = platform::MessageKind::Error,
                                                  .title = QStringLiteral("错误信息"),
                                                  .text = text,
                                                  .owner = QApplication::activeWindow(),
                                                  .topmost = true});
}

// ---------------------------------------------------------------- backup

QList<TQZBackupFile::Source> TQZBackupFile::listFiles(const QString &source, bool wholeFolder,
                                                      const QString &target, bool toStream)
{
    QList<Source> list;
    QSet<QString> seen;

    // The archive and, when it spans volumes, its volume files are never
    // archived, whatever name they are reached by.
    const QFileInfo targetInfo(target);
    const QString targetCanonical = toStream ? QString() : targetInfo.canonicalFilePath();
    const QString targetFolder = toStream ? QString() : targetInfo.absoluteDir().canonicalPath();
    QString volumeStem = targetInfo.fileName();
    if (const qsizetype dot = volumeStem.lastIndexOf(QLatin1Char('.')); dot >= 0)
        volumeStem.truncate(dot);
    auto isOwnOutput = [&](const QFileInfo &file) {
        if (toStream)
            return false;
        const QString canonical = file.canonicalFilePath();
        if (!targetCanonical.isEmpty() && canonical == targetCanonical)
            return true;
        if (m_maxSize > 0 && !targetFolder.isEmpty()) {
            const QFileInfo real(canonical);
            const QString name = real.fileName();
            if (real.absolutePath() == targetFolder && name.size() == volumeStem.size() + 4
                && name.startsWith(volumeStem + QLatin1Char('.'))) {
                const QString digits = name.right(3);
                return std::all_of(digits.cbegin(), digits.cend(),
                                   [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
            }
        }
        return false;
    };
    // A file reached twice (overlapping patterns, links) is listed once.
    // Without an archive attribute on this system every file counts as
    // changed, so an incremental backup lists every file.
    auto add = [&](const QFileInfo &file) {
        if (!file.isFile() || isOwnOutput(file))
            return;
        const QString key = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
        if (seen.contains(key))
            return;
        seen.insert(key);
        list.append(Source{file.absoluteFilePath(), storedName(file.absoluteFilePath())});
    };
    const QDir::Filters fileFilter = QDir::Files | QDir::Hidden | QDir::System;
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;

    if (wholeFolder) {
        for (const QFileInfo &file : QDir(source).entryInfoList(fileFilter, order))
            add(file);
        return list;
    }

    QString pattern = source.trimmed();
    bool recursive = false;
    if (pattern.endsWith(QStringLiteral(" /s"), Qt::CaseInsensitive)) {
        recursive = true;
        pattern.chop(3);
        pattern = pattern.trimmed();
    }
    const QFileInfo patternInfo(pattern);
    QString name = patternInfo.fileName();
    const bool wild = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
    if (!recursive && (!wild || patternInfo.isFile())) {
        add(patternInfo);
        return list;
    }
    if (name == QStringLiteral("*.*"))
        name = QStringLiteral("*");
    // Subfolders first, depth first, then the folder's own matches.
    std::function<void(const QString &)> walk = [&](const QString &folder) {
        const QDir dir(folder);
        if (recursive) {
            const QDir::Filters folders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks;
            for (const QFileInfo &sub : dir.entryInfoList(folders, order))
                walk(sub.absoluteFilePath());
        }
        for (const QFileInfo &file : dir.entryInfoList(QStringList{name}, fileFilter, order))
            add(file);
    };
    walk(patternInfo.absolutePath());
    return list;
}

bool TQZBackupFile::writeBlocks(Reader &in, const QString &path, Writer &out, QFile &volume, bool toStream)
{
    auto *zs = static_cast<z_stream *>(m_zip);
    bool freshVolume = false; // a new volume always takes at least one block, so tiny sizes still progress
    // Blocks already buffered are packed ahead on the helper threads; each is
    // still written, counted and reported in turn, exactly as when packed here.
    Batch batch;
    for (;;) {
        if (!out.write(kBlockMarker)) {
            fail(ErrWriteArchive);
            return false;
        }
        while (m_continue) {
            const qint64 n = in.fill(BlockSize);
            if (in.failed()) {
                fail(ErrReadFile);
                return false;
            }
            if (n == 0)
                break;
            if (m_maxSize > 0 && !toStream && !freshVolume && out.size() >= m_maxSize - VolumeReserve)
                break;
            m_done += n;
            char *dst = out.reserve(4 + BlockSize);
            if (!dst) {
                fail(ErrWriteArchive);
                return false;
            }
            qint64 written = 0;
            if (const char *ready = batch.take(in.data(), n, written)) {
                std::memcpy(dst, ready, static_cast<size_t>(written));
            } else {
                batch.clear();
                if (n == BlockSize && m_packers && m_packers->helpers() > 0 && in.buffered() >= 2 * BlockSize) {
                    batch.pack(*m_packers, zs, m_rawHeader, in.data(),
                               static_cast<int>(qMin<qint64>(in.buffered() / BlockSize, Batch::MaxBlocks)));
                    const char *first = batch.take(in.data(), n, written);
                    std::memcpy(dst, first, static_cast<size_t>(written));
                } else {
                    written = packBlock(zs, m_rawHeader, in.data(), n, dst);
                }
            }
            if (written == 0) {
                fail(ErrCompression);
                return false;
            }
            out.commit(written);
            in.consume(n);
            freshVolume = false;
            processPendingEvents();
            reportProgress(path);
        }
        if (!out.writeInt(0)) {
            fail(ErrWriteArchive);
            return false;
        }
        if (!m_continue)
            return false;
        if (in.fill(1) == 0) {
            if (in.failed()) {
                fail(ErrReadFile);
                return false;
            }
            return true;
        }
        // The volume is full: name the next one, close this one, ask for the
        // next and go on with the rest of the same file there.
        if (m_volume >= 999) {
            fail(ErrWriteArchive);
            return false;
        }
        ++m_volume;
        if (!out.writeInt(12) || !out.write(kVolumeMarker + QByteArray::number(m_volume).rightJustified(3, '0'))
            || !out.flush()) {
            fail(ErrWriteArchive);
            return false;
        }
        volume.close();
        if (!askForDisk(m_volume)) {
            m_continue = false;
            return false;
        }
        volume.setFileName(volumeName(m_backupTarget, m_volume));
        if (!volume.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            fail(ErrWriteArchive);
            return false;
        }
        out.setDevice(&volume);
        freshVolume = true;
    }
}

bool TQZBackupFile::Backup(const QString &source, const QString &target, bool wholeFolder)
{
    if (m_busy)
        return false;
    m_busy = true;
    const auto notBusy = qScopeGuard([this] { m_busy = false; });

    // Volumes start only when MaxSize is set; there are no drive letters to
    // recognise a removable disk by.
    const bool toStream = target.compare(kStream, Qt::CaseInsensitive) == 0;
    m_backupTarget = toStream ? QString() : QFileInfo(target).absoluteFilePath();
    const QList<Source> files = listFiles(source, wholeFolder, m_backupTarget, toStream);

    m_error = 0;
    m_continue = true;
    m_total = 0;
    m_done = 0;
    m_volume = 1;
    emitProgress(QString(), 0);

    // Size pass: everything that decides whether the archive can be written
    // is checked before the target is touched.
    QList<Source> listed;
    QByteArray idList;
    qint64 total = 0;
    for (const Source &file : files) {
        if (!m_continue)
            break;
        QFile in(file.path);
        if (!in.exists())
            continue;
        if (!in.open(QIODevice::ReadOnly)) {
            fail(ErrReadFile);
            break;
        }
        const qint64 size = in.size();
        in.close();
        total += size;
        if (size >= kSizeLimit || total >= kSizeLimit) {
            fail(ErrWriteArchive);
            break;
        }
        if (m_saveFileId)
            idList += file.stored + '\t' + QByteArray::number(toDosDateTime(QFileInfo(file.path).lastModified()))
                    + '=' + QByteArray::number(size) + "\r\n";
        listed.append(file);
    }
    const qsizetype fileCount = listed.size();
    QTemporaryFile idFile(QDir::tempPath() + QStringLiteral("/FIDXXXXXX"));
    if (m_continue && m_saveFileId) {
        if (!idFile.open() || idFile.write(idList) != idList.size() || !idFile.flush()) {
            fail(ErrFileIdList);
        } else {
            idFile.close();
            listed.prepend(Source{idFile.fileName(), kFileList});
            total += idList.size();
            if (total >= kSizeLimit)
                fail(ErrWriteArchive);
        }
    }
    m_total = total;

    z_stream zs{};
    bool zipStarted = false;
    // Compressing levels run zlib without its framing (see writeBlocks); the
    // storing level 0 cuts its data by the room left, so it keeps zlib's.
    const int level = zlibLevel(m_level);
    m_rawHeader = level != 0 ? zlibHeader(level) : 0;
    if (m_continue) {
        const int init = m_rawHeader != 0 ? deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
                                          : deflateInit(&zs, level);
        if (init == Z_OK) {
            zipStarted = true;
            m_zip = &zs;
            // Packing takes most of a backup's time and its blocks are
            // independent: up to three more cores share it.
            const int helpers = qBound(0, QThread::idealThreadCount() - 1, 3);
            if (helpers > 0)
                m_packers = new Packers(helpers, level, m_rawHeader != 0);
        } else {
            fail(ErrCompression);
        }
    }

    QFile archive;
    Writer out;
    if (m_continue) {
        if (toStream) {
            if (BackupStream && BackupStream->isWritable())
                out.setDevice(BackupStream);
            else
                fail(ErrWriteArchive);
        } else {
            archive.setFileName(m_backupTarget);
            if (archive.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                out.setDevice(&archive);
            else
                fail(ErrWriteArchive);
        }
    }
    if (m_continue) {
        const QByteArray title = qz::toGbk(m_title);
        if (!out.writeInt(static_cast<qint32>(title.size())) || !out.write(title)
            || !out.writeInt(static_cast<qint32>(total)) || !out.writeInt(static_cast<qint32>(fileCount)))
            fail(ErrWriteArchive);
    }

    Reader in(kSourceBuffer);
    for (const Source &file : listed) {
        if (!m_continue)
            break;
        QFile input(file.path);
        if (!input.exists())
            continue;
        const qint32 date = static_cast<qint32>(toDosDateTime(QFileInfo(file.path).lastModified()));
        if (!out.writeInt(static_cast<qint32>(file.stored.size())) || !out.write(file.stored)) {
            fail(ErrWriteArchive);
            break;
        }
        if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            fail(ErrReadFile);
            break;
        }
        if (!out.writeInt(date)) {
            fail(ErrWriteArchive);
            break;
        }
        in.setDevice(&input);
        writeBlocks(in, file.path, out, archive, toStream);
        in.setDevice(nullptr);
        input.close();
    }

    bool ok = false;
    if (m_continue) {
        if (out.writeInt(0) && out.flush())
            ok = true;
        else
            fail(ErrWriteArchive);
    } else {
        out.flush(); // keep what was written
    }
    if (archive.isOpen())
        archive.close();
    delete m_packers;
    m_packers = nullptr;
    if (zipStarted)
        deflateEnd(&zs);
    m_zip = nullptr;
    if (!idFile.fileName().isEmpty())
        idFile.remove();

    emitProgress(QString(), 100);
    if (m_error != 0)
        ReportError(m_error);
    return ok && m_error == 0;
}

// ---------------------------------------------------------------- restore

bool TQZBackupFile::readBlocks(Reader &in, Pending *file)
{
    auto *zs = static_cast<z_stream *>(m_zip);
    Unpacked unpacked;
    char marker[4];
    if (!in.read(marker, 4)) {
        fail(ErrReadArchive);
        return false;
    }
    if (std::memcmp(marker, kBlockMarker.constData(), 4) != 0) {
        fail(ErrInvalidArchive);
        return false;
    }
    while (m_continue) {
        qint32 length = 0;
        if (!in.readInt(length)) {
            fail(file ? ErrReadFile : ErrReadArchive);
            return false;
        }
        if (length == 0)
            return true;
        const qint64 n = length < 0 ? -qint64(length) : qint64(length);
        if (!file) {
            // A skipped file's blocks are passed over whatever their length.
            if (!in.skip(n)) {
                fail(ErrReadArchive);
                return false;
            }
        } else {
            // In a file being restored a block holds at most one block of data.
            if (n > BlockSize) {
                fail(ErrReadFile);
                return false;
            }
            if (in.fill(n) < n) {
                fail(ErrReadFile);
                return false;
            }
            char *dst = file->out.reserve(BlockSize);
            if (!dst) {
                fail(ErrReadFile);
                return false;
            }
            qint64 produced = n;
            // Where helpers run, a clean block comes decoded ahead with the
            // blocks that follow it; any other is decoded here, and zlib's
            // verdict decides how it is refused.
            const char *ready = nullptr;
            if (length > 0 && m_packers) {
                ready = unpacked.take(in.data(), n, produced);
                if (!ready && !unpacked.pending()) {
                    unpacked.unpack(*m_packers, zs, in.data(), n, in.buffered());
                    ready = unpacked.take(in.data(), n, produced);
                }
            }
            if (ready) {
                std::memcpy(dst, ready, static_cast<size_t>(produced));
            } else if (length > 0) {
                inflateReset(zs);
                zs->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
                zs->avail_in = static_cast<uInt>(n);
                zs->next_out = reinterpret_cast<Bytef *>(dst);
                zs->avail_out = BlockSize;
                const int r = inflate(zs, Z_FINISH);
                if (r == Z_STREAM_END && zs->avail_in != 0) {
                    fail(ErrReadFile); // bytes after the end of the block's stream
                    return false;
                }
                if (r == Z_BUF_ERROR && zs->avail_out == 0) {
                    fail(ErrReadFile); // more than one block of data
                    return false;
                }
                if (r != Z_STREAM_END) {
                    fail(ErrCompression);
                    return false;
                }
                produced = BlockSize - zs->avail_out;
            } else {
                std::memcpy(dst, in.data(), static_cast<size_t>(n));
            }
            // The header's total is for progress only: a file that grew while
            // it was archived gives more. What is written is bounded by the
            // destination's space (a failed write ends the restore).
            file->out.commit(produced);
            in.consume(n);
            m_done += produced;
        }
        processPendingEvents();
        if (file)
            reportProgress(file->target);
    }
    return false;
}

bool TQZBackupFile::finish(Pending &file)
{
    if (!file.active)
        return true;
    if (!file.out.flush()) {
        file.discard();
        fail(ErrReadFile);
        return false;
    }
    emit OnFileRestored(file.target, file.file);
    const QDateTime stamp = fromDosDateTime(static_cast<quint32>(file.date));
    bool ok = file.file.flush();
    if (ok && stamp.isValid())
        file.file.setFileTime(stamp, QFileDevice::FileModificationTime);
    file.file.close();
    ok = ok && file.file.error() == QFileDevice::NoError;
    // rename() replaces the target in one step: it is either the old file or
    // the complete new one.
    ok = ok && std::rename(QFile::encodeName(file.file.fileName()).constData(),
                           QFile::encodeName(file.target).constData()) == 0;
    if (!ok) {
        file.file.remove();
        file.active = false;
        fail(ErrReadFile);
        return false;
    }
    file.active = false;
    return true;
}

bool TQZBackupFile::Restore(const QString &archive, const QString &destinationFolder)
{
    if (m_busy)
        return false;
    const bool fromStream = archive.compare(kStream, Qt::CaseInsensitive) == 0;
    if (!fromStream && !QFileInfo::exists(archive))
        return false;
    m_busy = true;
    const auto notBusy = qScopeGuard([this] { m_busy = false; });

    // A relative folder is taken from the working folder, as when it was named.
    QString folder = destinationFolder.isEmpty() ? QString() : QFileInfo(destinationFolder).absoluteFilePath();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    m_error = 0;
    m_continue = true;
    m_total = 0;
    m_done = 0;

    QFile archiveFile;
    Reader in(kArchiveReadBuffer);
    if (fromStream) {
        if (RestoreStream && RestoreStream->isReadable())
            in.setDevice(RestoreStream);
        else
            fail(ErrReadArchive);
    } else {
        archiveFile.setFileName(archive);
        if (archiveFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            in.setDevice(&archiveFile);
        else
            fail(ErrReadArchive);
    }

    z_stream zs{};
    bool zipStarted = false;
    if (m_continue) {
        if (inflateInit(&zs) == Z_OK) {
            zipStarted = true;
            m_zip = &zs;
            // Decoding is most of a restore's time: up to three more cores share it.
            const int helpers = qBound(0, QThread::idealThreadCount() - 1, 3);
            if (helpers > 0)
                m_packers = new Packers(helpers);
        } else {
            fail(ErrCompression);
        }
    }

    if (m_continue) {
        qint32 titleLength = 0, total = 0, count = 0;
        if (!in.readInt(titleLength) || titleLength < 0 || !in.skip(titleLength) || !in.readInt(total)
            || !in.readInt(count))
            fail(ErrReadArchive);
        m_total = qMax(0, total);
    }

    Pending current;
    bool ended = false;
    int volumeNumber = 1; // the volume being read
    while (m_continue) {
        qint32 n = 0;
        if (!in.readInt(n)) {
            fail(ErrReadArchive);
            break;
        }
        if (n == 0) {
            ended = true;
            break;
        }
        if (n < 0 || n > kMaxNameLength) {
            fail(ErrInvalidArchive);
            break;
        }
        QByteArray name(n, '\0');
        if (!in.read(name.data(), n)) {
            fail(ErrReadArchive);
            break;
        }

        if (name.startsWith(kVolumeMarker)) {
            // The archive goes on in the next volume, with the rest of the
            // current file's blocks.
            const QByteArray digits = name.mid(kVolumeMarker.size());
            bool numeric = digits.size() == 3;
            for (const char c : digits)
                numeric = numeric && c >= '0' && c <= '9';
            const int volume = digits.toInt();
            // Volumes follow one another by one: a marker naming this or an
            // earlier volume (a copied volume) would read the same data
            // again and again.
            if (!numeric || volume != volumeNumber + 1) {
                fail(ErrInvalidArchive);
                break;
            }
            if (fromStream) {
                fail(ErrReadArchive);
                break;
            }
            archiveFile.close();
            in.setDevice(nullptr);
            const QString next = volumeName(archive, volume);
            while (!QFileInfo::exists(next)) {
                if (!askForDisk(volume)) {
                    m_continue = false;
                    break;
                }
            }
            if (!m_continue)
                break;
            archiveFile.setFileName(next);
            if (!archiveFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
                fail(ErrReadArchive);
                break;
            }
            in.setDevice(&archiveFile);
            volumeNumber = volume;
            readBlocks(in, current.active ? &current : nullptr);
            continue;
        }

        // A new entry: the previous file is complete.
        if (!finish(current))
            break;
        qint32 date = 0;
        if (!in.readInt(date)) {
            fail(ErrReadArchive);
            break;
        }
        if (name == kFileList) {
            readBlocks(in, nullptr); // the file-id list is never restored
            continue;
        }
        // Only the file-name part of a stored path is used, so nothing is
        // ever written outside the destination folder.
        const QString part = fileNamePart(qz::fromGbk(name));
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..")
            || part.contains(QChar(0))) {
            fail(ErrInvalidArchive);
            break;
        }
        QString target = folder + part;
        const QFileInfo existing(target);
        const bool exists = existing.exists();
        const quint32 age = exists ? toDosDateTime(existing.lastModified()) : 0;
        const bool newer = age < static_cast<quint32>(date);
        bool doRestore = false;
        switch (m_restoreMode) {
        case rmAll: doRestore = true; break;
        case rmNoOverwrite: doRestore = !exists; break;
        case rmNewer: doRestore = !exists || newer; break;
        case rmExisting: doRestore = exists; break;
        case rmExistingNewer: doRestore = exists && newer; break;
        }
        emit OnRestoreFile(target, date, doRestore);
        if (doRestore) {
            const QFileInfo info(target);
            if (info.isRelative()) {
                // Without a destination folder there is no place to put it.
                fail(ErrReadFile);
                break;
            }
            // A folder that cannot be made is a failure, not a file passed over:
            // the caller must not take an empty restore for a good one.
            if (!QDir().mkpath(info.absolutePath())) {
                fail(ErrReadFile);
                break;
            }
        }
        if (doRestore && !current.open(target, date)) {
            fail(ErrReadFile);
            break;
        }
        readBlocks(in, doRestore ? &current : nullptr);
    }
    if (ended)
        finish(current);
    current.discard();

    if (archiveFile.isOpen())
        archiveFile.close();
    delete m_packers;
    m_packers = nullptr;
    if (zipStarted)
        inflateEnd(&zs);
    m_zip = nullptr;

    const bool ok = ended && m_error == 0 && m_continue;
    emitProgress(QString(), 100);
    if (m_error != 0)
        ReportError(m_error);
    return ok;
}
