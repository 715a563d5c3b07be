#pragma once
// Hands items from exactly one producing thread to exactly one consuming thread without a lock.
//
// The list always holds at least one node: the one most recently consumed (at first a dummy). The producer
// appends behind the tail and frees every node before the consumer's head; the consumer only follows links
// and moves head. Publishing a link is a release, following it an acquire, so a popped value is always the
// one that was pushed.

#include <atomic>
#include <utility>

template <typename T>
class LockFreeQueue
{
public:
    LockFreeQueue()
    {
        Node* dummy = new Node();
        m_first = dummy;
        m_tail = dummy;
        m_head.store(dummy, std::memory_order_relaxed);
    }

    virtual ~LockFreeQueue()
    {
        Node* node = m_first;
        while (node != nullptr) {
            Node* next = node->next.load(std::memory_order_relaxed);
            delete node;
            node = next;
        }
    }

    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    // Producer only.
    void Push(const T& item) { Append(new Node(item)); }
    void Push(T&& item) { Append(new Node(std::move(item))); }

    // Consumer only: false when nothing is waiting.
    bool Pop(T& item)
    {
        Node* head = m_head.load(std::memory_order_relaxed);
        Node* next = head->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return false;
        // The value is taken before head moves on: once head has passed a node, the producer may free it.
        item = std::move(next->value);
        m_head.store(next, std::memory_order_release);
        return true;
    }

    // Nodes the list holds, the consumed one at head included (producer side; for tests and diagnostics).
    size_t NodeCount() const
    {
        size_t count = 0;
        for (Node* node = m_first; node != nullptr; node = node->next.load(std::memory_order_acquire))
            ++count;
        return count;
    }

private:
    struct Node
    {
        Node() = default;
        explicit Node(const T& v) : value(v) {}
        explicit Node(T&& v) : value(std::move(v)) {}
        T value{};
        std::atomic<Node*> next{nullptr};
    };

    void Append(Node* node)
    {
        m_tail->next.store(node, std::memory_order_release);
        m_tail = node;
        // Free what the consumer has passed; the node at head stays.
        Node* head = m_head.load(std::memory_order_acquire);
        while (m_first != head) {
            Node* next = m_first->next.load(std::memory_order_relaxed);
            delete m_first;
            m_first = next;
        }
    }

    Node* m_first;                // producer: oldest node still held
    Node* m_tail;                 // producer: newest node
    std::atomic<Node*> m_head;    // consumer: the node most recently consumed
};
