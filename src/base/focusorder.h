#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Tab and Shift+Tab in reading order: top to bottom, left to right, a panel or a column of
// controls read as one block before what stands beside or below it. The order is taken from
// where the controls stand when the key is pressed, so pages that come and go, controls made
// later and hidden or disabled ones need no hand-kept chain.
namespace FocusOrder {

// The controls in `root` that Tab stops at, in reading order: shown, enabled, taking focus
// by Tab; a composite control (spin box, combo box, list) counts once.
QList<QWidget *> controls(QWidget *root);
// Where Tab (or Shift+Tab) from `current` goes within `window`: the next control in reading
// order, from the last back to the first. Null when the window has no control.
QWidget *next(QWidget *window, QWidget *current, bool forward);

// Lets a clickable label (the lesson name that opens the lesson menu) be reached by Tab and
// pressed with Space or Enter, doing what its click does.
void makePressable(QWidget *label, std::function<void()> press);

// Installed on the application: every window's Tab and Shift+Tab follow the reading order,
// and no control keeps Tab for itself (grids and text boxes would be dead ends). The control
// Tab lands on gets a ring drawn around it, whatever its screen's style sheet draws, until
// the focus moves on or the mouse is used.
class TabKeys : public QObject
{
public:
    explicit TabKeys(QObject *parent = nullptr);
    ~TabKeys() override;

    // The control the ring is around (null when none shows).
    QWidget *ringed() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ring(QWidget *target);
    QPointer<QWidget> m_ring;
    QPointer<QWidget> m_target;
};

} // namespace FocusOrder
