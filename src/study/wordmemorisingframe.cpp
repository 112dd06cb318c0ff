#include "wordmemorisingframe.h"

#include "studywidgets.h"

#include "audio/recorder.h"
#include "audio/spectrum.h"
#include "audio/spectrumview.h"
#include "base/appcontext.h"
#include "base/balloonhint.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "host/lessonmenus.h"
#include "studysettingspanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using StudyWidgets::button;
using StudyWidgets::icon;

QToolButton *roundButton(const char *iconName, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("RoundButton"));
    b->setIcon(icon(iconName));
    b->setIconSize(QSize(26, 26));
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(44, 40);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *label(QWidget *parent, const QFont &font, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *l = new QLabel(parent);
    l->setFont(font);
    l->setAlignment(alignment);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QLabel *counterLabel(QWidget *parent)
{
    auto *l = label(parent, Fonts::chinese(15, true), Qt::AlignLeft | Qt::AlignVCenter);
    l->setObjectName(QStringLiteral("CounterLabel"));
    l->setMinimumWidth(76);
    return l;
}

const char *const kModeIcons[] = {"mode_browse", "mode_follow", "mode_wordbyword", "mode_spelling"};

} // namespace

TWordFrame01::TWordFrame01(ModuleContext &context, QWidget *parent)
    : ModuleFrame(ModuleKind::WordMemorising, context, parent)
    , m_logic(new WordMemorising(context.app, this))
{
    setFont(Fonts::chinese(14));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    SettingsPanel = new StudySettingsPanel(this);
    column->addWidget(SettingsPanel);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addWidget(buildBrowsePage());
    PageControl->addWidget(buildFollowPage());
    PageControl->addWidget(buildWordByWordPage());
    PageControl->addWidget(buildSpellingPage());
    column->addWidget(PageControl, 1);
    column->addWidget(buildModeBar());

    // The study settings panel.
    connect(SettingsPanel, &StudySettingsPanel::lessonLabelClicked, this, &TWordFrame01::showLessonMenu);
    connect(SettingsPanel->SpeedTrackBar, &QSlider::valueChanged, m_logic, &WordMemorising::setSpeed);
    connect(SettingsPanel->ForeignCountEdit, &QSpinBox::valueChanged, m_logic,
            &WordMemorising::setForeignCount);
    connect(SettingsPanel->ChineseCountEdit, &QSpinBox::valueChanged, m_logic,
            &WordMemorising::setChineseCount);
    connect(SettingsPanel->IntervalEdit, &QSpinBox::valueChanged, m_logic, &WordMemorising::setInterval);
    connect(SettingsPanel->SpeakChineseBox, &QCheckBox::toggled, m_logic, &WordMemorising::setSpeakChinese);
    connect(SettingsPanel->RandomOrderBox, &QCheckBox::toggled, m_logic, &WordMemorising::setRandomOrder);
    connect(SettingsPanel->MuteBox, &QCheckBox::toggled, m_logic, &WordMemorising::setMute);

    // Browse.
    connect(StopButton, &QPushButton::clicked, m_logic, &WordMemorising::pressStop);
    connect(PriorButton, &QPushButton::clicked, m_logic, &WordMemorising::pressPrevious);
    connect(NextButton, &QPushButton::clicked, m_logic, &WordMemorising::pressNext);
    connect(PlayButton, &QPushButton::clicked, m_logic, &WordMemorising::pressPlay);
    connect(SaveWordButton, &QPushButton::clicked, this, &TWordFrame01::showSaveWordMenu);
    connect(FullScreenButton, &QPushButton::clicked, m_logic, &WordMemorising::pressFullScreen);
    connect(WordGrid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_logic->gridClicked(index.row() + 1);
    });

    // Follow-reading.
    connect(FollowPriorButton, &QToolButton::clicked, m_logic, &WordMemorising::pressFollowPrevious);
    connect(FollowNextButton, &QToolButton::clicked, m_logic, &WordMemorising::pressFollowNext);
    connect(MarkButton, &QToolButton::clicked, m_logic, &WordMemorising::pressMark);
    connect(FollowSpeakButton, &QPushButton::clicked, m_logic, &WordMemorising::pressFollowSpeak);

    // Word by word.
    connect(RememberButton, &QPushButton::clicked, m_logic, &WordMemorising::pressRemember);
    connect(ForgotButton, &QPushButton::clicked, m_logic, &WordMemorising::pressForgot);
    connect(CorrectButton, &QPushButton::clicked, m_logic, &WordMemorising::pressCorrect);
    connect(WrongButton, &QPushButton::clicked, m_logic, &WordMemorising::pressWrong);
    connect(WordNextButton, &QPushButton::clicked, m_logic, &WordMemorising::pressWordNext);
    connect(WordSpeakButton, &QPushButton::clicked, m_logic, &WordMemorising::pressWordSpeak);

    // Spelling.
    connect(SpellingEdit, &QLineEdit::textEdited, m_logic, &WordMemorising::setSpellingInput);
    connect(SpellingEdit, &QLineEdit::returnPressed, m_logic, &WordMemorising::spellingEnter);
    connect(SpellingSpeakButton, &QPushButton::clicked, m_logic, &WordMemorising::pressSpellingSpeak);

    for (int i = 0; i < 3; ++i) {
        connect(WordVariants[i], &QRadioButton::clicked, this,
                [this, i] { m_logic->chooseVariant(WordMemorising::WordByWord, i + 1); });
        connect(SpellingVariants[i], &QRadioButton::clicked, this,
                [this, i] { m_logic->chooseVariant(WordMemorising::Spelling, i + 1); });
    }
    for (int i = 0; i < 4; ++i)
        connect(ModeButtons[i], &QToolButton::clicked, this, [this, i] { m_logic->pressMode(i + 1); });

    connect(m_logic, &WordMemorising::changed, this, &TWordFrame01::render);
    // The grid's model resets after every load; the selection follows the logic's row again.
    connect(m_logic->gridModel(), &QAbstractItemModel::modelReset, this, [this] {
        layoutGridColumns();
        syncGridRow();
    });
    connect(m_logic, &WordMemorising::focusRequested, this, &TWordFrame01::focus);
    connect(m_logic, &WordMemorising::lessonHintRequested, this, &TWordFrame01::showLessonHint);
    connect(m_logic, &WordMemorising::fullScreenRequested, this, &TWordFrame01::fullScreenRequested);
    m_logic->setOkCancelBox([this](const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        return box.exec() == QMessageBox::Ok;
    });

    wireRecordingBlock();
    applySkin();
    render();
}

TWordFrame01::~TWordFrame01() = default;

// ---------------------------------------------------------------------------------------
// Layout

QFrame *TWordFrame01::wordCard(QLabel *&word, QLabel *&phonetic, QLabel *&meaning)
{
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("WordCard"));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(0);
    word = label(card, Fonts::foreign(40, true));
    word->setObjectName(QStringLiteral("BigWord"));
    phonetic = label(card, Fonts::foreign(22));
    phonetic->setObjectName(QStringLiteral("Phonetic"));
    meaning = label(card, Fonts::chinese(24));
    meaning->setObjectName(QStringLiteral("Meaning"));
    meaning->setWordWrap(true);
    // Word and meaning rows take 35 % of the height each.
    rows->addWidget(word, 35);
    rows->addWidget(phonetic, 30);
    rows->addWidget(meaning, 35);
    return card;
}

QWidget *TWordFrame01::buildBrowsePage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *card = new QFrame(page);
    card->setObjectName(QStringLiteral("WordCard"));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 10, 16, 10);
    rows->setSpacing(4);
    WordLabel = label(card, Fonts::foreign(44, true));
    WordLabel->setObjectName(QStringLiteral("BigWord"));
    MeaningLabel = label(card, Fonts::chinese(26));
    MeaningLabel->setObjectName(QStringLiteral("Meaning"));
    MeaningLabel->setWordWrap(true);
    for (QLabel *l : {WordLabel, MeaningLabel}) {
        l->setToolTip(QStringLiteral("双击全屏模式"));
        l->installEventFilter(this);
    }
    rows->addWidget(WordLabel, 3);
    rows->addWidget(MeaningLabel, 2);
    card->setMinimumHeight(150);
    column->addWidget(card, 0);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    PauseButton = button(QStringLiteral("暂 停"), "pause", page);
    StopButton = button(QStringLiteral("停 止"), "stop", page);
    PriorButton = button(QStringLiteral("上一个"), "prev", page);
    NextButton = button(QStringLiteral("下一个"), "next", page);
    PlayButton = button(QStringLiteral("播 放"), "play", page);
    SaveWordButton = button(QStringLiteral("存到用户词库"), "user_words", page);
    FullScreenButton = button(QStringLiteral("全屏"), "fullscreen", page);
    PauseButton->hide();
    for (QPushButton *b : {PauseButton, StopButton, PriorButton, NextButton, PlayButton, SaveWordButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(FullScreenButton);
    PositionPanel = label(page, Fonts::chinese(15, true));
    PositionPanel->setObjectName(QStringLiteral("PositionPanel"));
    PositionPanel->setMinimumWidth(80);
    PositionPanel->setFixedHeight(30);
    buttons->addWidget(PositionPanel);
    column->addLayout(buttons);

    WordGrid = new QTableView(page);
    WordGrid->setObjectName(QStringLiteral("WordGrid"));
    WordGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    WordGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    WordGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WordGrid->setAlternatingRowColors(true);
    WordGrid->setWordWrap(false);
    WordGrid->verticalHeader()->setDefaultSectionSize(26);
    WordGrid->verticalHeader()->setMinimumWidth(40);
    WordGrid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    WordGrid->horizontalHeader()->setHighlightSections(false);
    WordGrid->horizontalHeader()->setFont(Fonts::chinese(14, true));
    WordGrid->installEventFilter(this);
    m_logic->gridModel()->setColumnFont(0, Fonts::foreign(16));
    m_logic->gridModel()->setColumnFont(1, Fonts::chinese(14));
    m_logic->gridModel()->setColumnFont(2, Fonts::chinese(15));
    column->addWidget(WordGrid, 1);
    return page;
}

QWidget *TWordFrame01::buildFollowPage()
{
    auto *page = new QWidget(this);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    auto *card = new QFrame(page);
    card->setObjectName(QStringLiteral("WordCard"));
    auto *cardRows = new QVBoxLayout(card);
    cardRows->setContentsMargins(14, 8, 14, 10);
    cardRows->setSpacing(2);

    auto *head = new QHBoxLayout;
    FollowCounterLabel = counterLabel(card);
    CheckMarkImage = new QLabel(card);
    CheckMarkImage->setPixmap(icon("ok").pixmap(32, 32));
    CheckMarkImage->setToolTip(QStringLiteral("已跟读"));
    CheckMarkImage->setFixedSize(34, 34);
    // Showing the mark must not move the word down.
    QSizePolicy keep = CheckMarkImage->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    CheckMarkImage->setSizePolicy(keep);
    head->addWidget(FollowCounterLabel);
    head->addStretch(1);
    head->addWidget(CheckMarkImage);
    cardRows->addLayout(head);

    PreviousWordLabel = label(card, Fonts::foreign(17), Qt::AlignLeft | Qt::AlignVCenter);
    PreviousWordLabel->setObjectName(QStringLiteral("NeighbourWord"));
    PreviousWordLabel->setToolTip(QStringLiteral("上一个单词（已学）"));
    cardRows->addWidget(PreviousWordLabel);

    auto *area = new QVBoxLayout;
    area->setSpacing(0);
    FollowWordLabel = label(card, Fonts::foreign(42, true));
    FollowWordLabel->setObjectName(QStringLiteral("BigWord"));
    FollowPhoneticLabel = label(card, Fonts::foreign(22));
    FollowPhoneticLabel->setObjectName(QStringLiteral("Phonetic"));
    FollowMeaningLabel = label(card, Fonts::chinese(24));
    FollowMeaningLabel->setObjectName(QStringLiteral("Meaning"));
    FollowMeaningLabel->setWordWrap(true);
    area->addWidget(FollowWordLabel, 35);
    area->addWidget(FollowPhoneticLabel, 30);
    area->addWidget(FollowMeaningLabel, 35);
    cardRows->addLayout(area, 1);

    NextWordLabel = label(card, Fonts::foreign(17), Qt::AlignRight | Qt::AlignVCenter);
    NextWordLabel->setObjectName(QStringLiteral("NeighbourWord"));
    NextWordLabel->setToolTip(QStringLiteral("下一个单词（未学）"));
    cardRows->addWidget(NextWordLabel);
    left->addWidget(card, 1);

    auto *nav = new QHBoxLayout;
    nav->setSpacing(8);
    FollowPriorButton = roundButton("prev", QStringLiteral("上一个"), page);
    FollowNextButton = roundButton("next", QStringLiteral("下一个"), page);
    MarkButton = roundButton("ok", QStringLiteral("标记，已跟读"), page);
    FollowSpeakButton = button(QStringLiteral("发 音"), "speaker", page);
    FollowSpeakButton->setMinimumHeight(40);
    FollowSpeakButton->setIconSize(QSize(24, 24));
    nav->addStretch(1);
    nav->addWidget(FollowPriorButton);
    nav->addWidget(FollowNextButton);
    nav->addWidget(MarkButton);
    nav->addSpacing(12);
    nav->addWidget(FollowSpeakButton);
    nav->addStretch(1);
    left->addLayout(nav);

    auto *hint = label(page, Fonts::chinese(12));
    hint->setObjectName(QStringLiteral("HintText"));
    hint->setText(QStringLiteral("回车或空格键：发音　　←/→：上一个/下一个"));
    left->addWidget(hint);

    row->addLayout(left, 3);
    row->addWidget(buildRecordingBlock(), 2);
    return page;
}

QWidget *TWordFrame01::buildRecordingBlock()
{
    auto *block = new QFrame(this);
    block->setObjectName(QStringLiteral("RecordPanel"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(10, 8, 10, 10);
    column->setSpacing(6);

    auto *title = label(block, Fonts::chinese(15, true), Qt::AlignLeft | Qt::AlignVCenter);
    title->setText(QStringLiteral("跟读录音"));
    title->setObjectName(QStringLiteral("PanelTitle"));
    column->addWidget(title);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(6);
    DeviceCombo = new QComboBox(block);
    SourceCombo = new QComboBox(block);
    for (QComboBox *c : {DeviceCombo, SourceCombo}) {
        c->setMinimumContentsLength(10);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setFocusPolicy(Qt::NoFocus);
    }
    form->addWidget(new QLabel(QStringLiteral("录音设备:"), block), 0, 0);
    form->addWidget(DeviceCombo, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("音源选择:"), block), 1, 0);
    form->addWidget(SourceCombo, 1, 1);
    form->setColumnStretch(1, 1);
    column->addLayout(form);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(8);
    auto *volume = new QVBoxLayout;
    volume->setSpacing(2);
    VolumeTrackBar = new QSlider(Qt::Vertical, block);
    VolumeTrackBar->setRange(0, SoundRecorder::kMaxVolume);
    VolumeTrackBar->setTickInterval(10);
    VolumeTrackBar->setTickPosition(QSlider::TicksBothSides);
    // Position 0 at the top stands for full input level.
    VolumeTrackBar->setInvertedAppearance(true);
    VolumeTrackBar->setFocusPolicy(Qt::NoFocus);
    volume->addWidget(VolumeTrackBar, 1, Qt::AlignHCenter);
    auto *volumeCaption = label(block, Fonts::chinese(13));
    volumeCaption->setText(QStringLiteral("音 量"));
    volume->addWidget(volumeCaption);
    middle->addLayout(volume);

    SpectrumPanel = new QFrame(block);
    SpectrumPanel->setObjectName(QStringLiteral("SpectrumPanel"));
    SpectrumPanel->setMinimumSize(150, 120);
    middle->addWidget(SpectrumPanel, 1);
    column->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    RecordButton = button(QStringLiteral("录 音"), "record", block);
    ListenButton = button(QStringLiteral("试 听"), "play", block);
    for (QPushButton *b : {RecordButton, ListenButton}) {
        b->setMinimumHeight(36);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    return block;
}

QWidget *TWordFrame01::buildWordByWordPage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    auto *group = new QButtonGroup(page);
    const QStringList captions{QStringLiteral("单词认知"), QStringLiteral("词义认知"),
                               QStringLiteral("听力认知")};
    for (int i = 0; i < 3; ++i) {
        WordVariants[i] = new QRadioButton(captions[i], page);
        WordVariants[i]->setFocusPolicy(Qt::NoFocus);
        group->addButton(WordVariants[i]);
        top->addWidget(WordVariants[i]);
    }
    top->addStretch(1);
    WordSpeakButton = button(QStringLiteral("发 音"), "speaker", page);
    top->addWidget(WordSpeakButton);
    top->addSpacing(12);
    WordDoneLabel = counterLabel(page);
    WordTotalLabel = counterLabel(page);
    top->addWidget(WordDoneLabel);
    top->addWidget(WordTotalLabel);
    column->addLayout(top);

    column->addWidget(wordCard(TestWordLabel, TestPhoneticLabel, TestMeaningLabel), 1);

    PromptLabel = label(page, Fonts::chinese(17, true));
    PromptLabel->setObjectName(QStringLiteral("PromptLabel"));
    PromptLabel->setMinimumHeight(32);
    column->addWidget(PromptLabel);

    AnswerPages = new QStackedWidget(page);
    const auto answerPage = [this](std::initializer_list<QPushButton *> buttons) {
        auto *w = new QWidget(AnswerPages);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(24);
        row->addStretch(1);
        for (QPushButton *b : buttons) {
            b->setParent(w);
            b->setObjectName(QStringLiteral("AnswerButton"));
            b->setMinimumSize(150, 44);
            b->setIconSize(QSize(24, 24));
            b->setFont(Fonts::chinese(17, true));
            row->addWidget(b);
        }
        row->addStretch(1);
        AnswerPages->addWidget(w);
    };
    RememberButton = button(QStringLiteral("记 得"), "ok", page);
    ForgotButton = button(QStringLiteral("不记得"), "wrong", page);
    CorrectButton = button(QStringLiteral("正 确"), "ok", page);
    WrongButton = button(QStringLiteral("错 误"), "wrong", page);
    WordNextButton = button(QStringLiteral("下一个"), "next", page);
    answerPage({RememberButton, ForgotButton});
    answerPage({CorrectButton, WrongButton});
    answerPage({WordNextButton});
    AnswerPages->setFixedHeight(54);
    column->addWidget(AnswerPages);
    return page;
}

QWidget *TWordFrame01::buildSpellingPage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    auto *group = new QButtonGroup(page);
    const QStringList captions{QStringLiteral("单词认知"), QStringLiteral("词义认知"),
                               QStringLiteral("听力认知")};
    for (int i = 0; i < 3; ++i) {
        SpellingVariants[i] = new QRadioButton(captions[i], page);
        SpellingVariants[i]->setFocusPolicy(Qt::NoFocus);
        group->addButton(SpellingVariants[i]);
        top->addWidget(SpellingVariants[i]);
    }
    top->addStretch(1);
    SpellingSpeakButton = button(QStringLiteral("发 音"), "speaker", page);
    top->addWidget(SpellingSpeakButton);
    top->addSpacing(12);
    SpellingDoneLabel = counterLabel(page);
    SpellingTotalLabel = counterLabel(page);
    top->addWidget(SpellingDoneLabel);
    top->addWidget(SpellingTotalLabel);
    column->addLayout(top);

    column->addWidget(wordCard(SpellingWordLabel, SpellingPhoneticLabel, SpellingMeaningLabel), 1);

    auto *input = new QHBoxLayout;
    input->setSpacing(10);
    input->addStretch(1);
    auto *caption = label(page, Fonts::chinese(16, true));
    caption->setText(QStringLiteral("请输入单词："));
    input->addWidget(caption);
    SpellingEdit = new QLineEdit(page);
    SpellingEdit->setObjectName(QStringLiteral("SpellingEdit"));
    SpellingEdit->setFont(Fonts::foreign(24));
    SpellingEdit->setMinimumSize(340, 44);
    SpellingEdit->setAlignment(Qt::AlignCenter);
    input->addWidget(SpellingEdit);
    ResultImage = new QLabel(page);
    ResultImage->setFixedSize(44, 44);
    input->addWidget(ResultImage);
    input->addStretch(1);
    column->addLayout(input);

    auto *hint = label(page, Fonts::chinese(12));
    hint->setObjectName(QStringLiteral("HintText"));
    hint->setText(QStringLiteral("输入单词后按回车键确认，大小写要一致"));
    column->addWidget(hint);
    column->addSpacing(6);
    return page;
}

QWidget *TWordFrame01::buildModeBar()
{
    return StudyWidgets::modeBar(this, WordMemorising::modeCaptions(), ModeButtons);
}

QIcon TWordFrame01::modeIcon(int mode, int picture) const
{
    const QIcon base = icon(kModeIcons[mode]);
    return picture == 2 ? StudyWidgets::completedModeIcon(base) : base;
}

// ---------------------------------------------------------------------------------------
// The recording block

void TWordFrame01::wireRecordingBlock()
{
    RecordingBlock *block = m_logic->recordingBlock();
    SoundRecorder *recorder = m_ctx.app.recorder;
    if (!block || !recorder) {
        for (QWidget *w : std::initializer_list<QWidget *>{DeviceCombo, SourceCombo, VolumeTrackBar,
                                                           RecordButton, ListenButton})
            w->setEnabled(false);
        return;
    }
    SpectrumView::CreateDisplay(recorder->spectrum(), SpectrumPanel);
    connect(block, &RecordingBlock::devicesChanged, this, [this](const QStringList &names, int selected) {
        const QSignalBlocker blocker(DeviceCombo);
        DeviceCombo->clear();
        DeviceCombo->addItems(names);
        DeviceCombo->setCurrentIndex(selected);
    });
    connect(block, &RecordingBlock::sourcesChanged, this, [this](const QStringList &names, int selected) {
        const QSignalBlocker blocker(SourceCombo);
        SourceCombo->clear();
        SourceCombo->addItems(names);
        SourceCombo->setCurrentIndex(selected);
    });
    connect(block, &RecordingBlock::deviceSelected, this, [this](int index) {
        const QSignalBlocker blocker(DeviceCombo);
        DeviceCombo->setCurrentIndex(index);
    });
    connect(block, &RecordingBlock::sliderChanged, this, [this](int position) {
        const QSignalBlocker blocker(VolumeTrackBar);
        VolumeTrackBar->setValue(position);
    });
    connect(block, &RecordingBlock::recordTextChanged, this, [this](const QString &text) {
        RecordButton->setText(text);
        RecordButton->setIcon(icon(text == RecordingBlock::recordCaption() ? "record" : "stop"));
    });
    connect(DeviceCombo, &QComboBox::activated, block, &RecordingBlock::DeviceChosen);
    connect(SourceCombo, &QComboBox::activated, block, &RecordingBlock::SourceChosen);
    connect(VolumeTrackBar, &QSlider::valueChanged, block, &RecordingBlock::SliderMoved);
    connect(RecordButton, &QPushButton::clicked, block, &RecordingBlock::RecordClicked);
    connect(ListenButton, &QPushButton::clicked, block, &RecordingBlock::ListenClicked);
}

// ---------------------------------------------------------------------------------------
// Host

void TWordFrame01::start()
{
    m_logic->start();
}

void TWordFrame01::release()
{
    m_logic->release();
}

void TWordFrame01::applySkin()
{
    const Skin &skin = Skin::instance();
    const QString window = skin.windowColor().name();
    const QString panel = skin.panelColor().name();
    const QString border = skin.borderColor().name();
    const QString accent = skin.accentColor().name();
    const QString accentLight = skin.accentColor().lighter(160).name();
    const QString accentPale = skin.accentColor().lighter(185).name();
    const QString accentDark = skin.accentColor().darker(135).name();
    const QString text = skin.textColor().name();
    setStyleSheet(QStringLiteral(R"(
QWidget#WordFrame01 { background: %1; }
QWidget#StudySettingsPanel, QWidget#ModeBar, QFrame#RecordPanel {
    background: %2; border: 1px solid %3; border-radius: 6px; }
QLabel#StudyCaption { color: %8; }
QLabel#StudyCaption:disabled, QCheckBox:disabled, QRadioButton:disabled, QSpinBox:disabled { color: #a0a7ae; }
QLabel#SelLessonLabel { color: %6; text-decoration: underline; }
QLabel#PositionLabel { color: %6; }
QLabel#PanelTitle { color: %6; }
QFrame#WordCard { border: 1px solid %3; border-radius: 8px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %7); }
QLabel#BigWord { color: %6; }
QLabel#Phonetic { color: #7a5a20; }
QLabel#Meaning { color: %8; }
QLabel#NeighbourWord { color: #8a939c; }
QLabel#CounterLabel { color: %6; }
QLabel#PromptLabel { color: #b5481a; }
QLabel#HintText { color: #8a939c; }
QLabel#PositionPanel { border: 1px solid %3; border-radius: 4px; background: #ffffff; color: %6; }
QFrame#SpectrumPanel { border: 1px solid %3; background: %1; }
QPushButton#StudyButton, QPushButton#AnswerButton { border: 1px solid %3; border-radius: 5px;
    padding: 4px 12px; min-height: 24px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %2); }
QPushButton#StudyButton:hover, QPushButton#AnswerButton:hover { background: %7; border-color: %4; }
QPushButton#StudyButton:pressed, QPushButton#AnswerButton:pressed { background: %5; }
QPushButton#StudyButton:disabled, QPushButton#AnswerButton:disabled { color: #a0a7ae; background: %2; }
QToolButton#RoundButton { border: 1px solid %3; border-radius: 6px; background: #ffffff; }
QToolButton#RoundButton:hover { background: %7; border-color: %4; }
QToolButton#RoundButton:disabled { background: %2; }
QToolButton#ModeButton { border: 1px solid transparent; border-radius: 6px; padding: 2px 10px; color: %8; }
QToolButton#ModeButton:hover { background: %7; border-color: %3; }
QToolButton#ModeButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:1 %4);
    border-color: %6; color: #ffffff; }
QLineEdit#SpellingEdit { border: 2px solid %3; border-radius: 6px; background: #ffffff; padding: 2px 8px; }
QLineEdit#SpellingEdit:focus { border-color: %4; }
QTableView#WordGrid { border: 1px solid %3; gridline-color: %3; background: #ffffff;
    alternate-background-color: %7; selection-background-color: %4; selection-color: #ffffff; }
QHeaderView::section { background: %2; border: none; border-right: 1px solid %3;
    border-bottom: 1px solid %3; padding: 3px; color: %8; }
)")
                      .arg(window, panel, border, accent, accentLight, accentDark, accentPale, text));
    if (SoundRecorder *recorder = m_ctx.app.recorder) {
        recorder->spectrum().SetColors(skin.windowColor(), skin.borderColor(), skin.shadowColor());
        recorder->spectrum().Show(true);
    }
}

bool TWordFrame01::mainWindowKey(QKeyEvent *event)
{
    if (event->isAutoRepeat() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return m_logic->mainWindowKey(WordMemorising::Key::Enter);
    case Qt::Key_Space:
        return m_logic->mainWindowKey(WordMemorising::Key::Space);
    case Qt::Key_Left:
        return m_logic->mainWindowKey(WordMemorising::Key::Left);
    case Qt::Key_Right:
        return m_logic->mainWindowKey(WordMemorising::Key::Right);
    default:
        return false;
    }
}

std::optional<CurrentLesson> TWordFrame01::currentLesson(BookKind kind) const
{
    if (kind != BookKind::Word)
        return std::nullopt;
    return m_logic->currentLesson();
}

void TWordFrame01::applyLesson(BookKind kind, const LessonSelection &selection)
{
    if (kind == BookKind::Word)
        m_logic->applyLesson(selection);
}

std::optional<WordEntry> TWordFrame01::currentWord() const
{
    return m_logic->currentWord();
}

void TWordFrame01::showLessonMenu()
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    if (m_ctx.lessonMenus)
        m_ctx.lessonMenus->WordLibSelect_Menu()->popup(QCursor::pos());
}

void TWordFrame01::showSaveWordMenu()
{
    if (m_ctx.lessonMenus)
        m_ctx.lessonMenus->UserWord_Menu()->popup(
            SaveWordButton->mapToGlobal(QPoint(0, SaveWordButton->height())));
}

void TWordFrame01::showLessonHint()
{
    if (m_ctx.balloons && SettingsPanel->SelLessonLabel->isVisible())
        m_ctx.balloons->showHint(SettingsPanel->SelLessonLabel, QStringLiteral("点击这里，选择学习课程！"));
}

void TWordFrame01::resizeEvent(QResizeEvent *event)
{
    ModuleFrame::resizeEvent(event);
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
}

bool TWordFrame01::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == WordLabel || watched == MeaningLabel) && event->type() == QEvent::MouseButtonDblClick) {
        m_logic->pressFullScreen();
        return true;
    }
    if (watched == WordGrid && event->type() == QEvent::Resize)
        layoutGridColumns();
    return ModuleFrame::eventFilter(watched, event);
}

void TWordFrame01::layoutGridColumns()
{
    if (!m_gridBound)
        return;
    // 35 %, 15 % and 50 % of what the row numbers and the frame leave.
    const int width = WordGrid->width() - 57;
    WordGrid->setColumnWidth(0, width * 35 / 100);
    WordGrid->setColumnWidth(1, width * 15 / 100);
    WordGrid->setColumnWidth(2, width * 50 / 100);
}

void TWordFrame01::focus(WordMemorising::Focus focus)
{
    if (!isVisible())
        return;
    if (focus == WordMemorising::Focus::Grid)
        WordGrid->setFocus();
    else
        SpellingEdit->setFocus();
}

// ---------------------------------------------------------------------------------------
// Showing what the logic says

void TWordFrame01::bindGrid(bool bound)
{
    if (bound == m_gridBound)
        return;
    m_gridBound = bound;
    QItemSelectionModel *old = WordGrid->selectionModel();
    WordGrid->setModel(bound ? m_logic->gridModel() : nullptr);
    delete old;
    if (!bound)
        return;
    connect(WordGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_rendering && current.isValid())
                    m_logic->gridMoved(current.row() + 1);
            });
    layoutGridColumns();
}

void TWordFrame01::syncGridRow()
{
    if (!m_gridBound)
        return;
    const int row = m_logic->view().gridRow - 1;
    const QModelIndex index = WordGrid->model()->index(row, 0);
    if (!index.isValid() ||
        (WordGrid->currentIndex().row() == row && WordGrid->selectionModel()->isRowSelected(row, {})))
        return;
    const bool wasRendering = std::exchange(m_rendering, true);
    WordGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    WordGrid->scrollTo(index);
    m_rendering = wasRendering;
}

void TWordFrame01::renderTestLabels(const WordMemorising::TestLabels &labels, QLabel *word, QLabel *phonetic,
                                    QLabel *meaning, QLabel *done, QLabel *total)
{
    word->setText(labels.showWord ? labels.word : QString());
    phonetic->setText(labels.showPhonetic ? labels.phonetic : QString());
    meaning->setText(labels.showMeaning ? labels.meaning : QString());
    done->setText(labels.done);
    total->setText(labels.total);
}

void TWordFrame01::render()
{
    const WordMemorising::View &v = m_logic->view();
    const bool wasRendering = std::exchange(m_rendering, true);

    // Study settings panel.
    StudySettingsPanel *p = SettingsPanel;
    p->SelLessonLabel->setText(v.lessonLabel);
    p->PositionLabel->setText(v.positionLabel);
    p->ForeignCountLabel->setText(v.foreignCountCaption);
    {
        const QSignalBlocker b0(p->SpeedTrackBar), b1(p->ForeignCountEdit), b2(p->ChineseCountEdit),
            b3(p->IntervalEdit), b4(p->SpeakChineseBox), b5(p->RandomOrderBox), b6(p->MuteBox);
        p->SpeedTrackBar->setValue(v.speed);
        p->ForeignCountEdit->setValue(v.foreignCount);
        p->ChineseCountEdit->setValue(v.chineseCount);
        p->IntervalEdit->setValue(v.interval);
        p->SpeakChineseBox->setChecked(v.speakChinese);
        p->RandomOrderBox->setChecked(v.randomOrder);
        p->MuteBox->setChecked(v.mute);
    }
    p->ForeignCountEdit->setEnabled(v.countsEnabled);
    p->ChineseCountEdit->setEnabled(v.countsEnabled);
    p->IntervalEdit->setEnabled(v.countsEnabled);
    p->SpeakChineseBox->setEnabled(v.speakChineseEnabled);
    p->RandomOrderBox->setEnabled(v.randomOrderEnabled);
    p->MuteBox->setEnabled(v.muteEnabled);
    p->setEnabled(v.settingsEnabled);

    PageControl->setCurrentIndex(int(v.page));
    for (int i = 0; i < 4; ++i) {
        const int picture = v.modePictures[std::size_t(i)];
        ModeButtons[i]->setChecked(picture == 1);
        ModeButtons[i]->setIcon(modeIcon(i, picture));
    }
    FullScreenButton->setIcon(v.fullScreenPicture == 2 ? QIcon(icon("ok")) : icon("fullscreen"));

    // Browse.
    WordLabel->setText(v.word);
    MeaningLabel->setText(v.meaning);
    PositionPanel->setText(v.position);
    PlayButton->setText(v.playCaption);
    PlayButton->setEnabled(v.playEnabled);
    PauseButton->setVisible(v.pauseVisible);
    StopButton->setEnabled(v.stopEnabled);
    PriorButton->setEnabled(v.previousEnabled);
    NextButton->setEnabled(v.nextEnabled);
    bindGrid(v.gridBound);
    syncGridRow();

    // Follow-reading.
    const WordMemorising::FollowLabels &f = v.follow;
    PreviousWordLabel->setText(f.previous);
    FollowWordLabel->setText(f.word);
    FollowPhoneticLabel->setText(f.phonetic);
    FollowMeaningLabel->setText(f.meaning);
    NextWordLabel->setText(f.next);
    FollowCounterLabel->setText(f.counter);
    CheckMarkImage->setVisible(f.marked);
    FollowPriorButton->setEnabled(f.previousEnabled);
    FollowNextButton->setEnabled(f.nextEnabled);

    // Word by word.
    WordVariants[std::clamp(v.wordByWord.variant, 1, 3) - 1]->setChecked(true);
    renderTestLabels(v.wordByWord, TestWordLabel, TestPhoneticLabel, TestMeaningLabel, WordDoneLabel,
                     WordTotalLabel);
    PromptLabel->setText(v.prompt);
    AnswerPages->setCurrentIndex(int(v.buttonPage));

    // Spelling.
    SpellingVariants[std::clamp(v.spelling.variant, 1, 3) - 1]->setChecked(true);
    renderTestLabels(v.spelling, SpellingWordLabel, SpellingPhoneticLabel, SpellingMeaningLabel,
                     SpellingDoneLabel, SpellingTotalLabel);
    if (SpellingEdit->text() != v.input)
        SpellingEdit->setText(v.input);
    switch (v.result) {
    case WordMemorising::NoResult:
        ResultImage->clear();
        break;
    case WordMemorising::Tick:
        ResultImage->setPixmap(icon("ok").pixmap(40, 40));
        break;
    case WordMemorising::Cross:
        ResultImage->setPixmap(icon("wrong").pixmap(40, 40));
        break;
    }

    m_rendering = wasRendering;
}
