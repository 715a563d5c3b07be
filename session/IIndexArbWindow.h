#pragma once
// What the session asks of the index arbitrage window (type 170) besides the base window's calls: a copy
// of each new execution for its queue, right before the session posts it WM_INDEX_ARB_EXECUTION (3025).
// Network thread, under the session's locks; the window only appends under its queue's lock.

struct CMsgExecution;

class IIndexArbWindow {
public:
    virtual ~IIndexArbWindow() = default;
    virtual void QueueExecution(const CMsgExecution& execution) = 0;
};
