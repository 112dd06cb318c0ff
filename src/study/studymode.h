#pragma once

#include "base/clock.h"
#include "settings/settingskeys.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct AppContext;
struct StudyView;
struct WordRecord;
class LessonWorkingSet;
class StudyModule;
class StudyPlayback;
class UnfinishedStore;

// "完成:n" and "总共:n" of a test page.
struct TestCounters
{
    QString done = QStringLiteral("完成:");
    QString total = QStringLiteral("总共:");
};

// Word, phonetic and meaning of a word test page, with its display variant 1 … 3 and what
// the variant shows of the three.
struct TestLabels : TestCounters
{
    int variant = 1;
    QString word;
    QString phonetic;
    QString meaning;
    bool showWord = true;
    bool showPhonetic = false;
    bool showMeaning = false;
};

// One mode of a study screen: opened by its own button, shown on its own page. The screen
// (StudyModule) holds what its modes share: the working set, the playback, the study settings
// panel, the load timer and the unfinished-word store. A mode says what happens when it is
// entered, once its words are in the working set, each time the set moves on and when the
// learner leaves it, and keeps its own view, timers and state.
//
// A new mode is a subclass of this, added to its screen, plus a page that shows its view.
// User-interface thread only.
class StudyMode
{
public:
    // The tick or cross beside an answer.
    enum Result
    {
        NoResult = 0,
        Tick = 1,
        Cross = 2,
    };

    // `learned` is the key saying the mode was finished once (its button then shows a tick).
    StudyMode(StudyModule &screen, QString caption, const IntKey *learned = nullptr);
    virtual ~StudyMode();
    StudyMode(const StudyMode &) = delete;
    StudyMode &operator=(const StudyMode &) = delete;

    const QString &caption() const { return m_caption; }
    const IntKey *learnedKey() const { return m_learned; }
    // Its button, 1 ….
    int number() const { return m_number; }

    // Every page starts blank when any mode is entered.
    virtual void clear() {}
    // Its button was pressed: set up the panel for this mode.
    virtual void enter() {}
    // The lesson, or the words kept from the last visit, are in the working set.
    virtual void loaded() = 0;
    // The working set moved to another record.
    virtual void scrolled() {}
    // The learner leaves the screen while this mode is open.
    virtual void leave() {}
    // Stops the mode's timers: before every load and on leaving.
    virtual void stop() {}
    // This mode plays hands-free from the working set.
    virtual bool autoPlays() const { return false; }
    // The page shows the answer while the learner gives it (the word to spell on show): such
    // an answer is copied, and the review log counts it as hard at best.
    virtual bool answerOnScreen() const { return false; }

protected:
    AppContext &ctx() const;
    LessonWorkingSet &set() const;
    StudyPlayback &playback() const;
    StudyView &panel() const;
    // A test that speaks each word once: the panel's two counts show 1 and cannot be changed.
    void countsOfOne() const;
    bool busy() const;
    bool requeueing() const;
    bool isOpen() const;
    void changed() const;
    // "完成:n" and "总共:n" of a test page: of the working set, or of `n`.
    QString doneText() const;
    QString totalText() const;
    static QString doneText(qsizetype n);
    static QString totalText(qsizetype n);

    void questionShown() const;
    void judged(bool right, bool withSound = true) const;
    bool lastAnswerRight() const;
    void moveOn(bool right) const;
    // Leaving with words left keeps them (and `queue`) for the next visit; leaving with none
    // offers the next mode then.
    void keepWords(bool nothingLeft, std::optional<int> residual, std::optional<int> row,
                   const std::optional<QList<int>> &queue = std::nullopt) const;
    // With the last record of the set answered, the lesson ends with `finishedText` (OK runs
    // `onOk`, Cancel starts the mode again) and `done` shows every record done; true then.
    bool endsWithLast(QString &done, const QString &finishedText, const std::function<void()> &onOk) const;
    // The learner judged their own answer right ("正 确"): on the last record the lesson ends
    // with `finishedText`, whose OK opens mode `next`; true then.
    bool judgedRightEnds(QString &done, const QString &finishedText, int next) const;
    // Typed answers (spelling, dictation, sentence input): once one is judged and shown, the
    // last record ends the lesson with `finishedText`; any other stays 1.5 s when right and
    // 3.5 s when wrong, then `timer` (connected by moveOnWith) moves the set on.
    void moveOnWith(Timer &timer) const;
    // A typed answer counts while its page asks a record and the answer before it no longer
    // waits for `timer`: an answer is never taken twice.
    bool takesTypedAnswer(const Timer &timer) const;
    void typedAnswerShown(bool right, Timer &timer, QString &done, const QString &finishedText,
                          const std::function<void()> &onOk) const;
    void showStoredSettings() const;
    void showTestSettings(bool oneEach) const;
    void openMode(int button) const;
    // The browse page: "1/20", the bar after a load, and after a move (speaking after `ms`).
    QString positionText() const;
    void browseLoaded() const;
    void browseScrolled(int ms) const;
    // Whether "上一个" and "下一个" can move from the current record.
    void navigation(bool &previous, bool &next) const;
    void speakNow() const;
    void reload() const;
    void hintLater(int ms) const;

    StudyModule &m_screen;

private:
    friend class StudyModule;

    QString m_caption;
    const IntKey *m_learned;
    int m_number = 0;
};

// The browse mode of a screen with a browse page: the records one after another, by hand or
// hands-free, each shown as its foreign text and its Chinese (`foreign`, `chinese` of the
// screen's view), with the learner's own settings in the panel.
class BrowseMode : public StudyMode
{
public:
    BrowseMode(StudyModule &screen, QString caption, const IntKey *learned, QString &foreign,
               QString &chinese);

    void clear() override;
    void enter() override;
    void loaded() override;
    void scrolled() override;
    bool autoPlays() const override { return true; }

protected:
    virtual QString foreignText(const WordRecord &record) const = 0;
    virtual QString chineseText(const WordRecord &record) const = 0;
    // How long after a move the record is spoken.
    virtual int speakDelayMs() { return 500; }

private:
    QString &m_foreign;
    QString &m_chinese;
};
