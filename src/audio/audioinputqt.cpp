/*
 * Implements the input-device interface on Qt Multimedia, giving each capture a thread of its own.
 * start finds the device by id, builds a QtCapture whose CaptureWorker is moved onto that thread,
 * and opens it with a blocking call. The worker picks a format and starts a QAudioSource writing
 * into a CaptureSink, which passes whole frames to the consumer on the capture thread. Control
 * calls from the user-interface thread are queued to the worker, and failed() combines the
 * worker's atomic flag with a fresh device lookup.
 */
#include "audioinputqt.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>

namespace {

std::optional<QAudioDevice> findDevice(const QByteArray &id)
{
    // Queries the system's list on every call, so a device unplugged since the last call is no
    // longer found.
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    const auto it = std::ranges::find_if(inputs, [&](const QAudioDevice &d) { return d.id() == id; });
    if (it == inputs.end())
        return std::nullopt;
    return *it;
}

// What we ask for; the device converts when it can, otherwise we take its own format and
// convert while recording.
QAudioFormat chooseFormat(const QAudioDevice &device)
{
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    return device.isFormatSupported(format) ? format : device.preferredFormat();
}

std::optional<InputFormat> toInputFormat(const QAudioFormat &format)
{
    InputFormat f;
    f.sampleRate = format.sampleRate();
    f.channels = format.channelCount();
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        f.sampleFormat = InputSampleFormat::UInt8;
        break;
    case QAudioFormat::Int16:
        f.sampleFormat = InputSampleFormat::Int16;
        break;
    case QAudioFormat::Int32:
        f.sampleFormat = InputSampleFormat::Int32;
        break;
    case QAudioFormat::Float:
        f.sampleFormat = InputSampleFormat::Float;
        break;
    default:
        // Sample formats with no InputSampleFormat counterpart, and formats InputFormat rejects,
        // give no result, which makes open() fail.
        return std::nullopt;
    }
    if (!f.isValid())
        return std::nullopt;
    return f;
}

// QAudioSource writes what it captures into this device, on the capture thread.
class CaptureSink final : public QIODevice
{
public:
    CaptureSink(const InputFormat &format, AudioInputConsumer &consumer)
        : m_format(format)
        , m_consumer(consumer)
    {
    }

protected:
    // The sink is only written to; reading reports an error.
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 frameBytes = m_format.bytesPerFrame();
        qint64 used = 0;
        // A frame split between two writes is put back together first.
        if (m_carried > 0) {
            // Example with 4-byte frames: 3 bytes carried and a 10-byte write take 1 byte here to
            // finish that frame, pass 2 whole frames from the next 8 bytes, and carry the last
            // byte.
            const qint64 need = std::min(frameBytes - m_carried, len);
            std::memcpy(m_carry.data() + m_carried, data, std::size_t(need));
            m_carried += need;
            used = need;
            if (m_carried < frameBytes)
                return len;
            m_consumer.consume(m_carry.data(), 1, m_format);
            m_carried = 0;
        }
        const qint64 frames = (len - used) / frameBytes;
        if (frames > 0)
            m_consumer.consume(data + used, frames, m_format);
        used += frames * frameBytes;
        const qint64 rest = len - used;
        std::memcpy(m_carry.data(), data + used, std::size_t(rest));
        m_carried = rest;
        // Every byte is reported as taken, so the source never sees a short write.
        return len;
    }

private:
    InputFormat m_format;
    AudioInputConsumer &m_consumer;
    std::array<char, 256> m_carry{};
    qint64 m_carried = 0;
};

// Lives on the capture thread; the capture calls into it with blocking or queued calls.
class CaptureWorker final : public QObject
{
public:
    CaptureWorker(const QAudioDevice &device, double volume, AudioInputConsumer &consumer)
        : m_device(device)
        , m_volume(volume)
        , m_consumer(consumer)
    {
    }

    bool open()
    {
        const QAudioFormat format = chooseFormat(m_device);
        const std::optional<InputFormat> input = toInputFormat(format);
        // A frame larger than the 256-byte carry buffer could not be held across writes, so such
        // formats are refused.
        if (!input || input->bytesPerFrame() > 256)
            return false;
        m_source = new QAudioSource(m_device, format, this);
        m_source->setVolume(m_volume);
        m_sink = new CaptureSink(*input, m_consumer);
        m_sink->setParent(this);
        m_sink->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        // Runs on the capture thread; the flag is atomic because failed() reads it from the
        // user-interface thread.
        QObject::connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && m_source->error() != QAudio::NoError)
                m_failed.store(true);
        });
        m_source->start(m_sink);
        // Fails when the source reports an error or has already stopped after start().
        return m_source->error() == QAudio::NoError && m_source->state() != QAudio::StoppedState;
    }

    void close()
    {
        if (m_source) {
            // Disconnected first, so that stopping the source here is not taken as a device
            // failure.
            m_source->disconnect(this);
            m_source->stop();
            delete m_source;
            m_source = nullptr;
        }
        // The sink goes after the source, which no longer writes into it once deleted.
        delete m_sink;
        m_sink = nullptr;
    }

    void suspend()
    {
        if (m_source)
            m_source->suspend();
    }
    void resume()
    {
        if (m_source)
            m_source->resume();
    }
    void setVolume(double volume)
    {
        if (m_source)
            m_source->setVolume(volume);
    }

    bool failed() const { return m_failed.load(); }

private:
    QAudioDevice m_device;
    double m_volume;
    AudioInputConsumer &m_consumer;
    QAudioSource *m_source = nullptr;
    CaptureSink *m_sink = nullptr;
    std::atomic<bool> m_failed{false};
};

class QtCapture final : public AudioCapture
{
public:
    QtCapture(const QAudioDevice &device, double volume, AudioInputConsumer &consumer)
        : m_deviceId(device.id())
        , m_worker(new CaptureWorker(device, volume, consumer))
    {
        m_thread.setObjectName(QStringLiteral("zv-capture"));
        m_worker->moveToThread(&m_thread);
        // Deletes the worker on its own thread once that thread's event loop has finished.
        QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread.start();
    }

    ~QtCapture() override
    {
        // Blocks until the worker has closed on its thread, so the consumer is not called after
        // the destructor returns; the thread then ends and the worker is deleted.
        QMetaObject::invokeMethod(
            m_worker, [w = m_worker] { w->close(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait(); // the worker is deleted on its way out
    }

    bool open()
    {
        bool ok = false;
        // Capturing ok by reference works because the blocking call returns only after the lambda
        // has run.
        QMetaObject::invokeMethod(
            m_worker, [&] { ok = m_worker->open(); }, Qt::BlockingQueuedConnection);
        return ok;
    }

    void suspend() override
    {
        // Queued without waiting; these calls reach the worker in the order they were made.
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->suspend(); });
    }
    void resume() override
    {
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->resume(); });
    }
    void setVolume(double volume) override
    {
        QMetaObject::invokeMethod(m_worker, [w = m_worker, volume] { w->setVolume(volume); });
    }
    // An unplugged microphone: PulseAudio kills the stream and Qt only logs it, but the device
    // leaves the list.
    bool failed() const override { return m_worker->failed() || !findDevice(m_deviceId); }

private:
    QByteArray m_deviceId;
    QThread m_thread;
    CaptureWorker *m_worker;
};

} // namespace

QList<AudioInputDevice> QtAudioInput::devices()
{
    QList<AudioInputDevice> out;
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        out.append({d.id(), d.description(), {d.description()}, true});
    return out;
}

bool QtAudioInput::probe(const AudioInputDevice &device)
{
    const std::optional<QAudioDevice> found = findDevice(device.id);
    if (!found)
        return false;
    // A short-lived source opened in the capture format and stopped again; nothing is kept.
    QAudioSource source(*found, chooseFormat(*found));
    QIODevice *io = source.start();
    const bool ok = io && source.error() == QAudio::NoError;
    source.stop();
    return ok;
}

std::unique_ptr<AudioCapture> QtAudioInput::start(const AudioInputDevice &device, int source, double volume,
                                                  AudioInputConsumer &consumer)
{
    Q_UNUSED(source); // a Qt device is its own only source
    const std::optional<QAudioDevice> found = findDevice(device.id);
    if (!found)
        return nullptr;
    auto capture = std::make_unique<QtCapture>(*found, volume, consumer);
    // When opening fails, the unique_ptr is destroyed here, which closes the worker and ends its
    // thread.
    if (!capture->open())
        return nullptr;
    return capture;
}
