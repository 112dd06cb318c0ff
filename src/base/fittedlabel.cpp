#include "fittedlabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>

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
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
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
        // A hidden label has no width of its own yet (a new one is 100 px wide until laid out):
        // it is fitted when it shows.
        const int room = m_label->isVisible() ? m_label->contentsRect().width() - kSlack : 0;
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

QLabel *fittedLabel(QWidget *parent, const QFont &design, Qt::Alignment alignment, int maxLines)
{
    auto *l = new QLabel(parent);
    l->setFont(design);
    l->setAlignment(alignment);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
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

#include "fittedlabel.moc"
