#include "sentencereading.h"

#include "base/appcontext.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "coursedata/textformat.h"
#include "settings/inifile.h"

#include <algorithm>

namespace {

const QString kDone = QStringLiteral("完成:");
const QString kTotal = QStringLiteral("总共:");

constexpr int kLoadMs = 200;

constexpr StudySchemeKeys kSentenceScheme =
    studyScheme(ModuleKind::SentenceReading, Keys::Sentence::ZvSpeakCiShu, Keys::Sentence::ChiSpeakCiShu,
                Keys::Sentence::JGTime, Keys::Sentence::SpeakChinese, Keys::Sentence::LoopSpeak, false);

StudySpec spec()
{
    namespace K = Keys::Sentence;
    return {ModuleKind::SentenceReading,
            BookKind::Sentence,
            {K::Lesson, K::ZvSpeakCiShu, K::ChiSpeakCiShu, K::JGTime, K::SpeakChinese, K::RandomOrder,
             K::Mute, Keys::System::Sound_TS},
            QStringLiteral("TextTemp"),
            Schema::textTempScript(),
            DbName::SentenceData,
            kSentenceScheme,
            std::nullopt,
            WorkingSetModel::sentenceColumns()};
}

} // namespace

const QStringList &SentenceReading::modeCaptions()
{
    static const QStringList captions{QStringLiteral("浏览句子"), QStringLiteral("输入练习")};
    return captions;
}

SentenceReading::SentenceReading(AppContext &context, QObject *parent)
    : StudyModule(context, spec(), parent)
    , m_inputNextTimer(context.clock, 1500)
{
    connect(&m_inputNextTimer, &Timer::timeout, this, [this] {
        m_inputNextTimer.stop();
        if (m_view.page == Input && !m_set.isEmpty())
            moveOn(m_lastAnswerRight);
    });
}

SentenceReading::~SentenceReading() = default;

// ---------------------------------------------------------------------------------------
// Host

void SentenceReading::startScreen()
{
    m_view.page = Browse;
    const IniFile &ini = m_ctx.settings;
    showCounts(ini.read(Keys::Sentence::ZvSpeakCiShu), ini.read(Keys::Sentence::ChiSpeakCiShu),
               ini.read(Keys::Sentence::JGTime));
    m_playback.setForeignLeft(ini.read(Keys::Sentence::ZvSpeakCiShu));
    m_playback.setChineseLeft(ini.read(Keys::Sentence::ChiSpeakCiShu));
    m_view.speakChineseEnabled = true;
    m_view.speakChinese = ini.read(Keys::Sentence::SpeakChinese);
    m_view.randomOrder = ini.read(Keys::Sentence::RandomOrder);
    m_view.mute = ini.read(Keys::Sentence::Mute);
    pressMode(1);
}

void SentenceReading::release()
{
    if (m_view.page == Browse && m_playback.autoPlaying())
        pressStop();
    m_playback.clearAutoSpeak();
    StudyModule::release();
    m_inputNextTimer.stop();
}

void SentenceReading::hintDue()
{
    // The balloon would sit under the presenter.
    if (!m_presenterShowing)
        emit lessonHintRequested();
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
    m_inputNextTimer.stop();

    m_view.sentence.clear();
    m_view.translation.clear();
    m_view.position.clear();
    const int variant = m_view.input.variant;
    m_view.input = InputView();
    m_view.input.variant = variant;
    m_view.page = page;

    // The counts are shown as read, and the cycle plays what is shown.
    const IniFile &ini = m_ctx.settings;
    const int foreign = ini.read(Keys::Sentence::ZvSpeakCiShu);
    const int chinese = ini.read(Keys::Sentence::ChiSpeakCiShu);
    const int interval = ini.read(Keys::Sentence::JGTime);
    m_playback.setForeignLeft(foreign);
    m_playback.setChineseLeft(chinese);
    m_view.foreignCount = std::clamp(foreign, 1, 99);
    m_view.chineseCount = std::clamp(chinese, 1, 99);
    m_view.interval = std::clamp(interval, 1, 9);
    m_view.countsEnabled = true;

    m_view.randomOrderEnabled = true;
    m_view.gridBound = page == Browse;
    if (page == Browse) {
        // The learner's own choices, whatever the test showed meanwhile.
        m_view.speakChinese = ini.read(Keys::Sentence::SpeakChinese);
        m_view.speakChineseEnabled = true;
        m_view.mute = ini.read(Keys::Sentence::Mute);
        m_view.muteEnabled = true;
    } else {
        // The test plays each sentence audibly, in Italian only: shown so, not written.
        m_view.speakChinese = false;
        m_view.speakChineseEnabled = false;
        m_view.mute = false;
        m_view.muteEnabled = false;
        m_view.input.variant = std::clamp(m_ctx.settings.read(Keys::Sentence::TXie_Learn_Mode), 1, 3);
    }
    m_view.modePictures = {page == Browse ? 1 : 0, page == Input ? 1 : 0};

    m_loadTimer.start(kLoadMs);
    emit changed();
}

// ---------------------------------------------------------------------------------------
// Loading

void SentenceReading::loadTimerFired()
{
    m_busy = true;
    m_inputNextTimer.stop();
    loadLesson(randomSeed());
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
        browseLoaded();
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
    in.sentence.clear();
    in.translation.clear();
    if (const WordRecord *record = m_set.current()) {
        const QString sentence = record->danCi.value_or(QString());
        in.sentence = in.variant == 2 ? ZvStrFormat(sentence) : sentence;
        in.translation = record->ciYi.value_or(QString());
        questionShown();
    }
    in.showSentence = in.showTranslation = in.variant != 3;
}

void SentenceReading::updateDone()
{
    m_view.input.done = kDone + QString::number(m_set.total() - m_set.rowCount());
}

// ---------------------------------------------------------------------------------------
// Record moves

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
        if (!m_playback.autoPlaying())
            m_speakDelay = 500;
        browseScrolled(m_speakDelay);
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
    in.showSentence = in.showTranslation = in.variant != 3;
    m_ctx.settings.write(Keys::Sentence::TXie_Learn_Mode, in.variant);
    if (m_view.page == Input)
        emit focusRequested(Focus::Input);
    emit changed();
}

void SentenceReading::inputEnter()
{
    if (m_view.page != Input || m_set.isEmpty() || m_inputNextTimer.isActive())
        return;
    InputView &in = m_view.input;
    const QString answer = in.input.trimmed();
    if (answer.isEmpty())
        return;
    const QString sentence = m_set.current()->danCi.value_or(QString());
    const bool right = answerMatches(answer, sentence);
    in.result = right ? Tick : Cross;
    answerJudged(Input + 1, right);
    // The answer shows whole, as the word tests do: a masked sentence teaches nothing.
    in.sentence = sentence;
    in.showSentence = in.showTranslation = true;

    if (m_set.rowCount() < 2) {
        in.done = kDone + QString::number(m_set.total());
        lessonFinished(QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                                      "点击“取消”则重新开始逐词记忆学习。"),
                       [this] { m_hintTimer.start(500); });
        return;
    }
    m_inputNextTimer.start(right ? 1500 : 3500);
    emit changed();
}

void SentenceReading::pressSpeak()
{
    m_playback.speakAfter(m_speakDelay);
    if (m_view.page == Input)
        emit focusRequested(Focus::Input);
}
