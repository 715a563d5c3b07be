#pragma once
// When the loopback server read each order, by client order id. The order-path benchmarks stop their
// clock at an order's arrival, and time their floor (a bare blocking socket writing the same order
// record to the same reader) against the same table.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class CLoopbackServer;

class COrderArrivals {
public:
    // Notes ids 1 .. slots - 1; other ids are ignored.
    explicit COrderArrivals(size_t slots) : m_at(slots) {}

    // Takes over the server's order handler: every order record read is stamped (Ticks) before anything
    // else. The server must be stopped before this table goes.
    void Install(CLoopbackServer& server);

    // Spins until the order with that id has arrived; false after 5 seconds, or at once for an id the
    // table does not hold.
    bool Wait(int32_t id) const
    {
        if (id <= 0 || static_cast<size_t>(id) >= m_at.size())
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_at[static_cast<size_t>(id)].load(std::memory_order_acquire) == 0)
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        return true;
    }
    // The arrival stamp of that id (0: not yet).
    int64_t At(int32_t id) const { return m_at[static_cast<size_t>(id)].load(); }

    // The floor: clears the table, then writes `count` orders (ids 1 .. count) one at a time on a
    // blocking TCP_NODELAY socket of its own to `port` on 127.0.0.1, each timed from just before its
    // write to its arrival, in microseconds. Stops at the first write or arrival that fails.
    std::vector<double> Floor(int port, int count);

private:
    std::vector<std::atomic<int64_t>> m_at;
};
