#pragma once

#include "base/clock.h"
#include "coursedata/lessonmenu.h"
#include "lessonworkingset.h"
#include "sentencereadinggrid.h"
#include "studyplayback.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <optional>

struct AppContext;

// Sentence reading ("TextFrame01", section "Sentence"): "浏览句子" (browse, with the
// hands-free cycle of the study playback scheme) and "输入练习" (type the sentence heard,
// in three display variants). The working set is "TextTemp"; nothing is kept between
// visits. The full-screen presenter shows this screen's lesson, texts and position and
// presses its buttons; it tells the screen whether it shows (setPresenterShowing).
//
// User-interface thread only; every timer runs on the context's clock.
class SentenceReading : public QObject, private StudyScreen
{
    Q_OBJECT

public:
    enum Page
    {
        Browse = 0,
        Input = 1,
    };
    enum Result
    {
        NoResult = 0,
        Tick = 1,
        Cross = 2,
    };
    enum class Focus
    {
        Grid,
        Presenter,
        Input,
    };

    // 1 "对照练习": sentence and translation; 2 "对位练习": the translation and the sentence
    // masked; 3 "听写练习": neither.
    struct InputView
    {
        int variant = 1;
        QString sentence;
        QString translation;
        bool showSentence = true;
        bool showTranslation = true;
        QString input;
        Result result = NoResult;
        QString done = QStringLiteral("完成:");
        QString total = QStringLiteral("总共:");
    };

    struct View
    {
        QString lessonLabel;
        QString positionLabel = QStringLiteral("朗读句子");
        QString foreignCountCaption = QStringLiteral("外语发音次数:");
        int speed = 0;
        int foreignCount = 3;
        int chineseCount = 1;
        int interval = 1;
        bool countsEnabled = true;
        bool speakChinese = true;
        bool speakChineseEnabled = true;
        bool randomOrder = true;
        bool randomOrderEnabled = true;
        bool mute = true;
        bool muteEnabled = true;
        bool settingsEnabled = true;

        Page page = Browse;
        std::array<int, 2> modePictures{1, 0};

        // Browse.
        QString sentence;
        QString translation;
        QString position;
        QString playCaption = QStringLiteral("播 放");
        bool playEnabled = true;
        bool pauseVisible = false;
        bool stopEnabled = false;
        bool previousEnabled = false;
        bool nextEnabled = true;
        bool gridBound = true;
        int gridRow = 0;

        InputView input;
    };

    static const QStringList &modeCaptions();

    explicit SentenceReading(AppContext &context, QObject *parent = nullptr);
    ~SentenceReading() override;

    const View &view() const { return m_view; }
    LessonWorkingSet &workingSet() { return m_set; }
    SentenceGridModel *gridModel() { return &m_model; }
    StudyPlayback &playback() { return m_playback; }
    bool busy() const { return m_busy; }

    Timer &Timer1() { return m_timer1; }
    Timer &Timer_Hint() { return m_timerHint; }
    Timer &TXie_Timer() { return m_txieTimer; }

    void setOkCancelBox(std::function<bool(const QString &, const QString &)> box)
    {
        m_okCancel = std::move(box);
    }
    // The full-screen presenter shows (it then takes the focus and the screen's texts).
    void setPresenterShowing(bool showing) { m_presenterShowing = showing; }
    bool presenterShowing() const { return m_presenterShowing; }

    // Host.
    void start();
    void release();
    CurrentLesson currentLesson() const { return m_lesson; }
    void applyLesson(const LessonSelection &selection);

    // Study settings panel (each does nothing but show while the screen is busy).
    void setSpeed(int position);
    void setForeignCount(int count);
    void setChineseCount(int count);
    void setInterval(int seconds);
    void setSpeakChinese(bool on);
    void setRandomOrder(bool on);
    void setMute(bool on);

    // Mode buttons 1 and 2.
    void pressMode(int button);

    // Browse; the presenter presses these too.
    void pressPlay();
    void pressStop() override;
    void pressPrevious();
    void pressNext();
    void gridMoved(int row);
    void gridClicked(int row);
    void pressFullScreen();

    // Input practice.
    void chooseVariant(int variant);
    void setInput(const QString &text);
    void inputEnter();
    void pressSpeak();

signals:
    void changed();
    void focusRequested(SentenceReading::Focus focus);
    void lessonHintRequested();
    // "全屏" or a double-click on the texts: for the full-screen presenter.
    void fullScreenRequested();

private:
    // StudyScreen
    QByteArray recording(SoundKind kind) const override;
    bool speechMuted() const override { return m_view.mute; }
    int speechTempo() const override { return m_view.speed; }
    bool showingAutoPlayPage() const override { return m_view.page == Browse; }
    bool atLastRecord() const override { return m_set.atLast(); }
    void toFirstRecord() override;
    void toNextRecord() override;

    void Timer1Timer();
    void Timer_HintTimer();
    void TXie_TimerTimer();

    void showAfterLoad();
    void afterScroll();
    void browseNavigation(bool &previous, bool &next) const;
    void fillInput();
    void applyVariant();
    void updateDone();
    void focusBrowse();
    QString positionText() const;
    void lessonFinished(const QString &text, const std::function<void()> &onOk,
                        const std::function<void()> &onCancel);
    int readInt(const QString &key, int defaultValue) const;
    void writeInt(const QString &key, int value);
    void writeBool(const QString &key, bool value);

    AppContext &m_ctx;
    std::unique_ptr<Databases> m_ownDatabases;
    Databases &m_databases;
    LessonWorkingSet m_set;
    SentenceGridModel m_model;
    StudyPlayback m_playback;
    Timer m_timer1;
    Timer m_timerHint;
    Timer m_txieTimer;

    View m_view;
    CurrentLesson m_lesson;
    bool m_busy = false;
    bool m_requeueing = false;
    bool m_presenterShowing = false;
    bool m_lastAnswerRight = false;
    int m_lastGridRow = 0;
    // `Speak_Timer`'s delay in input practice: 100 ms until browsing has armed it with 500.
    int m_speakDelay = 100;
    std::function<bool(const QString &, const QString &)> m_okCancel;
};
