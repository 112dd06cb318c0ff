#pragma once

#include "audio/recordingblock.h"
#include "repeatlesson.h"

class SoundRecorder;

// 语音复读: one word or one sentence of a lesson at a time. The item is played once when it
// appears ("发 音" plays it again); the learner records, listens and moves on. Words come
// from the word lesson of section "VoiceRepeat", sentences from its sentence lesson; the
// item list is RepeatItems ("WordTextTemp"). User-interface thread.
class VoiceRepeater : public RepeatLesson
{
    Q_OBJECT

public:
    VoiceRepeater(AppContext &context, SoundPlay &play, SoundRecorder &recorder, QObject *parent = nullptr);
    ~VoiceRepeater() override;

    // The host frees the repeater: the sound on player 3 stops, the recording is freed.
    void leave() override;

    RecordingBlock &recording() { return m_block; }

    void speak(); // "发 音"
    void prior(); // "上一个"
    void next();  // "下一个"

    // "3/20": the row on show and the row count.
    QString position() const;
    bool priorEnabled() const { return m_priorEnabled; }
    bool nextEnabled() const { return m_nextEnabled; }

    // The heights of the panels of the first and the last label in a display of `height`.
    static int labelPanelHeight(int displayHeight);

protected:
    void readOwnSettings() override;
    void itemsLoaded() override;
    void lessonTaken() override { stopSound(); }

private:
    void afterMove();
    void setButtons(bool prior, bool next);

    SoundPlay &m_play;
    SoundRecorder &m_recorder;
    RecordingBlock m_block;
    bool m_priorEnabled = false;
    bool m_nextEnabled = false;
};
