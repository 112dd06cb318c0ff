#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class QThread;

// The program's one synthesizer: espeak-ng keeps one state per process and is not safe to
// call from two threads, so every piece of speech the program makes (reading aloud, the
// recordings of the learner's words) runs as a task on this service's single thread, in
// order, urgent tasks first.
//
// Threads: post() and run() from any thread but the speech thread; tasks run on the speech
// thread and must not wait for the user-interface thread.
class SpeechService
{
public:
    // The program's instance, started on first use; it stops when the application object is
    // destroyed.
    static SpeechService &instance();

    SpeechService();
    ~SpeechService();
    SpeechService(const SpeechService &) = delete;
    SpeechService &operator=(const SpeechService &) = delete;

    // Queues a task. Something the learner waits for (reading aloud) is urgent and goes
    // before the background work.
    void post(std::function<void()> task, bool urgent = false);
    // Runs a task and waits for its end.
    void run(const std::function<void()> &task);
    // Ends the thread after the task it runs; queued tasks are dropped.
    void stop();

    bool onSpeechThread() const;

private:
    void loop();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_urgent;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    QThread *m_thread = nullptr;
};
