#pragma once
// What the index arbitrage accounting needs of its window and the session: quotes, the basket store
// and the two histories, the session's executions, order sending, the log and message center, and the
// value boxes and view buttons. Methods marked "any thread" may be called from a network thread.

#include <memory>
#include <string>
#include <vector>

class CBasketMan;
class CBasketQtyHistory;
class COrderSlippagePriceHistory;
class CIndexArbListItem;
struct CMsgExecution;
struct CMsgOrder;

struct INDEX_ARB_QUOTE {
    float bid = 0, ask = 0, last = 0;
    int bidSize = 0, askSize = 0;
};

class IIndexArbHost {
public:
    virtual ~IIndexArbHost() = default;
    // Any thread: the symbol's Level 1 (and last trade); false when the cache has no record.
    virtual bool GetQuote(const std::string& symbol, INDEX_ARB_QUOTE& out) = 0;
    virtual CBasketMan* GetBasketStore() = 0;
    virtual CBasketQtyHistory* GetQtyHistory() = 0;
    virtual COrderSlippagePriceHistory* GetSlippageHistory() = 0;
    // Interface thread: a copy of the session's executions in its map order.
    virtual std::vector<CMsgExecution> CopyExecutions() = 0;
    // Any thread: hands an order to the session.
    virtual void SendOrder(std::unique_ptr<CMsgOrder> order) = 0;
    virtual void WriteLog(const std::string& text) = 0;
    // Any thread: a line for the message center, which is not opened for it.
    virtual void AddStatusText(const std::string& text) = 0;
    // Any thread: a value box's text.
    virtual void SetBoxText(unsigned id, const std::string& text) = 0;
    // Any thread: the check state of a view button.
    virtual bool IsButtonChecked(unsigned id) = 0;
    // The Done list's selected items (the caller holds the Done list's lock).
    virtual std::vector<const CIndexArbListItem*> GetSelectedDoneItems() = 0;
};
