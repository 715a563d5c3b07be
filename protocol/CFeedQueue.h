#pragma once
// Copies of small market-data messages (Level 1, Level 2, trades) handed from any number of feeding
// threads to whichever thread holds the lock that handles them: a bounded ring, no allocation, no lock.
// A feeder that finds the handler busy leaves its message here and goes back to its socket instead of
// queueing on the lock; the holder handles these before it lets the lock go.
//
// Any thread may push; only one thread at a time may drain (the caller guarantees it, e.g. by holding
// the handler's lock). Messages of one pushing thread come out in the order it pushed them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "protocol/CMessage.h"

class CFeedQueue {
public:
    static constexpr std::size_t kCapacity = 4096;   // a power of two
    static constexpr std::size_t kMessageBytes = 72; // the largest message that travels here

    CFeedQueue();
    CFeedQueue(const CFeedQueue&) = delete;
    CFeedQueue& operator=(const CFeedQueue&) = delete;

    // Whether the message may travel here: one of the types above, exactly its record's size.
    static bool Fits(const CMessage& message);

    // False when the ring is full or the message does not fit; the caller then handles it itself.
    bool Push(const CMessage& message, int32_t kind);

    // Drainer only: hands waiting messages to handle(CMessage*, int kind), oldest first, until none is
    // left or `most` were handled; returns how many. A message whose pusher has claimed its place but
    // not yet written it is waited for. A drainer that must let others in between (a lock's waiters)
    // drains in bounded batches.
    template <class Handle>
    std::size_t Drain(Handle&& handle, std::size_t most = SIZE_MAX)
    {
        std::size_t handled = 0;
        uint64_t position = m_dequeue.load(std::memory_order_relaxed);
        while (handled < most) {
            // The claimed end is read once per batch: pushers write its line on every claim.
            uint64_t end = m_enqueue.load(std::memory_order_seq_cst);
            if (position == end)
                break;
            if (end - position > most - handled)
                end = position + (most - handled);
            for (; position != end; ++position, ++handled) {
                // The slots were written on other cores: asking for the ones a few places ahead now
                // overlaps their transfer with this message's handling.
                if (end - position > kPrefetchAhead)
                    Prefetch(m_slots[(position + kPrefetchAhead) & (kCapacity - 1)]);
                Slot& slot = m_slots[position & (kCapacity - 1)];
                WaitWritten(slot, position);
                handle(reinterpret_cast<CMessage*>(slot.bytes), slot.kind);
                slot.sequence.store(position + kCapacity, std::memory_order_release);
                m_dequeue.store(position + 1, std::memory_order_relaxed);
            }
        }
        return handled;
    }

    // Positions in the stream of messages: the end of what pushers have claimed so far (any thread),
    // and how far the drainers have come (the drainer, or a thread ordered after the last drainer).
    uint64_t Claimed() const { return m_enqueue.load(std::memory_order_seq_cst); }
    uint64_t Drained() const { return m_dequeue.load(std::memory_order_relaxed); }

    // How many messages wait or are being written (any thread; a hint that may change at once).
    std::size_t Waiting() const
    {
        const uint64_t claimed = m_enqueue.load(std::memory_order_relaxed);
        const uint64_t drained = m_dequeue.load(std::memory_order_relaxed);
        return claimed > drained ? static_cast<std::size_t>(claimed - drained) : 0;
    }

    // True when nothing is waiting or being written (any thread; ordered after its own earlier stores).
    bool Empty() const
    {
        return m_enqueue.load(std::memory_order_seq_cst) == m_dequeue.load(std::memory_order_seq_cst);
    }

private:
    struct alignas(64) Slot {
        std::atomic<uint64_t> sequence{0};
        int32_t kind = 0;
        alignas(8) unsigned char bytes[kMessageBytes];
    };
    static void WaitWritten(const Slot& slot, uint64_t position);
    static void Prefetch(const Slot& slot)
    {
        static_assert(sizeof(Slot) == 128);
        __builtin_prefetch(&slot);
        __builtin_prefetch(reinterpret_cast<const char*>(&slot) + 64);
    }
    static constexpr uint64_t kPrefetchAhead = 4;

    std::unique_ptr<Slot[]> m_slots;
    alignas(64) std::atomic<uint64_t> m_enqueue{0};
    alignas(64) std::atomic<uint64_t> m_dequeue{0};
};
