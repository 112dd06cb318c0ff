#include "sentencereading.h"

#include "audio/effects.h"
#include "audio/playback.h"
#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "coursedata/textformat.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Sentence");
const QString kDone = QStringLiteral("完成:");
const QString kTotal = QStringLiteral("总共:");

constexpr int kLoadMs = 200;
constexpr int kHintMs = 2000;
constexpr int kStudyPlayer = 3;

constexpr StudySchemeKeys kSentenceScheme{"Sentence", ModuleKind::SentenceReading, 1, 1, 3, 0, 2, true,
                                          false};

} // namespace

const QStringList &SentenceReading::modeCaptions()
{
    static const QStringList captions{QStringLiteral("浏览句子"), QStringLiteral("输入练习")};
    return captions;
}

SentenceReading::SentenceReading(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ownDatabases(context.databases ? nullptr : std::make_unique<Databases>())
    , m_databases(context.databases ? *context.databases : *m_ownDatabases)
    , m_set(m_databases, context.codec, QStringLiteral("TextTemp"), Schema::textTempScript(),
            BookKind::Sentence)
    , m_model(m_set)
    , m_playback(context, *this, kSentenceScheme)
    , m_timer1(context.clock, kLoadMs)
    , m_timerHint(context.clock, kHintMs)
    , m_txieTimer(context.clock, 1500)
{
    connect(&m_timer1, &Timer::timeout, this, &SentenceReading::Timer1Timer);
    connect(&m_timerHint, &Timer::timeout, this, &SentenceReading::Timer_HintTimer);
    connect(&m_txieTimer, &Timer::timeout, this, &SentenceReading::TXie_TimerTimer);
}

SentenceReading::~SentenceReading() = default;

int SentenceReading::readInt(const QString &key, int defaultValue) const
{
    return m_ctx.settings.readInteger(kSection, key, defaultValue);
}

void SentenceReading::writeInt(const QString &key, int value)
{
    m_ctx.settings.writeInteger(kSection, key, value);
}

void SentenceReading::writeBool(const QString &key, bool value)
{
    m_ctx.settings.writeBool(kSection, key, value);
}

QString SentenceReading::positionText() const
{
    return QString::number(m_set.currentRow()) + u'/' + QString::number(m_set.rowCount());
}

// ---------------------------------------------------------------------------------------
// Host

void SentenceReading::start()
{
    m_busy = true;
    m_view.page = Browse;
    m_view.foreignCountCaption = QStringLiteral("意语发音次数:");

    m_lesson = readCurrentLesson(m_ctx.settings, Keys::Sentence::Lesson, BookKind::Sentence);
    m_view.lessonLabel = m_lesson.lesson;
    if (m_ctx.catalogue)
        m_ctx.catalogue->OpenSelectBook_DBFile(BookKind::Sentence, m_lesson.book);

    const IniFile &ini = m_ctx.settings;
    setForeignCount(ini.read(Keys::Sentence::ZvSpeakCiShu));
    setChineseCount(ini.read(Keys::Sentence::ChiSpeakCiShu));
    setInterval(ini.read(Keys::Sentence::JGTime));
    m_playback.setForeignLeft(ini.read(Keys::Sentence::ZvSpeakCiShu));
    m_playback.setChineseLeft(ini.read(Keys::Sentence::ChiSpeakCiShu));
    m_view.speed = std::clamp(m_ctx.state.tempo, -50, 50);
    m_view.speakChineseEnabled = true;
    m_view.speakChinese = ini.read(Keys::Sentence::SpeakChinese);
    m_view.randomOrder = ini.read(Keys::Sentence::RandomOrder);
    m_view.mute = ini.read(Keys::Sentence::Mute);

    pressMode(1);

    m_busy = false;
    if (m_ctx.state.lessonHintCount > 0)
        m_timerHint.start(kHintMs);
    emit changed();
}

void SentenceReading::release()
{
    if (m_view.page == Browse && m_playback.autoPlaying())
        pressStop();
    m_playback.clearAutoSpeak();
    m_playback.cancelSpeak();
    for (Timer *t : {&m_timer1, &m_timerHint, &m_txieTimer})
        t->stop();
}

void SentenceReading::applyLesson(const LessonSelection &selection)
{
    m_lesson = selection.lesson();
    m_view.lessonLabel = m_lesson.lesson;
    selection.store(m_ctx.settings, Keys::Sentence::Lesson);
    if (m_playback.autoPlaying())
        pressStop();
    m_timer1.start();
    emit changed();
}

// ---------------------------------------------------------------------------------------
// Study settings panel

void SentenceReading::setSpeed(int position)
{
    m_view.speed = std::clamp(position, -50, 50);
    if (!m_busy) {
        m_ctx.state.tempo = m_view.speed;
        m_ctx.settings.write(Keys::SystemSet::ZvTTSSpeed_A, m_view.speed);
    }
    emit changed();
}

void SentenceReading::setForeignCount(int count)
{
    m_view.foreignCount = std::clamp(count, 1, 99);
    if (!m_busy) {
        writeInt(QStringLiteral("ZvSpeakCiShu"), m_view.foreignCount);
        m_playback.setForeignLeft(m_view.foreignCount);
    }
    emit changed();
}

void SentenceReading::setChineseCount(int count)
{
    m_view.chineseCount = std::clamp(count, 1, 99);
    if (!m_busy) {
        writeInt(QStringLiteral("ChiSpeakCiShu"), m_view.chineseCount);
        m_playback.setChineseLeft(m_view.chineseCount);
    }
    emit changed();
}

void SentenceReading::setInterval(int seconds)
{
    m_view.interval = std::clamp(seconds, 1, 9);
    if (!m_busy)
        writeInt(QStringLiteral("JGTime"), m_view.interval);
    emit changed();
}

void SentenceReading::setSpeakChinese(bool on)
{
    m_view.speakChinese = on;
    if (!m_busy)
        writeBool(QStringLiteral("SpeakChinese"), on);
    emit changed();
}

void SentenceReading::setRandomOrder(bool on)
{
    m_view.randomOrder = on;
    if (!m_busy) {
        writeBool(QStringLiteral("RandomOrder"), on);
        m_timer1.start();
    }
    emit changed();
}

void SentenceReading::setMute(bool on)
{
    m_view.mute = on;
    if (!m_busy)
        writeBool(QStringLiteral("Mute"), on);
    emit changed();
}

// ---------------------------------------------------------------------------------------
// Modes

void SentenceReading::pressMode(int button)
{
    if (button < 1 || button > 2)
        return;
    const auto page = Page(button - 1);
    if (m_view.page == Browse && m_playback.autoPlaying())
        pressStop();
    m_txieTimer.stop();

    m_view.sentence.clear();
    m_view.translation.clear();
    m_view.position.clear();
    const int variant = m_view.input.variant;
    m_view.input = InputView();
    m_view.input.variant = variant;
    m_view.page = page;

    // The counts are shown as read; an absent "ChiSpeakCiShu" reads 0 and stays 0 for the
    // cycle, which takes it as one play.
    const int foreign = readInt(QStringLiteral("ZvSpeakCiShu"), 3);
    const int chinese = readInt(QStringLiteral("ChiSpeakCiShu"), 0);
    const int interval = readInt(QStringLiteral("JGTime"), 1);
    m_playback.setForeignLeft(foreign);
    m_playback.setChineseLeft(chinese);
    m_view.foreignCount = std::clamp(foreign, 1, 99);
    m_view.chineseCount = std::clamp(chinese, 1, 99);
    m_view.interval = std::clamp(interval, 1, 9);
    m_view.countsEnabled = true;

    if (page == Browse) {
        m_view.speakChineseEnabled = false;
        m_view.randomOrderEnabled = true;
        m_view.muteEnabled = true;
        m_view.gridBound = true;
    } else {
        setSpeakChinese(false);
        m_view.speakChineseEnabled = false;
        m_view.randomOrderEnabled = true;
        setMute(false);
        m_view.muteEnabled = false;
        m_view.gridBound = false;
        m_view.input.variant = std::clamp(m_ctx.settings.read(Keys::Sentence::TXie_Learn_Mode), 1, 3);
    }
    m_view.modePictures = {page == Browse ? 1 : 0, page == Input ? 1 : 0};

    m_timer1.start(kLoadMs);
    emit changed();
}

// ---------------------------------------------------------------------------------------
// Loading

void SentenceReading::Timer1Timer()
{
    m_timer1.stop();
    m_busy = true;
    m_txieTimer.stop();
    const quint64 seed = quint64(QDateTime::currentMSecsSinceEpoch()) ^ quint64(m_ctx.clock.nowMs());
    m_set.load(DbName::SentenceData, m_lesson.lesson, m_view.randomOrder, seed);
    m_model.refresh();
    m_set.first();
    showAfterLoad();
    m_busy = false;
    emit changed();
}

void SentenceReading::showAfterLoad()
{
    m_view.gridRow = m_set.currentRow();
    const WordRecord *record = m_set.current();
    if (m_view.page == Browse) {
        m_view.sentence = record ? record->danCi.value_or(QString()) : QString();
        m_view.translation = record ? record->ciYi.value_or(QString()) : QString();
        m_view.position = record ? positionText() : QString();
        m_view.pauseVisible = false;
        m_view.stopEnabled = false;
        m_view.previousEnabled = false;
        m_view.nextEnabled = true;
        m_lastGridRow = m_set.currentRow();
        focusBrowse();
    } else {
        fillInput();
        m_view.input.total = kTotal + QString::number(m_set.total());
        updateDone();
        if (record) {
            emit focusRequested(Focus::Input);
            m_playback.speakAfter(m_speakDelay);
        }
    }
}

void SentenceReading::focusBrowse()
{
    emit focusRequested(m_presenterShowing ? Focus::Presenter : Focus::Grid);
}

void SentenceReading::fillInput()
{
    InputView &in = m_view.input;
    in.result = NoResult;
    in.input.clear();
    const WordRecord *record = m_set.current();
    in.sentence.clear();
    in.translation.clear();
    if (record) {
        const QString sentence = record->danCi.value_or(QString());
        in.sentence = in.variant == 2 ? ZvStrFormat(sentence) : sentence;
        in.translation = record->ciYi.value_or(QString());
    }
    applyVariant();
}

void SentenceReading::applyVariant()
{
    m_view.input.showSentence = m_view.input.variant != 3;
    m_view.input.showTranslation = m_view.input.variant != 3;
}

void SentenceReading::updateDone()
{
    m_view.input.done = kDone + QString::number(m_set.total() - m_set.rowCount());
}

// ---------------------------------------------------------------------------------------
// Record moves

void SentenceReading::browseNavigation(bool &previous, bool &next) const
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

void SentenceReading::afterScroll()
{
    if (m_set.isEmpty())
        return;
    m_view.gridRow = m_set.currentRow();
    if (m_view.page == Browse) {
        if (m_busy)
            return;
        const WordRecord *record = m_set.current();
        m_view.sentence = record->danCi.value_or(QString());
        m_view.translation = record->ciYi.value_or(QString());
        m_view.position = positionText();
        if (m_playback.autoPlaying()) {
            m_view.previousEnabled = m_view.nextEnabled = false;
        } else {
            browseNavigation(m_view.previousEnabled, m_view.nextEnabled);
            m_speakDelay = 500;
            m_playback.speakAfter(m_speakDelay);
        }
    } else {
        if (m_requeueing)
            return;
        fillInput();
        updateDone();
        emit focusRequested(Focus::Input);
        m_playback.speakAfter(m_speakDelay);
    }
    emit changed();
}

void SentenceReading::toFirstRecord()
{
    if (m_set.first())
        afterScroll();
}

void SentenceReading::toNextRecord()
{
    if (m_set.next())
        afterScroll();
}

QByteArray SentenceReading::recording(SoundKind kind) const
{
    return m_set.recording(kind);
}

// ---------------------------------------------------------------------------------------
// Browse

void SentenceReading::pressPlay()
{
    if (m_view.page != Browse || m_set.isEmpty() || m_playback.autoPlaying())
        return;
    // A sentence still being spoken is cut off here; the end this brings must not count as
    // the end of the new cycle's first sound (the skip-next-notification flag).
    if (m_ctx.soundPlay && m_ctx.soundPlay->GetState(kStudyPlayer) == SoundPlay::Playing)
        m_playback.stopAutoPlay();
    m_view.playEnabled = false;
    m_view.previousEnabled = false;
    m_view.nextEnabled = false;
    m_view.stopEnabled = true;
    m_view.settingsEnabled = false;
    m_playback.cancelSpeak();
    focusBrowse();
    m_playback.startAutoPlay();
    emit changed();
}

void SentenceReading::pressStop()
{
    m_view.playCaption = QStringLiteral("播放");
    m_view.playEnabled = true;
    m_view.stopEnabled = false;
    browseNavigation(m_view.previousEnabled, m_view.nextEnabled);
    m_view.settingsEnabled = true;
    m_playback.stopAutoPlay();
    focusBrowse();
    emit changed();
}

void SentenceReading::pressPrevious()
{
    if (m_view.page != Browse || m_playback.autoPlaying())
        return;
    m_set.prior();
    afterScroll();
    focusBrowse();
}

void SentenceReading::pressNext()
{
    if (m_view.page != Browse || m_playback.autoPlaying())
        return;
    m_set.next();
    afterScroll();
    focusBrowse();
}

void SentenceReading::gridMoved(int row)
{
    if (m_view.page == Browse && row != m_set.currentRow() && m_set.moveTo(row))
        afterScroll();
}

void SentenceReading::gridClicked(int row)
{
    if (m_view.page != Browse)
        return;
    if (row == m_lastGridRow) {
        m_playback.cancelSpeak();
        m_playback.PlayRecordSound(SoundKind::Foreign, m_view.mute, m_view.speed);
    } else {
        m_lastGridRow = row;
    }
}

void SentenceReading::pressFullScreen()
{
    emit fullScreenRequested();
}

// ---------------------------------------------------------------------------------------
// Input practice

void SentenceReading::chooseVariant(int variant)
{
    InputView &in = m_view.input;
    in.variant = std::clamp(variant, 1, 3);
    if (const WordRecord *record = m_set.current(); record && m_view.page == Input) {
        const QString sentence = record->danCi.value_or(QString());
        in.sentence = in.variant == 2 ? ZvStrFormat(sentence) : sentence;
        in.translation = record->ciYi.value_or(QString());
    }
    applyVariant();
    m_ctx.settings.write(Keys::Sentence::TXie_Learn_Mode, in.variant);
    if (m_view.page == Input)
        emit focusRequested(Focus::Input);
    emit changed();
}

void SentenceReading::setInput(const QString &text)
{
    m_view.input.input = text;
}

void SentenceReading::inputEnter()
{
    if (m_view.page != Input || m_set.isEmpty() || m_txieTimer.isActive())
        return;
    InputView &in = m_view.input;
    const QString answer = in.input.trimmed();
    if (answer.isEmpty())
        return;
    const WordRecord *record = m_set.current();
    const bool right = answerMatches(answer, record->danCi.value_or(QString()));
    in.result = right ? Tick : Cross;
    m_lastAnswerRight = right;
    if (m_ctx.soundPlay && m_ctx.settings.read(Keys::System::Sound_TS))
        EffectSound::play(*m_ctx.soundPlay, 2, right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    in.showSentence = in.showTranslation = true;

    if (m_set.rowCount() < 2) {
        in.done = kDone + QString::number(m_set.total());
        lessonFinished(
            QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                           "点击“取消”则重新开始逐词记忆学习。"),
            [this] { m_timerHint.start(500); }, [this] { m_timer1.start(); });
        return;
    }
    m_txieTimer.start(right ? 1500 : 3500);
    emit changed();
}

void SentenceReading::TXie_TimerTimer()
{
    m_txieTimer.stop();
    if (m_view.page != Input || m_set.isEmpty())
        return;
    if (m_lastAnswerRight) {
        m_set.removeCurrent();
    } else {
        m_requeueing = true;
        m_set.requeueCurrent();
        m_requeueing = false;
    }
    m_model.refresh();
    afterScroll();
}

void SentenceReading::pressSpeak()
{
    m_playback.speakAfter(m_speakDelay);
    if (m_view.page == Input)
        emit focusRequested(Focus::Input);
}

void SentenceReading::lessonFinished(const QString &text, const std::function<void()> &onOk,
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

void SentenceReading::Timer_HintTimer()
{
    m_timerHint.stop();
    // The balloon would sit under the presenter.
    if (!m_presenterShowing)
        emit lessonHintRequested();
}
