/*
 * Collects one recording in memory: consume() converts each device block into m_pcm through a
 * RecordingConverter, passes the newly added frames on to the spectrum feed and publishes the
 * frame count, and take() flushes the converter and hands the whole buffer over, leaving the
 * capture empty.
 */
#include "recordingcapture.h"

#include "spectrumfeed.h"

#include <utility>

RecordingCapture::RecordingCapture(int sampleRate, int channels, SpectrumFeed *feed)
    : m_feed(feed)
{
    m_pcm.sampleRate = sampleRate;
    m_pcm.channels = channels;
    m_pcm.samples.reserve(std::size_t(sampleRate) * std::size_t(channels) * kReserveSeconds);
}

void RecordingCapture::consume(const void *data, std::int64_t frames, const InputFormat &format)
{
    if (!format.isValid() || frames <= 0)
        return;
    // A converter exists only after the first valid block; any change of rate, channel count or
    // sample format first flushes the old converter's held-back frame into the buffer, so no sound
    // is lost at the switch.
    const InputFormat *current = m_converter ? &m_converter->inputFormat() : nullptr;
    if (!current || current->sampleRate != format.sampleRate || current->channels != format.channels ||
        current->sampleFormat != format.sampleFormat) {
        if (m_converter)
            m_converter->flush(m_pcm.samples);
        m_converter.emplace(format, m_pcm.sampleRate, m_pcm.channels);
    }

    const std::size_t before = m_pcm.samples.size();
    m_converter->convert(data, frames, m_pcm.samples);
    const std::size_t added = m_pcm.samples.size() - before;
    if (m_feed && added > 0)
        m_feed->push(m_pcm.samples.data() + before, std::int64_t(added) / m_pcm.channels, m_pcm.channels,
                     m_pcm.sampleRate);
    m_frames.store(m_pcm.frames(), std::memory_order_release);
}

PcmBuffer RecordingCapture::take()
{
    if (m_converter)
        m_converter->flush(m_pcm.samples);
    PcmBuffer out = std::move(m_pcm);
    out.samples.shrink_to_fit();
    // A moved-from vector is valid but unspecified, so it is emptied before consume() appends
    // again.
    m_pcm.samples.clear();
    m_frames.store(0, std::memory_order_release);
    return out;
}
