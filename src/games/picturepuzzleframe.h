#pragma once

#include "games/picturepuzzle.h"
#include "games/wordgameframe.h"

#include <QPixmap>

#include <array>

class QFrame;
class QLabel;

// The picture puzzle's board: the picture stretched over the whole area, the 30 tiles
// in 5 columns and 6 rows on top of it. A tile that is hidden leaves its cell open.
class PuzzleBoard : public QWidget
{
    Q_OBJECT

public:
    explicit PuzzleBoard(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }
    // Tile N (1 … 30) fills row (N − 1) div 5 and column (N − 1) mod 5.
    QRect cell(int tile) const;
    std::array<QFrame *, PicturePuzzle::kTiles> tiles{};

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_picture;
};

// The picture puzzle ("GameFrame1"): the top bar and the board. It lays out the controls,
// forwards the clicks to PicturePuzzle and shows what it says.
class TGameFrame1 : public WordGameFrame
{
    Q_OBJECT

public:
    TGameFrame1(ModuleContext &context, QWidget *parent = nullptr);
    ~TGameFrame1() override;

    PicturePuzzle &logic() { return *m_logic; }

    void applySkin() override;

    PuzzleBoard *Image_Back = nullptr;
    std::array<QFrame *, PicturePuzzle::kTiles> sPanel{};
    std::array<QLabel *, PicturePuzzle::kTiles> Image{};
    std::array<QLabel *, PicturePuzzle::kTiles> LabText{};

protected:
    void clickCell(int n) override;
    void renderBoard() override;

private:
    PicturePuzzle *m_logic;
    int m_shownPicture = -1;
};
