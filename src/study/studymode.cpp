/*
 * Behaviour shared by the modes of a study screen. Each StudyMode holds a reference to its
 * StudyModule and reads or writes the module's state for its subclasses: the context, working set,
 * playback, view, timers and unfinished store. Test modes call questionShown when a question
 * appears and judged to play a sound and log the answer. They then call moveOn, directly or
 * through the timer wired by moveOnWith, to drop or requeue the current word. Browse helpers fill
 * the view's navigation state after a load or a scroll, and BrowseMode copies the current record's
 * texts into strings it holds by reference.
 */
#include "studymode.h"

#include "audio/effects.h"
#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "settings/inifile.h"
#include "studyanswers.h"
#include "studymodule.h"

#include <QFileInfo>

// The mode holds the screen by reference, so the screen must outlive it.
StudyMode::StudyMode(StudyModule &screen, QString caption, const IntKey *learned)
    : m_screen(screen)
    , m_caption(std::move(caption))
    , m_learned(learned)
{
}

StudyMode::~StudyMode() = default;

AppContext &StudyMode::ctx() const
{
    return m_screen.m_ctx;
}

LessonWorkingSet &StudyMode::set() const
{
    return m_screen.m_set;
}

StudyPlayback &StudyMode::playback() const
{
    return m_screen.m_playback;
}

StudyView &StudyMode::panel() const
{
    return m_screen.panel();
}

bool StudyMode::busy() const
{
    return m_screen.m_busy;
}

bool StudyMode::requeueing() const
{
    return m_screen.m_requeueing;
}

bool StudyMode::isOpen() const
{
    // m_number is the 1-based mode button and page is 0-based, so mode 2 is open while page 1
    // shows.
    return m_screen.studyView().page == m_number - 1;
}

void StudyMode::changed() const
{
    emit m_screen.changed();
}

QString StudyMode::doneText() const
{
    // Done is what has left the working set: a total of 20 with 15 rows left gives 5.
    return doneText(set().total() - set().rowCount());
}

QString StudyMode::totalText() const
{
    return totalText(set().total());
}

QString StudyMode::doneText(qsizetype n)
{
    return TestCounters().done + QString::number(n);
}

QString StudyMode::totalText(qsizetype n)
{
    return TestCounters().total + QString::number(n);
}

void StudyMode::questionShown() const
{
    // The time is kept on the screen so judged can compute how long the answer took.
    m_screen.m_questionShownMs = ctx().clock.nowMs();
}

void StudyMode::judged(bool right, bool withSound) const
{
    StudyModule &s = m_screen;
    s.m_lastAnswerRight = right;
    if (withSound && ctx().soundPlay && ctx().settings.read(s.m_spec.keys.answerSound))
        EffectSound::play(*ctx().soundPlay, 2, right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    // Without a review store nothing is logged, but lastAnswerRight is already set, so moving on
    // still works.
    if (!ctx().reviews)
        return;
    const WordRecord *record = set().current();
    // The book is the file name of the lesson's source database, without its directory.
    QString book = QFileInfo(s.m_databases.file(s.m_spec.sourceName)).fileName();
    // "今日复习" gathers words of every book: each row names its own.
    if ((book.isEmpty() || book == CourseCatalogue::todayReviewFileName(s.m_spec.book)) && record)
        book = record->book;
    // m_number goes in as the mode, which reviewModeOf reads as the 1-based button. A missing
    // record gives an empty item, and recordJudgedAnswer then writes nothing.
    const JudgedAnswer answer{s.m_spec.module,
                              m_number,
                              record ? record->danCi.value_or(QString()) : QString(),
                              book,
                              record ? meaningText(*record) : QString(),
                              right,
                              answerOnScreen(),
                              ctx().clock.nowMs() - s.m_questionShownMs};
    const DbStatus status = recordJudgedAnswer(*ctx().reviews, answer);
    // Once a run: the lesson goes on, but the learner should know the reviews are not kept.
    if (!status.ok() && !std::exchange(ctx().state.reviewLogWarned, true))
        ctx().messenger.inform(
            Product::hintTitle(),
            QStringLiteral("学习记录没有保存（%1）。\n可以继续学习，但复习计划不会记下这次的答题；"
                           "请腾出磁盘空间。")
                .arg(status.reason().isEmpty() ? status.text() : status.reason()),
            Messenger::Icon::Warning);
}

bool StudyMode::lastAnswerRight() const
{
    return m_screen.m_lastAnswerRight;
}

void StudyMode::moveOn(bool right) const
{
    // A right answer removes the word, and a wrong one is queued again. m_requeueing is true only
    // during requeueCurrent, so code reacting to that change can tell a requeue apart.
    if (right) {
        set().removeCurrent();
    } else {
        m_screen.m_requeueing = true;
        set().requeueCurrent();
        m_screen.m_requeueing = false;
    }
    // Refreshes the grid model, then lets the screen react to the new current word.
    m_screen.m_model.refresh();
    m_screen.afterScroll();
}

void StudyMode::keepWords(bool nothingLeft, std::optional<int> residual, std::optional<int> row,
                          const std::optional<QList<int>> &queue) const
{
    UnfinishedStore &store = *m_screen.m_store;
    // With nothing left, leaveEmpty gets the next mode's number, wrapping after the last mode:
    // mode 3 of 3 gives 3 % 3 + 1 = 1.
    if (nothingLeft)
        store.leaveEmpty(m_number % int(m_screen.m_modes.size()) + 1);
    else if (!store.leaveUnfinished(m_number, residual, row, set().table(), queue))
        ctx().messenger.inform(Product::hintTitle(), UnfinishedStore::notSavedText(),
                               Messenger::Icon::Warning);
}

void StudyMode::moveOnWith(Timer &timer) const
{
    // The timer fires once. The handler moves on only while this mode is still open and has words,
    // so a mode closed or emptied meanwhile is left alone.
    QObject::connect(&timer, &Timer::timeout, &m_screen, [this, &timer] {
        timer.stop();
        if (isOpen() && !set().isEmpty())
            moveOn(lastAnswerRight());
    });
}

bool StudyMode::takesTypedAnswer(const Timer &timer) const
{
    // The timer runs while an answer is shown, so typed input is refused until moveOn fires.
    return isOpen() && !set().isEmpty() && !timer.isActive();
}

void StudyMode::typedAnswerShown(bool right, Timer &timer, QString &done, const QString &finishedText,
                                 const std::function<void()> &onOk) const
{
    judged(right);
    // A lesson is learnt when its last word has been typed right: a wrong one shows its answer
    // and is asked again, as every other wrong word is.
    if (right && endsWithLast(done, finishedText, onOk))
        return;
    // A right answer stays on screen for 1.5 s and a wrong one for 3.5 s before moveOn.
    timer.start(right ? 1500 : 3500);
    changed();
}

bool StudyMode::endsWithLast(QString &done, const QString &finishedText,
                             const std::function<void()> &onOk) const
{
    // Only the last word ends the lesson. With two or more rows left, nothing changes and false is
    // returned.
    if (set().rowCount() >= 2)
        return false;
    // The done counter shows the full total before the dialog opens, for example 20 of 20.
    done = doneText(set().total());
    changed();
    // OK runs `onOk`; Cancel starts the mode again.
    if (ctx().messenger.confirm(Product::hintTitle(), m_screen.m_lesson.lesson + u'\n' + finishedText,
                                Messenger::Icon::Information))
        onOk();
    else
        reload();
    return true;
}

bool StudyMode::judgedRightEnds(QString &done, const QString &finishedText, int next) const
{
    judged(true, false);
    // No sound is played here. On the last word, OK opens mode next.
    return endsWithLast(done, finishedText, [this, next] { openMode(next); });
}

void StudyMode::showStoredSettings() const
{
    m_screen.showStoredSettings();
}

void StudyMode::countsOfOne() const
{
    m_screen.countsOfOne();
}

void StudyMode::showTestSettings(bool oneEach) const
{
    m_screen.showTestSettings(oneEach);
}

void StudyMode::openMode(int button) const
{
    m_screen.pressMode(button);
}

void StudyMode::reload() const
{
    // The reload is deferred through the screen's load timer instead of running at once.
    m_screen.m_loadTimer.start();
}

void StudyMode::hintLater(int ms) const
{
    m_screen.m_hintTimer.start(ms);
}

QString StudyMode::positionText() const
{
    return m_screen.positionText();
}

void StudyMode::browseLoaded() const
{
    StudyView &v = panel();
    v.pauseVisible = false;
    v.stopEnabled = false;
    v.previousEnabled = false;
    v.nextEnabled = true;
    // Remembers the starting row for the screen's later grid checks.
    m_screen.m_lastGridRow = set().currentRow();
    m_screen.focusBrowse();
}

void StudyMode::browseScrolled(int ms) const
{
    StudyView &v = panel();
    v.position = positionText();
    v.gridRow = set().currentRow();
    if (playback().autoPlaying()) {
        // While playing automatically, both steps are off and nothing is spoken here. Otherwise
        // the screen sets navigation and speech follows after ms.
        v.previousEnabled = v.nextEnabled = false;
    } else {
        navigation(v.previousEnabled, v.nextEnabled);
        playback().speakAfter(ms);
    }
}

void StudyMode::navigation(bool &previous, bool &next) const
{
    m_screen.browseNavigation(previous, next);
}

void StudyMode::speakNow() const
{
    m_screen.speakNow();
}

// ---------------------------------------------------------------------------------------
// Browse

BrowseMode::BrowseMode(StudyModule &screen, QString caption, const IntKey *learned, QString &foreign,
                       QString &chinese)
    : StudyMode(screen, std::move(caption), learned)
    , m_foreign(foreign)
    , m_chinese(chinese)
{
}

void BrowseMode::clear()
{
    m_foreign.clear();
    m_chinese.clear();
    panel().position.clear();
}

void BrowseMode::enter()
{
    // The learner's own choices, whatever a test mode showed meanwhile.
    showStoredSettings();
    // Entering browse binds the grid; renderBrowse reads this flag.
    panel().gridBound = true;
}

void BrowseMode::loaded()
{
    const WordRecord *record = set().current();
    // An empty set clears both texts instead of keeping the previous word's.
    m_foreign = record ? foreignText(*record) : QString();
    m_chinese = record ? chineseText(*record) : QString();
    panel().position = positionText();
    browseLoaded();
}

void BrowseMode::scrolled()
{
    // Scroll notices that arrive during a busy load are ignored. Otherwise the texts and the view
    // are rebuilt, then the frame is rerendered.
    if (busy())
        return;
    const WordRecord *record = set().current();
    m_foreign = foreignText(*record);
    m_chinese = chineseText(*record);
    browseScrolled(speakDelayMs());
    changed();
}
