#pragma once

#include <QPointer>
#include <QWidget>

class Spectrum;

// Draws the live spectrum inside a module's spectrum panel: bars in the bar colour with
// peak marks over the background colour. It follows the panel's size and the spectrum's
// Show(): hidden while the spectrum is hidden. User-interface thread.
class SpectrumView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPeakHeight = 2;
    static constexpr int kBarGap = 1;

    // Creates the display as a child of `panel`, covering it.
    static SpectrumView *CreateDisplay(Spectrum &spectrum, QWidget *panel);

    explicit SpectrumView(Spectrum &spectrum, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<Spectrum> m_spectrum;
};
