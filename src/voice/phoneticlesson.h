#pragma once

#include "pronunciationlesson.h"

#include <QByteArray>
#include <QList>
#include <QString>

// 外语音标: the sounds of Italian as a chart of 33 symbols. A symbol shows large, plays its
// recording (table "Phonetic" of "Foreign_Voice") and draws it, shows the explanation of how
// the sound is made and lists sample words ("WordSample"); a sample word plays on player 3.
// Symbols are found by their full caption: "c(h)", "c(i)" and "c(e)" are three rows.
// User-interface thread.
class PhoneticLesson : public PronunciationLesson
{
    Q_OBJECT

public:
    struct Symbol
    {
        QString code;    // "h01" … "h33"
        QString caption; // as on its button
    };
    struct ChartRow
    {
        QString label; // the kind of sound
        QList<Symbol> symbols;
    };
    struct Sample
    {
        QString word;
        QString chinese;
        QByteArray sound;
    };

    static constexpr int kChartColumns = 7;
    static constexpr int kVowelRows = 3;
    static constexpr int kSamplePlayer = 3;
    static const QList<ChartRow> &chart();

    PhoneticLesson(AppContext &context, SoundPlay &play, SoundRecorder &recorder, QObject *parent = nullptr);

    void symbolClicked(const QString &code, const QString &caption);
    // "朗 读": the current symbol again.
    void readAloud();
    // A row of the sample grid.
    void sampleClicked(int row);

    QString currentCode() const { return m_code; }
    QString currentCaption() const { return m_caption; }
    // The explanation on show (an HTML page), empty for none.
    const QString &explanation() const { return m_explanation; }
    const QList<Sample> &samples() const { return m_samples; }

    // The hand-over file of sample words, in the program folder.
    static QString sampleFile();

signals:
    void symbolShown(const QString &caption);
    void explanationChanged(const QString &html);
    void samplesChanged();

private:
    QString m_code;
    QString m_caption;
    QString m_shownCode;
    QString m_explanation;
    QList<Sample> m_samples;
};
