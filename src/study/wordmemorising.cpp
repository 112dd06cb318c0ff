#include "wordmemorising.h"

#include "audio/effects.h"
#include "audio/playback.h"
#include "audio/recorder.h"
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

const QString kSection = QStringLiteral("WordSteno");
const QString kNoText = QStringLiteral("无");
const QString kCountdownPrompt = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");
const QString kReadAloudPrompt = QStringLiteral(" 请大声朗读三遍，并认真记忆！");
const QString kConfirmPrompt = QStringLiteral(" 您确认正确记住了吗？");
const QString kDone = QStringLiteral("完成:");
const QString kTotal = QStringLiteral("总共:");

constexpr int kLoadMs = 200;
constexpr int kHintMs = 2000;
constexpr int kCountdownTickMs = 100;

// The ranges of the three spin edits.
int clampForeign(int v)
{
    return std::clamp(v, 1, 99);
}
int clampInterval(int v)
{
    return std::clamp(v, 1, 9);
}

} // namespace

const QStringList &WordMemorising::modeCaptions()
{
    static const QStringList captions{QStringLiteral("浏览记忆"), QStringLiteral("跟读记忆"),
                                      QStringLiteral("逐词记忆"), QStringLiteral("拼写记忆")};
    return captions;
}

WordMemorising::WordMemorising(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ownDatabases(context.databases ? nullptr : std::make_unique<Databases>())
    , m_databases(context.databases ? *context.databases : *m_ownDatabases)
    , m_set(m_databases, context.codec, QStringLiteral("WordTemp"), Schema::wordTempScript())
    , m_model(m_set)
    , m_playback(context, *this, kWordMemorisingScheme)
    , m_store(&m_databases, context.settings, UnfinishedStore::Screen::WordMemorising)
    , m_timer1(context.clock, kLoadMs)
    , m_timerHint(context.clock, kHintMs)
    , m_timerJS(context.clock, kCountdownTickMs)
    , m_pxTimer(context.clock, 1500)
{
    connect(&m_timer1, &Timer::timeout, this, &WordMemorising::Timer1Timer);
    connect(&m_timerHint, &Timer::timeout, this, &WordMemorising::Timer_HintTimer);
    connect(&m_timerJS, &Timer::timeout, this, &WordMemorising::Timer_JSTimer);
    connect(&m_pxTimer, &Timer::timeout, this, &WordMemorising::PX_TimerTimer);
    if (context.recorder)
        m_recording = std::make_unique<RecordingBlock>(*context.recorder, context.messenger,
                                                       RecordingBlock::Module::WordMemorising);
}

WordMemorising::~WordMemorising() = default;

int WordMemorising::readInt(const QString &key, int defaultValue) const
{
    return m_ctx.settings.readInteger(kSection, key, defaultValue);
}

bool WordMemorising::readBool(const QString &key, bool defaultValue) const
{
    return m_ctx.settings.readBool(kSection, key, defaultValue);
}

void WordMemorising::writeInt(const QString &key, int value)
{
    m_ctx.settings.writeInteger(kSection, key, value);
}

void WordMemorising::writeBool(const QString &key, bool value)
{
    m_ctx.settings.writeBool(kSection, key, value);
}

QString WordMemorising::positionText() const
{
    return QString::number(m_set.currentRow()) + u'/' + QString::number(m_set.total());
}

// ---------------------------------------------------------------------------------------
// Host

void WordMemorising::start()
{
    m_busy = true;
    m_view.foreignCountCaption = QStringLiteral("意语发音次数:");

    if (m_recording)
        m_recording->Fill();

    m_lesson = readCurrentLesson(m_ctx.settings, Keys::WordSteno::Lesson, BookKind::Word);
    if (m_ctx.catalogue)
        m_ctx.catalogue->OpenSelectBook_DBFile(BookKind::Word, m_lesson.book);

    const int foreign = readInt(QStringLiteral("ZvSpeakCiShu"), 1);
    const int chinese = readInt(QStringLiteral("ChiSpeakCiShu"), 1);
    m_intervalValue = readInt(QStringLiteral("JGTime"), 2);
    m_playback.setForeignLeft(foreign);
    m_playback.setChineseLeft(chinese);
    m_loopSpeak = readBool(QStringLiteral("LoopSpeak"), true);
    m_view.speed = std::clamp(m_ctx.state.tempo, -50, 50);
    programmaticCounts(foreign, chinese, m_intervalValue);
    m_view.speakChineseEnabled = true;
    m_view.speakChinese = readBool(QStringLiteral("SpeakChinese"), true);
    m_view.randomOrder = readBool(QStringLiteral("RandomOrder"), true);
    m_view.mute = readBool(QStringLiteral("Mute"), true);
    m_view.lessonLabel = m_lesson.lesson;

    const int finishProgress = m_store.finishProgress();
    const int mode = m_store.unfinishedMode();
    if (finishProgress == 0) {
        pressMode(1);
    } else if (finishProgress == 1) {
        if (mode >= 1 && mode <= 4)
            pressMode(mode);
    } else if (finishProgress == 2) {
        pressMode(1);
        m_view.modePictures = {2, 2, 2, 2};
        m_view.fullScreenPicture = 2;
        m_view.positionLabel = modeCaptions().at(0);
        emit changed();
        m_ctx.messenger.inform(Product::caption() + Product::hintTitle(),
                               m_lesson.lesson +
                                   QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。"),
                               Messenger::Icon::Warning);
    }

    m_busy = false;
    if (m_ctx.state.lessonHintCount > 0)
        m_timerHint.start(kHintMs);
    emit changed();
}

void WordMemorising::release()
{
    switch (m_view.page) {
    case FollowReading:
        if (m_set.isEmpty())
            m_store.leaveEmpty(3);
        else
            m_store.leaveUnfinished(2, std::nullopt, m_set.currentRow());
        break;
    case WordByWord:
        if (m_set.isEmpty())
            m_store.leaveEmpty(4);
        else
            m_store.leaveUnfinished(3, m_set.rowCount(), std::nullopt);
        break;
    case Spelling:
        if (m_set.isEmpty())
            m_store.leaveEmpty(1);
        else
            m_store.leaveUnfinished(4, m_set.rowCount(), std::nullopt);
        break;
    case Browse:
        break;
    }
    for (Timer *t : {&m_timer1, &m_timerHint, &m_timerJS, &m_pxTimer})
        t->stop();
    m_playback.cancelSpeak();
    m_playback.clearAutoSpeak();
    m_wordList.clear();
    if (m_recording)
        m_recording->Leave();
}

void WordMemorising::applyLesson(const LessonSelection &selection)
{
    m_lesson = selection.lesson();
    m_view.lessonLabel = m_lesson.lesson;
    selection.store(m_ctx.settings, Keys::WordSteno::Lesson);
    if (m_playback.autoPlaying())
        pressStop();
    m_timer1.start();
    emit changed();
}

std::optional<WordEntry> WordMemorising::currentWord() const
{
    const WordRecord *record = m_set.current();
    if (!record)
        return std::nullopt;
    return WordEntry{record->danCi.value_or(QString()), record->yinBiao, record->ciXing,
                     record->ciYi.value_or(QString())};
}

bool WordMemorising::mainWindowKey(Key key)
{
    if (m_view.page != FollowReading)
        return false;
    switch (key) {
    case Key::Enter:
    case Key::Space:
        if (m_playback.autoPlaying())
            return false;
        pressFollowSpeak();
        return true;
    case Key::Left:
        if (!m_view.follow.previousEnabled)
            return false;
        pressFollowPrevious();
        return true;
    case Key::Right:
        if (!m_view.follow.nextEnabled)
            return false;
        pressFollowNext();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Study settings panel

void WordMemorising::setSpeed(int position)
{
    m_view.speed = std::clamp(position, -50, 50);
    if (!m_busy) {
        m_ctx.state.tempo = m_view.speed;
        m_ctx.settings.write(Keys::SystemSet::ZvTTSSpeed_A, m_view.speed);
    }
    emit changed();
}

void WordMemorising::setForeignCount(int count)
{
    m_view.foreignCount = clampForeign(count);
    if (!m_busy) {
        writeInt(QStringLiteral("ZvSpeakCiShu"), m_view.foreignCount);
        m_playback.setForeignLeft(m_view.foreignCount);
    }
    emit changed();
}

void WordMemorising::setChineseCount(int count)
{
    m_view.chineseCount = clampForeign(count);
    if (!m_busy) {
        writeInt(QStringLiteral("ChiSpeakCiShu"), m_view.chineseCount);
        m_playback.setChineseLeft(m_view.chineseCount);
    }
    emit changed();
}

void WordMemorising::setInterval(int seconds)
{
    m_view.interval = clampInterval(seconds);
    if (!m_busy) {
        writeInt(QStringLiteral("JGTime"), m_view.interval);
        m_intervalValue = m_view.interval;
    }
    emit changed();
}

void WordMemorising::setSpeakChinese(bool on)
{
    m_view.speakChinese = on;
    if (!m_busy)
        writeBool(QStringLiteral("SpeakChinese"), on);
    emit changed();
}

void WordMemorising::setRandomOrder(bool on)
{
    m_view.randomOrder = on;
    if (!m_busy) {
        writeBool(QStringLiteral("RandomOrder"), on);
        m_timer1.start();
    }
    emit changed();
}

void WordMemorising::setMute(bool on)
{
    m_view.mute = on;
    if (!m_busy)
        writeBool(QStringLiteral("Mute"), on);
    emit changed();
}

void WordMemorising::programmaticCounts(int foreign, int chinese, int interval)
{
    setForeignCount(foreign);
    setChineseCount(chinese);
    setInterval(interval);
}

// ---------------------------------------------------------------------------------------
// Modes

void WordMemorising::pressMode(int button)
{
    if (button < 1 || button > 4)
        return;
    const auto page = Page(button - 1);
    if (m_view.page == Browse && m_playback.autoPlaying())
        pressStop();

    // Every page starts blank.
    m_view.word.clear();
    m_view.meaning.clear();
    m_view.position.clear();
    m_view.follow = FollowLabels();
    m_view.follow.previousEnabled = false;
    m_view.wordByWord = TestLabels();
    m_view.spelling = TestLabels();
    stopCountdown();
    m_pxTimer.stop();
    m_view.prompt.clear();
    m_view.buttonPage = AskRemember;
    m_view.input.clear();
    m_view.result = NoResult;

    m_view.page = page;

    if (page == Browse) {
        const int foreign = readInt(QStringLiteral("ZvSpeakCiShu"), 3);
        const int chinese = readInt(QStringLiteral("ChiSpeakCiShu"), 0);
        const int interval = readInt(QStringLiteral("JGTime"), 1);
        m_playback.setForeignLeft(foreign);
        m_playback.setChineseLeft(chinese);
        programmaticCounts(foreign, chinese, interval);
        m_view.countsEnabled = true;
        m_view.randomOrderEnabled = true;
        m_view.muteEnabled = true;
    } else {
        // The test modes play each word once, in Italian, audibly; these settings stay
        // written when the learner goes back to browsing.
        programmaticCounts(1, 1, 1);
        m_view.countsEnabled = false;
        setSpeakChinese(false);
        m_view.speakChineseEnabled = false;
        m_view.randomOrderEnabled = true;
        setMute(false);
        m_view.muteEnabled = false;
    }

    static const IntKey *const kLearned[] = {&Keys::WordSteno::Learn_1, &Keys::WordSteno::Learn_2,
                                             &Keys::WordSteno::Learn_3, &Keys::WordSteno::Learn_4};
    for (int i = 0; i < 4; ++i)
        m_view.modePictures[std::size_t(i)] =
            i == page ? 1 : (m_ctx.settings.read(*kLearned[i]) != 0 ? 2 : 0);

    m_view.gridBound = page == Browse;
    if (page == Browse) {
        m_view.positionLabel = modeCaptions().at(0);
        m_ctx.settings.write(Keys::WordSteno::UnfinishedWZ, 1);
    } else if (page == WordByWord) {
        m_view.prompt = kCountdownPrompt + QString::number(m_countdownLength);
        m_view.wordByWord.variant = std::clamp(m_ctx.settings.read(Keys::WordSteno::ZC_Learn_Mode), 1, 3);
    } else if (page == Spelling) {
        m_view.spelling.variant = std::clamp(m_ctx.settings.read(Keys::WordSteno::PX_Learn_Mode), 1, 3);
    }

    m_timer1.start(kLoadMs);
    emit changed();
}

// ---------------------------------------------------------------------------------------
// Loading

void WordMemorising::loadLesson()
{
    const quint64 seed = quint64(QDateTime::currentMSecsSinceEpoch()) ^ quint64(m_ctx.clock.nowMs());
    m_set.load(DbName::WordData, m_lesson.lesson, m_view.randomOrder, seed);
    m_model.refresh();
}

void WordMemorising::Timer1Timer()
{
    m_timer1.stop();
    m_busy = true;
    stopCountdown();
    m_pxTimer.stop();

    const int mode = int(m_view.page) + 1;
    if (m_view.page != Browse && m_store.finishProgress() == 1) {
        const UnfinishedStore::Question question = m_store.questionFor(mode);
        if (question != UnfinishedStore::Question::None && m_store.ask(m_ctx.messenger, question)) {
            const int row = m_store.recordRow();
            m_store.reset(m_view.page == WordByWord || m_view.page == Spelling);
            // With nothing saved to go back to, the lesson starts afresh.
            if (m_store.restore(m_set.table())) {
                m_set.reload();
                m_model.refresh();
                if (m_view.page == FollowReading) {
                    showAfterLoad(row);
                } else {
                    m_set.first();
                    afterScroll();
                    showAfterLoad();
                }
                m_busy = false;
                emit changed();
                return;
            }
        } else {
            m_store.reset(true);
        }
    }

    loadLesson();
    m_set.first();
    afterScroll();
    showAfterLoad();
    m_busy = false;
    emit changed();
}

void WordMemorising::showAfterLoad(std::optional<int> restoredRow)
{
    m_view.positionLabel = modeCaptions().at(int(m_view.page));
    m_view.gridRow = m_set.currentRow();
    switch (m_view.page) {
    case Browse: {
        const WordRecord *record = m_set.current();
        m_view.word = record ? record->danCi.value_or(kNoText) : QString();
        // Right after a load the meaning stands alone, without its part of speech.
        m_view.meaning = record ? record->ciYi.value_or(kNoText) : QString();
        m_view.position = positionText();
        m_view.pauseVisible = false;
        m_view.stopEnabled = false;
        m_view.previousEnabled = false;
        m_view.nextEnabled = true;
        m_lastGridRow = m_set.currentRow();
        emit focusRequested(Focus::Grid);
        break;
    }
    case FollowReading: {
        m_view.follow = FollowLabels();
        rebuildWordList();
        if (restoredRow) {
            m_set.moveTo(std::clamp(*restoredRow, 1, std::max(1, m_set.rowCount())));
            m_view.gridRow = m_set.currentRow();
        }
        if (!m_set.isEmpty()) {
            showFollowRecord();
            if (restoredRow) {
                bool previous = false, next = false;
                browseNavigation(previous, next);
                m_view.follow.previousEnabled = previous;
                m_view.follow.nextEnabled = next;
                m_view.follow.counter = QString::number(*restoredRow) + u'/' + QString::number(m_set.total());
            } else {
                m_view.follow.previousEnabled = false;
                m_view.follow.nextEnabled = true;
            }
            emit changed();
            pressFollowSpeak();
        } else {
            m_view.follow.counter = positionText();
        }
        break;
    }
    case WordByWord:
        m_view.wordByWord.total = kTotal + QString::number(m_set.total());
        updateDone(m_view.wordByWord);
        if (!m_set.isEmpty()) {
            fillTestLabels(m_view.wordByWord);
            applyVariant(m_view.wordByWord);
            startCountdown();
        }
        break;
    case Spelling:
        m_view.spelling.total = kTotal + QString::number(m_set.total());
        updateDone(m_view.spelling);
        if (!m_set.isEmpty()) {
            fillTestLabels(m_view.spelling);
            applyVariant(m_view.spelling);
            emit focusRequested(Focus::SpellingInput);
        }
        break;
    }
}

void WordMemorising::rebuildWordList()
{
    m_wordList.clear();
    for (const WordRecord &record : m_set.rows())
        if (record.danCi)
            m_wordList << *record.danCi;
}

// ---------------------------------------------------------------------------------------
// Record moves

void WordMemorising::browseNavigation(bool &previous, bool &next) const
{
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

void WordMemorising::showBrowseRecord(bool meaningAlone)
{
    const WordRecord *record = m_set.current();
    if (!record)
        return;
    m_view.word = record->danCi.value_or(kNoText);
    m_view.meaning = meaningAlone ? record->ciYi.value_or(kNoText) : meaningText(*record);
    m_view.position = positionText();
    m_view.gridRow = m_set.currentRow();
}

void WordMemorising::showFollowRecord()
{
    const WordRecord *record = m_set.current();
    if (!record)
        return;
    FollowLabels &f = m_view.follow;
    f.word = record->danCi.value_or(QString());
    f.phonetic = record->yinBiao;
    f.meaning = meaningText(*record);
    f.counter = positionText();
    f.marked = record->gdFlag == QStringLiteral("1");
    f.previous.clear();
    f.next.clear();
    if (m_ctx.settings.read(Keys::WordSteno::GD_YX_WX_Disp)) {
        const int a = m_set.currentRow();
        const int n = m_set.rowCount();
        if (a > 1)
            f.previous = m_wordList.value(a - 2);
        if (a < n)
            f.next = m_wordList.value(a);
    }
}

void WordMemorising::fillTestLabels(TestLabels &labels)
{
    const WordRecord *record = m_set.current();
    if (!record)
        return;
    labels.word = record->danCi.value_or(QString());
    labels.phonetic = record->yinBiao;
    labels.meaning = meaningText(*record);
}

void WordMemorising::applyVariant(TestLabels &labels)
{
    labels.showWord = labels.variant == 1;
    labels.showPhonetic = labels.showMeaning = labels.variant == 2;
}

void WordMemorising::showAll(TestLabels &labels)
{
    labels.showWord = labels.showPhonetic = labels.showMeaning = true;
}

void WordMemorising::updateDone(TestLabels &labels)
{
    labels.done = kDone + QString::number(m_set.total() - m_set.rowCount());
}

void WordMemorising::afterScroll()
{
    if (m_set.isEmpty())
        return;
    m_view.gridRow = m_set.currentRow();
    switch (m_view.page) {
    case Browse: {
        if (m_busy)
            return;
        showBrowseRecord(false);
        if (m_playback.autoPlaying()) {
            m_view.previousEnabled = m_view.nextEnabled = false;
        } else {
            browseNavigation(m_view.previousEnabled, m_view.nextEnabled);
            m_playback.speakAfter(500);
        }
        break;
    }
    case FollowReading:
        if (m_busy)
            return;
        m_view.follow = FollowLabels();
        if (m_ctx.recorder)
            m_ctx.recorder->FreeRecording();
        showFollowRecord();
        browseNavigation(m_view.follow.previousEnabled, m_view.follow.nextEnabled);
        m_playback.speakAfter(10);
        break;
    case WordByWord:
        if (m_requeueing)
            return;
        fillTestLabels(m_view.wordByWord);
        applyVariant(m_view.wordByWord);
        updateDone(m_view.wordByWord);
        startCountdown();
        m_playback.speakAfter(10);
        break;
    case Spelling:
        // A requeue also brings the next question.
        m_questionMs = m_ctx.clock.nowMs();
        if (m_requeueing)
            return;
        m_view.result = NoResult;
        m_view.input.clear();
        fillTestLabels(m_view.spelling);
        applyVariant(m_view.spelling);
        updateDone(m_view.spelling);
        m_playback.speakAfter(10);
        emit focusRequested(Focus::SpellingInput);
        break;
    }
    emit changed();
}

void WordMemorising::toFirstRecord()
{
    if (m_set.first())
        afterScroll();
}

void WordMemorising::toNextRecord()
{
    if (m_set.next())
        afterScroll();
}

void WordMemorising::requeue()
{
    m_requeueing = true;
    m_set.requeueCurrent();
    m_requeueing = false;
    m_model.refresh();
    afterScroll();
}

void WordMemorising::remove()
{
    m_set.removeCurrent();
    m_model.refresh();
    afterScroll();
}

QByteArray WordMemorising::recording(SoundKind kind) const
{
    return m_set.recording(kind);
}

void WordMemorising::speakNow()
{
    m_playback.PlayRecordSound(SoundKind::Foreign, m_view.mute, m_view.speed);
}

// ---------------------------------------------------------------------------------------
// Browse

void WordMemorising::pressPlay()
{
    if (m_view.page != Browse || m_set.isEmpty() || m_playback.autoPlaying())
        return;
    m_view.playEnabled = false;
    m_view.previousEnabled = false;
    m_view.nextEnabled = false;
    m_view.stopEnabled = true;
    m_view.settingsEnabled = false;
    m_playback.cancelSpeak();
    emit focusRequested(Focus::Grid);
    m_playback.startAutoPlay();
    emit changed();
}

void WordMemorising::pressStop()
{
    m_view.playCaption = QStringLiteral("播放");
    m_view.playEnabled = true;
    m_view.stopEnabled = false;
    browseNavigation(m_view.previousEnabled, m_view.nextEnabled);
    m_view.settingsEnabled = true;
    m_playback.stopAutoPlay();
    emit focusRequested(Focus::Grid);
    emit changed();
}

void WordMemorising::pressPrevious()
{
    if (m_view.page != Browse || m_playback.autoPlaying())
        return;
    m_set.prior();
    afterScroll();
    emit focusRequested(Focus::Grid);
}

void WordMemorising::pressNext()
{
    if (m_view.page != Browse || m_playback.autoPlaying())
        return;
    m_set.next();
    afterScroll();
    emit focusRequested(Focus::Grid);
}

void WordMemorising::gridMoved(int row)
{
    if (m_view.page == Browse && row != m_set.currentRow() && m_set.moveTo(row))
        afterScroll();
}

void WordMemorising::gridClicked(int row)
{
    if (m_view.page != Browse)
        return;
    if (row == m_lastGridRow) {
        m_playback.cancelSpeak();
        speakNow();
    } else {
        m_lastGridRow = row;
    }
}

void WordMemorising::pressFullScreen()
{
    emit fullScreenRequested();
}

// ---------------------------------------------------------------------------------------
// Follow-reading

void WordMemorising::pressFollowPrevious()
{
    if (m_view.page == FollowReading && m_set.prior())
        afterScroll();
}

void WordMemorising::pressFollowNext()
{
    if (m_view.page == FollowReading && m_set.next())
        afterScroll();
}

void WordMemorising::pressMark()
{
    if (m_view.page != FollowReading || m_set.isEmpty())
        return;
    if (m_set.markCurrent().ok())
        m_view.follow.marked = true;
    emit changed();
}

void WordMemorising::pressFollowSpeak()
{
    speakNow();
}

// ---------------------------------------------------------------------------------------
// Word by word

void WordMemorising::startCountdown()
{
    m_countdownStart = m_ctx.clock.nowMs();
    m_countdownLength = 15;
    m_timerJS.start(kCountdownTickMs);
}

void WordMemorising::stopCountdown()
{
    m_timerJS.stop();
}

void WordMemorising::Timer_JSTimer()
{
    const int seconds = int(((m_ctx.clock.nowMs() - m_countdownStart) / 1000) % 60);
    const int left = m_countdownLength - seconds;
    if (left < 0) {
        stopCountdown();
        if (const WordRecord *record = m_set.current())
            recordStudyAnswer(m_ctx, *record, ReviewMode::WordByWord, {false, false, 0, 0});
        m_view.buttonPage = OnlyNext;
        m_view.prompt = kReadAloudPrompt;
        speakNow();
        showAll(m_view.wordByWord);
    } else {
        m_view.prompt = kCountdownPrompt + QString::number(left);
    }
    emit changed();
}

void WordMemorising::pressRemember()
{
    if (m_view.page != WordByWord || m_set.isEmpty())
        return;
    m_view.buttonPage = AskCorrect;
    m_view.prompt = kConfirmPrompt;
    m_rememberMs = int(m_ctx.clock.nowMs() - m_countdownStart);
    stopCountdown();
    showAll(m_view.wordByWord);
    speakNow();
    emit changed();
}

void WordMemorising::pressForgot()
{
    if (m_view.page != WordByWord || m_set.isEmpty())
        return;
    recordStudyAnswer(m_ctx, *m_set.current(), ReviewMode::WordByWord, {false, false, 0, 0});
    m_view.buttonPage = OnlyNext;
    m_view.prompt = kReadAloudPrompt;
    stopCountdown();
    showAll(m_view.wordByWord);
    speakNow();
    emit changed();
}

void WordMemorising::lessonFinished(const QString &text, const std::function<void()> &onOk,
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

void WordMemorising::pressCorrect()
{
    if (m_view.page != WordByWord || m_set.isEmpty())
        return;
    recordStudyAnswer(m_ctx, *m_set.current(), ReviewMode::WordByWord, {true, false, m_rememberMs, 0});
    if (m_set.rowCount() < 2) {
        m_view.wordByWord.done = kDone + QString::number(m_set.total());
        lessonFinished(
            QStringLiteral(
                "在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“取消”则重新开始逐词记忆学习。"),
            [this] { pressMode(4); }, [this] { m_timer1.start(); });
        return;
    }
    remove();
    m_view.buttonPage = AskRemember;
    m_view.prompt = kCountdownPrompt + QString::number(m_countdownLength);
    emit changed();
}

void WordMemorising::pressWrong()
{
    if (m_view.page != WordByWord || m_set.isEmpty())
        return;
    recordStudyAnswer(m_ctx, *m_set.current(), ReviewMode::WordByWord, {false, false, m_rememberMs, 0});
    m_view.buttonPage = OnlyNext;
    m_view.prompt = kReadAloudPrompt;
    speakNow();
    emit changed();
}

void WordMemorising::pressWordNext()
{
    if (m_view.page != WordByWord || m_set.isEmpty())
        return;
    m_view.buttonPage = AskRemember;
    m_view.prompt = kCountdownPrompt + QString::number(m_countdownLength);
    startCountdown();
    requeue();
    emit changed();
}

void WordMemorising::pressWordSpeak()
{
    speakNow();
}

// ---------------------------------------------------------------------------------------
// Spelling

void WordMemorising::setSpellingInput(const QString &text)
{
    m_view.input = text;
}

void WordMemorising::spellingEnter()
{
    if (m_view.page != Spelling || m_set.isEmpty())
        return;
    const QString answer = m_view.input.trimmed();
    if (answer.isEmpty())
        return;
    const WordRecord *record = m_set.current();
    const bool right = record->danCi && answerMatches(answer, *record->danCi);
    m_view.result = right ? Tick : Cross;
    m_lastAnswerRight = right;
    recordStudyAnswer(m_ctx, *record, ReviewMode::Spelling,
                      {right, false, int(m_ctx.clock.nowMs() - m_questionMs), int(answer.size())});
    if (m_ctx.soundPlay && m_ctx.settings.read(Keys::SystemSet::Sound_TS))
        EffectSound::play(*m_ctx.soundPlay, 2, right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    showAll(m_view.spelling);

    if (m_set.rowCount() < 2) {
        m_view.spelling.done = kDone + QString::number(m_set.total());
        lessonFinished(
            QStringLiteral(
                "在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词记忆学习。"),
            [this] { m_timerHint.start(500); }, [this] { m_timer1.start(); });
        return;
    }
    m_pxTimer.start(right ? 1500 : 3500);
    emit changed();
}

void WordMemorising::PX_TimerTimer()
{
    m_pxTimer.stop();
    if (m_view.page != Spelling || m_set.isEmpty())
        return;
    if (m_lastAnswerRight)
        remove();
    else
        requeue();
}

void WordMemorising::pressSpellingSpeak()
{
    speakNow();
    if (m_view.page == Spelling)
        emit focusRequested(Focus::SpellingInput);
}

void WordMemorising::chooseVariant(Page page, int variant)
{
    variant = std::clamp(variant, 1, 3);
    if (page == WordByWord) {
        m_view.wordByWord.variant = variant;
        applyVariant(m_view.wordByWord);
        m_ctx.settings.write(Keys::WordSteno::ZC_Learn_Mode, variant);
    } else if (page == Spelling) {
        m_view.spelling.variant = variant;
        applyVariant(m_view.spelling);
        m_ctx.settings.write(Keys::WordSteno::PX_Learn_Mode, variant);
        emit focusRequested(Focus::SpellingInput);
    }
    emit changed();
}

// ---------------------------------------------------------------------------------------

void WordMemorising::Timer_HintTimer()
{
    m_timerHint.stop();
    emit lessonHintRequested();
}
