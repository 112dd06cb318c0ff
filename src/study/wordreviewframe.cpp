/*
 * Builds the word review screen: the frame creates a WordReview and one page per mode (recall,
 * listen-and-choose, dictation), and each page keeps a reference to its mode. Pages pass clicks,
 * keys and edits to their mode's press and choose methods, then redraw in render() from the mode's
 * view, which they only read. Clicks on plain labels reach the modes through event filters that
 * act on left-button releases. The frame also opens the word menu from the recall page's save
 * button, and moves focus to the dictation input when the logic asks for it.
 */
#include "wordreviewframe.h"

#include "base/focusorder.h"
#include "base/fonts.h"
#include "studywidgets.h"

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
#include <QVBoxLayout>

namespace {

using namespace StudyWidgets;

// Only the release of the left button counts as a click, so presses and other buttons go on to the
// default handling; the cast is made only after the type shows a mouse release.
bool leftRelease(QEvent *event)
{
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
}

} // namespace

TWordFrame02::TWordFrame02(ModuleContext &context, QWidget *parent)
    : StudyFrame(ModuleKind::WordReview, context, new WordReview(context.app), BookKind::Word, parent)
    , m_logic(static_cast<WordReview *>(studyModule()))
{
    // The pages are made before buildFrame so its list can hold them; each page gets its own mode
    // from the logic, and the logic itself for the speak button.
    Recall = new RecallPage(m_logic->recall(), *m_logic, this);
    Choose = new ChoosePage(m_logic->choose(), *m_logic, this);
    Dictation = new DictationPage(m_logic->dictation(), *m_logic, this);
    // Only the speed and the random order act on this screen.
    buildFrame({Recall, Choose, Dictation}, false);

    connect(Recall->SaveWordButton, &QPushButton::clicked, this,
            [this] { showSaveWordMenu(Recall->SaveWordButton); });
    // WordReview::pressSpeak emits this only while the dictation page is current; the focus moves
    // only while the frame is visible.
    connect(m_logic, &WordReview::focusRequested, this, [this] {
        if (isVisible())
            Dictation->Edit->setFocus();
    });

    // The skin is set before the first render, which switches labels between these style names.
    applySkin();
    render();
}

TWordFrame02::~TWordFrame02() = default;

void TWordFrame02::applySkin()
{
    // applySkinRules fills in the %2 … %8 placeholders. The selectors match the object names the
    // pages set, so a widget whose name changes must be repolished to take its new rule, as
    // RecallPage::render does.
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

// ---------------------------------------------------------------------------------------
// Recall

RecallPage::RecallPage(RecallMode &mode, WordReview &screen, QWidget *parent)
    : StudyPage("mode_recall", parent)
    , m_mode(mode)
    , m_screen(screen)
{
    QVBoxLayout *column = pageColumn(this);

    auto *top = new QHBoxLayout;
    DoneLabel = counterLabel(this);
    TotalLabel = counterLabel(this);
    top->addWidget(DoneLabel);
    top->addWidget(TotalLabel);
    top->addStretch(1);
    SpeakButton = button(QStringLiteral("发 音"), "speaker", this);
    SaveWordButton = button(QStringLiteral("存到用户词库"), "user_words", this);
    top->addWidget(SpeakButton);
    top->addWidget(SaveWordButton);
    column->addLayout(top);

    // wordCard fills the three label pointers; each label is filtered so that a left-button
    // release opens its area through eventFilter.
    QFrame *card = wordCard(this, WordLabel, PhoneticLabel, MeaningLabel);
    for (QLabel *l : {WordLabel, PhoneticLabel, MeaningLabel}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    WordLabel->setToolTip(QStringLiteral("点击显示单词"));
    PhoneticLabel->setToolTip(QStringLiteral("点击显示音标"));
    MeaningLabel->setToolTip(QStringLiteral("点击显示词意"));
    // The role property keeps each label's own style name while its objectName switches to
    // Placeholder and back in render.
    WordLabel->setProperty("role", QStringLiteral("BigWord"));
    PhoneticLabel->setProperty("role", QStringLiteral("Phonetic"));
    MeaningLabel->setProperty("role", QStringLiteral("Meaning"));
    // Opened from the keyboard too: Tab to an area, then Space or Enter.
    FocusOrder::makePressable(WordLabel, [this] { m_mode.clickWord(); });
    FocusOrder::makePressable(PhoneticLabel, [this] { m_mode.clickPhonetic(); });
    FocusOrder::makePressable(MeaningLabel, [this] { m_mode.clickMeaning(); });
    column->addWidget(card, 1);

    PromptLabel = label(this, Fonts::chinese(17, true));
    PromptLabel->setObjectName(QStringLiteral("PromptLabel"));
    PromptLabel->setMinimumHeight(32);
    column->addWidget(PromptLabel);

    ButtonPages = new QStackedWidget(this);
    CorrectButton = button(QStringLiteral("正 确"), "ok", this);
    WrongButton = button(QStringLiteral("错 误"), "wrong", this);
    NextButton = button(QStringLiteral("下一个"), "next", this);
    // The page order must match RecallMode's button value, which render uses as the index: 0 shows
    // no buttons, 1 the correct and wrong pair, 2 only next.
    addAnswerPage(ButtonPages, {});
    addAnswerPage(ButtonPages, {CorrectButton, WrongButton});
    addAnswerPage(ButtonPages, {NextButton});
    ButtonPages->setFixedHeight(54);
    column->addWidget(ButtonPages);

    connect(CorrectButton, &QPushButton::clicked, this, [this] { m_mode.pressCorrect(); });
    connect(WrongButton, &QPushButton::clicked, this, [this] { m_mode.pressWrong(); });
    connect(NextButton, &QPushButton::clicked, this, [this] { m_mode.pressNext(); });
    // Each speak button calls WordReview::pressSpeak, which speaks after 200 ms.
    connect(SpeakButton, &QPushButton::clicked, &screen, &WordReview::pressSpeak);
}

// A left release on one of the three areas opens it and is consumed; any other object or event
// goes on to StudyPage's filter.
bool RecallPage::eventFilter(QObject *watched, QEvent *event)
{
    if (leftRelease(event)) {
        if (watched == WordLabel)
            m_mode.clickWord();
        else if (watched == PhoneticLabel)
            m_mode.clickPhonetic();
        else if (watched == MeaningLabel)
            m_mode.clickMeaning();
        else
            return StudyPage::eventFilter(watched, event);
        return true;
    }
    return StudyPage::eventFilter(watched, event);
}

void RecallPage::render()
{
    // An unopened area shows what a click would open.
    const RecallMode::View &r = m_mode.view();
    // Placeholders show only for a loaded lesson: a total text ending in a colon or an empty
    // working set leaves the empty areas blank.
    const bool loaded = !r.total.endsWith(u':') && !m_screen.workingSet().isEmpty();
    const auto area = [this, loaded](QLabel *l, const QString &text, const QString &placeholder) {
        const bool empty = text.isEmpty();
        // For example, an empty word with a lesson loaded shows "点击查看单词"; with none loaded it
        // shows nothing, but still takes the Placeholder style.
        const QString shown = empty && loaded ? placeholder : text;
        // The meaning is set as plain text; the word and the phonetic are fitted to their labels.
        if (l != MeaningLabel)
            setFittedText(l, shown);
        else
            l->setText(shown);
        const QString name = empty ? QStringLiteral("Placeholder") : l->property("role").toString();
        // The style sheet is re-applied only when the name really changes, since unpolish and
        // polish cost a restyle of the label.
        if (l->objectName() != name) {
            l->setObjectName(name);
            l->style()->unpolish(l);
            l->style()->polish(l);
        }
    };
    area(WordLabel, r.word, QStringLiteral("点击查看单词"));
    area(PhoneticLabel, r.phonetic, QStringLiteral("点击查看音标"));
    area(MeaningLabel, r.meaning, QStringLiteral("点击查看词意"));
    DoneLabel->setText(r.done);
    TotalLabel->setText(r.total);
    PromptLabel->setText(r.prompt);
    ButtonPages->setCurrentIndex(int(r.buttons));
}

// ---------------------------------------------------------------------------------------
// Listen and choose

ChoosePage::ChoosePage(ChooseMode &mode, WordReview &screen, QWidget *parent)
    : StudyPage("mode_choose", parent)
    , m_mode(mode)
{
    QVBoxLayout *column = pageColumn(this);

    ShowPromptBox = new QCheckBox(QStringLiteral("提示内容"), this);
    ShowPromptBox->setFocusPolicy(Qt::TabFocus);
    // testHeader fills the two radio buttons, the speak button and the counters through the
    // references it is given.
    QRadioButton *variants[2] = {};
    QHBoxLayout *top = testHeader(this, {QStringLiteral("选择词意"), QStringLiteral("选择单词")}, variants,
                                  SpeakButton, DoneLabel, TotalLabel, ShowPromptBox);
    top->setSpacing(10);
    MeaningButton = variants[0];
    WordButton = variants[1];
    // Made first to go into the row; Tab still reaches it after the two kinds.
    setTabOrder(WordButton, ShowPromptBox);
    // Each caption and number pair goes into the header row; the number's object name picks the
    // green or the red rule from applySkin.
    const auto tally = [&](const QString &caption, QLabel *&number, const char *name) {
        auto *c = label(this, Fonts::chinese(15, true), Qt::AlignRight | Qt::AlignVCenter);
        c->setText(caption);
        number = label(this, Fonts::chinese(15, true), Qt::AlignLeft | Qt::AlignVCenter);
        number->setObjectName(QString::fromLatin1(name));
        number->setMinimumWidth(30);
        top->addWidget(c);
        top->addWidget(number);
    };
    tally(QStringLiteral("正确："), RightCountLabel, "RightCount");
    tally(QStringLiteral("错误："), WrongCountLabel, "WrongCount");
    column->addLayout(top);

    // The prompt row and the four option rows share the height equally.
    ChooseArea = new QFrame(this);
    ChooseArea->setObjectName(QStringLiteral("WordCard"));
    auto *rows = new QVBoxLayout(ChooseArea);
    rows->setContentsMargins(16, 6, 16, 6);
    rows->setSpacing(4);

    auto *promptRow = new QHBoxLayout;
    PromptCaptionLabel = label(ChooseArea, Fonts::chinese(17, true), Qt::AlignRight | Qt::AlignVCenter);
    PromptCaptionLabel->setObjectName(QStringLiteral("PromptCaption"));
    PromptCaptionLabel->setFixedWidth(60);
    PromptTextLabel = fittedLabel(ChooseArea, Fonts::foreign(34, true), Qt::AlignLeft | Qt::AlignVCenter);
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
        // The letters run 'A' + i, giving "A." to "D." for the four rows.
        LetterButtons[i] = new QPushButton(QString(QChar(u'A' + i)) + u'.', option);
        LetterButtons[i]->setObjectName(QStringLiteral("LetterButton"));
        LetterButtons[i]->setFont(Fonts::foreign(18, true));
        LetterButtons[i]->setFixedSize(56, 40);
        LetterButtons[i]->setCursor(Qt::PointingHandCursor);
        LetterButtons[i]->setFocusPolicy(Qt::TabFocus);
        OptionLabels[i] = fittedLabel(option, Fonts::chinese(20), Qt::AlignLeft | Qt::AlignVCenter);
        OptionLabels[i]->setObjectName(QStringLiteral("OptionText"));
        OptionLabels[i]->installEventFilter(this);
        OptionLabels[i]->setCursor(Qt::PointingHandCursor);
        // The text answers as its letter does, and is one Tab stop with it.
        OptionLabels[i]->setFocusProxy(LetterButtons[i]);
        ResultImages[i] = new QLabel(option);
        ResultImages[i]->setFixedSize(36, 36);
        ResultImages[i]->setAlignment(Qt::AlignCenter);
        row->addWidget(LetterButtons[i], 0, Qt::AlignVCenter);
        row->addWidget(OptionLabels[i], 1);
        row->addWidget(ResultImages[i], 0, Qt::AlignVCenter);
        rows->addWidget(option, 1);
        // i is captured by value, so each button answers with its own option index 0 … 3.
        connect(LetterButtons[i], &QPushButton::clicked, this, [this, i] { m_mode.chooseOption(i); });
    }
    column->addWidget(ChooseArea, 1);
    column->addWidget(hintText(this, QStringLiteral("听发音，点击正确的答案")));

    connect(MeaningButton, &QRadioButton::clicked, this,
            [this] { m_mode.chooseVariant(ChooseMode::ChooseMeaning); });
    connect(WordButton, &QRadioButton::clicked, this,
            [this] { m_mode.chooseVariant(ChooseMode::ChooseWord); });
    // toggled also fires on setChecked, which is why render blocks this box's signals while
    // setting it.
    connect(ShowPromptBox, &QCheckBox::toggled, this, [this](bool on) { m_mode.setShowPrompt(on); });
    connect(SpeakButton, &QPushButton::clicked, &screen, &WordReview::pressSpeak);
}

bool ChoosePage::eventFilter(QObject *watched, QEvent *event)
{
    // The whole option text answers, not just its letter.
    if (leftRelease(event))
        for (int i = 0; i < 4; ++i)
            if (watched == OptionLabels[i] && LetterButtons[i]->isEnabled()) {
                m_mode.chooseOption(i);
                return true;
            }
    // A release on the text of a disabled letter is not consumed and goes on with every other
    // event to StudyPage's filter.
    return StudyPage::eventFilter(watched, event);
}

void ChoosePage::render()
{
    // Foreign text in the foreign face, Chinese in the Chinese one.
    const ChooseMode::View &c = m_mode.view();
    {
        // While the blockers live, setting the controls from the view does not call chooseVariant
        // or setShowPrompt back into the mode; they end with this block.
        const QSignalBlocker b0(MeaningButton), b1(WordButton), b2(ShowPromptBox);
        (c.variant == ChooseMode::ChooseMeaning ? MeaningButton : WordButton)->setChecked(true);
        ShowPromptBox->setChecked(c.showPrompt);
    }
    // Choosing the word puts foreign options under a Chinese prompt at 26 points; choosing the
    // meaning puts Chinese options at 20 under a foreign prompt at 34.
    const bool optionsForeign = c.variant == ChooseMode::ChooseWord;
    PromptCaptionLabel->setText(c.promptCaption);
    // With the prompt off, both its caption and its text are hidden, not just emptied.
    PromptCaptionLabel->setVisible(c.showPrompt);
    PromptTextLabel->setVisible(c.showPrompt);
    setFittedText(PromptTextLabel, c.prompt,
                  optionsForeign ? Fonts::chinese(26, true) : Fonts::foreign(34, true));
    for (int i = 0; i < 4; ++i) {
        setFittedText(OptionLabels[i], c.options[std::size_t(i)],
                      optionsForeign ? Fonts::foreign(22) : Fonts::chinese(20));
        LetterButtons[i]->setEnabled(c.optionEnabled[std::size_t(i)]);
        // Each result image is drawn at 32 px inside its 36 px label.
        showResult(ResultImages[i], c.results[std::size_t(i)], 32);
    }
    DoneLabel->setText(c.done);
    TotalLabel->setText(c.total);
    RightCountLabel->setText(c.correct);
    WrongCountLabel->setText(c.wrong);
}

// ---------------------------------------------------------------------------------------
// Dictation

DictationPage::DictationPage(DictationMode &mode, WordReview &screen, QWidget *parent)
    : WordTestPage("mode_dictation",
                   {QStringLiteral("音标词意"), QStringLiteral("纯 词 意"), QStringLiteral("纯 听 力")},
                   parent)
    , m_mode(mode)
{
    // The cast takes the page's layout, set up by WordTestPage, to be a vertical column.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->addLayout(answerRow(this, QStringLiteral("请输入听到的单词："), Edit, ResultImage, 44));
    column->addWidget(hintText(this, QStringLiteral("输入单词后按回车键确认，大小写要一致")));
    column->addSpacing(6);

    // textEdited fires only on the user's typing, so text set from code during render does not
    // come back into the mode.
    connect(Edit, &QLineEdit::textEdited, this, [this](const QString &text) { m_mode.setInput(text); });
    connect(Edit, &QLineEdit::returnPressed, this, [this] { m_mode.enterAnswer(); });
    connect(SpeakButton, &QPushButton::clicked, &screen, &WordReview::pressSpeak);
    // Radio buttons 0 … 2 choose display variants 1 … 3.
    for (int i = 0; i < 3; ++i)
        connect(Variants[i], &QRadioButton::clicked, this, [this, i] { m_mode.chooseVariant(i + 1); });
}

void DictationPage::render()
{
    const DictationMode::View &d = m_mode.view();
    renderLabels(d);
    // Only the first variant can be disabled, and only by the view's variantOneEnabled.
    Variants[0]->setEnabled(d.variantOneEnabled);
    showTypedAnswer(Edit, ResultImage, d.input, d.result);
}
