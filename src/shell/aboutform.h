#pragma once

#include <QDialog>

class Clock;
class QLabel;
class Timer;

// The start-up window: borderless, 389 × 240, the spaced title, the version and a link.
// It closes itself 4000 ms after it is shown, always with the result OK, and is shown
// again from the help group of the navigation bar.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kShowMs = 4000;

    explicit TAboutForm(Clock &clock, QWidget *parent = nullptr);

    // Shows the window modally, centred over `area` (or the screen when null).
    int showModalOver(QWidget *area);

    Timer *closeTimer() const { return m_timer; }

public slots:
    void reject() override; // Escape or the close button: still OK

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Timer1Timer();

    Timer *m_timer;
    QLabel *m_titleLab;
    QLabel *m_versionLab;
};
