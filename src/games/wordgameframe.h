#pragma once

#include "host/moduleframe.h"

#include <QBoxLayout>
#include <QHash>
#include <QPixmap>

class GameTopBar;
class QFrame;
class QLabel;
class WordGame;

// The base of the word games' frames: the top bar bound to the game, the lesson menu and its
// hint, the pair icons, the skin's common rules, and the board's cells, where a click on the
// icon or the text counts as one on the cell. A screen lays out its board and shows its view.
class WordGameFrame : public ModuleFrame
{
    Q_OBJECT

public:
    ~WordGameFrame() override;

    void start() override;
    void release() override;
    std::optional<CurrentLesson> currentLesson(BookKind kind) const override;
    void applyLesson(BookKind kind, const LessonSelection &selection) override;

    GameTopBar *TopBar = nullptr;

protected:
    static constexpr int kIconSize = 32;

    struct Cell
    {
        QFrame *panel = nullptr;
        QLabel *icon = nullptr;
        QLabel *text = nullptr;
    };

    // Takes `game` as its child. The top bar is made first, so Tab reaches it before the board.
    WordGameFrame(ModuleKind kind, ModuleContext &context, WordGame *game, QWidget *parent = nullptr);
    WordGame *game() const { return m_game; }

    // Puts the top bar above `board`, binds the bar to the game and shows the game's state.
    void buildFrame(QWidget *board);
    // Cell `n` (1 …) in `parent`: the panel `panelName`NN with the property `kind` set, and on
    // it the icon "Image_NN" and then the text "LabText_NN", in a box going `direction`. A click
    // on any of them, or Space or Enter on the panel, goes to clickCell(n).
    Cell addCell(QWidget *parent, const QString &panelName, const char *kind, int n,
                 QBoxLayout::Direction direction, const QMargins &margins, int spacing);
    virtual void clickCell(int n) = 0;
    // The screen's own part of showing the game's state.
    virtual void renderBoard() = 0;
    // Icon `record` of the game, decoded and scaled once.
    QPixmap iconPixmap(int record);
    // The skin's rules both games share, then the screen's own; %1 … %7 stand for window,
    // panel, border, accent, dark and pale accent, text.
    void applySkinRules(const QString &ownRules);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // The balloon would point where the lesson label no longer is.
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void showLessonMenu();
    void showLessonHint();

    WordGame *m_game;
    QHash<QObject *, int> m_cellOf;
    QHash<int, QPixmap> m_iconCache;
};
