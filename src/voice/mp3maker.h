#pragma once

#include "audio/audiofile.h"
#include "base/clock.h"
#include "coursedata/lessonmenu.h"
#include "lrcfile.h"
#include "mp3makerparams.h"
#include "repeatitems.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

struct CopyHooks;

struct AppContext;

// What the MP3 maker's controls hold; section "VoiceOut" of the settings file.
struct Mp3MakerSettings
{
    BookKind content = BookKind::Word;
    CurrentLesson word;
    CurrentLesson sentence;
    int foreignCount = 1; // "意语发音次数:" 1 … 99
    int chineseCount = 1; // "汉语发音次数:" 1 … 99
    int gapSeconds = 2;   // "朗读间隔时间:" 1 … 5
    bool speakChinese = true;
    bool randomOrder = true;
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
class Mp3Maker : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLoadDelayMs = 1;
    static constexpr int kHintDelayMs = 2000;
    static constexpr int kSpeakDelayMs = 0;
    static constexpr int kLengthTickMs = 100;

    static QString hintText() { return QStringLiteral("点击这里，选择学习课程！"); }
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

    // The initialisation; the first load follows on the load timer.
    void start();
    // The host frees the module: a run in progress ends as if stopped (the MP3 and the
    // lyrics file are closed where it stood), then nothing more happens.
    void leave();

    // The random draw of the study order, [0, bound).
    void setDraw(std::function<int(int)> draw) { m_draw = std::move(draw); }

    // Controls (ignored while loading).
    void wordsChosen();
    void sentencesChosen();
    void foreignCountChanged(int value);
    void chineseCountChanged(int value);
    void gapChanged(int value);
    void speakChineseClicked(bool on);
    void randomOrderClicked(bool on);
    void outLrcClicked(bool on);
    void orderChosen(int index);
    void lrcFormatChosen(int index);
    void speedChanged(int position);
    void applyLesson(BookKind kind, const LessonSelection &selection);
    // The output folder dialog took a folder (it writes "OutPath" itself).
    void setOutputFolder(const QString &folder);
    // "开 始" / "停 止".
    void startStopClicked();

    const Mp3MakerSettings &settings() const { return m_settings; }
    bool isLoading() const { return m_loading; }
    bool isRunning() const { return m_running; }
    QString lessonLabel() const;
    const RepeatItems &items() const { return m_items; }
    int itemCount() const { return m_items.count(); }
    int currentRow() const { return m_current + 1; }
    int gauge() const { return m_gauge; }
    // The clock under the start button: the length of the MP3 made so far ("00:01:58"), kept
    // after the run, so the learner sees how long the file is. A run takes seconds at most,
    // so the time it took would say nothing.
    QString lengthText() const { return m_lengthText; }
    // After a finished run: that the MP3 was made and where; empty otherwise.
    QString madeText() const { return m_madeText; }
    QString foreignText() const { return m_foreign; }
    QString romanText() const { return m_roman; }
    QString chineseText() const { return m_chinese; }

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

    Timer &loadTimer() { return m_loadTimer; }

signals:
    void displayChanged();
    void settingsChanged();
    // Running state, gauge or length changed.
    void runChanged();
    void lessonHint();

private:
    void readSettings();
    void readLessons();
    void LoadTimerTimer();
    void HintTimerTimer();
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
    void showItem();
    void clearDisplay();
    void reload();
    QByteArray recording(int row, bool foreign) const;

    AppContext &m_ctx;
    RepeatItems m_items;
    AudioFileReader m_fileR;
    AudioFileWriter m_fileW;
    Timer m_loadTimer;
    Timer m_hintTimer;
    Timer m_speakTimer1;
    Timer m_speakTimer2;
    Timer m_speakTimer3;
    Timer m_convertTimer;
    Timer m_lengthTimer;
    std::function<int(int)> m_draw;

    Mp3MakerSettings m_settings;
    bool m_loading = false;
    bool m_left = false;
    bool m_running = false;

    int m_current = -1;
    QString m_foreign;
    QString m_roman;
    QString m_chinese;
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
