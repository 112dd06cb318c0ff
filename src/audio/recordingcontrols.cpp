/*
 * Builds the recording widgets on a parent and wires them both ways to a RecordingBlock: the
 * block's signals refill the device and source lists, move the slider, set the button text and
 * drive the optional gauge, while the widgets' user actions call the block's slots. Updates coming
 * from the block run under QSignalBlocker, so they do not echo back as user choices. Without a
 * block the widgets are made but disabled and left unconnected.
 */
#include "recordingcontrols.h"

#include "audio/recorder.h"
#include "audio/recordingblock.h"
#include "base/fonts.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// Rebuilds a list's items and selection; blocking signals keeps clear(), addItems() and
// setCurrentIndex() from emitting index changes while the list is half built.
void fill(QComboBox *list, const QStringList &names, int selected)
{
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(names);
    list->setCurrentIndex(selected);
}

} // namespace

RecordingControls::RecordingControls(RecordingBlock *block, QWidget *parent, bool withGauge)
    : QObject(parent)
{
    DeviceLabel = new QLabel(QStringLiteral("录音设备:"), parent);
    RecordDevice = new QComboBox(parent);
    RecordDevice->setObjectName(QStringLiteral("RecordDevice"));
    SourceLabel = new QLabel(QStringLiteral("音源选择:"), parent);
    RecordSource = new QComboBox(parent);
    RecordSource->setObjectName(QStringLiteral("RecordSource"));
    // Both lists size to at least 8 characters rather than to their longest entry, so a long
    // device name cannot widen the frame.
    for (QComboBox *list : {RecordDevice, RecordSource}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(8);
    }

    VolumeLabel = new QLabel(QStringLiteral("音 量"), parent);
    VolumeLabel->setAlignment(Qt::AlignCenter);
    VolumeSlider = new QSlider(Qt::Vertical, parent);
    VolumeSlider->setObjectName(QStringLiteral("VolumeSlider"));
    // Ticks every 10 steps across 0 … kMaxVolume; the block translates between slider position and
    // level.
    VolumeSlider->setRange(0, SoundRecorder::kMaxVolume);
    VolumeSlider->setTickInterval(10);
    VolumeSlider->setTickPosition(QSlider::TicksBothSides);
    // Position 0 (full input level) at the top, as the slider's numbers are 100 − level.
    VolumeSlider->setInvertedAppearance(true);
    VolumeSlider->setToolTip(QStringLiteral("录音音量"));

    // Without a block the button still shows the static caption that RecordingBlock uses for an
    // idle recorder.
    RecordButton = new QPushButton(block ? block->recordText() : RecordingBlock::recordCaption(), parent);
    RecordButton->setObjectName(QStringLiteral("RecordButton"));
    ListenButton = new QPushButton(QStringLiteral("试 听"), parent);
    ListenButton->setObjectName(QStringLiteral("ListenButton"));
    for (QPushButton *b : {RecordButton, ListenButton}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(72);
    }

    // The gauge exists only when asked for and spans 0 … kLessonLimitMs; otherwise Gauge stays
    // null, which the connect below checks.
    if (withGauge) {
        Gauge = new QProgressBar(parent);
        Gauge->setObjectName(QStringLiteral("Gauge"));
        Gauge->setRange(0, RecordingBlock::kLessonLimitMs);
        Gauge->setValue(0);
        Gauge->setTextVisible(false);
        Gauge->setFixedHeight(10);
    }
    // The labels stay enabled; only the controls that would reach the block are closed.
    if (!block) {
        for (QWidget *w : std::initializer_list<QWidget *>{RecordDevice, RecordSource, VolumeSlider,
                                                           RecordButton, ListenButton})
            w->setEnabled(false);
        return;
    }
    if (Gauge)
        connect(block, &RecordingBlock::gaugeChanged, Gauge, &QProgressBar::setValue);

    // Each lambda uses the widget as its context object, so the connection is dropped if that
    // widget is destroyed before the block.
    connect(block, &RecordingBlock::devicesChanged, RecordDevice,
            [this](const QStringList &names, int selected) { fill(RecordDevice, names, selected); });
    connect(block, &RecordingBlock::sourcesChanged, RecordSource,
            [this](const QStringList &names, int selected) { fill(RecordSource, names, selected); });
    connect(block, &RecordingBlock::deviceSelected, RecordDevice, [this](int index) {
        const QSignalBlocker blocker(RecordDevice);
        RecordDevice->setCurrentIndex(index);
    });
    connect(block, &RecordingBlock::sliderChanged, VolumeSlider, [this](int position) {
        const QSignalBlocker blocker(VolumeSlider);
        VolumeSlider->setValue(position);
    });
    connect(block, &RecordingBlock::recordTextChanged, RecordButton, &QPushButton::setText);

    // activated fires only on a user's choice, not on the programmatic setCurrentIndex calls
    // above, so lists refilled by the block never call back into it.
    connect(RecordDevice, &QComboBox::activated, block, &RecordingBlock::DeviceChosen);
    connect(RecordSource, &QComboBox::activated, block, &RecordingBlock::SourceChosen);
    // valueChanged also fires on programmatic changes, which is why the sliderChanged handler
    // above blocks the slider's signals.
    connect(VolumeSlider, &QSlider::valueChanged, block, &RecordingBlock::SliderMoved);
    connect(RecordButton, &QPushButton::clicked, block, &RecordingBlock::RecordClicked);
    connect(ListenButton, &QPushButton::clicked, block, &RecordingBlock::ListenClicked);
}
