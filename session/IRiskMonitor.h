#pragma once
// What the session asks of an open risk monitor (type 1035): other traders' order-side messages are
// handed over here on the network thread. The window copies the message into its lock-free queue and
// returns at once; its own timer reads the queue on the interface thread.

struct CMessage;

class IRiskMonitor {
public:
    virtual ~IRiskMonitor() = default;
    // Any thread; the message lives for the call only.
    virtual void QueueMessage(const CMessage* message) = 0;
};
