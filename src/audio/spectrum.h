#pragma once

#include "base/clock.h"
#include "spectrumanalyzer.h"
#include "spectrumfeed.h"

#include <QColor>
#include <QObject>

#include <vector>

// The live spectrum of the recording modules: what the logic of the display knows, apart
// from drawing (SpectrumView draws it). While shown it refreshes every kRefreshMs from
// whichever feed has new sound, the recorder's input taking precedence over playback;
// with no new sound the bars fall back to zero.
//
// Everything here runs on the user-interface thread except the feeds' push(), which
// belongs to the audio thread producing into that feed.
class Spectrum : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 40;
    static constexpr float kBarFall = 0.08f;  // per refresh
    static constexpr float kPeakFall = 0.02f; // per refresh

    explicit Spectrum(Clock &clock, QObject *parent = nullptr);

    // Shows (refreshing) or hides (bars cleared, no refreshing) the display.
    void Show(bool visible);
    bool isShown() const { return m_shown; }

    // Background (the main window's colour), bars (the skin's border colour) and the
    // falling peak marks (the skin's shadow colour).
    void SetColors(const QColor &background, const QColor &bars, const QColor &peaks);
    QColor backgroundColor() const { return m_background; }
    QColor barColor() const { return m_bars; }
    QColor peakColor() const { return m_peaks; }

    // The recorder's capture thread pushes what it records here.
    SpectrumFeed &inputFeed() { return m_input; }
    // The playback engine's audio thread pushes what it plays here.
    SpectrumFeed &playbackFeed() { return m_playback; }

    const SpectrumAnalyzer::Levels &levels() const { return m_levels; }
    const SpectrumAnalyzer::Levels &peaks() const { return m_peakLevels; }

    // Drops the bars to zero at once.
    void clear();
    // One refresh; the timer calls it.
    void refresh();

    Timer &refreshTimer() { return m_timer; }

signals:
    void shownChanged(bool shown);
    void colorsChanged();
    void levelsChanged();

private:
    Timer m_timer;
    bool m_shown = false;
    QColor m_background{Qt::white};
    QColor m_bars{Qt::darkGray};
    QColor m_peaks{Qt::black};
    SpectrumFeed m_input;
    SpectrumFeed m_playback;
    std::uint64_t m_seenInput = 0;
    std::uint64_t m_seenPlayback = 0;
    SpectrumAnalyzer m_analyzer;
    std::vector<float> m_block;
    SpectrumAnalyzer::Levels m_levels{};
    SpectrumAnalyzer::Levels m_peakLevels{};
};
