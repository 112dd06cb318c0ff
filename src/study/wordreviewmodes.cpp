/*
 * Runs three word-review modes over the lesson working set, each driven by StudyMode through
 * clear, enter, loaded, scrolled and leave. Recall speaks the current word and lets the learner
 * open the word and the meaning. Once both have been opened it offers a self-judgement, and a
 * wrong judgement adds a read-aloud step before moving on. Choose asks four-letter questions from
 * a queue of 1-based row numbers, draws distractors from a pool, and paces feedback, the next
 * question and the end of the quiz through four clock timers. Dictation speaks the word, shows
 * only what its variant allows, checks the typed answer and moves on through one timer.
 */
#include "wordreviewmodes.h"

#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/textformat.h"
#include "settings/inifile.h"
#include "wordreview.h"

#include <algorithm>

namespace {

const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
const QString kJudgePrompt = QStringLiteral(" 听到的与所想的是否正确吗？");
const QString kReadAloudPrompt = QStringLiteral("  请大声朗读三遍，并认真记忆！");

// Delay in milliseconds handed to playback().speakAfter when the learner judges a recall wrong.
constexpr int kSpeakMs = 200;

// The review speaks each word once, at the slider's tempo and always audibly.
void speakWord(StudyPlayback &playback, const StudyView &panel)
{
    playback.PlayRecordSound(SoundKind::Foreign, false, panel.speed);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Recall

RecallMode::RecallMode(WordReview &screen)
    : StudyMode(screen, QStringLiteral("回想记忆"), &Keys::WordReview::Learn_1)
{
}

// Back to a default view (empty prompt, NoButtons), with no field opened yet.
void RecallMode::clear()
{
    m_view = View();
    m_revealCount = 0;
}

void RecallMode::enter()
{
    // Recall has no use for the panel's counts, Chinese-speech or mute controls, so entering
    // switches them off.
    panel().countsEnabled = false;
    panel().speakChineseEnabled = false;
    panel().muteEnabled = false;
    m_view.prompt = kRecallPrompt;
    ctx().settings.write(Keys::WordReview::UnfinishedWZ, 1);
}

void RecallMode::ask()
{
    // Each new word starts with nothing opened, so both the word and the meaning must be opened
    // again before the Judge buttons return.
    m_revealCount = 0;
    m_view.prompt = kRecallPrompt;
    m_view.buttons = NoButtons;
    m_view.done = doneText();
    questionShown();
    speakWord(playback(), panel());
}

void RecallMode::loaded()
{
    // Rebuilt from scratch so a previous lesson's opened texts and buttons do not carry over; an
    // empty lesson shows only the prompt and the counters and is never spoken.
    m_view = View();
    m_view.prompt = kRecallPrompt;
    m_view.done = doneText();
    m_view.total = totalText();
    m_revealCount = 0;
    if (!set().isEmpty())
        ask();
}

void RecallMode::scrolled()
{
    // The new current word starts hidden; the texts are cleared and the view is refreshed even
    // while busy, but only an idle, non-empty set asks and speaks.
    m_view.word.clear();
    m_view.phonetic.clear();
    m_view.meaning.clear();
    if (!busy() && !set().isEmpty())
        ask();
    changed();
}

void RecallMode::leave()
{
    keepWords(set().isEmpty(), set().rowCount(), std::nullopt);
}

void RecallMode::revealed(bool first)
{
    // Only the first opening of a field counts, so opening the word twice leaves the count at 1;
    // opening the word, then the meaning, reaches 2 and shows the Judge buttons.
    if (first)
        ++m_revealCount;
    if (m_revealCount > 1) {
        m_view.buttons = Judge;
        m_view.prompt = kJudgePrompt;
    }
    changed();
}

void RecallMode::clickWord()
{
    const WordRecord *record = set().current();
    if (!isOpen() || !record)
        return;
    // True only when the word was still hidden before this click.
    const bool first = m_view.word.isEmpty();
    // A record without a word shows "无".
    m_view.word = record->danCi.value_or(QStringLiteral("无"));
    revealed(first);
}

void RecallMode::clickMeaning()
{
    const WordRecord *record = set().current();
    if (!isOpen() || !record)
        return;
    const bool first = m_view.meaning.isEmpty();
    m_view.meaning = meaningText(*record);
    revealed(first);
}

void RecallMode::clickPhonetic()
{
    const WordRecord *record = set().current();
    if (!isOpen() || !record)
        return;
    // The phonetic never goes through revealed, so opening it does not count towards the
    // judgement.
    m_view.phonetic = record->yinBiao;
    changed();
}

void RecallMode::pressCorrect()
{
    // Acts only while the Judge buttons are on screen, so a stray press during recall or after a
    // wrong judgement does nothing.
    if (!isOpen() || set().isEmpty() || m_view.buttons != Judge)
        return;
    // When judgedRightEnds reports the end, the mode returns at once, leaving the buttons and
    // prompt as they are; its message offers to go on to listen-and-choose or to restart recall.
    if (judgedRightEnds(m_view.done,
                        QStringLiteral("在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，"
                                       "点击“取消”则重新开始回想记忆学习。"),
                        2))
        return;
    m_view.buttons = NoButtons;
    m_view.prompt = kRecallPrompt;
    moveOn(true);
}

void RecallMode::pressWrong()
{
    if (!isOpen() || set().isEmpty() || m_view.buttons != Judge)
        return;
    // A wrong judgement does not move on: it asks the learner to read aloud, offers only "下一个",
    // and has the word spoken after kSpeakMs.
    judged(false, false);
    m_view.prompt = kReadAloudPrompt;
    m_view.buttons = OnlyNext;
    playback().speakAfter(kSpeakMs);
    changed();
}

void RecallMode::pressNext()
{
    if (!isOpen() || set().isEmpty() || m_view.buttons != OnlyNext)
        return;
    m_view.buttons = NoButtons;
    m_view.prompt = kRecallPrompt;
    // Unlike pressCorrect, this moves on with false, after the read-aloud step.
    moveOn(false);
}

// ---------------------------------------------------------------------------------------
// Listen and choose

ChooseMode::ChooseMode(WordReview &screen, quint32 seed)
    : StudyMode(screen, QStringLiteral("听选记忆"), &Keys::WordReview::Learn_2)
    , m_review(screen)
    , m_askTimer(ctx().clock, 1)
    , m_nextQuestionTimer(ctx().clock, 1500)
    , m_showAnswerTimer(ctx().clock, 500)
    , m_quizDoneTimer(ctx().clock, 1000)
    , m_random(seed)
{
    // The screen is the connection context, so these lambdas are dropped with the screen and run
    // only while it exists.
    QObject::connect(&m_askTimer, &Timer::timeout, &screen, [this] { askQuestion(); });
    QObject::connect(&m_nextQuestionTimer, &Timer::timeout, &screen, [this] { showNextQuestion(); });
    QObject::connect(&m_showAnswerTimer, &Timer::timeout, &screen, [this] { showRightAnswer(); });
    QObject::connect(&m_quizDoneTimer, &Timer::timeout, &screen, [this] { quizDone(); });
}

void ChooseMode::stop()
{
    for (Timer *t : {&m_askTimer, &m_nextQuestionTimer, &m_showAnswerTimer, &m_quizDoneTimer})
        t->stop();
}

void ChooseMode::clearQuestion()
{
    // Empties the options, re-enables all four letters, clears results and option rows, and closes
    // the answer so chooseOption ignores clicks until askQuestion opens it again.
    m_view.prompt.clear();
    m_view.options = {};
    m_view.optionEnabled = {true, true, true, true};
    m_view.results = {};
    m_optionRows = {};
    m_answerOpen = false;
}

void ChooseMode::resetCounters()
{
    m_correctCount = 0;
    m_wrongCount = 0;
    m_view.correct = QStringLiteral("0");
    m_view.wrong = QStringLiteral("0");
}

void ChooseMode::clear()
{
    m_view.variant = ChooseMeaning;
    clearQuestion();
    resetCounters();
    // Also resets the TestCounters part that the view inherits.
    static_cast<TestCounters &>(m_view) = TestCounters();
}

void ChooseMode::setQueue(QList<int> rows)
{
    // Rows outside 1..rowCount are dropped, e.g. {0, 2, 5, 9} over five rows keeps {2, 5}; queue
    // and pool start equal, the queue shrinking as answers come right while the pool keeps
    // supplying distractors and the total.
    rows.removeIf([this](int row) { return row < 1 || row > set().rowCount(); });
    m_queue = rows;
    m_pool = rows;
}

void ChooseMode::loaded()
{
    clearQuestion();
    resetCounters();
    // The pool is what a quiz runs over: the whole lesson, or the rows a resumed quiz still
    // had to ask.
    m_view.done = doneText(m_pool.size() - m_queue.size());
    m_view.total = totalText(m_pool.size());
    // The first question is left to the ask timer rather than asked here.
    m_askTimer.start(1);
}

void ChooseMode::leave()
{
    // A queue answered to its end is a finished quiz, whatever the working set holds.
    keepWords(set().isEmpty() || m_queue.isEmpty(), int(m_queue.size()), std::nullopt, m_queue);
    m_queue.clear();
    m_pool.clear();
}

QString ChooseMode::optionText(int row) const
{
    // Row 0, which marks an empty letter, and any row past the set give empty text; a record
    // without ciYi gives empty meaning text.
    if (row < 1 || row > set().rowCount())
        return {};
    const WordRecord &record = set().at(row - 1);
    if (m_view.variant == ChooseWord)
        return record.danCi.value_or(QString());
    return record.ciYi ? meaningText(record) : QString();
}

void ChooseMode::askQuestion()
{
    m_askTimer.stop();
    if (!isOpen() || m_queue.isEmpty())
        return;
    // The head of the queue is asked and made current so the prompt reads from its record.
    const int v = m_queue.first();
    m_questionRow = v;
    set().moveTo(v);
    const WordRecord *record = set().current();
    if (m_view.variant == ChooseMeaning) {
        m_view.promptCaption = QStringLiteral("单词:");
        m_view.prompt = record ? record->danCi.value_or(QString()) : QString();
    } else {
        m_view.promptCaption = QStringLiteral("词意:");
        m_view.prompt = record ? meaningText(*record) : QString();
    }

    QList<int> candidates = m_pool;
    // removeAll also drops any duplicate of the asked row, so the right answer never appears as a
    // distractor.
    candidates.removeAll(v);
    // A lesson of fewer than four words has fewer distractors: its quiz offers as many
    // letters as it has words, and the letters it cannot fill stay empty and closed.
    const int count = std::min<qsizetype>(3, candidates.size());
    std::array<int, 3> distractors{};
    for (int i = 0; i < count; ++i)
        distractors[std::size_t(i)] = candidates.takeAt(int(m_random.bounded(quint32(candidates.size()))));
    // The right letter is any of 0..count; with three distractors that is A to D, with one only A
    // or B.
    m_correctOption = int(m_random.bounded(quint32(count + 1)));

    m_optionRows = {};
    for (int i = 0; i < count; ++i) {
        const int letter = i + 1;
        // Distractor i sits at letter i+1 unless that letter is the right one, in which case it
        // takes A; e.g. right letter C (2) puts the distractors at B, A and D and the asked row at
        // C.
        m_optionRows[std::size_t(letter == m_correctOption ? 0 : letter)] = distractors[std::size_t(i)];
    }
    m_optionRows[std::size_t(m_correctOption)] = v;
    for (std::size_t i = 0; i < 4; ++i) {
        m_view.options[i] = optionText(m_optionRows[i]);
        // Letters left at row 0 cannot be chosen; a two-word lesson leaves C and D closed.
        m_view.optionEnabled[i] = m_optionRows[i] != 0;
        m_view.results[i] = NoResult;
    }
    m_answerOpen = true;
    set().moveTo(v);
    questionShown();
    // The screen speaks the asked word through its own speak action.
    m_review.pressSpeak();
    changed();
}

void ChooseMode::chooseOption(int index)
{
    // Closed after a choice until the next question, so a second click on the same question is
    // ignored, as are disabled letters and indices outside 0..3.
    if (!isOpen() || !m_answerOpen || index < 0 || index > 3 || !m_view.optionEnabled[std::size_t(index)] ||
        m_queue.isEmpty())
        return;
    m_view.results = {};
    m_answerOpen = false;
    const bool right = index == m_correctOption;
    if (right) {
        m_view.results[std::size_t(index)] = Tick;
        m_view.correct = QString::number(++m_correctCount);
        // A right answer retires the head row.
        m_queue.removeFirst();
    } else {
        m_view.results[std::size_t(index)] = Cross;
        m_view.wrong = QString::number(++m_wrongCount);
        // A wrong answer sends the head to the back, e.g. queue {4, 7, 9} wrong on 4 becomes {7,
        // 9, 4}, so it is asked again after the others.
        m_queue.append(m_queue.takeFirst());
    }
    judged(right);
    m_view.done = doneText(m_pool.size() - m_queue.size());

    // After the last right answer the results are cleared and the end is reported after 1000 ms;
    // otherwise the next question follows after 1500 ms, or 2500 ms after a wrong choice.
    if (m_queue.isEmpty()) {
        m_view.results = {};
        m_quizDoneTimer.start(1000);
    } else {
        m_nextQuestionTimer.start(right ? 1500 : 2500);
    }
    // Whatever the outcome, the right letter is ticked after 500 ms.
    m_showAnswerTimer.start(500);
    changed();
}

void ChooseMode::showRightAnswer()
{
    m_showAnswerTimer.stop();
    if (!isOpen())
        return;
    // Adds the tick without clearing a Cross, so a wrong choice shows both marks until the next
    // question.
    m_view.results[std::size_t(m_correctOption)] = Tick;
    changed();
}

void ChooseMode::showNextQuestion()
{
    m_nextQuestionTimer.stop();
    m_showAnswerTimer.stop();
    if (!isOpen())
        return;
    clearQuestion();
    m_askTimer.start(1);
    changed();
}

void ChooseMode::quizDone()
{
    m_quizDoneTimer.stop();
    m_showAnswerTimer.stop();
    if (!isOpen())
        return;
    // Only the activity named differs between the two variants.
    const QString text = m_view.variant == ChooseMeaning
                             ? QStringLiteral(" 在听选练习中已学习完，可以继续选择新的内容进行听选练习。")
                             : QStringLiteral(" 在听写练习中已学习完，可以继续选择新的内容进行听选练习。");
    // The lesson label is set in 「」 brackets before the message; reload then starts the quiz
    // again.
    ctx().messenger.inform(Product::hintTitle(), u'「' + panel().lessonLabel + u'」' + text,
                           Messenger::Icon::Information);
    reload();
}

void ChooseMode::chooseVariant(Variant variant)
{
    // Choosing the variant already in use keeps the counters and the running question.
    if (m_view.variant == variant)
        return;
    m_view.variant = variant;
    m_view.promptCaption = variant == ChooseMeaning ? QStringLiteral("单词:") : QStringLiteral("词意:");
    // Stopping the timers first keeps a pending question or answer of the old variant from firing
    // into the new one; only an open mode reloads.
    stop();
    clearQuestion();
    resetCounters();
    if (isOpen())
        reload();
    changed();
}

void ChooseMode::setShowPrompt(bool on)
{
    m_view.showPrompt = on;
    changed();
}

// ---------------------------------------------------------------------------------------
// Dictation

DictationMode::DictationMode(WordReview &screen)
    : StudyMode(screen, QStringLiteral("听写记忆"), &Keys::WordReview::Learn_3)
    , m_review(screen)
    , m_nextTimer(ctx().clock, 1500)
{
    moveOnWith(m_nextTimer);
}

void DictationMode::clear()
{
    // Clearing keeps the chosen variant.
    const int variant = m_view.variant;
    m_view = View();
    m_view.variant = variant;
}

void DictationMode::enter()
{
    countsOfOne();
    m_view.variantOneEnabled = true;
    // A stored value outside 1..3 is clamped, e.g. 0 becomes 1 and 7 becomes 3.
    m_view.variant = std::clamp(ctx().settings.read(Keys::WordReview::TXie_Learn_Mode), 1, 3);
}

void ChooseMode::enter()
{
    countsOfOne();
}

void DictationMode::ask()
{
    // The input gets focus before the word is spoken.
    emit m_review.focusRequested(WordReview::Focus::DictationInput);
    speakWord(playback(), panel());
}

void DictationMode::loaded()
{
    m_view.done = doneText();
    m_view.total = totalText();
    fill();
    if (!set().isEmpty())
        ask();
}

void DictationMode::scrolled()
{
    // While requeueing, a scroll only refreshes the view, without refilling or speaking.
    if (!requeueing() && !set().isEmpty()) {
        fill();
        m_view.done = doneText();
        ask();
    }
    changed();
}

void DictationMode::leave()
{
    keepWords(set().isEmpty(), set().rowCount(), std::nullopt);
}

// Drops the previous answer and result, then refills the word, phonetic and meaning even though
// applyVariant hides some of them, ready for the reveal after the answer; without a current record
// the view stays empty and questionShown is not called.
void DictationMode::fill()
{
    m_view.word.clear();
    m_view.phonetic.clear();
    m_view.meaning.clear();
    m_view.result = NoResult;
    m_view.input.clear();
    applyVariant();
    const WordRecord *record = set().current();
    if (!record)
        return;
    m_view.word = record->danCi.value_or(QString());
    m_view.phonetic = record->yinBiao;
    m_view.meaning = meaningText(*record);
    questionShown();
}

void DictationMode::applyVariant()
{
    // Variant 1 shows phonetic and meaning, 2 the meaning only, 3 nothing; the word is always
    // hidden here.
    m_view.showWord = false;
    m_view.showPhonetic = m_view.variant == 1;
    m_view.showMeaning = m_view.variant == 1 || m_view.variant == 2;
}

void DictationMode::enterAnswer()
{
    if (!takesTypedAnswer(m_nextTimer))
        return;
    // An empty answer is a wrong one here, unlike in spelling.
    const bool right = answerMatches(m_view.input, set().current()->danCi.value_or(QString()));
    m_view.result = right ? Tick : Cross;
    // Every field is shown once an answer is judged, whatever the variant.
    m_view.showWord = m_view.showPhonetic = m_view.showMeaning = true;
    // The end message offers to choose a new lesson or restart dictation.
    typedAnswerShown(right, m_nextTimer, m_view.done,
                     QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                                    "点击“取消”则重新开始听写记忆学习。"),
                     [this] {
                         // The last word is known once the learner accepts the end: leaving the
                         // screen then stores an empty lesson instead of offering this word again.
                         set().removeCurrent();
                         hintLater(500);
                     });
}

void DictationMode::chooseVariant(int variant)
{
    // Clamped to 1..3 and written to the setting that enter reads back; an open mode returns focus
    // to the input.
    m_view.variant = std::clamp(variant, 1, 3);
    applyVariant();
    ctx().settings.write(Keys::WordReview::TXie_Learn_Mode, m_view.variant);
    if (isOpen())
        emit m_review.focusRequested(WordReview::Focus::DictationInput);
    changed();
}
