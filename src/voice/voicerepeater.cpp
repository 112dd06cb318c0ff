/*
 * Plays and steps through a lesson's words or sentences one item at a time. When loading ends,
 * itemsLoaded shows the first item, enables only the forward button and plays the item. prior and
 * next move m_current, work out which move buttons are enabled, and call afterMove only when the
 * row really changed. afterMove clears the display and the last recording, then shows and plays
 * the new item. Every button change goes through setButtons, which emits displayChanged for the
 * frame to redraw. leave runs at most once, guarded by m_left; the destructor calls it if the host
 * has not.
 */
#include "voicerepeater.h"

#include "audio/playback.h"
#include "audio/recorder.h"
#include "audio/soundfield.h"
#include "base/appcontext.h"
#include "settings/settingskeys.h"

#include <cmath>

namespace VR = Keys::VoiceRepeat;

VoiceRepeater::VoiceRepeater(AppContext &context, SoundPlay &play, SoundRecorder &recorder, QObject *parent)
    : RepeatLesson(context, &play, {VR::WordLesson, VR::SentenceLesson, VR::DefLearn, VR::RandomOrder},
                   parent)
    , m_play(play)
    , m_recorder(recorder)
    , m_block(recorder, context.messenger, RecordingBlock::Module::VoiceRepeater)
{
}

VoiceRepeater::~VoiceRepeater()
{
    // The guard keeps a host's own earlier leave from being repeated at destruction.
    if (!m_left)
        leave();
}

int VoiceRepeater::labelPanelHeight(int displayHeight)
{
    // Rounds to the nearest pixel: a display 500 high gives 170.
    return int(std::nearbyint(displayHeight * 0.34));
}

void VoiceRepeater::readOwnSettings()
{
    m_block.Fill();
}

void VoiceRepeater::leave()
{
    if (m_left)
        return;
    m_left = true;
    m_loadTimer.stop();
    m_hintTimer.stop();
    m_block.Leave();
    stopSound();
}

void VoiceRepeater::itemsLoaded()
{
    showItem();
    setButtons(false, true);
    speak();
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
    // Plays nothing after leave, before any item is loaded, or when m_current is out of range.
    if (m_left || m_current < 0 || m_current >= m_items.count())
        return;
    // The live spectrum is hidden while the item plays.
    m_recorder.spectrum().Show(false);
    PlaySoundField(m_play, kPlayer, m_items.foreignSound(m_current), 100, double(m_ctx.state.tempo));
}

void VoiceRepeater::prior()
{
    if (m_items.isEmpty())
        return;
    // At the first row nothing moves, but the buttons are still set so the screen redraws.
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
    // At the last row nothing moves; on an empty list the guard above has already returned.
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
    // While m_loading is set, the display stays cleared and nothing is shown or played.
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
