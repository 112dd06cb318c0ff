/*
 * Reads zip entries through libzip, with a ceiling on the inflated size. ZipArchive opens a file
 * or bytes in memory and hands out ZipEntryStream devices; read() drains one of them into a byte
 * array. Each stream counts the bytes it returns and stops for good at the end, at a read error or
 * past its limit. The flags it keeps tell those three cases apart after the fact.
 */
#include "ziparchive.h"

#include <QFile>

#include <zip.h>

ZipEntryStream::ZipEntryStream(zip_file *file, qint64 limit)
    : m_file(file)
    , m_limit(limit)
{
    // The device is opened here so that QIODevice::read() works at once; it is read-only, and
    // writeData refuses every write.
    QIODevice::open(QIODevice::ReadOnly);
}

ZipEntryStream::~ZipEntryStream()
{
    zip_fclose(m_file);
}

qint64 ZipEntryStream::readData(char *data, qint64 maxSize)
{
    // All three end states return -1, so a QIODevice reader sees the end of the data and later
    // reads no longer touch libzip.
    if (m_atEnd || m_exceeded || m_damaged)
        return -1;
    if (maxSize <= 0)
        return 0;
    // One byte beyond the limit is asked for, to tell "exactly the limit" from "more".
    const qint64 room = m_limit - m_total + 1;
    // With a limit of 100 and 100 bytes already returned, room is 1. If that byte arrives, m_total
    // becomes 101 and the stream is marked as exceeded.
    const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(std::min(maxSize, room)));
    if (n < 0) {
        m_damaged = true;
        return -1;
    }
    if (n == 0) {
        m_atEnd = true;
        return -1;
    }
    m_total += n;
    if (m_total > m_limit) {
        m_exceeded = true;
        return -1;
    }
    return n;
}

ZipArchive::~ZipArchive()
{
    // zip_discard closes the archive without writing anything back, since it is only read.
    if (m_zip)
        zip_discard(m_zip);
}

namespace {

QString errorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

} // namespace

bool ZipArchive::open(const QString &path, QString *error)
{
    int code = 0;
    // QFile::encodeName gives the path in the local file-system encoding; ZIP_CHECKCONS makes
    // libzip check the archive's consistency as it opens.
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (m_zip)
        return true;
    if (error)
        *error = errorText(code);
    return false;
}

bool ZipArchive::openBytes(const QByteArray &bytes, QString *error)
{
    m_bytes = bytes;
    zip_error_t e;
    zip_error_init(&e);
    // The final 0 tells libzip not to free the buffer. The buffer points into m_bytes, and that
    // member keeps the data alive while the archive is open.
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &e);
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &e);
    if (!m_zip) {
        if (source)
            zip_source_free(source);
        if (error)
            *error = QString::fromUtf8(zip_error_strerror(&e));
    }
    zip_error_fini(&e);
    return m_zip != nullptr;
}

bool ZipArchive::contains(const QString &name) const
{
    // ZIP_FL_NOCASE makes "XL/Workbook.xml" find "xl/workbook.xml"; a closed archive contains
    // nothing.
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

std::unique_ptr<ZipEntryStream> ZipArchive::stream(const QString &name, qint64 limit, QString *error) const
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!m_zip)
        return fail(QStringLiteral("not open"));
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return fail(name + QStringLiteral(" is missing"));
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        return fail(name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(m_zip)));
    return std::make_unique<ZipEntryStream>(file, limit);
}

bool ZipArchive::read(const QString &name, QByteArray *data, QString *error, qint64 limit,
                      bool *tooLarge) const
{
    // Cleared first, so a failed read always leaves data empty.
    data->clear();
    if (tooLarge)
        *tooLarge = false;
    std::unique_ptr<ZipEntryStream> in = stream(name, limit, error);
    if (!in)
        return false;
    // Grown as the data comes, never from the size the directory claims.
    char buffer[65536];
    for (;;) {
        const qint64 n = in->read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        data->append(buffer, n);
    }
    // A stream stopped by its limit or by damage has left part of the entry in data, and that part
    // is dropped.
    if (in->exceededLimit() || in->isDamaged()) {
        data->clear();
        if (tooLarge)
            *tooLarge = in->exceededLimit();
        if (error)
            *error = name +
                     (in->exceededLimit() ? QStringLiteral(" is too large") : QStringLiteral(" is damaged"));
        return false;
    }
    return true;
}
