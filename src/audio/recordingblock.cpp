/*
 * Turns one module's recording controls into SoundRecorder calls and turns the recorder's signals
 * back into control updates. Fill reads devices and sources and sets the slider, whose position is
 * 100 minus the recorder's volume. The record button's caption decides whether a press stops or
 * starts, and the duration and finalization signals update the lesson gauge and caption. Leave
 * disconnects those signals before it stops and frees everything.
 */
#include "recordingblock.h"

#include "base/messenger.h"
#include "recorder.h"

#include <algorithm>

RecordingBlock::RecordingBlock(SoundRecorder &recorder, Messenger &messenger, Module module, QObject *parent)
    : QObject(parent)
    , m_recorder(recorder)
    , m_messenger(messenger)
    , m_module(module)
{
    connect(&recorder, &SoundRecorder::RecordingDuration, this, &RecordingBlock::onDuration);
    connect(&recorder, &SoundRecorder::RecordingFinalizationDone, this, &RecordingBlock::onFinalised);
}

bool RecordingBlock::isLesson() const
{
    return m_module == Module::AlphabetLesson || m_module == Module::PhoneticLesson;
}

bool RecordingBlock::showsSpectrum() const
{
    return m_module == Module::VoiceRepeater || m_module == Module::WordMemorising;
}

void RecordingBlock::Fill()
{
    m_devices.clear();
    const int count = m_recorder.GetInputDeviceCount();
    for (int i = 0; i < count; ++i)
        m_devices.append(m_recorder.GetInputDeviceName(quint16(i)));
    m_device = 0; // selected, not opened
    emit devicesChanged(m_devices, m_device);
    fillSources();
    // Inverted: volume 70 shows as position 30; a source with no level reads 100, position 0.
    setSlider(SoundRecorder::kMaxVolume - m_recorder.GetChannelVolume(quint16(m_device), quint16(m_source)));
    if (showsSpectrum())
        m_recorder.spectrum().Show(true);
    m_recorder.Prepare();
}

void RecordingBlock::fillSources()
{
    m_sources.clear();
    const int count = m_recorder.GetInputChannelCount(quint16(m_device));
    for (int i = 0; i < count; ++i)
        m_sources.append(m_recorder.GetInputChannelName(quint16(m_device), quint16(i)));
    // The recorder's last recorded source on this device, 0 if none.
    m_source = m_recorder.GetCurrentInputChannel(quint16(m_device));
    emit sourcesChanged(m_sources, m_source);
    // A source with no level leaves the slider where it was.
    if (m_recorder.ChannelVolumeUnavailable(quint16(m_device), quint16(m_source)) != 0)
        return;
    setSlider(SoundRecorder::kMaxVolume - m_recorder.GetChannelVolume(quint16(m_device), quint16(m_source)));
}

void RecordingBlock::DeviceChosen(int index)
{
    // Checked before the quint16 cast, which would turn 65536 into 0. On failure the list is sent
    // back to the device still open.
    if (index < 0 || index > 0xffff || m_recorder.OpenInputDevice(quint16(index)) != 0) {
        m_messenger.inform(Product::hintTitle(), RecorderText::deviceNotAccessible(),
                           Messenger::Icon::Warning);
        emit deviceSelected(m_device);
        return;
    }
    m_device = index;
    fillSources();
}

void RecordingBlock::SourceChosen(int index)
{
    // Only kept here; the recorder learns the source when StartRecording uses it.
    m_source = index;
    if (m_recorder.ChannelVolumeUnavailable(quint16(m_device), quint16(m_source)) == 0)
        setSlider(SoundRecorder::kMaxVolume -
                  m_recorder.GetChannelVolume(quint16(m_device), quint16(m_source)));
}

void RecordingBlock::SliderMoved(int position)
{
    m_slider = position;
    m_recorder.SetChannelVolume(
        quint16(m_device), quint16(m_source),
        quint16(std::clamp(SoundRecorder::kMaxVolume - position, 0, SoundRecorder::kMaxVolume)));
}

void RecordingBlock::RecordClicked()
{
    const bool phonetic = m_module == Module::PhoneticLesson;
    if (isLesson())
        emit recordPressed();
    m_recorder.Prepare();
    if (showsSpectrum())
        m_recorder.spectrum().Show(true);

    // The caption, not the recorder's state, decides whether this press stops.
    if (m_recordText == stopCaption()) {
        m_recorder.StopByState(phonetic);
        if (phonetic)
            m_recorder.StopGeneral();
        if (isLesson())
            setGauge(0);
        setRecordText(recordCaption());
        return;
    }

    m_recorder.FreeRecording();
    m_recorder.StopByState(phonetic);
    int result;
    if (phonetic) {
        // The phonetic lesson records from the opened device and its current source, not from
        // m_source.
        result = m_recorder.StartRecordingPcm(44100, 2, 16);
    } else {
        m_recorder.SetEncodeFormat(44100, 2);
        result = m_recorder.StartRecording(quint16(m_device), quint16(m_source));
    }
    // Only a recording that runs turns the button to "停 止": after a failed start it offers
    // to try again rather than to stop what never began.
    if (result == SoundRecorder::Started)
        setRecordText(stopCaption());
    else
        m_messenger.inform(Product::hintTitle(), m_recorder.LastErrorText(), Messenger::Icon::Warning);
}

void RecordingBlock::ListenClicked()
{
    if (showsSpectrum())
        m_recorder.spectrum().Show(true);
    if (m_recordText == stopCaption()) {
        // Every module except the alphabet lesson stops a paused recorder with StopPaused. It then
        // falls through to PlayRecording, which finalises and plays what was just stopped.
        m_recorder.StopByState(m_module != Module::AlphabetLesson);
        if (isLesson())
            setGauge(0);
        setRecordText(recordCaption());
    } else if (!m_recorder.hasRecording()) {
        // Nothing to hear yet: say what the button needs. Without a device the learner has
        // been told already, at "录 音".
        if (!devices().isEmpty())
            m_messenger.inform(Product::hintTitle(),
                               QStringLiteral("还没有录音：请先点击“录 音”，读完后再点击“试 听”。"),
                               Messenger::Icon::Information);
        return;
    }
    // The result is ignored; with nothing recorded PlayRecording just returns non-zero.
    m_recorder.PlayRecording();
}

void RecordingBlock::Leave()
{
    // Nothing reaches this block any more: a recording finalised now has no lesson to
    // be drawn in.
    disconnect(&m_recorder, nullptr, this, nullptr);
    m_recorder.StopGeneral();
    m_recorder.FreeRecording();
    if (showsSpectrum())
        m_recorder.spectrum().Show(false);
    setRecordText(recordCaption());
}

void RecordingBlock::onDuration(qint64 ms)
{
    if (!isLesson() || m_recordText != stopCaption())
        return;
    setGauge(int(std::min<qint64>(ms, kLessonLimitMs)));
    // Caption is still "停 止", so this press stops; e.g. 3550 ms draws 3500, then stops.
    if (ms > kLessonLimitMs)
        RecordClicked();
}

void RecordingBlock::onFinalised(int code)
{
    if (code == SoundRecorder::FinalizedDeviceError) {
        // What came before the device went is kept and can be heard.
        if (isLesson())
            setGauge(0);
        setRecordText(recordCaption());
        m_messenger.inform(Product::hintTitle(),
                           QStringLiteral("录音设备断开了，录音已停止。请检查麦克风后再点击“录 音”。"),
                           Messenger::Icon::Warning);
    }
    // Also after a device error, since what came is kept; an empty recording gives no
    // recordingReady.
    if (isLesson() && m_recorder.hasRecording())
        emit recordingReady();
}

void RecordingBlock::setSlider(int position)
{
    m_slider = position;
    // Always emitted, unlike the caption and gauge setters, which stay silent when nothing
    // changes.
    emit sliderChanged(position);
}

void RecordingBlock::setRecordText(const QString &text)
{
    if (text == m_recordText)
        return;
    m_recordText = text;
    emit recordTextChanged(text);
}

void RecordingBlock::setGauge(int ms)
{
    if (ms == m_gauge)
        return;
    m_gauge = ms;
    emit gaugeChanged(ms);
}
