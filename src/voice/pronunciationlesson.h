#pragma once

#include "audio/recordingblock.h"
#include "audio/wave.h"

#include <QByteArray>
#include <QObject>
#include <QRgb>
#include <QSize>

class SoundPlay;
class SoundRecorder;
struct AppContext;

// What the alphabet and the phonetic symbols lessons share: the comparison of the reference
// sound with the learner's recording. The reference plays on player 1 and its waveform goes
// into `DrawPanel1`; the learner's recording is analysed on player 2 and drawn into
// `DrawPanel2` under it. The recording controls are a RecordingBlock with the lessons'
// 3500 ms limit and gauge.
//
// The lesson remembers whether the last sound started was the reference or the recording;
// a finished analysis is drawn only into the panel that mark names, and only when it is
// the analysis last asked for there. After leave() nothing is drawn any more.
//
// User-interface thread.
class PronunciationLesson : public QObject
{
    Q_OBJECT

public:
    enum Panel
    {
        DrawPanel1 = 0, // the reference
        DrawPanel2 = 1, // the learner's recording
    };
    enum class LastSound
    {
        Reference,
        Recording,
    };

    static constexpr int kReferencePlayer = 1;
    static constexpr int kRecordingPlayer = 2;
    // The panels' design size.
    static constexpr QSize kPanelSize{316, 40};

    PronunciationLesson(AppContext &context, SoundPlay &play, SoundRecorder &recorder,
                        RecordingBlock::Module module, QObject *parent = nullptr);
    ~PronunciationLesson() override;

    // The initialisation: the recording controls filled, the waveform colours set.
    void start();
    // The host frees the lesson: analyses still running are dropped, the recording stops
    // and is freed.
    void leave();
    bool hasLeft() const { return m_left; }

    RecordingBlock &recording() { return m_block; }

    // The size pictures are drawn at; the frame's panels.
    void setPanelSize(QSize size) { m_panelSize = size; }
    // Background (the main window's colour) and sound (the skin's shadow colour); set on
    // players 1 and 2 at once, and before each picture.
    void setWaveColours(QRgb background, QRgb foreground);

    // What a panel shows; an empty picture when the panel is clear.
    const WavePicture &picture(Panel panel) const { return m_pictures[panel]; }
    LastSound lastSound() const { return m_last; }
    // The width number of the last finished analysis.
    int lastWidth() const { return m_lastWidth; }

    // Where a picture of `pictureWidth` columns sits in a panel: centred, halves rounded to
    // the even pixel.
    static int pictureLeft(int panelWidth, int pictureWidth);

signals:
    void panelChanged(int panel);

protected:
    // A reference sound is about to start: the mark, player 1 stopped and closed, the
    // panels cleared (both when `another` item than before, else the reference's only).
    void beginReference(bool another);
    // Plays a reference and asks for its picture. False when nothing plays.
    bool playReference(const QByteArray &sound);
    // "朗 读": the stored reference picture goes back into its panel at once.
    void redrawReference();

    AppContext &m_ctx;
    SoundPlay &m_play;

private:
    void clearPanel(Panel panel);
    void onRecordPressed();
    void onRecordingReady();
    void onWaveAnalysisStop(int player, int width, quint64 generation);

    SoundRecorder &m_recorder;
    RecordingBlock m_block;
    WavePicture m_pictures[2];
    WavePicture m_reference; // the last reference picture, for "朗 读"
    quint64 m_expected[2] = {0, 0};
    bool m_waiting[2] = {false, false};
    QSize m_panelSize = kPanelSize;
    QRgb m_background = 0xffffffu;
    QRgb m_foreground = 0x000000u;
    LastSound m_last = LastSound::Reference;
    int m_lastWidth = 0;
    bool m_left = false;
};
