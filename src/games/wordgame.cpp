/*
 * Holds the state and timers that both word games share. startCommon reads the lesson and the
 * settings into the bar and loads up to kIcons icons; the subclass's own load, deal and game-over
 * handlers then drive a round. The box setters write each change back to the settings and emit
 * changed, but do nothing while m_initialising is set. The countdown only starts at the first
 * click of a round and lowers m_remaining into the gauge once per tick. At zero it plays the
 * time-out sound, tells the learner, refills the gauge and restarts the load timer, so the lesson
 * begins again.
 */
#include "wordgame.h"

#include "audio/effects.h"
#include "audio/playback.h"
#include "audio/soundfield.h"
#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "settings/inifile.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// Delays in milliseconds. With kCountdownMs each tick of the countdown is one second of
// m_remaining.
constexpr int kLoadMs = 1;
constexpr int kCountdownMs = 1000;
constexpr int kHintMs = 2000;
} // namespace

WordGame::WordGame(AppContext &context, const Keys::GameKeys &keys, ModuleKind module, int dealMs, int endMs,
                   QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_keys(keys)
    , m_loadTimer(context.clock, kLoadMs, this)
    , m_dealTimer(context.clock, dealMs, this)
    , m_countdownTimer(context.clock, kCountdownMs, this)
    , m_gameOverTimer(context.clock, endMs, this)
    , m_hintTimer(context.clock, kHintMs, this)
    , m_module(module)
{
    // Only the countdown and hint timers are handled here. The subclass connects the load, deal
    // and game-over timers, and the deal and game-over intervals come from its constructor
    // arguments.
    connect(&m_countdownTimer, &Timer::timeout, this, &WordGame::Timer4Timer);
    connect(&m_hintTimer, &Timer::timeout, this, &WordGame::Timer_HintTimer);
}

WordGame::~WordGame() = default;

QByteArray WordGame::icon(int record) const
{
    // Records are 1-based: record 1 gives m_icons[0]. Zero, a negative record or one above the
    // loaded count gives an empty array.
    return record >= 1 && record <= m_icons.size() ? m_icons.at(record - 1) : QByteArray();
}

void WordGame::startCommon()
{
    // The games' own lesson record falls back to the first word lesson: the course's first
    // sentence book holds no words, and a word game on it would only report a missing book.
    m_lesson = readCurrentLesson(m_ctx.settings, m_keys.Lesson, BookKind::Word);
    m_bar.lessonLabel = m_lesson.lesson;
    // The lesson is read first because the book to open comes from it. Without a catalogue no book
    // is opened.
    if (m_ctx.catalogue)
        m_ctx.catalogue->OpenSelectBook_DBFile(BookKind::Word, m_lesson.book);

    m_bar.speakWord = m_ctx.settings.read(m_keys.SpeakForeignlanguage);
    m_bar.showIcons = m_ctx.settings.read(m_keys.ICOTS);
    m_bar.soundHints = m_ctx.settings.read(m_keys.SoundTS);
    m_gameTime = m_ctx.settings.read(m_keys.GameTime);
    // The gauge's maximum and value both equal the game time, so it starts full.
    m_remaining = m_gameTime;
    m_bar.gaugeMax = m_gameTime;
    m_bar.gaugeValue = m_gameTime;
    // The shared tempo is clamped into the slider's range of -50 … 50.
    m_bar.speed = std::clamp(m_ctx.state.tempo, -50, 50);
    m_bar.noTimeLimitEnabled = true;
    readIcons();
}

void WordGame::readIcons()
{
    // Cleared first, so a missing database or a failed query leaves no icons from an earlier
    // start.
    m_icons.clear();
    if (!m_ctx.databases)
        return;
    Query query(*m_ctx.databases, DbName::ResourceData, QStringLiteral("select ICO from ICO order by rowid"));
    if (!query.open().ok())
        return;
    // Rows come in rowid order, so record n is the nth row. Reading stops at kIcons (15) however
    // many rows the table holds.
    while (query.next() && m_icons.size() < kIcons)
        m_icons << query.blob(QStringLiteral("ICO"));
}

void WordGame::stopTimers()
{
    for (Timer *t : {&m_loadTimer, &m_dealTimer, &m_countdownTimer, &m_gameOverTimer, &m_hintTimer})
        t->stop();
}

void WordGame::refillGauge()
{
    // GameTime is read again, so a changed setting shows at the next refill. m_remaining is left
    // alone here; the subclass's deal resets it.
    m_gameTime = m_ctx.settings.read(m_keys.GameTime);
    m_bar.gaugeMax = m_gameTime;
    m_bar.gaugeValue = m_gameTime;
}

void WordGame::firstClick()
{
    // The countdown starts only once per round. The subclass clears m_started when it deals a new
    // page.
    if (m_started)
        return;
    m_started = true;
    m_countdownTimer.start();
}

void WordGame::hintSound(const QString &name, bool stopFirst)
{
    // Hint sounds play on player 1 only while the sound-hints box is ticked.
    if (!m_bar.soundHints || !m_ctx.soundPlay)
        return;
    EffectSound::play(*m_ctx.soundPlay, 1, name, EffectSound::Check::None,
                      stopFirst ? EffectSound::Before::StopAndClose : EffectSound::Before::Nothing);
}

void WordGame::endSound(int player, const QString &name)
{
    // Unlike hintSound, this ignores the box.
    if (m_ctx.soundPlay)
        EffectSound::play(*m_ctx.soundPlay, player, name, EffectSound::Check::IfExists,
                          EffectSound::Before::Stop);
}

void WordGame::speak(const QByteArray &recording)
{
    if (m_ctx.soundPlay)
        PlaySoundField(*m_ctx.soundPlay, 3, recording, 100, double(m_bar.speed));
}

// Zeroes the gauge and stores the choice in the settings. It then starts the load timer; the
// subclass's load handler reads the new lesson when the timer fires.
void WordGame::applyLesson(const LessonSelection &selection)
{
    m_lesson = selection.lesson();
    m_bar.lessonLabel = m_lesson.lesson;
    m_bar.gaugeValue = 0;
    selection.store(m_ctx.settings, m_keys.Lesson);
    if (m_ctx.soundPlay) {
        // Stopping and closing player 3 silences a word of the old lesson that is still playing.
        m_ctx.soundPlay->Stop(3);
        m_ctx.soundPlay->Close(3);
    }
    m_loadTimer.start();
    emit changed();
}

void WordGame::setSpeakWord(bool on)
{
    // While start() has m_initialising set, calls are ignored, so nothing is written back to the
    // settings during startup.
    if (m_initialising)
        return;
    m_bar.speakWord = on;
    m_ctx.settings.write(m_keys.SpeakForeignlanguage, on);
    emit changed();
}

void WordGame::setSoundHints(bool on)
{
    if (m_initialising)
        return;
    m_bar.soundHints = on;
    m_ctx.settings.write(m_keys.SoundTS, on);
    emit changed();
}

void WordGame::setShowIcons(bool on)
{
    if (m_initialising)
        return;
    m_bar.showIcons = on;
    m_ctx.settings.write(m_keys.ICOTS, on);
    showIcons(on);
    emit changed();
}

void WordGame::setNoTimeLimit(bool on)
{
    if (m_initialising)
        return;
    m_bar.noTimeLimit = on;
    // Turning the box on also disables it, stops the countdown and refills the gauge. Turning it
    // off only clears the flag; the countdown is not restarted here.
    if (on) {
        m_bar.noTimeLimitEnabled = false;
        m_countdownTimer.stop();
        refillGauge();
    }
    emit changed();
}

void WordGame::setSpeed(int position)
{
    // Neither stored in the settings nor announced through changed. The next speak() picks the
    // value up.
    m_bar.speed = std::clamp(position, -50, 50);
}

void WordGame::Timer4Timer()
{
    // Stops itself once the shared state shows another module.
    if (m_ctx.state.moduleKind != int(m_module)) {
        m_countdownTimer.stop();
        return;
    }
    // Ticks are ignored while there is no time limit, but the timer keeps running.
    if (m_bar.noTimeLimit)
        return;
    // With GameTime 60, sixty ticks take m_remaining from 60 to 0. The 61st tick finds 0 and ends
    // the round.
    if (m_remaining > 0) {
        --m_remaining;
        m_bar.gaugeValue = m_remaining;
        emit changed();
        return;
    }
    m_countdownTimer.stop();
    endSound(1, QStringLiteral("WRONG.wav"));
    m_ctx.messenger.inform(Product::title(), QStringLiteral("到时间了，要加油哦！确定后将会重新开始。"),
                           Messenger::Icon::Warning);
    refillGauge();
    // The load handler reloads the lesson from its first page.
    m_loadTimer.start();
    emit changed();
}

void WordGame::Timer_HintTimer()
{
    // Stopping the timer makes the hint a single shot.
    m_hintTimer.stop();
    emit lessonHintRequested();
}
