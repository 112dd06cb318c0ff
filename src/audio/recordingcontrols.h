#pragma once

#include <QObject>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QWidget;
class RecordingBlock;

// The controls of a RecordingBlock, made and kept in step with it: "录音设备:" with its
// list, "音源选择:" with its list, the vertical "音 量" slider, "录 音"/"停 止" and
// "试 听", and for the pronunciation lessons the gauge. The frame places them.
class RecordingControls : public QObject
{
    Q_OBJECT

public:
    // `parent` owns the widgets. Without a block (no recorder) they show, closed.
    RecordingControls(RecordingBlock *block, QWidget *parent, bool withGauge);

    QLabel *DeviceLabel = nullptr;
    QComboBox *RecordDevice = nullptr;
    QLabel *SourceLabel = nullptr;
    QComboBox *RecordSource = nullptr;
    QLabel *VolumeLabel = nullptr;
    QSlider *VolumeSlider = nullptr;
    QPushButton *RecordButton = nullptr;
    QPushButton *ListenButton = nullptr;
    QProgressBar *Gauge = nullptr;
};
