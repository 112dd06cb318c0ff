#include "balloonhint.h"

#include "clock.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
constexpr int kArrow = 14; // height of the pointer
constexpr int kPad = 10;
constexpr int kMaxTextWidth = 320;
} // namespace

void Balloons::showHint(QWidget *control, const QString &text)
{
    if (!control)
        return;
    showAt(control, QPoint(control->width() / 3, control->height()), QStringLiteral("提示："), text,
           Placement::BelowRight);
}

BalloonHint::BalloonHint(Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_hideTimer(new Timer(clock, kShowMs, this))
{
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
    const QRect textRect = fm.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, m_text);
    const int w = std::max(textWidth, bfm.horizontalAdvance(m_title) + 4) + 2 * kPad + 2;
    const int h = bfm.height() + 4 + textRect.height() + 2 * kPad;
    return {std::max(w, 120), h};
}

void BalloonHint::showAt(QWidget *anchor, QPoint spot, const QString &title, const QString &text,
                         Placement placement)
{
    if (!anchor)
        return;
    m_title = title;
    m_text = text;
    m_placement = placement;
    const QSize body = bodySize();
    resize(body.width(), body.height() + kArrow);

    const QPoint target = anchor->mapToGlobal(spot);
    // The pointer sits a little in from the bubble's left edge.
    m_tipX = 24;
    QPoint topLeft(target.x() - m_tipX,
                   placement == Placement::BelowRight ? target.y() : target.y() - height());
    if (const QScreen *screen = anchor->screen()) {
        const QRect avail = screen->availableGeometry();
        const int shift = std::max(0, topLeft.x() + width() - avail.right());
        topLeft.rx() -= shift;
        m_tipX += shift;
    }
    move(topLeft);
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    show();
    raise();
    update();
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

QPainterPath BalloonHint::outline() const
{
    const bool below = m_placement == Placement::BelowRight;
    const QRectF body = below ? QRectF(0.5, kArrow + 0.5, width() - 1, height() - kArrow - 1)
                              : QRectF(0.5, 0.5, width() - 1, height() - kArrow - 1);
    QPainterPath path;
    path.addRoundedRect(body, 8, 8);
    QPainterPath arrow;
    const qreal tip = m_tipX;
    if (below) {
        arrow.moveTo(tip, 0.5);
        arrow.lineTo(tip + 8, kArrow + 1);
        arrow.lineTo(tip + 22, kArrow + 1);
    } else {
        arrow.moveTo(tip, height() - 0.5);
        arrow.lineTo(tip + 8, height() - kArrow - 1);
        arrow.lineTo(tip + 22, height() - kArrow - 1);
    }
    arrow.closeSubpath();
    return path.united(arrow);
}

void BalloonHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool below = m_placement == Placement::BelowRight;
    const QRectF body = below ? QRectF(0.5, kArrow + 0.5, width() - 1, height() - kArrow - 1)
                              : QRectF(0.5, 0.5, width() - 1, height() - kArrow - 1);
    const QPainterPath path = outline();

    p.setPen(QPen(QColor(120, 120, 90), 1));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(path);

    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics bfm(bold);
    const QRectF inner = body.adjusted(kPad, kPad - 2, -kPad, -kPad);
    p.setPen(QColor(30, 30, 30));
    p.setFont(bold);
    p.drawText(inner.topLeft() + QPointF(0, bfm.ascent()), m_title);
    p.setFont(font());
    p.drawText(inner.adjusted(0, bfm.height() + 4, 0, 0), Qt::TextWordWrap, m_text);
}
