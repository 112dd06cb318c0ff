#pragma once

#include <QString>
#include <QStringList>

struct IntKey;
struct BoolKey;
struct TextKey;

// The settings file "Config.ini": sections of "key=value" lines.
//
// There is no cache: every read looks at the file and every write reaches it at once, so a
// value written by one module is seen by every other. Names of sections and keys match
// without regard to letter case. A missing file reads as empty and the first write creates
// it. Writes go to a temporary file beside the settings file that is then renamed over it,
// so a crash or a full disk never leaves it truncated. Lines that are neither a section
// nor a key are skipped when reading and kept when writing. The file is UTF-8; a file
// saved by hand in the Chinese code page is still read.
//
// Used from the user-interface thread only.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    // A missing key or a value that is not a decimal integer yields the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Read as an integer: non-zero is true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    bool hasKey(const QString &section, const QString &key) const;

    // Each returns false when the value could not be stored; nothing else happens then. A
    // file that is there but cannot be read is never written: it would lose every other key.
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeString(const QString &section, const QString &key, const QString &value);

    // Key-catalogue forms (settingskeys.h).
    int read(const IntKey &key) const;
    bool read(const BoolKey &key) const;
    QString read(const TextKey &key) const;
    bool write(const IntKey &key, int value);
    bool write(const BoolKey &key, bool value);
    bool write(const TextKey &key, const QString &value);

private:
    // `readable` is false when the file is there but could not be read.
    QStringList loadLines(bool *readable = nullptr) const;
    bool findValue(const QString &section, const QString &key, QString *value) const;

    QString m_fileName;
};
