#pragma once

#include "audioinput.h"
#include "base/clock.h"
#include "pcm.h"
#include "spectrum.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

class RecordingCapture;

// How the recorder lets the learner hear the recording: the shell fills these with calls
// on the playback service (load the buffer into a player and play it, stop that player,
// ask whether it still plays). User-interface thread.
struct RecordingPlayback
{
    std::function<void(const PcmBuffer &)> play;
    std::function<void()> stop;
    std::function<bool()> isPlaying;
};

// Texts the recording modules show for the recorder's failures.
namespace RecorderText {
// Choosing a device that cannot be opened; shown as it stands, in English.
inline QString deviceNotAccessible()
{
    return QStringLiteral("The selected device is not accessible");
}
inline QString noDevice()
{
    return QStringLiteral("没有找到录音设备");
}
inline QString cannotStart()
{
    return QStringLiteral("录音设备无法使用，请检查设备后再试");
}
inline QString badFormat()
{
    return QStringLiteral("不支持这种录音格式");
}
} // namespace RecorderText

// The program-wide recorder: input devices and their sources, the input level, recording
// into memory, the state the modules read before they stop it, listening through the
// playback service, and the live spectrum. Device and source indexes count from 0 in the
// list the last Init() or GetInputDeviceCount() read from the system.
//
// Every call and every signal is on the user-interface thread. Only the device's capture
// thread runs elsewhere, and it touches nothing but the capture buffer and the spectrum's
// input feed.
class SoundRecorder : public QObject
{
    Q_OBJECT

public:
    // State codes. The modules stop the recorder by the code (see StopOperationFor); codes
    // 6 and 8 … 10 are never produced, though the table still knows them.
    enum State : int
    {
        Idle = 0,       // no recording, nothing running
        Starting = 1,   // started; the device has not delivered any sound yet
        Holding = 2,    // a finished recording is kept, nothing running
        Recording = 3,  // sound is arriving
        Paused = 4,     // a recording is suspended
        Playing = 5,    // the recording is being played back
        Finalising = 7, // stopped; RecordingFinalizationDone is still to come
    };

    // Results of the start operations.
    enum StartResult : int
    {
        Started = 0,
        NoDevice = 1,     // the system lists no input device
        DeviceFailed = 2, // the device did not start
        BadFormat = 3,    // a format the recorder does not make
    };

    // Codes of RecordingFinalizationDone.
    enum Finalization : int
    {
        FinalizedOk = 0,
        FinalizedEmpty = 1,       // stopped before any sound arrived
        FinalizedDeviceError = 2, // the device failed while recording; what came is kept
    };

    enum class StopOperation
    {
        None,
        General,
        Recording,
        Playback,
        Paused,
    };

    static constexpr int kDurationTickMs = 50;
    static constexpr int kMaxVolume = 100;

    SoundRecorder(AudioInput &input, Clock &clock, QObject *parent = nullptr);
    ~SoundRecorder() override;

    void SetPlayback(RecordingPlayback playback) { m_playback = std::move(playback); }

    // Reads the devices from the system and makes device 0 the opened one. Returns how
    // many input devices there are.
    int Init();

    // Reads the devices from the system again (the start of filling a device list).
    quint16 GetInputDeviceCount();
    QString GetInputDeviceName(quint16 device) const;
    // 0 on success. Otherwise LastErrorText() is RecorderText::deviceNotAccessible() and
    // the device opened before stays opened.
    int OpenInputDevice(quint16 device);
    int CurrentInputDevice() const;

    quint16 GetInputChannelCount(quint16 device) const;
    QString GetInputChannelName(quint16 device, quint16 channel) const;
    quint16 GetCurrentInputChannel(quint16 device) const;
    // Non-zero: the source has no input level to read or set.
    int ChannelVolumeUnavailable(quint16 device, quint16 channel) const;
    // 0 … 100; 100 records at full level.
    quint16 GetChannelVolume(quint16 device, quint16 channel) const;
    // Takes effect at once on a recording from that source.
    void SetChannelVolume(quint16 device, quint16 channel, quint16 volume);

    // Before filling in a module and at each press of its record button: clears the last
    // error and the spectrum's bars.
    void Prepare();

    // The recording format of StartRecording (44100 Hz and 2 channels unless set).
    void SetEncodeFormat(int sampleRate, int channels);
    int encodeSampleRate() const { return m_encodeRate; }
    int encodeChannels() const { return m_encodeChannels; }

    // Frees the last recording and records `channel` of `device` into memory. A recording
    // still running is stopped first (and finalised). Returns a StartResult; on failure
    // LastErrorText() says why in words for the learner and the state stays Idle.
    int StartRecording(quint16 device, quint16 channel);
    // The same from the opened device and its current source, in the given format; only
    // 16 bits per sample are made.
    int StartRecordingPcm(int sampleRate, int channels, int bitsPerSample);

    void PauseRecording();
    void ResumeRecording();

    // Stops a recording (Starting, Recording, Paused); the recording is finalised and
    // RecordingFinalizationDone follows on the next turn of the clock.
    void StopRecording();
    // Stops listening (Playing).
    void StopPlayback();
    // Stops a paused recording, as StopRecording.
    void StopPaused();
    // Brings everything to rest now: recording and listening stop and a pending
    // RecordingFinalizationDone is delivered before it returns. Afterwards the state is
    // Idle or Holding.
    void StopGeneral();

    // The modules' stop table. `pausedByStopPaused`: the phonetic lesson and the listen
    // buttons of the repeater and of word memorising stop a paused recorder with
    // StopPaused, everyone else with StopGeneral.
    static StopOperation StopOperationFor(int state, bool pausedByStopPaused);
    // Reads the state and calls what the table says; returns what it called.
    StopOperation StopByState(bool pausedByStopPaused);

    // Plays the last recording through the playback service; a recording still running is
    // stopped first. 0 when it plays; non-zero when there is nothing to play.
    int PlayRecording();
    // Frees the last recording (listening to it stops).
    void FreeRecording();

    int GetState() const;
    const PcmBuffer &recording() const { return m_recording; }
    bool hasRecording() const { return !m_recording.isEmpty(); }
    // Milliseconds recorded so far (paused time not counted).
    qint64 elapsedMs() const;
    QString LastErrorText() const { return m_lastError; }

    Spectrum &spectrum() { return m_spectrum; }

signals:
    // About every kDurationTickMs while a recording runs (not while paused).
    void RecordingDuration(qint64 elapsedMs);
    // Once per recording, after it has stopped; a Finalization code.
    void RecordingFinalizationDone(int errorCode);

private:
    const AudioInputDevice *device(int index) const;
    int indexOf(const QByteArray &id) const;
    bool capturing() const;
    int volumeOf(const QByteArray &id, int source) const;
    int startFrom(int deviceIndex, int source, int sampleRate, int channels, int bits);
    void onTick();
    void finishCapture(int code);
    void deliverFinalization();

    AudioInput &m_input;
    Clock &m_clock;
    Spectrum m_spectrum; // before the capture: the capture thread feeds it
    QList<AudioInputDevice> m_devices;
    QByteArray m_openedId;
    QHash<QByteArray, int> m_currentSource;
    QHash<QPair<QByteArray, int>, int> m_volumes;
    int m_encodeRate = 44100;
    int m_encodeChannels = 2;

    int m_state = Idle;
    QByteArray m_captureId;
    int m_captureSource = 0;
    std::unique_ptr<RecordingCapture> m_capture;
    std::unique_ptr<AudioCapture> m_stream; // declared after m_capture: it goes first
    PcmBuffer m_recording;
    qint64 m_activeMs = 0;
    qint64 m_resumedAt = 0;
    int m_pendingCode = FinalizedOk;
    Timer m_tick;
    Timer m_finalize;

    RecordingPlayback m_playback;
    bool m_listening = false;
    QString m_lastError;
};
