#pragma once

#include <QByteArray>
#include <QString>

struct zip;

// A zip file opened for reading (the container of .xlsx and .ods), through libzip.
class ZipArchive
{
public:
    // Entries larger than this are taken for a damaged (or hostile) file.
    static constexpr qint64 kMaxEntryBytes = 512 * 1024 * 1024;

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // False when the file is no zip or its directory is broken or cut off.
    bool open(const QString &path, QString *error);
    // Entry names match without regard to case, as Excel does.
    bool contains(const QString &name) const;
    // False when the entry is missing or its data is damaged (a wrong checksum, cut short).
    bool read(const QString &name, QByteArray *data, QString *error) const;

private:
    zip *m_zip = nullptr;
};
