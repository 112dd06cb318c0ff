/*
 * Runs every queued task on one dedicated thread. post appends a task to the urgent or the normal
 * queue under m_mutex and wakes the thread. loop takes urgent tasks before normal ones and runs
 * each outside the lock. run posts an urgent task and blocks until it signals its end, and stop
 * sets m_stopping, drops both queues and joins the thread. The shared instance sits behind a
 * static pointer with its own mutex, and a Qt post routine destroys it.
 */
#include "speechservice.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <memory>

namespace {

std::unique_ptr<SpeechService> &shared()
{
    static std::unique_ptr<SpeechService> service;
    return service;
}

std::mutex &sharedLock()
{
    static std::mutex lock;
    return lock;
}

void stopShared()
{
    std::lock_guard lock(sharedLock());
    // Destroying the service stops and joins its thread.
    shared().reset();
}

} // namespace

SpeechService &SpeechService::instance()
{
    std::lock_guard lock(sharedLock());
    if (!shared()) {
        shared() = std::make_unique<SpeechService>();
        // The thread must end while Qt is still there.
        if (QCoreApplication::instance())
            qAddPostRoutine(stopShared);
    }
    return *shared();
}

SpeechService::SpeechService()
{
    // Started in the constructor, so the instance accepts tasks at once.
    m_thread = QThread::create([this] { loop(); });
    m_thread->setObjectName(QStringLiteral("speech"));
    m_thread->start(QThread::LowPriority);
}

SpeechService::~SpeechService()
{
    stop();
    // Deleted only after stop has joined it.
    delete m_thread;
}

void SpeechService::post(std::function<void()> task, bool urgent)
{
    {
        std::lock_guard lock(m_mutex);
        // Once stopping, new tasks are dropped without notice.
        if (m_stopping)
            return;
        (urgent ? m_urgent : m_tasks).push_back(std::move(task));
    }
    m_wake.notify_one();
}

void SpeechService::run(const std::function<void()> &task)
{
    // A task calling run would otherwise wait for the very thread that must run it, so the task
    // runs inline.
    if (onSpeechThread()) {
        task();
        return;
    }
    // Shared ownership keeps the flag and condition alive for the queued task even when run
    // returns early on stop.
    auto done = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto finished = std::make_shared<bool>(false);
    post(
        [task, done, finished] {
            task();
            std::lock_guard lock(done->first);
            *finished = true;
            done->second.notify_all();
        },
        true);
    std::unique_lock lock(done->first);
    // A stop drops the task unrun: look at the flag now and then.
    while (!done->second.wait_for(lock, std::chrono::milliseconds(50), [&] { return *finished; })) {
        std::lock_guard state(m_mutex);
        if (m_stopping)
            return;
    }
}

void SpeechService::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        m_urgent.clear();
        m_tasks.clear();
    }
    m_wake.notify_all();
    // From the speech thread itself the join is skipped, since a thread cannot wait for its own
    // end.
    if (m_thread && m_thread != QThread::currentThread())
        m_thread->wait();
}

bool SpeechService::onSpeechThread() const
{
    return QThread::currentThread() == m_thread;
}

void SpeechService::loop()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            // The predicate covers spurious wakeups and returns at once if work was queued before
            // the wait.
            m_wake.wait(lock, [this] { return m_stopping || !m_urgent.empty() || !m_tasks.empty(); });
            if (m_stopping)
                return;
            auto &queue = m_urgent.empty() ? m_tasks : m_urgent;
            task = std::move(queue.front());
            queue.pop_front();
        }
        // Runs unlocked, so a task can post further tasks.
        task();
    }
}
