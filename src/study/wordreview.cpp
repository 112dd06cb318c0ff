#include "wordreview.h"

#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "coursedata/textformat.h"
#include "settings/inifile.h"

#include <algorithm>

namespace {

const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
const QString kJudgePrompt = QStringLiteral(" 听到的与所想的是否正确吗？");
const QString kReadAloudPrompt = QStringLiteral("  请大声朗读三遍，并认真记忆！");
const QString kDone = QStringLiteral("完成:");
const QString kTotal = QStringLiteral("总共:");

constexpr int kSpeakMs = 200;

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

const QStringList &WordReview::modeCaptions()
{
    static const QStringList captions{QStringLiteral("回想记忆"), QStringLiteral("听选记忆"),
                                      QStringLiteral("听写记忆")};
    return captions;
}

WordReview::WordReview(AppContext &context, QObject *parent)
    : StudyModule(context, spec(), parent)
    , m_askTimer(context.clock, 1)
    , m_nextQuestionTimer(context.clock, 1500)
    , m_showAnswerTimer(context.clock, 500)
    , m_quizDoneTimer(context.clock, 1000)
    , m_dictationNextTimer(context.clock, 1500)
    , m_random(quint32(randomSeed()))
{
    connect(&m_askTimer, &Timer::timeout, this, &WordReview::askQuestion);
    connect(&m_nextQuestionTimer, &Timer::timeout, this, &WordReview::showNextQuestion);
    connect(&m_showAnswerTimer, &Timer::timeout, this, &WordReview::showRightAnswer);
    connect(&m_quizDoneTimer, &Timer::timeout, this, &WordReview::quizDone);
    connect(&m_dictationNextTimer, &Timer::timeout, this, [this] {
        m_dictationNextTimer.stop();
        if (m_view.page == Dictation && !m_set.isEmpty())
            moveOn(m_lastAnswerRight);
    });
}

WordReview::~WordReview() = default;

// ---------------------------------------------------------------------------------------
// Host

void WordReview::startScreen()
{
    // Shown, not used: the review speaks each word once.
    const IniFile &ini = m_ctx.settings;
    m_view.foreignCount = std::clamp(ini.read(Keys::WordReview::ZvSpeakCiShu), 1, 99);
    m_view.chineseCount = std::clamp(ini.read(Keys::WordReview::ChiSpeakCiShu), 1, 99);
    m_view.interval = std::clamp(ini.read(Keys::WordReview::JGTime), 1, 9);
    m_view.speakChinese = false;
    m_view.speakChineseEnabled = false;
    m_view.randomOrder = ini.read(Keys::WordReview::RandomOrder);
    // Every page speaks its words whatever "Mute" holds: the box shows sound on, greyed.
    m_view.mute = false;
    openFirstMode(3, QStringLiteral(" 在单词复习中已学习完！可选择新内容进行学习。"));
}

void WordReview::release()
{
    switch (m_view.page) {
    case Recall:
        if (m_set.isEmpty())
            m_store->leaveEmpty(2);
        else
            keepUnfinished(1, m_set.rowCount(), std::nullopt);
        break;
    case Choose:
        // A queue answered to its end is a finished quiz, whatever the working set holds.
        if (m_set.isEmpty() || m_queue.isEmpty()) {
            m_store->leaveEmpty(3);
        } else {
            keepUnfinished(2, int(m_queue.size()), std::nullopt, m_queue);
        }
        break;
    case Dictation:
        if (m_set.isEmpty())
            m_store->leaveEmpty(1);
        else
            keepUnfinished(3, m_set.rowCount(), std::nullopt);
        break;
    }
    StudyModule::release();
    for (Timer *t :
         {&m_askTimer, &m_nextQuestionTimer, &m_showAnswerTimer, &m_quizDoneTimer, &m_dictationNextTimer})
        t->stop();
    m_queue.clear();
    m_pool.clear();
}

// ---------------------------------------------------------------------------------------
// Modes

void WordReview::clearQuestion()
{
    ChooseView &c = m_view.choose;
    c.prompt.clear();
    c.options = {};
    c.optionEnabled = {true, true, true, true};
    c.results = {};
    m_optionRows = {};
    m_answerOpen = false;
}

void WordReview::resetChooseCounters()
{
    m_correctCount = 0;
    m_wrongCount = 0;
    m_view.choose.correct = QStringLiteral("0");
    m_view.choose.wrong = QStringLiteral("0");
}

void WordReview::enterPageControls(Page page)
{
    m_view.countsEnabled = false;
    m_view.speakChineseEnabled = false;
    m_view.muteEnabled = false;
    if (page != Recall) {
        m_view.foreignCount = 1;
        m_view.chineseCount = 1;
    }
}

void WordReview::pressMode(int button)
{
    if (button < 1 || button > 3)
        return;
    const auto page = Page(button - 1);
    for (Timer *t :
         {&m_askTimer, &m_nextQuestionTimer, &m_showAnswerTimer, &m_quizDoneTimer, &m_dictationNextTimer})
        t->stop();
    m_playback.cancelSpeak();

    m_view.recall = RecallView();
    m_revealCount = 0;
    m_view.choose.variant = ChooseMeaning;
    clearQuestion();
    resetChooseCounters();
    m_view.choose.done = kDone;
    m_view.choose.total = kTotal;
    const int variant = m_view.dictation.variant;
    m_view.dictation = DictationView();
    m_view.dictation.variant = variant;
    m_view.page = page;

    enterPageControls(page);
    if (page == Recall) {
        m_view.recall.prompt = kRecallPrompt;
        m_ctx.settings.write(Keys::WordReview::UnfinishedWZ, 1);
    } else if (page == Dictation) {
        m_view.dictation.variant = std::clamp(m_ctx.settings.read(Keys::WordReview::TXie_Learn_Mode), 1, 3);
    }

    static const IntKey *const kLearned[] = {&Keys::WordReview::Learn_1, &Keys::WordReview::Learn_2,
                                             &Keys::WordReview::Learn_3};
    for (int i = 0; i < 3; ++i)
        m_view.modePictures[std::size_t(i)] =
            i == page ? 1 : (m_ctx.settings.read(*kLearned[i]) != 0 ? 2 : 0);
    m_view.positionLabel = modeCaptions().at(page);

    m_loadTimer.start();
    emit changed();
}

void WordReview::pressSpeak()
{
    m_playback.speakAfter(kSpeakMs);
    if (m_view.page == Dictation)
        emit focusRequested(Focus::DictationInput);
}

// ---------------------------------------------------------------------------------------
// Loading

void WordReview::loadReview()
{
    const quint64 seed = randomSeed();
    loadLesson(seed);
    // The order the load drew, read again as row numbers: listen-and-choose asks in a
    // second random order of the rows when random order is on.
    m_queue = studyOrder(m_set.total(), m_view.randomOrder, seed);
    m_queue.removeIf([this](int row) { return row < 1 || row > m_set.rowCount(); });
    m_pool = m_queue;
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
    if (queue) {
        queue->removeIf([this](int row) { return row < 1 || row > m_set.rowCount(); });
        m_queue = *queue;
        m_pool = m_queue;
    }
    return true;
}

void WordReview::loadTimerFired()
{
    m_busy = true;
    for (Timer *t :
         {&m_askTimer, &m_nextQuestionTimer, &m_showAnswerTimer, &m_quizDoneTimer, &m_dictationNextTimer})
        t->stop();

    const int mode = int(m_view.page) + 1;
    bool restored = false;
    if (m_store->finishProgress() == 1) {
        const UnfinishedStore::Question question = m_store->questionFor(mode);
        const bool yes =
            question != UnfinishedStore::Question::None && m_store->ask(m_ctx.messenger, question);
        m_store->reset(false);
        // With nothing saved to go back to, the lesson starts afresh.
        restored = yes && resume();
    }
    if (!restored)
        loadReview();
    m_set.first();
    showAfterLoad();
    m_busy = false;
    emit changed();
}

void WordReview::updateDone(QString &done) const
{
    done = kDone + QString::number(m_set.total() - m_set.rowCount());
}

void WordReview::showAfterLoad()
{
    switch (m_view.page) {
    case Recall:
        m_view.recall = RecallView();
        m_view.recall.prompt = kRecallPrompt;
        updateDone(m_view.recall.done);
        m_view.recall.total = kTotal + QString::number(m_set.total());
        m_revealCount = 0;
        if (!m_set.isEmpty()) {
            questionShown();
            m_playback.PlayRecordSound(SoundKind::Foreign, false, m_view.speed);
        }
        break;
    case Choose: {
        clearQuestion();
        resetChooseCounters();
        // The pool is what a quiz runs over: the whole lesson, or the rows a resumed quiz
        // still had to ask.
        m_view.choose.done = kDone + QString::number(m_pool.size() - m_queue.size());
        m_view.choose.total = kTotal + QString::number(m_pool.size());
        m_askTimer.start(1);
        break;
    }
    case Dictation:
        updateDone(m_view.dictation.done);
        m_view.dictation.total = kTotal + QString::number(m_set.total());
        fillDictation();
        if (!m_set.isEmpty()) {
            m_playback.PlayRecordSound(SoundKind::Foreign, false, m_view.speed);
            emit focusRequested(Focus::DictationInput);
        }
        break;
    }
}

void WordReview::fillDictation()
{
    DictationView &d = m_view.dictation;
    d.word.clear();
    d.phonetic.clear();
    d.meaning.clear();
    d.result = NoResult;
    d.input.clear();
    applyDictationVariant();
    const WordRecord *record = m_set.current();
    if (!record)
        return;
    d.word = record->danCi.value_or(QString());
    d.phonetic = record->yinBiao;
    d.meaning = meaningText(*record);
    questionShown();
}

void WordReview::applyDictationVariant()
{
    DictationView &d = m_view.dictation;
    d.showWord = false;
    d.showPhonetic = d.variant == 1;
    d.showMeaning = d.variant == 1 || d.variant == 2;
}

void WordReview::afterScroll()
{
    switch (m_view.page) {
    case Recall:
        m_view.recall.word.clear();
        m_view.recall.phonetic.clear();
        m_view.recall.meaning.clear();
        if (m_busy || m_set.isEmpty())
            break;
        updateDone(m_view.recall.done);
        m_revealCount = 0;
        m_view.recall.prompt = kRecallPrompt;
        m_view.recall.buttons = NoButtons;
        questionShown();
        m_playback.PlayRecordSound(SoundKind::Foreign, false, m_view.speed);
        break;
    case Dictation:
        if (m_requeueing || m_set.isEmpty())
            break;
        fillDictation();
        updateDone(m_view.dictation.done);
        emit focusRequested(Focus::DictationInput);
        m_playback.PlayRecordSound(SoundKind::Foreign, false, m_view.speed);
        break;
    case Choose:
        break;
    }
    emit changed();
}

// ---------------------------------------------------------------------------------------
// Recall

void WordReview::revealed(bool first)
{
    if (first)
        ++m_revealCount;
    if (m_revealCount > 1) {
        m_view.recall.buttons = Judge;
        m_view.recall.prompt = kJudgePrompt;
    }
    emit changed();
}

void WordReview::clickWord()
{
    const WordRecord *record = m_set.current();
    if (m_view.page != Recall || !record)
        return;
    const bool first = m_view.recall.word.isEmpty();
    m_view.recall.word = record->danCi.value_or(QStringLiteral("无"));
    revealed(first);
}

void WordReview::clickMeaning()
{
    const WordRecord *record = m_set.current();
    if (m_view.page != Recall || !record)
        return;
    const bool first = m_view.recall.meaning.isEmpty();
    m_view.recall.meaning = meaningText(*record);
    revealed(first);
}

void WordReview::clickPhonetic()
{
    const WordRecord *record = m_set.current();
    if (m_view.page != Recall || !record)
        return;
    m_view.recall.phonetic = record->yinBiao;
    emit changed();
}

void WordReview::pressCorrect()
{
    if (m_view.page != Recall || m_set.isEmpty() || m_view.recall.buttons != Judge)
        return;
    answerJudged(Recall + 1, true, false);
    if (m_set.rowCount() < 2) {
        m_view.recall.done = kDone + QString::number(m_set.total());
        lessonFinished(QStringLiteral("在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，"
                                      "点击“取消”则重新开始回想记忆学习。"),
                       [this] { pressMode(2); });
        return;
    }
    m_view.recall.buttons = NoButtons;
    m_view.recall.prompt = kRecallPrompt;
    moveOn(true);
}

void WordReview::pressWrong()
{
    if (m_view.page != Recall || m_set.isEmpty() || m_view.recall.buttons != Judge)
        return;
    answerJudged(Recall + 1, false, false);
    m_view.recall.prompt = kReadAloudPrompt;
    m_view.recall.buttons = OnlyNext;
    m_playback.speakAfter(kSpeakMs);
    emit changed();
}

void WordReview::pressNext()
{
    if (m_view.page != Recall || m_set.isEmpty() || m_view.recall.buttons != OnlyNext)
        return;
    m_view.recall.buttons = NoButtons;
    m_view.recall.prompt = kRecallPrompt;
    moveOn(false);
}

// ---------------------------------------------------------------------------------------
// Listen and choose

QString WordReview::optionText(int row) const
{
    if (row < 1 || row > m_set.rowCount())
        return {};
    const WordRecord &record = m_set.at(row - 1);
    if (m_view.choose.variant == ChooseWord)
        return record.danCi.value_or(QString());
    return record.ciYi ? meaningText(record) : QString();
}

void WordReview::askQuestion()
{
    m_askTimer.stop();
    if (m_view.page != Choose || m_queue.isEmpty())
        return;
    const int v = m_queue.first();
    m_questionRow = v;
    m_set.moveTo(v);
    ChooseView &c = m_view.choose;
    const WordRecord *record = m_set.current();
    if (c.variant == ChooseMeaning) {
        c.promptCaption = QStringLiteral("单词:");
        c.prompt = record ? record->danCi.value_or(QString()) : QString();
    } else {
        c.promptCaption = QStringLiteral("词意:");
        c.prompt = record ? meaningText(*record) : QString();
    }

    QList<int> candidates = m_pool;
    candidates.removeAll(v);
    // A lesson of fewer than four words has fewer distractors: its quiz offers as many
    // letters as it has words, and the letters it cannot fill stay empty and closed.
    const int count = std::min<qsizetype>(3, candidates.size());
    std::array<int, 3> distractors{};
    for (int i = 0; i < count; ++i)
        distractors[std::size_t(i)] = candidates.takeAt(int(m_random.bounded(quint32(candidates.size()))));
    m_correctOption = int(m_random.bounded(quint32(count + 1)));

    m_optionRows = {};
    for (int i = 0; i < count; ++i) {
        const int letter = i + 1;
        m_optionRows[std::size_t(letter == m_correctOption ? 0 : letter)] = distractors[std::size_t(i)];
    }
    m_optionRows[std::size_t(m_correctOption)] = v;
    for (std::size_t i = 0; i < 4; ++i) {
        c.options[i] = optionText(m_optionRows[i]);
        c.optionEnabled[i] = m_optionRows[i] != 0;
        c.results[i] = NoResult;
    }
    m_answerOpen = true;
    m_set.moveTo(v);
    questionShown();
    pressSpeak();
    emit changed();
}

void WordReview::chooseOption(int index)
{
    if (m_view.page != Choose || !m_answerOpen || index < 0 || index > 3 ||
        !m_view.choose.optionEnabled[std::size_t(index)] || m_queue.isEmpty())
        return;
    ChooseView &c = m_view.choose;
    c.results = {};
    m_answerOpen = false;
    const bool right = index == m_correctOption;
    if (right) {
        c.results[std::size_t(index)] = Tick;
        c.correct = QString::number(++m_correctCount);
        m_queue.removeFirst();
    } else {
        c.results[std::size_t(index)] = Cross;
        c.wrong = QString::number(++m_wrongCount);
        m_queue.append(m_queue.takeFirst());
    }
    answerJudged(Choose + 1, right);
    c.done = kDone + QString::number(m_pool.size() - m_queue.size());

    if (m_queue.isEmpty()) {
        c.results = {};
        m_quizDoneTimer.start(1000);
    } else {
        m_nextQuestionTimer.start(right ? 1500 : 2500);
    }
    m_showAnswerTimer.start(500);
    emit changed();
}

void WordReview::showRightAnswer()
{
    m_showAnswerTimer.stop();
    if (m_view.page != Choose)
        return;
    m_view.choose.results[std::size_t(m_correctOption)] = Tick;
    emit changed();
}

void WordReview::showNextQuestion()
{
    m_nextQuestionTimer.stop();
    m_showAnswerTimer.stop();
    if (m_view.page != Choose)
        return;
    clearQuestion();
    m_askTimer.start(1);
    emit changed();
}

void WordReview::quizDone()
{
    m_quizDoneTimer.stop();
    m_showAnswerTimer.stop();
    if (m_view.page != Choose)
        return;
    const QString text = m_view.choose.variant == ChooseMeaning
                             ? QStringLiteral(" 在听选练习中已学习完，可以继续选择新的内容进行听选练习。")
                             : QStringLiteral(" 在听写练习中已学习完，可以继续选择新的内容进行听选练习。");
    m_ctx.messenger.inform(Product::hintTitle(), u'「' + m_view.lessonLabel + u'」' + text,
                           Messenger::Icon::Information);
    m_loadTimer.start();
}

void WordReview::chooseVariant(ChooseVariant variant)
{
    if (m_view.choose.variant == variant)
        return;
    m_view.choose.variant = variant;
    m_view.choose.promptCaption =
        variant == ChooseMeaning ? QStringLiteral("单词:") : QStringLiteral("词意:");
    for (Timer *t : {&m_askTimer, &m_nextQuestionTimer, &m_showAnswerTimer, &m_quizDoneTimer})
        t->stop();
    clearQuestion();
    resetChooseCounters();
    if (m_view.page == Choose)
        m_loadTimer.start();
    emit changed();
}

void WordReview::setShowPrompt(bool on)
{
    m_view.choose.showPrompt = on;
    emit changed();
}

// ---------------------------------------------------------------------------------------
// Dictation

void WordReview::setDictationInput(const QString &text)
{
    m_view.dictation.input = text;
}

void WordReview::dictationEnter()
{
    // An answer waiting for its timer is not answered twice.
    if (m_view.page != Dictation || m_set.isEmpty() || m_dictationNextTimer.isActive())
        return;
    DictationView &d = m_view.dictation;
    const WordRecord *record = m_set.current();
    // An empty answer is a wrong one here, unlike in spelling.
    const bool right = record->danCi && answerMatches(d.input, *record->danCi);
    d.result = right ? Tick : Cross;
    answerJudged(Dictation + 1, right);
    d.showWord = d.showPhonetic = d.showMeaning = true;

    if (m_set.rowCount() < 2) {
        d.done = kDone + QString::number(m_set.total());
        lessonFinished(QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                                      "点击“取消”则重新开始逐词记忆学习。"),
                       [this] {
                           // The last word is known once the learner accepts the end: leaving
                           // the screen then stores an empty lesson instead of offering this
                           // one word again.
                           m_set.removeCurrent();
                           m_hintTimer.start(500);
                       });
        return;
    }
    m_dictationNextTimer.start(right ? 1500 : 3500);
    emit changed();
}

void WordReview::chooseDictationVariant(int variant)
{
    variant = std::clamp(variant, 1, 3);
    m_view.dictation.variant = variant;
    applyDictationVariant();
    m_ctx.settings.write(Keys::WordReview::TXie_Learn_Mode, variant);
    if (m_view.page == Dictation)
        emit focusRequested(Focus::DictationInput);
    emit changed();
}
