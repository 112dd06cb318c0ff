#pragma once

#include <QObject>
#include <QStringList>

class Messenger;
class SoundRecorder;

// The recording controls every recording module shows, and what they do: the device list
// "录音设备:", the source list "音源选择:", the volume slider "音 量" (0 … 100, position =
// 100 − input level, so a vertical QSlider shows it with inverted appearance), the record
// button "录 音"/"停 止" and the listen button "试 听". The frame lays the controls out,
// forwards the learner's actions here and shows what the signals say. The pronunciation
// lessons add the gauge and the waveform of the recording; the repeater and word
// memorising add the live spectrum, whose view and colours the frame sets up
// (SpectrumView::CreateDisplay on its panel, Spectrum::SetColors from the skin).
//
// User-interface thread.
class RecordingBlock : public QObject
{
    Q_OBJECT

public:
    enum class Module
    {
        AlphabetLesson,
        PhoneticLesson,
        VoiceRepeater,
        WordMemorising,
    };

    // The pronunciation lessons stop a recording once it has run longer than this.
    static constexpr int kLessonLimitMs = 3500;

    static QString recordCaption() { return QStringLiteral("录 音"); }
    static QString stopCaption() { return QStringLiteral("停 止"); }

    RecordingBlock(SoundRecorder &recorder, Messenger &messenger, Module module, QObject *parent = nullptr);

    // When the module starts: the lists, the slider, the spectrum shown, the recorder
    // prepared.
    void Fill();

    void DeviceChosen(int index);
    void SourceChosen(int index);
    void SliderMoved(int position);
    void RecordClicked();
    void ListenClicked();
    // When the module is freed: recording and listening stop and the recording is freed.
    void Leave();

    QStringList devices() const { return m_devices; }
    int device() const { return m_device; }
    QStringList sources() const { return m_sources; }
    int source() const { return m_source; }
    int slider() const { return m_slider; }
    QString recordText() const { return m_recordText; }
    int gauge() const { return m_gauge; }

signals:
    void devicesChanged(const QStringList &names, int selected);
    void sourcesChanged(const QStringList &names, int selected);
    // Choosing a device failed: the list goes back to this entry.
    void deviceSelected(int index);
    void sliderChanged(int position);
    void recordTextChanged(const QString &text);
    void gaugeChanged(int ms);
    // Pronunciation lessons, at each press of the record button: clear the recording's
    // waveform panel and set the waveform colours of player 2.
    void recordPressed();
    // Pronunciation lessons: a recording ended well; load it into player 2 and draw it.
    void recordingReady();

private:
    bool isLesson() const;
    bool showsSpectrum() const;
    void fillSources();
    void setSlider(int position);
    void setRecordText(const QString &text);
    void setGauge(int ms);
    void onDuration(qint64 ms);
    void onFinalised(int code);

    SoundRecorder &m_recorder;
    Messenger &m_messenger;
    Module m_module;
    QStringList m_devices;
    QStringList m_sources;
    int m_device = 0; // the device last opened successfully
    int m_source = 0;
    int m_slider = 0;
    QString m_recordText = recordCaption();
    int m_gauge = 0;
};
