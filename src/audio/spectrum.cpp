/*
 * Runs the logic of the live spectrum: a Timer on the given Clock calls refresh() while shown,
 * refresh() picks the feed whose written count moved since the last look, analyses its newest
 * samples and lets bars and peak marks fall by fixed steps toward the new levels. levelsChanged is
 * emitted only when some value actually changes.
 */
#include "spectrum.h"

#include <algorithm>

Spectrum::Spectrum(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_timer(clock, kRefreshMs)
    , m_block(SpectrumAnalyzer::kFftSize)
{
    connect(&m_timer, &Timer::timeout, this, &Spectrum::refresh);
}

void Spectrum::Show(bool visible)
{
    if (visible == m_shown)
        return;
    m_shown = visible;
    if (visible) {
        // Sound that arrived while hidden is old news.
        m_seenInput = m_input.written();
        m_seenPlayback = m_playback.written();
        m_timer.start();
    } else {
        m_timer.stop();
        clear();
    }
    emit shownChanged(visible);
}

void Spectrum::SetColors(const QColor &background, const QColor &bars, const QColor &peaks)
{
    m_background = background;
    m_bars = bars;
    m_peaks = peaks;
    emit colorsChanged();
}

void Spectrum::clear()
{
    // The signal goes out only if something was non-zero, so hiding an idle display causes no
    // repaint.
    const bool wasClear = std::ranges::all_of(m_levels, [](float v) { return v == 0.0f; }) &&
                          std::ranges::all_of(m_peakLevels, [](float v) { return v == 0.0f; });
    m_levels.fill(0.0f);
    m_peakLevels.fill(0.0f);
    if (!wasClear)
        emit levelsChanged();
}

void Spectrum::refresh()
{
    const std::uint64_t input = m_input.written();
    const std::uint64_t playback = m_playback.written();
    // Input wins when both feeds moved; both seen counters are still updated, so playback heard
    // during recording is not analysed later as new.
    SpectrumFeed *source = input != m_seenInput         ? &m_input
                           : playback != m_seenPlayback ? &m_playback
                                                        : nullptr;
    m_seenInput = input;
    m_seenPlayback = playback;

    // With no new sound target stays all zero and bars decay: a full bar reaches 0 after 13
    // refreshes (1 / 0.08), about 520 ms at 40 ms each.
    SpectrumAnalyzer::Levels target{};
    if (source) {
        const int n = source->latest(m_block.data(), int(m_block.size()));
        target = m_analyzer.analyse(m_block.data(), n, source->sampleRate());
    }
    bool changed = false;
    for (std::size_t b = 0; b < target.size(); ++b) {
        // A bar jumps up at once but falls at most kBarFall per refresh; the peak mark never sits
        // below its bar and falls more slowly.
        const float level = std::max(target[b], std::max(0.0f, m_levels[b] - kBarFall));
        const float peak = std::max(level, std::max(0.0f, m_peakLevels[b] - kPeakFall));
        changed = changed || level != m_levels[b] || peak != m_peakLevels[b];
        m_levels[b] = level;
        m_peakLevels[b] = peak;
    }
    if (changed)
        emit levelsChanged();
}
