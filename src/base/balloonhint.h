#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <QList>
#include <QRect>

class Clock;
class Timer;

// Where a bubble goes: on one side of its target, whole inside the area it may use (the
// target's window), over as few other controls as can be, the preferred side first.
struct BalloonPlace
{
    enum class Side
    {
        Below,
        Above,
        Right,
        Left
    };
    QRect body; // the bubble with its pointer, in the same coordinates as the target
    Side side = Side::Below;
    int tip = 0; // where the pointer meets the target along the side it points from
};
BalloonPlace placeBalloon(const QRect &target, QSize size, const QRect &area, const QList<QRect> &controls,
                          BalloonPlace::Side preferred);

// Balloon hints: a small bubble with a title and a text that points at a spot on a control
// and disappears after 5000 ms. Windows show them through this interface so that tests
// can record them instead.
class Balloons
{
public:
    enum class Placement
    {
        BelowRight, // the bubble hangs below the spot, extending to the right
        AboveRight  // the bubble stands above the spot, extending to the right
    };

    virtual ~Balloons() = default;

    // Points at `spot` (in `anchor`'s coordinates); the bubble stays beside a small anchor
    // and inside its window, `placement` saying the side to try first.
    virtual void showAt(QWidget *anchor, QPoint spot, const QString &title, const QString &text,
                        Placement placement) = 0;
    virtual void hideBalloon() = 0;

    // The usual form: title "提示：", pointing one third of the control's width in from its
    // left edge, at its bottom edge.
    void showHint(QWidget *control, const QString &text);
};

class BalloonHint : public QWidget, public Balloons
{
    Q_OBJECT

public:
    static constexpr int kShowMs = 5000;

    explicit BalloonHint(Clock &clock, QWidget *parent = nullptr);

    void showAt(QWidget *anchor, QPoint spot, const QString &title, const QString &text,
                Placement placement) override;
    void hideBalloon() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QSize bodySize() const;
    QRectF bodyRect() const;
    QPainterPath outline() const;

    Timer *m_hideTimer;
    QString m_title;
    QString m_text;
    BalloonPlace::Side m_side = BalloonPlace::Side::Below;
    int m_tip = 0; // where the pointer meets the target, in the widget's coordinates
};
