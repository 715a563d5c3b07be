/*
 * Hands copies of messages from pushing threads to one consumer. Push flattens the message into a
 * single heap block and links it onto a shared stack; Pop takes that whole stack at once and
 * serves it in arrival order from a list only the consumer touches. A flag and a semaphore wake
 * the consumer, which should call Wait, then Pop until it returns null, because several pushes may
 * share one wake-up. Popped nodes belong to the caller and go back through FreeNode.
 */
#include "protocol/LockFreeMSGQueue.h"

#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "protocol/CMessageBuffer.h"
#include "protocol/CMsgSymbolData.h"

LockFreeMSGQueue::~LockFreeMSGQueue()
{
    // Pop empties the consumer's list and then the shared stack, so no other thread may still be
    // using the queue here.
    while (LOCKFREE_MSG_NODE* node = Pop())
        FreeNode(node);
}

LOCKFREE_MSG_NODE* LockFreeMSGQueue::MakeNode(const CMessage* message, uint32_t value)
{
    if (message == nullptr)
        return nullptr;
    LOCKFREE_MSG_NODE* node = nullptr;
    if (message->type == M_SYMBOL_DATA) {
        const auto& source = *static_cast<const CMsgSymbolData*>(message);
        CMsgSymbolData copy;
        copy.CopyFrom(source);
        const SYMBOL_PACK_SWITCHES all;   // every switch on
        int32_t length = copy.GetDataSize(all);
        if (length <= 0)
            return nullptr;
        auto* memory = static_cast<uint8_t*>(::operator new(headerSize + static_cast<size_t>(length), std::nothrow));
        if (memory == nullptr)
            return nullptr;
        node = reinterpret_cast<LOCKFREE_MSG_NODE*>(memory);
        int32_t written = 0;
        if (!copy.Pack(reinterpret_cast<char*>(memory + headerSize), length, &written, all) || written <= 0) {
            ::operator delete(memory);
            return nullptr;
        }
        // The block was sized by GetDataSize, but the length readers see is what Pack really
        // wrote.
        node->length = static_cast<uint32_t>(written);
    } else if (message->type == M_CUSTOM_ORDER) {
        // A decoded custom order is an object: it travels in its packed form.
        CMessageBuffer codec;
        int32_t length = 0;
        std::unique_ptr<char[]> packed = codec.Pack(message, &length);
        if (!packed || length <= 0)
            return nullptr;
        auto* memory = static_cast<uint8_t*>(::operator new(headerSize + static_cast<size_t>(length), std::nothrow));
        if (memory == nullptr)
            return nullptr;
        std::memcpy(memory + headerSize, packed.get(), static_cast<size_t>(length));
        node = reinterpret_cast<LOCKFREE_MSG_NODE*>(memory);
        node->length = static_cast<uint32_t>(length);
    } else {
        // The copy below trusts the size field, so the message must really occupy that many bytes.
        if (message->size < kMessageHeaderSize)
            return nullptr;
        size_t length = static_cast<size_t>(message->size);
        auto* memory = static_cast<uint8_t*>(::operator new(headerSize + length, std::nothrow));
        if (memory == nullptr)
            return nullptr;
        std::memcpy(memory + headerSize, message, length);
        node = reinterpret_cast<LOCKFREE_MSG_NODE*>(memory);
        node->length = static_cast<uint32_t>(length);
    }
    node->link = nullptr;
    // Header and bytes share one allocation, so data stays valid until FreeNode and is never freed
    // separately.
    node->data = reinterpret_cast<uint8_t*>(node) + headerSize;
    node->value = value;
    return node;
}

void LockFreeMSGQueue::FreeNode(LOCKFREE_MSG_NODE* node)
{
    ::operator delete(static_cast<void*>(node));
}

bool LockFreeMSGQueue::Push(const CMessage* message)
{
    LOCKFREE_MSG_NODE* node = MakeNode(message, 0);
    if (node == nullptr)
        return false;
    LOCKFREE_MSG_NODE* head = m_head.load(std::memory_order_relaxed);
    do {
        // A failed exchange reloads head, so the link is set again on each try. The release order
        // makes the node's contents visible to Pop's acquire; once linked, the node may be freed
        // by the consumer at any moment.
        node->link = head;
    } while (!m_head.compare_exchange_weak(head, node, std::memory_order_release, std::memory_order_relaxed));
    // Release only on the change from "nothing waiting": the semaphore never counts past 1.
    if (!m_signalled.exchange(true, std::memory_order_acq_rel))
        m_semaphore.release();
    return true;
}

LOCKFREE_MSG_NODE* LockFreeMSGQueue::Pop()
{
    // Newer messages stay on the shared stack until the local list runs out, which keeps the
    // order: pushes A, B, C are found as C, B, A and relinked as A, B, C.
    if (m_local == nullptr) {
        LOCKFREE_MSG_NODE* taken = m_head.exchange(nullptr, std::memory_order_acquire);
        // Newest first as pushed: reverse into arrival order.
        while (taken != nullptr) {
            LOCKFREE_MSG_NODE* next = taken->link;
            taken->link = m_local;
            m_local = taken;
            taken = next;
        }
    }
    LOCKFREE_MSG_NODE* node = m_local;
    if (node != nullptr)
        m_local = node->link;
    return node;
}

bool LockFreeMSGQueue::Wait(uint32_t milliseconds)
{
    // True does not promise a message: a push that lands after the flag is cleared may be popped
    // in this round, leaving its signal for a Wait that finds nothing.
    if (!m_semaphore.try_acquire_for(std::chrono::milliseconds(milliseconds)))
        return false;
    // Cleared before the consumer pops, so a push after this point marks again.
    m_signalled.exchange(false, std::memory_order_acq_rel);
    return true;
}
