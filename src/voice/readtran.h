#pragma once

#include "audio/audiofile.h"
#include "base/clock.h"
#include "speechsynth.h"
#include "translator.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct AppContext;

// 阅读翻译: a text in the upper pane is translated into the lower pane by the configured
// translation service, and either pane (or the text the learner selected with the mouse)
// can be read aloud, and the reading saved as an MP3 file.
//
// The panes' text lives in the frame's editors; the frame hands it over with each action.
// A translation runs without holding up the window; its answer or its failure arrives
// later. Reading aloud: espeak-ng speaks the text into "Temp\Reading.wav" on a worker
// thread, player 3 plays it, and when it has ended with "转换MP3" ticked the conversion
// timer turns it into an MP3 file in the output folder. User-interface thread.
class ReadTran : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCheckDelayMs = 1000;
    static constexpr int kRecheckDelayMs = 300;
    static constexpr int kTranslateDelayMs = 100;
    static constexpr int kConvertDelayMs = 100;
    static constexpr int kPlayer = 3;

    enum class Pane
    {
        Source = 1,
        Target = 2,
    };

    struct Language
    {
        QString name;
        QString code;
    };
    static const QList<Language> &sourceLanguages();
    static const QList<Language> &targetLanguages();
    static QString noConnectionText() { return QStringLiteral("无法连接至因特网，无法使用在线翻译功能！"); }

    explicit ReadTran(AppContext &context, QObject *parent = nullptr);
    // The box saying the service cannot be reached appears once per run of the program; later
    // visits say it in the quiet line only. A test case starts a run of its own.
    static void newRun();
    ~ReadTran() override;

    void start();
    // The host frees the module: a reading stops, a translation is dropped.
    void leave();

    // Languages and fonts.
    int sourceIndex() const { return m_sourceIndex; }
    int targetIndex() const { return m_targetIndex; }
    void sourceChosen(int index);
    void targetChosen(int index);
    void swapLanguages();
    bool sourceIsForeign() const { return m_sourceIndex == 0; }
    bool targetIsForeign() const { return m_targetIndex == 2; }

    // " 翻  译".
    void translateClicked(const QString &sourceText);
    bool isConnected() const { return m_connected; }
    // A quiet line for the screen: why translating does not work, or what was just made.
    QString notice() const { return m_notice; }
    QString targetText() const { return m_target; }
    bool isTranslating() const;
    TranslationService &service() { return *m_service; }

    // Panes and selection.
    Pane chosenPane() const { return m_pane; }
    void paneChosen(Pane pane);
    void readSelectionClicked(bool on) { m_readSelection = on; }
    bool readSelection() const { return m_readSelection; }
    // Mouse released in a pane with this text and selection.
    void mouseReleased(Pane pane, const QString &paneText, const QString &selection);
    bool selectionTaken() const { return m_selectionTaken; }
    QString selectionText() const { return m_selection; }

    // Reading aloud.
    void speedChanged(int position);
    // "开 始": the text of the chosen pane, or the kept selection.
    void startReading(const QString &sourceText, const QString &targetText);
    void stopReading(); // "停 止"
    bool isReading() const { return m_reading; }
    void convertClicked(bool on) { m_convert = on; }
    bool convertToMp3() const { return m_convert; }

    QString outputFolder() const { return m_outPath; }
    void setOutputFolder(const QString &folder);
    // The files of the last reading.
    QString recordingFile() const { return m_recordingFile; }
    QString mp3File() const { return m_mp3File; }
    static QString readingFile();

    // Between the blocks of a long conversion (the frame lets the window repaint).
    void setProcessEvents(std::function<void()> process) { m_processEvents = std::move(process); }

    static int targetPaneHeight(int areaHeight);
    // A text file for the upper pane: UTF-8 (with or without its mark), UTF-16 with its
    // mark, or else the Chinese code page GBK. A file that cannot be read, is larger than
    // kMaxTextFileBytes or is not text gives `error`, a sentence for the learner.
    struct TextFile
    {
        QString text;
        QString error;
    };
    static constexpr qint64 kMaxTextFileBytes = 8 * 1024 * 1024;
    static TextFile readTextFile(const QString &path);
    static QString decodeText(const QByteArray &bytes);

signals:
    void targetChanged();
    void languagesChanged();
    void readingChanged();
    void selectionChanged();
    void outputChanged();
    void noticeChanged();
    // A reading has been saved as an MP3 file.
    void converted(const QString &mp3Path);

private:
    void CheckTimerTimer();
    void TranslateTimerTimer();
    void ConvertTimerTimer();
    void soundDone(int player);
    void speechDone(bool ok, const QString &wavPath, const QString &error);
    void endReading();
    void setNotice(const QString &text);
    QString languageOf(Pane pane) const;

    AppContext &m_ctx;
    std::unique_ptr<TranslationService> m_service;
    SpeechJob m_speech;
    AudioFileReader m_fileR;
    AudioFileWriter m_fileW;
    Timer m_checkTimer;
    Timer m_translateTimer;
    Timer m_convertTimer;

    int m_sourceIndex = 0;
    int m_targetIndex = 0;
    bool m_connected = false;
    bool m_loading = false;
    bool m_left = false;
    QString m_pendingText;
    QString m_target;
    QString m_notice;
    static bool s_warnedThisRun;

    Pane m_pane = Pane::Source;
    bool m_readSelection = false;
    bool m_selectionTaken = false;
    Pane m_selectionPane = Pane::Source;
    QString m_selection;

    bool m_convert = false;
    bool m_reading = false;
    bool m_converting = false;
    QString m_outPath;
    QString m_recordingFile;
    QString m_mp3File;
    std::function<void()> m_processEvents;
};
