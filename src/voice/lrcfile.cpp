/*
 * Builds lyrics-file lines, each timed line prefixed with a minutes:seconds stamp, and encodes
 * them for saving: the lines are joined with CR LF and written either as UTF-8 with a byte-order
 * mark or in GB18030.
 */
#include "lrcfile.h"

#include "base/atomicfile.h"

#include <QStringEncoder>

namespace Lrc {

namespace {

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString stamp(qint64 ms)
{
    // Hours are dropped: 3,725,000 ms is 3725 s, 125 s past the hour, giving 02:05.
    const qint64 seconds = ms / 1000;
    return twoDigits(seconds % 3600 / 60) + u':' + twoDigits(seconds % 60);
}

QString timedLine(qint64 ms, const QString &text)
{
    return u'[' + stamp(ms) + u']' + text;
}

QString makerName()
{
    return QStringLiteral("Zorvani意大利语制作组");
}

QString webAddress()
{
    return QStringLiteral("https://zorvani.example.org/");
}

QStringList header(const QString &lesson, const QString &book)
{
    // The empty last entry becomes a blank line once the lines are joined.
    return {QStringLiteral("[ti:") + lesson + u']',
            QStringLiteral("[ar:]"),
            QStringLiteral("[al:") + book + u']',
            QStringLiteral("[by:Zorvani意大利语]"),
            QStringLiteral("[by:") + makerName() + u']',
            QStringLiteral("[by:") + webAddress() + u']',
            QString()};
}

QStringList closingCredits(qint64 position)
{
    return {timedLine(position, QStringLiteral("Zorvani意大利语")), timedLine(position + 1000, makerName()),
            timedLine(position + 2000, webAddress())};
}

QByteArray encode(const QStringList &lines, Encoding encoding)
{
    // The last line also ends with CR LF.
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (encoding == Encoding::Unicode)
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    // The Windows "ANSI" page of a Chinese system cannot hold à or è; GB18030 holds both
    // them and the Chinese, and Chinese players read it as their usual code page.
    QStringEncoder encoder("GB18030");
    // Without a GB18030 codec the text falls back to UTF-8 without a byte-order mark.
    if (!encoder.isValid())
        return text.toUtf8();
    return encoder.encode(text);
}

bool save(const QString &path, const QStringList &lines, Encoding encoding)
{
    return AtomicFile::write(path, encode(lines, encoding));
}

} // namespace Lrc
