/*
 * Compares a reference sound with the learner's recording. Player 1 plays and analyses the
 * reference, and player 2 analyses the recording. Each finished analysis is rendered at the panel
 * size into m_pictures and announced with panelChanged. Requests are tracked by generation number,
 * and m_waiting marks the panels with an analysis still to come. leave() disconnects from the
 * player, cancels what is pending and turns every later call into a no-op for drawing.
 */
#include "pronunciationlesson.h"

#include "audio/playback.h"
#include "audio/recorder.h"
#include "audio/soundfield.h"
#include "base/appcontext.h"

#include <cmath>

PronunciationLesson::PronunciationLesson(AppContext &context, SoundPlay &play, SoundRecorder &recorder,
                                         RecordingBlock::Module module, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_play(play)
    , m_recorder(recorder)
    , m_block(recorder, context.messenger, module)
{
    // Pressing record clears the learner's panel, and a finished recording starts its analysis.
    connect(&m_block, &RecordingBlock::recordPressed, this, &PronunciationLesson::onRecordPressed);
    connect(&m_block, &RecordingBlock::recordingReady, this, &PronunciationLesson::onRecordingReady);
    connect(&m_play, &SoundPlay::WaveAnalysisStop, this, &PronunciationLesson::onWaveAnalysisStop);
}

PronunciationLesson::~PronunciationLesson()
{
    // The destructor leaves only once, even if the host already called leave().
    if (!m_left)
        leave();
}

void PronunciationLesson::start()
{
    m_block.Fill();
    setWaveColours(m_background, m_foreground);
}

void PronunciationLesson::leave()
{
    if (m_left)
        return;
    m_left = true;
    // Drops every connection from the player to this lesson, so no WaveAnalysisStop arrives once
    // it has left.
    disconnect(&m_play, nullptr, this, nullptr);
    // player − 1 is the panel index: player 1 maps to panel 0 and player 2 to panel 1.
    for (int player : {kReferencePlayer, kRecordingPlayer})
        if (m_waiting[player - 1])
            m_play.CancelWaveAnalysis(player);
    m_waiting[0] = m_waiting[1] = false;
    m_block.Leave();
}

void PronunciationLesson::setWaveColours(QRgb background, QRgb foreground)
{
    // The comparison is made before the new colours are stored. The colours are kept even after
    // leave(), and start() applies them again later.
    const bool changed = background != m_background || foreground != m_foreground;
    m_background = background;
    m_foreground = foreground;
    if (m_left)
        return;
    m_play.SetWaveColours(kReferencePlayer, background, foreground);
    m_play.SetWaveColours(kRecordingPlayer, background, foreground);
    if (!changed)
        return;
    // A new skin: the pictures on show are drawn again from their analyses, which the
    // players keep until the next one is prepared.
    for (Panel panel : {DrawPanel1, DrawPanel2}) {
        // Empty panels are skipped, and so are panels still waiting, which onWaveAnalysisStop will
        // draw in the new colours.
        if (m_pictures[panel].image.isNull() || m_waiting[panel])
            continue;
        const int player = panel == DrawPanel1 ? kReferencePlayer : kRecordingPlayer;
        WavePicture picture = m_play.RenderWave(player, m_panelSize.width(), m_panelSize.height());
        // A render of width 0 leaves the old picture in place.
        if (picture.width == 0)
            continue;
        if (panel == DrawPanel1)
            m_reference = picture;
        m_pictures[panel] = std::move(picture);
        emit panelChanged(panel);
    }
}

// Example: a 316-pixel panel and a 201-pixel picture give 57.5, which rounds to 58; a 203-pixel
// picture gives 56.5, which rounds to 56.
int PronunciationLesson::pictureLeft(int panelWidth, int pictureWidth)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return int(std::nearbyint((panelWidth - pictureWidth) / 2.0));
}

void PronunciationLesson::clearPanel(Panel panel)
{
    m_pictures[panel] = WavePicture();
    emit panelChanged(panel);
}

void PronunciationLesson::beginReference(bool another)
{
    m_last = LastSound::Reference;
    m_play.Stop(kReferencePlayer);
    m_play.Close(kReferencePlayer);
    clearPanel(DrawPanel1);
    if (another)
        clearPanel(DrawPanel2);
}

bool PronunciationLesson::playReference(const QByteArray &sound)
{
    // Players 1 and 2 keep the tempo and volume they have: the lessons set neither.
    if (PlaySoundField(m_play, kReferencePlayer, sound, std::nullopt, std::nullopt) ==
        SoundFieldRoute::Nothing)
        return false;
    m_play.PrepareWaveAnalysis(kReferencePlayer, Wave::Reference);
    // The generation returned here is the only one onWaveAnalysisStop will accept for the
    // reference panel, so an older analysis that finishes late is ignored.
    m_expected[DrawPanel1] = m_play.AnalyseWave(kReferencePlayer, 1000, 1000);
    m_waiting[DrawPanel1] = true;
    return true;
}

void PronunciationLesson::redrawReference()
{
    if (m_reference.image.isNull())
        return;
    // The copy goes in at once, and panelChanged makes the frame repaint without any new analysis.
    m_pictures[DrawPanel1] = m_reference;
    emit panelChanged(DrawPanel1);
}

void PronunciationLesson::onRecordPressed()
{
    clearPanel(DrawPanel2);
    m_last = LastSound::Recording;
    // The colours are set on player 2 before its picture is made.
    m_play.SetWaveColours(kRecordingPlayer, m_background, m_foreground);
}

void PronunciationLesson::onRecordingReady()
{
    // A recording that was stopped with nothing captured leaves the panel clear.
    if (m_left || !m_recorder.hasRecording())
        return;
    m_play.LoadRecording(kRecordingPlayer, m_recorder.recording());
    m_play.PrepareWaveAnalysis(kRecordingPlayer, Wave::Recording);
    m_expected[DrawPanel2] = m_play.AnalyseWave(kRecordingPlayer, 1000, 1000);
    m_waiting[DrawPanel2] = true;
}

void PronunciationLesson::onWaveAnalysisStop(int player, int width, quint64 generation)
{
    if (m_left)
        return;
    // Only the panel named by the last-sound mark can be drawn. For example, once record is
    // pressed, a reference analysis that finishes later is ignored.
    const Panel panel = m_last == LastSound::Reference ? DrawPanel1 : DrawPanel2;
    const int panelPlayer = panel == DrawPanel1 ? kReferencePlayer : kRecordingPlayer;
    if (player != panelPlayer || !m_waiting[panel] || generation != m_expected[panel])
        return;
    // The waiting flag and lastWidth are updated even when the render turns out empty and nothing
    // is drawn.
    m_waiting[panel] = false;
    m_lastWidth = width;
    m_play.SetWaveColours(player, m_background, m_foreground);
    WavePicture picture = m_play.RenderWave(player, m_panelSize.width(), m_panelSize.height());
    if (width == 0 || picture.image.isNull())
        return;
    if (panel == DrawPanel1)
        m_reference = picture;
    m_pictures[panel] = std::move(picture);
    emit panelChanged(panel);
}
