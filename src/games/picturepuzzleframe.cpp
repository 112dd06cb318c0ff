/*
 * Shows the picture puzzle on screen. PuzzleBoard paints the round's picture stretched over its
 * whole area and places the thirty tile panels in a five-by-six grid. TGameFrame1 builds those
 * panels and forwards cell clicks to PicturePuzzle. On each renderBoard() it copies view() into
 * the widgets, so a hidden panel lets the picture show through its cell.
 */
#include "picturepuzzleframe.h"

#include "base/fittedlabel.h"
#include "base/fonts.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace {

// Five columns by six rows give exactly kTiles cells.
constexpr int kColumns = 5;
constexpr int kRowsOnBoard = 6;

// A dynamic property such as "selected" changes the style only after the widget is polished again.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

PuzzleBoard::PuzzleBoard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Image_Back"));
}

void PuzzleBoard::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

QRect PuzzleBoard::cell(int tile) const
{
    // Tile 7 on a 500 by 600 board lies at row 1, column 1, spanning 100 to 200 both ways. Edges
    // come from fractions of the full size, so neighbours share them with no rounding gaps.
    const int row = (tile - 1) / kColumns;
    const int column = (tile - 1) % kColumns;
    const int left = qRound(width() * column / double(kColumns));
    const int right = qRound(width() * (column + 1) / double(kColumns));
    const int top = qRound(height() * row / double(kRowsOnBoard));
    const int bottom = qRound(height() * (row + 1) / double(kRowsOnBoard));
    return QRect(left, top, right - left, bottom - top);
}

void PuzzleBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        // With no picture the board shows its window colour.
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}

void PuzzleBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every panel set on the board is laid out again, 1 pixel inside its cell on each side.
    for (int n = 1; n <= PicturePuzzle::kTiles; ++n)
        if (QFrame *tile = tiles[std::size_t(n - 1)])
            tile->setGeometry(cell(n).adjusted(1, 1, -1, -1));
}

TGameFrame1::TGameFrame1(ModuleContext &context, QWidget *parent)
    : WordGameFrame(ModuleKind::PicturePuzzle, context, new PicturePuzzle(context.app), parent)
    , m_logic(static_cast<PicturePuzzle *>(game()))
{
    Image_Back = new PuzzleBoard(this);
    for (int n = 1; n <= PicturePuzzle::kTiles; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const Cell cell = addCell(Image_Back, QStringLiteral("sPanel"), "tile", n, QBoxLayout::TopToBottom,
                                  QMargins(4, 4, 4, 4), 0);
        cell.icon->setFixedHeight(kIconSize);
        sPanel[i] = cell.panel;
        Image[i] = cell.icon;
        LabText[i] = cell.text;
        // Handing the panels to the board lets its resizeEvent place them.
        Image_Back->tiles[i] = cell.panel;
    }
    buildFrame(Image_Back);
}

TGameFrame1::~TGameFrame1() = default;

void TGameFrame1::clickCell(int n)
{
    m_logic->clickTile(n);
}

void TGameFrame1::renderBoard()
{
    const PicturePuzzle::View &view = m_logic->view();

    // m_shownPicture starts at -1, so the first render always sets a picture. The JPEG is decoded
    // only when the record changes.
    if (view.picture != m_shownPicture) {
        m_shownPicture = view.picture;
        QPixmap picture;
        // An empty or undecodable blob leaves a null pixmap, so the board falls back to the plain
        // fill.
        picture.loadFromData(m_logic->picture(), "JPEG");
        Image_Back->setPicture(picture);
    }

    for (int n = 1; n <= PicturePuzzle::kTiles; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const PicturePuzzle::Tile &tile = view.tiles[i];
        QLabel *text = LabText[i];
        setFittedText(text, tile.text,
                      tile.word ? Fonts::foreign(16, tile.bold) : Fonts::chinese(16, tile.bold));
        const char *colour = tile.colour == PicturePuzzle::Colour::Red    ? "#d0141b"
                             : tile.colour == PicturePuzzle::Colour::Blue ? "#1646c8"
                                                                          : "#000000";
        const QString style = QStringLiteral("color: %1;").arg(QLatin1String(colour));
        // The style sheet is set only when it differs, so unchanged tiles are not restyled on each
        // render.
        if (text->styleSheet() != style)
            text->setStyleSheet(style);
        Image[i]->setPixmap(iconPixmap(tile.icon));
        Image[i]->setVisible(view.iconsVisible);
        // The selected property drives the bold orange border rule of the skin, and the panel is
        // repolished only when it flips.
        if (sPanel[i]->property("selected").toBool() != tile.bold) {
            sPanel[i]->setProperty("selected", tile.bold);
            repolish(sPanel[i]);
        }
        sPanel[i]->setVisible(tile.visible);
    }
}

void TGameFrame1::applySkin()
{
    applySkinRules(QStringLiteral(R"(QWidget#Image_Back { background: %2; border: 1px solid %3; }
QFrame[tile="true"] { border: 1px solid %3; border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %6); }
QFrame[tile="true"]:hover { border-color: %4; }
QFrame[tile="true"][selected="true"] { border: 2px solid #e08a00;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffdf2, stop:1 #ffe9b0); }
)"));
    // Panels are polished again so the new rules take effect on them at once.
    for (QFrame *tile : sPanel)
        repolish(tile);
}
