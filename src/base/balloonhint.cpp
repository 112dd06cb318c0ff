/*
 * Places and draws the hint bubbles. showAt() measures the text and picks a target rectangle: the
 * whole anchor when it is small, otherwise a 3×3 box round the spot. It then asks placeBalloon()
 * for the side and position that scores lowest for leaving the window and covering the target or
 * nearby controls. Next it sets the widget's geometry and a mask shaped by outline(), shows the
 * bubble and starts the hide timer. bodyRect(), outline() and paintEvent() all read m_side and
 * m_tip. The bubble hides on a click or when the timer fires.
 */
#include "balloonhint.h"

#include "clock.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace {
constexpr int kArrow = 14; // height of the pointer
constexpr int kPad = 10;
constexpr int kMaxTextWidth = 320;
} // namespace

void Balloons::showHint(QWidget *control, const QString &text)
{
    if (!control)
        return;
    // The spot at the bottom edge lies within the anchor's rectangle, so a control no more than 80
    // px tall is taken whole as the target.
    showAt(control, QPoint(control->width() / 3, control->height()), QStringLiteral("提示："), text,
           Placement::BelowRight);
}

BalloonHint::BalloonHint(Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_hideTimer(new Timer(clock, kShowMs, this))
{
    // With the mask set in showAt(), the translucent background lets the round corners and the
    // pointer show what lies behind.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    connect(m_hideTimer, &Timer::timeout, this, &BalloonHint::hideBalloon);
}

QSize BalloonHint::bodySize() const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(font());
    const QFontMetrics bfm(bold);
    // A line that fits is measured by its advance (the ink rectangle can be narrower, and
    // the last characters would then wrap out of the bubble); longer texts wrap.
    const int lineWidth = fm.horizontalAdvance(m_text) + 4;
    const int textWidth = std::min(lineWidth, kMaxTextWidth);
    // Measured in a box 1000 px tall, so the wrapped height is not cut short.
    const QRect textRect = fm.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, m_text);
    // The width is that of the text or of the bold title, whichever is wider, plus padding on both
    // sides, and at least 120.
    const int w = std::max(textWidth, bfm.horizontalAdvance(m_title) + 4) + 2 * kPad + 2;
    // The height is the title line, a 4 px gap, the wrapped text, and padding above and below;
    // showAt() adds the pointer later.
    const int h = bfm.height() + 4 + textRect.height() + 2 * kPad;
    return {std::max(w, 120), h};
}

namespace {

// The controls a bubble should leave visible, in global coordinates.
QList<QRect> controlsAround(QWidget *anchor)
{
    QList<QRect> rects;
    QWidget *window = anchor->window();
    // findChildren() searches recursively, so controls nested in containers are found too.
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Skips the anchor, its children and its ancestors; only visible buttons, line edits,
        // combo boxes and spin boxes are kept.
        if (!w->isVisible() || w == anchor || anchor->isAncestorOf(w) || w->isAncestorOf(anchor))
            continue;
        if (!qobject_cast<QAbstractButton *>(w) && !qobject_cast<QLineEdit *>(w) &&
            !qobject_cast<QComboBox *>(w) && !qobject_cast<QAbstractSpinBox *>(w))
            continue;
        rects << QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }
    return rects;
}

int overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    // The covered area in pixels, or 0 when the rectangles do not meet.
    return common.isEmpty() ? 0 : common.width() * common.height();
}

} // namespace

BalloonPlace placeBalloon(const QRect &target, QSize size, const QRect &area, const QList<QRect> &controls,
                          BalloonPlace::Side preferred)
{
    using Side = BalloonPlace::Side;
    // The pointer sits a little in from the bubble's edge, a third of the way along a wide target.
    constexpr int kTipIn = 24;
    const auto candidate = [&](Side side) {
        BalloonPlace place;
        place.side = side;
        QPoint topLeft;
        switch (side) {
        case Side::Below:
            // The pointer aims min(width/3, 40) in from the target's left edge, and the body
            // starts kTipIn to the left of that point. For example, a 90 px target at x 100 puts
            // the aim at 130 and the body at 106.
            topLeft = {target.left() + std::min(target.width() / 3, 40) - kTipIn, target.bottom() + 1};
            break;
        case Side::Above:
            topLeft = {target.left() + std::min(target.width() / 3, 40) - kTipIn,
                       target.top() - size.height()};
            break;
        case Side::Right:
            topLeft = {target.right() + 1, target.center().y() - kTipIn};
            break;
        case Side::Left:
            topLeft = {target.left() - size.width(), target.center().y() - kTipIn};
            break;
        }
        QRect body(topLeft, size);
        // Slide along the side to stay inside the area; the pointer follows the target.
        if (side == Side::Below || side == Side::Above) {
            // Keeps the body's right edge inside the area; a bubble wider than the area is held at
            // the area's left edge.
            body.moveLeft(
                std::clamp(body.left(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
            // tip is measured from the body's edge and kept within 4 … width−26. outline() draws
            // the pointer from tip to tip+22, so the pointer stays at least 4 px from the far end.
            place.tip = std::clamp(target.left() + std::min(target.width() / 3, 40) - body.left(), 4,
                                   std::max(4, size.width() - 26));
        } else {
            body.moveTop(
                std::clamp(body.top(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
            place.tip = std::clamp(target.center().y() - body.top(), 4, std::max(4, size.height() - 26));
        }
        place.body = body;
        return place;
    };
    // The preferred side is tried first and keeps ties, since only a strictly lower score replaces
    // the best.
    QList<Side> order{preferred};
    for (Side side : {Side::Below, Side::Above, Side::Right, Side::Left})
        if (side != preferred)
            order << side;
    BalloonPlace best;
    qint64 bestScore = -1;
    for (Side side : order) {
        const BalloonPlace place = candidate(side);
        qint64 score = 0;
        // Leaving the area adds 2^40; covering the target adds its covered area times 2^20.
        if (!area.contains(place.body))
            score += qint64(1) << 40;
        score += qint64(overlap(place.body, target)) << 20;
        // Each control hidden counts before how much of it: covering two neighbours half
        // is worse than one whole.
        for (const QRect &control : controls)
            if (const int covered = overlap(place.body, control))
                score += (qint64(1) << 24) + covered;
        if (bestScore < 0 || score < bestScore) {
            best = place;
            bestScore = score;
        }
    }
    return best;
}

void BalloonHint::showAt(QWidget *anchor, QPoint spot, const QString &title, const QString &text,
                         Placement placement)
{
    if (!anchor)
        return;
    m_title = title;
    m_text = text;
    const QSize body = bodySize();

    // A control is kept in view whole; on a large panel only the spot is.
    const QPoint target = anchor->mapToGlobal(spot);
    // Small means at most 80 px tall, with the spot no more than a pixel outside the anchor's
    // rectangle.
    const bool small = anchor->height() <= 80 && anchor->rect().adjusted(-1, -1, 1, 1).contains(spot);
    const QRect targetRect = small ? QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size())
                                   : QRect(target - QPoint(1, 1), QSize(3, 3));
    const QRect window(anchor->window()->mapToGlobal(QPoint(0, 0)), anchor->window()->size());
    // When no screen is known, the window serves as the fallback area.
    const QRect screen = anchor->screen() ? anchor->screen()->availableGeometry() : window;
    const auto sideFor = [](Placement p) {
        return p == Placement::AboveRight ? BalloonPlace::Side::Above : BalloonPlace::Side::Below;
    };
    const QList<QRect> controls = controlsAround(anchor);
    const auto sizeFor = [&](BalloonPlace::Side side) {
        return side == BalloonPlace::Side::Below || side == BalloonPlace::Side::Above
                   ? QSize(body.width(), body.height() + kArrow)
                   : QSize(body.width() + kArrow, body.height());
    };
    // The vertical size is tried first; the sideways sizes differ by the pointer only.
    BalloonPlace place =
        placeBalloon(targetRect, sizeFor(sideFor(placement)), window, controls, sideFor(placement));
    // A sideways winner was scored at the vertical size, so it is placed again with the pointer's
    // width added across instead of down, starting from that side.
    if (place.side == BalloonPlace::Side::Right || place.side == BalloonPlace::Side::Left)
        place = placeBalloon(targetRect, sizeFor(place.side), window, controls, place.side);
    // A window smaller than the bubble (the mini window) lends it the screen.
    if (!window.contains(place.body))
        place = placeBalloon(targetRect, sizeFor(sideFor(placement)), screen, {}, sideFor(placement));
    // These must be set before setMask(), because outline() reads them.
    m_side = place.side;
    m_tip = place.tip;
    setGeometry(place.body);
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    show();
    raise();
    update();
    // Restarting on each show gives every new hint the full 5000 ms.
    m_hideTimer->start();
}

void BalloonHint::hideBalloon()
{
    m_hideTimer->stop();
    hide();
}

void BalloonHint::mousePressEvent(QMouseEvent *)
{
    hideBalloon();
}

QRectF BalloonHint::bodyRect() const
{
    // The half-pixel inset makes the 1 px antialiased border fall on whole pixels.
    QRectF body(0.5, 0.5, width() - 1, height() - 1);
    switch (m_side) {
    case BalloonPlace::Side::Below:
        // A strip kArrow pixels deep is left for the pointer on the side that faces the target.
        return body.adjusted(0, kArrow, 0, 0);
    case BalloonPlace::Side::Above:
        return body.adjusted(0, 0, 0, -kArrow);
    case BalloonPlace::Side::Right:
        return body.adjusted(kArrow, 0, 0, 0);
    case BalloonPlace::Side::Left:
        return body.adjusted(0, 0, -kArrow, 0);
    }
    return body;
}

QPainterPath BalloonHint::outline() const
{
    QPainterPath path;
    path.addRoundedRect(bodyRect(), 8, 8);
    QPainterPath arrow;
    const qreal tip = m_tip;
    switch (m_side) {
    case BalloonPlace::Side::Below:
        // The point sits at `tip` on the outer edge. The base runs from tip+8 to tip+22, a pixel
        // inside the body, so the union with the body leaves no seam.
        arrow.moveTo(tip, 0.5);
        arrow.lineTo(tip + 8, kArrow + 1);
        arrow.lineTo(tip + 22, kArrow + 1);
        break;
    case BalloonPlace::Side::Above:
        arrow.moveTo(tip, height() - 0.5);
        arrow.lineTo(tip + 8, height() - kArrow - 1);
        arrow.lineTo(tip + 22, height() - kArrow - 1);
        break;
    case BalloonPlace::Side::Right:
        arrow.moveTo(0.5, tip);
        arrow.lineTo(kArrow + 1, tip + 8);
        arrow.lineTo(kArrow + 1, tip + 22);
        break;
    case BalloonPlace::Side::Left:
        arrow.moveTo(width() - 0.5, tip);
        arrow.lineTo(width() - kArrow - 1, tip + 8);
        arrow.lineTo(width() - kArrow - 1, tip + 22);
        break;
    }
    arrow.closeSubpath();
    return path.united(arrow);
}

void BalloonHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = bodyRect();
    const QPainterPath path = outline();

    p.setPen(QPen(QColor(120, 120, 90), 1));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(path);

    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics bfm(bold);
    // The text area is padded inside the body, with 2 px less padding at the top.
    const QRectF inner = body.adjusted(kPad, kPad - 2, -kPad, -kPad);
    p.setPen(QColor(30, 30, 30));
    p.setFont(bold);
    // The title is drawn on its baseline; the body text starts one bold line plus 4 px lower.
    p.drawText(inner.topLeft() + QPointF(0, bfm.ascent()), m_title);
    p.setFont(font());
    p.drawText(inner.adjusted(0, bfm.height() + 4, 0, 0), Qt::TextWordWrap, m_text);
}
