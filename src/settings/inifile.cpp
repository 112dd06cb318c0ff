/*
 * Reads and writes a "key=value" settings file with no cache: every read reloads and decodes the
 * whole file through loadLines, and every write reloads it, edits the line list in memory and
 * saves it all through AtomicFile. findValue is the single lookup behind every read, and
 * writeString is the single editor behind every write. Section and key names are compared without
 * regard to case at each step.
 */
#include "inifile.h"

#include "base/atomicfile.h"
#include "settingskeys.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// "[Name]" → Name; anything else → null.
QString sectionOf(const QString &line)
{
    // The text after ']' on the same line is ignored, so "[ Main ] x" gives "Main" (close is 7,
    // mid(1, 6) is " Main ", trimmed). A line that is not a section gives a null string, which
    // callers tell apart with isNull().
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return {};
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return {};
    return t.mid(1, close - 1).trimmed();
}

bool splitKey(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    // Comment lines (';' or '#') and section lines never count as keys.
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#') || t.startsWith(u'['))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    // No '=' (-1) or a leading '=' (0) means no key. `value` may be null when only the key is
    // needed.
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return !key->isEmpty();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decode(const QByteArray &bytes)
{
    QByteArray data = bytes;
    // A leading UTF-8 byte-order mark would otherwise become part of the first section or key
    // name.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: a file edited and saved on a Chinese Windows system.
    QStringDecoder gb("GB18030");
    if (gb.isValid()) {
        text = gb(data);
        if (!gb.hasError())
            return text;
    }
    // Reached when neither decoder accepts the bytes, or when the GB18030 codec is not available;
    // invalid sequences become replacement characters.
    return QString::fromUtf8(data);
}

} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QStringList IniFile::loadLines(bool *readable) const
{
    if (readable)
        *readable = true;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Missing is empty; there but unreadable is not: a write must not replace it.
        if (readable)
            *readable = !QFile::exists(m_fileName);
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (readable)
            *readable = false;
        return {};
    }
    QString text = decode(bytes);
    // CRLF is replaced before lone CR so that a Windows line ending gives one break rather than
    // two.
    text.replace(u"\r\n"_qs, u"\n"_qs);
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // The trailing newline that writeString always adds would otherwise read back as an extra
    // blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IniFile::findValue(const QString &section, const QString &key, QString *value) const
{
    bool inSection = false;
    const QStringList lines = loadLines();
    for (const QString &line : lines) {
        const QString name = sectionOf(line);
        if (!name.isNull()) {
            // A later repeat of the same section name switches the search back on, and the first
            // matching key in file order wins.
            inSection = sameName(name, section);
            continue;
        }
        QString k;
        QString v;
        if (inSection && splitKey(line, &k, &v) && sameName(k, key)) {
            *value = v;
            return true;
        }
    }
    return false;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    QString ignored;
    return findValue(section, key, &ignored);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    QString text;
    if (!findValue(section, key, &text))
        return defaultValue;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // The default goes in as 1 or 0; any other integer, such as "2", reads as true, and text such
    // as "yes" yields the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QString text;
    return findValue(section, key, &text) ? text : defaultValue;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A value cannot span lines in this format.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');

    bool readable = false;
    QStringList lines = loadLines(&readable);
    if (!readable)
        return false;
    qsizetype sectionLine = -1;
    qsizetype lastInSection = -1; // last non-blank line of the section
    bool inSection = false;
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const QString name = sectionOf(lines[i]);
        if (!name.isNull()) {
            // Only the first section with this name is searched and edited. A new key lands there,
            // ahead of any later duplicate, so findValue finds it first.
            if (inSection)
                break;
            inSection = sameName(name, section);
            if (inSection)
                sectionLine = lastInSection = i;
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].trimmed().isEmpty())
            lastInSection = i;
        QString k;
        // The key keeps the spelling it has in the file, and the spaces around '=' are dropped.
        if (splitKey(lines[i], &k, nullptr) && sameName(k, key)) {
            lines[i] = k + u'=' + clean;
            done = true;
        }
    }
    if (!done) {
        if (sectionLine < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + section + u']');
            lines.append(key + u'=' + clean);
        } else {
            // The insertion goes after the last non-blank line, so blank lines before the next
            // section stay in place: "[A]","x=1","","[B]" becomes "[A]","x=1","k=v","","[B]".
            lines.insert(lastInSection + 1, key + u'=' + clean);
        }
    }

    return AtomicFile::write(m_fileName, lines.join(u'\n').toUtf8() + '\n');
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? u"1"_qs : u"0"_qs);
}

int IniFile::read(const IntKey &key) const
{
    return readInteger(QString::fromLatin1(key.section), QString::fromLatin1(key.name), key.defaultValue);
}

bool IniFile::read(const BoolKey &key) const
{
    return readBool(QString::fromLatin1(key.section), QString::fromLatin1(key.name), key.defaultValue);
}

QString IniFile::read(const TextKey &key) const
{
    return readString(QString::fromLatin1(key.section), QString::fromLatin1(key.name), key.defaultValue());
}

bool IniFile::write(const IntKey &key, int value)
{
    return writeInteger(QString::fromLatin1(key.section), QString::fromLatin1(key.name), value);
}

bool IniFile::write(const BoolKey &key, bool value)
{
    return writeBool(QString::fromLatin1(key.section), QString::fromLatin1(key.name), value);
}

bool IniFile::write(const TextKey &key, const QString &value)
{
    return writeString(QString::fromLatin1(key.section), QString::fromLatin1(key.name), value);
}
