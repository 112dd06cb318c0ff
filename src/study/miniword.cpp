/*
 * Runs the mini word window's hands-free study of one lesson. show() reads the stored lesson
 * (binding its book) and the settings, starts a lesson-menu build and arms the load timer. The
 * timer's timeout loads the "WordMiniTemp" working set, shows the first word and starts the
 * playback, which then steps through the words via the StudyScreen overrides, wrapping from the
 * last to the first. Pop-up menu items flip flags and write settings. The lesson menu tree is
 * built on a worker thread and delivered back by a queued call, and m_building with
 * m_rebuildPending keeps to one build at a time.
 */
#include "miniword.h"

#include "base/appcontext.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

namespace {

constexpr int kLoadMs = 1;
constexpr int kHintMs = 2000;

} // namespace

MiniWord::MiniWord(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ownDatabases(context.databases ? nullptr : std::make_unique<Databases>())
    , m_databases(context.databases ? *context.databases : *m_ownDatabases)
    , m_set(m_databases, context.codec, QStringLiteral("WordMiniTemp"),
            Schema::wordTempScript(QStringLiteral("WordMiniTemp")))
    , m_playback(context, *this, kMiniWordScheme)
    , m_loadTimer(context.clock, kLoadMs)
    , m_hintTimer(context.clock, kHintMs)
{
    connect(&m_loadTimer, &Timer::timeout, this, &MiniWord::Timer1Timer);
    connect(&m_hintTimer, &Timer::timeout, this, &MiniWord::Timer_HintTimer);
}

MiniWord::~MiniWord()
{
    // The worker holds a pointer to m_databases, which may be owned by this object; waiting keeps
    // the thread from outliving it.
    if (m_worker)
        m_worker->wait();
}

int MiniWord::speechTempo() const
{
    return m_ctx.state.tempo;
}

QByteArray MiniWord::recording(SoundKind kind) const
{
    return m_set.recording(kind);
}

// ---------------------------------------------------------------------------------------
// Showing and closing

void MiniWord::readNames()
{
    m_lesson = readCurrentLesson(m_ctx.settings, Keys::MiniWord::Lesson, BookKind::Word);
    // The book bound here is the one the next load reads from.
    if (m_ctx.catalogue)
        m_ctx.catalogue->OpenSelectBook_DBFile(BookKind::Word, m_lesson.book);
}

void MiniWord::readSettings()
{
    m_playback.setForeignLeft(m_ctx.settings.read(Keys::MiniWord::ZvSpeakCiShu));
    m_playback.setChineseLeft(m_ctx.settings.read(Keys::MiniWord::ChiSpeakCiShu));
    m_speakChinese = m_ctx.settings.read(Keys::MiniWord::SpeakChinese);
    m_randomOrder = m_ctx.settings.read(Keys::MiniWord::RandomOrder);
    m_mute = m_ctx.settings.read(Keys::MiniWord::Mute);
}

void MiniWord::show()
{
    m_showing = true;
    m_ctx.state.moduleKind = int(ModuleKind::MiniWord);
    // readNames() comes before the build because the worker copies m_lesson for its check marks.
    readNames();
    startLessonMenuBuild();
    readSettings();
    m_ctx.state.autoSpeak = true;
    // The lesson loads on the timer's timeout, after show() has returned, not inside it.
    m_loadTimer.start(kLoadMs);
    if (m_ctx.state.lessonHintCount > 0)
        m_hintTimer.start(kHintMs);
    emit changed();
}

void MiniWord::close()
{
    // A second close, or a close before any show, does nothing.
    if (!m_showing)
        return;
    m_showing = false;
    m_hintTimer.stop();
    m_loadTimer.stop();
    m_playback.clearAutoSpeak();
    emit changed();
}

void MiniWord::clearLabels()
{
    m_view = View();
}

void MiniWord::Timer1Timer()
{
    // Stopping first makes the timer fire once per start. A failed load leaves an empty set, and
    // showRecord() then clears the labels; m_ctx.random() supplies the shuffle's seed.
    m_loadTimer.stop();
    m_set.load(DbName::WordData, m_lesson.lesson, m_randomOrder, m_ctx.random());
    m_set.first();
    showRecord();
    if (m_ctx.state.autoSpeak)
        m_playback.AutoSpeakTimer01().start(1);
}

void MiniWord::showRecord()
{
    if (const WordRecord *record = m_set.current()) {
        m_view.word = record->danCi.value_or(QString());
        m_view.meaning = meaningText(*record);
    } else {
        clearLabels();
    }
    emit changed();
}

void MiniWord::toFirstRecord()
{
    m_set.first();
    showRecord();
}

void MiniWord::toNextRecord()
{
    // Example: with 3 words at row 3 the next word is row 1; this wrap is why atLastRecord() never
    // reports an end.
    if (m_set.atLast())
        m_set.first();
    else
        m_set.next();
    showRecord();
}

void MiniWord::Timer_HintTimer()
{
    m_hintTimer.stop();
    if (m_showing)
        emit hintRequested();
}

// ---------------------------------------------------------------------------------------
// Pop-up menu

MiniWord::MenuState MiniWord::menuState() const
{
    MenuState s;
    // Auto play is offered only while nothing plays, and stop only while it does. A decrease is
    // offered from 2 upward, so the menu never takes a count or interval below 1.
    s.autoPlayEnabled = !m_ctx.state.autoSpeak;
    s.stopEnabled = m_ctx.state.autoSpeak;
    s.randomOrder = m_randomOrder;
    s.speakChinese = m_speakChinese;
    s.mute = m_mute;
    const int count = m_ctx.settings.read(Keys::MiniWord::ZvSpeakCiShu);
    const int interval = m_ctx.settings.read(Keys::MiniWord::JGTime);
    s.countCaption = QStringLiteral("发音次数[") + QString::number(count) + u']';
    s.intervalCaption = QStringLiteral("间隔时间[") + QString::number(interval) + u']';
    s.decreaseCountEnabled = count >= 2;
    s.decreaseIntervalEnabled = interval >= 2;
    return s;
}

void MiniWord::menuAutoPlay()
{
    readNames();
    readSettings();
    clearLabels();
    m_ctx.state.autoSpeak = true;
    m_loadTimer.start(kLoadMs);
    emit changed();
}

void MiniWord::menuStop()
{
    m_playback.clearAutoSpeak();
    m_loadTimer.stop();
    emit changed();
}

void MiniWord::menuRandomOrder()
{
    m_randomOrder = !m_randomOrder;
    const bool chosen = m_randomOrder;
    // The new choice is written before readSettings() reads it back; in the other order the toggle
    // would be undone. Nothing reloads here, so the new order applies at the next load.
    menuStop();
    m_ctx.settings.write(Keys::MiniWord::RandomOrder, chosen);
    readNames();
    readSettings();
    clearLabels();
    emit changed();
}

void MiniWord::menuSpeakChinese()
{
    m_speakChinese = !m_speakChinese;
    m_ctx.settings.write(Keys::MiniWord::SpeakChinese, m_speakChinese);
    emit changed();
}

void MiniWord::menuMute()
{
    // Mute is not written to the settings, so the next readSettings() brings back the stored
    // value.
    m_mute = !m_mute;
    emit changed();
}

void MiniWord::increaseCount()
{
    // Only the stored setting changes here; readSettings() sets the playback's counts from it.
    m_ctx.settings.write(Keys::MiniWord::ZvSpeakCiShu, m_ctx.settings.read(Keys::MiniWord::ZvSpeakCiShu) + 1);
}

void MiniWord::decreaseCount()
{
    const int count = m_ctx.settings.read(Keys::MiniWord::ZvSpeakCiShu);
    if (count >= 2)
        m_ctx.settings.write(Keys::MiniWord::ZvSpeakCiShu, count - 1);
}

void MiniWord::increaseInterval()
{
    m_ctx.settings.write(Keys::MiniWord::JGTime, m_ctx.settings.read(Keys::MiniWord::JGTime) + 1);
}

void MiniWord::decreaseInterval()
{
    const int interval = m_ctx.settings.read(Keys::MiniWord::JGTime);
    if (interval >= 2)
        m_ctx.settings.write(Keys::MiniWord::JGTime, interval - 1);
}

// ---------------------------------------------------------------------------------------
// Lesson menu

void MiniWord::startLessonMenuBuild()
{
    if (m_building) {
        // The running build has the old check marks: build again once it is done.
        m_rebuildPending = true;
        return;
    }
    m_building = true;
    m_rebuildPending = false;
    // m_building is false here, so the last build has delivered its tree. Its thread may still be
    // finishing, and waiting keeps to one worker at a time.
    if (m_worker)
        m_worker->wait(); // the last build's thread, past its delivery
    // The worker gets copies of the lesson and the today-review flag plus a pointer to the
    // databases, so it reads no member of this object.
    const CurrentLesson current = m_lesson;
    QPointer<MiniWord> self(this);
    Databases *databases = &m_databases;
    const bool todayReview = m_ctx.catalogue && m_ctx.catalogue->hasTodayReview();
    QThread *worker = QThread::create([self, databases, current, todayReview] {
        QList<LessonMenuNode> books;
        buildLessonTree(*databases, BookKind::Word, &current, &books, todayReview);
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self, books] {
                    // self is tested again on the user-interface thread because the object may
                    // have gone while the call was queued.
                    if (self)
                        self->finishMenuBuild(books);
                },
                Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_worker = worker;
    worker->start();
}

void MiniWord::waitForLessonMenu()
{
    // The delivery is a queued call, so after the thread ends the posted events are sent to run
    // finishMenuBuild(). If that started a pending rebuild, the loop waits for the new worker too.
    while (m_building && m_worker) {
        m_worker->wait();
        QCoreApplication::sendPostedEvents(this);
    }
}

void MiniWord::finishMenuBuild(const QList<LessonMenuNode> &books)
{
    // m_building drops before the pending rebuild starts; otherwise startLessonMenuBuild() would
    // only set the pending flag again and return.
    m_building = false;
    emit lessonMenuBuilt(books);
    if (m_rebuildPending)
        startLessonMenuBuild();
}

void MiniWord::lessonMenuChoice(int level, int position, const QString &name)
{
    // Nothing changes unless click() reports a chosen lesson. The lesson is then bound, stored,
    // loaded and played, and the menu is rebuilt with its new check marks.
    if (!m_choice.click(level, position, name))
        return;
    m_lesson = m_choice.lesson();
    if (m_ctx.catalogue)
        m_ctx.catalogue->OpenSelectBook_DBFile(BookKind::Word, m_lesson.book);
    m_choice.store(m_ctx.settings, Keys::MiniWord::Lesson);
    m_ctx.state.autoSpeak = true;
    m_loadTimer.start(kLoadMs);
    startLessonMenuBuild();
    emit changed();
}
