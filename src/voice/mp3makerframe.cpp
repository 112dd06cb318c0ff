#include "mp3makerframe.h"

#include "base/appcontext.h"
#include "base/balloonhint.h"
#include "base/focusorder.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "host/lessonmenus.h"
#include "outdirform.h"
#include "outdirpath.h"
#include "voicestyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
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

QSpinBox *countEdit(int maximum, QWidget *parent, const QString &name)
{
    auto *edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(1, maximum);
    edit->setFixedWidth(56);
    return edit;
}

QLabel *displayLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

TVoiceOutFrame::TVoiceOutFrame(ModuleContext &context, QWidget *parent)
    : ModuleFrame(ModuleKind::Mp3Maker, context, parent)
    , m_maker(context.app)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    column->addWidget(buildTopBar());
    column->addWidget(buildMiddle(), 1);
    column->addWidget(buildBottomBar());

    connect(&m_maker, &Mp3Maker::settingsChanged, this, &TVoiceOutFrame::showSettings);
    connect(&m_maker, &Mp3Maker::displayChanged, this, &TVoiceOutFrame::showDisplay);
    connect(&m_maker, &Mp3Maker::runChanged, this, &TVoiceOutFrame::showRun);
    connect(&m_maker, &Mp3Maker::lessonHint, this, [this] {
        if (m_ctx.balloons)
            m_ctx.balloons->showHint(SelLessonLabel, Mp3Maker::hintText());
    });
}

TVoiceOutFrame::~TVoiceOutFrame()
{
    // The run must be over before the controls it reports to go.
    m_maker.leave();
}

QWidget *TVoiceOutFrame::buildTopBar()
{
    auto *bar = new QFrame(this);
    m_topBar = bar;
    bar->setObjectName(QStringLiteral("TopBar"));
    auto *grid = new QVBoxLayout(bar);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setSpacing(6);

    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(caption(QStringLiteral("朗读速度"), bar));
    sTrackBar1 = new QSlider(Qt::Horizontal, bar);
    sTrackBar1->setObjectName(QStringLiteral("sTrackBar1"));
    sTrackBar1->setRange(-50, 50);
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
    grid->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    ZvCountLabel = caption(QStringLiteral("外语发音次数:"), bar);
    second->addWidget(ZvCountLabel);
    sSpinEdit1 = countEdit(99, bar, QStringLiteral("sSpinEdit1"));
    second->addWidget(sSpinEdit1);
    second->addSpacing(10);
    second->addWidget(caption(QStringLiteral("汉语发音次数:"), bar));
    sSpinEdit2 = countEdit(99, bar, QStringLiteral("sSpinEdit2"));
    second->addWidget(sSpinEdit2);
    second->addSpacing(10);
    second->addWidget(caption(QStringLiteral("朗读间隔时间:"), bar));
    sSpinEdit3 = countEdit(5, bar, QStringLiteral("sSpinEdit3"));
    sSpinEdit3->setSuffix(QStringLiteral(" 秒"));
    sSpinEdit3->setFixedWidth(64);
    second->addWidget(sSpinEdit3);
    second->addSpacing(10);
    ChineseCheck = new QCheckBox(QStringLiteral("汉语发音"), bar);
    RandomCheck = new QCheckBox(QStringLiteral("随机顺序"), bar);
    LrcCheck = new QCheckBox(QStringLiteral("输出歌词"), bar);
    second->addWidget(ChineseCheck);
    second->addWidget(RandomCheck);
    second->addWidget(LrcCheck);
    second->addStretch();
    grid->addLayout(second);

    connect(sTrackBar1, &QSlider::valueChanged, &m_maker, &Mp3Maker::speedChanged);
    connect(WordRadio, &QRadioButton::toggled, &m_maker, [this](bool on) {
        if (on)
            m_maker.wordsChosen();
    });
    connect(TextRadio, &QRadioButton::toggled, &m_maker, [this](bool on) {
        if (on)
            m_maker.sentencesChosen();
    });
    connect(sSpinEdit1, &QSpinBox::valueChanged, &m_maker, &Mp3Maker::foreignCountChanged);
    connect(sSpinEdit2, &QSpinBox::valueChanged, &m_maker, &Mp3Maker::chineseCountChanged);
    connect(sSpinEdit3, &QSpinBox::valueChanged, &m_maker, &Mp3Maker::gapChanged);
    connect(ChineseCheck, &QCheckBox::clicked, &m_maker, &Mp3Maker::speakChineseClicked);
    connect(RandomCheck, &QCheckBox::clicked, &m_maker, &Mp3Maker::randomOrderClicked);
    connect(LrcCheck, &QCheckBox::clicked, &m_maker, &Mp3Maker::outLrcClicked);
    return bar;
}

QWidget *TVoiceOutFrame::buildMiddle()
{
    auto *middle = new QWidget(this);
    auto *row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    FD_Display = new QFrame(middle);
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
    row->addWidget(FD_Display, 1);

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
    TimeLabel = new QLabel(QStringLiteral("00:00:00"), SettingsPanel);
    TimeLabel->setObjectName(QStringLiteral("TimeLabel"));
    TimeLabel->setAlignment(Qt::AlignCenter);
    TimeLabel->setFont(Fonts::foreign(26, true));
    panel->addWidget(TimeLabel);
    MadeLabel = new QLabel(SettingsPanel);
    MadeLabel->setObjectName(QStringLiteral("MadeLabel"));
    MadeLabel->setWordWrap(true);
    MadeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MadeLabel->setVisible(false);
    panel->addWidget(MadeLabel);
    row->addWidget(SettingsPanel);

    connect(OrderCombo, &QComboBox::currentIndexChanged, &m_maker, &Mp3Maker::orderChosen);
    connect(LrcCodeCombo, &QComboBox::currentIndexChanged, &m_maker, &Mp3Maker::lrcFormatChosen);
    connect(StartButton, &QPushButton::clicked, &m_maker, &Mp3Maker::startStopClicked);
    return middle;
}

QWidget *TVoiceOutFrame::buildBottomBar()
{
    auto *bar = new QFrame(this);
    m_bottomBar = bar;
    bar->setObjectName(QStringLiteral("BottomBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(caption(QStringLiteral("保存位置:"), bar));
    OutPathEdit = new QLineEdit(bar);
    OutPathEdit->setObjectName(QStringLiteral("OutPathEdit"));
    OutPathEdit->setReadOnly(true);
    OutPathEdit->setFont(Fonts::chinese(13));
    row->addWidget(OutPathEdit, 1);
    OpenFolderButton = new QPushButton(QStringLiteral("打开文件夹"), bar);
    SetFolderButton = new QPushButton(QStringLiteral("设置"), bar);
    row->addWidget(OpenFolderButton);
    row->addWidget(SetFolderButton);
    connect(OpenFolderButton, &QPushButton::clicked, this, &TVoiceOutFrame::openFolder);
    connect(SetFolderButton, &QPushButton::clicked, this, &TVoiceOutFrame::chooseFolder);
    return bar;
}

void TVoiceOutFrame::start()
{
    ZvCountLabel->setText(QStringLiteral("意语发音次数:"));
    applySkin();
    m_maker.start();
}

void TVoiceOutFrame::release()
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    m_maker.leave();
}

void TVoiceOutFrame::applySkin()
{
    const Skin &skin = Skin::instance();
    setStyleSheet(
        VoiceStyle::sheet() +
        QStringLiteral("QFrame#TopBar, QFrame#BottomBar, QFrame#SettingsPanel { border: 1px solid %1;"
                       " border-radius: 5px; background: %2; }"
                       "QFrame#FD_Display { border: 1px solid %1; border-radius: 5px; background: white; }"
                       "QLabel#SelLessonLabel { color: %3; text-decoration: underline; }"
                       "QLabel#FD_DispLabel { color: %3; }"
                       "QLabel#FD_RomanLabel { color: #6a5a2a; }"
                       "QLabel#TimeLabel { color: %3; }")
            .arg(skin.borderColor().name(), skin.panelColor().name(), skin.accentColor().darker(130).name()));
}

std::optional<CurrentLesson> TVoiceOutFrame::currentLesson(BookKind kind) const
{
    const Mp3MakerSettings &s = m_maker.settings();
    return kind == BookKind::Word ? s.word : s.sentence;
}

void TVoiceOutFrame::applyLesson(BookKind kind, const LessonSelection &selection)
{
    m_maker.applyLesson(kind, selection);
}

void TVoiceOutFrame::showSettings()
{
    const Mp3MakerSettings &s = m_maker.settings();
    const QSignalBlocker b1(WordRadio), b2(TextRadio), b3(sTrackBar1), b4(sSpinEdit1), b5(sSpinEdit2),
        b6(sSpinEdit3), b7(ChineseCheck), b8(RandomCheck), b9(LrcCheck), b10(OrderCombo), b11(LrcCodeCombo);
    (s.content == BookKind::Word ? WordRadio : TextRadio)->setChecked(true);
    sTrackBar1->setValue(m_ctx.app.state.tempo);
    sSpinEdit1->setValue(s.foreignCount);
    sSpinEdit2->setValue(s.chineseCount);
    sSpinEdit3->setValue(s.gapSeconds);
    ChineseCheck->setChecked(s.speakChinese);
    RandomCheck->setChecked(s.randomOrder);
    LrcCheck->setChecked(s.outLrc);
    OrderCombo->setCurrentIndex(s.firstSpeak);
    LrcCodeCombo->setCurrentIndex(s.lrcFormat);
    if (WaveFormatCombo->count() == 0)
        WaveFormatCombo->addItem(Mp3Maker::audioParameters());
    WaveFormatCombo->setCurrentIndex(0);
    SelLessonLabel->setText(m_maker.lessonLabel());
    OutPathEdit->setText(s.outPath);
    const bool words = s.content == BookKind::Word;
    FD_DispLabel->setFont(Fonts::foreign(words ? kWordPixels : kSentencePixels, words));
    FD_RomanLabel->setVisible(words);
}

void TVoiceOutFrame::showDisplay()
{
    FD_DispLabel->setText(m_maker.foreignText());
    FD_RomanLabel->setText(m_maker.romanText());
    FD_ChineseLabel->setText(m_maker.chineseText());
}

void TVoiceOutFrame::showRun()
{
    const bool running = m_maker.isRunning();
    m_topBar->setEnabled(!running);
    for (QWidget *w : std::initializer_list<QWidget *>{OrderCombo, FormatCombo, LrcCodeCombo, WaveFormatCombo,
                                                       OpenFolderButton, SetFolderButton})
        w->setEnabled(!running);
    StartButton->setText(running ? QStringLiteral("停 止") : QStringLiteral("开 始"));
    StartButton->setIcon(style()->standardIcon(running ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    sGauge1->setRange(std::min(1, std::max(0, m_maker.itemCount())), std::max(1, m_maker.itemCount()));
    sGauge1->setValue(std::min(m_maker.gauge(), sGauge1->maximum()));
    // "%m" would count the steps between minimum 1 and the maximum, one fewer than the items.
    sGauge1->setFormat(QStringLiteral("%v / ") + QString::number(m_maker.itemCount()));
    if (m_maker.gauge() < sGauge1->minimum())
        sGauge1->reset();
    TimeLabel->setText(m_maker.lengthText());
    MadeLabel->setText(m_maker.madeText());
    MadeLabel->setVisible(!m_maker.madeText().isEmpty());
}

void TVoiceOutFrame::popUpLessonMenu()
{
    if (m_maker.isRunning())
        return;
    LessonMenus *menus = m_ctx.lessonMenus;
    if (!menus)
        return;
    menus->menu(m_maker.settings().content)->popup(QCursor::pos());
}

void TVoiceOutFrame::openFolder()
{
    OutputFolder::open(OutputFolder::folderOfBox(OutPathEdit->text()), OutputFolder::openWithDesktop,
                       m_ctx.app.messenger,
                       [](const QString &path) { QGuiApplication::clipboard()->setText(path); });
}

TOutDirForm *TVoiceOutFrame::outDirForm()
{
    if (!m_outDirForm)
        m_outDirForm = new TOutDirForm(m_ctx.app.settings, m_ctx.app.messenger, this);
    return m_outDirForm;
}

void TVoiceOutFrame::chooseFolder()
{
    TOutDirForm *form = outDirForm();
    form->openAt(OutPathEdit->text());
    QWidget *area = m_ctx.workArea ? m_ctx.workArea : window();
    const QPoint centre = area->mapToGlobal(area->rect().center());
    form->move(centre - QPoint(form->width() / 2, form->height() / 2));
    if (form->exec() == QDialog::Accepted && !form->chosenFolder().isEmpty())
        m_maker.setOutputFolder(form->chosenFolder());
}

bool TVoiceOutFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        popUpLessonMenu();
        return true;
    }
    if (watched == FD_Display && event->type() == QEvent::Resize) {
        const int height = Mp3Maker::displayPanelHeight(FD_Display->height());
        FD_DispPanel->setFixedHeight(height);
        FD_ChinesePanel->setFixedHeight(height);
    }
    return ModuleFrame::eventFilter(watched, event);
}

void TVoiceOutFrame::resizeEvent(QResizeEvent *event)
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    ModuleFrame::resizeEvent(event);
}
