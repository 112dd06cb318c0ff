#include "wordreviewframe.h"

#include "studywidgets.h"

#include "base/fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace StudyWidgets;

const char *const kModeIcons[] = {"mode_recall", "mode_choose", "mode_dictation"};

// What an unopened recall area says: the learner has to know it can be clicked.
const QString kWordPlaceholder = QStringLiteral("点击查看单词");
const QString kPhoneticPlaceholder = QStringLiteral("点击查看音标");
const QString kMeaningPlaceholder = QStringLiteral("点击查看词意");

} // namespace

TWordFrame02::TWordFrame02(ModuleContext &context, QWidget *parent)
    : StudyFrame(ModuleKind::WordReview, context, new WordReview(context.app), BookKind::Word, parent)
    , m_logic(static_cast<WordReview *>(studyModule()))
{
    // Only the speed and the random order act on this screen.
    buildFrame({buildRecallPage(), buildChoosePage(), buildDictationPage()}, WordReview::modeCaptions(),
               ModeButtons, false);

    // Recall.
    connect(CorrectButton, &QPushButton::clicked, m_logic, &WordReview::pressCorrect);
    connect(WrongButton, &QPushButton::clicked, m_logic, &WordReview::pressWrong);
    connect(RecallNextButton, &QPushButton::clicked, m_logic, &WordReview::pressNext);
    connect(RecallSpeakButton, &QPushButton::clicked, m_logic, &WordReview::pressSpeak);
    connect(SaveWordButton, &QPushButton::clicked, this, [this] { showSaveWordMenu(SaveWordButton); });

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

    connect(m_logic, &WordReview::changed, this, &TWordFrame02::render);
    connect(m_logic, &WordReview::focusRequested, this, [this] {
        if (isVisible())
            DictationEdit->setFocus();
    });

    applySkin();
    render();
}

TWordFrame02::~TWordFrame02() = default;

// ---------------------------------------------------------------------------------------
// Layout

QWidget *TWordFrame02::buildRecallPage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *column = pageColumn(page);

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

    QFrame *card = wordCard(page, RecallWordLabel, RecallPhoneticLabel, RecallMeaningLabel);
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
    CorrectButton = button(QStringLiteral("正 确"), "ok", page);
    WrongButton = button(QStringLiteral("错 误"), "wrong", page);
    RecallNextButton = button(QStringLiteral("下一个"), "next", page);
    addAnswerPage(RecallButtonPages, {});
    addAnswerPage(RecallButtonPages, {CorrectButton, WrongButton});
    addAnswerPage(RecallButtonPages, {RecallNextButton});
    RecallButtonPages->setFixedHeight(54);
    column->addWidget(RecallButtonPages);
    return page;
}

QWidget *TWordFrame02::buildChoosePage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *column = pageColumn(page);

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
        ResultImages[i] = new QLabel(option);
        ResultImages[i]->setFixedSize(36, 36);
        ResultImages[i]->setAlignment(Qt::AlignCenter);
        row->addWidget(LetterButtons[i], 0, Qt::AlignVCenter);
        row->addWidget(OptionLabels[i], 1);
        row->addWidget(ResultImages[i], 0, Qt::AlignVCenter);
        rows->addWidget(option, 1);
    }
    column->addWidget(ChooseArea, 1);
    column->addWidget(hintText(page, QStringLiteral("听发音，点击正确的答案")));
    return page;
}

QWidget *TWordFrame02::buildDictationPage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *column = pageColumn(page);
    column->addLayout(
        testHeader(page, {QStringLiteral("音标词意"), QStringLiteral("纯 词 意"), QStringLiteral("纯 听 力")},
                   DictationVariants, DictationSpeakButton, DictationDoneLabel, DictationTotalLabel));
    column->addWidget(wordCard(page, DictationWordLabel, DictationPhoneticLabel, DictationMeaningLabel), 1);
    column->addLayout(
        answerRow(page, QStringLiteral("请输入听到的单词："), DictationEdit, DictationResultImage, 44));
    column->addWidget(hintText(page, QStringLiteral("输入单词后按回车键确认，大小写要一致")));
    column->addSpacing(6);
    return page;
}

// ---------------------------------------------------------------------------------------
// Host

void TWordFrame02::applySkin()
{
    applySkinRules(QStringLiteral(R"(
QFrame#WordCard { border: 1px solid %3; border-radius: 8px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %7); }
QFrame#OptionRow { border: 1px solid transparent; border-radius: 6px; }
QFrame#OptionRow:hover { border-color: %3; background: #ffffff; }
QLabel#BigWord { color: %6; }
QLabel#Phonetic { color: #7a5a20; }
QLabel#Meaning, QLabel#OptionText { color: %8; }
QLabel#Placeholder { color: #b8c0c8; }
QLabel#PromptCaption { color: %6; }
QLabel#RightCount { color: #3c8d3c; }
QLabel#WrongCount { color: #c9302c; }
QLabel#PromptLabel { color: #b5481a; }
QPushButton#LetterButton { border: 2px solid %4; border-radius: 20px; color: %6; background: #ffffff; }
QPushButton#LetterButton:hover { background: %5; color: #ffffff; }
QPushButton#LetterButton:disabled { border-color: %3; color: #c0c6cc; background: %2; }
)"));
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
    return StudyFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Showing what the logic says

void TWordFrame02::render()
{
    const WordReview::View &v = m_logic->view();
    renderPanel(int(v.page), v.modePictures, ModeButtons, kModeIcons);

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
