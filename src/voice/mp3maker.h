#pragma once

#include "audio/audiofile.h"
#include "lrcfile.h"
#include "mp3makerparams.h"
#include "repeatlesson.h"

#include <QStringList>

struct CopyHooks;

// What the MP3 maker's controls hold; section "VoiceOut" of the settings file.
// The content, the lessons and the order are RepeatLesson's.
struct Mp3MakerSettings
{
    int foreignCount = 1; // "意语发音次数:" 1 … 99
    int chineseCount = 1; // "汉语发音次数:" 1 … 99
    int gapSeconds = 2;   // "朗读间隔时间:" 1 … 5
    bool speakChinese = true;
    bool outLrc = true;
    int firstSpeak = 0; // 0 foreign first, 1 Chinese first
    int lrcFormat = 0;  // 0 Unicode, 1 ANSI
    QString outPath;    // with a trailing '/'
    int convertDelayMs = 50;
};

// MP3制作: one lesson of a word or sentence book into one MP3 file with silent gaps, and
// a lyrics file with a timed line per foreign clip.
//
// A run is a chain of one-shot timers on the clock: speak timer 1 (the first language of
// an item and its repetitions), speak timer 2 (the other language), speak timer 3 (the
// next item) and the conversion timer. The speak timers are zero-length: they wait for
// nothing but let the event loop run, so the length display and the gauge move and the
// learner can stop between clips. A foreign clip that is ready (the hand-over file holds
// the recording) is appended at once; one that is not gets up to "ActTTS_YS_Convert" ms
// before it is appended all the same. Each step appends one whole clip and its gap, so a
// stop, from the learner or from leaving the module, always falls between two whole
// clips: the file ends valid and shorter. Nothing is appended inside a nested event loop.
// User-interface thread.
class Mp3Maker : public RepeatLesson
{
    Q_OBJECT

public:
    static constexpr int kSpeakDelayMs = 0;
    static constexpr int kLengthTickMs = 100;

    static QString audioParameters() { return QStringLiteral("128kBPS, 44kHz, Stereo"); }
    static QStringList orderNames()
    {
        return {QStringLiteral("意大利语→汉语"), QStringLiteral("汉语→意大利语")};
    }
    static QStringList lrcFormatNames()
    {
        return {QStringLiteral("Unicode格式编码"), QStringLiteral("ANSI格式编码")};
    }

    enum ClipKind
    {
        NoClip = 0,
        ForeignFirstForeign = 1,
        ChineseFirstChinese = 2,
        ForeignFirstChinese = 3,
        ChineseFirstForeign = 4,
    };

    explicit Mp3Maker(AppContext &context, QObject *parent = nullptr);
    ~Mp3Maker() override;

    // The host frees the module: a run in progress ends as if stopped (the MP3 and the
    // lyrics file are closed where it stood), then nothing more happens.
    void leave() override;

    // Controls (ignored while loading).
    void foreignCountChanged(int value);
    void chineseCountChanged(int value);
    void gapChanged(int value);
    void speakChineseClicked(bool on);
    void outLrcClicked(bool on);
    void orderChosen(int index);
    void lrcFormatChosen(int index);
    // The output folder dialog took a folder (it writes "OutPath" itself).
    void setOutputFolder(const QString &folder);
    // "开 始" / "停 止".
    void startStopClicked();

    const Mp3MakerSettings &settings() const { return m_settings; }
    bool isRunning() const { return m_running; }
    bool isBusy() const override { return m_running; }
    int itemCount() const { return m_items.count(); }
    int gauge() const { return m_gauge; }
    // The clock under the start button: the length of the MP3 made so far ("00:01:58"), kept
    // after the run, so the learner sees how long the file is. A run takes seconds at most,
    // so the time it took would say nothing.
    QString lengthText() const { return m_lengthText; }
    // After a finished run: that the MP3 was made and where; empty otherwise.
    QString madeText() const { return m_madeText; }

    // The files of the run (set when a run starts).
    QString outputFolder() const { return m_outFolder; }
    QString outputFile() const { return m_outFile; }
    QString lyricsFile() const { return m_lrcFile; }
    qint64 outputPosition() const { return m_position; }
    QStringList lyrics() const { return m_lyrics; }

    static QString handOverFile();
    static QString silenceFile(int seconds);
    // A book or lesson name as one part of a file name: separators and the like replaced.
    static QString fileNamePart(const QString &name);
    static int displayPanelHeight(int displayHeight);

signals:
    // Running state, gauge or length changed.
    void runChanged();

protected:
    void readOwnSettings() override;
    void itemsLoaded() override;

private:
    void SpeakTimer1Timer();
    void SpeakTimer2Timer();
    void SpeakTimer3Timer();
    void ConvertTimerTimer();
    void LengthTimerTimer();
    void beginRun();
    // Whether any item of the working set has a recording to put in the file.
    bool anyRecording() const;
    QString silentText() const;
    void stopRun(bool playOk);
    void writeClip(bool foreignSound, ClipKind kind);
    void studySequencer();
    void appendClip();
    // `seconds` of silence from the program's silence files, counted into the position.
    void appendSilence(int seconds, int kind, const CopyHooks &hooks);
    static bool clipReady();
    void nextStep();
    void moveTo(int row);
    QByteArray recording(int row, bool foreign) const;

    AudioFileReader m_fileR;
    AudioFileWriter m_fileW;
    Timer m_speakTimer1;
    Timer m_speakTimer2;
    Timer m_speakTimer3;
    Timer m_convertTimer;
    Timer m_lengthTimer;

    Mp3MakerSettings m_settings;
    bool m_running = false;

    int m_gauge = 0;
    QString m_lengthText = QStringLiteral("00:00:00");
    QString m_madeText;
    int m_spokenClips = 0; // clips of this run that had a recording

    // The run.
    QString m_outFolder;
    QString m_outFile;
    QString m_lrcFile;
    bool m_lyricsOn = false;
    QStringList m_lyrics;
    qint64 m_position = 0;
    int m_remainingForeign = 0;
    int m_remainingChinese = 0;
    ClipKind m_clipKind = NoClip;
    bool m_clipChinese = false;
    QString m_currentText;
    EncoderSettings m_encoder;
};
