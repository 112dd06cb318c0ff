/*
 * Builds the voice-repeat screen around a VoiceRepeater it owns. RepeatLessonFrame supplies the
 * top bar and the item display. This class adds a bottom bar with the speak and move buttons, the
 * position label, the recording controls and a spectrum panel. The buttons call speak, prior and
 * next on the repeater. The repeater's settingsChanged and displayChanged signals come back to
 * showSettings and showDisplay, which refresh the lesson controls, the position text and the
 * enabled state of the move buttons. start disables the hands-free controls before the base start
 * runs.
 */
#include "voicerepeaterframe.h"

#include "audio/playback.h"
#include "audio/recorder.h"
#include "audio/recordingcontrols.h"
#include "audio/spectrumview.h"
#include "base/appcontext.h"
#include "base/fonts.h"
#include "base/skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

// The base receives the repeater and labelPanelHeight, which sets the heights of its label panels
// from the display's height.
TVoiceRepeatFrame::TVoiceRepeatFrame(ModuleContext &context, QWidget *parent)
    : RepeatLessonFrame(ModuleKind::VoiceRepeater, context, m_repeater, &VoiceRepeater::labelPanelHeight,
                        parent)
    , m_repeater(context.app, *context.app.soundPlay, *context.app.recorder)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    // buildTopBar fills counts with its three spin boxes, which are kept as this frame's public
    // fields.
    Counts counts{};
    column->addWidget(buildTopBar(52, 9, counts));
    ZvCountEdit = counts.foreign;
    ChiCountEdit = counts.chinese;
    PauseEdit = counts.gap;
    {
        // The form's range; start() puts −50 … 50. Not a speed the learner chose.
        const QSignalBlocker blockSpeed(sTrackBar1);
        // The blocker keeps any value clamping by setRange from reaching slots connected to the
        // slider.
        sTrackBar1->setRange(30, 180);
    }
    firstRow()->addSpacing(12);
    firstRow()->addWidget(RandomCheck);
    // MuteCheck gets the same parent widget as ChineseCheck, so it sits in the same bar as the
    // other checks.
    MuteCheck = new QCheckBox(QStringLiteral("关闭声音"), ChineseCheck->parentWidget());
    secondRow()->addWidget(MuteCheck);
    secondRow()->addStretch();
    // A stretch factor of 1 gives the display all the spare height between the two bars.
    column->addWidget(buildDisplay(this, true), 1);
    column->addWidget(buildBottomBar());

    // The connections come after every widget is built, because showSettings and showDisplay use
    // them.
    connect(&m_repeater, &VoiceRepeater::settingsChanged, this, &TVoiceRepeatFrame::showSettings);
    connect(&m_repeater, &VoiceRepeater::displayChanged, this, &TVoiceRepeatFrame::showDisplay);
}

TVoiceRepeatFrame::~TVoiceRepeatFrame() = default;

QWidget *TVoiceRepeatFrame::buildBottomBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("BottomBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);

    SpeakButton = new QPushButton(QStringLiteral("发 音"), bar);
    SpeakButton->setObjectName(QStringLiteral("SpeakButton"));
    SpeakButton->setFixedSize(76, 52);
    SpeakButton->setFont(Fonts::chinese(16, true));
    SpeakButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(SpeakButton);

    auto *moves = new QVBoxLayout;
    moves->setSpacing(4);
    FD_JSPanel = new QLabel(bar);
    FD_JSPanel->setObjectName(QStringLiteral("FD_JSPanel"));
    FD_JSPanel->setAlignment(Qt::AlignCenter);
    FD_JSPanel->setFrameShape(QFrame::StyledPanel);
    FD_JSPanel->setMinimumWidth(70);
    FD_JSPanel->setFont(Fonts::foreign(14));
    auto *moveButtons = new QHBoxLayout;
    PriorButton = new QPushButton(QStringLiteral("上一个"), bar);
    PriorButton->setObjectName(QStringLiteral("PriorButton"));
    NextButton = new QPushButton(QStringLiteral("下一个"), bar);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    moveButtons->addWidget(PriorButton);
    moveButtons->addWidget(FD_JSPanel);
    moveButtons->addWidget(NextButton);
    moves->addLayout(moveButtons);
    row->addLayout(moves);

    // The recording controls are built around the repeater's RecordingBlock. Their widgets are
    // then placed one by one into this bar's grid and columns.
    Recording = new RecordingControls(&m_repeater.recording(), bar, false);
    auto *lists = new QGridLayout;
    lists->setHorizontalSpacing(4);
    lists->setVerticalSpacing(4);
    lists->addWidget(Recording->DeviceLabel, 0, 0);
    lists->addWidget(Recording->RecordDevice, 0, 1);
    lists->addWidget(Recording->SourceLabel, 1, 0);
    lists->addWidget(Recording->RecordSource, 1, 1);
    // A stretch factor of 1 gives the device and source lists the spare width of the bar.
    row->addLayout(lists, 1);

    auto *volume = new QVBoxLayout;
    volume->setSpacing(0);
    volume->addWidget(Recording->VolumeLabel);
    Recording->VolumeSlider->setFixedHeight(58);
    volume->addWidget(Recording->VolumeSlider, 0, Qt::AlignHCenter);
    row->addLayout(volume);

    auto *recordButtons = new QVBoxLayout;
    recordButtons->setSpacing(4);
    recordButtons->addWidget(Recording->RecordButton);
    recordButtons->addWidget(Recording->ListenButton);
    row->addLayout(recordButtons);

    SpectrumPanel = new QFrame(bar);
    SpectrumPanel->setObjectName(QStringLiteral("SpectrumPanel"));
    SpectrumPanel->setFixedSize(150, 72);
    SpectrumPanel->setFrameShape(QFrame::StyledPanel);
    row->addWidget(SpectrumPanel);
    // The display draws the recorder's spectrum, the same object that VoiceRepeater::speak hides
    // while an item plays.
    SpectrumView::CreateDisplay(m_ctx.app.recorder->spectrum(), SpectrumPanel);

    connect(SpeakButton, &QPushButton::clicked, &m_repeater, &VoiceRepeater::speak);
    connect(PriorButton, &QPushButton::clicked, &m_repeater, &VoiceRepeater::prior);
    connect(NextButton, &QPushButton::clicked, &m_repeater, &VoiceRepeater::next);
    return bar;
}

void TVoiceRepeatFrame::start()
{
    // These five controls are turned off before the base start runs.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ZvCountEdit, ChiCountEdit, PauseEdit, ChineseCheck, MuteCheck})
        w->setEnabled(false);
    RepeatLessonFrame::start();
}

void TVoiceRepeatFrame::applySkin()
{
    const Skin &skin = Skin::instance();
    // The spectrum takes its colours from the current skin, so a new skin reaches it only through
    // applySkin.
    m_ctx.app.recorder->spectrum().SetColors(skin.windowColor(), skin.borderColor(), skin.shadowColor());
    setLessonSheet(QStringLiteral("QFrame#TopBar, QFrame#BottomBar"), QString());
}

void TVoiceRepeatFrame::showSettings()
{
    {
        const QSignalBlocker blockSpeed(sTrackBar1);
        // Each settingsChanged resets the slider to −50 … 50 before the lesson is shown. The
        // blocker works as in the constructor.
        sTrackBar1->setRange(-50, 50);
    }
    showLesson();
}

void TVoiceRepeatFrame::showDisplay()
{
    showItemTexts();
    // The label shows the row and the count, for example "3/20".
    FD_JSPanel->setText(m_repeater.position());
    PriorButton->setEnabled(m_repeater.priorEnabled());
    NextButton->setEnabled(m_repeater.nextEnabled());
}
