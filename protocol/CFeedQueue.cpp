/*
 * Holds the pushing side of the ring and the drainer's wait for a claimed message. A slot's
 * sequence number tells its state: equal to a position, it is free for the pusher of that
 * position; one more, it is written and may be drained. Drain then stores the position plus
 * kCapacity, which frees the slot for the next round, so slot 5 goes 5, 6, 4101.
 */
#include "protocol/CFeedQueue.h"

#include <cstring>
#include <thread>

#include "platform/core/CpuPause.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

// Lets the mask stand for a remainder: position 4101 & 4095 is slot 5.
static_assert((CFeedQueue::kCapacity & (CFeedQueue::kCapacity - 1)) == 0);
static_assert(sizeof(CMsgLevel1) <= CFeedQueue::kMessageBytes && sizeof(CMsgLevel2) <= CFeedQueue::kMessageBytes &&
              sizeof(CMsgTrade) <= CFeedQueue::kMessageBytes);

CFeedQueue::CFeedQueue() : m_slots(std::make_unique<Slot[]>(kCapacity))
{
    for (std::size_t i = 0; i < kCapacity; ++i)
        m_slots[i].sequence.store(i, std::memory_order_relaxed);
}

// Push copies message.size bytes on the strength of this check, so 'message' must be the head of a
// whole record.
bool CFeedQueue::Fits(const CMessage& message)
{
    switch (message.type) {
    case M_LEVEL1: return message.size == static_cast<int32_t>(sizeof(CMsgLevel1));
    case M_LEVEL2: return message.size == static_cast<int32_t>(sizeof(CMsgLevel2));
    case M_TRADE: return message.size == static_cast<int32_t>(sizeof(CMsgTrade));
    default: return false;
    }
}

bool CFeedQueue::Push(const CMessage& message, int32_t kind)
{
    if (!Fits(message))
        return false;
    uint64_t position = m_enqueue.load(std::memory_order_relaxed);
    Slot* slot = nullptr;
    for (;;) {
        slot = &m_slots[position & (kCapacity - 1)];
        const uint64_t sequence = slot->sequence.load(std::memory_order_acquire);
        if (sequence == position) {
            // seq_cst: a pusher that then reads "nobody is draining" and a drainer that then reads
            // "nothing waiting" cannot both be wrong.
            if (m_enqueue.compare_exchange_weak(position, position + 1, std::memory_order_seq_cst,
                                                std::memory_order_relaxed))
                break;
        } else if (sequence < position) {
            return false;   // full: the slot still holds a message of the previous round
        } else {
            // Another pusher took this place first; try again from the current end.
            position = m_enqueue.load(std::memory_order_relaxed);
        }
    }
    slot->kind = kind;
    std::memcpy(slot->bytes, &message, static_cast<std::size_t>(message.size));
    // Must come last: the release makes kind and bytes visible to the acquire in WaitWritten.
    slot->sequence.store(position + 1, std::memory_order_release);
    return true;
}

// Spins briefly, then yields so that a pusher that lost its core can finish writing.
void CFeedQueue::WaitWritten(const Slot& slot, uint64_t position)
{
    for (int spins = 0; slot.sequence.load(std::memory_order_acquire) != position + 1; ++spins) {
        if (spins < 64)
            CpuPause();
        else
            std::this_thread::yield();
    }
}
