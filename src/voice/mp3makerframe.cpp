/*
 * Builds the MP3 maker screen around the Mp3Maker it owns and keeps the two in step in both
 * directions. Each control sends its change straight to one of the maker's handlers. The maker's
 * settingsChanged, displayChanged and runChanged signals come back to showSettings, showDisplay
 * and showRun, which copy its state into the widgets. showSettings blocks the controls' signals
 * while it writes them, so a value read from the maker is not sent back to it as a change.
 */
#include "mp3makerframe.h"

#include "base/appcontext.h"
#include "base/fonts.h"
#include "outfolderbar.h"
#include "voicestyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

using VoiceStyle::caption;

// Stacks the top bar, the display beside the settings panel and the output folder bar; only the
// middle takes extra height, by its stretch 1. A folder chosen in the bar goes to the maker
// directly, because the dialog behind the bar has already written it to the settings.
TVoiceOutFrame::TVoiceOutFrame(ModuleContext &context, QWidget *parent)
    : RepeatLessonFrame(ModuleKind::Mp3Maker, context, m_maker, &Mp3Maker::displayPanelHeight, parent)
    , m_maker(context.app)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    column->addWidget(buildTopBar());
    column->addWidget(buildMiddle(), 1);
    OutBar = new OutFolderBar(context, this);
    OutBar->OutPathEdit->setFont(Fonts::chinese(13));
    column->addWidget(OutBar);

    connect(&m_maker, &Mp3Maker::settingsChanged, this, &TVoiceOutFrame::showSettings);
    connect(&m_maker, &Mp3Maker::displayChanged, this, &TVoiceOutFrame::showDisplay);
    connect(&m_maker, &Mp3Maker::runChanged, this, &TVoiceOutFrame::showRun);
    connect(OutBar, &OutFolderBar::folderChosen, &m_maker, &Mp3Maker::setOutputFolder);
}

TVoiceOutFrame::~TVoiceOutFrame()
{
    // The run must be over before the controls it reports to go.
    m_maker.leave();
}

QWidget *TVoiceOutFrame::buildTopBar()
{
    Counts counts{};
    // The base builds the bar and hands back its three spin boxes in counts; they are kept here
    // under the names this frame uses.
    QFrame *bar = RepeatLessonFrame::buildTopBar(56, 5, counts);
    m_topBar = bar;
    sSpinEdit1 = counts.foreign;
    sSpinEdit2 = counts.chinese;
    sSpinEdit3 = counts.gap;
    sSpinEdit1->setObjectName(QStringLiteral("sSpinEdit1"));
    sSpinEdit2->setObjectName(QStringLiteral("sSpinEdit2"));
    sSpinEdit3->setObjectName(QStringLiteral("sSpinEdit3"));
    sSpinEdit3->setSuffix(QStringLiteral(" 秒"));
    sSpinEdit3->setFixedWidth(64);
    LrcCheck = new QCheckBox(QStringLiteral("输出歌词"), bar);
    // The random and lyrics checks share the bar's second row, and the stretch after them keeps
    // them at its left.
    secondRow()->addWidget(RandomCheck);
    secondRow()->addWidget(LrcCheck);
    secondRow()->addStretch();

    // Spin boxes emit valueChanged for values set from code too, which is why showSettings blocks
    // them. The checks are connected through clicked, which only a click emits and setChecked does
    // not.
    connect(sSpinEdit1, &QSpinBox::valueChanged, &m_maker, &Mp3Maker::foreignCountChanged);
    connect(sSpinEdit2, &QSpinBox::valueChanged, &m_maker, &Mp3Maker::chineseCountChanged);
    connect(sSpinEdit3, &QSpinBox::valueChanged, &m_maker, &Mp3Maker::gapChanged);
    connect(ChineseCheck, &QCheckBox::clicked, &m_maker, &Mp3Maker::speakChineseClicked);
    connect(LrcCheck, &QCheckBox::clicked, &m_maker, &Mp3Maker::outLrcClicked);
    return bar;
}

QWidget *TVoiceOutFrame::buildMiddle()
{
    auto *middle = new QWidget(this);
    auto *row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    buildDisplay(middle, false);
    row->addWidget(FD_Display, 1);

    // Fixed width, so any extra width goes to the display, which has stretch 1.
    SettingsPanel = new QFrame(middle);
    SettingsPanel->setObjectName(QStringLiteral("SettingsPanel"));
    SettingsPanel->setFixedWidth(290);
    auto *panel = new QVBoxLayout(SettingsPanel);
    panel->setContentsMargins(14, 12, 14, 12);
    panel->setSpacing(10);
    auto *form = new QFormLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    OrderCombo = new QComboBox(SettingsPanel);
    OrderCombo->addItems(Mp3Maker::orderNames());
    FormatCombo = new QComboBox(SettingsPanel);
    // MP3 is the only output format. WaveFormatCombo stays empty until showSettings gives it its
    // single entry.
    FormatCombo->addItem(QStringLiteral("MP3"));
    LrcCodeCombo = new QComboBox(SettingsPanel);
    LrcCodeCombo->addItems(Mp3Maker::lrcFormatNames());
    WaveFormatCombo = new QComboBox(SettingsPanel);
    sGauge1 = new QProgressBar(SettingsPanel);
    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    sGauge1->setTextVisible(true);
    form->addRow(caption(QStringLiteral("发音顺序:"), SettingsPanel), OrderCombo);
    form->addRow(caption(QStringLiteral("输出格式:"), SettingsPanel), FormatCombo);
    form->addRow(caption(QStringLiteral("歌词编码:"), SettingsPanel), LrcCodeCombo);
    form->addRow(caption(QStringLiteral("音频参数:"), SettingsPanel), WaveFormatCombo);
    form->addRow(caption(QStringLiteral("转换进度:"), SettingsPanel), sGauge1);
    panel->addLayout(form);
    panel->addStretch();

    StartButton = new QPushButton(QStringLiteral("开 始"), SettingsPanel);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StartButton->setFont(Fonts::chinese(18, true));
    StartButton->setMinimumHeight(56);
    StartButton->setIconSize(QSize(28, 28));
    StartButton->setCursor(Qt::PointingHandCursor);
    panel->addWidget(StartButton);
    // Starts with the same text as the maker's length before any run.
    TimeLabel = new QLabel(QStringLiteral("00:00:00"), SettingsPanel);
    TimeLabel->setObjectName(QStringLiteral("TimeLabel"));
    TimeLabel->setAlignment(Qt::AlignCenter);
    TimeLabel->setFont(Fonts::foreign(26, true));
    panel->addWidget(TimeLabel);
    MadeLabel = new QLabel(SettingsPanel);
    MadeLabel->setObjectName(QStringLiteral("MadeLabel"));
    MadeLabel->setWordWrap(true);
    MadeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until showRun has a non-empty made text to show.
    MadeLabel->setVisible(false);
    panel->addWidget(MadeLabel);
    row->addWidget(SettingsPanel);

    // currentIndexChanged also fires on setCurrentIndex from code, so showSettings blocks both
    // combos while it writes them.
    connect(OrderCombo, &QComboBox::currentIndexChanged, &m_maker, &Mp3Maker::orderChosen);
    connect(LrcCodeCombo, &QComboBox::currentIndexChanged, &m_maker, &Mp3Maker::lrcFormatChosen);
    connect(StartButton, &QPushButton::clicked, &m_maker, &Mp3Maker::startStopClicked);
    return middle;
}

void TVoiceOutFrame::applySkin()
{
    // The three named frames get the lesson sheet. The second string is an extra rule for the time
    // label, and its %3 placeholder is not filled here.
    setLessonSheet(QStringLiteral("QFrame#TopBar, QFrame#BottomBar, QFrame#SettingsPanel"),
                   QStringLiteral("QLabel#TimeLabel { color: %3; }"));
}

void TVoiceOutFrame::showSettings()
{
    const Mp3MakerSettings &s = m_maker.settings();
    // The lesson part comes first, from the base, and then the maker's own settings.
    showLesson();
    // The blockers last until the function returns, so they cover every write below.
    const QSignalBlocker b1(sSpinEdit1), b2(sSpinEdit2), b3(sSpinEdit3), b4(ChineseCheck), b5(LrcCheck),
        b6(OrderCombo), b7(LrcCodeCombo);
    sSpinEdit1->setValue(s.foreignCount);
    sSpinEdit2->setValue(s.chineseCount);
    sSpinEdit3->setValue(s.gapSeconds);
    ChineseCheck->setChecked(s.speakChinese);
    LrcCheck->setChecked(s.outLrc);
    OrderCombo->setCurrentIndex(s.firstSpeak);
    LrcCodeCombo->setCurrentIndex(s.lrcFormat);
    // The single parameter entry is added only the first time, so showing the settings again adds
    // no duplicates.
    if (WaveFormatCombo->count() == 0)
        WaveFormatCombo->addItem(Mp3Maker::audioParameters());
    WaveFormatCombo->setCurrentIndex(0);
    OutBar->OutPathEdit->setText(s.outPath);
}

void TVoiceOutFrame::showDisplay()
{
    showItemTexts();
}

void TVoiceOutFrame::showRun()
{
    const bool running = m_maker.isRunning();
    // While a run lasts, the top bar, the combos and the folder buttons are off, so no setting can
    // change under it. The start button stays on and serves as the stop button.
    m_topBar->setEnabled(!running);
    for (QWidget *w : std::initializer_list<QWidget *>{OrderCombo, FormatCombo, LrcCodeCombo, WaveFormatCombo,
                                                       OutBar->OpenFolderButton, OutBar->SetFolderButton})
        w->setEnabled(!running);
    StartButton->setText(running ? QStringLiteral("停 止") : QStringLiteral("开 始"));
    StartButton->setIcon(style()->standardIcon(running ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    // The maximum is kept at least 1. With 12 items the range is 1 … 12; with none it is 0 … 1.
    sGauge1->setRange(std::min(1, std::max(0, m_maker.itemCount())), std::max(1, m_maker.itemCount()));
    // Clamped, so a gauge past the item count shows a full bar.
    sGauge1->setValue(std::min(m_maker.gauge(), sGauge1->maximum()));
    // "%m" would count the steps between minimum 1 and the maximum, one fewer than the items.
    sGauge1->setFormat(QStringLiteral("%v / ") + QString::number(m_maker.itemCount()));
    // setValue ignores a value outside the range. So a gauge below the minimum, such as 0 before a
    // run over 12 items, has the bar reset to show no progress.
    if (m_maker.gauge() < sGauge1->minimum())
        sGauge1->reset();
    // The length stays after the run ends, and the made line shows only when the maker has one.
    TimeLabel->setText(m_maker.lengthText());
    MadeLabel->setText(m_maker.madeText());
    MadeLabel->setVisible(!m_maker.madeText().isEmpty());
}
