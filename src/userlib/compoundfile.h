#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The compound file container of Office 97–2003 files (and of password-protected Office
// 2007 files): its streams by name, read from the file's bytes.
class CompoundFile
{
public:
    // False when the bytes are no compound file or its tables are broken or cut short.
    bool load(const QByteArray &bytes, QString *error);

    QStringList streamNames() const;
    // Names match without regard to case.
    bool hasStream(const QString &name) const;
    bool readStream(const QString &name, QByteArray *data, QString *error) const;

private:
    struct Entry
    {
        QString name;
        int type = 0; // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
    };

    bool chain(quint32 start, const QList<quint32> &table, QList<quint32> *sectors, QString *error) const;
    bool readChain(quint32 start, quint64 size, QByteArray *data, QString *error) const;
    const Entry *find(const QString &name) const;

    QByteArray m_bytes;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_miniStream;
    QList<Entry> m_entries;
};
