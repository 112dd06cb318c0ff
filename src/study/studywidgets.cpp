/*
 * Builds the controls the study screens share: buttons, the mode bar, plain and counter labels,
 * the word card, a test page's header and answer rows, and stacks of answer buttons. Each function
 * returns a widget or layout for the caller's page and sets object names such as "StudyButton" on
 * what it makes. The out-parameters hand the inner controls back to the screen, which fills and
 * wires them.
 */
#include "studywidgets.h"

#include "base/fonts.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace StudyWidgets {

QIcon icon(const char *name)
{
    // A Qt resource path: "ok" becomes ":/icons/ok.svg".
    return QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(name) + QStringLiteral(".svg"));
}

QPushButton *button(const QString &text, const char *iconName, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("StudyButton"));
    // A null name gives a button with text only.
    if (iconName)
        b->setIcon(icon(iconName));
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    // Tab focus only: clicking the button does not take focus from the control that had it.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// `buttons` must have room for captions.size() pointers. Every button expands horizontally at a
// fixed height of 50, so the buttons share the bar's width equally.
QWidget *modeBar(QWidget *parent, const QStringList &captions, QToolButton **buttons)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("ModeBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("ModeButton"));
        b->setText(captions.at(i));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(36, 36));
        b->setFont(Fonts::chinese(16, true));
        b->setCursor(Qt::PointingHandCursor);
        b->setCheckable(true);
        // Reached by Tab (a learner without a mouse changes modes), never by a click, so a
        // click leaves the study keys with the page.
        b->setFocusPolicy(Qt::TabFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFixedHeight(50);
        buttons[i] = b;
        row->addWidget(b);
    }
    return bar;
}

QIcon completedModeIcon(const QIcon &base)
{
    QPixmap pixmap = base.pixmap(QSize(72, 72));
    QPainter painter(&pixmap);
    // The tick covers the bottom-right quarter: on a 72 × 72 pixmap `badge` is 36 and the tick is
    // drawn in (36, 36, 36, 36). The size comes from the pixmap actually returned, so a smaller
    // pixmap gets a proportionally smaller tick.
    const int badge = pixmap.width() / 2;
    icon("ok").paint(&painter, QRect(pixmap.width() - badge, pixmap.height() - badge, badge, badge));
    painter.end();
    return QIcon(pixmap);
}

QLabel *label(QWidget *parent, const QFont &font, Qt::Alignment alignment)
{
    auto *l = new QLabel(parent);
    l->setFont(font);
    l->setAlignment(alignment);
    // No text interaction, so the label's text cannot be selected.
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

QLabel *hintText(QWidget *parent, const QString &text)
{
    auto *l = label(parent, Fonts::chinese(12));
    l->setObjectName(QStringLiteral("HintText"));
    l->setText(text);
    return l;
}

QVBoxLayout *pageColumn(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    return column;
}

QFrame *wordCard(QWidget *parent, QLabel *&word, QLabel *&phonetic, QLabel *&meaning)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("WordCard"));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(0);
    // The word and the phonetic use fitted labels, which keep their text whole on their width; the
    // meaning wraps across lines instead.
    word = fittedLabel(card, Fonts::foreign(40, true));
    word->setObjectName(QStringLiteral("BigWord"));
    phonetic = fittedLabel(card, Fonts::foreign(22));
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

QHBoxLayout *testHeader(QWidget *page, const QStringList &variants, QRadioButton **variantButtons,
                        QPushButton *&speak, QLabel *&done, QLabel *&total, QWidget *afterVariants)
{
    auto *top = new QHBoxLayout;
    // The group, owned by the page, makes the variant radio buttons exclusive of each other.
    // `variantButtons` needs room for variants.size() pointers.
    auto *group = new QButtonGroup(page);
    for (int i = 0; i < variants.size(); ++i) {
        variantButtons[i] = new QRadioButton(variants[i], page);
        variantButtons[i]->setFocusPolicy(Qt::TabFocus);
        group->addButton(variantButtons[i]);
        top->addWidget(variantButtons[i]);
    }
    // The optional widget sits right after the variants, and the stretch then pushes "发 音" and the
    // two counters to the right end.
    if (afterVariants) {
        top->addSpacing(8);
        top->addWidget(afterVariants);
    }
    top->addStretch(1);
    speak = button(QStringLiteral("发 音"), "speaker", page);
    top->addWidget(speak);
    top->addSpacing(12);
    done = counterLabel(page);
    total = counterLabel(page);
    top->addWidget(done);
    top->addWidget(total);
    return top;
}

QHBoxLayout *answerRow(QWidget *page, const QString &caption, QLineEdit *&edit, QLabel *&result,
                       int resultSize)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // Stretches on both sides centre the caption, the box and the result image in the row.
    row->addStretch(1);
    auto *text = label(page, Fonts::chinese(16, true));
    text->setText(caption);
    row->addWidget(text);
    edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("AnswerEdit"));
    edit->setFont(Fonts::foreign(24));
    edit->setMinimumSize(340, 44);
    edit->setAlignment(Qt::AlignCenter);
    row->addWidget(edit);
    result = new QLabel(page);
    // A fixed square keeps the row from shifting when the image appears or is cleared.
    result->setFixedSize(resultSize, resultSize);
    result->setAlignment(Qt::AlignCenter);
    row->addWidget(result);
    row->addStretch(1);
    return row;
}

void showResult(QLabel *image, int result, int size)
{
    // A result of 0 clears the image, 1 draws "ok", and any other value draws "wrong", each at
    // size × size.
    if (result == 0)
        image->clear();
    else
        image->setPixmap(icon(result == 1 ? "ok" : "wrong").pixmap(size, size));
}

void showTypedAnswer(QLineEdit *edit, QLabel *resultImage, const QString &input, int result)
{
    // Writing the box only when the text differs leaves the cursor and selection of an unchanged
    // box where they are.
    if (edit->text() != input)
        edit->setText(input);
    // A shown result makes the box read-only, and a result of 0 makes it editable again. The image
    // is drawn at 40 pixels.
    edit->setReadOnly(result != 0);
    showResult(resultImage, result, 40);
}

void addAnswerPage(QStackedWidget *pages, std::initializer_list<QPushButton *> buttons)
{
    auto *w = new QWidget(pages);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    row->addStretch(1);
    for (QPushButton *b : buttons) {
        // Each button is moved into the new row page. Pages take their indexes in call order, so
        // the first call's row is page 0.
        b->setParent(w);
        b->setObjectName(QStringLiteral("AnswerButton"));
        b->setMinimumSize(150, 44);
        b->setIconSize(QSize(24, 24));
        b->setFont(Fonts::chinese(17, true));
        row->addWidget(b);
    }
    row->addStretch(1);
    pages->addWidget(w);
}

} // namespace StudyWidgets
