/*
 * Teaches the letters of the alphabet as a PronunciationLesson. The grid is built once from a
 * fixed table. A letter click makes that letter current and, with the real voice on, plays its
 * sound read from the database.
 */
#include "alphabetlesson.h"

#include "base/appcontext.h"
#include "coursedata/catalogue.h"
#include "coursedata/database.h"

const QList<AlphabetLesson::Letter> &AlphabetLesson::grid()
{
    static const QList<Letter> letters = [] {
        const char *const table[][2] = {
            {"A", "a"},       {"B", "bi"},      {"C", "ci"},    {"D", "di"},        {"E", "e"},
            {"F", "effe"},    {"G", "gi"},      {"H", "acca"},  {"I", "i"},         {"L", "elle"},
            {"M", "emme"},    {"N", "enne"},    {"O", "o"},     {"P", "pi"},        {"Q", "cu"},
            {"R", "erre"},    {"S", "esse"},    {"T", "ti"},    {"U", "u"},         {"V", "vi/vu"},
            {"Z", "zeta"},    {"J", "i lunga"}, {"K", "cappa"}, {"W", "vu doppia"}, {"X", "ics"},
            {"Y", "ipsilon"},
        };
        QList<Letter> list;
        for (const auto &row : table) {
            const QString capital = QString::fromLatin1(row[0]);
            list.append({capital, capital.toLower(), QString::fromLatin1(row[1])});
        }
        // The list is padded with empty Letters up to kColumns × kRows cells: 26 letters plus 4
        // empty ones make 30.
        while (list.size() < kColumns * kRows)
            list.append(Letter{});
        return list;
    }();
    return letters;
}

AlphabetLesson::AlphabetLesson(AppContext &context, SoundPlay &play, SoundRecorder &recorder, QObject *parent)
    : PronunciationLesson(context, play, recorder, RecordingBlock::Module::AlphabetLesson, parent)
{
}

void AlphabetLesson::letterClicked(const QString &letter)
{
    if (hasLeft() || letter.isEmpty())
        return;
    const QString capital = letter.toUpper();
    // beginReference is told whether the letter differs from the current one. The current letter
    // changes even when no sound will play.
    beginReference(capital != m_current);
    m_current = capital;
    if (!m_realVoice || !m_ctx.databases)
        return;

    Query query(*m_ctx.databases, DbName::ForeignVoice,
                QStringLiteral("select *\nFrom ItalianLetter\nWhere Letter=:dept1"));
    query.bind(QStringLiteral(":dept1"), m_current);
    QByteArray sound;
    // A failed query, or a letter without a row, leaves sound empty; playReference is still called
    // with it.
    if (query.open().ok() && query.next())
        sound = query.blob(QStringLiteral("Sound"));
    playReference(sound);
}

void AlphabetLesson::readAloud()
{
    if (m_current.isEmpty() || !m_realVoice)
        return;
    // This goes through letterClicked with the same letter, so beginReference is told that the
    // letter has not changed.
    letterClicked(m_current);
    redrawReference();
}
