#include "wordmemorising.h"

#include "audio/recorder.h"
#include "base/appcontext.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "coursedata/textformat.h"
#include "settings/inifile.h"

#include <algorithm>

namespace {

const QString kNoText = QStringLiteral("无");
const QString kCountdownPrompt = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");
const QString kReadAloudPrompt = QStringLiteral(" 请大声朗读三遍，并认真记忆！");
const QString kConfirmPrompt = QStringLiteral(" 您确认正确记住了吗？");
const QString kDone = QStringLiteral("完成:");
const QString kTotal = QStringLiteral("总共:");

constexpr int kLoadMs = 200;
constexpr int kCountdownTickMs = 100;

StudySpec spec()
{
    namespace K = Keys::WordSteno;
    return {ModuleKind::WordMemorising,
            BookKind::Word,
            {K::Lesson, K::ZvSpeakCiShu, K::ChiSpeakCiShu, K::JGTime, K::SpeakChinese, K::RandomOrder,
             K::Mute, Keys::SystemSet::Sound_TS},
            QStringLiteral("WordTemp"),
            Schema::wordTempScript(),
            DbName::WordData,
            studyScheme(ModuleKind::WordMemorising, Keys::WordSteno::ZvSpeakCiShu,
                        Keys::WordSteno::ChiSpeakCiShu, Keys::WordSteno::JGTime,
                        Keys::WordSteno::SpeakChinese, Keys::WordSteno::LoopSpeak, false),
            UnfinishedStore::Screen::WordMemorising,
            WorkingSetModel::wordColumns()};
}

} // namespace

const QStringList &WordMemorising::modeCaptions()
{
    static const QStringList captions{QStringLiteral("浏览记忆"), QStringLiteral("跟读记忆"),
                                      QStringLiteral("逐词记忆"), QStringLiteral("拼写记忆")};
    return captions;
}

WordMemorising::WordMemorising(AppContext &context, QObject *parent)
    : StudyModule(context, spec(), parent)
    , m_countdownTimer(context.clock, kCountdownTickMs)
    , m_spellingNextTimer(context.clock, 1500)
{
    connect(&m_countdownTimer, &Timer::timeout, this, &WordMemorising::countdownTick);
    connect(&m_spellingNextTimer, &Timer::timeout, this, [this] {
        m_spellingNextTimer.stop();
        if (m_view.page == Spelling && !m_set.isEmpty())
            moveOn(m_lastAnswerRight);
    });
    if (context.recorder)
        m_recording = std::make_unique<RecordingBlock>(*context.recorder, context.messenger,
                                                       RecordingBlock::Module::WordMemorising);
}

WordMemorising::~WordMemorising() = default;

// ---------------------------------------------------------------------------------------
// Host

void WordMemorising::startScreen()
{
    if (m_recording)
        m_recording->Fill();
    const IniFile &ini = m_ctx.settings;
    const int foreign = ini.read(Keys::WordSteno::ZvSpeakCiShu);
    const int chinese = ini.read(Keys::WordSteno::ChiSpeakCiShu);
    m_playback.setForeignLeft(foreign);
    m_playback.setChineseLeft(chinese);
    showCounts(foreign, chinese, ini.read(Keys::WordSteno::JGTime));
    m_view.speakChineseEnabled = true;
    m_view.speakChinese = ini.read(Keys::WordSteno::SpeakChinese);
    m_view.randomOrder = ini.read(Keys::WordSteno::RandomOrder);
    m_view.mute = ini.read(Keys::WordSteno::Mute);
    openFirstMode(4, QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。"));
}

void WordMemorising::allModesCompleted()
{
    m_view.modePictures = {2, 2, 2, 2};
    m_view.fullScreenPicture = 2;
    m_view.positionLabel = modeCaptions().at(0);
}

void WordMemorising::release()
{
    switch (m_view.page) {
    case FollowReading:
        if (m_set.isEmpty())
            m_store->leaveEmpty(3);
        else
            keepUnfinished(2, std::nullopt, m_set.currentRow());
        break;
    case WordByWord:
        if (m_set.isEmpty())
            m_store->leaveEmpty(4);
        else
            keepUnfinished(3, m_set.rowCount(), std::nullopt);
        break;
    case Spelling:
        if (m_set.isEmpty())
            m_store->leaveEmpty(1);
        else
            keepUnfinished(4, m_set.rowCount(), std::nullopt);
        break;
    case Browse:
        break;
    }
    StudyModule::release();
    m_countdownTimer.stop();
    m_spellingNextTimer.stop();
    m_playback.clearAutoSpeak();
    m_wordList.clear();
    if (m_recording)
        m_recording->Leave();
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
    m_view.wordByWord = TestLabels();
    m_view.spelling = TestLabels();
    m_countdownTimer.stop();
    m_spellingNextTimer.stop();
    m_view.prompt.clear();
    m_view.buttonPage = AskRemember;
    m_view.input.clear();
    m_view.result = NoResult;

    m_view.page = page;

    if (page == Browse) {
        // The learner's own choices, whatever a test mode showed meanwhile.
        const IniFile &ini = m_ctx.settings;
        const int foreign = ini.read(Keys::WordSteno::ZvSpeakCiShu);
        const int chinese = ini.read(Keys::WordSteno::ChiSpeakCiShu);
        m_playback.setForeignLeft(foreign);
        m_playback.setChineseLeft(chinese);
        showCounts(foreign, chinese, ini.read(Keys::WordSteno::JGTime));
        m_view.countsEnabled = true;
        m_view.speakChinese = ini.read(Keys::WordSteno::SpeakChinese);
        m_view.speakChineseEnabled = true;
        m_view.randomOrderEnabled = true;
        m_view.mute = ini.read(Keys::WordSteno::Mute);
        m_view.muteEnabled = true;
    } else {
        // The test modes play each word once, in Italian, audibly: shown so, never written
        // over the learner's browse settings.
        m_view.foreignCount = 1;
        m_view.chineseCount = 1;
        m_view.interval = 1;
        m_view.countsEnabled = false;
        m_view.speakChinese = false;
        m_view.speakChineseEnabled = false;
        m_view.randomOrderEnabled = true;
        m_view.mute = false;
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

    m_loadTimer.start(kLoadMs);
    emit changed();
}

// ---------------------------------------------------------------------------------------
// Loading

void WordMemorising::loadTimerFired()
{
    m_busy = true;
    m_countdownTimer.stop();
    m_spellingNextTimer.stop();

    const int mode = int(m_view.page) + 1;
    if (m_view.page != Browse && m_store->finishProgress() == 1) {
        const UnfinishedStore::Question question = m_store->questionFor(mode);
        if (question != UnfinishedStore::Question::None && m_store->ask(m_ctx.messenger, question)) {
            const int row = m_store->recordRow();
            m_store->reset(m_view.page == WordByWord || m_view.page == Spelling);
            // With nothing saved to go back to, the lesson starts afresh.
            if (m_store->restore(m_set.table())) {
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
            m_store->reset(true);
        }
    }

    loadLesson(randomSeed());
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
        // Shown as every later word is: with its part of speech.
        m_view.meaning = record ? meaningText(*record) : QString();
        m_view.position = positionText();
        browseLoaded();
        break;
    }
    case FollowReading: {
        m_view.follow = FollowLabels();
        m_wordList.clear();
        for (const WordRecord &record : m_set.rows())
            if (record.danCi)
                m_wordList << *record.danCi;
        if (restoredRow) {
            m_set.moveTo(std::clamp(*restoredRow, 1, std::max(1, m_set.rowCount())));
            m_view.gridRow = m_set.currentRow();
        }
        if (!m_set.isEmpty()) {
            showFollowRecord();
            if (restoredRow) {
                browseNavigation(m_view.follow.previousEnabled, m_view.follow.nextEnabled);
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
    case Spelling: {
        TestLabels &labels = testLabels();
        labels.total = kTotal + QString::number(m_set.total());
        labels.done = kDone + QString::number(m_set.total() - m_set.rowCount());
        if (!m_set.isEmpty()) {
            showTest(labels);
            if (m_view.page == WordByWord)
                startCountdown();
            else
                emit focusRequested(Focus::SpellingInput);
        }
        break;
    }
    }
}

// ---------------------------------------------------------------------------------------
// Record moves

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

void WordMemorising::showTest(TestLabels &labels)
{
    if (const WordRecord *record = m_set.current()) {
        labels.word = record->danCi.value_or(QString());
        labels.phonetic = record->yinBiao;
        labels.meaning = meaningText(*record);
    }
    labels.showWord = labels.variant == 1;
    labels.showPhonetic = labels.showMeaning = labels.variant == 2;
    questionShown();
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
        const WordRecord *record = m_set.current();
        m_view.word = record->danCi.value_or(kNoText);
        m_view.meaning = meaningText(*record);
        browseScrolled(500);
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
    case Spelling: {
        if (m_requeueing)
            return;
        TestLabels &labels = testLabels();
        if (m_view.page == Spelling) {
            m_view.result = NoResult;
            m_view.input.clear();
        }
        showTest(labels);
        labels.done = kDone + QString::number(m_set.total() - m_set.rowCount());
        if (m_view.page == WordByWord)
            startCountdown();
        m_playback.speakAfter(10);
        if (m_view.page == Spelling)
            emit focusRequested(Focus::SpellingInput);
        break;
    }
    }
    emit changed();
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

// ---------------------------------------------------------------------------------------
// Word by word

void WordMemorising::startCountdown()
{
    m_countdownStart = m_ctx.clock.nowMs();
    m_countdownLength = 15;
    m_countdownTimer.start(kCountdownTickMs);
}

void WordMemorising::countdownTick()
{
    const int seconds = int(((m_ctx.clock.nowMs() - m_countdownStart) / 1000) % 60);
    const int left = m_countdownLength - seconds;
    if (left < 0) {
        m_countdownTimer.stop();
        m_view.buttonPage = OnlyNext;
        m_view.prompt = kReadAloudPrompt;
        speakNow();
        m_view.wordByWord.showWord = m_view.wordByWord.showPhonetic = m_view.wordByWord.showMeaning = true;
        // Time ran out: the word counts as not remembered.
        answerJudged(WordByWord + 1, false, false);
    } else {
        m_view.prompt = kCountdownPrompt + QString::number(left);
    }
    emit changed();
}

void WordMemorising::revealWord(ButtonPage buttons, const QString &prompt)
{
    m_view.buttonPage = buttons;
    m_view.prompt = prompt;
    m_countdownTimer.stop();
    m_view.wordByWord.showWord = m_view.wordByWord.showPhonetic = m_view.wordByWord.showMeaning = true;
    speakNow();
    emit changed();
}

void WordMemorising::pressRemember()
{
    if (m_view.page == WordByWord && !m_set.isEmpty())
        revealWord(AskCorrect, kConfirmPrompt);
}

void WordMemorising::pressForgot()
{
    if (m_view.page != WordByWord || m_set.isEmpty())
        return;
    answerJudged(WordByWord + 1, false, false);
    revealWord(OnlyNext, kReadAloudPrompt);
}

void WordMemorising::pressCorrect()
{
    if (m_view.page != WordByWord || m_set.isEmpty())
        return;
    answerJudged(WordByWord + 1, true, false);
    if (m_set.rowCount() < 2) {
        m_view.wordByWord.done = kDone + QString::number(m_set.total());
        lessonFinished(QStringLiteral("在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，"
                                      "点击“取消”则重新开始逐词记忆学习。"),
                       [this] { pressMode(4); });
        return;
    }
    moveOn(true);
    m_view.buttonPage = AskRemember;
    m_view.prompt = kCountdownPrompt + QString::number(m_countdownLength);
    emit changed();
}

void WordMemorising::pressWrong()
{
    if (m_view.page != WordByWord || m_set.isEmpty())
        return;
    answerJudged(WordByWord + 1, false, false);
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
    moveOn(false);
    emit changed();
}

// ---------------------------------------------------------------------------------------
// Spelling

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
    answerJudged(Spelling + 1, right);
    m_view.spelling.showWord = m_view.spelling.showPhonetic = m_view.spelling.showMeaning = true;

    if (m_set.rowCount() < 2) {
        m_view.spelling.done = kDone + QString::number(m_set.total());
        lessonFinished(QStringLiteral("在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                                      "点击“取消”则重新开始逐词记忆学习。"),
                       [this] { m_hintTimer.start(500); });
        return;
    }
    m_spellingNextTimer.start(right ? 1500 : 3500);
    emit changed();
}

void WordMemorising::pressSpellingSpeak()
{
    speakNow();
    if (m_view.page == Spelling)
        emit focusRequested(Focus::SpellingInput);
}

void WordMemorising::chooseVariant(Page page, int variant)
{
    if (page != WordByWord && page != Spelling) {
        emit changed();
        return;
    }
    TestLabels &labels = page == Spelling ? m_view.spelling : m_view.wordByWord;
    labels.variant = std::clamp(variant, 1, 3);
    labels.showWord = labels.variant == 1;
    labels.showPhonetic = labels.showMeaning = labels.variant == 2;
    m_ctx.settings.write(page == Spelling ? Keys::WordSteno::PX_Learn_Mode : Keys::WordSteno::ZC_Learn_Mode,
                         labels.variant);
    if (page == Spelling)
        emit focusRequested(Focus::SpellingInput);
    emit changed();
}
