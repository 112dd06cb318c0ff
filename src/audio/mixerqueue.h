#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// A bounded queue for one producer thread and one consumer thread, without locks: what
// the audio thread uses to hand finished sounds back to the user-interface thread.
template <typename T, std::size_t N> class SpscQueue
{
    static_assert(N > 1 && (N & (N - 1)) == 0, "capacity must be a power of two");

public:
    // Producer only. False when full.
    bool push(const T &value)
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head - m_tail.load(std::memory_order_acquire) == N)
            return false;
        m_items[head & (N - 1)] = value;
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer only. False when empty.
    bool pop(T &value)
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire))
            return false;
        value = m_items[tail & (N - 1)];
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, N> m_items{};
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
};
