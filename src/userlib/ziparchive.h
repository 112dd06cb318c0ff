#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

struct zip;
struct zip_file;

// One entry of a zip archive, read as it is inflated: never more than `limit` bytes come
// out of it, whatever the archive's directory says, and a wrong checksum or a cut-off entry
// is an error of the read.
class ZipEntryStream final : public QIODevice
{
public:
    ZipEntryStream(zip_file *file, qint64 limit);
    ~ZipEntryStream() override;

    bool isSequential() const override { return true; }
    // The entry inflated to more than its limit; the stream ended there.
    bool exceededLimit() const { return m_exceeded; }
    // The entry's data is damaged (a wrong checksum, cut short).
    bool isDamaged() const { return m_damaged; }
    qint64 inflated() const { return m_total; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file *m_file;
    qint64 m_limit;
    qint64 m_total = 0;
    bool m_exceeded = false;
    bool m_damaged = false;
    bool m_atEnd = false;
};

// A zip file opened for reading (the container of .xlsx and .ods), through libzip.
class ZipArchive
{
public:
    // Entries larger than this are taken for a damaged (or hostile) file.
    static constexpr qint64 kMaxEntryBytes = 256 * 1024 * 1024;

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // False when the file is no zip or its directory is broken or cut off.
    bool open(const QString &path, QString *error);
    // The same from bytes in memory, which are kept while the archive is open.
    bool openBytes(const QByteArray &bytes, QString *error);
    // Entry names match without regard to case, as Excel does.
    bool contains(const QString &name) const;
    // False when the entry is missing, larger than `limit`, or its data is damaged (a wrong
    // checksum, cut short); `tooLarge` tells the size apart.
    bool read(const QString &name, QByteArray *data, QString *error, qint64 limit = kMaxEntryBytes,
              bool *tooLarge = nullptr) const;
    // The entry as a stream of at most `limit` bytes; null when it is missing.
    std::unique_ptr<ZipEntryStream> stream(const QString &name, qint64 limit, QString *error) const;

private:
    zip *m_zip = nullptr;
    QByteArray m_bytes;
};
