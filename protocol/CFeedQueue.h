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
        // Read once: handle() may touch anything, so the member would be read again per message.
        Slot* const slots = m_slots.get();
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
                    Prefetch(slots[(position + kPrefetchAhead) & (kCapacity - 1)]);
                Slot& slot = slots[position & (kCapacity - 1)];
                WaitWritten(slot, position);
                handle(reinterpret_cast<CMessage*>(slot.bytes), slot.kind);
                slot.sequence.store(position + kCapacity, std::memory_order_release);
                m_dequeue.store(position + 1, std::memory_order_relaxed);
            }
        }
        if (Waiting() <= kCapacity / 2)
            WakeSleepers();
        return handled;
    }

    // A feeder that found the ring full sleeps while stillWait() holds, woken by a drainer once half
    // of the ring is free (the drain does that) or by WakeSleepers. stillWait() reads only atomics
    // that the waker writes before it wakes. A timed sleep instead overslept by hundreds of
    // microseconds on a loaded machine: the drainer emptied the ring meanwhile and let the lock go.
    template <class StillWait>
    void SleepWhile(StillWait&& stillWait)
    {
        m_sleepers.fetch_add(1, std::memory_order_seq_cst);
        for (;;) {
            const uint32_t round = m_wakeRound.load(std::memory_order_seq_cst);
            if (!stillWait())
                break;
            m_wakeRound.wait(round, std::memory_order_seq_cst);
        }
        m_sleepers.fetch_sub(1, std::memory_order_relaxed);
    }

    // Wakes the feeders in SleepWhile, if any (any thread, after it changed what they wait on).
    void WakeSleepers()
    {
        // A read-modify-write, not a load: either it sees a sleeper that counted itself in, or that
        // sleeper's count comes after it and so sees what this thread changed before (no lost wake-up).
        if (m_sleepers.fetch_add(0, std::memory_order_seq_cst) == 0)
            return;
        m_wakeRound.fetch_add(1, std::memory_order_seq_cst);
        m_wakeRound.notify_all();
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
    // Feeders asleep in SleepWhile, and the count of wake-ups they wait on: read by the drainer once
    // per drain, written only when a feeder sleeps.
    alignas(64) std::atomic<uint32_t> m_sleepers{0};
    std::atomic<uint32_t> m_wakeRound{0};
};
