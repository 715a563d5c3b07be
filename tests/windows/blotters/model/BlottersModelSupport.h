/*
 * Builds protocol records with known values and stands in for the window around a list, so that
 * the blotter models can be driven directly from a test. The Make functions return records by
 * value, setting only the fields they name and leaving the others as a new record has them.
 * RowsHost hands itself to both the rows and the position model, and its overrides free row data,
 * create rows, count changes and keep log lines.
 */
#pragma once
// Records and a row host for the blotter model tests.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "controls/model/CListRows.h"
#include "protocol/OrderRecords.h"
#include "windows/blotters/model/CPositionRows.h"

namespace blotterstest {

// The defaults describe a live order, 100 shares with none executed at status 1, so a test sets
// only the fields its case depends on. The text members are borrowed pointers that MakeOrder reads
// through std::string_view, so they must be non-null and stay valid until it returns.
struct ORDER_SPEC {
    const char* symbol = "MSFT";
    int32_t clientId = 1;
    int32_t serverId = 0;
    int32_t side = 1;
    int32_t shares = 100;
    int32_t executed = 0;
    int32_t status = 1;
    const char* reference = "";
    const char* tag = "T1";
    int32_t type = 2;
    int32_t route = 31;
    int32_t flags = 0;
    float price = 10.5f;
    float stop = 0;
};

inline CMsgOrder MakeOrder(const ORDER_SPEC& s)
{
    CMsgOrder o;
    o.SetSymbol(std::string_view(s.symbol));
    o.clientOrderId = s.clientId;
    o.serverId = s.serverId;
    // One spec value fills both ids; a case that needs them to differ has to change the returned
    // record.
    o.orderId = s.serverId;
    o.side = s.side;
    o.quantity = s.shares;
    o.executed = s.executed;
    o.status = s.status;
    SetField(o.reference, std::string_view(s.reference));
    SetField(o.waveId, std::string_view(s.tag));
    o.orderType = s.type;
    o.market = s.route;
    o.flags = s.flags;
    o.price = s.price;
    o.stopPrice = s.stop;
    return o;
}

inline CMsgPosition MakePosition(const char* symbol, int32_t shares, float price = 20.0f, double profit = 0)
{
    CMsgPosition p;
    p.SetSymbol(std::string_view(symbol));
    p.shares = shares;
    p.price = price;
    p.profit = profit;
    return p;
}

inline CMsgCancel MakeCancel(int32_t orderId, int32_t serverId, const char* symbol, int32_t status)
{
    CMsgCancel c;
    c.orderId = orderId;
    c.serverId = serverId;
    c.SetSymbol(std::string_view(symbol));
    c.status = status;
    return c;
}

inline CMsgReject MakeReject(int32_t kind, int32_t serverId, int32_t clientId, const char* reason,
                             const char* symbol = "MSFT")
{
    CMsgReject r;
    r.kind = kind;
    r.serverId = serverId;
    r.clientOrderId = clientId;
    r.SetSymbol(std::string_view(symbol));
    SetField(r.reason, std::string_view(reason));
    return r;
}

// An account record for every box: a loss closed, nothing open, shares traded and held.
inline CMsgAccount FilledAccount()
{
    CMsgAccount a;
    a.buyingPower = 1000;
    a.openingEquity = 250;
    a.closedProfit = -20;
    a.openProfit = 0;
    a.sharesTraded = 1500;
    a.openShares = 300;
    return a;
}

// An execution of 100 shares on route 31 at venue NSDQ, stamped at time 0.
inline CMsgExecution MakeExecution(int32_t id, const char* symbol, int32_t side, int32_t position, float price,
                                   const std::string& reference)
{
    CMsgExecution e;
    e.executionId = id;
    e.SetSymbol(std::string_view(symbol));
    e.side = side;
    // This is independent of the fixed quantity below, so a position of 0 can still come with 100
    // shares executed.
    e.positionSize = position;
    e.quantity = 100;
    e.price = price;
    e.market = 31;
    e.time = 0;
    SetField(e.venue, "NSDQ");
    SetField(e.reference, reference);
    return e;
}

// A list's rows with the list's part played by the test: rows are plain list rows, log lines are kept.
class RowsHost : public CListRowHooks, public IPositionRowsHost {
public:
    // Members are built in declaration order: rows first, because model takes it, then model, and
    // only then logLock, log and changes. Neither constructor may therefore call WriteLog or
    // RowsChanged.
    explicit RowsHost(int maxRows = CPositionRows::kMaxRows) : rows(*this), model(rows, *this, maxRows) {}
    // Clearing here runs the hooks while the members they use still exist; after this body,
    // changes, log and logLock are destroyed before rows.
    ~RowsHost() override { rows.DeleteAll(); }

    int CompareRows(void*, void*, int) override { return 0; }
    void DeleteRowData(void* data) override { CPositionRows::FreeData(data); }
    CListItem* NewRow() override { return new CListItem; }
    void RowsChanged(bool) override { ++changes; }
    void WriteLog(const std::string& line) override
    {
        std::lock_guard hold(logLock);
        log.push_back(line);
    }

    CListRows rows;
    CPositionRows model;
    std::mutex logLock;
    std::vector<std::string> log;
    std::atomic<int> changes{0};
};

}  // namespace blotterstest
