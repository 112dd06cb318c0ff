#include "wordreviewframe.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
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

QLabel *resultImage(QWidget *parent, int size)
{
    auto *l = new QLabel(parent);
    l->setFixedSize(size + 4, size + 4);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

void showResult(QLabel *image, WordReview::Result result, int size)
{
    switch (result) {
    case WordReview::NoResult:
        image->clear();
        break;
    case WordReview::Tick:
        image->setPixmap(icon("ok").pixmap(size, size));
        break;
    case WordReview::Cross:
        image->setPixmap(icon("wrong").pixmap(size, size));
        break;
    }
}

const char *const kModeIcons[] = {"mode_recall", "mode_choose", "mode_dictation"};

// What an unopened recall area says: the learner has to know it can be clicked.
const QString kWordPlaceholder = QStringLiteral("点击查看单词");
const QString kPhoneticPlaceholder = QStringLiteral("点击查看音标");
const QString kMeaningPlaceholder = QStringLiteral("点击查看词意");

} // namespace

TWordFrame02::TWordFrame02(ModuleContext &context, QWidget *parent)
    : ModuleFrame(ModuleKind::WordReview, context, parent)
    , m_logic(new WordReview(context.app, this))
{
    setFont(Fonts::chinese(14));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    SettingsPanel = new StudySettingsPanel(this);
    column->addWidget(SettingsPanel);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addWidget(buildRecallPage());
    PageControl->addWidget(buildChoosePage());
    PageControl->addWidget(buildDictationPage());
    column->addWidget(PageControl, 1);
    column->addWidget(buildModeBar());

    // Only the speed and the random order act on this screen.
    connect(SettingsPanel, &StudySettingsPanel::lessonLabelClicked, this, &TWordFrame02::showLessonMenu);
    connect(SettingsPanel->SpeedTrackBar, &QSlider::valueChanged, m_logic, &WordReview::setSpeed);
    connect(SettingsPanel->RandomOrderBox, &QCheckBox::toggled, m_logic, &WordReview::setRandomOrder);

    // Recall.
    connect(CorrectButton, &QPushButton::clicked, m_logic, &WordReview::pressCorrect);
    connect(WrongButton, &QPushButton::clicked, m_logic, &WordReview::pressWrong);
    connect(RecallNextButton, &QPushButton::clicked, m_logic, &WordReview::pressNext);
    connect(RecallSpeakButton, &QPushButton::clicked, m_logic, &WordReview::pressSpeak);
    connect(SaveWordButton, &QPushButton::clicked, this, &TWordFrame02::showSaveWordMenu);

    // Listen and choose.
    connect(ChooseMeaningButton, &QRadioButton::clicked, this,
            [this] { m_logic->chooseVariant(WordReview::ChooseMeaning); });
    connect(ChooseWordButton, &QRadioButton::clicked, this,
            [this] { m_logic->chooseVariant(WordReview::ChooseWord); });
    connect(ShowPromptBox, &QCheckBox::toggled, m_logic, &WordReview::setShowPrompt);
    connect(ChooseSpeakButton, &QPushButton::clicked, m_logic, &WordReview::pressSpeak);
    for (int i = 0; i < 4; ++i)
        connect(LetterButtons[i], &QPushButton::clicked, this, [this, i] { m_logic->chooseOption(i); });

    // Dictation.
    connect(DictationEdit, &QLineEdit::textEdited, m_logic, &WordReview::setDictationInput);
    connect(DictationEdit, &QLineEdit::returnPressed, m_logic, &WordReview::dictationEnter);
    connect(DictationSpeakButton, &QPushButton::clicked, m_logic, &WordReview::pressSpeak);
    for (int i = 0; i < 3; ++i)
        connect(DictationVariants[i], &QRadioButton::clicked, this,
                [this, i] { m_logic->chooseDictationVariant(i + 1); });

    for (int i = 0; i < 3; ++i)
        connect(ModeButtons[i], &QToolButton::clicked, this, [this, i] { m_logic->pressMode(i + 1); });

    connect(m_logic, &WordReview::changed, this, &TWordFrame02::render);
    connect(m_logic, &WordReview::focusRequested, this, [this] {
        if (isVisible())
            DictationEdit->setFocus();
    });
    connect(m_logic, &WordReview::lessonHintRequested, this, &TWordFrame02::showLessonHint);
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

TWordFrame02::~TWordFrame02() = default;

// ---------------------------------------------------------------------------------------
// Layout

QFrame *TWordFrame02::wordCard(QLabel *&word, QLabel *&phonetic, QLabel *&meaning)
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
    // The word and meaning rows take 35 % of the height each.
    rows->addWidget(word, 35);
    rows->addWidget(phonetic, 30);
    rows->addWidget(meaning, 35);
    return card;
}

QWidget *TWordFrame02::buildRecallPage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    RecallDoneLabel = counterLabel(page);
    RecallTotalLabel = counterLabel(page);
    top->addWidget(RecallDoneLabel);
    top->addWidget(RecallTotalLabel);
    top->addStretch(1);
    RecallSpeakButton = button(QStringLiteral("发 音"), "speaker", page);
    SaveWordButton = button(QStringLiteral("存到用户词库"), "user_words", page);
    top->addWidget(RecallSpeakButton);
    top->addWidget(SaveWordButton);
    column->addLayout(top);

    QFrame *card = wordCard(RecallWordLabel, RecallPhoneticLabel, RecallMeaningLabel);
    for (QLabel *l : {RecallWordLabel, RecallPhoneticLabel, RecallMeaningLabel}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    RecallWordLabel->setToolTip(QStringLiteral("点击显示单词"));
    RecallPhoneticLabel->setToolTip(QStringLiteral("点击显示音标"));
    RecallMeaningLabel->setToolTip(QStringLiteral("点击显示词意"));
    column->addWidget(card, 1);

    RecallPromptLabel = label(page, Fonts::chinese(17, true));
    RecallPromptLabel->setObjectName(QStringLiteral("PromptLabel"));
    RecallPromptLabel->setMinimumHeight(32);
    column->addWidget(RecallPromptLabel);

    RecallButtonPages = new QStackedWidget(page);
    const auto answerPage = [this](std::initializer_list<QPushButton *> buttons) {
        auto *w = new QWidget(RecallButtonPages);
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
        RecallButtonPages->addWidget(w);
    };
    CorrectButton = button(QStringLiteral("正 确"), "ok", page);
    WrongButton = button(QStringLiteral("错 误"), "wrong", page);
    RecallNextButton = button(QStringLiteral("下一个"), "next", page);
    answerPage({});
    answerPage({CorrectButton, WrongButton});
    answerPage({RecallNextButton});
    RecallButtonPages->setFixedHeight(54);
    column->addWidget(RecallButtonPages);
    return page;
}

QWidget *TWordFrame02::buildChoosePage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *group = new QButtonGroup(page);
    ChooseMeaningButton = new QRadioButton(QStringLiteral("选择词意"), page);
    ChooseWordButton = new QRadioButton(QStringLiteral("选择单词"), page);
    for (QRadioButton *b : {ChooseMeaningButton, ChooseWordButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        group->addButton(b);
        top->addWidget(b);
    }
    top->addSpacing(8);
    ShowPromptBox = new QCheckBox(QStringLiteral("提示内容"), page);
    ShowPromptBox->setFocusPolicy(Qt::NoFocus);
    top->addWidget(ShowPromptBox);
    top->addStretch(1);
    ChooseSpeakButton = button(QStringLiteral("发 音"), "speaker", page);
    top->addWidget(ChooseSpeakButton);
    top->addSpacing(12);
    ChooseDoneLabel = counterLabel(page);
    ChooseTotalLabel = counterLabel(page);
    top->addWidget(ChooseDoneLabel);
    top->addWidget(ChooseTotalLabel);
    const auto tally = [&](const QString &caption, QLabel *&number, const char *name) {
        auto *c = label(page, Fonts::chinese(15, true), Qt::AlignRight | Qt::AlignVCenter);
        c->setText(caption);
        number = label(page, Fonts::chinese(15, true), Qt::AlignLeft | Qt::AlignVCenter);
        number->setObjectName(QString::fromLatin1(name));
        number->setMinimumWidth(30);
        top->addWidget(c);
        top->addWidget(number);
    };
    tally(QStringLiteral("正确："), RightCountLabel, "RightCount");
    tally(QStringLiteral("错误："), WrongCountLabel, "WrongCount");
    column->addLayout(top);

    // The prompt row and the four option rows share the height equally.
    ChooseArea = new QFrame(page);
    ChooseArea->setObjectName(QStringLiteral("WordCard"));
    auto *rows = new QVBoxLayout(ChooseArea);
    rows->setContentsMargins(16, 6, 16, 6);
    rows->setSpacing(4);

    auto *promptRow = new QHBoxLayout;
    PromptCaptionLabel = label(ChooseArea, Fonts::chinese(17, true), Qt::AlignRight | Qt::AlignVCenter);
    PromptCaptionLabel->setObjectName(QStringLiteral("PromptCaption"));
    PromptCaptionLabel->setFixedWidth(60);
    PromptTextLabel = label(ChooseArea, Fonts::foreign(34, true), Qt::AlignLeft | Qt::AlignVCenter);
    PromptTextLabel->setObjectName(QStringLiteral("BigWord"));
    promptRow->addWidget(PromptCaptionLabel);
    promptRow->addSpacing(8);
    promptRow->addWidget(PromptTextLabel, 1);
    rows->addLayout(promptRow, 1);

    for (int i = 0; i < 4; ++i) {
        auto *option = new QFrame(ChooseArea);
        option->setObjectName(QStringLiteral("OptionRow"));
        auto *row = new QHBoxLayout(option);
        row->setContentsMargins(8, 2, 8, 2);
        row->setSpacing(10);
        LetterButtons[i] = new QPushButton(QString(QChar(u'A' + i)) + u'.', option);
        LetterButtons[i]->setObjectName(QStringLiteral("LetterButton"));
        LetterButtons[i]->setFont(Fonts::foreign(18, true));
        LetterButtons[i]->setFixedSize(56, 40);
        LetterButtons[i]->setCursor(Qt::PointingHandCursor);
        LetterButtons[i]->setFocusPolicy(Qt::NoFocus);
        OptionLabels[i] = label(option, Fonts::chinese(20), Qt::AlignLeft | Qt::AlignVCenter);
        OptionLabels[i]->setObjectName(QStringLiteral("OptionText"));
        OptionLabels[i]->installEventFilter(this);
        OptionLabels[i]->setCursor(Qt::PointingHandCursor);
        ResultImages[i] = resultImage(option, 32);
        row->addWidget(LetterButtons[i], 0, Qt::AlignVCenter);
        row->addWidget(OptionLabels[i], 1);
        row->addWidget(ResultImages[i], 0, Qt::AlignVCenter);
        rows->addWidget(option, 1);
    }
    column->addWidget(ChooseArea, 1);

    auto *hint = label(page, Fonts::chinese(12));
    hint->setObjectName(QStringLiteral("HintText"));
    hint->setText(QStringLiteral("听发音，点击正确的答案"));
    column->addWidget(hint);
    return page;
}

QWidget *TWordFrame02::buildDictationPage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    auto *group = new QButtonGroup(page);
    const QStringList captions{QStringLiteral("音标词意"), QStringLiteral("纯 词 意"),
                               QStringLiteral("纯 听 力")};
    for (int i = 0; i < 3; ++i) {
        DictationVariants[i] = new QRadioButton(captions[i], page);
        DictationVariants[i]->setFocusPolicy(Qt::NoFocus);
        group->addButton(DictationVariants[i]);
        top->addWidget(DictationVariants[i]);
    }
    top->addStretch(1);
    DictationSpeakButton = button(QStringLiteral("发 音"), "speaker", page);
    top->addWidget(DictationSpeakButton);
    top->addSpacing(12);
    DictationDoneLabel = counterLabel(page);
    DictationTotalLabel = counterLabel(page);
    top->addWidget(DictationDoneLabel);
    top->addWidget(DictationTotalLabel);
    column->addLayout(top);

    column->addWidget(wordCard(DictationWordLabel, DictationPhoneticLabel, DictationMeaningLabel), 1);

    auto *input = new QHBoxLayout;
    input->setSpacing(10);
    input->addStretch(1);
    auto *caption = label(page, Fonts::chinese(16, true));
    caption->setText(QStringLiteral("请输入听到的单词："));
    input->addWidget(caption);
    DictationEdit = new QLineEdit(page);
    DictationEdit->setObjectName(QStringLiteral("AnswerEdit"));
    DictationEdit->setFont(Fonts::foreign(24));
    DictationEdit->setMinimumSize(340, 44);
    DictationEdit->setAlignment(Qt::AlignCenter);
    input->addWidget(DictationEdit);
    DictationResultImage = resultImage(page, 40);
    input->addWidget(DictationResultImage);
    input->addStretch(1);
    column->addLayout(input);

    auto *hint = label(page, Fonts::chinese(12));
    hint->setObjectName(QStringLiteral("HintText"));
    hint->setText(QStringLiteral("输入单词后按回车键确认，大小写要一致"));
    column->addWidget(hint);
    column->addSpacing(6);
    return page;
}

QWidget *TWordFrame02::buildModeBar()
{
    return StudyWidgets::modeBar(this, WordReview::modeCaptions(), ModeButtons);
}

QIcon TWordFrame02::modeIcon(int mode, int picture) const
{
    const QIcon base = icon(kModeIcons[mode]);
    return picture == 2 ? StudyWidgets::completedModeIcon(base) : base;
}

// ---------------------------------------------------------------------------------------
// Host

void TWordFrame02::start()
{
    m_logic->start();
}

void TWordFrame02::release()
{
    m_logic->release();
}

void TWordFrame02::applySkin()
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
QWidget#WordFrame02 { background: %1; }
QWidget#StudySettingsPanel, QWidget#ModeBar { background: %2; border: 1px solid %3; border-radius: 6px; }
QLabel#StudyCaption { color: %8; }
QLabel#StudyCaption:disabled, QCheckBox:disabled, QRadioButton:disabled, QSpinBox:disabled { color: #a0a7ae; }
QLabel#SelLessonLabel { color: %6; text-decoration: underline; }
QLabel#PositionLabel { color: %6; }
QFrame#WordCard { border: 1px solid %3; border-radius: 8px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %7); }
QFrame#OptionRow { border: 1px solid transparent; border-radius: 6px; }
QFrame#OptionRow:hover { border-color: %3; background: #ffffff; }
QLabel#BigWord { color: %6; }
QLabel#Phonetic { color: #7a5a20; }
QLabel#Meaning, QLabel#OptionText { color: %8; }
QLabel#Placeholder { color: #b8c0c8; }
QLabel#PromptCaption { color: %6; }
QLabel#CounterLabel { color: %6; }
QLabel#RightCount { color: #3c8d3c; }
QLabel#WrongCount { color: #c9302c; }
QLabel#PromptLabel { color: #b5481a; }
QLabel#HintText { color: #8a939c; }
QPushButton#StudyButton, QPushButton#AnswerButton { border: 1px solid %3; border-radius: 5px;
    padding: 4px 12px; min-height: 24px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %2); }
QPushButton#StudyButton:hover, QPushButton#AnswerButton:hover { background: %7; border-color: %4; }
QPushButton#StudyButton:pressed, QPushButton#AnswerButton:pressed { background: %5; }
QPushButton#StudyButton:disabled, QPushButton#AnswerButton:disabled { color: #a0a7ae; background: %2; }
QPushButton#LetterButton { border: 2px solid %4; border-radius: 20px; color: %6; background: #ffffff; }
QPushButton#LetterButton:hover { background: %5; color: #ffffff; }
QPushButton#LetterButton:disabled { border-color: %3; color: #c0c6cc; background: %2; }
QToolButton#ModeButton { border: 1px solid transparent; border-radius: 6px; padding: 2px 10px; color: %8; }
QToolButton#ModeButton:hover { background: %7; border-color: %3; }
QToolButton#ModeButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:1 %4);
    border-color: %6; color: #ffffff; }
QLineEdit#AnswerEdit { border: 2px solid %3; border-radius: 6px; background: #ffffff; padding: 2px 8px; }
QLineEdit#AnswerEdit:focus { border-color: %4; }
)")
                      .arg(window, panel, border, accent, accentLight, accentDark, accentPale, text));
}

std::optional<CurrentLesson> TWordFrame02::currentLesson(BookKind kind) const
{
    if (kind != BookKind::Word)
        return std::nullopt;
    return m_logic->currentLesson();
}

void TWordFrame02::applyLesson(BookKind kind, const LessonSelection &selection)
{
    if (kind == BookKind::Word)
        m_logic->applyLesson(selection);
}

std::optional<WordEntry> TWordFrame02::currentWord() const
{
    return m_logic->currentWord();
}

void TWordFrame02::showLessonMenu()
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    if (m_ctx.lessonMenus)
        m_ctx.lessonMenus->WordLibSelect_Menu()->popup(QCursor::pos());
}

void TWordFrame02::showSaveWordMenu()
{
    if (m_ctx.lessonMenus)
        m_ctx.lessonMenus->UserWord_Menu()->popup(
            SaveWordButton->mapToGlobal(QPoint(0, SaveWordButton->height())));
}

void TWordFrame02::showLessonHint()
{
    if (m_ctx.balloons && SettingsPanel->SelLessonLabel->isVisible())
        m_ctx.balloons->showHint(SettingsPanel->SelLessonLabel, QStringLiteral("点击这里，选择学习课程！"));
}

void TWordFrame02::resizeEvent(QResizeEvent *event)
{
    ModuleFrame::resizeEvent(event);
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
}

bool TWordFrame02::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == RecallWordLabel) {
            m_logic->clickWord();
            return true;
        }
        if (watched == RecallPhoneticLabel) {
            m_logic->clickPhonetic();
            return true;
        }
        if (watched == RecallMeaningLabel) {
            m_logic->clickMeaning();
            return true;
        }
        // The whole option text answers, not just its letter.
        for (int i = 0; i < 4; ++i)
            if (watched == OptionLabels[i] && LetterButtons[i]->isEnabled()) {
                m_logic->chooseOption(i);
                return true;
            }
    }
    return ModuleFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Showing what the logic says

void TWordFrame02::render()
{
    const WordReview::View &v = m_logic->view();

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
    p->MuteBox->setEnabled(v.muteEnabled);

    PageControl->setCurrentIndex(int(v.page));
    for (int i = 0; i < 3; ++i) {
        const int picture = v.modePictures[std::size_t(i)];
        ModeButtons[i]->setChecked(picture == 1);
        ModeButtons[i]->setIcon(modeIcon(i, picture));
    }

    // Recall: an unopened area shows what a click would open.
    const WordReview::RecallView &r = v.recall;
    const bool recallLoaded = !r.total.endsWith(u':') && !m_logic->workingSet().isEmpty();
    const auto area = [recallLoaded](QLabel *l, const QString &text, const QString &placeholder) {
        const bool empty = text.isEmpty();
        l->setText(empty && recallLoaded ? placeholder : text);
        const QString name = empty ? QStringLiteral("Placeholder") : l->property("role").toString();
        if (l->objectName() != name) {
            l->setObjectName(name);
            l->style()->unpolish(l);
            l->style()->polish(l);
        }
    };
    RecallWordLabel->setProperty("role", QStringLiteral("BigWord"));
    RecallPhoneticLabel->setProperty("role", QStringLiteral("Phonetic"));
    RecallMeaningLabel->setProperty("role", QStringLiteral("Meaning"));
    area(RecallWordLabel, r.word, kWordPlaceholder);
    area(RecallPhoneticLabel, r.phonetic, kPhoneticPlaceholder);
    area(RecallMeaningLabel, r.meaning, kMeaningPlaceholder);
    RecallDoneLabel->setText(r.done);
    RecallTotalLabel->setText(r.total);
    RecallPromptLabel->setText(r.prompt);
    RecallButtonPages->setCurrentIndex(int(r.buttons));

    // Listen and choose: foreign text in the foreign face, Chinese in the Chinese one.
    const WordReview::ChooseView &c = v.choose;
    {
        const QSignalBlocker b0(ChooseMeaningButton), b1(ChooseWordButton), b2(ShowPromptBox);
        (c.variant == WordReview::ChooseMeaning ? ChooseMeaningButton : ChooseWordButton)->setChecked(true);
        ShowPromptBox->setChecked(c.showPrompt);
    }
    const bool optionsForeign = c.variant == WordReview::ChooseWord;
    PromptCaptionLabel->setText(c.promptCaption);
    PromptCaptionLabel->setVisible(c.showPrompt);
    PromptTextLabel->setVisible(c.showPrompt);
    PromptTextLabel->setFont(optionsForeign ? Fonts::chinese(26, true) : Fonts::foreign(34, true));
    PromptTextLabel->setText(c.prompt);
    for (int i = 0; i < 4; ++i) {
        OptionLabels[i]->setFont(optionsForeign ? Fonts::foreign(22) : Fonts::chinese(20));
        OptionLabels[i]->setText(c.options[std::size_t(i)]);
        LetterButtons[i]->setEnabled(c.optionEnabled[std::size_t(i)]);
        showResult(ResultImages[i], c.results[std::size_t(i)], 32);
    }
    ChooseDoneLabel->setText(c.done);
    ChooseTotalLabel->setText(c.total);
    RightCountLabel->setText(c.correct);
    WrongCountLabel->setText(c.wrong);

    // Dictation.
    const WordReview::DictationView &d = v.dictation;
    {
        const QSignalBlocker b0(DictationVariants[0]), b1(DictationVariants[1]), b2(DictationVariants[2]);
        DictationVariants[std::clamp(d.variant, 1, 3) - 1]->setChecked(true);
    }
    DictationVariants[0]->setEnabled(d.variantOneEnabled);
    DictationWordLabel->setText(d.showWord ? d.word : QString());
    DictationPhoneticLabel->setText(d.showPhonetic ? d.phonetic : QString());
    DictationMeaningLabel->setText(d.showMeaning ? d.meaning : QString());
    DictationDoneLabel->setText(d.done);
    DictationTotalLabel->setText(d.total);
    if (DictationEdit->text() != d.input)
        DictationEdit->setText(d.input);
    showResult(DictationResultImage, d.result, 40);
}
