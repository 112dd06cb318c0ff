#pragma once

#include "study/miniword.h"

#include <QWidget>

class Balloons;
class QAction;
class QFrame;
class QLabel;
class QMenu;
struct AppContext;

// The mini word window ("迷你窗口"): a small borderless window on top of all others with a
// "+" grip to drag it by, the word and its meaning. A click anywhere else opens its pop-up
// menu. It lays out and forwards to MiniWord; the main window hides while it shows and
// comes back on `closed`.
class TMiniForm : public QWidget
{
    Q_OBJECT

public:
    TMiniForm(AppContext &context, Balloons *balloons, QWidget *parent = nullptr);
    ~TMiniForm() override;

    MiniWord &logic() { return *m_logic; }

    // What the navigation does: the window sizes itself, goes to the top edge of the
    // screen, horizontally centred, and shows (which starts the lesson).
    void present();

    // Named controls, for the code that drives them (and tests).
    QFrame *Panel = nullptr;
    QLabel *GripLabel = nullptr;
    QLabel *WordLabel = nullptr;
    QLabel *MeaningLabel = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *AutoPlayItem = nullptr;     // 自动播放
    QAction *StopItem = nullptr;         // 停止播放
    QMenu *LessonMenu = nullptr;         // 选择课程, null until the first build
    QAction *RandomOrderItem = nullptr;  // 随机顺序
    QAction *SpeakChineseItem = nullptr; // 汉语发音
    QAction *MuteItem = nullptr;         // 关闭发音
    QMenu *CountMenu = nullptr;          // 发音次数
    QAction *IncreaseCountItem = nullptr;
    QAction *DecreaseCountItem = nullptr;
    QAction *CountDisplayItem = nullptr;
    QMenu *IntervalMenu = nullptr; // 间隔时间
    QAction *IncreaseIntervalItem = nullptr;
    QAction *DecreaseIntervalItem = nullptr;
    QAction *IntervalDisplayItem = nullptr;
    QAction *ReturnItem = nullptr; // 返    回

signals:
    // The window has closed: the main window comes back.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void updateMenu();
    void installLessonMenu(const QList<LessonMenuNode> &books);
    void removeLessonMenu();
    void popupMenuAt(QPoint globalPos);
    void showHint();
    void applySkin();

    AppContext &m_ctx;
    Balloons *m_balloons;
    MiniWord *m_logic;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
