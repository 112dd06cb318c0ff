#pragma once

#include "pronunciationlesson.h"

#include <QList>
#include <QString>

// 外语字母: the letters of the alphabet. A letter plays its recorded name (table
// "ItalianLetter" of "Foreign_Voice") and draws it in `DrawPanel1`; the learner records
// and compares. User-interface thread.
class AlphabetLesson : public PronunciationLesson
{
    Q_OBJECT

public:
    // One group of the letter grid: the capital, the small letter and the letter's Italian
    // name. An empty capital is an empty cell.
    struct Letter
    {
        QString capital;
        QString small;
        QString name;
    };

    static constexpr int kColumns = 3;
    static constexpr int kRows = 10;
    // The grid column by column: the 21 letters of the Italian alphabet, then the five
    // foreign ones and four empty cells.
    static const QList<Letter> &grid();

    AlphabetLesson(AppContext &context, SoundPlay &play, SoundRecorder &recorder, QObject *parent = nullptr);

    // A letter button: the capital, the small letter or the name of a group.
    void letterClicked(const QString &letter);
    // "朗 读": the current letter again.
    void readAloud();

    QString currentLetter() const { return m_current; }
    // "真人女声"; without it a letter only becomes current.
    void setRealVoice(bool on) { m_realVoice = on; }
    bool realVoice() const { return m_realVoice; }

private:
    QString m_current;
    bool m_realVoice = true;
};
