#include "audiosink.h"

#include "devicefeed.h"
#include "mixer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <memory>
#include <vector>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#endif

namespace {

constexpr int kBytesPerFrame = Mixer::kChannels * int(sizeof(std::int16_t));
// How often the audio thread tops up the device's buffer.
constexpr int kFeedMs = 5;
// What stays queued while nothing plays: two feeds' worth, so one late feed leaves no gap.
constexpr int kIdleMs = 2 * kFeedMs;

// Qt's thread priorities do not reach the scheduler on Linux (its normal policy has one
// priority), so on a busy machine the feed, and the sound library's own I/O thread that
// carries what it writes to the sound server, can wait longer than the device holds. Ask
// for the real-time round-robin policy at a low priority for both, as sound servers do for
// theirs; where that is not allowed they keep the normal policy.
void raiseToRealTime()
{
#ifdef Q_OS_LINUX
    sched_param param{};
    param.sched_priority = std::max(1, sched_get_priority_min(SCHED_RR) + 4);
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);
    // PulseAudio's client library names its I/O thread "threaded-ml".
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "threaded-ml")
            sched_setscheduler(pid_t(task.toInt()), SCHED_RR, &param);
    }
#endif
}

} // namespace

// Lives on the audio thread and owns everything the device touches there. Push mode: a
// timer tops the sink's buffer up with whatever it has room for. (Qt's pull mode asks in
// fixed 20 ms pieces and stalls when a small buffer's pre-buffering mark is not a whole
// number of pieces.)
class DeviceOutputWorker : public QObject
{
    Q_OBJECT

public:
    std::atomic<std::int64_t> taken{0};
    std::atomic<std::int64_t> played{0};

    bool open(const QAudioDevice &device, PcmSource *source, int bufferMs, bool sounding)
    {
        QAudioFormat format;
        format.setSampleRate(Mixer::kSampleRate);
        format.setChannelCount(Mixer::kChannels);
        format.setSampleFormat(QAudioFormat::Int16);
        m_sink = new QAudioSink(device, format, this);
        m_sink->setBufferSize(Mixer::kSampleRate * bufferMs / 1000 * kBytesPerFrame);
        connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError && !m_closing)
                emit failed();
            // The sink only turns idle on its own when the device ran dry: the feed
            // writes all the time, silence included.
            if (state == QAudio::IdleState && m_wasActive && m_feed)
                m_feed->deviceRanDry();
            if (state == QAudio::ActiveState)
                m_wasActive = true;
        });
        m_io = m_sink->start();
        if (!m_io || m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            close();
            return false;
        }
        raiseToRealTime();
        m_buffer.resize(std::size_t(std::max<qsizetype>(m_sink->bufferSize(), 1 << 16)));
        m_feed = std::make_unique<DeviceFeed>(*source, int(m_sink->bufferSize() / kBytesPerFrame),
                                              Mixer::kSampleRate * kIdleMs / 1000);
        m_feed->setSounding(sounding);
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(kFeedMs);
        connect(m_timer, &QTimer::timeout, this, &DeviceOutputWorker::feed);
        m_timer->start();
        feed();
        return true;
    }

    // Any thread.
    void setSounding(bool sounding)
    {
        if (m_feed)
            m_feed->setSounding(sounding);
    }

    void close()
    {
        m_closing = true;
        delete m_timer;
        m_timer = nullptr;
        if (m_sink) {
            m_sink->stop();
            delete m_sink;
            m_sink = nullptr;
        }
        m_io = nullptr;
        m_feed.reset();
        m_closing = false;
        m_wasActive = false;
    }

    void feed()
    {
        if (!m_sink || !m_io || !m_feed)
            return;
        const qsizetype room = m_sink->bytesFree() / kBytesPerFrame * kBytesPerFrame;
        if (std::size_t(room) > m_buffer.size())
            m_buffer.resize(std::size_t(room)); // only if the device grew its buffer
        const int frames =
            m_feed->feed(int(room / kBytesPerFrame), reinterpret_cast<std::int16_t *>(m_buffer.data()));
        if (frames > 0)
            m_io->write(m_buffer.data(), qint64(frames) * kBytesPerFrame);
        const std::int64_t nowTaken = taken.fetch_add(frames, std::memory_order_relaxed) + frames;
        // What the sound server still holds for the device is what it has not asked for.
        const int queued = m_feed->queuedFrames(int(room / kBytesPerFrame)) + frames;
        played.store(std::max(played.load(std::memory_order_relaxed), nowTaken - queued),
                     std::memory_order_relaxed);
    }

signals:
    void failed();

private:
    std::unique_ptr<DeviceFeed> m_feed;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    QTimer *m_timer = nullptr;
    std::vector<char> m_buffer;
    bool m_closing = false;
    bool m_wasActive = false;
};

DeviceOutput::DeviceOutput(int bufferMs, QObject *parent)
    : AudioOutput(parent)
    , m_bufferMs(bufferMs)
{
    m_thread.setObjectName(QStringLiteral("audio output"));
}

DeviceOutput::~DeviceOutput()
{
    stop();
}

bool DeviceOutput::start(PcmSource *source)
{
    stop();
    if (QMediaDevices::audioOutputs().isEmpty())
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    m_deviceName = device.description();
    m_deviceId = device.id();

    m_thread.start(QThread::TimeCriticalPriority);
    m_worker = new DeviceOutputWorker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &DeviceOutputWorker::failed, this, &AudioOutput::failed, Qt::QueuedConnection);
    bool opened = false;
    const int bufferMs = m_bufferMs;
    const bool sounding = m_sounding;
    QMetaObject::invokeMethod(
        m_worker, [&] { opened = m_worker->open(device, source, bufferMs, sounding); },
        Qt::BlockingQueuedConnection);
    if (!opened)
        stop();
    return opened;
}

void DeviceOutput::stop()
{
    if (!m_worker)
        return;
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->close(); }, Qt::BlockingQueuedConnection);
    // The worker is deleted on its own thread as that thread finishes.
    m_thread.quit();
    m_thread.wait();
    m_worker = nullptr;
}

void DeviceOutput::setActive(bool active)
{
    if (active == m_sounding)
        return;
    m_sounding = active;
    if (!m_worker)
        return;
    DeviceOutputWorker *worker = m_worker;
    worker->setSounding(active);
    // A new sound goes to the device now rather than at the next feed.
    if (active)
        QMetaObject::invokeMethod(
            worker, [worker] { worker->feed(); }, Qt::QueuedConnection);
}

bool DeviceOutput::deviceListed() const
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool DeviceOutput::deviceGone() const
{
    return m_worker && QMediaDevices::defaultAudioOutput().id() != m_deviceId;
}

std::int64_t DeviceOutput::framesTaken() const
{
    return m_worker ? m_worker->taken.load(std::memory_order_relaxed) : 0;
}

std::int64_t DeviceOutput::framesPlayed() const
{
    return m_worker ? m_worker->played.load(std::memory_order_relaxed) : 0;
}

#include "audiosink.moc"
