/*
 * Builds the widgets of the word memorising screen and keeps them in step with the WordMemorising
 * logic. TWordFrame01 creates the logic and hands StudyFrame a browse page plus one page per test
 * mode, in the order of the Page values. Each mode page keeps a reference to its mode, forwards
 * clicks to it, and in render() copies the mode's View struct into its widgets. Main-window keys
 * are translated into WordMemorising::Key. Space and Enter are an exception: they are left alone
 * while a follow-page button holds Tab focus.
 */
#include "wordmemorisingframe.h"

#include "studywidgets.h"

#include "audio/recorder.h"
#include "audio/recordingcontrols.h"
#include "audio/spectrum.h"
#include "audio/spectrumview.h"
#include "base/appcontext.h"
#include "base/fonts.h"
#include "base/skin.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace StudyWidgets;

// A fixed 44×40 tool button with a 26-pixel icon. Its object name "RoundButton" is what the
// RoundButton rules in applySkin() style, including the disabled look.
QToolButton *roundButton(const char *iconName, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("RoundButton"));
    b->setIcon(icon(iconName));
    b->setIconSize(QSize(26, 26));
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(44, 40);
    // Reached by Tab, not taken by a click: the page's keys stay with the page.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Captions of the three variant radio buttons. Both test pages connect button i to chooseVariant(i
// + 1), so this order is variants 1, 2 and 3.
const QStringList kVariants{QStringLiteral("单词认知"), QStringLiteral("词义认知"),
                            QStringLiteral("听力认知")};

} // namespace

// The logic object is built in the base initialiser; studyModule() returns it, and it is cast back
// here to reach the WordMemorising members.
TWordFrame01::TWordFrame01(ModuleContext &context, QWidget *parent)
    : StudyFrame(ModuleKind::WordMemorising, context, new WordMemorising(context.app), BookKind::Word, parent)
    , m_logic(static_cast<WordMemorising *>(studyModule()))
{
    StudyPage *browse = buildBrowsePage();
    // Either pointer may be null; FollowPage then builds its recording controls switched off.
    Follow = new FollowPage(m_logic->follow(), m_logic->recordingBlock(), m_ctx.app.recorder, this);
    WordByWord = new WordByWordPage(m_logic->wordByWord(), this);
    Spelling = new SpellingPage(m_logic->spelling(), this);
    // Pages are listed in the order of the Page values, matching the order the logic added its
    // modes.
    buildFrame({browse, Follow, WordByWord, Spelling}, true);
    // Connected only after buildBrowsePage() has created SaveWordButton.
    connect(SaveWordButton, &QPushButton::clicked, this, [this] { showSaveWordMenu(SaveWordButton); });
    connect(m_logic, &WordMemorising::focusRequested, this, &TWordFrame01::focus);

    // The skin is applied before the first render so the pages appear styled.
    applySkin();
    render();
}

TWordFrame01::~TWordFrame01() = default;

// ---------------------------------------------------------------------------------------
// Layout

StudyPage *TWordFrame01::buildBrowsePage()
{
    // Card above, browse bar, then the grid.
    auto *page = new StudyPage("mode_browse", this);
    QVBoxLayout *column = pageColumn(page);

    auto *card = new QFrame(page);
    card->setObjectName(QStringLiteral("WordCard"));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 10, 16, 10);
    rows->setSpacing(4);
    WordLabel = fittedLabel(card, Fonts::foreign(44, true));
    WordLabel->setObjectName(QStringLiteral("BigWord"));
    MeaningLabel = label(card, Fonts::chinese(26));
    MeaningLabel->setObjectName(QStringLiteral("Meaning"));
    MeaningLabel->setWordWrap(true);
    opensFullScreen({WordLabel, MeaningLabel});
    // The word takes three parts of the card's height and the meaning two.
    rows->addWidget(WordLabel, 3);
    rows->addWidget(MeaningLabel, 2);
    card->setMinimumHeight(150);
    // The card has stretch 0 and the grid stretch 1, so extra height goes to the grid while the
    // card keeps at least 150 pixels.
    column->addWidget(card, 0);

    SaveWordButton = button(QStringLiteral("存到用户词库"), "user_words", page);
    column->addLayout(buildBrowseBar(page, SaveWordButton));

    // One font per grid column in order: the foreign word first, then two Chinese columns.
    WordGrid = makeGrid(page, QStringLiteral("WordGrid"),
                        {Fonts::foreign(16), Fonts::chinese(14), Fonts::chinese(15)});
    column->addWidget(WordGrid, 1);
    return page;
}

// ---------------------------------------------------------------------------------------
// Follow-reading

FollowPage::FollowPage(FollowReadingMode &mode, RecordingBlock *recording, SoundRecorder *recorder,
                       QWidget *parent)
    : StudyPage("mode_follow", parent)
    , m_mode(mode)
{
    // The word card sits on the left with stretch 3 and the recording panel on the right with
    // stretch 2.
    QWidget *page = this;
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
    CounterLabel = counterLabel(card);
    CheckMarkImage = new QLabel(card);
    // The mark image shows only for a marked word; render() switches its visibility.
    CheckMarkImage->setPixmap(icon("ok").pixmap(32, 32));
    CheckMarkImage->setToolTip(QStringLiteral("已跟读"));
    CheckMarkImage->setFixedSize(34, 34);
    // Showing the mark must not move the word down.
    QSizePolicy keep = CheckMarkImage->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    CheckMarkImage->setSizePolicy(keep);
    head->addWidget(CounterLabel);
    head->addStretch(1);
    head->addWidget(CheckMarkImage);
    cardRows->addLayout(head);

    // A neighbour is a glance: one line, cut with "…" when long.
    PreviousWordLabel = fittedLabel(card, Fonts::foreign(17), Qt::AlignLeft | Qt::AlignVCenter, 1);
    PreviousWordLabel->setObjectName(QStringLiteral("NeighbourWord"));
    PreviousWordLabel->setToolTip(QStringLiteral("上一个单词（已学）"));
    cardRows->addWidget(PreviousWordLabel);

    auto *area = new QVBoxLayout;
    area->setSpacing(0);
    WordLabel = fittedLabel(card, Fonts::foreign(42, true));
    WordLabel->setObjectName(QStringLiteral("BigWord"));
    PhoneticLabel = fittedLabel(card, Fonts::foreign(22));
    PhoneticLabel->setObjectName(QStringLiteral("Phonetic"));
    MeaningLabel = label(card, Fonts::chinese(24));
    MeaningLabel->setObjectName(QStringLiteral("Meaning"));
    MeaningLabel->setWordWrap(true);
    // A long entry ("bocca (f.; pl. le bocche)") must not widen the card and squeeze the
    // recording panel: the texts take the width they are given.
    for (QLabel *text : {PreviousWordLabel, WordLabel, PhoneticLabel, MeaningLabel})
        text->setSizePolicy(QSizePolicy::Ignored, text->sizePolicy().verticalPolicy());
    // The word, phonetic and meaning share the card's middle height as 35, 30 and 35 parts.
    area->addWidget(WordLabel, 35);
    area->addWidget(PhoneticLabel, 30);
    area->addWidget(MeaningLabel, 35);
    cardRows->addLayout(area, 1);

    NextWordLabel = fittedLabel(card, Fonts::foreign(17), Qt::AlignRight | Qt::AlignVCenter, 1);
    NextWordLabel->setObjectName(QStringLiteral("NeighbourWord"));
    NextWordLabel->setToolTip(QStringLiteral("下一个单词（未学）"));
    cardRows->addWidget(NextWordLabel);
    left->addWidget(card, 1);

    auto *nav = new QHBoxLayout;
    nav->setSpacing(8);
    PriorButton = roundButton("prev", QStringLiteral("上一个"), page);
    NextButton = roundButton("next", QStringLiteral("下一个"), page);
    MarkButton = roundButton("ok", QStringLiteral("标记，已跟读"), page);
    // SpeakButton keeps the default focus policy, unlike the round buttons.
    SpeakButton = button(QStringLiteral("发 音"), "speaker", page);
    SpeakButton->setMinimumHeight(40);
    SpeakButton->setIconSize(QSize(24, 24));
    nav->addStretch(1);
    nav->addWidget(PriorButton);
    nav->addWidget(NextButton);
    nav->addWidget(MarkButton);
    nav->addSpacing(12);
    nav->addWidget(SpeakButton);
    nav->addStretch(1);
    left->addLayout(nav);
    // The keys named here are handled by TWordFrame01::mainWindowKey, not by this page.
    left->addWidget(hintText(page, QStringLiteral("回车或空格键：发音　　←/→：上一个/下一个")));

    row->addLayout(left, 3);
    row->addWidget(buildRecordingPanel(recording, recorder), 2);

    // The buttons only forward to the mode; the mode decides whether a press applies, for example
    // pressNext does nothing at the last row.
    connect(PriorButton, &QToolButton::clicked, this, [this] { m_mode.pressPrevious(); });
    connect(NextButton, &QToolButton::clicked, this, [this] { m_mode.pressNext(); });
    connect(MarkButton, &QToolButton::clicked, this, [this] { m_mode.pressMark(); });
    connect(SpeakButton, &QPushButton::clicked, this, [this] { m_mode.pressSpeak(); });
    // Runs after the recording panel is built, so its buttons are watched too. Only buttons that
    // exist at this point get the filter.
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        b->installEventFilter(this);
}

bool FollowPage::eventFilter(QObject *watched, QEvent *event)
{
    // m_tabbed is set only when a button gains focus by Tab or Backtab. Focus arriving any other
    // way, such as a click, clears it.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        m_tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                       ? qobject_cast<QAbstractButton *>(watched)
                       : nullptr;
    } else if (event->type() == QEvent::FocusOut && watched == m_tabbed) {
        m_tabbed = nullptr;
    }
    // Never consumes the event; it only observes focus changes.
    return StudyPage::eventFilter(watched, event);
}

void FollowPage::render()
{
    // Copies the mode's current view into the widgets; nothing here changes the mode.
    const FollowReadingMode::View &f = m_mode.view();
    setFittedText(PreviousWordLabel, f.previous);
    // The tooltip carries the whole word when the fitted text is shortened.
    WordLabel->setToolTip(f.word);
    setFittedText(WordLabel, f.word);
    setFittedText(PhoneticLabel, f.phonetic);
    MeaningLabel->setText(f.meaning);
    setFittedText(NextWordLabel, f.next);
    CounterLabel->setText(f.counter);
    CheckMarkImage->setVisible(f.marked);
    // The enabled state follows the view, which also gates the ←/→ keys in
    // WordMemorising::mainWindowKey.
    PriorButton->setEnabled(f.previousEnabled);
    NextButton->setEnabled(f.nextEnabled);
}

QWidget *FollowPage::buildRecordingPanel(RecordingBlock *recording, SoundRecorder *recorder)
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

    // The recording block's controls keep in step with it; without a recorder they stay off.
    const bool records = recording && recorder;
    auto *controls = new RecordingControls(records ? recording : nullptr, block, false);
    DeviceCombo = controls->RecordDevice;
    SourceCombo = controls->RecordSource;
    VolumeTrackBar = controls->VolumeSlider;
    RecordButton = controls->RecordButton;
    ListenButton = controls->ListenButton;
    if (records)
        connect(recording, &RecordingBlock::recordTextChanged, this, [this](const QString &text) {
            // The icon follows the block's button text: the record caption shows "record", and any
            // other text shows "stop".
            RecordButton->setIcon(icon(text == RecordingBlock::recordCaption() ? "record" : "stop"));
        });
    // Like the round buttons, these controls take focus only by Tab, so clicks leave the page's
    // keys with the page.
    for (QWidget *w : std::initializer_list<QWidget *>{DeviceCombo, SourceCombo, VolumeTrackBar})
        w->setFocusPolicy(Qt::TabFocus);
    // Starting icons before the block reports any text change.
    RecordButton->setIcon(icon("record"));
    ListenButton->setIcon(icon("play"));
    for (QPushButton *b : {RecordButton, ListenButton}) {
        b->setObjectName(QStringLiteral("StudyButton"));
        b->setMinimumHeight(36);
        b->setFocusPolicy(Qt::TabFocus);
    }

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(6);
    // The labels come from RecordingControls and are only placed here, in a two-column grid whose
    // second column stretches.
    form->addWidget(controls->DeviceLabel, 0, 0);
    form->addWidget(DeviceCombo, 0, 1);
    form->addWidget(controls->SourceLabel, 1, 0);
    form->addWidget(SourceCombo, 1, 1);
    form->setColumnStretch(1, 1);
    column->addLayout(form);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(8);
    auto *volume = new QVBoxLayout;
    volume->setSpacing(2);
    // The volume slider stands beside the spectrum panel, which takes the remaining width with
    // stretch 1.
    volume->addWidget(VolumeTrackBar, 1, Qt::AlignHCenter);
    controls->VolumeLabel->setFont(Fonts::chinese(13));
    volume->addWidget(controls->VolumeLabel);
    middle->addLayout(volume);

    SpectrumPanel = new QFrame(block);
    SpectrumPanel->setObjectName(QStringLiteral("SpectrumPanel"));
    SpectrumPanel->setMinimumSize(150, 120);
    middle->addWidget(SpectrumPanel, 1);
    column->addLayout(middle, 1);
    if (records)
        SpectrumView::CreateDisplay(recorder->spectrum(), SpectrumPanel);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RecordButton);
    buttons->addWidget(ListenButton);
    column->addLayout(buttons);
    return block;
}

// ---------------------------------------------------------------------------------------
// Word by word and spelling

WordByWordPage::WordByWordPage(WordByWordMode &mode, QWidget *parent)
    : WordTestPage("mode_wordbyword", kVariants, parent)
    , m_mode(mode)
{
    // Relies on WordTestPage having given this page a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(layout());
    PromptLabel = label(this, Fonts::chinese(17, true));
    PromptLabel->setObjectName(QStringLiteral("PromptLabel"));
    PromptLabel->setMinimumHeight(32);
    column->addWidget(PromptLabel);

    AnswerPages = new QStackedWidget(this);
    RememberButton = button(QStringLiteral("记 得"), "ok", this);
    ForgotButton = button(QStringLiteral("不记得"), "wrong", this);
    CorrectButton = button(QStringLiteral("正 确"), "ok", this);
    WrongButton = button(QStringLiteral("错 误"), "wrong", this);
    NextButton = button(QStringLiteral("下一个"), "next", this);
    // The stack's pages are 0 = remember/forgot, 1 = correct/wrong and 2 = next. render() selects
    // by int(v.buttonPage), so the ButtonPage values must keep this order.
    addAnswerPage(AnswerPages, {RememberButton, ForgotButton});
    addAnswerPage(AnswerPages, {CorrectButton, WrongButton});
    addAnswerPage(AnswerPages, {NextButton});
    // A fixed height, whichever answer page is showing.
    AnswerPages->setFixedHeight(54);
    column->addWidget(AnswerPages);

    connect(RememberButton, &QPushButton::clicked, this, [this] { m_mode.pressRemember(); });
    connect(ForgotButton, &QPushButton::clicked, this, [this] { m_mode.pressForgot(); });
    connect(CorrectButton, &QPushButton::clicked, this, [this] { m_mode.pressCorrect(); });
    connect(WrongButton, &QPushButton::clicked, this, [this] { m_mode.pressWrong(); });
    connect(NextButton, &QPushButton::clicked, this, [this] { m_mode.pressNext(); });
    connect(SpeakButton, &QPushButton::clicked, this, [this] { m_mode.pressSpeak(); });
    for (int i = 0; i < 3; ++i)
        connect(Variants[i], &QRadioButton::clicked, this, [this, i] { m_mode.chooseVariant(i + 1); });
}

void WordByWordPage::render()
{
    const WordByWordMode::View &v = m_mode.view();
    renderLabels(v);
    PromptLabel->setText(v.prompt);
    // For example, a buttonPage of 1 shows the correct/wrong pair.
    AnswerPages->setCurrentIndex(int(v.buttonPage));
}

SpellingPage::SpellingPage(SpellingMode &mode, QWidget *parent)
    : WordTestPage("mode_spelling", kVariants, parent)
    , m_mode(mode)
{
    // Same QVBoxLayout reliance as WordByWordPage.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->addLayout(answerRow(this, QStringLiteral("请输入单词："), Edit, ResultImage, 44));
    column->addWidget(hintText(this, QStringLiteral("输入单词后按回车键确认，大小写要一致")));
    column->addSpacing(6);

    // textEdited, unlike textChanged, fires only for the user's edits. Text set from code in
    // render() is therefore not sent back to the mode.
    connect(Edit, &QLineEdit::textEdited, this, [this](const QString &text) { m_mode.setInput(text); });
    // Enter in the box submits; SpellingMode::enterAnswer decides whether the answer is taken.
    connect(Edit, &QLineEdit::returnPressed, this, [this] { m_mode.enterAnswer(); });
    connect(SpeakButton, &QPushButton::clicked, this, [this] { m_mode.pressSpeak(); });
    for (int i = 0; i < 3; ++i)
        connect(Variants[i], &QRadioButton::clicked, this, [this, i] { m_mode.chooseVariant(i + 1); });
}

void SpellingPage::render()
{
    const SpellingMode::View &v = m_mode.view();
    renderLabels(v);
    // Input and result are shown together, so the edit always shows the mode's copy of the text.
    showTypedAnswer(Edit, ResultImage, v.input, v.result);
}

// ---------------------------------------------------------------------------------------
// Host

void TWordFrame01::applySkin()
{
    // The rules are keyed by the object names given to the widgets above.
    applySkinRules(QStringLiteral(R"(
QFrame#RecordPanel { background: %2; border: 1px solid %3; border-radius: 6px; }
QLabel#PanelTitle { color: %6; }
QFrame#WordCard { border: 1px solid %3; border-radius: 8px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %7); }
QLabel#BigWord { color: %6; }
QLabel#Phonetic { color: #7a5a20; }
QLabel#Meaning { color: %8; }
QLabel#NeighbourWord { color: #8a939c; }
QLabel#PromptLabel { color: #b5481a; }
QFrame#SpectrumPanel { border: 1px solid %3; background: %1; }
QToolButton#RoundButton { border: 1px solid %3; border-radius: 6px; background: #ffffff; }
QToolButton#RoundButton:hover { background: %7; border-color: %4; }
QToolButton#RoundButton:disabled { background: %2; }
)"));
    // With no recorder there is no spectrum to colour.
    if (SoundRecorder *recorder = m_ctx.app.recorder) {
        const Skin &skin = Skin::instance();
        recorder->spectrum().SetColors(skin.windowColor(), skin.borderColor(), skin.shadowColor());
        recorder->spectrum().Show(true);
    }
}

bool TWordFrame01::mainWindowKey(QKeyEvent *event)
{
    // Enter, Return and Space count as presses of the speak key.
    const bool press =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Auto-repeat of a press key is not taken, so holding Space does not speak over and over. Held
    // arrows still repeat and step through the words.
    if (press && event->isAutoRepeat())
        return false;
    // A button of the page reached by Tab ("标记", the recording buttons …) takes Space and
    // Enter itself.
    if (press && Follow->tabbedButton())
        return false;
    // Keys are passed on only as the four Key values; WordMemorising::mainWindowKey then checks
    // the page and button states.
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

void TWordFrame01::focus(WordMemorising::Focus focus)
{
    // A hidden frame does not take focus from the visible screen.
    if (!isVisible())
        return;
    if (focus == WordMemorising::Focus::Grid)
        WordGrid->setFocus();
    else
        Spelling->Edit->setFocus();
}

// ---------------------------------------------------------------------------------------
// Showing what the logic says

void TWordFrame01::renderScreen()
{
    const WordMemorising::View &v = m_logic->view();
    // 2 is the value allModesCompleted() sets; any other value shows the full-screen icon.
    FullScreenButton->setIcon(v.fullScreenPicture == 2 ? QIcon(icon("ok")) : icon("fullscreen"));
    // Browse fields only; the mode pages draw themselves in their own render().
    setFittedText(WordLabel, v.word);
    MeaningLabel->setText(v.meaning);
}
