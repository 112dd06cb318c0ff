#include "voicerepeater.h"

#include "audio/playback.h"
#include "audio/recorder.h"
#include "audio/soundfield.h"
#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"

#include <QRandomGenerator>

#include <cmath>

namespace VR = Keys::VoiceRepeat;

VoiceRepeater::VoiceRepeater(AppContext &context, SoundPlay &play, SoundRecorder &recorder, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_play(play)
    , m_recorder(recorder)
    , m_block(recorder, context.messenger, RecordingBlock::Module::VoiceRepeater)
    , m_items(*context.databases, context.codec)
    , m_loadTimer(context.clock, kLoadDelayMs)
    , m_hintTimer(context.clock, kHintDelayMs)
{
    connect(&m_loadTimer, &Timer::timeout, this, &VoiceRepeater::Timer1Timer);
    connect(&m_hintTimer, &Timer::timeout, this, &VoiceRepeater::HintTimerTimer);
}

VoiceRepeater::~VoiceRepeater()
{
    if (!m_left)
        leave();
}

int VoiceRepeater::labelPanelHeight(int displayHeight)
{
    return int(std::nearbyint(displayHeight * 0.34));
}

void VoiceRepeater::readLessons()
{
    m_word = readCurrentLesson(m_ctx.settings, VR::WordLesson, BookKind::Word);
    m_sentence = readCurrentLesson(m_ctx.settings, VR::SentenceLesson, BookKind::Sentence);
}

void VoiceRepeater::start()
{
    m_loading = true;
    m_block.Fill();
    readLessons();
    m_content = m_ctx.settings.read(VR::DefLearn) == 1 ? BookKind::Sentence : BookKind::Word;
    m_randomOrder = m_ctx.settings.read(VR::RandomOrder);
    clearDisplay();
    emit settingsChanged();
    m_loading = false;
    m_loadTimer.start(kLoadDelayMs);
    if (m_ctx.state.lessonHintCount > 0)
        m_hintTimer.start();
}

void VoiceRepeater::leave()
{
    if (m_left)
        return;
    m_left = true;
    m_loadTimer.stop();
    m_hintTimer.stop();
    m_block.Leave();
    m_play.Stop(kPlayer);
    m_play.Close(kPlayer);
}

void VoiceRepeater::Timer1Timer()
{
    m_loadTimer.stop();
    if (m_left)
        return;
    m_loading = true;
    clearDisplay();

    const CurrentLesson current = lesson(m_content);
    if (m_ctx.catalogue)
        m_ctx.catalogue->OpenSelectBook_DBFile(m_content, current.book);
    std::function<int(int)> draw = m_draw;
    if (!draw) {
        auto generator = std::make_shared<QRandomGenerator>(quint32(m_ctx.clock.nowMs()));
        draw = [generator](int bound) { return int(generator->bounded(bound)); };
    }
    const DbStatus status = m_items.load(m_content, current.lesson, m_randomOrder, draw);
    if (!status.ok())
        m_ctx.messenger.inform(Product::hintTitle(), QStringLiteral("课程读取失败：") + status.text(),
                               Messenger::Icon::Warning);

    m_current = m_items.isEmpty() ? -1 : 0;
    showItem();
    setButtons(false, true);
    speak();
    m_loading = false;
}

void VoiceRepeater::HintTimerTimer()
{
    m_hintTimer.stop();
    emit lessonHint();
}

void VoiceRepeater::clearDisplay()
{
    m_foreign.clear();
    m_roman.clear();
    m_chinese.clear();
    emit displayChanged();
}

void VoiceRepeater::showItem()
{
    if (m_current >= 0 && m_current < m_items.count()) {
        const RepeatItem &item = m_items.at(m_current);
        m_foreign = RepeatItems::foreignText(item);
        m_roman = RepeatItems::romanText(item);
        m_chinese = RepeatItems::chineseText(item);
    }
    emit displayChanged();
}

QString VoiceRepeater::position() const
{
    return QString::number(m_current + 1) + u'/' + QString::number(m_items.count());
}

void VoiceRepeater::setButtons(bool prior, bool next)
{
    m_priorEnabled = prior;
    m_nextEnabled = next;
    emit displayChanged();
}

void VoiceRepeater::speak()
{
    if (m_left || m_current < 0 || m_current >= m_items.count())
        return;
    m_recorder.spectrum().Show(false);
    PlaySoundField(m_play, kPlayer, m_items.foreignSound(m_current), 100, double(m_ctx.state.tempo));
}

void VoiceRepeater::prior()
{
    if (m_items.isEmpty())
        return;
    const bool moved = m_current > 0;
    if (moved)
        --m_current;
    if (m_current == 0)
        setButtons(false, true);
    else
        setButtons(true, true);
    if (moved)
        afterMove();
}

void VoiceRepeater::next()
{
    if (m_items.isEmpty())
        return;
    const bool moved = m_current < m_items.count() - 1;
    if (moved)
        ++m_current;
    // On a one-item lesson the item stays and only "上一个" comes on.
    if (m_current == m_items.count() - 1)
        setButtons(true, false);
    else
        setButtons(true, true);
    if (moved)
        afterMove();
}

void VoiceRepeater::afterMove()
{
    clearDisplay();
    m_recorder.FreeRecording();
    if (m_loading)
        return;
    showItem();
    if (m_current == 0)
        setButtons(false, true);
    else if (m_current == m_items.count() - 1)
        setButtons(true, false);
    else
        setButtons(true, true);
    speak();
}

void VoiceRepeater::wordsChosen()
{
    if (m_loading || m_left)
        return;
    m_ctx.settings.write(VR::DefLearn, 0);
    m_content = BookKind::Word;
    readLessons();
    emit settingsChanged();
    m_play.Stop(kPlayer);
    m_play.Close(kPlayer);
    m_loadTimer.start();
}

void VoiceRepeater::sentencesChosen()
{
    if (m_loading || m_left)
        return;
    m_ctx.settings.write(VR::DefLearn, 1);
    m_content = BookKind::Sentence;
    readLessons();
    emit settingsChanged();
    m_loadTimer.start();
}

void VoiceRepeater::randomOrderClicked(bool on)
{
    if (m_loading || m_left)
        return;
    m_ctx.settings.write(VR::RandomOrder, on);
    m_randomOrder = on;
    m_loadTimer.start();
}

void VoiceRepeater::speedChanged(int position)
{
    if (m_loading)
        return;
    m_ctx.state.tempo = position;
    m_ctx.settings.write(Keys::SystemSet::ZvTTSSpeed_A, position);
}

void VoiceRepeater::applyLesson(BookKind kind, const LessonSelection &selection)
{
    if (m_left)
        return;
    (kind == BookKind::Word ? m_word : m_sentence) = selection.lesson();
    selection.store(m_ctx.settings, kind == BookKind::Word ? VR::WordLesson : VR::SentenceLesson);
    emit settingsChanged();
    m_play.Stop(kPlayer);
    m_play.Close(kPlayer);
    m_loadTimer.start();
}
