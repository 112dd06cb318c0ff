/*
 * The four modes of the word memorising screen. Each mode fills a View struct that its page
 * renders, and calls changed() after altering it. They reach the working set through set() and the
 * screen's private members through the friend WordMemorising reference. WordTestMode holds what
 * the word-by-word and spelling tests share: the word labels, the variant choice and the totals.
 * Word by word runs a countdown on the context clock; spelling moves on after a 1.5-second timer.
 */
#include "wordmemorisingmodes.h"

#include "audio/recorder.h"
#include "base/appcontext.h"
#include "coursedata/textformat.h"
#include "settings/inifile.h"
#include "wordmemorising.h"

#include <algorithm>

namespace {

const QString kNoText = QStringLiteral("无");
const QString kCountdownPrompt = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");
const QString kReadAloudPrompt = QStringLiteral(" 请大声朗读三遍，并认真记忆！");
const QString kConfirmPrompt = QStringLiteral(" 您确认正确记住了吗？");

// Ticks only trigger a recount; the seconds shown are computed from the clock, not from the number
// of ticks.
constexpr int kCountdownTickMs = 100;

} // namespace

// ---------------------------------------------------------------------------------------
// Browse

WordBrowseMode::WordBrowseMode(WordMemorising &screen)
    : BrowseMode(screen, QStringLiteral("浏览记忆"), &Keys::WordSteno::Learn_1, screen.m_view.word,
                 screen.m_view.meaning)
{
}

void WordBrowseMode::enter()
{
    BrowseMode::enter();
    panel().positionLabel = caption();
    // Records in the settings that the browse mode was entered.
    ctx().settings.write(Keys::WordSteno::UnfinishedWZ, 1);
}

QString WordBrowseMode::foreignText(const WordRecord &record) const
{
    // A row without a word shows kNoText.
    return record.danCi.value_or(kNoText);
}

QString WordBrowseMode::chineseText(const WordRecord &record) const
{
    // With its part of speech, from the first word on.
    return meaningText(record);
}

// ---------------------------------------------------------------------------------------
// Follow-reading

FollowReadingMode::FollowReadingMode(WordMemorising &screen)
    : StudyMode(screen, QStringLiteral("跟读记忆"), &Keys::WordSteno::Learn_2)
    , m_memorising(screen)
{
}

void FollowReadingMode::loaded()
{
    m_view = View();
    // One entry per row, a row without a word too: the neighbours are found by row.
    for (const WordRecord &record : set().rows())
        m_wordList << record.danCi.value_or(QString());
    // A pending resume row is taken and cleared, so it applies to this load only.
    const std::optional<int> resumed = std::exchange(m_resumeRow, std::nullopt);
    if (resumed) {
        set().moveTo(std::clamp(*resumed, 1, std::max(1, set().rowCount())));
        panel().gridRow = set().currentRow();
    }
    if (set().isEmpty()) {
        m_view.counter = positionText();
        return;
    }
    showRecord();
    if (resumed) {
        navigation(m_view.previousEnabled, m_view.nextEnabled);
        m_view.counter = QString::number(*resumed) + u'/' + QString::number(set().total());
    } else {
        // A fresh load starts at the first row, so only moving forward is possible.
        m_view.previousEnabled = false;
        m_view.nextEnabled = true;
    }
    changed();
    // Speaks the first shown word straight away.
    pressSpeak();
}

void FollowReadingMode::showRecord()
{
    const WordRecord *record = set().current();
    if (!record)
        return;
    m_view.word = record->danCi.value_or(QString());
    m_view.phonetic = record->yinBiao;
    m_view.meaning = meaningText(*record);
    m_view.counter = positionText();
    m_view.marked = record->gdFlag == QStringLiteral("1");
    m_view.previous.clear();
    m_view.next.clear();
    // Rows count from 1 and m_wordList from 0. For row a = 3 of n = 5, previous is index 1 (row 2)
    // and next is index 3 (row 4). At the ends the checks leave the text empty.
    if (ctx().settings.read(Keys::WordSteno::GD_YX_WX_Disp)) {
        const int a = set().currentRow();
        const int n = set().rowCount();
        if (a > 1)
            m_view.previous = m_wordList.value(a - 2);
        if (a < n)
            m_view.next = m_wordList.value(a);
    }
}

void FollowReadingMode::scrolled()
{
    // Skipped while the mode reports busy.
    if (busy())
        return;
    m_view = View();
    // The recorder's recording is freed when the word changes.
    if (ctx().recorder)
        ctx().recorder->FreeRecording();
    showRecord();
    navigation(m_view.previousEnabled, m_view.nextEnabled);
    // Speaks the newly shown word after a short delay.
    playback().speakAfter(10);
    changed();
}

void FollowReadingMode::leave()
{
    // Follow-reading keeps the current row; the test modes pass the row count instead.
    keepWords(set().isEmpty(), std::nullopt, set().currentRow());
}

void FollowReadingMode::pressPrevious()
{
    // The screen's afterScroll() runs only when the set actually moved.
    if (isOpen() && set().prior())
        m_memorising.afterScroll();
}

void FollowReadingMode::pressNext()
{
    if (isOpen() && set().next())
        m_memorising.afterScroll();
}

void FollowReadingMode::pressMark()
{
    if (!isOpen() || set().isEmpty())
        return;
    // The word is shown as marked only if storing the mark succeeded.
    if (set().markCurrent().ok())
        m_view.marked = true;
    changed();
}

// ---------------------------------------------------------------------------------------
// The test pages

WordTestMode::WordTestMode(WordMemorising &screen, QString caption, const IntKey *learned,
                           const IntKey &variantKey)
    : StudyMode(screen, std::move(caption), learned)
    , m_memorising(screen)
    , m_variantKey(variantKey)
{
}

void WordTestMode::showTest(TestLabels &l)
{
    if (const WordRecord *record = set().current()) {
        l.word = record->danCi.value_or(QString());
        l.phonetic = record->yinBiao;
        l.meaning = meaningText(*record);
    }
    showVariant(l);
    questionShown();
}

void WordTestMode::showVariant(TestLabels &l)
{
    // Variant 1 shows only the word, 2 shows the phonetic and the meaning, and 3 hides all three.
    l.showWord = l.variant == 1;
    l.showPhonetic = l.showMeaning = l.variant == 2;
}

void WordTestMode::showTotals(TestLabels &l)
{
    l.total = totalText();
    l.done = doneText();
}

void WordTestMode::chooseVariant(int variant)
{
    TestLabels &l = labels();
    // Out-of-range values are clamped, for example 0 becomes 1 and 5 becomes 3. The stored value
    // is read back by enter().
    l.variant = std::clamp(variant, 1, 3);
    showVariant(l);
    ctx().settings.write(m_variantKey, l.variant);
    changed();
}

// ---------------------------------------------------------------------------------------
// Word by word

WordByWordMode::WordByWordMode(WordMemorising &screen)
    : WordTestMode(screen, QStringLiteral("逐词记忆"), &Keys::WordSteno::Learn_3,
                   Keys::WordSteno::ZC_Learn_Mode)
    , m_countdownTimer(ctx().clock, kCountdownTickMs)
{
    // Connected with the screen as context, so the connection ends with the screen.
    QObject::connect(&m_countdownTimer, &Timer::timeout, &screen, [this] { tick(); });
}

void WordByWordMode::enter()
{
    m_view.prompt = kCountdownPrompt + QString::number(m_countdownLength);
    m_view.variant = std::clamp(ctx().settings.read(m_variantKey), 1, 3);
}

void WordByWordMode::loaded()
{
    showTotals(m_view);
    // A lesson loaded again (取消 at its end) starts at the question, not at the last answer.
    m_view.buttonPage = AskRemember;
    m_view.prompt = kCountdownPrompt + QString::number(m_countdownLength);
    if (!set().isEmpty()) {
        showTest(m_view);
        startCountdown();
    }
}

void WordByWordMode::scrolled()
{
    if (requeueing())
        return;
    showTest(m_view);
    m_view.done = doneText();
    startCountdown();
    playback().speakAfter(10);
    changed();
}

void WordByWordMode::leave()
{
    keepWords(set().isEmpty(), set().rowCount(), std::nullopt);
}

void WordByWordMode::startCountdown()
{
    m_countdownStart = ctx().clock.nowMs();
    // Every question gets 15 seconds, restarted from the current clock time.
    m_countdownLength = 15;
    m_countdownTimer.start(kCountdownTickMs);
}

void WordByWordMode::tick()
{
    // For example, after 15.4 s seconds is 15 and left is 0, so "0" is shown. At 16 s left becomes
    // -1 and the word times out.
    const int seconds = int(((ctx().clock.nowMs() - m_countdownStart) / 1000) % 60);
    const int left = m_countdownLength - seconds;
    if (left < 0) {
        m_countdownTimer.stop();
        m_view.buttonPage = OnlyNext;
        m_view.prompt = kReadAloudPrompt;
        speakNow();
        // On timeout the word is revealed and spoken, and only "next" is offered.
        m_view.showWord = m_view.showPhonetic = m_view.showMeaning = true;
        // Time ran out: the word counts as not remembered.
        judged(false, false);
    } else {
        m_view.prompt = kCountdownPrompt + QString::number(left);
    }
    changed();
}

void WordByWordMode::reveal(ButtonPage buttons, const QString &prompt)
{
    m_view.buttonPage = buttons;
    m_view.prompt = prompt;
    // The countdown stops once the user answers.
    m_countdownTimer.stop();
    m_view.showWord = m_view.showPhonetic = m_view.showMeaning = true;
    speakNow();
    changed();
}

bool WordByWordMode::asking(ButtonPage page) const
{
    // A press counts only while the matching button page is shown, which blocks presses from stale
    // widgets.
    return isOpen() && !set().isEmpty() && m_view.buttonPage == page;
}

void WordByWordMode::pressRemember()
{
    if (asking(AskRemember))
        reveal(AskCorrect, kConfirmPrompt);
}

void WordByWordMode::pressForgot()
{
    if (!asking(AskRemember))
        return;
    // Forgetting is judged the same way as a timeout.
    judged(false, false);
    reveal(OnlyNext, kReadAloudPrompt);
}

void WordByWordMode::pressCorrect()
{
    if (!asking(AskCorrect))
        return;
    // When this reports true the handling ends here and the view is left as it is.
    if (judgedRightEnds(m_view.done,
                        QStringLiteral("在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，"
                                       "点击“取消”则重新开始逐词记忆学习。"),
                        4))
        return;
    // Otherwise the mode moves on and returns to the question with a fresh prompt.
    moveOn(true);
    m_view.buttonPage = AskRemember;
    m_view.prompt = kCountdownPrompt + QString::number(m_countdownLength);
    changed();
}

void WordByWordMode::pressWrong()
{
    if (!asking(AskCorrect))
        return;
    judged(false, false);
    // The labels were already revealed by pressRemember, so only the buttons and prompt change
    // here.
    m_view.buttonPage = OnlyNext;
    m_view.prompt = kReadAloudPrompt;
    speakNow();
    changed();
}

void WordByWordMode::pressNext()
{
    if (!isOpen() || set().isEmpty())
        return;
    m_view.buttonPage = AskRemember;
    m_view.prompt = kCountdownPrompt + QString::number(m_countdownLength);
    // The countdown restarts before moving on.
    startCountdown();
    moveOn(false);
    changed();
}

// ---------------------------------------------------------------------------------------
// Spelling

SpellingMode::SpellingMode(WordMemorising &screen)
    : WordTestMode(screen, QStringLiteral("拼写记忆"), &Keys::WordSteno::Learn_4,
                   Keys::WordSteno::PX_Learn_Mode)
    , m_nextTimer(ctx().clock, 1500)
{
    // moveOnWith() is handed the 1.5-second timer that typedAnswerShown() receives.
    moveOnWith(m_nextTimer);
}

void SpellingMode::focusInput()
{
    // The frame gives the spelling box focus only while it is visible.
    emit m_memorising.focusRequested(WordMemorising::Focus::SpellingInput);
}

void SpellingMode::enter()
{
    m_view.variant = std::clamp(ctx().settings.read(m_variantKey), 1, 3);
}

void SpellingMode::loaded()
{
    m_view.result = NoResult;
    m_view.input.clear();
    showTotals(m_view);
    if (!set().isEmpty()) {
        showTest(m_view);
        focusInput();
    }
}

void SpellingMode::scrolled()
{
    if (requeueing())
        return;
    m_view.result = NoResult;
    m_view.input.clear();
    showTest(m_view);
    m_view.done = doneText();
    playback().speakAfter(10);
    focusInput();
    changed();
}

void SpellingMode::leave()
{
    keepWords(set().isEmpty(), set().rowCount(), std::nullopt);
}

void SpellingMode::enterAnswer()
{
    if (!takesTypedAnswer(m_nextTimer))
        return;
    // Surrounding spaces are ignored; the comparison itself is left to answerMatches().
    const QString answer = m_view.input.trimmed();
    const QString expected = set().current()->danCi.value_or(QString());
    // An empty answer is ignored unless nothingToType() holds for the expected word.
    if (answer.isEmpty() && !nothingToType(expected))
        return;
    const bool right = answerMatches(answer, expected);
    m_view.result = right ? Tick : Cross;
    // Whether the answer is right or wrong, the word, phonetic and meaning are all shown.
    m_view.showWord = m_view.showPhonetic = m_view.showMeaning = true;
    typedAnswerShown(right, m_nextTimer, m_view.done,
                     QStringLiteral("在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                                    "点击“取消”则重新开始拼写记忆学习。"),
                     [this] { hintLater(500); });
}

void SpellingMode::pressSpeak()
{
    speakNow();
    // After speaking, focus returns to the input so typing can go on.
    if (isOpen())
        focusInput();
}
