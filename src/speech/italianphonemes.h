#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Italian spoken from its transcription: the course's IPA turned into the phoneme names of
// espeak-ng's Italian voice, so that what is heard is what the screen shows (stress, open
// and closed e and o, [ts] and [dz], double consonants, long vowels).
namespace ItalianPhonemes {

struct Conversion
{
    QString phonemes;  // espeak-ng names, words separated by one blank: "k'a:za"
    QString error;     // empty when the whole transcription converted
    int position = -1; // 0-based index into the transcription of the first unknown symbol

    bool ok() const { return error.isEmpty(); }
};

// "/ˈkaːza/" (slashes optional) → "k'a:za". Any symbol outside the supported set is an
// error naming it; nothing is guessed.
Conversion fromIpa(const QString &ipa);

// Phonemes without their stress marks: a one-syllable article, preposition or conjunction
// leans on the next word inside a sentence.
QString withoutStress(const QString &phonemes);

// The synthesizer input for a transcription: the phonemes between "[[" and "]]".
QString speechInput(const QString &phonemes);

// What a listener checks first, read from a transcription or from the synthesizer's own
// phoneme output: the quality of each stressed vowel ("a e ɛ i o ɔ u", one per stressed
// word, in order) and the sibilants and z-sounds in order ("s z ts dz", a double one
// counted once).
struct Profile
{
    QStringList stressedVowels;
    QStringList sibilants;

    bool operator==(const Profile &other) const = default;
    QString describe() const;
};

// From IPA; unknown symbols are skipped (fromIpa() reports them).
Profile profileOfIpa(const QString &ipa);
// From espeak-ng's phoneme mnemonics, as espeak_TextToPhonemes or "espeak-ng -x" print them.
Profile profileOfPhonemes(const QString &phonemes);

// Words and phrases whose transcription is known, for speaking running text: each course
// word inside a sentence is spoken from its transcription, the rest by the synthesizer's
// own reading. Keys are lower-case texts without notes; a text learnt with two different
// transcriptions (a homograph) is left to the synthesizer.
class Lexicon
{
public:
    void add(const QString &text, const QString &phonemes);
    bool contains(const QString &text) const;
    QString phonemesOf(const QString &text) const;

    // The synthesizer input for a sentence: runs of known words (longest first, up to
    // four words) as phonemes, the rest as text; an elided article or preposition
    // ("l’", "dell’", "c’") is joined to the word it leans on.
    QString speechInput(const QString &sentence) const;

private:
    QHash<QString, QString> m_phonemes; // empty value: ambiguous
    int m_longest = 1;                  // words in the longest entry
};

} // namespace ItalianPhonemes
