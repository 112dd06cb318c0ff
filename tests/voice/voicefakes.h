#pragma once

#include "fakesoundplay.h"

#include <QHash>

// The fake player, with what the pronunciation lessons need on top: the generation of each
// player's last analysis, and pictures that show where the sound is.
class WaveSoundPlay : public FakeSoundPlay
{
public:
    quint64 AnalyseWave(int player, int columns, int maxWidth) override
    {
        const quint64 generation = FakeSoundPlay::AnalyseWave(player, columns, maxWidth);
        lastGeneration[player] = generation;
        return generation;
    }
    WavePicture RenderWave(int player, int width, int height) const override
    {
        ++renders;
        WavePicture picture;
        picture.image = QImage(width, height, QImage::Format_RGB32);
        picture.image.fill(background.value(player, 0xffffffu));
        picture.width = std::min(width, naturalWidth);
        return picture;
    }

    void SetWaveColours(int player, QRgb back, QRgb) override { background[player] = back; }

    // The last analysis asked of `player` has ended.
    void finishAnalysis(int player, int width = 120)
    {
        emit WaveAnalysisStop(player, width, lastGeneration.value(player));
    }

    QHash<int, quint64> lastGeneration;
    QHash<int, QRgb> background;
    int naturalWidth = 120;
    mutable int renders = 0;
};
