#include "sentencereadingframe.h"

#include "studywidgets.h"

#include "base/appcontext.h"
#include "base/balloonhint.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "host/lessonmenus.h"
#include "studysettingspanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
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

QLabel *label(QWidget *parent, const QFont &font, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *l = new QLabel(parent);
    l->setFont(font);
    l->setAlignment(alignment);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QLabel *counterLabel(QWidget *parent)
{
    auto *l = label(parent, Fonts::chinese(15, true), Qt::AlignLeft | Qt::AlignVCenter);
    l->setWordWrap(false);
    l->setObjectName(QStringLiteral("CounterLabel"));
    l->setMinimumWidth(76);
    return l;
}

const char *const kModeIcons[] = {"mode_sentences", "mode_input"};

} // namespace

TTextFrame01::TTextFrame01(ModuleContext &context, QWidget *parent)
    : ModuleFrame(ModuleKind::SentenceReading, context, parent)
    , m_logic(new SentenceReading(context.app, this))
{
    setFont(Fonts::chinese(14));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    SettingsPanel = new StudySettingsPanel(this);
    SettingsPanel->installEventFilter(this);
    column->addWidget(SettingsPanel);

    PageControl = new QStackedWidget(this);
    PageControl->addWidget(buildBrowsePage());
    PageControl->addWidget(buildInputPage());
    column->addWidget(PageControl, 1);
    column->addWidget(buildModeBar());

    connect(SettingsPanel, &StudySettingsPanel::lessonLabelClicked, this, &TTextFrame01::showLessonMenu);
    connect(SettingsPanel->SpeedTrackBar, &QSlider::valueChanged, m_logic, &SentenceReading::setSpeed);
    connect(SettingsPanel->ForeignCountEdit, &QSpinBox::valueChanged, m_logic,
            &SentenceReading::setForeignCount);
    connect(SettingsPanel->ChineseCountEdit, &QSpinBox::valueChanged, m_logic,
            &SentenceReading::setChineseCount);
    connect(SettingsPanel->IntervalEdit, &QSpinBox::valueChanged, m_logic, &SentenceReading::setInterval);
    connect(SettingsPanel->SpeakChineseBox, &QCheckBox::toggled, m_logic, &SentenceReading::setSpeakChinese);
    connect(SettingsPanel->RandomOrderBox, &QCheckBox::toggled, m_logic, &SentenceReading::setRandomOrder);
    connect(SettingsPanel->MuteBox, &QCheckBox::toggled, m_logic, &SentenceReading::setMute);

    connect(StopButton, &QPushButton::clicked, m_logic, &SentenceReading::pressStop);
    connect(PriorButton, &QPushButton::clicked, m_logic, &SentenceReading::pressPrevious);
    connect(NextButton, &QPushButton::clicked, m_logic, &SentenceReading::pressNext);
    connect(PlayButton, &QPushButton::clicked, m_logic, &SentenceReading::pressPlay);
    connect(FullScreenButton, &QPushButton::clicked, m_logic, &SentenceReading::pressFullScreen);
    connect(SentenceGrid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_logic->gridClicked(index.row() + 1);
    });

    connect(InputEdit, &QLineEdit::textEdited, m_logic, &SentenceReading::setInput);
    connect(InputEdit, &QLineEdit::returnPressed, m_logic, &SentenceReading::inputEnter);
    connect(SpeakButton, &QPushButton::clicked, m_logic, &SentenceReading::pressSpeak);
    for (int i = 0; i < 3; ++i)
        connect(Variants[i], &QRadioButton::clicked, this, [this, i] { m_logic->chooseVariant(i + 1); });
    for (int i = 0; i < 2; ++i)
        connect(ModeButtons[i], &QToolButton::clicked, this, [this, i] { m_logic->pressMode(i + 1); });

    connect(m_logic, &SentenceReading::changed, this, &TTextFrame01::render);
    connect(m_logic->gridModel(), &QAbstractItemModel::modelReset, this, [this] {
        layoutGridColumns();
        syncGridRow();
    });
    connect(m_logic, &SentenceReading::focusRequested, this, &TTextFrame01::focus);
    connect(m_logic, &SentenceReading::lessonHintRequested, this, &TTextFrame01::showLessonHint);
    connect(m_logic, &SentenceReading::fullScreenRequested, this, &TTextFrame01::fullScreenRequested);
    m_logic->setOkCancelBox([this](const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        return box.exec() == QMessageBox::Ok;
    });

    applySkin();
    render();
}

TTextFrame01::~TTextFrame01() = default;

// ---------------------------------------------------------------------------------------
// Layout

QWidget *TTextFrame01::buildBrowsePage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *card = new QFrame(page);
    card->setObjectName(QStringLiteral("TextCard"));
    TextPanel = card;
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(18, 12, 18, 12);
    rows->setSpacing(8);
    SentenceLabel = label(card, Fonts::foreign(30, true));
    SentenceLabel->setObjectName(QStringLiteral("BigSentence"));
    TranslationLabel = label(card, Fonts::chinese(22));
    TranslationLabel->setObjectName(QStringLiteral("Translation"));
    for (QWidget *w : std::initializer_list<QWidget *>{SentenceLabel, TranslationLabel, card}) {
        w->setToolTip(QStringLiteral("双击全屏模式"));
        w->installEventFilter(this);
    }
    rows->addWidget(SentenceLabel, 3);
    rows->addWidget(TranslationLabel, 2);
    card->setMinimumHeight(170);
    column->addWidget(card, 0);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    PauseButton = button(QStringLiteral("暂 停"), "pause", page);
    StopButton = button(QStringLiteral("停 止"), "stop", page);
    PriorButton = button(QStringLiteral("上一个"), "prev", page);
    NextButton = button(QStringLiteral("下一个"), "next", page);
    PlayButton = button(QStringLiteral("播 放"), "play", page);
    FullScreenButton = button(QStringLiteral("全屏"), "fullscreen", page);
    PauseButton->hide();
    for (QPushButton *b : {PauseButton, StopButton, PriorButton, NextButton, PlayButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(FullScreenButton);
    PositionPanel = label(page, Fonts::chinese(15, true));
    PositionPanel->setWordWrap(false);
    PositionPanel->setObjectName(QStringLiteral("PositionPanel"));
    PositionPanel->setMinimumWidth(80);
    PositionPanel->setFixedHeight(30);
    buttons->addWidget(PositionPanel);
    column->addLayout(buttons);

    SentenceGrid = new QTableView(page);
    SentenceGrid->setObjectName(QStringLiteral("SentenceGrid"));
    SentenceGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SentenceGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    SentenceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SentenceGrid->setAlternatingRowColors(true);
    SentenceGrid->setWordWrap(false);
    SentenceGrid->verticalHeader()->setDefaultSectionSize(26);
    SentenceGrid->verticalHeader()->setMinimumWidth(40);
    SentenceGrid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SentenceGrid->horizontalHeader()->setHighlightSections(false);
    SentenceGrid->horizontalHeader()->setFont(Fonts::chinese(14, true));
    SentenceGrid->installEventFilter(this);
    m_logic->gridModel()->setColumnFont(0, Fonts::foreign(16));
    m_logic->gridModel()->setColumnFont(1, Fonts::chinese(15));
    column->addWidget(SentenceGrid, 1);
    return page;
}

QWidget *TTextFrame01::buildInputPage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    auto *group = new QButtonGroup(page);
    const QStringList captions{QStringLiteral("对照练习"), QStringLiteral("对位练习"),
                               QStringLiteral("听写练习")};
    for (int i = 0; i < 3; ++i) {
        Variants[i] = new QRadioButton(captions[i], page);
        Variants[i]->setFocusPolicy(Qt::NoFocus);
        group->addButton(Variants[i]);
        top->addWidget(Variants[i]);
    }
    top->addStretch(1);
    SpeakButton = button(QStringLiteral("发 音"), "speaker", page);
    top->addWidget(SpeakButton);
    top->addSpacing(12);
    DoneLabel = counterLabel(page);
    TotalLabel = counterLabel(page);
    top->addWidget(DoneLabel);
    top->addWidget(TotalLabel);
    column->addLayout(top);

    auto *card = new QFrame(page);
    card->setObjectName(QStringLiteral("TextCard"));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(18, 12, 18, 12);
    rows->setSpacing(8);
    InputSentenceLabel = label(card, Fonts::foreign(30, true));
    InputSentenceLabel->setObjectName(QStringLiteral("BigSentence"));
    InputTranslationLabel = label(card, Fonts::chinese(22));
    InputTranslationLabel->setObjectName(QStringLiteral("Translation"));
    rows->addWidget(InputSentenceLabel, 3);
    rows->addWidget(InputTranslationLabel, 2);
    column->addWidget(card, 1);

    auto *input = new QHBoxLayout;
    input->setSpacing(10);
    InputEdit = new QLineEdit(page);
    InputEdit->setObjectName(QStringLiteral("AnswerEdit"));
    InputEdit->setFont(Fonts::foreign(22));
    InputEdit->setMinimumHeight(44);
    InputEdit->setPlaceholderText(QStringLiteral("在这里输入听到的句子，按回车键确认"));
    input->addSpacing(30);
    input->addWidget(InputEdit, 1);
    ResultImage = new QLabel(page);
    ResultImage->setFixedSize(44, 44);
    ResultImage->setAlignment(Qt::AlignCenter);
    input->addWidget(ResultImage);
    input->addSpacing(30);
    column->addLayout(input);

    auto *hint = label(page, Fonts::chinese(12));
    hint->setObjectName(QStringLiteral("HintText"));
    hint->setText(QStringLiteral("大小写和标点符号都要一致"));
    column->addWidget(hint);
    column->addSpacing(6);
    return page;
}

QWidget *TTextFrame01::buildModeBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ModeBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    for (int i = 0; i < 2; ++i) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("ModeButton"));
        b->setText(SentenceReading::modeCaptions().at(i));
        b->setIcon(icon(kModeIcons[i]));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(36, 36));
        b->setFont(Fonts::chinese(16, true));
        b->setCursor(Qt::PointingHandCursor);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFixedHeight(50);
        ModeButtons[i] = b;
        row->addWidget(b);
    }
    return bar;
}

// ---------------------------------------------------------------------------------------
// Host

void TTextFrame01::start()
{
    m_logic->start();
}

void TTextFrame01::release()
{
    m_logic->release();
}

void TTextFrame01::applySkin()
{
    const Skin &skin = Skin::instance();
    const QString window = skin.windowColor().name();
    const QString panel = skin.panelColor().name();
    const QString border = skin.borderColor().name();
    const QString accent = skin.accentColor().name();
    const QString accentLight = skin.accentColor().lighter(160).name();
    const QString accentDark = skin.accentColor().darker(135).name();
    const QString accentPale = skin.accentColor().lighter(185).name();
    const QString text = skin.textColor().name();
    setStyleSheet(QStringLiteral(R"(
QWidget#TextFrame01 { background: %1; }
QWidget#StudySettingsPanel, QWidget#ModeBar { background: %2; border: 1px solid %3; border-radius: 6px; }
QLabel#StudyCaption { color: %8; }
QLabel#StudyCaption:disabled, QCheckBox:disabled, QRadioButton:disabled, QSpinBox:disabled { color: #a0a7ae; }
QLabel#SelLessonLabel { color: %6; text-decoration: underline; }
QLabel#PositionLabel { color: %6; }
QFrame#TextCard { border: 1px solid %3; border-radius: 8px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %7); }
QLabel#BigSentence { color: %6; }
QLabel#Translation { color: %8; }
QLabel#CounterLabel { color: %6; }
QLabel#HintText { color: #8a939c; }
QLabel#PositionPanel { border: 1px solid %3; border-radius: 4px; background: #ffffff; color: %6; }
QPushButton#StudyButton { border: 1px solid %3; border-radius: 5px; padding: 4px 12px; min-height: 24px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %2); }
QPushButton#StudyButton:hover { background: %7; border-color: %4; }
QPushButton#StudyButton:pressed { background: %5; }
QPushButton#StudyButton:disabled { color: #a0a7ae; background: %2; }
QToolButton#ModeButton { border: 1px solid transparent; border-radius: 6px; padding: 2px 10px; color: %8; }
QToolButton#ModeButton:hover { background: %7; border-color: %3; }
QToolButton#ModeButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:1 %4);
    border-color: %6; color: #ffffff; }
QLineEdit#AnswerEdit { border: 2px solid %3; border-radius: 6px; background: #ffffff; padding: 2px 8px; }
QLineEdit#AnswerEdit:focus { border-color: %4; }
QTableView#SentenceGrid { border: 1px solid %3; gridline-color: %3; background: #ffffff;
    alternate-background-color: %7; selection-background-color: %4; selection-color: #ffffff; }
QHeaderView::section { background: %2; border: none; border-right: 1px solid %3;
    border-bottom: 1px solid %3; padding: 3px; color: %8; }
)")
                      .arg(window, panel, border, accent, accentLight, accentDark, accentPale, text));
}

std::optional<CurrentLesson> TTextFrame01::currentLesson(BookKind kind) const
{
    if (kind != BookKind::Sentence)
        return std::nullopt;
    return m_logic->currentLesson();
}

void TTextFrame01::applyLesson(BookKind kind, const LessonSelection &selection)
{
    if (kind == BookKind::Sentence)
        m_logic->applyLesson(selection);
}

void TTextFrame01::showLessonMenu()
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    if (m_ctx.lessonMenus)
        m_ctx.lessonMenus->SentLibSelect_Menu()->popup(QCursor::pos());
}

void TTextFrame01::showLessonHint()
{
    if (m_ctx.balloons && SettingsPanel->SelLessonLabel->isVisible())
        m_ctx.balloons->showHint(SettingsPanel->SelLessonLabel, QStringLiteral("点击这里，选择学习课程！"));
}

bool TTextFrame01::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == SentenceLabel || watched == TranslationLabel || watched == TextPanel) &&
        event->type() == QEvent::MouseButtonDblClick) {
        m_logic->pressFullScreen();
        return true;
    }
    if (watched == SettingsPanel && event->type() == QEvent::Resize && m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    if (watched == SentenceGrid && event->type() == QEvent::Resize)
        layoutGridColumns();
    return ModuleFrame::eventFilter(watched, event);
}

void TTextFrame01::layoutGridColumns()
{
    if (!m_gridBound)
        return;
    const int width = SentenceGrid->width() - 57;
    SentenceGrid->setColumnWidth(0, width / 2);
    SentenceGrid->setColumnWidth(1, width / 2);
}

void TTextFrame01::focus(SentenceReading::Focus focus)
{
    if (!isVisible())
        return;
    switch (focus) {
    case SentenceReading::Focus::Grid:
        SentenceGrid->setFocus();
        break;
    case SentenceReading::Focus::Input:
        InputEdit->setFocus();
        break;
    case SentenceReading::Focus::Presenter:
        // The presenter takes the focus itself when it shows.
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Showing what the logic says

void TTextFrame01::bindGrid(bool bound)
{
    if (bound == m_gridBound)
        return;
    m_gridBound = bound;
    QItemSelectionModel *old = SentenceGrid->selectionModel();
    SentenceGrid->setModel(bound ? m_logic->gridModel() : nullptr);
    delete old;
    if (!bound)
        return;
    connect(SentenceGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_rendering && current.isValid())
                    m_logic->gridMoved(current.row() + 1);
            });
    layoutGridColumns();
}

void TTextFrame01::syncGridRow()
{
    if (!m_gridBound)
        return;
    const int row = m_logic->view().gridRow - 1;
    const QModelIndex index = SentenceGrid->model()->index(row, 0);
    if (!index.isValid() ||
        (SentenceGrid->currentIndex().row() == row && SentenceGrid->selectionModel()->isRowSelected(row, {})))
        return;
    const bool wasRendering = std::exchange(m_rendering, true);
    SentenceGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    SentenceGrid->scrollTo(index);
    m_rendering = wasRendering;
}

void TTextFrame01::render()
{
    const SentenceReading::View &v = m_logic->view();
    const bool wasRendering = std::exchange(m_rendering, true);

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
    for (int i = 0; i < 2; ++i)
        ModeButtons[i]->setChecked(v.modePictures[std::size_t(i)] == 1);

    SentenceLabel->setText(v.sentence);
    TranslationLabel->setText(v.translation);
    PositionPanel->setText(v.position);
    PlayButton->setText(v.playCaption);
    PlayButton->setEnabled(v.playEnabled);
    PauseButton->setVisible(v.pauseVisible);
    StopButton->setEnabled(v.stopEnabled);
    PriorButton->setEnabled(v.previousEnabled);
    NextButton->setEnabled(v.nextEnabled);
    bindGrid(v.gridBound);
    syncGridRow();

    const SentenceReading::InputView &in = v.input;
    {
        const QSignalBlocker b0(Variants[0]), b1(Variants[1]), b2(Variants[2]);
        Variants[std::clamp(in.variant, 1, 3) - 1]->setChecked(true);
    }
    InputSentenceLabel->setText(in.showSentence ? in.sentence : QString());
    InputTranslationLabel->setText(in.showTranslation ? in.translation : QString());
    DoneLabel->setText(in.done);
    TotalLabel->setText(in.total);
    if (InputEdit->text() != in.input)
        InputEdit->setText(in.input);
    switch (in.result) {
    case SentenceReading::NoResult:
        ResultImage->clear();
        break;
    case SentenceReading::Tick:
        ResultImage->setPixmap(icon("ok").pixmap(40, 40));
        break;
    case SentenceReading::Cross:
        ResultImage->setPixmap(icon("wrong").pixmap(40, 40));
        break;
    }

    m_rendering = wasRendering;
}
