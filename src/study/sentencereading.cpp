/*
 * Sets up the sentence-reading screen and its two practice modes on top of StudyModule. The
 * constructor gives StudyModule a spec naming the book kind, the settings keys, the "TextTemp"
 * working set with its table script and database, and the grid columns. It then adds the browse
 * mode and the input mode. The screen opens on browse, or on input practice when today's review is
 * chosen. Browse mode sets the shared speak delay that input practice reuses. Input practice takes
 * the current record's danCi as the sentence and its ciYi as the translation, and checks typed
 * answers against danCi.
 */
#include "sentencereading.h"

#include "base/appcontext.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "coursedata/textformat.h"
#include "settings/inifile.h"

#include <algorithm>

namespace {

// The sentence section's keys for the foreign and Chinese speak counts, the interval, speaking
// Chinese and looping.
constexpr StudySchemeKeys kSentenceScheme =
    studyScheme(ModuleKind::SentenceReading, Keys::Sentence::ZvSpeakCiShu, Keys::Sentence::ChiSpeakCiShu,
                Keys::Sentence::JGTime, Keys::Sentence::SpeakChinese, Keys::Sentence::LoopSpeak, false);

StudySpec spec()
{
    namespace K = Keys::Sentence;
    // The key list includes the system sound key next to the sentence keys, and std::nullopt
    // leaves that optional field of the spec unset.
    return {ModuleKind::SentenceReading,
            BookKind::Sentence,
            {K::Lesson, K::ZvSpeakCiShu, K::ChiSpeakCiShu, K::JGTime, K::SpeakChinese, K::RandomOrder,
             K::Mute, Keys::System::Sound_TS},
            QStringLiteral("TextTemp"),
            Schema::textTempScript(),
            DbName::SentenceData,
            kSentenceScheme,
            std::nullopt,
            WorkingSetModel::sentenceColumns()};
}

} // namespace

SentenceReading::SentenceReading(AppContext &context, QObject *parent)
    : StudyModule(context, spec(), parent)
{
    // The modes are added in this order, matching pressMode's argument of page plus one: Browse +
    // 1 is the browse mode and Input + 1 is input practice.
    addMode(std::make_unique<SentenceBrowseMode>(*this));
    addMode(std::make_unique<SentenceInputMode>(*this));
}

SentenceReading::~SentenceReading() = default;

void SentenceReading::startScreen()
{
    // The screen starts on the browse page each time, and pressMode below may move it on to input
    // practice.
    m_view.page = Browse;
    showStoredSettings();
    // "今日复习" holds the sentences due: it is a review, so it opens on the practice that
    // answers them.
    pressMode(onTodayReview() ? Input + 1 : Browse + 1);
}

void SentenceReading::applyLesson(const LessonSelection &selection)
{
    // The base applies the selection first. Only a switch made on the browse page to today's
    // review moves to input practice; a lesson picked while already in input practice stays there.
    StudyModule::applyLesson(selection);
    if (m_view.page == Browse && onTodayReview())
        pressMode(Input + 1);
}

void SentenceReading::release()
{
    StudyModule::release();
    // Any pending auto-speak is cleared after the base has released the module.
    m_playback.clearAutoSpeak();
}

void SentenceReading::hintDue()
{
    // The balloon would sit under the presenter.
    if (!m_presenterShowing)
        emit lessonHintRequested();
}

void SentenceReading::loadTimerFired()
{
    // A fresh random seed is used for each load, and the set is moved to its first record before
    // the mode hears loaded(), so the mode sees that record as current and the grid row matches
    // it.
    loadLesson(randomSeed());
    m_set.first();
    m_view.gridRow = m_set.currentRow();
    currentMode().loaded();
}

void SentenceReading::afterScroll()
{
    // An empty working set has no current row, so both the grid row update and the base scroll
    // handling are skipped.
    if (m_set.isEmpty())
        return;
    m_view.gridRow = m_set.currentRow();
    StudyModule::afterScroll();
}

void SentenceReading::focusBrowse()
{
    // While the presenter shows, focus goes to it rather than to the grid.
    emit focusRequested(m_presenterShowing ? Focus::Presenter : Focus::Grid);
}

// ---------------------------------------------------------------------------------------
// Browse

SentenceBrowseMode::SentenceBrowseMode(SentenceReading &screen)
    : BrowseMode(screen, QStringLiteral("浏览句子"), nullptr, screen.m_view.sentence,
                 screen.m_view.translation)
    , m_reading(screen)
{
}

QString SentenceBrowseMode::foreignText(const WordRecord &record) const
{
    // A record without danCi shows as an empty sentence, and likewise without ciYi below.
    return record.danCi.value_or(QString());
}

QString SentenceBrowseMode::chineseText(const WordRecord &record) const
{
    return record.ciYi.value_or(QString());
}

int SentenceBrowseMode::speakDelayMs()
{
    // Outside auto-play the shared delay is reset to 500 ms; during auto-play the last value is
    // kept. Input practice uses this same m_speakDelay, so it stays at 100 until browsing has
    // asked for a delay once.
    if (!playback().autoPlaying())
        m_reading.m_speakDelay = 500;
    return m_reading.m_speakDelay;
}

void SentenceBrowseMode::leave()
{
    // Leaving browse while auto-playing stops playback, so it does not carry on into another mode.
    if (playback().autoPlaying())
        m_reading.pressStop();
}

// ---------------------------------------------------------------------------------------
// Input practice

SentenceInputMode::SentenceInputMode(SentenceReading &screen)
    : StudyMode(screen, QStringLiteral("输入练习"))
    , m_reading(screen)
    , m_nextTimer(ctx().clock, 1500)
{
    // The 1500 ms timer on the context clock is handed to moveOnWith; enterAnswer passes the same
    // timer to takesTypedAnswer and typedAnswerShown.
    moveOnWith(m_nextTimer);
}

void SentenceInputMode::clear()
{
    // The view is reset but the chosen variant is kept, so clearing does not undo the practice
    // kind.
    const int variant = m_view.variant;
    m_view = View();
    m_view.variant = variant;
}

void SentenceInputMode::enter()
{
    // The counts stay the learner's; the sentence is played audibly, in Italian only.
    showStoredSettings();
    showTestSettings(false);
    // The stored variant is clamped to 1..3, so a stored 0 gives 1 and a 7 gives 3.
    m_view.variant = std::clamp(ctx().settings.read(Keys::Sentence::TXie_Learn_Mode), 1, 3);
}

void SentenceInputMode::ask()
{
    emit m_reading.focusRequested(SentenceReading::Focus::Input);
    playback().speakAfter(m_reading.m_speakDelay);
}

void SentenceInputMode::loaded()
{
    // Counters are filled even with no current record, but ask() runs only when a record exists.
    fill();
    m_view.total = totalText();
    m_view.done = doneText();
    if (set().current())
        ask();
}

void SentenceInputMode::scrolled()
{
    // Scrolls made while requeueing are ignored: no refill, no speech, no change notice.
    if (requeueing())
        return;
    fill();
    m_view.done = doneText();
    ask();
    changed();
}

void SentenceInputMode::fill()
{
    m_view.result = NoResult;
    m_view.input.clear();
    m_view.sentence.clear();
    m_view.translation.clear();
    if (const WordRecord *record = set().current()) {
        const QString sentence = record->danCi.value_or(QString());
        // Only variant 2 passes the sentence through ZvStrFormat; variants 1 and 3 keep it as
        // stored.
        m_view.sentence = m_view.variant == 2 ? ZvStrFormat(sentence) : sentence;
        m_view.translation = record->ciYi.value_or(QString());
        questionShown();
    }
    // Variant 3 hides both texts; this is set even when there is no record.
    m_view.showSentence = m_view.showTranslation = m_view.variant != 3;
}

void SentenceInputMode::chooseVariant(int variant)
{
    m_view.variant = std::clamp(variant, 1, 3);
    // Texts are refreshed only when the mode is open and has a record. The new variant is still
    // stored and changed() still fires otherwise.
    if (const WordRecord *record = set().current(); record && isOpen()) {
        const QString sentence = record->danCi.value_or(QString());
        m_view.sentence = m_view.variant == 2 ? ZvStrFormat(sentence) : sentence;
        m_view.translation = record->ciYi.value_or(QString());
    }
    m_view.showSentence = m_view.showTranslation = m_view.variant != 3;
    ctx().settings.write(Keys::Sentence::TXie_Learn_Mode, m_view.variant);
    if (isOpen())
        emit m_reading.focusRequested(SentenceReading::Focus::Input);
    changed();
}

void SentenceInputMode::enterAnswer()
{
    // If takesTypedAnswer refuses, nothing is checked or shown.
    if (!takesTypedAnswer(m_nextTimer))
        return;
    const QString answer = m_view.input.trimmed();
    const QString sentence = set().current()->danCi.value_or(QString());
    // An empty answer is ignored unless nothingToType says the sentence has nothing to type.
    if (answer.isEmpty() && !nothingToType(sentence))
        return;
    const bool right = answerMatches(answer, sentence);
    m_view.result = right ? Tick : Cross;
    // The answer shows whole, as the word tests do: a masked sentence teaches nothing.
    m_view.sentence = sentence;
    m_view.showSentence = m_view.showTranslation = true;
    typedAnswerShown(right, m_nextTimer, m_view.done,
                     QStringLiteral("在输入练习中已经学习完，点击“确定”选择新的课程进行学习，"
                                    "点击“取消”则重新开始输入练习。"),
                     [this] { hintLater(500); });
}

void SentenceInputMode::pressSpeak()
{
    // Uses the same shared delay as ask(); focus returns to the input box only when the mode is
    // open.
    playback().speakAfter(m_reading.m_speakDelay);
    if (isOpen())
        emit m_reading.focusRequested(SentenceReading::Focus::Input);
}
