#include "focusorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace FocusOrder {

namespace {

bool takesTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled();
}

// Reading order by cuts: split at the first gap across the whole width (a line of its own,
// read first), else at the first gap across the whole height (a column, read first), and
// read each part the same way. A tall control beside a stack of short ones ends its row of
// columns instead of cutting into it.
void readCuts(QList<QWidget *> items, QList<QWidget *> &out)
{
    constexpr int slack = 2; // frames that touch or overlap by a pixel still leave a gap
    if (items.size() <= 1) {
        out += items;
        return;
    }
    for (const bool across : {true, false}) {
        auto start = [across](QWidget *w) { return across ? w->geometry().top() : w->geometry().left(); };
        auto end = [across](QWidget *w) { return across ? w->geometry().bottom() : w->geometry().right(); };
        std::stable_sort(items.begin(), items.end(),
                         [&](QWidget *a, QWidget *b) { return start(a) < start(b); });
        int reach = end(items.constFirst());
        for (qsizetype i = 1; i < items.size(); ++i) {
            if (start(items[i]) > reach - slack) {
                readCuts(items.mid(0, i), out);
                readCuts(items.mid(i), out);
                return;
            }
            reach = std::max(reach, end(items[i]));
        }
    }
    // Overlapping all over: top to bottom, then left to right.
    std::stable_sort(items.begin(), items.end(), [](QWidget *a, QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    out += items;
}

QList<QWidget *> sortedChildren(QWidget *root)
{
    QList<QWidget *> kids;
    for (QObject *o : root->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !w->isWindow() && w->isVisible() && w->objectName() != QLatin1String("FocusRing"))
            kids.append(w);
    }
    QList<QWidget *> ordered;
    readCuts(kids, ordered);
    return ordered;
}

// Buttons of a group: an exclusive group (radio buttons) is one stop, at the chosen button
// (arrows move within the group), as everywhere else on the desktop; every button of a
// group that is not exclusive (the navigation bar's) is a stop of its own. Qt moves the Tab
// focus policy to whichever button of a group had the focus last, so the policy of the
// group as a whole counts.
bool isGroupButton(QWidget *w)
{
    auto *b = qobject_cast<QAbstractButton *>(w);
    return b && b->isCheckable() && (b->group() || (b->autoExclusive() && qobject_cast<QRadioButton *>(b)));
}

bool groupStop(QAbstractButton *button)
{
    QList<QAbstractButton *> members;
    if (QButtonGroup *g = button->group()) {
        members = g->buttons();
    } else {
        for (QRadioButton *r :
             button->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
            if (r->autoExclusive())
                members.append(r);
    }
    members.removeIf([](QAbstractButton *b) { return !b->isVisible() || !b->isEnabled(); });
    const bool groupTakesTab = std::any_of(
        members.cbegin(), members.cend(), [](QAbstractButton *b) { return b->focusPolicy() & Qt::TabFocus; });
    if (!groupTakesTab || members.isEmpty())
        return false;
    const bool exclusive = button->group() ? button->group()->exclusive() : true;
    if (!exclusive)
        return true;
    for (QAbstractButton *b : members)
        if (b->isChecked())
            return b == button;
    return members.constFirst() == button;
}

void collect(QWidget *root, QList<QWidget *> &out)
{
    for (QWidget *w : sortedChildren(root)) {
        // What lies inside a control (a spin box's line) is the control's; a panel that hands
        // its focus on (a button box to its first button) is read for what it holds.
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget()) {
            collect(area->widget(), out); // a scrolled panel is read for what it holds
        } else if (isGroupButton(w)) {
            if (groupStop(static_cast<QAbstractButton *>(w)))
                out.append(w);
        } else if (takesTab(w) && !w->focusProxy()) {
            out.append(w);
        } else {
            collect(w, out);
        }
    }
}

} // namespace

QList<QWidget *> controls(QWidget *root)
{
    QList<QWidget *> out;
    if (root)
        collect(root, out);
    return out;
}

QWidget *next(QWidget *window, QWidget *current, bool forward)
{
    const QList<QWidget *> list = controls(window);
    if (list.isEmpty())
        return nullptr;
    // The control that holds the focus, or holds the part of it that has it.
    qsizetype at = -1;
    for (QWidget *w = current; w && at < 0 && w != window; w = w->parentWidget())
        at = list.indexOf(w);
    if (at < 0)
        return forward ? list.constFirst() : list.constLast();
    const qsizetype n = list.size();
    return list.at((at + (forward ? 1 : n - 1)) % n);
}

namespace {

// A dashed frame around the control Tab landed on, above its neighbours, blind to the mouse.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("FocusRing"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight), 2, Qt::DashLine);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

constexpr int kRingMargin = 3;

} // namespace

namespace {

class PressKeys : public QObject
{
public:
    PressKeys(QWidget *label, std::function<void()> press)
        : QObject(label)
        , m_press(std::move(press))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool press =
            key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!press || key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        m_press();
        return true;
    }

private:
    std::function<void()> m_press;
};

} // namespace

void makePressable(QWidget *label, std::function<void()> press)
{
    label->setFocusPolicy(Qt::TabFocus);
    label->installEventFilter(new PressKeys(label, std::move(press)));
}

TabKeys::TabKeys(QObject *parent)
    : QObject(parent)
{
}

TabKeys::~TabKeys()
{
    delete m_ring;
}

QWidget *TabKeys::ringed() const
{
    return m_ring && m_ring->isVisible() ? m_target.data() : nullptr;
}

void TabKeys::ring(QWidget *target)
{
    if (m_target && m_target != target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (!target || !target->parentWidget()) {
        if (m_ring)
            m_ring->hide();
        return;
    }
    if (!m_ring || m_ring->parentWidget() != target->parentWidget()) {
        delete m_ring;
        m_ring = new FocusRing(target->parentWidget());
    }
    target->installEventFilter(this);
    m_ring->setGeometry(target->geometry().adjusted(-kRingMargin, -kRingMargin, kRingMargin, kRingMargin));
    m_ring->raise();
    m_ring->show();
}

bool TabKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == m_target)
            ring(m_target);
        return false;
    case QEvent::Hide:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
        if (m_ring && (watched == m_target || event->type() == QEvent::MouseButtonPress))
            ring(nullptr);
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || watched != focus)
        return false;
    QWidget *window = focus->window();
    // Popups (an open combo box list, a menu) keep their own keys.
    if (window->windowType() == Qt::Popup)
        return false;
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    if (QWidget *to = next(window, focus, forward)) {
        to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        ring(to);
        return true;
    }
    return false;
}

} // namespace FocusOrder
