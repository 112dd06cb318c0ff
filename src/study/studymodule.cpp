/*
 * Holds what every study screen shares: it builds the working set, grid model, playback, optional
 * unfinished store and the two timers from the screen's spec, then runs mode switches, the
 * settings panel and the browse page's bar. Pressing a mode stops and clears every mode, redraws
 * the button pictures, enters the chosen mode and starts the load timer. When that timer fires,
 * every mode is stopped again and the subclass's loadTimerFired reads the lesson while the busy
 * flag is set, after which changed is emitted. The settings setters update the panel in every
 * case, but they write to the ini file and the playback only while not busy, so values shown
 * during start or a load are not stored back. Browse actions act only while the open mode plays
 * hands-free; pressPlay and pressStop switch the bar's enabled controls between the running and
 * stopped states.
 */
#include "studymodule.h"

#include "audio/playback.h"
#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "settings/inifile.h"

#include <algorithm>

namespace {

// Delay between a mode press or lesson change and the load; pressMode emits changed with the
// cleared pages before the load runs.
constexpr int kLoadMs = 200;
constexpr int kHintMs = 2000;
// The same player number studyplayback.cpp uses, so pressPlay's state check looks at the player
// the playback itself drives.
constexpr int kStudyPlayer = 3;

} // namespace

StudyModule::StudyModule(AppContext &context, const StudySpec &spec, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_spec(spec)
    , m_ownDatabases(context.databases ? nullptr : std::make_unique<Databases>())
    , m_databases(context.databases ? *context.databases : *m_ownDatabases)
    , m_set(m_databases, context.codec, spec.tempTable, spec.tempScript, spec.book)
    , m_model(m_set, spec.columns)
    , m_playback(context, *this, spec.scheme)
    , m_store(spec.unfinished
                  ? std::make_unique<UnfinishedStore>(&m_databases, context.settings, *spec.unfinished)
                  : nullptr)
    , m_loadTimer(context.clock, kLoadMs)
    , m_hintTimer(context.clock, kHintMs)
{
    // One load per start, since the timer is stopped first. Busy keeps the panel setters driven by
    // the load from writing settings back. Every mode is stopped first so that none of their
    // timers runs against a set being replaced.
    connect(&m_loadTimer, &Timer::timeout, this, [this] {
        m_loadTimer.stop();
        m_busy = true;
        for (const auto &mode : m_modes)
            mode->stop();
        loadTimerFired();
        m_busy = false;
        emit changed();
    });
    // One-shot as well; hintDue by default emits lessonHintRequested.
    connect(&m_hintTimer, &Timer::timeout, this, [this] {
        m_hintTimer.stop();
        hintDue();
    });
}

StudyModule::~StudyModule() = default;

quint64 StudyModule::randomSeed() const
{
    return m_ctx.random();
}

QString StudyModule::positionText() const
{
    // The set's current row is 1-based, so the third of twenty records gives "3/20".
    return QString::number(m_set.currentRow()) + u'/' + QString::number(m_set.total());
}

// ---------------------------------------------------------------------------------------
// Host

void StudyModule::start()
{
    // Busy spans startScreen too, so the stored values it puts on the panel are shown without
    // being written again.
    m_busy = true;
    StudyView &v = panel();
    v.foreignCountCaption = QStringLiteral("意语发音次数:");
    m_lesson = readCurrentLesson(m_ctx.settings, m_spec.keys.lesson, m_spec.book);
    v.lessonLabel = m_lesson.lesson;
    if (m_ctx.catalogue)
        m_ctx.catalogue->OpenSelectBook_DBFile(m_spec.book, m_lesson.book);
    // A stored tempo of 70 shows as 50; the range is -50 … 50.
    v.speed = std::clamp(m_ctx.state.tempo, -50, 50);

    startScreen();

    m_busy = false;
    // The hint balloon comes 2 s after start, and only while the context still has hints to give.
    if (m_ctx.state.lessonHintCount > 0)
        m_hintTimer.start(kHintMs);
    emit changed();
}

void StudyModule::openFirstMode(const QString &finishedText)
{
    // Progress 0 opens mode 1. Progress 1 opens the saved unfinished mode if it is a real button;
    // with 3 modes and a saved mode of 4, no mode is pressed. Progress 2 opens mode 1 with every
    // button shown completed and a warning naming the lesson. Any other value presses nothing.
    const int modes = int(m_modes.size());
    const int finishProgress = m_store->finishProgress();
    const int mode = m_store->unfinishedMode();
    if (finishProgress == 0) {
        pressMode(1);
    } else if (finishProgress == 1) {
        if (mode >= 1 && mode <= modes)
            pressMode(mode);
    } else if (finishProgress == 2) {
        pressMode(1);
        // Must follow pressMode, which redraws the pictures; in the other order the completed
        // pictures would be overwritten.
        allModesCompleted();
        emit changed();
        m_ctx.messenger.inform(Product::caption() + Product::hintTitle(), m_lesson.lesson + finishedText,
                               Messenger::Icon::Warning);
    }
}

void StudyModule::release()
{
    // The open mode is told first, while its state is intact; then the screen's timers, pending
    // speech and each mode's timers stop.
    currentMode().leave();
    m_loadTimer.stop();
    m_hintTimer.stop();
    m_playback.cancelSpeak();
    for (const auto &mode : m_modes)
        mode->stop();
}

// ---------------------------------------------------------------------------------------
// Modes

void StudyModule::addMode(std::unique_ptr<StudyMode> mode)
{
    // Buttons are numbered from 1 in the order modes are added, and the picture list grows with
    // them.
    mode->m_number = int(m_modes.size()) + 1;
    m_modes.push_back(std::move(mode));
    panel().modePictures.resize(qsizetype(m_modes.size()));
}

QStringList StudyModule::modeCaptions() const
{
    QStringList captions;
    for (const auto &mode : m_modes)
        captions << mode->caption();
    return captions;
}

void StudyModule::pressMode(int button)
{
    // Buttons outside 1 … the mode count are ignored.
    if (button < 1 || button > int(m_modes.size()))
        return;
    // Checked before the page changes below, so this asks whether the page being left plays
    // hands-free.
    if (showingAutoPlayPage() && m_playback.autoPlaying())
        pressStop();
    // Every mode is stopped and cleared, not only the one being left, since every page starts
    // blank.
    for (const auto &mode : m_modes) {
        mode->stop();
        mode->clear();
    }
    StudyView &v = panel();
    v.page = button - 1;
    v.gridBound = false;
    for (std::size_t i = 0; i < m_modes.size(); ++i) {
        const IntKey *learned = m_modes[i]->learnedKey();
        // Pressing button 2 with mode 1 learned and mode 3 not gives pictures 2, 1, 0: the opened
        // mode shows active even when learned.
        v.modePictures[qsizetype(i)] =
            int(i) == v.page ? 1 : (learned && m_ctx.settings.read(*learned) != 0 ? 2 : 0);
    }
    // Enter, then modeEntered, then the load timer: the mode's words arrive only after the timer
    // fires.
    currentMode().enter();
    modeEntered();
    m_loadTimer.start(kLoadMs);
    emit changed();
}

void StudyModule::afterScroll()
{
    currentMode().scrolled();
}

void StudyModule::allModesCompleted()
{
    panel().modePictures.fill(2);
}

// A new lesson is stored, any hands-free run is stopped, and the lesson is read again through the
// load timer.
void StudyModule::applyLesson(const LessonSelection &selection)
{
    m_lesson = selection.lesson();
    panel().lessonLabel = m_lesson.lesson;
    selection.store(m_ctx.settings, m_spec.keys.lesson);
    if (m_playback.autoPlaying())
        pressStop();
    m_loadTimer.start();
    emit changed();
}

std::optional<WordEntry> StudyModule::currentWord() const
{
    // Empty when the set has no current record; a missing word or meaning becomes an empty string.
    const WordRecord *record = m_set.current();
    if (!record)
        return std::nullopt;
    return WordEntry{record->danCi.value_or(QString()), record->yinBiao, record->ciXing,
                     record->ciYi.value_or(QString())};
}

// ---------------------------------------------------------------------------------------
// Study settings panel

void StudyModule::setSpeed(int position)
{
    // The panel always shows the clamped value; only outside a load does it become the stored and
    // live tempo.
    panel().speed = std::clamp(position, -50, 50);
    if (!m_busy) {
        m_ctx.state.tempo = panel().speed;
        m_ctx.settings.write(Keys::SystemSet::ZvTTSSpeed_A, panel().speed);
    }
    emit changed();
}

void StudyModule::setForeignCount(int count)
{
    // shownCount turns the raw count into the one the panel shows, and that shown value is what
    // gets stored and given to the playback.
    panel().foreignCount = StudyPlayback::shownCount(count);
    if (!m_busy) {
        m_ctx.settings.write(m_spec.keys.foreignCount, panel().foreignCount);
        m_playback.setForeignLeft(panel().foreignCount);
    }
    emit changed();
}

void StudyModule::setChineseCount(int count)
{
    panel().chineseCount = StudyPlayback::shownCount(count);
    if (!m_busy) {
        m_ctx.settings.write(m_spec.keys.chineseCount, panel().chineseCount);
        m_playback.setChineseLeft(panel().chineseCount);
    }
    emit changed();
}

void StudyModule::setInterval(int seconds)
{
    panel().interval = StudyPlayback::shownPause(seconds);
    if (!m_busy)
        m_ctx.settings.write(m_spec.keys.interval, panel().interval);
    emit changed();
}

void StudyModule::setSpeakChinese(bool on)
{
    panel().speakChinese = on;
    if (!m_busy)
        m_ctx.settings.write(m_spec.keys.speakChinese, on);
    emit changed();
}

void StudyModule::setRandomOrder(bool on)
{
    panel().randomOrder = on;
    if (!m_busy) {
        m_ctx.settings.write(m_spec.keys.randomOrder, on);
        // A changed order reloads the lesson so it takes effect; not while busy, because a load is
        // already reading the set.
        m_loadTimer.start();
    }
    emit changed();
}

void StudyModule::setMute(bool on)
{
    panel().mute = on;
    if (!m_busy)
        m_ctx.settings.write(m_spec.keys.mute, on);
    emit changed();
}

void StudyModule::showStoredSettings()
{
    const IniFile &ini = m_ctx.settings;
    const StudyKeys &k = m_spec.keys;
    StudyView &v = panel();
    v.foreignCount = StudyPlayback::shownCount(ini.read(k.foreignCount));
    v.chineseCount = StudyPlayback::shownCount(ini.read(k.chineseCount));
    v.interval = StudyPlayback::shownPause(ini.read(k.interval));
    // The playback's remaining counts follow what the panel now shows.
    m_playback.setForeignLeft(v.foreignCount);
    m_playback.setChineseLeft(v.chineseCount);
    // Opens all four controls again after a test closed them.
    v.countsEnabled = v.speakChineseEnabled = v.randomOrderEnabled = v.muteEnabled = true;
    v.speakChinese = ini.read(k.speakChinese);
    v.randomOrder = ini.read(k.randomOrder);
    v.mute = ini.read(k.mute);
}

void StudyModule::countsOfOne()
{
    StudyView &v = panel();
    v.foreignCount = v.chineseCount = 1;
    v.countsEnabled = false;
}

void StudyModule::showTestSettings(bool oneEach)
{
    StudyView &v = panel();
    if (oneEach) {
        // With oneEach the counts show 1 and closed and the pause 1 s; in every case Chinese
        // speech and mute show off with their boxes closed. Nothing is written, so the stored
        // choices stay.
        countsOfOne();
        v.interval = 1;
    }
    v.speakChinese = v.speakChineseEnabled = false;
    v.mute = v.muteEnabled = false;
}

// ---------------------------------------------------------------------------------------
// Loading

bool StudyModule::onTodayReview() const
{
    return m_lesson.lesson == CourseCatalogue::todayReviewName();
}

UnfinishedStore::Question StudyModule::resumeQuestion(int mode) const
{
    // Today's review is never offered a resume.
    if (onTodayReview())
        return UnfinishedStore::Question::None;
    const UnfinishedStore::Question question = m_store->questionFor(mode);
    // A lesson changed since it was left (the learner's own words edited or deleted) starts
    // afresh: the saved words are no longer all in it.
    if (question != UnfinishedStore::Question::None &&
        !m_store->fitsLesson(m_spec.sourceName, m_lesson.lesson, m_ctx.codec))
        return UnfinishedStore::Question::None;
    return question;
}

void StudyModule::loadLesson(quint64 seed)
{
    // The panel's random-order box decides the order; the seed makes the shuffle come from the
    // context's random source.
    m_set.load(m_spec.sourceName, m_lesson.lesson, panel().randomOrder, seed);
    m_model.refresh();
    // A lesson with nothing in it (the learner's own, emptied or deleted since it was chosen):
    // point at the lesson choice rather than leave empty pages to puzzle over.
    if (m_set.isEmpty() && !onTodayReview())
        hintDue();
}

// ---------------------------------------------------------------------------------------
// Record moves

QByteArray StudyModule::recording(SoundKind kind) const
{
    return m_set.recording(kind);
}

bool StudyModule::speechMuted() const
{
    // panel() is a non-const virtual, so const callers reach it through a cast; it is only read
    // here.
    return const_cast<StudyModule *>(this)->panel().mute;
}

int StudyModule::speechTempo() const
{
    return const_cast<StudyModule *>(this)->panel().speed;
}

void StudyModule::toFirstRecord()
{
    // The open mode is told only when the set really moved.
    if (m_set.first())
        afterScroll();
}

void StudyModule::toNextRecord()
{
    if (m_set.next())
        afterScroll();
}

void StudyModule::browseNavigation(bool &previous, bool &next) const
{
    // The first record is checked before the last, so a position at the first record always
    // reports previous off and next on.
    if (m_set.atFirst()) {
        previous = false;
        next = true;
    } else if (m_set.atLast()) {
        previous = true;
        next = false;
    } else {
        previous = next = true;
    }
}

void StudyModule::speakNow()
{
    // The current record's foreign recording, with the panel's mute and speed.
    m_playback.PlayRecordSound(SoundKind::Foreign, panel().mute, panel().speed);
}

// ---------------------------------------------------------------------------------------
// Browse

void StudyModule::pressPlay()
{
    // Ignored unless the open mode plays hands-free, the set has records and no run is going.
    if (!browsing() || m_set.isEmpty() || m_playback.autoPlaying())
        return;
    // A sound still playing is cut off here; the end this brings must not count as the end
    // of the new cycle's first sound.
    if (m_ctx.soundPlay && m_ctx.soundPlay->GetState(kStudyPlayer) == SoundPlay::Playing)
        m_playback.stopAutoPlay();
    StudyView &v = panel();
    // While a run goes, only Stop is enabled; moving or changing settings by hand would disturb
    // the cycle.
    v.playEnabled = false;
    v.previousEnabled = false;
    v.nextEnabled = false;
    v.stopEnabled = true;
    v.settingsEnabled = false;
    // A delayed speak left from a move would otherwise start over the cycle's first sound.
    m_playback.cancelSpeak();
    focusBrowse();
    m_playback.startAutoPlay();
    emit changed();
}

void StudyModule::pressStop()
{
    StudyView &v = panel();
    v.playCaption = QStringLiteral("播 放"); // the caption it had before the run
    v.playEnabled = true;
    v.stopEnabled = false;
    // Previous and Next open again according to where the run stopped.
    browseNavigation(v.previousEnabled, v.nextEnabled);
    v.settingsEnabled = true;
    m_playback.stopAutoPlay();
    focusBrowse();
    emit changed();
}

void StudyModule::pressStep(bool forward)
{
    if (!browsing() || m_playback.autoPlaying())
        return;
    // afterScroll follows even when the move failed at either end.
    if (forward)
        m_set.next();
    else
        m_set.prior();
    afterScroll();
    focusBrowse();
}

void StudyModule::gridMoved(int row)
{
    // Nothing happens when the grid only reports the row the set is already on, so a move driven
    // by the set is not handled twice.
    if (browsing() && row != m_set.currentRow() && m_set.moveTo(row))
        afterScroll();
}

void StudyModule::gridClicked(int row)
{
    if (!browsing())
        return;
    // The first click on a row only remembers it; a second click on the same row speaks it again
    // at once.
    if (row == m_lastGridRow) {
        m_playback.cancelSpeak();
        speakNow();
    } else {
        m_lastGridRow = row;
    }
}
