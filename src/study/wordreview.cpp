#include "wordreview.h"

#include "audio/effects.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "coursedata/textformat.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"
#include "shell/appcontext.h"
#include "shell/messenger.h"
#include "study/studyanswers.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
const QString kJudgePrompt = QStringLiteral(" 听到的与所想的是否正确吗？");
const QString kReadAloudPrompt = QStringLiteral("  请大声朗读三遍，并认真记忆！");
const QString kDone = QStringLiteral("完成:");
const QString kTotal = QStringLiteral("总共:");

constexpr int kLoadMs = 200;
constexpr int kHintMs = 2000;
constexpr int kSpeakMs = 200;

// Word review never plays hands-free; the scheme only lends it PlayRecordSound and
// Speak_Timer.
constexpr StudySchemeKeys kReviewScheme{"WordReview", ModuleKind::WordReview, 1, 1, 1, 1, 2, true, false};

} // namespace

const QStringList &WordReview::modeCaptions()
{
    static const QStringList captions{QStringLiteral("回想记忆"), QStringLiteral("听选记忆"),
                                      QStringLiteral("听写记忆")};
    return captions;
}

WordReview::WordReview(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ownDatabases(context.databases ? nullptr : std::make_unique<Databases>())
    , m_databases(context.databases ? *context.databases : *m_ownDatabases)
    , m_set(m_databases, context.codec, QStringLiteral("WordTemp"), Schema::wordReviewTempScript())
    , m_playback(context, *this, kReviewScheme)
    , m_store(&m_databases, context.settings, UnfinishedStore::Screen::WordReview)
    , m_timer1(context.clock, kLoadMs)
    , m_timerHint(context.clock, kHintMs)
    , m_timerABCD(context.clock, 1)
    , m_timer2(context.clock, 1500)
    , m_timer3(context.clock, 500)
    , m_timer4(context.clock, 1000)
    , m_txieTimer(context.clock, 1500)
    , m_random(quint32(QDateTime::currentMSecsSinceEpoch()) ^ quint32(context.clock.nowMs()))
{
    connect(&m_timer1, &Timer::timeout, this, &WordReview::Timer1Timer);
    connect(&m_timerHint, &Timer::timeout, this, &WordReview::Timer_HintTimer);
    connect(&m_timerABCD, &Timer::timeout, this, &WordReview::Timer_ABCDTimer);
    connect(&m_timer2, &Timer::timeout, this, &WordReview::Timer2Timer);
    connect(&m_timer3, &Timer::timeout, this, &WordReview::Timer3Timer);
    connect(&m_timer4, &Timer::timeout, this, &WordReview::Timer4Timer);
    connect(&m_txieTimer, &Timer::timeout, this, &WordReview::TXie_TimerTimer);
}

WordReview::~WordReview() = default;

// ---------------------------------------------------------------------------------------
// Host

void WordReview::start()
{
    m_busy = true;
    m_view.foreignCountCaption = QStringLiteral("意语发音次数:");

    m_lesson = readCurrentLesson(m_ctx.settings, Keys::WordReview::Lesson, BookKind::Word);
    if (m_ctx.catalogue)
        m_ctx.catalogue->OpenSelectBook_DBFile(BookKind::Word, m_lesson.book);

    // Shown, not used: the review speaks each word once.
    const IniFile &ini = m_ctx.settings;
    m_view.foreignCount = std::clamp(ini.read(Keys::WordReview::ZvSpeakCiShu), 1, 99);
    m_view.chineseCount = std::clamp(ini.read(Keys::WordReview::ChiSpeakCiShu), 1, 99);
    m_view.interval = std::clamp(ini.read(Keys::WordReview::JGTime), 1, 9);
    m_view.speed = std::clamp(m_ctx.state.tempo, -50, 50);
    m_view.speakChinese = false;
    m_view.speakChineseEnabled = false;
    m_view.randomOrder = ini.read(Keys::WordReview::RandomOrder);
    m_view.mute = ini.read(Keys::WordReview::Mute);
    m_view.lessonLabel = m_lesson.lesson;

    const int finishProgress = m_store.finishProgress();
    const int mode = m_store.unfinishedMode();
    if (finishProgress == 0) {
        pressMode(1);
    } else if (finishProgress == 1) {
        if (mode >= 1 && mode <= 3)
            pressMode(mode);
    } else if (finishProgress == 2) {
        pressMode(1);
        m_view.modePictures = {2, 2, 2};
        emit changed();
        m_ctx.messenger.inform(Product::caption() + Product::hintTitle(),
                               m_lesson.lesson +
                                   QStringLiteral(" 在单词复习中已学习完！可选择新内容进行学习。"),
                               Messenger::Icon::Warning);
    }

    m_busy = false;
    if (m_ctx.state.lessonHintCount > 0)
        m_timerHint.start(kHintMs);
    emit changed();
}

void WordReview::release()
{
    switch (m_view.page) {
    case Recall:
        if (m_set.isEmpty())
            m_store.leaveEmpty(2);
        else
            m_store.leaveUnfinished(1, m_set.rowCount(), std::nullopt);
        break;
    case Choose:
        // A queue answered to its end is a finished quiz, whatever the working set holds.
        if (m_set.isEmpty() || m_queue.isEmpty()) {
            m_store.leaveEmpty(3);
        } else {
            m_store.leaveUnfinished(2, int(m_queue.size()), std::nullopt);
            if (m_set.tableExists())
                m_store.writeQueue(m_queue);
        }
        break;
    case Dictation:
        if (m_set.isEmpty())
            m_store.leaveEmpty(1);
        else
            m_store.leaveUnfinished(3, m_set.rowCount(), std::nullopt);
        break;
    }
    for (Timer *t : {&m_timer1, &m_timerHint, &m_timerABCD, &m_timer2, &m_timer3, &m_timer4, &m_txieTimer})
        t->stop();
    m_playback.cancelSpeak();
    m_queue.clear();
    m_pool.clear();
}

void WordReview::applyLesson(const LessonSelection &selection)
{
    m_lesson = selection.lesson();
    m_view.lessonLabel = m_lesson.lesson;
    selection.store(m_ctx.settings, Keys::WordReview::Lesson);
    m_timer1.start();
    emit changed();
}

std::optional<WordEntry> WordReview::currentWord() const
{
    const WordRecord *record = m_set.current();
    if (!record)
        return std::nullopt;
    return WordEntry{record->danCi.value_or(QString()), record->yinBiao, record->ciXing,
                     record->ciYi.value_or(QString())};
}

// ---------------------------------------------------------------------------------------
// Study settings panel

void WordReview::setSpeed(int position)
{
    m_view.speed = std::clamp(position, -50, 50);
    if (!m_busy) {
        m_ctx.state.tempo = m_view.speed;
        m_ctx.settings.write(Keys::SystemSet::ZvTTSSpeed_A, m_view.speed);
    }
    emit changed();
}

void WordReview::setRandomOrder(bool on)
{
    m_view.randomOrder = on;
    if (!m_busy) {
        m_ctx.settings.write(Keys::WordReview::RandomOrder, on);
        m_timer1.start();
    }
    emit changed();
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
    if (page == Recall) {
        m_view.countsEnabled = false;
        m_view.speakChineseEnabled = false;
        m_view.muteEnabled = false;
    } else {
        m_view.foreignCount = 1;
        m_view.chineseCount = 1;
        m_view.countsEnabled = false;
    }
}

void WordReview::pressMode(int button)
{
    if (button < 1 || button > 3)
        return;
    const auto page = Page(button - 1);
    for (Timer *t : {&m_timerABCD, &m_timer2, &m_timer3, &m_timer4, &m_txieTimer})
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
        m_view.dictation.variantOneEnabled = false;
        m_view.dictation.variant = std::clamp(m_ctx.settings.read(Keys::WordReview::TXie_Learn_Mode), 1, 3);
    }

    static const IntKey *const kLearned[] = {&Keys::WordReview::Learn_1, &Keys::WordReview::Learn_2,
                                             &Keys::WordReview::Learn_3};
    for (int i = 0; i < 3; ++i)
        m_view.modePictures[std::size_t(i)] =
            i == page ? 1 : (m_ctx.settings.read(*kLearned[i]) != 0 ? 2 : 0);
    m_view.positionLabel = modeCaptions().at(page);

    m_timer1.start(kLoadMs);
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

void WordReview::loadLesson()
{
    const quint64 seed = quint64(QDateTime::currentMSecsSinceEpoch()) ^ quint64(m_ctx.clock.nowMs());
    m_set.load(DbName::WordData, m_lesson.lesson, m_view.randomOrder, seed);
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
        queue = m_store.readQueue();
        if (!queue)
            return false;
    }
    if (!m_store.restore(m_set.table()) || !m_set.reload().ok())
        return false;
    if (queue) {
        queue->removeIf([this](int row) { return row < 1 || row > m_set.rowCount(); });
        m_queue = *queue;
        m_pool = m_queue;
    }
    return true;
}

void WordReview::Timer1Timer()
{
    m_timer1.stop();
    m_busy = true;
    for (Timer *t : {&m_timerABCD, &m_timer2, &m_timer3, &m_timer4, &m_txieTimer})
        t->stop();

    const int mode = int(m_view.page) + 1;
    bool restored = false;
    if (m_store.finishProgress() == 1) {
        const UnfinishedStore::Question question = m_store.questionFor(mode);
        const bool yes =
            question != UnfinishedStore::Question::None && m_store.ask(m_ctx.messenger, question);
        m_store.reset(false);
        // With nothing saved to go back to, the lesson starts afresh.
        restored = yes && resume();
    }
    if (!restored)
        loadLesson();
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
        if (!m_set.isEmpty())
            m_playback.PlayRecordSound(SoundKind::Foreign, false, m_view.speed);
        break;
    case Choose: {
        clearQuestion();
        resetChooseCounters();
        // The pool is what a quiz runs over: the whole lesson, or the rows a resumed quiz
        // still had to ask.
        m_view.choose.done = kDone + QString::number(m_pool.size() - m_queue.size());
        m_view.choose.total = kTotal + QString::number(m_pool.size());
        m_timerABCD.start(1);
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
        m_questionMs = m_ctx.clock.nowMs();
        m_revealCount = 0;
        m_view.recall.prompt = kRecallPrompt;
        m_view.recall.buttons = NoButtons;
        m_playback.PlayRecordSound(SoundKind::Foreign, false, m_view.speed);
        break;
    case Dictation:
        m_questionMs = m_ctx.clock.nowMs();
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

void WordReview::requeue()
{
    m_requeueing = true;
    m_set.requeueCurrent();
    m_requeueing = false;
    afterScroll();
}

void WordReview::remove()
{
    m_set.removeCurrent();
    afterScroll();
}

QByteArray WordReview::recording(SoundKind kind) const
{
    return m_set.recording(kind);
}

void WordReview::playAnswerSound(bool right)
{
    if (m_ctx.soundPlay && m_ctx.settings.read(Keys::System::Sound_TS))
        EffectSound::play(*m_ctx.soundPlay, 2, right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
}

void WordReview::lessonFinished(const QString &text, const std::function<void()> &onOk,
                                const std::function<void()> &onCancel)
{
    emit changed();
    const QString message = m_lesson.lesson + u'\n' + text;
    const bool ok = m_okCancel
                        ? m_okCancel(Product::hintTitle(), message)
                        : m_ctx.messenger.ask(Product::hintTitle(), message, Messenger::Icon::Information);
    if (ok)
        onOk();
    else
        onCancel();
}

// ---------------------------------------------------------------------------------------
// Recall

void WordReview::clickWord()
{
    const WordRecord *record = m_set.current();
    if (m_view.page != Recall || !record)
        return;
    if (m_view.recall.word.isEmpty())
        ++m_revealCount;
    m_view.recall.word = record->danCi.value_or(QStringLiteral("无"));
    if (m_revealCount > 1) {
        m_view.recall.buttons = Judge;
        m_view.recall.prompt = kJudgePrompt;
    }
    emit changed();
}

void WordReview::clickMeaning()
{
    const WordRecord *record = m_set.current();
    if (m_view.page != Recall || !record)
        return;
    if (m_view.recall.meaning.isEmpty())
        ++m_revealCount;
    m_view.recall.meaning = meaningText(*record);
    if (m_revealCount > 1) {
        m_view.recall.buttons = Judge;
        m_view.recall.prompt = kJudgePrompt;
    }
    emit changed();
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
    recordStudyAnswer(m_ctx, *m_set.current(), ReviewMode::Recall,
                      {true, false, int(m_ctx.clock.nowMs() - m_questionMs), 0});
    if (m_set.rowCount() < 2) {
        m_view.recall.done = kDone + QString::number(m_set.total());
        lessonFinished(
            QStringLiteral("在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，"
                           "点击“取消”则重新开始回想记忆学习。"),
            [this] { pressMode(2); }, [this] { m_timer1.start(); });
        return;
    }
    m_view.recall.buttons = NoButtons;
    m_view.recall.prompt = kRecallPrompt;
    remove();
}

void WordReview::pressWrong()
{
    if (m_view.page != Recall || m_set.isEmpty() || m_view.recall.buttons != Judge)
        return;
    recordStudyAnswer(m_ctx, *m_set.current(), ReviewMode::Recall, {false, false, 0, 0});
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
    requeue();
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

void WordReview::Timer_ABCDTimer()
{
    m_timerABCD.stop();
    if (m_view.page != Choose || m_queue.isEmpty())
        return;
    const int v = m_queue.first();
    m_questionRow = v;
    m_set.moveTo(v);
    m_questionMs = m_ctx.clock.nowMs();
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
    if (const WordRecord *record = m_set.current())
        recordStudyAnswer(m_ctx, *record, ReviewMode::ListenChoose,
                          {right, false, int(m_ctx.clock.nowMs() - m_questionMs), 0});
    if (right) {
        c.results[std::size_t(index)] = Tick;
        c.correct = QString::number(++m_correctCount);
        m_queue.removeFirst();
    } else {
        c.results[std::size_t(index)] = Cross;
        c.wrong = QString::number(++m_wrongCount);
        m_queue.append(m_queue.takeFirst());
    }
    playAnswerSound(right);
    c.done = kDone + QString::number(m_pool.size() - m_queue.size());

    if (m_queue.isEmpty()) {
        c.results = {};
        m_timer4.start(1000);
    } else {
        m_timer2.start(right ? 1500 : 2500);
    }
    m_timer3.start(500);
    emit changed();
}

void WordReview::Timer3Timer()
{
    m_timer3.stop();
    if (m_view.page != Choose)
        return;
    m_view.choose.results[std::size_t(m_correctOption)] = Tick;
    emit changed();
}

void WordReview::Timer2Timer()
{
    m_timer2.stop();
    m_timer3.stop();
    if (m_view.page != Choose)
        return;
    clearQuestion();
    m_timerABCD.start(1);
    emit changed();
}

void WordReview::Timer4Timer()
{
    m_timer4.stop();
    m_timer3.stop();
    if (m_view.page != Choose)
        return;
    const QString text = m_view.choose.variant == ChooseMeaning
                             ? QStringLiteral(" 在听选练习中已学习完，可以继续选择新的内容进行听选练习。")
                             : QStringLiteral(" 在听写练习中已学习完，可以继续选择新的内容进行听选练习。");
    m_ctx.messenger.inform(Product::hintTitle(), u'「' + m_view.lessonLabel + u'」' + text,
                           Messenger::Icon::Information);
    m_timer1.start();
}

void WordReview::chooseVariant(ChooseVariant variant)
{
    if (m_view.choose.variant == variant)
        return;
    m_view.choose.variant = variant;
    m_view.choose.promptCaption =
        variant == ChooseMeaning ? QStringLiteral("单词:") : QStringLiteral("词意:");
    for (Timer *t : {&m_timerABCD, &m_timer2, &m_timer3, &m_timer4})
        t->stop();
    clearQuestion();
    resetChooseCounters();
    if (m_view.page == Choose)
        m_timer1.start();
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
    if (m_view.page != Dictation || m_set.isEmpty() || m_txieTimer.isActive())
        return;
    DictationView &d = m_view.dictation;
    const WordRecord *record = m_set.current();
    // An empty answer is a wrong one here, unlike in spelling.
    const bool right = record->danCi && answerMatches(d.input, *record->danCi);
    d.result = right ? Tick : Cross;
    m_lastAnswerRight = right;
    recordStudyAnswer(m_ctx, *record, ReviewMode::Dictation,
                      {right, false, int(m_ctx.clock.nowMs() - m_questionMs), int(d.input.trimmed().size())});
    playAnswerSound(right);
    d.showWord = d.showPhonetic = d.showMeaning = true;

    if (m_set.rowCount() < 2) {
        d.done = kDone + QString::number(m_set.total());
        lessonFinished(
            QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                           "点击“取消”则重新开始逐词记忆学习。"),
            [this] {
                // The last word is known once the learner accepts the end: leaving the screen
                // then stores an empty lesson instead of offering this one word again.
                m_set.removeCurrent();
                m_timerHint.start(500);
            },
            [this] { m_timer1.start(); });
        return;
    }
    m_txieTimer.start(right ? 1500 : 3500);
    emit changed();
}

void WordReview::TXie_TimerTimer()
{
    m_txieTimer.stop();
    if (m_view.page != Dictation || m_set.isEmpty())
        return;
    if (m_lastAnswerRight)
        remove();
    else
        requeue();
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

// ---------------------------------------------------------------------------------------

void WordReview::Timer_HintTimer()
{
    m_timerHint.stop();
    emit lessonHintRequested();
}
