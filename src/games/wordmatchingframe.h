#pragma once

#include "games/wordgameframe.h"
#include "games/wordmatching.h"

#include <array>

class QFrame;
class QLabel;

// The middle strip of the word matching board: a blue line for every matched pair, from
// the centre of its word row to the centre of its meaning row.
class LineStrip : public QWidget
{
    Q_OBJECT

public:
    explicit LineStrip(QWidget *parent = nullptr);
    // Heights in the strip's coordinates: (left end, right end) of each line.
    void setLines(const QList<QPair<int, int>> &lines);
    const QList<QPair<int, int>> &lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPair<int, int>> m_lines;
};

// The word matching game ("GameFrame2"): the top bar, the word column, the line strip and
// the meaning column. It lays out the controls, forwards the clicks to WordMatching and
// shows what it says.
class TGameFrame2 : public WordGameFrame
{
    Q_OBJECT

public:
    TGameFrame2(ModuleContext &context, QWidget *parent = nullptr);
    ~TGameFrame2() override;

    WordMatching &logic() { return *m_logic; }

    void applySkin() override;

    QWidget *RzGridPanel1 = nullptr;
    QFrame *DanCi_sPanel = nullptr;
    QFrame *CiYi_sPanel = nullptr;
    LineStrip *Image1 = nullptr;
    std::array<QFrame *, WordMatching::kLabels> Select_sPanel{};
    std::array<QLabel *, WordMatching::kLabels> Image{};
    std::array<QLabel *, WordMatching::kLabels> LabText{};

    // The vertical centre of row 1 … 7 of a column, in Image1's coordinates.
    int rowCentre(int row, bool meaning) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void clickCell(int n) override;
    void renderBoard() override;

private:
    void layoutBoard();
    void drawLines();

    WordMatching *m_logic;
};
