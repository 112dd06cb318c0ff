#include "ziparchive.h"

#include <QFile>

#include <zip.h>

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::open(const QString &path, QString *error)
{
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (m_zip)
        return true;
    if (error) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        *error = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
    }
    return false;
}

bool ZipArchive::contains(const QString &name) const
{
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

bool ZipArchive::read(const QString &name, QByteArray *data, QString *error) const
{
    data->clear();
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_zip)
        return fail(QStringLiteral("not open"));
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return fail(name + QStringLiteral(" is missing"));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return fail(QString::fromUtf8(zip_strerror(m_zip)));
    if (st.size > zip_uint64_t(kMaxEntryBytes))
        return fail(name + QStringLiteral(" is too large"));
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        return fail(QString::fromUtf8(zip_strerror(m_zip)));
    data->resize(qsizetype(st.size));
    zip_int64_t total = 0;
    while (total < zip_int64_t(st.size)) {
        const zip_int64_t n = zip_fread(file, data->data() + total, st.size - zip_uint64_t(total));
        if (n <= 0)
            break;
        total += n;
    }
    // Reading on to the end lets libzip compare the checksum.
    char extra;
    const zip_int64_t tail = total == zip_int64_t(st.size) ? zip_fread(file, &extra, 1) : -1;
    const QString why = QString::fromUtf8(zip_file_strerror(file));
    zip_fclose(file);
    if (total != zip_int64_t(st.size) || tail != 0) {
        data->clear();
        return fail(name + QStringLiteral(": ") + why);
    }
    return true;
}
