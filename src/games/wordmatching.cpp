/*
 * Plays word matching on WordGame's timers. The load timer reads the lesson into "SoundTemp",
 * copies it to "WordTemp" and starts the deal. Each deal moves up to kRows words from "WordTemp"
 * onto a page, with shuffled meanings and icons. clickLabel pairs a first and a second selection
 * by tag and records a line for each match. A full page starts the next-page timer, which deals
 * again, or, once no words are left, the game-over timer. The inherited countdown, on time-out,
 * restarts the load timer and so the lesson.
 */
#include "wordmatching.h"

#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "settings/inifile.h"

namespace {
// kDealMs makes the deal follow the load at once. The other two are the pauses after a page's last
// match before the next page or the win.
constexpr int kDealMs = 1;
constexpr int kNextPageMs = 1500;
constexpr int kWonMs = 1500;

// Builds a random order of 1 … n by taking a random remaining number each step. For n = 3:
// random() % 3 = 1 takes 2, leaving [1, 3]; % 2 = 0 takes 1; 3 is left, giving [2, 1, 3]. n = 0
// gives an empty list.
QList<int> drawOrder(AppContext &context, int n)
{
    QList<int> numbers;
    for (int i = 1; i <= n; ++i)
        numbers << i;
    QList<int> order;
    while (!numbers.isEmpty())
        order << numbers.takeAt(int(context.random() % quint64(numbers.size())));
    return order;
}
} // namespace

WordMatching::WordMatching(AppContext &context, QObject *parent)
    : WordGame(context, Keys::Game02, ModuleKind::WordMatching, kDealMs, kWonMs, parent)
    , m_sounds(*context.databases, context.codec, QStringLiteral("SoundTemp"),
               Schema::wordTempScript(QStringLiteral("SoundTemp")))
    , m_words(*context.databases, context.codec, QStringLiteral("WordTemp"), Schema::wordTempScript())
    , m_nextPageTimer(context.clock, kNextPageMs, this)
{
    // The base connects only the countdown and hint timers; these handlers are this game's.
    connect(&m_loadTimer, &Timer::timeout, this, &WordMatching::Timer1Timer);
    connect(&m_dealTimer, &Timer::timeout, this, &WordMatching::Timer2Timer);
    connect(&m_nextPageTimer, &Timer::timeout, this, &WordMatching::Timer3Timer);
    connect(&m_gameOverTimer, &Timer::timeout, this, &WordMatching::Timer5Timer);
}

WordMatching::~WordMatching() = default;

void WordMatching::start()
{
    // Set around startCommon and the load timer's start, so box setters that fire meanwhile are
    // ignored.
    m_initialising = true;
    startCommon();
    m_view.iconsVisible = m_bar.showIcons;
    m_loadTimer.start();
    m_initialising = false;
    // The lesson hint runs only while the shared state's count is above zero.
    if (m_ctx.state.lessonHintCount > 0)
        m_hintTimer.start();
    emit changed();
}

void WordMatching::release()
{
    // The next-page timer is this class's own, so stopTimers does not reach it.
    stopTimers();
    m_nextPageTimer.stop();
    m_view.lines.clear();
    m_sounds.clear();
    m_words.clear();
}

void WordMatching::showIcons(bool on)
{
    m_view.iconsVisible = on;
}

void WordMatching::Timer1Timer()
{
    m_loadTimer.stop();
    // A lesson chosen while a page or the game was ending starts afresh, on its first page.
    m_nextPageTimer.stop();
    m_gameOverTimer.stop();
    // Re-enables the boxes, including the no-time-limit box that setNoTimeLimit disables.
    m_bar.soundHintsEnabled = true;
    m_bar.showIconsEnabled = true;
    m_bar.noTimeLimitEnabled = true;
    refillGauge();

    const bool random = m_ctx.settings.read(Keys::Game02.RandomOrder);
    m_sounds.load(DbName::WordData, m_lesson.lesson, random, m_ctx.random());
    m_total = m_sounds.total();
    // "WordTemp" starts as a copy of the whole lesson. Deals remove rows only from it, so
    // "SoundTemp" keeps every word for speakWord.
    m_ctx.databases->copyTable(DbName::Memory, m_sounds.table(), DbName::Memory, m_words.table());
    m_words.reload();
    // Page 0 here makes the first deal page 1.
    m_view.page = 0;
    m_dealTimer.start();
    emit changed();
}

void WordMatching::clearLabels()
{
    for (Label &label : m_view.labels)
        label = Label();
}

void WordMatching::Timer2Timer()
{
    m_dealTimer.stop();
    // The time limit is per page: each deal refills m_remaining.
    m_remaining = m_gameTime;
    clearLabels();

    // A lesson of 16 words deals pages of 7, 7 and 2.
    const int n = std::min(kRows, m_words.rowCount());
    // Two separate shuffles. iconOrder gives each pair its icon record, so the word and the
    // meaning show the same icon. meaningOrder places the meanings in the right column.
    const QList<int> iconOrder = drawOrder(m_ctx, n);
    const QList<int> meaningOrder = drawOrder(m_ctx, n);
    m_countdownTimer.stop();
    refillGauge();

    for (int b = 1; b <= n; ++b) {
        // Each pass takes the first remaining row of "WordTemp" and then removes it.
        m_words.first();
        const WordRecord &record = *m_words.current();
        Label &word = m_view.labels[std::size_t(b - 1)];
        word.text = record.danCi.value_or(QString());
        word.tag = b;
        word.icon = iconOrder[b - 1];
        // For b = 1 with meaningOrder[0] = 4, the meaning goes to index 7 + 4 - 1 = 10, i.e.
        // LabText_11.
        Label &meaning = m_view.labels[std::size_t(kRows + meaningOrder[b - 1] - 1)];
        meaning.text = record.ciYi.value_or(QString());
        meaning.tag = b;
        meaning.icon = iconOrder[b - 1];
        m_words.removeCurrent();
    }
    m_view.pairs = n;
    ++m_view.page;

    // The countdown was stopped above. Clearing m_started lets the page's first click start it
    // again.
    m_started = false;
    m_selected = false;
    m_selectedLabel = 0;
    m_selectedTag = 0;
    m_view.lines.clear();
    emit changed();
}

void WordMatching::resetUnmatched()
{
    // Only unmatched labels lose their highlight; matched labels (tag -1) stay blue and bold.
    for (Label &label : m_view.labels) {
        if (label.tag > 0) {
            label.blue = false;
            label.bold = false;
        }
    }
}

void WordMatching::speakWord(const QString &word)
{
    if (!m_bar.speakWord)
        return;
    // Finds the word in "SoundTemp" by its text, taking the first row that matches. moveTo is
    // 1-based, hence i + 1.
    for (int i = 0; i < m_sounds.rowCount(); ++i) {
        if (m_sounds.at(i).danCi.value_or(QString()) == word) {
            m_sounds.moveTo(i + 1);
            speak(m_sounds.recording(SoundKind::Foreign));
            return;
        }
    }
}

void WordMatching::clickLabel(int index)
{
    if (index < 1 || index > kLabels)
        return;
    Label &label = m_view.labels[std::size_t(index - 1)];
    // Matched, empty and textless labels ignore clicks and do not start the countdown.
    if (label.tag == kMatched || label.tag == 0 || label.text.isEmpty())
        return;
    firstClick();
    // Labels 1 … 7 are words and 8 … 14 are meanings.
    const bool isWord = index <= kRows;

    if (!m_selected) {
        m_selected = true;
        m_selectedLabel = index;
        m_selectedTag = label.tag;
        label.blue = true;
        label.bold = true;
        if (isWord)
            speakWord(label.text);
        emit changed();
        return;
    }

    m_selected = false;
    // Clicking the selected label again deselects it with the fail sound.
    if (index == m_selectedLabel) {
        resetUnmatched();
        m_selectedLabel = 0;
        m_selectedTag = 0;
        hintSound(QStringLiteral("Fail.wav"), false);
    } else if (label.tag == m_selectedTag) {
        if (isWord)
            speakWord(label.text);
        label.blue = true;
        label.bold = true;
        const int wordIndex = isWord ? index : m_selectedLabel;
        const int meaningIndex = isWord ? m_selectedLabel : index;
        m_view.labels[std::size_t(wordIndex - 1)].tag = kMatched;
        m_view.labels[std::size_t(meaningIndex - 1)].tag = kMatched;
        // A meaning index of 11 is stored as meaning row 4.
        m_view.lines << Line{wordIndex, meaningIndex - kRows};
        m_selectedLabel = 0;
        m_selectedTag = 0;
        hintSound(QStringLiteral("OK.wav"), false);
        // Judged here, at the match, and not whenever the lines are drawn: a resize must not
        // end a page twice.
        if (m_view.lines.size() == m_view.pairs)
            pageComplete();
    } else {
        resetUnmatched();
        m_selectedLabel = 0;
        m_selectedTag = 0;
        hintSound(QStringLiteral("Fail.wav"), false);
    }
    emit changed();
}

void WordMatching::pageComplete()
{
    // After the last page the game-over timer runs without the pass sound. Otherwise the pass
    // sound plays on player 2 and the next page follows.
    if (m_words.rowCount() == 0) {
        m_gameOverTimer.start();
        return;
    }
    endSound(2, QStringLiteral("pass.wav"));
    m_nextPageTimer.start();
}

void WordMatching::Timer3Timer()
{
    m_nextPageTimer.stop();
    m_dealTimer.start();
}

void WordMatching::Timer5Timer()
{
    // Clears the board and stops the countdown. changed is emitted before the message, so the
    // cleared board is rendered first.
    m_gameOverTimer.stop();
    clearLabels();
    m_view.lines.clear();
    m_view.pairs = 0;
    m_countdownTimer.stop();
    refillGauge();
    endSound(2, QStringLiteral("Win.wav"));
    emit changed();
    m_ctx.messenger.inform(Product::title(),
                           QStringLiteral("恭喜顺利过关，继续努力哦！\n\n请选择单词内容，继续进行游戏。"),
                           Messenger::Icon::Information);
}
