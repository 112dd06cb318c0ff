#include "wordreview.h"

#include "base/appcontext.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"

namespace {

// Word review never plays hands-free; the scheme only lends it PlayRecordSound and
// Speak_Timer.
constexpr StudySchemeKeys kReviewScheme =
    studyScheme(ModuleKind::WordReview, Keys::WordReview::ZvSpeakCiShu, Keys::WordReview::ChiSpeakCiShu,
                Keys::WordReview::JGTime, Keys::WordReview::SpeakChinese, Keys::WordReview::LoopSpeak, false);

StudySpec spec()
{
    namespace K = Keys::WordReview;
    return {ModuleKind::WordReview,
            BookKind::Word,
            {K::Lesson, K::ZvSpeakCiShu, K::ChiSpeakCiShu, K::JGTime, K::SpeakChinese, K::RandomOrder,
             K::Mute, Keys::System::Sound_TS},
            QStringLiteral("WordTemp"),
            Schema::wordReviewTempScript(),
            DbName::WordData,
            kReviewScheme,
            UnfinishedStore::Screen::WordReview,
            WorkingSetModel::wordColumns()};
}

} // namespace

WordReview::WordReview(AppContext &context, QObject *parent)
    : StudyModule(context, spec(), parent)
{
    addMode(std::make_unique<RecallMode>(*this));
    addMode(std::make_unique<ChooseMode>(*this, quint32(randomSeed())));
    addMode(std::make_unique<DictationMode>(*this));
}

WordReview::~WordReview() = default;

void WordReview::startScreen()
{
    // The counts are shown, not used: the review speaks each word once, whatever "Mute" holds.
    showStoredSettings();
    showTestSettings(false);
    openFirstMode(QStringLiteral(" 在单词复习中已学习完！可选择新内容进行学习。"));
}

void WordReview::modeEntered()
{
    m_playback.cancelSpeak();
    m_view.positionLabel = currentMode().caption();
}

void WordReview::pressSpeak()
{
    m_playback.speakAfter(200);
    if (m_view.page == Dictation)
        emit focusRequested(Focus::DictationInput);
}

bool WordReview::resume()
{
    std::optional<QList<int>> queue;
    if (m_view.page == Choose) {
        queue = m_store->readQueue();
        if (!queue)
            return false;
    }
    if (!m_store->restore(m_set.table()) || !m_set.reload().ok())
        return false;
    if (queue)
        choose().setQueue(*queue);
    return true;
}

void WordReview::loadTimerFired()
{
    bool restored = false;
    if (m_store->finishProgress() == 1) {
        const UnfinishedStore::Question question = resumeQuestion(m_view.page + 1);
        const bool yes =
            question != UnfinishedStore::Question::None && m_store->ask(m_ctx.messenger, question);
        m_store->reset(false);
        // With nothing saved to go back to, the lesson starts afresh.
        restored = yes && resume();
    }
    if (!restored) {
        const quint64 seed = randomSeed();
        loadLesson(seed);
        // The order the load drew, read again as row numbers: listen-and-choose asks in a
        // second random order of the rows when random order is on.
        choose().setQueue(studyOrder(m_set.total(), m_view.randomOrder, seed));
    }
    m_set.first();
    currentMode().loaded();
}
