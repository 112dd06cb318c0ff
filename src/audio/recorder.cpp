/*
 * Runs the recorder's state machine on the user-interface thread. Device and source lookups read
 * the list cached by Init or GetInputDeviceCount. startFrom creates a RecordingCapture buffer and
 * the AudioInput stream that fills it, and a kDurationTickMs Timer then polls the stream, moves
 * Starting to Recording once frames arrive and reports the duration. Every stop goes through
 * finishCapture, which takes the buffer into m_recording and sets Finalising. A zero-interval
 * Timer then calls deliverFinalization, which stop, play and free calls may also call earlier, so
 * the signal goes out once per recording. Playing is never stored; GetState derives it from the
 * playback service.
 */
#include "recorder.h"

#include "recordingcapture.h"

#include <algorithm>

SoundRecorder::SoundRecorder(AudioInput &input, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_input(input)
    , m_clock(clock)
    , m_spectrum(clock)
    , m_tick(clock, kDurationTickMs)
    , m_finalize(clock, 0)
{
    connect(&m_tick, &Timer::timeout, this, &SoundRecorder::onTick);
    connect(&m_finalize, &Timer::timeout, this, &SoundRecorder::deliverFinalization);
}

SoundRecorder::~SoundRecorder()
{
    // The stream is ended ahead of the capture buffer and spectrum it writes into.
    m_stream.reset();
}

int SoundRecorder::Init()
{
    m_devices = m_input.devices();
    // An empty id when there are no devices; indexOf then finds nothing and CurrentInputDevice
    // reports 0.
    m_openedId = m_devices.isEmpty() ? QByteArray() : m_devices.first().id;
    return int(m_devices.size());
}

quint16 SoundRecorder::GetInputDeviceCount()
{
    m_devices = m_input.devices();
    // Clamped so a list longer than 65535 cannot wrap the quint16 count; m_openedId is kept even
    // if its device has left the list.
    return quint16(std::min<qsizetype>(m_devices.size(), 0xffff));
}

const AudioInputDevice *SoundRecorder::device(int index) const
{
    return index >= 0 && index < m_devices.size() ? &m_devices[index] : nullptr;
}

int SoundRecorder::indexOf(const QByteArray &id) const
{
    for (int i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].id == id)
            return i;
    return -1;
}

QString SoundRecorder::GetInputDeviceName(quint16 index) const
{
    const AudioInputDevice *d = device(index);
    return d ? d->name : QString();
}

int SoundRecorder::OpenInputDevice(quint16 index)
{
    const AudioInputDevice *d = device(index);
    // On failure m_openedId is untouched, so the device opened before stays current.
    if (!d || !m_input.probe(*d)) {
        m_lastError = RecorderText::deviceNotAccessible();
        return 1;
    }
    m_openedId = d->id;
    return 0;
}

int SoundRecorder::CurrentInputDevice() const
{
    // An opened device missing from the reread list reports as device 0.
    return std::max(0, indexOf(m_openedId));
}

quint16 SoundRecorder::GetInputChannelCount(quint16 index) const
{
    const AudioInputDevice *d = device(index);
    return d ? quint16(d->sources.size()) : 0;
}

QString SoundRecorder::GetInputChannelName(quint16 index, quint16 channel) const
{
    const AudioInputDevice *d = device(index);
    return d && channel < d->sources.size() ? d->sources[channel] : QString();
}

quint16 SoundRecorder::GetCurrentInputChannel(quint16 index) const
{
    const AudioInputDevice *d = device(index);
    // m_currentSource is written only when a recording starts; a device never recorded from
    // reports source 0.
    return d ? quint16(m_currentSource.value(d->id, 0)) : 0;
}

int SoundRecorder::ChannelVolumeUnavailable(quint16 index, quint16 channel) const
{
    const AudioInputDevice *d = device(index);
    return d && d->hasVolume && channel < d->sources.size() ? 0 : 1;
}

int SoundRecorder::volumeOf(const QByteArray &id, int source) const
{
    // Keyed by device id, not index, so levels survive a reread of the list; unset sources are at
    // full level.
    return m_volumes.value({id, source}, kMaxVolume);
}

quint16 SoundRecorder::GetChannelVolume(quint16 index, quint16 channel) const
{
    const AudioInputDevice *d = device(index);
    return d ? quint16(volumeOf(d->id, channel)) : quint16(kMaxVolume);
}

void SoundRecorder::SetChannelVolume(quint16 index, quint16 channel, quint16 volume)
{
    const AudioInputDevice *d = device(index);
    if (!d || !d->hasVolume)
        return;
    const int v = std::min<int>(volume, kMaxVolume);
    m_volumes.insert({d->id, channel}, v);
    // Only the running stream's own device and source change live, scaled to 0 … 1 (e.g. 75 →
    // 0.75).
    if (m_stream && m_captureId == d->id && m_captureSource == channel)
        m_stream->setVolume(v / double(kMaxVolume));
}

void SoundRecorder::Prepare()
{
    m_lastError.clear();
    m_spectrum.clear();
}

void SoundRecorder::SetEncodeFormat(int sampleRate, int channels)
{
    m_encodeRate = sampleRate;
    m_encodeChannels = channels;
}

bool SoundRecorder::capturing() const
{
    return m_state == Starting || m_state == Recording || m_state == Paused;
}

int SoundRecorder::StartRecording(quint16 index, quint16 channel)
{
    return startFrom(index, channel, m_encodeRate, m_encodeChannels, 16);
}

int SoundRecorder::StartRecordingPcm(int sampleRate, int channels, int bitsPerSample)
{
    const int index = indexOf(m_openedId);
    // An opened device no longer listed falls back to device 0, source 0.
    return startFrom(index < 0 ? 0 : index, index < 0 ? 0 : GetCurrentInputChannel(quint16(index)),
                     sampleRate, channels, bitsPerSample);
}

int SoundRecorder::startFrom(int deviceIndex, int source, int sampleRate, int channels, int bits)
{
    // Ends any running recording and delivers its finalization now, then drops it, so a failed
    // start below leaves the state Idle.
    StopGeneral();
    FreeRecording();

    if (sampleRate < 8000 || sampleRate > 192000 || channels < 1 || channels > 2 || bits != 16) {
        m_lastError = RecorderText::badFormat();
        return BadFormat;
    }
    if (m_devices.isEmpty())
        m_devices = m_input.devices();
    if (m_devices.isEmpty()) {
        m_lastError = RecorderText::noDevice();
        return NoDevice;
    }
    const AudioInputDevice *d = device(deviceIndex);
    // max(1, …) lets a device that lists no sources still record from source 0.
    if (!d || source < 0 || source >= std::max<int>(1, int(d->sources.size()))) {
        m_lastError = RecorderText::cannotStart();
        return DeviceFailed;
    }

    // The capture buffer must exist before the stream that writes into it; it is freed again if
    // the stream does not start.
    m_capture = std::make_unique<RecordingCapture>(sampleRate, channels, &m_spectrum.inputFeed());
    m_stream = m_input.start(*d, source, volumeOf(d->id, source) / double(kMaxVolume), *m_capture);
    if (!m_stream) {
        m_capture.reset();
        m_lastError = RecorderText::cannotStart();
        return DeviceFailed;
    }
    m_captureId = d->id;
    m_captureSource = source;
    m_currentSource.insert(d->id, source);
    m_lastError.clear();
    m_state = Starting;
    m_activeMs = 0;
    m_resumedAt = m_clock.nowMs();
    m_tick.start();
    return Started;
}

qint64 SoundRecorder::elapsedMs() const
{
    // m_activeMs holds the time before the last pause; e.g. 1200 ms, resumed at 5000, now 5300 →
    // 1500.
    if (m_state == Starting || m_state == Recording)
        return m_activeMs + (m_clock.nowMs() - m_resumedAt);
    return m_activeMs;
}

void SoundRecorder::onTick()
{
    if (m_state != Starting && m_state != Recording) {
        m_tick.stop();
        return;
    }
    // A failed device ends the recording with FinalizedDeviceError; what was captured is still
    // kept.
    if (m_stream->failed()) {
        finishCapture(FinalizedDeviceError);
        return;
    }
    if (m_state == Starting && m_capture->frames() > 0)
        m_state = Recording;
    emit RecordingDuration(elapsedMs());
}

void SoundRecorder::PauseRecording()
{
    if (m_state != Starting && m_state != Recording)
        return;
    m_stream->suspend();
    // Taken before the state changes: once Paused, elapsedMs returns only m_activeMs.
    m_activeMs = elapsedMs();
    m_tick.stop();
    m_state = Paused;
}

void SoundRecorder::ResumeRecording()
{
    if (m_state != Paused)
        return;
    m_stream->resume();
    m_resumedAt = m_clock.nowMs();
    // Resuming before any sound arrived goes back to Starting.
    m_state = m_capture->frames() > 0 ? Recording : Starting;
    m_tick.start();
}

void SoundRecorder::finishCapture(int code)
{
    // Frozen while the state still counts running time.
    m_activeMs = elapsedMs();
    m_tick.stop();
    m_stream.reset();
    m_recording = m_capture->take();
    m_capture.reset();
    // A device error code is kept; an Ok stop with nothing captured becomes FinalizedEmpty.
    m_pendingCode = code != FinalizedOk ? code : m_recording.isEmpty() ? FinalizedEmpty : FinalizedOk;
    m_state = Finalising;
    m_finalize.start();
}

void SoundRecorder::deliverFinalization()
{
    m_finalize.stop();
    // Nothing pending, or already delivered early: a later firing of m_finalize does nothing.
    if (m_state != Finalising)
        return;
    m_state = m_recording.isEmpty() ? Idle : Holding;
    emit RecordingFinalizationDone(m_pendingCode);
}

void SoundRecorder::StopRecording()
{
    if (capturing())
        finishCapture(FinalizedOk);
}

void SoundRecorder::StopPaused()
{
    if (m_state == Paused)
        finishCapture(FinalizedOk);
}

void SoundRecorder::StopPlayback()
{
    // GetState reports Playing only while the service plays, so a finished playback is not stopped
    // again; m_listening is cleared either way.
    if (GetState() == Playing && m_playback.stop)
        m_playback.stop();
    m_listening = false;
}

void SoundRecorder::StopGeneral()
{
    StopPlayback();
    StopRecording();
    // Delivers the finalization StopRecording left pending, so the state is Idle or Holding on
    // return.
    deliverFinalization();
}

SoundRecorder::StopOperation SoundRecorder::StopOperationFor(int state, bool pausedByStopPaused)
{
    switch (state) {
    case 1:
    case 7:
    case 8:
    case 9:
    case 10:
        return StopOperation::General;
    case 3:
        return StopOperation::Recording;
    case 4:
        // Paused maps to StopPaused only for callers that ask for it; others use StopGeneral.
        return pausedByStopPaused ? StopOperation::Paused : StopOperation::General;
    case 5:
    case 6:
        return StopOperation::Playback;
    default:
        return StopOperation::None;
    }
}

SoundRecorder::StopOperation SoundRecorder::StopByState(bool pausedByStopPaused)
{
    const StopOperation op = StopOperationFor(GetState(), pausedByStopPaused);
    switch (op) {
    case StopOperation::General:
        StopGeneral();
        break;
    case StopOperation::Recording:
        StopRecording();
        break;
    case StopOperation::Playback:
        StopPlayback();
        break;
    case StopOperation::Paused:
        StopPaused();
        break;
    case StopOperation::None:
        break;
    }
    return op;
}

int SoundRecorder::PlayRecording()
{
    if (capturing())
        StopRecording();
    // Delivered now so m_recording holds a just-stopped recording before it is checked.
    deliverFinalization();
    if (m_recording.isEmpty() || !m_playback.play)
        return 1;
    if (GetState() == Playing && m_playback.stop)
        m_playback.stop();
    m_playback.play(m_recording);
    m_listening = true;
    return 0;
}

void SoundRecorder::FreeRecording()
{
    // A pending finalization goes out while the recording still exists, so its listeners can read
    // it. A running capture is left running.
    deliverFinalization();
    StopPlayback();
    m_recording = PcmBuffer();
    if (m_state == Holding)
        m_state = Idle;
}

int SoundRecorder::GetState() const
{
    // Playing is derived: once the service stops playing, the state reads Holding again without a
    // call.
    if (m_state == Holding && m_listening && m_playback.isPlaying && m_playback.isPlaying())
        return Playing;
    return m_state;
}
