#pragma once

#include <QString>
#include <QStringList>

// The MP3 maker's lyrics file: a title block, one timed line per foreign clip and timed
// credit lines after the last clip.
namespace Lrc {

enum class Encoding
{
    Unicode, // "Unicode格式编码": UTF-8 with a byte-order mark
    Ansi,    // "ANSI格式编码": GB18030 here, the Chinese code page that holds every letter
};

// "mm:ss" of a position in milliseconds; minutes wrap at the hour.
QString stamp(qint64 ms);
// "[mm:ss]" + text.
QString timedLine(qint64 ms, const QString &text);

// The lines before the first clip: title, artist, album, the three credits, an empty line.
QStringList header(const QString &lesson, const QString &book);
// The timed credits, a second apart from `position` (where the spoken part ends) on; the
// file gets creditsMs() of silence there so that a player reaches every one of them.
QStringList closingCredits(qint64 position);
constexpr qint64 creditsMs()
{
    return 3000;
}

QString makerName();
QString webAddress();

// The lines joined with CR LF, in the chosen encoding; true when the file was written.
bool save(const QString &path, const QStringList &lines, Encoding encoding);
QByteArray encode(const QStringList &lines, Encoding encoding);

} // namespace Lrc
