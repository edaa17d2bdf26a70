/*
 * Reads an OLE compound file held in memory and hands out its streams by name. parse builds the
 * tables in a fixed order, since each step needs the one before: header, list of FAT sectors, FAT,
 * directory, then mini FAT and mini stream. Afterwards stream finds a directory entry and chain
 * collects its bytes through the FAT or the mini FAT. Damaged structures that these steps detect
 * end in an empty optional.
 */
#include "office/compound_file.h"

#include <QtEndian>

namespace office {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr int kHeaderDifatEntries = 109;
constexpr int kEntryBytes = 128;
constexpr int kMiniSectorShift = 6;

quint16 U16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 U32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint64 U64(const char *p)
{
    return qFromLittleEndian<quint64>(p);
}

} // namespace

// The header takes the place of one sector, hence the + 1: with 512-byte sectors, index 3 starts
// at byte 2048. Reserved marker values and sectors not wholly inside the file give null. The
// pointer refers into m_bytes and is valid only while that buffer is.
const char *CompoundFile::sector(quint32 index) const
{
    const qint64 size = qint64(1) << m_sectorShift;
    const qint64 offset = (qint64(index) + 1) * size;
    if (index >= kEndOfChain - 5 || offset + size > m_bytes.size())
        return nullptr;
    return m_bytes.constData() + offset;
}

// Follows a chain of sectors (or of mini sectors in the mini stream) for size bytes. A chain that
// ends early, runs in a circle or leaves the file is refused.
std::optional<QByteArray> CompoundFile::chain(quint32 start, quint64 size, bool mini) const
{
    const QList<quint32> &table = mini ? m_miniFat : m_fat;
    const int shift = mini ? kMiniSectorShift : m_sectorShift;
    const qint64 sectorSize = qint64(1) << shift;
    const qint64 available = mini ? m_miniStream.size() : m_bytes.size();
    // Checked before reserve, so a false size in the file cannot cause a huge allocation; it also
    // keeps the later cast to qint64 in range.
    if (size > quint64(available))
        return std::nullopt;
    QByteArray out;
    out.reserve(qsizetype(size));
    quint32 current = start;
    qint64 steps = 0;
    while (quint64(out.size()) < size) {
        // The end marker is far above a usual table size, so a chain that stops early fails the
        // first test. A chain without repeats visits each table entry at most once, so more steps
        // than entries mean a circle.
        if (current >= quint32(table.size()) || ++steps > table.size())
            return std::nullopt;
        // The last piece may be short: 1000 bytes in 512-byte sectors are taken as 512 and 488.
        const qint64 take = std::min<qint64>(sectorSize, qint64(size) - out.size());
        if (mini) {
            const qint64 offset = qint64(current) << shift;
            if (offset + take > m_miniStream.size())
                return std::nullopt;
            out.append(m_miniStream.constData() + offset, qsizetype(take));
        } else {
            const char *data = sector(current);
            if (!data)
                return std::nullopt;
            out.append(data, qsizetype(take));
        }
        current = table.at(current);
    }
    return out;
}

std::optional<CompoundFile> CompoundFile::parse(const QByteArray &bytes)
{
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The 512 bytes cover the header fields read below, whose last one, the 109th FAT sector
    // number, ends at byte 512.
    if (bytes.size() < 512 || !bytes.startsWith(signature))
        return std::nullopt;
    const char *header = bytes.constData();
    CompoundFile file;
    file.m_bytes = bytes;
    file.m_sectorShift = U16(header + 0x1E);
    if (file.m_sectorShift != 9 && file.m_sectorShift != 12)
        return std::nullopt;
    if (U16(header + 0x20) != kMiniSectorShift)
        return std::nullopt;
    const quint32 fatSectors = U32(header + 0x2C);
    const quint32 firstDirectory = U32(header + 0x30);
    file.m_miniCutoff = U32(header + 0x38);
    const quint32 firstMiniFat = U32(header + 0x3C);
    const quint32 miniFatSectors = U32(header + 0x40);
    quint32 difatSector = U32(header + 0x44);
    const quint32 difatSectors = U32(header + 0x48);
    const qint64 sectorSize = qint64(1) << file.m_sectorShift;
    const qint64 sectorsInFile = bytes.size() / sectorSize;
    // These counts come from the file and drive loops and sizes below, so they are limited to what
    // the file could hold.
    if (fatSectors > sectorsInFile || miniFatSectors > sectorsInFile || difatSectors > sectorsInFile)
        return std::nullopt;

    // The sectors of the FAT: 109 in the header, the rest in the DIFAT chain.
    QList<quint32> fatSectorList;
    for (int i = 0; i < kHeaderDifatEntries && quint32(fatSectorList.size()) < fatSectors; ++i)
        fatSectorList << U32(header + 0x4C + 4 * i);
    // The last number of a DIFAT sector links to the next one, which leaves 127 entries in a
    // 512-byte sector. With 200 FAT sectors, 109 come from the header and 91 from here.
    const int perDifat = int(sectorSize / 4) - 1;
    for (quint32 d = 0; d < difatSectors && quint32(fatSectorList.size()) < fatSectors; ++d) {
        const char *data = file.sector(difatSector);
        if (!data)
            return std::nullopt;
        for (int i = 0; i < perDifat && quint32(fatSectorList.size()) < fatSectors; ++i)
            fatSectorList << U32(data + 4 * i);
        difatSector = U32(data + 4 * perDifat);
    }
    if (quint32(fatSectorList.size()) != fatSectors)
        return std::nullopt;
    // The sectors must be appended in list order, because position n in m_fat holds the successor
    // of sector n.
    for (const quint32 s : std::as_const(fatSectorList)) {
        const char *data = file.sector(s);
        if (!data)
            return std::nullopt;
        for (qint64 i = 0; i < sectorSize / 4; ++i)
            file.m_fat << U32(data + 4 * i);
    }

    // The directory: a chain of 128-byte entries.
    {
        QByteArray directory;
        quint32 current = firstDirectory;
        qint64 steps = 0;
        // The directory is read to its end marker rather than for a known size, so chain cannot be
        // used; the step count again stops circles.
        while (current != kEndOfChain) {
            if (current >= quint32(file.m_fat.size()) || ++steps > file.m_fat.size())
                return std::nullopt;
            const char *data = file.sector(current);
            if (!data)
                return std::nullopt;
            directory.append(data, qsizetype(sectorSize));
            current = file.m_fat.at(current);
        }
        for (qsizetype offset = 0; offset + kEntryBytes <= directory.size(); offset += kEntryBytes) {
            const char *entry = directory.constData() + offset;
            const int type = quint8(entry[66]);
            // Keeps storages (1), streams (2) and the root (5). Skipped entries leave no gap, so a
            // position in m_entries is not a directory index.
            if (type != 1 && type != 2 && type != 5)
                continue;
            // The stored length is in bytes and includes the terminating null: 18 gives 8
            // characters. The limits keep a wrong length inside the 64-byte name field and turn 0
            // into an empty name.
            const int nameBytes = std::min<int>(U16(entry + 64), 64);
            const int chars = std::max(0, nameBytes / 2 - 1);
            QString name(chars, Qt::Uninitialized);
            for (int i = 0; i < chars; ++i)
                name[i] = QChar(U16(entry + 2 * i));
            quint64 size = U64(entry + 120);
            if (file.m_sectorShift == 9)
                size &= 0xFFFFFFFFu; // version 3 files keep only the low half
            file.m_entries << Entry{name, type, U32(entry + 116), size};
        }
    }
    // The root has to be first, as the mini stream is located through it below.
    if (file.m_entries.isEmpty() || file.m_entries.first().type != 5)
        return std::nullopt;

    // The mini stream (held by the root entry) and its FAT.
    if (miniFatSectors > 0 && firstMiniFat != kEndOfChain) {
        const std::optional<QByteArray> miniFat = file.chain(firstMiniFat, quint64(miniFatSectors) * sectorSize, false);
        if (!miniFat)
            return std::nullopt;
        for (qsizetype i = 0; i + 4 <= miniFat->size(); i += 4)
            file.m_miniFat << U32(miniFat->constData() + i);
        const Entry &root = file.m_entries.first();
        if (root.size > 0) {
            // The mini stream itself lies in ordinary sectors whatever its size, so it is read
            // through the FAT without the cutoff test.
            const std::optional<QByteArray> miniStream = file.chain(root.start, root.size, false);
            if (!miniStream)
                return std::nullopt;
            file.m_miniStream = *miniStream;
        }
    }
    return file;
}

// Names come in directory order without their storage path, so streams of different storages may
// appear under the same name.
QStringList CompoundFile::streamNames() const
{
    QStringList names;
    for (const Entry &e : m_entries)
        if (e.type == 2)
            names << e.name;
    return names;
}

// Tells only that an entry exists; stream can still fail for it when its chain is broken.
bool CompoundFile::hasStream(const QString &name) const
{
    return streamNames().contains(name, Qt::CaseInsensitive);
}

std::optional<QByteArray> CompoundFile::stream(const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The first match decides, even when its chain fails. With a cutoff of 4096, a stream of
        // 4095 bytes is read from the mini stream and one of 4096 from ordinary sectors.
        return chain(e.start, e.size, e.size < m_miniCutoff);
    }
    return std::nullopt;
}

} // namespace office
