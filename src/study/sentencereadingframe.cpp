/*
 * Builds the sentence-reading screen's widgets and shows the state that SentenceReading and
 * SentenceInputMode hold. The constructor creates the logic, builds the browse page and the input
 * page, and passes them to buildFrame in that order. It also routes focusRequested to focus().
 * renderScreen copies the browse texts, while SentenceInputPage::render copies the input mode's
 * view. The page's connections send typing, Enter, speak clicks and variant choices back to the
 * mode. Both pages use textCard for the sentence and its translation.
 */
#include "sentencereadingframe.h"

#include "studywidgets.h"

#include "base/fonts.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace StudyWidgets;

// The card of a sentence above its translation; both wrap.
QFrame *textCard(QWidget *parent, QLabel *&sentence, QLabel *&translation)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("TextCard"));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(18, 12, 18, 12);
    rows->setSpacing(8);
    sentence = label(card, Fonts::foreign(30, true));
    sentence->setObjectName(QStringLiteral("BigSentence"));
    translation = label(card, Fonts::chinese(22));
    translation->setObjectName(QStringLiteral("Translation"));
    for (QLabel *l : {sentence, translation}) {
        l->setWordWrap(true);
        // Stretch 3 for the sentence against 2 for the translation, so the sentence gets three
        // fifths of any extra height.
        rows->addWidget(l, l == sentence ? 3 : 2);
    }
    return card;
}

} // namespace

// StudyFrame is given a new SentenceReading, and m_logic casts studyModule() back to that type.
TTextFrame01::TTextFrame01(ModuleContext &context, QWidget *parent)
    : StudyFrame(ModuleKind::SentenceReading, context, new SentenceReading(context.app), BookKind::Sentence,
                 parent)
    , m_logic(static_cast<SentenceReading *>(studyModule()))
{
    StudyPage *browse = buildBrowsePage();
    Input = new SentenceInputPage(m_logic->input(), this);
    // Pages are listed browse then input, matching the Browse = 0 and Input = 1 page numbers.
    buildFrame({browse, Input}, true);
    connect(m_logic, &SentenceReading::focusRequested, this, &TTextFrame01::focus);

    // The skin is applied before the first render, so the labels are styled when they first get
    // their text.
    applySkin();
    render();
}

TTextFrame01::~TTextFrame01() = default;

// ---------------------------------------------------------------------------------------
// Layout

StudyPage *TTextFrame01::buildBrowsePage()
{
    auto *page = new StudyPage("mode_sentences", this);
    QVBoxLayout *column = pageColumn(page);

    QFrame *card = textCard(page, SentenceLabel, TranslationLabel);
    TextPanel = card;
    opensFullScreen({SentenceLabel, TranslationLabel, card});
    // The card keeps at least 170 px however tall the grid grows; the grid alone gets the column's
    // stretch.
    card->setMinimumHeight(170);
    column->addWidget(card, 0);

    column->addLayout(buildBrowseBar(page));

    // The fonts follow the model's columns: foreign for the sentence, Chinese for the translation.
    SentenceGrid = makeGrid(page, QStringLiteral("SentenceGrid"), {Fonts::foreign(16), Fonts::chinese(15)});
    column->addWidget(SentenceGrid, 1);
    return page;
}

// ---------------------------------------------------------------------------------------
// Host

void TTextFrame01::applySkin()
{
    // The %3, %6, %7 and %8 placeholders are left for applySkinRules to fill in.
    applySkinRules(QStringLiteral(R"(
QFrame#TextCard { border: 1px solid %3; border-radius: 8px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %7); }
QLabel#BigSentence { color: %6; }
QLabel#Translation { color: %8; }
)"));
}

void TTextFrame01::focus(SentenceReading::Focus focus)
{
    // Focus requests are dropped while the screen is hidden.
    if (!isVisible())
        return;
    switch (focus) {
    case SentenceReading::Focus::Grid:
        SentenceGrid->setFocus();
        break;
    case SentenceReading::Focus::Input:
        Input->InputEdit->setFocus();
        break;
    case SentenceReading::Focus::Presenter:
        // The presenter takes the focus itself when it shows.
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Showing what the logic says

void TTextFrame01::renderScreen()
{
    // Only the browse texts are copied here; the input page renders its own view.
    SentenceLabel->setText(m_logic->view().sentence);
    TranslationLabel->setText(m_logic->view().translation);
}

// ---------------------------------------------------------------------------------------
// Input practice

SentenceInputPage::SentenceInputPage(SentenceInputMode &mode, QWidget *parent)
    : StudyPage("mode_input", parent)
    , m_mode(mode)
{
    QWidget *page = this;
    QVBoxLayout *column = pageColumn(page);
    column->addLayout(
        testHeader(page, {QStringLiteral("对照练习"), QStringLiteral("对位练习"), QStringLiteral("听写练习")},
                   Variants, SpeakButton, DoneLabel, TotalLabel));

    // Stretch 1 gives the card all the page's extra height, above a fixed-height input row.
    column->addWidget(textCard(page, SentenceLabel, TranslationLabel), 1);

    auto *input = new QHBoxLayout;
    input->setSpacing(10);
    InputEdit = new QLineEdit(page);
    InputEdit->setObjectName(QStringLiteral("AnswerEdit"));
    InputEdit->setFont(Fonts::foreign(22));
    InputEdit->setMinimumHeight(44);
    InputEdit->setPlaceholderText(QStringLiteral("在这里输入听到的句子，按回车键确认"));
    // Equal 30 px spacing on both sides centres the input box and result image.
    input->addSpacing(30);
    input->addWidget(InputEdit, 1);
    ResultImage = new QLabel(page);
    ResultImage->setFixedSize(44, 44);
    ResultImage->setAlignment(Qt::AlignCenter);
    input->addWidget(ResultImage);
    input->addSpacing(30);
    column->addLayout(input);
    column->addWidget(hintText(page, QStringLiteral("大小写和标点符号都要一致")));
    column->addSpacing(6);

    // textEdited fires only for user edits and not for setText, so render() writing the box does
    // not feed back into the mode.
    connect(InputEdit, &QLineEdit::textEdited, this, [this](const QString &text) { m_mode.setInput(text); });
    connect(InputEdit, &QLineEdit::returnPressed, this, [this] { m_mode.enterAnswer(); });
    connect(SpeakButton, &QPushButton::clicked, this, [this] { m_mode.pressSpeak(); });
    // Buttons 0..2 map to variants 1..3.
    for (int i = 0; i < 3; ++i)
        connect(Variants[i], &QRadioButton::clicked, this, [this, i] { m_mode.chooseVariant(i + 1); });
}

void SentenceInputPage::render()
{
    const SentenceInputMode::View &in = m_mode.view();
    {
        // The buttons' signals are blocked while the checked button is set from the view.
        const QSignalBlocker b0(Variants[0]), b1(Variants[1]), b2(Variants[2]);
        // The clamp keeps the index within 0..2 even if the view held an out-of-range variant.
        Variants[std::clamp(in.variant, 1, 3) - 1]->setChecked(true);
    }
    // A hidden text is shown as empty rather than hiding its label.
    SentenceLabel->setText(in.showSentence ? in.sentence : QString());
    TranslationLabel->setText(in.showTranslation ? in.translation : QString());
    DoneLabel->setText(in.done);
    TotalLabel->setText(in.total);
    showTypedAnswer(InputEdit, ResultImage, in.input, in.result);
}
