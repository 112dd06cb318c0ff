/*
 * Drives the study flow that the voice repeater and the MP3 maker share. start reads the settings
 * with the loading flag set, then arms the load timer. When the timer fires, the chosen book is
 * opened, the lesson's items are loaded in a drawn order, and itemsLoaded passes them to the
 * subclass. Each control handler writes its setting, updates the in-memory state and reloads
 * through the same timer. These handlers return at once while loading, after leaving, or while
 * busy. The hint timer fires once after start, but only when the context's lesson hint count is
 * above zero.
 */
#include "repeatlesson.h"

#include "audio/playback.h"
#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "settings/inifile.h"

#include <QRandomGenerator>

RepeatLesson::RepeatLesson(AppContext &context, SoundPlay *play, const SettingKeys &keys, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_items(*context.databases, context.codec)
    , m_loadTimer(context.clock, kLoadDelayMs)
    , m_hintTimer(context.clock, kHintDelayMs)
    , m_play(play)
    , m_keys(keys)
{
    connect(&m_loadTimer, &Timer::timeout, this, &RepeatLesson::LoadTimerTimer);
    connect(&m_hintTimer, &Timer::timeout, this, &RepeatLesson::HintTimerTimer);
}

RepeatLesson::~RepeatLesson() = default;

void RepeatLesson::readLessons()
{
    m_word = readCurrentLesson(m_ctx.settings, m_keys.word, BookKind::Word);
    m_sentence = readCurrentLesson(m_ctx.settings, m_keys.sentence, BookKind::Sentence);
}

void RepeatLesson::start()
{
    m_loading = true;
    // A stored value of 1 means sentences and any other value means words; chooseContent writes
    // only 1 or 0.
    m_content = m_ctx.settings.read(m_keys.defLearn) == 1 ? BookKind::Sentence : BookKind::Word;
    readLessons();
    m_randomOrder = m_ctx.settings.read(m_keys.randomOrder);
    readOwnSettings();
    clearDisplay();
    emit settingsChanged();
    m_loading = false;
    // The first load runs from the timer rather than here, so start returns with the settings read
    // and the display cleared.
    m_loadTimer.start(kLoadDelayMs);
    if (m_ctx.state.lessonHintCount > 0)
        m_hintTimer.start();
}

void RepeatLesson::LoadTimerTimer()
{
    m_loadTimer.stop();
    // Once the module has left, a load that was still queued does nothing.
    if (m_left)
        return;
    m_loading = true;
    clearDisplay();
    const CurrentLesson current = lesson(m_content);
    if (m_ctx.catalogue)
        m_ctx.catalogue->OpenSelectBook_DBFile(m_content, current.book);
    // Without a draw from setDraw, a generator seeded from the context's random numbers is used.
    // It is held in a shared pointer so that copies of the lambda draw from one generator.
    std::function<int(int)> draw = m_draw;
    if (!draw) {
        auto generator = std::make_shared<QRandomGenerator>(quint32(m_ctx.random()));
        draw = [generator](int bound) { return int(generator->bounded(bound)); };
    }
    const DbStatus status = m_items.load(m_content, current.lesson, m_randomOrder, draw);
    // A failed load is reported but the flow goes on, with an empty list and no current item.
    if (!status.ok())
        m_ctx.messenger.inform(Product::hintTitle(), QStringLiteral("课程读取失败：") + status.text(),
                               Messenger::Icon::Warning);
    // -1 means no current item, and currentRow then gives 0; otherwise row 1 is on show.
    m_current = m_items.isEmpty() ? -1 : 0;
    itemsLoaded();
    m_loading = false;
}

void RepeatLesson::HintTimerTimer()
{
    m_hintTimer.stop();
    emit lessonHint();
}

void RepeatLesson::reload()
{
    // While busy, a reload request is dropped; otherwise the load timer is restarted.
    if (!isBusy())
        m_loadTimer.start(kLoadDelayMs);
}

void RepeatLesson::stopSound()
{
    if (!m_play)
        return;
    m_play->Stop(kPlayer);
    m_play->Close(kPlayer);
}

void RepeatLesson::clearDisplay()
{
    m_foreign.clear();
    m_roman.clear();
    m_chinese.clear();
    emit displayChanged();
}

void RepeatLesson::showItem()
{
    // For an index outside the list the texts stay as they were, but displayChanged is still
    // emitted.
    if (m_current >= 0 && m_current < m_items.count()) {
        const RepeatItem &item = m_items.at(m_current);
        m_foreign = RepeatItems::foreignText(item);
        m_roman = RepeatItems::romanText(item);
        m_chinese = RepeatItems::chineseText(item);
    }
    emit displayChanged();
}

void RepeatLesson::wordsChosen()
{
    chooseContent(BookKind::Word);
}

void RepeatLesson::sentencesChosen()
{
    chooseContent(BookKind::Sentence);
}

void RepeatLesson::chooseContent(BookKind kind)
{
    if (m_loading || m_left || isBusy())
        return;
    m_ctx.settings.write(m_keys.defLearn, kind == BookKind::Sentence ? 1 : 0);
    m_content = kind;
    readLessons();
    emit settingsChanged();
    // Only a switch to words stops player kPlayer.
    if (kind == BookKind::Word)
        stopSound();
    reload();
}

void RepeatLesson::randomOrderClicked(bool on)
{
    if (m_loading || m_left || isBusy())
        return;
    m_ctx.settings.write(m_keys.randomOrder, on);
    m_randomOrder = on;
    reload();
}

void RepeatLesson::speedChanged(int position)
{
    // While loading, the frame setting the slider does not write the tempo back.
    if (m_loading)
        return;
    m_ctx.state.tempo = position;
    m_ctx.settings.write(Keys::SystemSet::ZvTTSSpeed_A, position);
}

void RepeatLesson::applyLesson(BookKind kind, const LessonSelection &selection)
{
    if (m_left || isBusy())
        return;
    (kind == BookKind::Word ? m_word : m_sentence) = selection.lesson();
    selection.store(m_ctx.settings, kind == BookKind::Word ? m_keys.word : m_keys.sentence);
    emit settingsChanged();
    lessonTaken();
    reload();
}
