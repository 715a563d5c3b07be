#pragma once
// What the session asks of a personal stock sorter window: after a relogin its symbols are subscribed
// again (no rows added); after the trading data was erased its position columns are written again.

class IStockSorter {
public:
    virtual ~IStockSorter() = default;
    virtual void SubscribeSymbols(bool addRows) = 0;
    virtual void RefreshRows() = 0;
};
