/*
 * Builds and uses a table of Chinese phrases with reviewed pinyin. addReading checks a course
 * reading, cuts its text into runs of Han characters and stores each run with its syllables
 * through add. speechInput walks a text by code point: at each Han character it replaces the
 * longest known phrase with its syllables, and it gathers everything else as plain text for the
 * voice. Lengths count UTF-32 code points, so m_longest and the match windows agree even for
 * characters outside the BMP.
 */
#include "phrasetable.h"

#include "pinyinreading.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace {

bool isHan(uint c)
{
    return QChar::script(c) == QChar::Script_Han;
}

QString fromUcs4(const QList<uint> &chars, qsizetype from, qsizetype count)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()) + from, count);
}

} // namespace

void PhraseTable::add(const QString &phrase, const QString &syllables)
{
    // An empty phrase or empty syllables are ignored, and a phrase already present keeps its first
    // syllables.
    if (phrase.isEmpty() || syllables.isEmpty() || m_phrases.contains(phrase))
        return;
    m_phrases.insert(phrase, syllables);
    // Measured in code points, the same unit speechInput uses for its windows.
    m_longest = std::max(m_longest, int(phrase.toUcs4().size()));
}

void PhraseTable::addReading(const QString &text, const QString &reading)
{
    if (!PinyinReading::check(text, reading).ok())
        return;
    // Only syllable tokens are kept; pause marks and Latin words are dropped, so next indexes
    // syllables alone.
    static const QRegularExpression syllable(QStringLiteral("^[a-z]+[1-5]$"));
    QStringList syllables;
    for (const QString &token : reading.split(u' ', Qt::SkipEmptyParts))
        if (syllable.match(token).hasMatch())
            syllables << token;

    // The check guarantees one syllable per Han character and per digit, in order.
    const QList<uint> chars = PinyinReading::spokenText(text).toUcs4();
    qsizetype next = 0;
    qsizetype runStart = -1;
    QStringList runSyllables;
    const auto endRun = [&](qsizetype at) {
        if (runStart >= 0)
            add(fromUcs4(chars, runStart, at - runStart), runSyllables.join(u' '));
        runStart = -1;
        runSyllables.clear();
    };
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (isHan(c)) {
            if (runStart < 0)
                runStart = i;
            // Example: "银行；岸" with "yin2 hang2 ; an4" gives syllables yin2 hang2 an4. 银 and 行 form
            // one run, "；" ends it, and 岸 opens a second run.
            runSyllables << syllables.value(next++);
        } else {
            endRun(i);
            // A digit's reading depends on the number it is part of: it is not learnt.
            if (c >= U'0' && c <= U'9')
                ++next;
        }
    }
    // Closes a run that reaches the end of the text.
    endRun(chars.size());
}

QString PhraseTable::speechInput(const QString &text) const
{
    const QList<uint> chars = PinyinReading::spokenText(text).toUcs4();
    QStringList out;
    QString plain; // characters left to the voice's own reading
    const auto flushPlain = [&] {
        if (!plain.trimmed().isEmpty())
            out << plain.trimmed();
        plain.clear();
    };
    qsizetype i = 0;
    while (i < chars.size()) {
        qsizetype matched = 0;
        if (isHan(chars[i])) {
            // The window shrinks from the longest stored phrase, clipped at the end of the text,
            // down to one character.
            const qsizetype longest = std::min<qsizetype>(m_longest, chars.size() - i);
            for (qsizetype n = longest; n > 0 && matched == 0; --n) {
                const auto found = m_phrases.constFind(fromUcs4(chars, i, n));
                if (found != m_phrases.constEnd()) {
                    flushPlain();
                    out << found.value();
                    matched = n;
                }
            }
        }
        if (matched > 0) {
            i += matched;
        } else {
            // Unmatched Han characters pile up here with everything else and go out as one trimmed
            // piece before the next phrase.
            plain += fromUcs4(chars, i, 1);
            ++i;
        }
    }
    flushPlain();
    return out.join(u' ');
}
