#pragma once
// The risk monitor's queue of wire messages: any number of threads push copies of messages, one consumer
// (the window's timer) takes everything waiting at once, in arrival order. Push and pop take no lock: the
// list is an atomic last-in-first-out chain that the consumer takes whole and reverses.
//
// The "something is waiting" mark stands for a semaphore of maximum count 1: pushes while it is set
// change nothing, so it says that something waits, not how much.

#include <atomic>
#include <cstdint>
#include <semaphore>

#include "protocol/CMessage.h"

struct LOCKFREE_MSG_NODE
{
    LOCKFREE_MSG_NODE* link;
    uint8_t* data;      // the message, right behind this header
    uint32_t length;    // bytes of data
    uint32_t value;     // 0 for pushed messages
};

class LockFreeMSGQueue
{
public:
    LockFreeMSGQueue() = default;
    ~LockFreeMSGQueue();

    LockFreeMSGQueue(const LockFreeMSGQueue&) = delete;
    LockFreeMSGQueue& operator=(const LockFreeMSGQueue&) = delete;

    // Any thread: copies the message (type 102 in its serialised form). The caller keeps its message.
    // False when no node could be made; then nothing is pushed and the mark is left alone.
    bool Push(const CMessage* message);

    // A node holding a copy of the message: header and data in one allocation. Null on failure.
    LOCKFREE_MSG_NODE* MakeNode(const CMessage* message, uint32_t value);
    static void FreeNode(LOCKFREE_MSG_NODE* node);

    // Consumer: the next node in arrival order, or null. The caller frees it with FreeNode.
    LOCKFREE_MSG_NODE* Pop();
    // Consumer: waits until something was pushed (true) or the time is up (false), clearing the mark.
    bool Wait(uint32_t milliseconds);
    bool IsSignalled() const { return m_signalled.load(std::memory_order_acquire); }

    const uint32_t headerSize = sizeof(LOCKFREE_MSG_NODE);

private:
    std::atomic<LOCKFREE_MSG_NODE*> m_head{nullptr};   // pushed, newest first
    LOCKFREE_MSG_NODE* m_local = nullptr;              // consumer: taken, oldest first
    std::atomic<bool> m_signalled{false};
    std::binary_semaphore m_semaphore{0};
};
