// The binary packet / file form of a data set; the layout is in docs/dataset-format.md.

#include "dataset/dataset.h"

#include "dataset/column.h"
#include "platform/system_errors.h"
#include "platform/whole_file.h"

#include <cerrno>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <limits>
#include <string>

namespace dataset {

namespace {

constexpr char kMagic[8] = {'M', 'O', 'R', 'V', 'E', 'X', 'D', 'S'};
constexpr quint32 kVersion = 1;
constexpr qsizetype kHeaderSize = 12; // magic + version
constexpr qsizetype kTrailerSize = 4; // CRC-32
// The buffer is tested against this only between rows, so a chunk can be longer by part of a row.
constexpr size_t kChunk = 1 << 20;

[[noreturn]] void corrupt(const std::string &what)
{
    throw FormatError("data set packet is corrupt: " + what);
}

} // namespace

namespace detail {

// Collects the packet in chunks for a sink, the checksum running along, so that a large file is
// written without holding all of it in memory a second time.
class PacketWriter {
public:
    // The sink is held by reference and must outlive the writer. The extra 4096 bytes let a row
    // that starts just below the chunk limit usually fit without growing the buffer.
    explicit PacketWriter(const std::function<void(const char *, qsizetype)> &sink) : m_sink(sink) { m_buf.reserve(kChunk + 4096); }

    template <class T>
    void put(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        m_buf.append(b, sizeof(T));
    }
    // Writing the bit pattern brings back exactly the same double, with no rounding through text.
    void putF64(double d) { put(std::bit_cast<quint64>(d)); }
    void putRaw(const char *data, size_t n) { m_buf.append(data, n); }
    void putBytes(QByteArrayView bytes)
    {
        put(quint32(bytes.size()));
        m_buf.append(bytes.data(), size_t(bytes.size()));
    }
    // The UTF-8 length is known only after encoding, so room for the worst case is made behind a
    // 4-byte gap, the text is encoded there, the real length is put into the gap and the excess is
    // cut off. "é" is one UTF-16 unit but two bytes, giving 02 00 00 00 C3 A9.
    void putText(QStringView s)
    {
        const size_t at = m_buf.size();
        m_buf.resize(at + 4 + size_t(m_utf8.requiredSpace(s.size())));
        char *begin = m_buf.data() + at + 4;
        const char *end = m_utf8.appendToBuffer(begin, s);
        qToLittleEndian(quint32(end - begin), m_buf.data() + at);
        m_buf.resize(size_t(end - m_buf.data()));
    }
    void flushIfFull()
    {
        if (m_buf.size() >= kChunk)
            flush();
    }
    // Must be the last call. The rest of the buffer is flushed first so that the checksum covers
    // it; the checksum itself goes straight to the sink and is not part of its own sum.
    void finish()
    {
        flush();
        char b[4];
        qToLittleEndian(m_crc, b);
        m_sink(b, 4);
    }

private:
    void flush()
    {
        // The previous result is passed back in, so the sum runs on across chunks and readPacket()
        // can check it with one call over the whole range.
        m_crc = detail::crc32(m_buf.data(), qsizetype(m_buf.size()), m_crc);
        m_sink(m_buf.data(), qsizetype(m_buf.size()));
        m_buf.clear();
    }

    const std::function<void(const char *, qsizetype)> &m_sink;
    std::string m_buf;
    quint32 m_crc = 0;
    // Stateless, so half a surrogate pair at the end of one text cannot carry over into the next
    // cell.
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

} // namespace detail

namespace {

// A bounds-checked position in the packet. Every read goes through take(), and copying a Reader
// remembers a place to start from again. The views it returns point into the packet's memory and
// own nothing.
class Reader {
public:
    Reader(const char *begin, const char *end) : m_p(begin), m_end(end) {}
    qsizetype left() const { return m_end - m_p; }
    const char *take(qsizetype n)
    {
        // Compared with what is left rather than by advancing the pointer first, so a huge length
        // cannot form an address past the end. A length that turns negative in the cast to
        // qsizetype is caught too.
        if (n < 0 || n > left())
            corrupt("a value runs past the end");
        const char *p = m_p;
        m_p += n;
        return p;
    }
    template <class T>
    T get()
    {
        return qFromLittleEndian<T>(take(sizeof(T)));
    }
    double getF64() { return std::bit_cast<double>(get<quint64>()); }
    QByteArrayView getBytes()
    {
        const quint32 n = get<quint32>();
        return QByteArrayView(take(qsizetype(n)), qsizetype(n));
    }
    quint8 getBool()
    {
        const quint8 b = get<quint8>();
        if (b > 1)
            corrupt("boolean value " + std::to_string(b));
        return b;
    }

private:
    const char *m_p;
    const char *m_end;
};

// The lowest bit comes first: column 10 is bit 2 of byte 1.
bool isNullBit(const uchar *bitmap, quint32 col) { return (bitmap[col / 8] >> (col % 8)) & 1; }

} // namespace

// The order here is the order readPacket() expects, so both must change together, along with
// kVersion. A field's fixed part is 1 byte of type, 4 of size and 4 of name length; the reader's
// minimum of 9 bytes per field rests on it.
void DataSet::writePacket(const ByteSink &sink) const
{
    detail::PacketWriter w(sink);
    w.putRaw(kMagic, sizeof kMagic);
    w.put(kVersion);
    w.put(quint32(fieldCount()));
    for (const FieldDef &f : m_fields) {
        w.put(quint8(f.type));
        w.put(qint32(f.size));
        w.putBytes(f.name.toUtf8());
    }
    w.put(quint32(m_rowCount));
    writeRows(w);
    w.finish();
}

void DataSet::writeRows(detail::PacketWriter &w) const
{
    const int fc = fieldCount();
    // Rounded up to whole bytes: 8 fields take one byte, 10 take two. The spare high bits stay
    // zero, which the reader insists on.
    const size_t bitmapBytes = size_t(fc + 7) / 8;
    std::string bitmap(bitmapBytes, '\0');
    for (int row = 0; row < m_rowCount; ++row) {
        std::fill(bitmap.begin(), bitmap.end(), '\0');
        for (int col = 0; col < fc; ++col) {
            if (m_columns[col].nulls[row])
                bitmap[col / 8] = char(uchar(bitmap[col / 8]) | (1u << (col % 8)));
        }
        w.putRaw(bitmap.data(), bitmapBytes);
        for (int col = 0; col < fc; ++col) {
            const Column &c = m_columns[col];
            // A NULL cell is only its bit in the bitmap; no value bytes follow for it.
            if (c.nulls[row])
                continue;
            switch (m_fields[col].type) {
            case FieldType::String: w.putText(detail::textAt(c, row)); break;
            case FieldType::Integer:
            case FieldType::DateTime: w.put(qint64(c.ints[row])); break;
            case FieldType::Float: w.putF64(c.reals[row]); break;
            case FieldType::Boolean: w.put(quint8(c.ints[row] != 0 ? 1 : 0)); break;
            case FieldType::Blob: w.putBytes(c.bytes[row]); break;
            }
        }
        w.flushIfFull();
    }
}

QByteArray DataSet::toBytes() const
{
    // Only a reservation, not a limit. Texts are counted in UTF-16 units and each cell at 8 bytes,
    // so non-ASCII text or large blobs can exceed it and the array then grows.
    qsizetype estimate = kHeaderSize + kTrailerSize + 4 + qsizetype(m_rowCount) * ((fieldCount() + 7) / 8);
    for (int col = 0; col < fieldCount(); ++col) {
        const FieldDef &f = m_fields[col];
        estimate += 9 + f.name.size() + qsizetype(m_rowCount) * 8;
        if (f.type == FieldType::String)
            estimate += qsizetype(m_columns[col].chars.size());
    }
    QByteArray out;
    out.reserve(estimate);
    writePacket([&out](const char *data, qsizetype size) { out.append(data, size); });
    return out;
}

DataSet DataSet::fromBytes(const QByteArray &bytes) { return readPacket(bytes.constData(), bytes.size()); }

// Checks go from the outside in: signature, version, checksum, then counts and cells. The rows are
// read twice, first to validate and measure them, then to store them.
DataSet DataSet::readPacket(const char *data, qsizetype size)
{
    // The signature must be there in full before memcmp() reads it. A 10-byte input is thus "not a
    // data set" with a wrong signature and "truncated" with the right one.
    if (size < qsizetype(sizeof kMagic))
        throw FormatError("data set packet is truncated (" + std::to_string(size) + " bytes)");
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0)
        throw FormatError("not a data set packet (unknown signature)");
    if (size < kHeaderSize + kTrailerSize)
        throw FormatError("data set packet is truncated (" + std::to_string(size) + " bytes)");
    // The version comes before the checksum so that a newer file says what it is.
    const quint32 version = qFromLittleEndian<quint32>(data + sizeof kMagic);
    if (version != kVersion)
        throw FormatError("unsupported data set format version " + std::to_string(version) +
                          " (this program reads version " + std::to_string(kVersion) + ")");
    if (qFromLittleEndian<quint32>(data + size - kTrailerSize) != detail::crc32(data, size - kTrailerSize))
        throw FormatError("data set packet is corrupt or truncated (checksum mismatch)");

    // The range ends before the checksum, so no cell can be read out of the trailer.
    Reader header(data + kHeaderSize, data + size - kTrailerSize);
    const quint32 fc = header.get<quint32>();
    // A field takes at least 9 bytes; checked before anything is sized from the count.
    if (fc > quint64(header.left()) / 9)
        corrupt("field count " + std::to_string(fc));
    DataSet ds;
    for (quint32 i = 0; i < fc; ++i) {
        const auto type = FieldType(header.get<quint8>());
        const qint32 fieldSize = header.get<qint32>();
        const QString name = QString::fromUtf8(header.getBytes());
        // addField() refuses empty and repeated names with std::invalid_argument; for a packet
        // that means bad data, so it becomes a FormatError.
        try {
            ds.addField(name, type, fieldSize);
        } catch (const std::invalid_argument &e) {
            corrupt(e.what());
        }
    }
    const quint32 rows = header.get<quint32>();
    // With 10 fields a bitmap is 2 bytes, so 100 remaining bytes allow at most 50 rows.
    const qsizetype bitmapBytes = (qsizetype(fc) + 7) / 8;
    // Every row takes its bitmap's bytes, so the count is checked against what the packet holds
    // before any loop; rows of no field hold nothing and are no data (a planted count of two
    // thousand million would be read one by one).
    if (rows > quint32(std::numeric_limits<int>::max()) || (bitmapBytes == 0 && rows > 0)
        || (bitmapBytes > 0 && qsizetype(rows) > header.left() / bitmapBytes))
        corrupt("row count " + std::to_string(rows));

    // First pass: check every row against the bounds and find how much text each column holds,
    // so the columns are sized once and a bad packet allocates nothing.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::vector<qsizetype> textSpace(fc, 0);
    // Scanning a copy leaves header at the first row, where the second pass starts.
    Reader scan = header;
    for (quint32 row = 0; row < rows; ++row) {
        const uchar *bitmap = reinterpret_cast<const uchar *>(scan.take(bitmapBytes));
        // With 10 fields only the low 2 bits of the second byte are in use, so the byte shifted
        // right by 2 must be 0.
        if (fc % 8 != 0 && (bitmap[bitmapBytes - 1] >> (fc % 8)) != 0)
            corrupt("null flags of missing fields set");
        for (quint32 col = 0; col < fc; ++col) {
            if (isNullBit(bitmap, col))
                continue;
            switch (ds.m_fields[int(col)].type) {
            // requiredSpace() is an upper bound on the decoded length, so the column may reserve
            // more than its text fills.
            case FieldType::String: textSpace[col] += utf8.requiredSpace(scan.getBytes().size()); break;
            case FieldType::Blob: scan.getBytes(); break;
            case FieldType::Integer:
            case FieldType::DateTime:
            case FieldType::Float: scan.take(8); break;
            case FieldType::Boolean: scan.getBool(); break;
            }
        }
    }
    // The rows must use up the packet exactly; a remainder means that the row count or some length
    // is wrong.
    if (scan.left() != 0)
        corrupt(std::to_string(scan.left()) + " bytes after the last row");

    if (fc > 0)
        ds.reserve(int(rows));
    for (quint32 col = 0; col < fc; ++col)
        ds.m_columns[col].chars.reserve(size_t(textSpace[col]));
    Reader r = header;
    for (quint32 row = 0; row < rows; ++row) {
        const uchar *bitmap = reinterpret_cast<const uchar *>(r.take(bitmapBytes));
        for (quint32 col = 0; col < fc; ++col) {
            Column &c = ds.m_columns[col];
            const FieldType type = ds.m_fields[int(col)].type;
            if (isNullBit(bitmap, col)) {
                detail::pushCell(c, type, detail::Cell{});
                continue;
            }
            // Cells are addressed by row number, so each one adds an entry to nulls and one to its
            // type's storage. Leaving either out would shift all later rows of the column.
            c.nulls.push_back(false);
            switch (type) {
            case FieldType::String: {
                // Decoded straight into the column's text buffer: no allocation per cell.
                const QByteArrayView bytes = r.getBytes();
                // Room is asked for by the upper bound; finishText() then gets the end of what was
                // really decoded.
                char16_t *out = detail::beginText(c, utf8.requiredSpace(bytes.size()));
                const QChar *end = utf8.appendToBuffer(reinterpret_cast<QChar *>(out), bytes);
                detail::finishText(c, reinterpret_cast<const char16_t *>(end));
                break;
            }
            case FieldType::Integer:
            case FieldType::DateTime: c.ints.push_back(r.get<qint64>()); break;
            case FieldType::Float: c.reals.push_back(r.getF64()); break;
            case FieldType::Boolean: c.ints.push_back(r.getBool()); break;
            // Copied out of the packet, because loadFromFile() unmaps the memory behind the view
            // once the data set is read.
            case FieldType::Blob: c.bytes.push_back(r.getBytes().toByteArray()); break;
            }
        }
    }
    // Set only when every column is filled; an exception before this discards the local data set
    // as a whole.
    ds.m_rowCount = int(rows);
    return ds;
}

void DataSet::saveToFile(const QString &path) const
{
    saveToFile(path, [] { return true; });
}

bool DataSet::saveToFile(const QString &path, const std::function<bool()> &keep) const
{
    // A failed write (a full disk) keeps the old file and throws.
    platform::WholeFile file(path);
    // Builds the error without throwing it, so that the file's error string is read at the moment
    // of failure and each throw stays visible where it happens.
    auto fail = [&path, &file] {
        return FileError(platform::SaveFailedText(path, file.errorString()).toStdString());
    };
    if (!file.open())
        throw fail();
    // An exception from the sink leaves through writePacket(), so after a failed write neither
    // keep() nor commit() is reached.
    writePacket([&](const char *data, qsizetype size) {
        if (!file.write(data, size))
            throw fail();
    });
    // Asked after the last byte is written and before commit(), the last point at which the old
    // file can still stay.
    if (!keep()) {
        file.cancel();
        return false;
    }
    if (!file.commit())
        throw fail();
    return true;
}

// Reads from a mapping where there is one, and otherwise from a full copy in memory. Both ways end
// in readPacket(), so they accept and refuse the same files.
DataSet DataSet::loadFromFile(const QString &path)
{
    QFile file(path);
    auto fail = [&path](int errorNumber) {
        return FileError(QString(QStringLiteral("无法读取文件：") + path + QStringLiteral("（")
                                 + platform::FileErrorReason(errorNumber) + QStringLiteral("）"))
                             .toStdString());
    };
    // Cleared so that a failure that does not set errno is not reported with a stale reason from
    // an earlier call.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw fail(errno);
    try {
        // Mapped rather than copied; the files are replaced by rename, never rewritten in place.
        const qint64 size = file.size();
        // An empty file has nothing to map; it goes on to fromBytes(), which reports it as
        // truncated.
        if (size > 0) {
            if (const uchar *map = file.map(0, size)) {
                // If this throws, the mapping is released when the QFile is destroyed.
                DataSet ds = readPacket(reinterpret_cast<const char *>(map), qsizetype(size));
                file.unmap(const_cast<uchar *>(map));
                return ds;
            }
        }
        errno = 0;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw fail(errno);
        return fromBytes(bytes);
    } catch (const FormatError &e) {
        // Rethrown as the same type with the path added, so callers can still tell a bad file from
        // an unreadable one. The FileError thrown above is not a FormatError and passes through
        // unchanged.
        throw FormatError(QString(QStringLiteral("文件已损坏或不是本程序的数据文件：") + path + QStringLiteral("（")
                                  + QString::fromUtf8(e.what()) + QStringLiteral("）"))
                              .toStdString());
    }
}

} // namespace dataset
