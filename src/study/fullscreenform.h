#pragma once

#include "study/fullscreen.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
struct ShellState;

// The full-screen presenter's window ("浏览记忆全屏"): black, borderless, on top of other
// windows, covering the screen. The lesson name across the top, the foreign text and its
// Chinese meaning in two areas below, and a control strip with "<", play, ">" and the
// position at the bottom. It lays out and forwards to FullScreenPresenter.
class TFullScreenForm : public QWidget
{
    Q_OBJECT

public:
    explicit TFullScreenForm(ShellState &state, QWidget *parent = nullptr);

    FullScreenPresenter &logic() { return m_logic; }

    // A module's full-screen button: cover the screen with its current item.
    void showFor(PresenterSource *source);
    // A lesson menu ("选择课程") for position 3 of the pop-up menu, replacing the one there.
    void setLessonMenu(QMenu *menu);

    // Named controls, for the code that drives them (and tests).
    QWidget *LessonPanel = nullptr;
    QLabel *LessonLabel = nullptr;
    QWidget *DispPanel = nullptr;
    QLabel *LL_DispLabel = nullptr;
    QWidget *ChinesePanel = nullptr;
    QLabel *LL_ChineseLabel = nullptr;
    QWidget *ControlPanel = nullptr;
    QWidget *ButtonGroup = nullptr;
    QToolButton *sSpeedButton1 = nullptr; // play
    QToolButton *sSpeedButton2 = nullptr; // "<"
    QToolButton *sSpeedButton3 = nullptr; // ">"
    QLabel *LL_JLabel = nullptr;
    QMenu *PopupMenu_FullScreen = nullptr;
    QAction *FullScreen_Menu_AutoPlay = nullptr;
    QAction *FullScreen_Menu_Stop = nullptr;
    QAction *FullScreen_Menu_ESC = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void layoutAreas();

    FullScreenPresenter m_logic;
};
