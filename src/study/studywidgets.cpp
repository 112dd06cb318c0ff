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
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The smallest size a fitted text takes.
constexpr int kFloorPixels = 18;
// Left free beside the text: a bold face's last glyph overhangs its advance.
constexpr int kSlack = 8;

// `text` broken into lines of at most `width` at `font`, at spaces where it can and inside a
// longer run where it must; when more than `maxLines` would be needed, the last ends in "…".
QStringList brokenLines(const QString &text, const QFont &font, int width, int maxLines, bool &cut)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    int lastStart = 0;
    layout.beginLayout();
    QTextLine line = layout.createLine();
    while (line.isValid() && lines.size() < maxLines) {
        line.setLineWidth(width);
        lastStart = line.textStart();
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        line = layout.createLine();
    }
    cut = line.isValid();
    layout.endLayout();
    if (cut)
        lines.last() = QFontMetrics(font).elidedText(text.mid(lastStart), Qt::ElideRight, width);
    return lines;
}

// Keeps the text of fittedLabel() fitted to the label's width.
class TextFitter : public QObject
{
    Q_OBJECT

public:
    TextFitter(QLabel *label, const QFont &design, int maxLines)
        : QObject(label)
        , m_label(label)
        , m_design(design)
        , m_maxLines(maxLines)
    {
        label->installEventFilter(this);
    }

    void show(const QString &text, const QFont &design)
    {
        m_text = text;
        m_design = design;
        fit();
    }
    const QFont &design() const { return m_design; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    void fit()
    {
        // Text from a spreadsheet cell may hold line breaks and runs of spaces.
        const QString flat = m_text.simplified();
        QFont font = m_design;
        QString shown = m_text;
        bool cut = false;
        // Before its first layout the label has no width to fit; its resize brings one.
        const int room = m_label->contentsRect().width() - kSlack;
        if (room > 0) {
            while (font.pixelSize() > kFloorPixels && QFontMetrics(font).horizontalAdvance(flat) > room)
                font.setPixelSize(std::max(kFloorPixels, font.pixelSize() - 2));
            if (QFontMetrics(font).horizontalAdvance(flat) > room)
                shown = brokenLines(flat, font, room, m_maxLines, cut).join(u'\n');
        }
        if (m_label->font() != font)
            m_label->setFont(font);
        if (m_label->text() != shown)
            m_label->setText(shown);
        // A cut text is read whole in the tooltip; the page's own tip comes back once it fits.
        if (m_label->toolTip() != m_tipShown)
            m_pageTip = m_label->toolTip();
        m_tipShown = cut ? m_text : m_pageTip;
        m_label->setToolTip(m_tipShown);
    }

    QLabel *m_label;
    QFont m_design;
    int m_maxLines;
    QString m_text;
    QString m_pageTip;
    QString m_tipShown;
};

TextFitter *install(QLabel *label, const QFont &design, int maxLines = 3)
{
    label->setTextFormat(Qt::PlainText);
    // The text fits the width; it never widens the label past its card.
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    return new TextFitter(label, design, maxLines);
}

TextFitter *fitterOf(QLabel *label)
{
    auto *fitter = label->findChild<TextFitter *>(QString(), Qt::FindDirectChildrenOnly);
    return fitter ? fitter : install(label, label->font());
}

} // namespace

namespace StudyWidgets {

QIcon icon(const char *name)
{
    return QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(name) + QStringLiteral(".svg"));
}

QPushButton *button(const QString &text, const char *iconName, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("StudyButton"));
    if (iconName)
        b->setIcon(icon(iconName));
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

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
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QLabel *fittedLabel(QWidget *parent, const QFont &design, Qt::Alignment alignment, int maxLines)
{
    QLabel *l = label(parent, design, alignment);
    install(l, design, maxLines);
    return l;
}

void setFittedText(QLabel *label, const QString &text)
{
    TextFitter *fitter = fitterOf(label);
    fitter->show(text, fitter->design());
}

void setFittedText(QLabel *label, const QString &text, const QFont &design)
{
    fitterOf(label)->show(text, design);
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
    auto *group = new QButtonGroup(page);
    for (int i = 0; i < variants.size(); ++i) {
        variantButtons[i] = new QRadioButton(variants[i], page);
        variantButtons[i]->setFocusPolicy(Qt::TabFocus);
        group->addButton(variantButtons[i]);
        top->addWidget(variantButtons[i]);
    }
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
    result->setFixedSize(resultSize, resultSize);
    result->setAlignment(Qt::AlignCenter);
    row->addWidget(result);
    row->addStretch(1);
    return row;
}

void showResult(QLabel *image, int result, int size)
{
    if (result == 0)
        image->clear();
    else
        image->setPixmap(icon(result == 1 ? "ok" : "wrong").pixmap(size, size));
}

void showTypedAnswer(QLineEdit *edit, QLabel *resultImage, const QString &input, int result)
{
    if (edit->text() != input)
        edit->setText(input);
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

#include "studywidgets.moc"
