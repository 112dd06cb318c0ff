/*
 * Validates pinyin readings against Chinese course texts. spokenText drops the bracketed notes.
 * check counts the Han characters and digits of what is left and collects its runs of ASCII
 * letters as Latin words. It then splits the reading on single blanks and requires syllables,
 * pause marks or those same Latin words in order, with as many syllables as counted characters.
 * The first problem ends the check with an error message; on success the reading itself becomes
 * the speech text.
 */
#include "pinyinreading.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace PinyinReading {

namespace {

bool isHan(char32_t c)
{
    return QChar::script(c) == QChar::Script_Han;
}

bool isAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

} // namespace

QString spokenText(const QString &text)
{
    QString out;
    // Nesting depth: ASCII and full-width brackets close each other, and a stray closing bracket
    // never takes it below zero, so "a(b(c)d)e" gives "ae".
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'(' || c == u'（') {
            ++depth;
        } else if (c == u')' || c == u'）') {
            if (depth > 0)
                --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    // Trimmed, so blanks left beside a note removed at either end go too.
    return out.trimmed();
}

Check check(const QString &text, const QString &reading)
{
    Check result;
    const QString spoken = spokenText(text);
    int characters = 0;
    QStringList latinWords;
    QString latin;
    // Code points, so a Han character outside the BMP counts once.
    for (const char32_t c : spoken.toUcs4()) {
        if (isAsciiLetter(c)) {
            latin += QChar(char16_t(c));
            continue;
        }
        if (!latin.isEmpty())
            latinWords << latin;
        latin.clear();
        // Any other character ends a Latin word; only Han characters and ASCII digits need a
        // syllable.
        if (isHan(c) || (c >= U'0' && c <= U'9'))
            ++characters;
    }
    if (!latin.isEmpty())
        latinWords << latin;

    // An empty reading passes only when there is nothing to read, such as a text of punctuation or
    // Latin words alone.
    if (reading.isEmpty()) {
        if (characters > 0)
            result.error = QStringLiteral("empty reading for '%1'").arg(spoken);
        return result;
    }
    static const QRegularExpression syllable(QStringLiteral("^[a-z]+[1-5]$"));
    static const QRegularExpression word(QStringLiteral("^[A-Za-z]+$"));
    static const QStringList pauses{QStringLiteral(","), QStringLiteral("."), QStringLiteral("?"),
                                    QStringLiteral("!"), QStringLiteral(";")};
    // Empty parts are kept, so a double, leading or trailing blank shows up as an empty token.
    const QStringList tokens = reading.split(u' ');
    int syllables = 0;
    QStringList latinTokens;
    for (const QString &token : tokens) {
        if (token.isEmpty()) {
            result.error =
                QStringLiteral("reading '%1': tokens must be separated by single blanks").arg(reading);
            return result;
        }
        if (syllable.match(token).hasMatch()) {
            ++syllables;
        } else if (pauses.contains(token)) {
        } else if (word.match(token).hasMatch()) {
            latinTokens << token;
        } else {
            result.error =
                QStringLiteral(
                    "reading '%1': '%2' is not pinyin with a tone digit 1-5 (ü written v), a pause "
                    "mark or a Latin word of the text")
                    .arg(reading, token);
            return result;
        }
    }
    // Latin words must agree in number, spelling and order: "用App买" with "yong4 App mai3" gives
    // App on both sides.
    if (latinTokens != latinWords) {
        // A text without Latin words: the token is most likely a syllable missing its tone.
        result.error =
            latinWords.isEmpty()
                ? QStringLiteral("reading '%1': '%2' has no tone digit").arg(reading, latinTokens.first())
                : QStringLiteral("reading '%1': its Latin words (%2) differ from those of the text (%3)")
                      .arg(reading, latinTokens.join(u' '), latinWords.join(u' '));
        return result;
    }
    // Example: "112路" needs four syllables, "yao1 yao1 er4 lu4".
    if (syllables != characters) {
        result.error = QStringLiteral("reading '%1' has %2 syllables for %3 characters of '%4'")
                           .arg(reading)
                           .arg(syllables)
                           .arg(characters)
                           .arg(spoken);
        return result;
    }
    result.speech = reading;
    return result;
}

} // namespace PinyinReading
