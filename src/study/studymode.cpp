#include "studymode.h"

#include "base/appcontext.h"
#include "studymodule.h"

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
    return m_screen.studyView().page == m_number - 1;
}

void StudyMode::changed() const
{
    emit m_screen.changed();
}

QString StudyMode::doneText() const
{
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
    m_screen.questionShown();
}

void StudyMode::judged(bool right, bool withSound) const
{
    m_screen.answerJudged(m_number, right, withSound, answerOnScreen());
}

bool StudyMode::lastAnswerRight() const
{
    return m_screen.m_lastAnswerRight;
}

void StudyMode::moveOn(bool right) const
{
    m_screen.moveOn(right);
}

void StudyMode::keepWords(bool nothingLeft, std::optional<int> residual, std::optional<int> row,
                          const std::optional<QList<int>> &queue) const
{
    if (nothingLeft)
        m_screen.m_store->leaveEmpty(m_number % int(m_screen.m_modes.size()) + 1);
    else
        m_screen.keepUnfinished(m_number, residual, row, queue);
}

void StudyMode::moveOnWith(Timer &timer) const
{
    QObject::connect(&timer, &Timer::timeout, &m_screen, [this, &timer] {
        timer.stop();
        if (isOpen() && !set().isEmpty())
            moveOn(lastAnswerRight());
    });
}

bool StudyMode::takesTypedAnswer(const Timer &timer) const
{
    return isOpen() && !set().isEmpty() && !timer.isActive();
}

void StudyMode::typedAnswerShown(bool right, Timer &timer, QString &done, const QString &finishedText,
                                 const std::function<void()> &onOk) const
{
    judged(right);
    if (endsWithLast(done, finishedText, onOk))
        return;
    timer.start(right ? 1500 : 3500);
    changed();
}

bool StudyMode::endsWithLast(QString &done, const QString &finishedText,
                             const std::function<void()> &onOk) const
{
    if (set().rowCount() >= 2)
        return false;
    done = doneText(set().total());
    m_screen.lessonFinished(finishedText, onOk);
    return true;
}

bool StudyMode::judgedRightEnds(QString &done, const QString &finishedText, int next) const
{
    judged(true, false);
    return endsWithLast(done, finishedText, [this, next] { openMode(next); });
}

void StudyMode::showStoredSettings() const
{
    m_screen.showStoredSettings();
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
    m_screen.browseLoaded();
}

void StudyMode::browseScrolled(int ms) const
{
    m_screen.browseScrolled(ms);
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
    panel().gridBound = true;
}

void BrowseMode::loaded()
{
    const WordRecord *record = set().current();
    m_foreign = record ? foreignText(*record) : QString();
    m_chinese = record ? chineseText(*record) : QString();
    panel().position = positionText();
    browseLoaded();
}

void BrowseMode::scrolled()
{
    if (busy())
        return;
    const WordRecord *record = set().current();
    m_foreign = foreignText(*record);
    m_chinese = chineseText(*record);
    browseScrolled(speakDelayMs());
    changed();
}
