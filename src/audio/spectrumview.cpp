/*
 * Draws a Spectrum as a child widget covering a panel: CreateDisplay sizes it to the panel and
 * installs it as the panel's event filter so every resize refits it, visibility follows
 * shownChanged, and colour or level changes schedule a repaint. Each band gets an integer slice of
 * the width, with a bar rising from the bottom and a thin peak mark above it.
 */
#include "spectrumview.h"

#include "spectrum.h"

#include <QEvent>
#include <QPainter>

SpectrumView *SpectrumView::CreateDisplay(Spectrum &spectrum, QWidget *panel)
{
    auto *view = new SpectrumView(spectrum, panel);
    view->setGeometry(panel->rect());
    panel->installEventFilter(view);
    return view;
}

SpectrumView::SpectrumView(Spectrum &spectrum, QWidget *parent)
    : QWidget(parent)
    , m_spectrum(&spectrum)
{
    // Allowed because paintEvent fills the whole rectangle before drawing anything.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setVisible(spectrum.isShown());
    connect(&spectrum, &Spectrum::shownChanged, this, &QWidget::setVisible);
    connect(&spectrum, &Spectrum::colorsChanged, this, qOverload<>(&QWidget::update));
    connect(&spectrum, &Spectrum::levelsChanged, this, qOverload<>(&QWidget::update));
}

bool SpectrumView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget *>(watched)->rect());
    return QWidget::eventFilter(watched, event);
}

void SpectrumView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_spectrum) {
        p.fillRect(rect(), palette().window());
        return;
    }
    p.fillRect(rect(), m_spectrum->backgroundColor());
    const auto &levels = m_spectrum->levels();
    const auto &peaks = m_spectrum->peaks();
    const int bands = int(levels.size());
    const int h = height();
    for (int b = 0; b < bands; ++b) {
        // Integer edges, so the bars tile the width without gaps creeping in.
        const int left = b * width() / bands;
        const int right = (b + 1) * width() / bands - kBarGap;
        // On a widget too narrow for the gap a band is skipped rather than drawn with zero or
        // negative width.
        if (right <= left)
            continue;
        const int bar = int(levels[std::size_t(b)] * float(h) + 0.5f);
        if (bar > 0)
            p.fillRect(QRect(left, h - bar, right - left, bar), m_spectrum->barColor());
        const int peak = int(peaks[std::size_t(b)] * float(h) + 0.5f);
        // The mark sits kPeakHeight tall just above the peak height, clamped to the top edge, so
        // at peak 1.0 it lies at y 0.
        if (peak > 0)
            p.fillRect(QRect(left, std::max(0, h - peak - kPeakHeight), right - left, kPeakHeight),
                       m_spectrum->peakColor());
    }
}
