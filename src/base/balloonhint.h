#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QString>
#include <QWidget>

class Clock;
class Timer;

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

    // Points at `spot` (in `anchor`'s coordinates).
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
    QPainterPath outline() const;

    Timer *m_hideTimer;
    QString m_title;
    QString m_text;
    Placement m_placement = Placement::BelowRight;
    int m_tipX = 0; // where the pointer meets the spot, in the widget's coordinates
};
