#include "voicerepeaterframe.h"

#include "audio/playback.h"
#include "audio/recorder.h"
#include "audio/recordingcontrols.h"
#include "audio/spectrumview.h"
#include "base/appcontext.h"
#include "base/balloonhint.h"
#include "base/focusorder.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "host/lessonmenus.h"
#include "voicestyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kWordPixels = 44;
constexpr int kSentencePixels = 28;

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Fonts::chinese(14));
    return label;
}

QSpinBox *countEdit(int maximum, QWidget *parent)
{
    auto *edit = new QSpinBox(parent);
    edit->setRange(1, maximum);
    edit->setFixedWidth(52);
    return edit;
}

QLabel *displayLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TVoiceRepeatFrame::TVoiceRepeatFrame(ModuleContext &context, QWidget *parent)
    : ModuleFrame(ModuleKind::VoiceRepeater, context, parent)
    , m_repeater(context.app, *context.app.soundPlay, *context.app.recorder)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    column->addWidget(buildTopBar());
    column->addWidget(buildDisplay(), 1);
    column->addWidget(buildBottomBar());

    connect(&m_repeater, &VoiceRepeater::settingsChanged, this, &TVoiceRepeatFrame::showSettings);
    connect(&m_repeater, &VoiceRepeater::displayChanged, this, &TVoiceRepeatFrame::showDisplay);
    connect(&m_repeater, &VoiceRepeater::lessonHint, this, [this] {
        if (m_ctx.balloons)
            m_ctx.balloons->showHint(SelLessonLabel, VoiceRepeater::hintText());
    });
}

TVoiceRepeatFrame::~TVoiceRepeatFrame() = default;

QWidget *TVoiceRepeatFrame::buildTopBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("TopBar"));
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(caption(QStringLiteral("朗读速度"), bar));
    sTrackBar1 = new QSlider(Qt::Horizontal, bar);
    sTrackBar1->setObjectName(QStringLiteral("sTrackBar1"));
    sTrackBar1->setRange(30, 180); // the form's range; start() puts −50 … 50
    sTrackBar1->setFixedWidth(150);
    sTrackBar1->setToolTip(QStringLiteral("朗读速度"));
    first->addWidget(sTrackBar1);
    first->addSpacing(16);
    first->addWidget(caption(QStringLiteral("学习课程:"), bar));
    SelLessonLabel = new QLabel(bar);
    SelLessonLabel->setObjectName(QStringLiteral("SelLessonLabel"));
    SelLessonLabel->setFont(Fonts::chinese(14, true));
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->setToolTip(QStringLiteral("选择学习课程"));
    SelLessonLabel->installEventFilter(this);
    FocusOrder::makePressable(SelLessonLabel, [this] { popUpLessonMenu(); });
    first->addWidget(SelLessonLabel);
    first->addStretch();
    first->addWidget(caption(QStringLiteral("学习内容:"), bar));
    WordRadio = new QRadioButton(QStringLiteral("单词"), bar);
    WordRadio->setObjectName(QStringLiteral("WordRadio"));
    TextRadio = new QRadioButton(QStringLiteral("课文"), bar);
    TextRadio->setObjectName(QStringLiteral("TextRadio"));
    first->addWidget(WordRadio);
    first->addWidget(TextRadio);
    first->addSpacing(12);
    RandomCheck = new QCheckBox(QStringLiteral("随机顺序"), bar);
    RandomCheck->setObjectName(QStringLiteral("RandomCheck"));
    first->addWidget(RandomCheck);
    grid->addLayout(first, 0, 0);

    // The hands-free settings of the other study screens, shown but not used here.
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    ZvCountLabel = caption(QStringLiteral("外语发音次数:"), bar);
    second->addWidget(ZvCountLabel);
    ZvCountEdit = countEdit(99, bar);
    second->addWidget(ZvCountEdit);
    second->addSpacing(10);
    second->addWidget(caption(QStringLiteral("汉语发音次数:"), bar));
    ChiCountEdit = countEdit(99, bar);
    second->addWidget(ChiCountEdit);
    second->addSpacing(10);
    second->addWidget(caption(QStringLiteral("朗读间隔时间:"), bar));
    PauseEdit = countEdit(9, bar);
    second->addWidget(PauseEdit);
    second->addSpacing(10);
    ChineseCheck = new QCheckBox(QStringLiteral("汉语发音"), bar);
    MuteCheck = new QCheckBox(QStringLiteral("关闭声音"), bar);
    second->addWidget(ChineseCheck);
    second->addWidget(MuteCheck);
    second->addStretch();
    grid->addLayout(second, 1, 0);

    connect(sTrackBar1, &QSlider::valueChanged, &m_repeater, &VoiceRepeater::speedChanged);
    connect(WordRadio, &QRadioButton::toggled, &m_repeater, [this](bool on) {
        if (on)
            m_repeater.wordsChosen();
    });
    connect(TextRadio, &QRadioButton::toggled, &m_repeater, [this](bool on) {
        if (on)
            m_repeater.sentencesChosen();
    });
    connect(RandomCheck, &QCheckBox::clicked, &m_repeater, &VoiceRepeater::randomOrderClicked);
    return bar;
}

QWidget *TVoiceRepeatFrame::buildDisplay()
{
    FD_Display = new QFrame(this);
    FD_Display->setObjectName(QStringLiteral("FD_Display"));
    auto *column = new QVBoxLayout(FD_Display);
    column->setContentsMargins(12, 0, 12, 0);
    column->setSpacing(0);

    FD_DispPanel = new QFrame(FD_Display);
    auto *top = new QVBoxLayout(FD_DispPanel);
    top->setContentsMargins(0, 8, 0, 0);
    FD_DispLabel = displayLabel(QStringLiteral("FD_DispLabel"), FD_DispPanel);
    FD_DispLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    top->addWidget(FD_DispLabel);
    column->addWidget(FD_DispPanel);

    FD_RomanLabel = displayLabel(QStringLiteral("FD_RomanLabel"), FD_Display);
    FD_RomanLabel->setFont(Fonts::foreign(24));
    column->addWidget(FD_RomanLabel, 1);

    FD_ChinesePanel = new QFrame(FD_Display);
    auto *bottom = new QVBoxLayout(FD_ChinesePanel);
    bottom->setContentsMargins(0, 0, 0, 8);
    FD_ChineseLabel = displayLabel(QStringLiteral("FD_ChineseLabel"), FD_ChinesePanel);
    FD_ChineseLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FD_ChineseLabel->setFont(Fonts::chinese(24));
    bottom->addWidget(FD_ChineseLabel);
    column->addWidget(FD_ChinesePanel);

    FD_Display->installEventFilter(this);
    return FD_Display;
}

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

    Recording = new RecordingControls(m_repeater.recording(), bar, false);
    auto *lists = new QGridLayout;
    lists->setHorizontalSpacing(4);
    lists->setVerticalSpacing(4);
    lists->addWidget(Recording->DeviceLabel, 0, 0);
    lists->addWidget(Recording->RecordDevice, 0, 1);
    lists->addWidget(Recording->SourceLabel, 1, 0);
    lists->addWidget(Recording->RecordSource, 1, 1);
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
    SpectrumView::CreateDisplay(m_ctx.app.recorder->spectrum(), SpectrumPanel);

    connect(SpeakButton, &QPushButton::clicked, &m_repeater, &VoiceRepeater::speak);
    connect(PriorButton, &QPushButton::clicked, &m_repeater, &VoiceRepeater::prior);
    connect(NextButton, &QPushButton::clicked, &m_repeater, &VoiceRepeater::next);
    return bar;
}

void TVoiceRepeatFrame::start()
{
    ZvCountLabel->setText(QStringLiteral("意语发音次数:"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{ZvCountEdit, ChiCountEdit, PauseEdit, ChineseCheck, MuteCheck})
        w->setEnabled(false);
    applySkin();
    m_repeater.start();
}

void TVoiceRepeatFrame::release()
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    m_repeater.leave();
}

void TVoiceRepeatFrame::applySkin()
{
    const Skin &skin = Skin::instance();
    m_ctx.app.recorder->spectrum().SetColors(skin.windowColor(), skin.borderColor(), skin.shadowColor());
    setStyleSheet(
        VoiceStyle::sheet() +
        QStringLiteral("QFrame#TopBar, QFrame#BottomBar { border: 1px solid %1; border-radius: 5px;"
                       " background: %2; }"
                       "QFrame#FD_Display { border: 1px solid %1; border-radius: 5px; background: white; }"
                       "QLabel#SelLessonLabel { color: %3; text-decoration: underline; }"
                       "QLabel#FD_DispLabel { color: %3; }"
                       "QLabel#FD_RomanLabel { color: #6a5a2a; }")
            .arg(skin.borderColor().name(), skin.panelColor().name(), skin.accentColor().darker(130).name()));
}

std::optional<CurrentLesson> TVoiceRepeatFrame::currentLesson(BookKind kind) const
{
    return m_repeater.lesson(kind);
}

void TVoiceRepeatFrame::applyLesson(BookKind kind, const LessonSelection &selection)
{
    m_repeater.applyLesson(kind, selection);
}

void TVoiceRepeatFrame::showSettings()
{
    const QSignalBlocker blockWords(WordRadio);
    const QSignalBlocker blockText(TextRadio);
    const QSignalBlocker blockRandom(RandomCheck);
    const QSignalBlocker blockSpeed(sTrackBar1);
    (m_repeater.content() == BookKind::Word ? WordRadio : TextRadio)->setChecked(true);
    RandomCheck->setChecked(m_repeater.randomOrder());
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setValue(m_ctx.app.state.tempo);
    SelLessonLabel->setText(m_repeater.lessonLabel());
    const bool words = m_repeater.content() == BookKind::Word;
    FD_DispLabel->setFont(Fonts::foreign(words ? kWordPixels : kSentencePixels, words));
    FD_RomanLabel->setVisible(words);
}

void TVoiceRepeatFrame::showDisplay()
{
    FD_DispLabel->setText(m_repeater.foreignText());
    FD_RomanLabel->setText(m_repeater.romanText());
    FD_ChineseLabel->setText(m_repeater.chineseText());
    FD_JSPanel->setText(m_repeater.position());
    PriorButton->setEnabled(m_repeater.priorEnabled());
    NextButton->setEnabled(m_repeater.nextEnabled());
}

void TVoiceRepeatFrame::popUpLessonMenu()
{
    LessonMenus *menus = m_ctx.lessonMenus;
    if (!menus)
        return;
    menus->menu(m_repeater.content())->popup(QCursor::pos());
}

bool TVoiceRepeatFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        popUpLessonMenu();
        return true;
    }
    if (watched == FD_Display && event->type() == QEvent::Resize) {
        const int height = VoiceRepeater::labelPanelHeight(FD_Display->height());
        FD_DispPanel->setFixedHeight(height);
        FD_ChinesePanel->setFixedHeight(height);
    }
    return ModuleFrame::eventFilter(watched, event);
}

void TVoiceRepeatFrame::resizeEvent(QResizeEvent *event)
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    ModuleFrame::resizeEvent(event);
}
