/*
 * Reads the compound file container from an in-memory copy of its bytes. load checks the header
 * and gathers the sector allocation table (FAT) from the header and the DIFAT chain. It then lists
 * the directory entries and, when the file has a mini FAT, reads that table and the root entry's
 * mini stream. Afterwards readStream finds an entry by name and copies its bytes in one of two
 * ways: by following FAT sector chains through chain and readChain, or, for streams below the
 * cutoff, by following 64-byte pieces through the mini FAT. All of these read m_bytes and the
 * tables load fills, so load must succeed before a stream is read.
 */
#include "compoundfile.h"

#include <QtEndian>

namespace {

// Values a sector table holds instead of a sector number: the end of a chain, and an unused slot.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr int kMiniSector = 64;

// Little-endian reads at a byte offset, the byte order of every number in the container.
quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Stores the reason when the caller asked for one and returns false, so a failing step can end
// with return fail(...).
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool CompoundFile::load(const QByteArray &bytes, QString *error)
{
    // The tables are cleared first, so a repeated load does not mix entries or sectors of an
    // earlier file into this one.
    m_bytes = bytes;
    m_fat.clear();
    m_miniFat.clear();
    m_miniStream.clear();
    m_entries.clear();
    if (bytes.size() < 512 || bytes.left(8) != QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return fail(error, QStringLiteral("no compound file header"));
    const int shift = u16(bytes, 0x1E);
    if (shift != 9 && shift != 12)
        return fail(error, QStringLiteral("bad sector size"));
    // A shift of 9 gives 512-byte sectors and a shift of 12 gives 4096-byte sectors; no other size
    // is accepted.
    m_sectorSize = 1 << shift;
    m_miniCutoff = u32(bytes, 0x38);
    const quint32 fatSectors = u32(bytes, 0x2C);
    const quint32 firstDirectory = u32(bytes, 0x30);
    const quint32 firstMiniFat = u32(bytes, 0x3C);
    quint32 difatSector = u32(bytes, 0x44);
    // The header fills the first sector-sized block, so sector s starts at (s + 1) * m_sectorSize.
    // A 2560-byte file with 512-byte sectors gives (2560 - 512) / 512 + 1 = 5, and this count
    // bounds the chain loops below.
    const qsizetype sectorCount = (bytes.size() - m_sectorSize) / m_sectorSize + 1;
    if (fatSectors > quint32(sectorCount))
        return fail(error, QStringLiteral("FAT larger than the file"));

    // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
    QList<quint32> fatList;
    for (int i = 0; i < 109 && quint32(fatList.size()) < fatSectors; ++i)
        fatList << u32(bytes, 0x4C + 4 * i);
    // Each DIFAT sector holds m_sectorSize / 4 - 1 FAT sector numbers (127 for 512 bytes); its
    // last word links to the next DIFAT sector.
    const int perDifat = m_sectorSize / 4 - 1;
    int guard = 0;
    while (quint32(fatList.size()) < fatSectors && difatSector != kEndOfChain && difatSector != kFree) {
        const qsizetype at = (qsizetype(difatSector) + 1) * m_sectorSize;
        // guard ends a DIFAT chain that loops back on itself after sectorCount steps.
        if (at + m_sectorSize > bytes.size() || ++guard > sectorCount)
            return fail(error, QStringLiteral("DIFAT cut short"));
        for (int i = 0; i < perDifat && quint32(fatList.size()) < fatSectors; ++i)
            fatList << u32(bytes, at + 4 * i);
        difatSector = u32(bytes, at + 4 * perDifat);
    }
    if (quint32(fatList.size()) < fatSectors)
        return fail(error, QStringLiteral("FAT sectors missing"));
    for (const quint32 s : fatList) {
        const qsizetype at = (qsizetype(s) + 1) * m_sectorSize;
        // A FAT sector number at or above kEndOfChain is a marker, not a place in the file.
        if (s >= kEndOfChain || at + m_sectorSize > bytes.size())
            return fail(error, QStringLiteral("FAT sector outside the file"));
        for (int i = 0; i < m_sectorSize / 4; ++i)
            m_fat << u32(bytes, at + 4 * i);
    }

    QList<quint32> directory;
    if (!chain(firstDirectory, m_fat, &directory, error))
        return false;
    for (const quint32 s : directory) {
        const qsizetype base = (qsizetype(s) + 1) * m_sectorSize;
        // Directory entries are 128 bytes each, four to a 512-byte sector. Slots of type 0 are
        // unused and skipped, so positions in m_entries need not match entry numbers.
        for (int e = 0; e < m_sectorSize / 128; ++e) {
            const qsizetype at = base + e * 128;
            Entry entry;
            entry.type = quint8(bytes.at(at + 0x42));
            if (entry.type == 0)
                continue;
            // The stored length counts bytes including the terminating character and is capped at
            // the 64-byte name field. For example, 10 bytes for a four-letter name gives 10 / 2 -
            // 1 = 4 characters.
            const int nameBytes = std::min<int>(u16(bytes, at + 0x40), 64);
            entry.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + at),
                                            std::max(0, nameBytes / 2 - 1));
            entry.start = u32(bytes, at + 0x74);
            // With 512-byte sectors only the low 32 bits of the size are read.
            entry.size = m_sectorSize == 512 ? u32(bytes, at + 0x78)
                                             : qFromLittleEndian<quint64>(bytes.constData() + at + 0x78);
            m_entries << entry;
        }
    }
    // The first kept entry must be the root (type 5), whose stream holds the mini stream.
    if (m_entries.isEmpty() || m_entries.first().type != 5)
        return fail(error, QStringLiteral("no root entry"));

    // Small streams live in 64-byte pieces of the root entry's stream.
    const Entry &root = m_entries.first();
    // Without a mini FAT, m_miniFat and m_miniStream stay empty.
    if (firstMiniFat != kEndOfChain && firstMiniFat != kFree) {
        QList<quint32> miniFatSectors;
        if (!chain(firstMiniFat, m_fat, &miniFatSectors, error))
            return false;
        for (const quint32 s : miniFatSectors) {
            const qsizetype at = (qsizetype(s) + 1) * m_sectorSize;
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_miniFat << u32(bytes, at + 4 * i);
        }
        if (!readChain(root.start, root.size, &m_miniStream, error))
            return false;
    }
    return true;
}

bool CompoundFile::chain(quint32 start, const QList<quint32> &table, QList<quint32> *sectors,
                         QString *error) const
{
    sectors->clear();
    // A chain longer than the file's sector count must revisit a sector, so the size test below
    // ends cycles.
    const qsizetype sectorCount = (m_bytes.size() - m_sectorSize) / m_sectorSize + 1;
    quint32 s = start;
    while (s != kEndOfChain) {
        if (s >= quint32(table.size()) || sectors->size() > sectorCount)
            return fail(error, QStringLiteral("broken sector chain"));
        // Sector s ends at (s + 2) * m_sectorSize, and that end must lie within the file.
        if ((qsizetype(s) + 2) * m_sectorSize > m_bytes.size())
            return fail(error, QStringLiteral("sector beyond the end of the file"));
        sectors->append(s);
        s = table.at(s);
    }
    return true;
}

// Whole sectors are copied and then cut back to the stated size. A 1000-byte stream in 512-byte
// sectors takes two sectors and drops the last 24 bytes.
bool CompoundFile::readChain(quint32 start, quint64 size, QByteArray *data, QString *error) const
{
    data->clear();
    QList<quint32> sectors;
    if (!chain(start, m_fat, &sectors, error))
        return false;
    if (quint64(sectors.size()) * quint64(m_sectorSize) < size)
        return fail(error, QStringLiteral("stream cut short"));
    data->reserve(qsizetype(size));
    for (const quint32 s : sectors)
        data->append(m_bytes.constData() + (qsizetype(s) + 1) * m_sectorSize, m_sectorSize);
    data->truncate(qsizetype(size));
    return true;
}

const CompoundFile::Entry *CompoundFile::find(const QString &name) const
{
    // Only stream entries (type 2) match, so storages and the root are never returned; of several
    // streams with one name, the first wins.
    for (const Entry &e : m_entries)
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QStringList CompoundFile::streamNames() const
{
    QStringList names;
    for (const Entry &e : m_entries)
        if (e.type == 2)
            names << e.name;
    return names;
}

bool CompoundFile::hasStream(const QString &name) const
{
    return find(name) != nullptr;
}

bool CompoundFile::readStream(const QString &name, QByteArray *data, QString *error) const
{
    data->clear();
    const Entry *e = find(name);
    if (!e)
        return fail(error, name + QStringLiteral(" is missing"));
    // Streams at or above the cutoff use ordinary sectors; smaller ones live in the mini stream.
    if (e->size >= m_miniCutoff)
        return readChain(e->start, e->size, data, error);
    quint32 s = e->start;
    int guard = 0;
    while (s != kEndOfChain && quint64(data->size()) < e->size) {
        // Mini sectors have no header block before them: piece s starts at s * 64 in m_miniStream.
        const qsizetype at = qsizetype(s) * kMiniSector;
        // guard counts pieces, so a mini FAT that loops ends after m_miniFat.size() steps.
        if (s >= quint32(m_miniFat.size()) || at + kMiniSector > m_miniStream.size() ||
            ++guard > m_miniFat.size())
            return fail(error, QStringLiteral("broken mini stream chain"));
        data->append(m_miniStream.constData() + at, kMiniSector);
        s = m_miniFat.at(s);
    }
    if (quint64(data->size()) < e->size)
        return fail(error, QStringLiteral("mini stream cut short"));
    data->truncate(qsizetype(e->size));
    return true;
}
