// Client: the session's own copies of this trader's orders, executions, cancels, positions and account,
// kept by the message handler (objectLock held) before a message is dispatched to the windows.

#include "session/Client.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"

#include "marketdata/CStockCache.h"
#include "platform/ui/DesktopServices.h"
#include "protocol/DataRecords.h"
#include "protocol/SymbolText.h"
#include "session/CBaseDlg.h"
#include "session/RecordCopies.h"
#include "session/SessionMessages.h"
#include "settings/ProfileSettings.h"

namespace {

// Turns each incoming order, execution, cancel, position and account message into the session's
// own records, and lets other threads copy them out. An order can open a zero-share position,
// position messages fill or remove it, and quotes re-mark it, each change in profit being carried
// into the account's openProfit. Executions and cancels are kept once per id, and repeats are
// reported to the caller. Most maps have their own lock, while the account record and locates rely
// on objectLock, which the handler already holds. Records are changed in place or replaced, so
// readers are given copies, never pointers.
std::string SymbolText(const CMessage& m)
{
    return std::string(m.Symbol());
}

bool IsOption(const CMessage& m)
{
    const std::string symbol = SymbolText(m);
    return IsOptionSymbol(symbol.c_str());
}

}  // namespace

void Client::OnOrder(const CMsgOrder& order)
{
    // Holds the latest state of every order that has a server id; id 0 would make unrelated orders
    // overwrite each other.
    if (order.serverId != 0) {
        CSingleLock lock(ordersLock);
        dayOrders[order.serverId] = order;
    }
    // Status 0 opens a zero-share position if the symbol has none, so the symbol is watched before
    // anything executes. The order itself is not added to openOrders here.
    if (order.status == 0) {
        CSingleLock lock(positionsLock);
        if (positions.find(order.Symbol()) == positions.end()) {
            auto empty = std::make_unique<CMsgPosition>();
            empty->SetSymbol(order.symbol);
            empty->shares = 0;
            const std::string symbol = SymbolText(order);
            positions.emplace(symbol, std::move(empty));
            symbolWatch.Add(symbol, CSymbolWatch::kPosition);
        }
    } else if (order.status == 3) {
        // An order ending with nothing executed takes the zero-share position away again. If
        // shares are held, the position stays.
        if (order.executed == 0) {
            CSingleLock lock(positionsLock);
            auto it = positions.find(order.Symbol());
            if (it != positions.end() && it->second->shares == 0) {
                symbolWatch.Remove(it->first, CSymbolWatch::kPosition);
                positions.erase(it);
            }
        }
        // The positions lock was released with the block above, so the two locks are never held
        // together here.
        CSingleLock lock(ordersLock);
        openOrders.erase(order.serverId);
    } else {
        bool added = false;
        {
            CSingleLock lock(ordersLock);
            auto it = openOrders.find(order.serverId);
            if (it != openOrders.end()) {
                *it->second = order;
            } else {
                openOrders.emplace(order.serverId, std::make_unique<CMsgOrder>(order));
                added = true;
            }
        }
        // Needed only on first sight of the server id, and done after ordersLock is released
        // because the call takes orderStateLock.
        if (added)
            SetExpiringOrderId(order.clientOrderId, order.serverId);
    }
    OnSmartOrderStatus(order);
}

// Finds the entry by the client's own id and stamps the server id on it. Only the first match is
// changed, and no match is no error.
void Client::SetExpiringOrderId(int32_t clientOrderId, int32_t serverId)
{
    std::lock_guard<std::mutex> lock(orderStateLock);
    for (CMsgOrder& entry : expiringOrders) {
        if (entry.clientOrderId == clientOrderId) {
            entry.serverId = serverId;
            return;
        }
    }
}

void Client::OnExecution(const CMsgExecution& execution, bool& duplicate)
{
    CSingleLock lock(executionsLock);
    // Inserted with a null record first, so one lookup both detects a repeat and reserves the
    // place; the record is copied only for a new id.
    auto [it, inserted] = executionsById.emplace(execution.executionId, nullptr);
    duplicate = !inserted;
    if (duplicate)
        return;
    it->second = std::make_unique<CMsgExecution>(execution);
    executionsBySmId.emplace(execution.serverId, execution.executionId);
    // Executions booked before ordersSent is set make no sound.
    if (ordersSent.load())
        PlayExecutionSound(execution.side);
    ExecutionBooked booked{*it->second};
    CWindowEvents::Publish(*this, booked);
}

// Each side from 1 to 4 has its own switch and file. Any other side, a switch that is off or an
// empty file name plays nothing.
void Client::PlayExecutionSound(int32_t side)
{
    const SETTINGS_STRINGS& t = settings->layout.trading;
    int32_t on = 0;
    const std::string* file = nullptr;
    switch (side) {
    case 1: on = t.useSoundFileBuy; file = &settings->soundFileBuy; break;
    case 2: on = t.useSoundFileSell; file = &settings->soundFileSell; break;
    case 3: on = t.useSoundFileShort; file = &settings->soundFileShort; break;
    case 4: on = t.useSoundFileCover; file = &settings->soundFileCover; break;
    default: return;
    }
    if (on && file && !file->empty())
        PlaySound(*file, SND_ASYNC | SND_FILENAME);
}

void Client::OnLocateExecution(const CMsgExecution& execution)
{
    if (execution.market != kLocateMarket)
        return;
    // One record per symbol adds up the quantities: locates of 300 and then 200 leave 500. The
    // other fields stay those of the first locate.
    auto it = executionsByKey.find(execution.Symbol());
    if (it != executionsByKey.end())
        it->second->quantity += execution.quantity;
    else
        executionsByKey.emplace(SymbolText(execution), std::make_unique<CMsgExecution>(execution));
}

// Keeps the first cancel for a server id. A later one leaves the record alone and sets duplicate.
void Client::OnCancel(const CMsgCancel& cancel, bool& duplicate)
{
    CSingleLock lock(cancelsLock);
    auto [it, inserted] = cancelsById.emplace(cancel.serverId, nullptr);
    duplicate = !inserted;
    if (inserted)
        it->second = std::make_unique<CMsgCancel>(cancel);
}

// Books a position message and moves the account's open profit by the difference from the old
// record. The message is not const because marking writes the computed profit into it, so the
// stored copy and the caller see the same figure.
void Client::OnPosition(CMsgPosition& position)
{
    const std::string symbol = SymbolText(position);
    const bool option = IsOption(position);
    if (position.shares != 0) {
        CSingleLock lock(positionsLock);
        auto it = positions.find(symbol);
        if (it == positions.end()) {
            // A new position has no earlier profit, so 0 is passed and its whole profit is added
            // to the account.
            if (!option && UpdatePositionPnl(position, false, 0) && accountRecord)
                Dispatch(accountRecord.get());
            positions.emplace(symbol, std::make_unique<CMsgPosition>(position));
            symbolWatch.Add(symbol, CSymbolWatch::kPosition);
        } else {
            if (option) {
                if (accountRecord) {
                    // An option is not marked from quotes here; the profit in the message is used.
                    // Only the difference is added, so the old record must be read before it is
                    // overwritten below.
                    accountRecord->openProfit += position.profit - it->second->profit;
                    Dispatch(accountRecord.get());
                }
            } else if (UpdatePositionPnl(position, true, it->second->profit) && accountRecord) {
                Dispatch(accountRecord.get());
            }
            *it->second = position;
        }
    } else {
        CSingleLock lock(positionsLock);
        auto it = positions.find(symbol);
        if (it != positions.end()) {
            // Takes out what the open position had contributed: with 50 kept and 0 in the closing
            // message, openProfit falls by 50.
            if (settings->layout.trading.pnlCalculation != 0 && accountRecord)
                accountRecord->openProfit += position.profit - it->second->profit;
            // The key is read from the entry, so the watch has to be removed before the erase.
            symbolWatch.Remove(it->first, CSymbolWatch::kPosition);
            positions.erase(it);
        }
    }
    {
        CSingleLock lock(flatPositionsLock);
        // A symbol leaves flatPositions once it has shares again; a message with zero shares adds
        // or updates it there.
        if (position.shares != 0) {
            flatPositions.erase(symbol);
        } else {
            auto it = flatPositions.find(symbol);
            if (it != flatPositions.end())
                *it->second = position;
            else
                flatPositions.emplace(symbol, std::make_unique<CMsgPosition>(position));
        }
    }
    RefreshLevel2Symbol(symbol);
}

// Values the position at the quote, stores the profit and adds the change to the account. Returns
// true only if the profit changed. Without a usable price and size on the closing side, bid for
// long and ask for short, nothing is touched.
bool Client::MarkPosition(CMsgPosition& position, const CMsgLevel1& quote, double oldProfit)
{
    const int32_t shares = position.shares;
    if ((shares > 0 && (quote.bidPrice == 0 || quote.bidSize == 0)) ||
        (shares < 0 && (quote.askPrice == 0 || quote.askSize == 0)))
        return false;
    const int32_t mode = settings->layout.trading.pnlCalculation;
    // Mode 2 marks at the midpoint, other modes at the closing side. For 100 shares with amount
    // 1000, bid 10.50 and ask 10.70, that gives a profit of 60 at the midpoint or 50 at the bid.
    double mark = mode == 2 ? (static_cast<double>(quote.bidPrice) + quote.askPrice) / 2.0
                            : static_cast<double>(shares > 0 ? quote.bidPrice : quote.askPrice);
    if (mark < 0)
        mark = 0;
    const double profit = shares * mark - position.amount;
    position.profit = profit;
    if (profit == oldProfit)
        return false;
    // Adding the difference keeps the other positions' share of the total: going from 20 to 50
    // adds 30.
    if (accountRecord)
        accountRecord->openProfit += profit - oldProfit;
    return true;
}

// On a miss it logs the reason, subscribes to the symbol so that a later call can succeed, and
// returns false.
bool Client::ReadLevel1ForPosition(const std::string& symbol, CMsgLevel1& quote)
{
    std::shared_ptr<CStockCache> cache = GetStockCacheRef();
    if (cache && cache->GetLevel1(symbol.c_str(), &quote))
        return true;
    char line[300];
    std::snprintf(line, sizeof(line), "Can't get Level1 for %s: %s", symbol.c_str(),
                  cache ? cache->GetErrorText().c_str() : "no market-data cache");
    WriteLog(line);
    Subscribe(symbol, nullptr, 0, 0);
    return false;
}

// The result tells OnPosition whether to send the account out again, not whether a profit was
// computed.
bool Client::UpdatePositionPnl(CMsgPosition& position, bool known, double oldProfit)
{
    const std::string symbol = SymbolText(position);
    CMsgLevel1 quote;
    // Outside regular hours, or with calculation off, the message's profit stands. A new position
    // still looks up its quote, so a missing one gets subscribed.
    if (!IsRegularHours() || settings->layout.trading.pnlCalculation == 0) {
        if (known)
            return true;
        return ReadLevel1ForPosition(symbol, quote);
    }
    if (!ReadLevel1ForPosition(symbol, quote))
        return false;
    return MarkPosition(position, quote, oldProfit);
}

bool Client::MarkPositionOnQuote(const CMsgLevel1& quote, CMsgPosition& out)
{
    if (!IsRegularHours() || settings->layout.trading.pnlCalculation == 0 || IsOption(quote))
        return false;
    // The kept record changes under its map's lock (readers on the interface thread take only that);
    // the caller gets a copy to show, so a disconnect's erase cannot pull the record from under it.
    CSingleLock lock(positionsLock);
    auto it = positions.find(quote.Symbol());
    if (it == positions.end())
        return false;
    CMsgPosition& kept = *it->second;
    // The old profit is passed by value, so it survives MarkPosition overwriting the same field.
    const bool changed = MarkPosition(kept, quote, kept.profit);
    // Filled even when the profit did not change, but left alone when there is no position.
    out = kept;
    return changed;
}

void Client::OnAccount(CMsgAccount& account)
{
    if (!accountRecord) {
        accountRecord = std::make_unique<CMsgAccount>(account);
        return;
    }
    // Saved first because the next line overwrites the whole record.
    const double kept = accountRecord->openProfit;
    *accountRecord = account;
    // While the session marks positions itself, its running openProfit outranks the server's. It
    // is also written back into the message, so whoever shows that message next agrees with the
    // record.
    if (IsRegularHours() && settings->layout.trading.pnlCalculation != 0) {
        accountRecord->openProfit = kept;
        account.openProfit = kept;
    }
}

// ---- readers (any thread) ----

bool Client::GetOpenOrder(int32_t serverId, CMsgOrder& out)
{
    CSingleLock lock(ordersLock);
    auto it = openOrders.find(serverId);
    if (it == openOrders.end())
        return false;
    out = *it->second;
    return true;
}

std::vector<CMsgOrder> Client::GetOpenOrders()
{
    return CopyRecords(ordersLock, openOrders);
}

std::vector<CMsgOrder> Client::GetDayOrders()
{
    CSingleLock lock(ordersLock);
    std::vector<CMsgOrder> out;
    out.reserve(dayOrders.size());
    for (const auto& [id, order] : dayOrders)
        out.push_back(order);
    return out;
}

bool Client::GetPosition(const std::string& symbol, CMsgPosition& out)
{
    CSingleLock lock(positionsLock);
    auto it = positions.find(symbol);
    if (it == positions.end())
        return false;
    out = *it->second;
    return true;
}

// Uses objectLock, as the account record has no lock of its own. Before the first account message
// it returns false and leaves out unchanged.
bool Client::GetAccountRecord(CMsgAccount& out)
{
    CSingleLock lock(objectLock);
    if (!accountRecord)
        return false;
    out = *accountRecord;
    return true;
}

// Counts distinct execution ids, since repeats are never added.
size_t Client::GetExecutionCount()
{
    CSingleLock lock(executionsLock);
    return executionsById.size();
}

size_t Client::GetCancelCount()
{
    CSingleLock lock(cancelsLock);
    return cancelsById.size();
}
