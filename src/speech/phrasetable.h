#pragma once

#include <QHash>
#include <QString>

// How the program reads a Chinese text it has no reviewed reading for (the learner's own
// words): phrases of the course whose readings were reviewed, matched longest first, and the
// rest left to the Mandarin voice's own reading of the characters.
class PhraseTable
{
public:
    // Learns every run of Han characters of a course text with the syllables its reading
    // gives them ("银行；岸" with "yin2 hang2 ; an4" → 银行 and 岸). A reading that does not fit
    // its text teaches nothing. The first reading of a phrase stays.
    void addReading(const QString &text, const QString &reading);
    // One phrase and its blank-separated syllables, as stored in the course data.
    void add(const QString &phrase, const QString &syllables);

    bool isEmpty() const { return m_phrases.isEmpty(); }
    qsizetype size() const { return m_phrases.size(); }
    const QHash<QString, QString> &phrases() const { return m_phrases; }

    // The synthesizer input for the Mandarin voice: notes in brackets left out, every known
    // phrase as its syllables, everything else as written, blank-separated.
    QString speechInput(const QString &text) const;

private:
    QHash<QString, QString> m_phrases;
    int m_longest = 0; // in characters (UTF-32)
};
