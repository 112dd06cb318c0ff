/*
 * Synthesizes the program's effect sounds in memory and packs each as a 16-bit mono WAV at
 * kSampleRate. all() starts each sound with a buffer of silence. The voice functions bell, knock,
 * buzz and tick add their samples into that buffer at given start times and grow it when a voice
 * runs past its end. toWav then normalizes the mix, fades its end and writes the header. Every
 * value comes from fixed numbers and a fixed noise seed, so each run produces the same bytes.
 */
#include "effectsounds.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using Signal = std::vector<double>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Sets only the minimum length of a sound, because voices resize the buffer only when they run
// past its end. For example, a 30 ms tick laid on 0.05 s of silence leaves a 20 ms quiet tail.
Signal silence(double seconds)
{
    return Signal(size_t(seconds * EffectSounds::kSampleRate), 0.0);
}

// A struck bell or glass: a few inharmonic partials, each dying away faster than the one
// below it, behind a 3 ms attack that keeps the onset from clicking.
void bell(Signal &out, double at, double frequency, double length, double gain, double decay = 6.0)
{
    // Each row is {frequency ratio, amplitude}, and the ratio also scales the decay. With decay 6
    // the second partial dies as exp(-12 t) and the fourth as exp(-25.2 t).
    static constexpr double kPartials[][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.01, 0.12}, {4.2, 0.06}};
    const size_t start = size_t(at * EffectSounds::kSampleRate);
    const size_t count = size_t(length * EffectSounds::kSampleRate);
    // Voices add into shared samples, so the buffer only grows. A bell starting at 0.09 s and
    // lasting 0.5 s stretches it to at least 0.59 s, which is 26019 samples.
    out.resize(std::max(out.size(), start + count), 0.0);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / EffectSounds::kSampleRate;
        // The attack ramps linearly from 0 to 1 over the first 3 ms, which is about 132 samples.
        const double attack = std::min(1.0, t / 0.003);
        double value = 0.0;
        for (const auto &partial : kPartials)
            value += partial[1] * std::exp(-decay * partial[0] * t) *
                     std::sin(kTwoPi * frequency * partial[0] * t);
        out[start + i] += gain * attack * value;
    }
}

// A soft wooden knock: a sine with a quick downward bend and a fast decay.
void knock(Signal &out, double at, double frequency, double length, double gain)
{
    const size_t start = size_t(at * EffectSounds::kSampleRate);
    const size_t count = size_t(length * EffectSounds::kSampleRate);
    out.resize(std::max(out.size(), start + count), 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / EffectSounds::kSampleRate;
        // The pitch falls linearly by 15% across the knock, so G4 at 392 Hz ends near 333 Hz.
        const double f = frequency * (1.0 - 0.15 * std::min(1.0, t / length));
        // The phase is accumulated sample by sample instead of being computed as f·t. This way the
        // falling frequency never makes the waveform jump.
        phase += kTwoPi * f / EffectSounds::kSampleRate;
        const double attack = std::min(1.0, t / 0.004);
        out[start + i] += gain * attack * std::exp(-9.0 * t) * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    }
}

// A buzzer: a band-limited sawtooth with a tremolo, for "time is up".
void buzz(Signal &out, double at, double frequency, double length, double gain, int harmonics = 9)
{
    const size_t start = size_t(at * EffectSounds::kSampleRate);
    const size_t count = size_t(length * EffectSounds::kSampleRate);
    out.resize(std::max(out.size(), start + count), 0.0);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / EffectSounds::kSampleRate;
        double value = 0.0;
        // Summing sin(k·ωt)/k up to a fixed harmonic count gives a sawtooth with nothing above
        // harmonics × frequency. At 110 Hz with 9 harmonics, the top partial is 990 Hz.
        for (int k = 1; k <= harmonics; ++k)
            value += std::sin(kTwoPi * frequency * k * t) / k;
        // The envelope rises over 10 ms and falls over the last 80 ms, reaching exactly 0 at
        // length.
        const double envelope = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.08);
        // The amplitude swings between 0.5 and 1.0 seven times a second.
        const double tremolo = 0.75 + 0.25 * std::sin(kTwoPi * 7.0 * t);
        out[start + i] += gain * envelope * tremolo * value;
    }
}

// A short tick: a burst of filtered noise from a fixed seed, so the file never changes.
void tick(Signal &out, double at, double gain)
{
    const size_t start = size_t(at * EffectSounds::kSampleRate);
    const size_t count = size_t(0.03 * EffectSounds::kSampleRate);
    out.resize(std::max(out.size(), start + count), 0.0);
    // The seed restarts on every call, so every tick is the same burst of noise.
    quint32 seed = 0x2545F491u;
    double low = 0.0;
    for (size_t i = 0; i < count; ++i) {
        // This is a linear congruential step; the 32-bit unsigned wrap-around serves as its
        // modulus.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits of the state are scaled into the range [-1, 1).
        const double noise = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
        // A one-pole low-pass filter softens the noise before it is mixed with the 2600 Hz tone.
        low += 0.35 * (noise - low);
        const double t = double(i) / EffectSounds::kSampleRate;
        // The envelope has fallen to about 0.0014 by the end of the 30 ms burst.
        const double envelope = std::exp(-220.0 * t);
        out[start + i] += gain * envelope * (0.6 * low + 0.5 * std::sin(kTwoPi * 2600.0 * t));
    }
}

// The signal is taken by value so its own copy can be scaled in place.
QByteArray toWav(Signal signal)
{
    // Peak at -3 dBFS and a short fade at the end, so no sound ends in a click.
    double peak = 1e-9;
    // Because peak starts at 1e-9 instead of 0, the division below stays finite for an all-zero
    // signal.
    for (double v : signal)
        peak = std::max(peak, std::abs(v));
    // The fade covers the last 10 ms, which is 441 samples, or the whole signal when it is
    // shorter.
    const size_t fade = std::min(signal.size(), size_t(0.01 * EffectSounds::kSampleRate));
    for (size_t i = 0; i < signal.size(); ++i) {
        signal[i] *= 0.708 / peak;
        const size_t fromEnd = signal.size() - i;
        // The factor (fromEnd − 1)/fade runs from (fade − 1)/fade down to exactly 0 on the last
        // sample.
        if (fromEnd <= fade)
            signal[i] *= double(fromEnd - 1) / double(fade);
    }

    // Each mono sample takes two bytes. A 0.92 s sound of 40572 samples gives 81144 data bytes.
    const quint32 dataBytes = quint32(signal.size() * 2);
    // A 44-byte RIFF header comes before the samples. The RIFF size of 36 + dataBytes is the file
    // length minus the 8 bytes of the "RIFF" tag and the size field.
    QByteArray wav(44 + int(dataBytes), '\0');
    char *p = wav.data();
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, p + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, p + at); };
    memcpy(p, "RIFF", 4);
    put32(4, 36 + dataBytes);
    memcpy(p + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, EffectSounds::kSampleRate);
    // The byte rate is the sample rate times 2 bytes per mono frame. Block align (2) and bits per
    // sample (16) follow.
    put32(28, EffectSounds::kSampleRate * 2);
    put16(32, 2);
    put16(34, 16);
    memcpy(p + 36, "data", 4);
    put32(40, dataBytes);
    for (size_t i = 0; i < signal.size(); ++i)
        put16(44 + int(i) * 2, quint16(qint16(std::lround(std::clamp(signal[i], -1.0, 1.0) * 32767.0))));
    return wav;
}

// Equal-tempered pitches used below.
constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, C6 = 1046.50, E6 = 1318.51, G6 = 1567.98,
                 A6 = 1760.00, G4 = 392.00, D4 = 293.66;

} // namespace

namespace EffectSounds {

// Every sound is built afresh on each call, and its length is set by its latest-ending voice. For
// example, pass has four 0.7 s bells started 0.1 s apart, so it lasts 1.0 s.
QList<Sound> all()
{
    QList<Sound> sounds;

    Signal ok = silence(0.1);
    bell(ok, 0.0, E6, 0.45, 0.6);
    bell(ok, 0.09, A6, 0.5, 0.7);
    sounds.append(
        {QStringLiteral("ok.wav"), QStringLiteral("right answer, word saved, conversion done"), toWav(ok)});

    Signal no = silence(0.1);
    knock(no, 0.0, G4, 0.22, 0.8);
    knock(no, 0.16, D4, 0.3, 0.9);
    sounds.append({QStringLiteral("no.wav"), QStringLiteral("wrong answer"), toWav(no)});

    Signal click = silence(0.05);
    tick(click, 0.0, 1.0);
    sounds.append(
        {QStringLiteral("click.wav"), QStringLiteral("picture puzzle: a tile chosen"), toWav(click)});

    Signal fail = silence(0.1);
    knock(fail, 0.0, 180.0, 0.28, 1.0);
    // Two knocks start together at 180 and 270 Hz, a 3:2 ratio. The higher one is quieter and
    // shorter.
    knock(fail, 0.0, 270.0, 0.2, 0.3);
    sounds.append(
        {QStringLiteral("fail.wav"), QStringLiteral("picture puzzle: tiles that do not match"), toWav(fail)});

    Signal wrong = silence(0.1);
    buzz(wrong, 0.0, 110.0, 0.35, 0.8);
    // The second buzz starts after a 70 ms gap, a little lower and longer than the first.
    buzz(wrong, 0.42, 98.0, 0.5, 0.8);
    sounds.append({QStringLiteral("WRONG.wav"), QStringLiteral("games: time is up"), toWav(wrong)});

    Signal pass = silence(0.1);
    const double arpeggio[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i)
        bell(pass, 0.1 * i, arpeggio[i], 0.7, 0.5, 4.0);
    sounds.append({QStringLiteral("pass.wav"), QStringLiteral("games: a round or page passed"), toWav(pass)});

    Signal pair = silence(0.05);
    const double sparkle[] = {C6, E6, G6};
    for (int i = 0; i < 3; ++i)
        bell(pair, 0.055 * i, sparkle[i], 0.25, 0.45, 12.0);
    sounds.append({QStringLiteral("OK.wav"), QStringLiteral("word matching: a pair matched"), toWav(pair)});

    Signal miss = silence(0.05);
    // Two buzzes about 14 Hz apart sound together, so they beat. The pair at 0.15 s repeats this a
    // step lower.
    buzz(miss, 0.0, 233.08, 0.12, 0.5, 5);
    buzz(miss, 0.0, 246.94, 0.12, 0.5, 5);
    buzz(miss, 0.15, 220.0, 0.14, 0.5, 5);
    buzz(miss, 0.15, 207.65, 0.14, 0.5, 5);
    sounds.append({QStringLiteral("Fail.wav"), QStringLiteral("word matching: not a pair"), toWav(miss)});

    Signal win = silence(0.1);
    const double fanfare[] = {G4, C5, E5, G5};
    for (int i = 0; i < 4; ++i)
        bell(win, 0.12 * i, fanfare[i], 0.35, 0.5, 5.0);
    // A four-note chord enters at 0.55 s over the fanfare's tail and lasts 1.2 s, so Win runs to
    // 1.75 s.
    for (double note : {C5, E5, G5, C6})
        bell(win, 0.55, note, 1.2, 0.35, 2.2);
    sounds.append({QStringLiteral("Win.wav"), QStringLiteral("word matching: game won"), toWav(win)});

    return sounds;
}

} // namespace EffectSounds
