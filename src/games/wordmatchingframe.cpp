/*
 * Screen of the word matching game. Its grid panel holds the word column on the left, the meaning
 * column on the right and, between them, a LineStrip on which matched pairs are joined. The
 * constructor makes the 14 cells through addCell, seven per column. The grid panel's resize
 * events, caught by the frame's event filter, lay the cells out. renderBoard copies each Label of
 * the game's view into its cell's text, font, colour and icon. drawLines turns the view's rows
 * into y positions within the strip.
 */
#include "wordmatchingframe.h"

#include "base/fittedlabel.h"
#include "base/fonts.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace {

// kBevel insets the rows from each column's edges; kIconWidth fixes each cell's icon width.
constexpr int kBevel = 5;
constexpr int kIconWidth = 42;
// Rows 1 … 6 take 14.62 % of a column each, row 7 the remaining 12.28 %.
constexpr double kRowShare = 0.1462;

} // namespace

LineStrip::LineStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
}

void LineStrip::setLines(const QList<QPair<int, int>> &lines)
{
    // An unchanged list skips the repaint; otherwise update() schedules one.
    if (lines == m_lines)
        return;
    m_lines = lines;
    update();
}

void LineStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x16, 0x46, 0xc8), 2));
    // Each pair holds the left and right y positions within the strip. The line runs from the
    // strip's left edge to its right edge.
    for (const auto &[left, right] : m_lines)
        painter.drawLine(QPointF(0, left), QPointF(width(), right));
}

TGameFrame2::TGameFrame2(ModuleContext &context, QWidget *parent)
    : WordGameFrame(ModuleKind::WordMatching, context, new WordMatching(context.app), parent)
    , m_logic(static_cast<WordMatching *>(game()))
{
    RzGridPanel1 = new QWidget(this);
    RzGridPanel1->setObjectName(QStringLiteral("RzGridPanel1"));
    DanCi_sPanel = new QFrame(RzGridPanel1);
    DanCi_sPanel->setObjectName(QStringLiteral("DanCi_sPanel"));
    CiYi_sPanel = new QFrame(RzGridPanel1);
    CiYi_sPanel->setObjectName(QStringLiteral("CiYi_sPanel"));
    Image1 = new LineStrip(RzGridPanel1);

    for (int n = 1; n <= WordMatching::kLabels; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const bool word = n <= WordMatching::kRows;
        // Cells 1 … 7 go into the word column and 8 … 14 into the meaning column, named
        // Select_sPanel01 … Select_sPanel14.
        const Cell cell = addCell(word ? DanCi_sPanel : CiYi_sPanel, QStringLiteral("Select_sPanel"), "row",
                                  n, QBoxLayout::LeftToRight, QMargins(4, 1, 6, 1), 2);
        cell.icon->setFixedWidth(kIconWidth);
        Select_sPanel[i] = cell.panel;
        Image[i] = cell.icon;
        LabText[i] = cell.text;
    }
    // The filter catches the grid panel's resizes to lay out the board.
    RzGridPanel1->installEventFilter(this);
    buildFrame(RzGridPanel1);
}

TGameFrame2::~TGameFrame2() = default;

void TGameFrame2::clickCell(int n)
{
    m_logic->clickLabel(n);
}

void TGameFrame2::layoutBoard()
{
    const QRect area = RzGridPanel1->rect();
    // The columns take 38 % each and the strip 24 %. At a width of 800: wordRight is 304,
    // meaningLeft is 496, and the strip is 192 wide.
    const int wordRight = qRound(area.width() * 0.38);
    const int meaningLeft = qRound(area.width() * 0.62);
    DanCi_sPanel->setGeometry(0, 0, wordRight, area.height());
    Image1->setGeometry(wordRight, 0, meaningLeft - wordRight, area.height());
    CiYi_sPanel->setGeometry(meaningLeft, 0, area.width() - meaningLeft, area.height());
    for (QFrame *column : {DanCi_sPanel, CiYi_sPanel}) {
        const int inner = column->height() - 2 * kBevel;
        const int width = column->width() - 2 * kBevel;
        const int first = column == DanCi_sPanel ? 0 : WordMatching::kRows;
        for (int r = 0; r < WordMatching::kRows; ++r) {
            // With inner 500: row 0 starts at 5 and row 1 at 5 + round(73.1) = 78. Row 6 starts at
            // 5 + round(438.6) = 444.
            const int top = kBevel + qRound(inner * kRowShare * r);
            const int bottom =
                r == WordMatching::kRows - 1 ? kBevel + inner : kBevel + qRound(inner * kRowShare * (r + 1));
            Select_sPanel[std::size_t(first + r)]->setGeometry(kBevel, top + 1, width, bottom - top - 2);
        }
    }
    // Line positions depend on row geometry, so they are recomputed after each layout.
    drawLines();
}

int TGameFrame2::rowCentre(int row, bool meaning) const
{
    const QFrame *panel = Select_sPanel[std::size_t((meaning ? WordMatching::kRows : 0) + row - 1)];
    // The panel's vertical centre is mapped into grid coordinates, then made relative to the
    // strip's top.
    const QPoint centre = panel->mapTo(RzGridPanel1, QPoint(0, panel->height() / 2));
    return centre.y() - Image1->y();
}

void TGameFrame2::drawLines()
{
    QList<QPair<int, int>> lines;
    for (const WordMatching::Line &line : m_logic->view().lines)
        lines.append({rowCentre(line.wordRow, false), rowCentre(line.meaningRow, true)});
    Image1->setLines(lines);
}

void TGameFrame2::renderBoard()
{
    const WordMatching::View &view = m_logic->view();
    for (int n = 1; n <= WordMatching::kLabels; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const WordMatching::Label &label = view.labels[i];
        QLabel *text = LabText[i];
        // Words use the foreign font at 19 and meanings the Chinese font at 16, each bold when the
        // label is.
        setFittedText(text, label.text,
                      n <= WordMatching::kRows ? Fonts::foreign(19, label.bold)
                                               : Fonts::chinese(16, label.bold));
        const QString style =
            label.blue ? QStringLiteral("color: #1646c8;") : QStringLiteral("color: #000000;");
        // The style sheet is set only when it changes, so an unchanged label is not restyled on
        // each render.
        if (text->styleSheet() != style)
            text->setStyleSheet(style);
        // Icon 0 gives a null pixmap, which clears the image.
        Image[i]->setPixmap(iconPixmap(label.icon));
        Image[i]->setVisible(view.iconsVisible);
    }
    drawLines();
}

void TGameFrame2::applySkin()
{
    applySkinRules(QStringLiteral(
        R"(QFrame#DanCi_sPanel, QFrame#CiYi_sPanel { background: %2; border: 2px solid %3; border-radius: 6px; }
QFrame[row="true"] { border: 1px solid %3; border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %6); }
QFrame[row="true"]:hover { border-color: %4; }
QWidget#Image1 { border-top: 1px solid %3; border-bottom: 1px solid %3; }
)"));
}

bool TGameFrame2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzGridPanel1 && event->type() == QEvent::Resize) {
        layoutBoard();
        // Returning false lets the resize still reach the grid panel.
        return false;
    }
    return WordGameFrame::eventFilter(watched, event);
}
