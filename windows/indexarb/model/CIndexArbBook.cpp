/*
 * Turns the session's orders, cancels, rejects and executions into four lists (working orders,
 * fills, net exposure, waves) and the totals shown in the window's boxes. An order updates or adds
 * a working row; an execution is queued and later passes through the fill list, the net exposure
 * row and the wave row, after which UpdateNetPositions works out the positions of the whole pass.
 * Price ticks revalue the same rows without changing share counts. Each list has its own lock, and
 * where they nest, the net exposure lock is taken before the wave lock; baskets are copied out of
 * their store so that its lock is released before quotes or list rows are touched.
 */
#include "windows/indexarb/model/CIndexArbBook.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "foundation/PriceText.h"
#include "marketdata/BasketTime.h"
#include "marketdata/CBasketMan.h"
#include "marketdata/CBasketQtyHistory.h"
#include "marketdata/CBasketWaveSetMap.h"
#include "marketdata/COrderSlippagePriceHistory.h"
#include "marketdata/FormHelpers.h"
#include "marketdata/OrderVocabulary.h"
#include "protocol/CUserMessage.h"
#include "protocol/NameTables.h"
#include "windows/indexarb/model/IndexArbIds.h"
#include "windows/indexarb/model/IndexArbKeys.h"

namespace {

// The part of a wave's target still to fill (-1 without a target), worked out apart from the int range.
float RemainingFraction(int32_t target, int32_t executed)
{
    // A target of 200 with 50 filled gives 0.75; 250 filled gives -0.25, so a negative result can
    // also mean more was filled than planned.
    return target != 0 ? static_cast<float>(static_cast<double>(target) - executed) / static_cast<float>(target) : -1.0f;
}

// A snapshot of one basket, so that callers can go on working after the store's lock is released.
// The carry factors start at 1, which leaves a position unscaled.
struct BASKET_COPY {
    bool exists = false;
    std::string name;
    std::string index;
    double ratio = 0;
    int32_t indexShares = 0;
    int priceBasis = CBasket::kPriceBasisNotSet;
    BASKET_TIME expiration;
    double carrySell = 1, carryBuy = 1, carryMean = 1;
    std::vector<std::pair<std::string, double>> symbols;
};

// A missing store or basket gives a copy with exists false. The symbols are copied only on
// request, as most callers need just the head fields; without them BasketPosition finds no leg and
// gives 0. A symbol without a share record is kept with quantity 0.
BASKET_COPY CopyBasket(CBasketMan* store, const std::string& name, bool withSymbols)
{
    BASKET_COPY copy;
    if (!store)
        return copy;
    std::lock_guard hold(store->Lock());
    CBasket* basket = store->FindBasket(name);
    if (!basket)
        return copy;
    copy.exists = true;
    copy.name = basket->m_strName;
    copy.index = basket->m_strIndex;
    copy.ratio = basket->m_dRatio;
    copy.indexShares = basket->m_nIndexShares;
    copy.priceBasis = basket->m_nPriceBasis;
    copy.expiration = basket->m_dtExpiration;
    copy.carrySell = basket->m_dCarrySell;
    copy.carryBuy = basket->m_dCarryBuy;
    copy.carryMean = basket->m_dCarryMean;
    if (withSymbols)
        for (const auto& [symbol, shares] : basket->m_mapSymbols)
            copy.symbols.emplace_back(symbol, shares ? shares->dQuantity : 0.0);
    return copy;
}

std::string Printf(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// The four lock pointers are dereferenced here, so each must be set before the book is built.
CIndexArbBook::CIndexArbBook(IIndexArbHost& host, const INDEX_ARB_LOCKS& locks)
    : m_host(host), m_done(*locks.done), m_pending(*locks.pending), m_net(*locks.net), m_waves(*locks.wave)
{
}

CIndexArbBook::~CIndexArbBook() = default;

BASKET_FACTS CIndexArbBook::Facts(const std::string& basket)
{
    const BASKET_COPY copy = CopyBasket(m_host.GetBasketStore(), basket, false);
    BASKET_FACTS facts;
    facts.exists = copy.exists;
    facts.ratio = copy.ratio;
    facts.index = copy.index;
    return facts;
}

void CIndexArbBook::SetDoneWave(const std::string& wave)
{
    // The wave name is guarded by the fill list's lock and has none of its own; GetDoneWave takes
    // the same lock and returns a copy.
    std::lock_guard hold(m_done.Lock());
    m_strDoneWave = wave;
}

std::string CIndexArbBook::GetDoneWave() const
{
    std::lock_guard hold(m_done.Lock());
    return m_strDoneWave;
}

// ---------------------------------------------------------------- order responses

void CIndexArbBook::OnOrder(const CMsgOrder& order)
{
    // The client order id decides the path: a known one updates its row and stops, an unknown one
    // goes on to the wave entry and a new row.
    auto item = std::make_unique<CIndexArbListItem>(order);
    {
        std::lock_guard hold(m_pending.Lock());
        if (CIndexArbListItem* existing = m_pending.FindByClientID(order.clientOrderId)) {
            if (order.serverId != 0) {
                // The totals come first, because they subtract what the row still holds.
                // UpdatePendingItem then overwrites the row or removes it, after which the pointer
                // must not be used. That call takes the same lock again, so the lock has to be
                // recursive.
                UpdateOpenTotals(*item, existing);
                UpdatePendingItem(*existing, order);
            }
            return;
        }
    }
    const std::string basketId(FieldText(order.basketId));
    const std::string wave(FieldText(order.waveId));
    const BASKET_COPY basket = CopyBasket(m_host.GetBasketStore(), basketId, false);
    if (basket.exists) {
        int quantity = 0;
        // The stored quantity is taken for the first order of a wave and the session mark is then
        // set, so the other legs add 0. With a stored quantity of 10 and 50 orders, the wave row
        // receives 10 once and not 500.
        if (CBasketQtyHistory* history = m_host.GetQtyHistory(); history && history->GetSessionQty(wave) == 0) {
            quantity = history->GetQty(wave);
            history->SetSessionQty(wave, 1);
        }
        if (CBasketMan* store = m_host.GetBasketStore()) {
            std::lock_guard hold(store->Lock());
            if (CBasket* b = store->FindBasket(basketId))
                b->GetEffectivePrice(wave);
        }
        AddWaveEntry(true, basket.name, wave, order.side, quantity);
    }
    UpdateOpenTotals(*item, nullptr);
    item->m_strAccount = std::string(FieldText(order.account));
    // An order that arrives with status 3 gets no row, just as UpdatePendingItem drops a listed
    // row on that status.
    if (order.status == 3)
        return;
    m_pending.AddItem(std::move(item));
}

void CIndexArbBook::UpdatePendingItem(CIndexArbListItem& row, const CMsgOrder& order)
{
    std::lock_guard hold(m_pending.Lock());
    // A filled order (executed at or above quantity) or one with status 3 leaves the list.
    // RemoveItem ends the row's life there, so the method must return before the assignments
    // below.
    if (order.executed >= order.quantity || order.status == 3) {
        m_pending.RemoveItem(row);
        return;
    }
    m_pending.SetOrderID(row, order.serverId);
    // Subtracted in 64 bits and then passed through HeldShares, so an extreme quantity cannot
    // overflow the row's field.
    row.m_nRemaining = HeldShares(static_cast<int64_t>(order.quantity) - order.executed);
    row.m_nExecuted = order.executed;
    row.m_nShares = order.quantity;
    row.m_fOrderPrice = order.price;
    row.m_nTime = WireTimeNow();
    row.m_strText = std::string(FieldText(order.destination));
    m_pending.m_bChanged = true;
}

void CIndexArbBook::OnCancelResponse(const CMsgCancel& cancel)
{
    if (cancel.status != 3)
        return;
    // The other statuses change nothing. The parked replacement goes out before the cancelled row
    // is taken off the list; where none is parked, the call simply returns false.
    SendReplaceIfApplicable(cancel.serverId);
    m_pending.RemoveByOrderID(cancel.serverId);
}

std::string CIndexArbBook::RejectText(const CMsgReject& reject)
{
    // Kind 2 on symbol ABC with the reason "Too late" reads "REJ CANCEL ABC reason = Too late".
    // Kinds other than 1 and 2 read OTHER.
    const char* kind = reject.kind == 1 ? "ORDER " : reject.kind == 2 ? "CANCEL " : "OTHER ";
    return std::string("REJ ") + kind + std::string(reject.Symbol()) + " reason = " + std::string(FieldText(reject.reason));
}

void CIndexArbBook::OnReject(const CMsgReject& reject)
{
    const std::string text = RejectText(reject);
    // The reject is reported in the status text and the log; the rows and the parked replacements
    // stay as they are.
    m_host.AddStatusText(text);
    m_host.WriteLog(text);
}

void CIndexArbBook::ParkReplacement(int32_t smId, std::unique_ptr<CMsgOrder> order)
{
    std::lock_guard hold(m_csReplace);
    // Keyed by the server id of the order being cancelled, the id OnCancelResponse looks up. A
    // second replacement for the same id takes the place of the first, which is destroyed. The
    // pointer must not be null, since sending reads through it.
    m_replaceMap[smId] = std::move(order);
}

bool CIndexArbBook::SendReplaceIfApplicable(int32_t smId)
{
    std::lock_guard hold(m_csReplace);
    auto it = m_replaceMap.find(smId);
    if (it == m_replaceMap.end())
        return false;
    const CMsgOrder& order = *it->second;
    char line[512];
    // The log line is written while the map still owns the order, because the reference above
    // points into it. Text beyond the buffer is cut off.
    std::snprintf(line, sizeof line,
                  "***** Index Arbitrage -> OnMessage() -> OnCancelResponse() -> SendReplaceIfApplicable() - Send "
                  "Order: %s %d of %s at %.4f on %s *****",
                  GetPositionSideName(order.side, true), order.quantity, std::string(order.Symbol()).c_str(),
                  ShownPriceValue(order.price), GetDestinationName(order.market).c_str());
    m_host.WriteLog(line);
    // Moved out before the erase, which would otherwise destroy it. With the entry gone before the
    // order is sent, a repeated cancel response for the same id finds nothing and cannot send it
    // twice.
    std::unique_ptr<CMsgOrder> send = std::move(it->second);
    m_replaceMap.erase(it);
    m_host.SendOrder(std::move(send));
    return true;
}

size_t CIndexArbBook::GetParkedCount()
{
    std::lock_guard hold(m_csReplace);
    return m_replaceMap.size();
}

// ---------------------------------------------------------------- executions

void CIndexArbBook::QueueExecution(const CMsgExecution& execution)
{
    // Queues a copy and does no other work; a later OnExecutions(false) books it. A full rebuild
    // empties the queue instead and reads the session's own copy.
    std::lock_guard hold(m_csQueue);
    m_queue.push_back(execution);
}

size_t CIndexArbBook::GetQueuedCount()
{
    std::lock_guard hold(m_csQueue);
    return m_queue.size();
}

void CIndexArbBook::ForgetServerRecords()
{
    m_pending.ClearAll();
    // A full rebuild resets these only when it has executions to replay, and it may have none yet.
    if (CBasketMan* store = m_host.GetBasketStore()) {
        store->ResetIndexShares();
        store->ResetEffectivePrices();
    }
}

bool CIndexArbBook::PassesWave(const CMsgExecution& execution, const std::string& wave) const
{
    // An empty filter lets each execution through; otherwise the wave id must match exactly, case
    // included.
    return wave.empty() || FieldText(execution.waveId) == wave;
}

void CIndexArbBook::OnExecutions(bool fullRebuild)
{
    // Read once, so the whole pass uses one filter even if the wave is changed meanwhile.
    const std::string wave = GetDoneWave();
    if (fullRebuild) {
        m_done.ClearAll();
        // What waits in the queue is in the session's executions too: emptied first, so that an
        // execution is either in the copy or queued after it (and then skipped by its id).
        {
            std::lock_guard hold(m_csQueue);
            m_queue.clear();
        }
        const std::vector<CMsgExecution> executions = m_host.CopyExecutions();
        if (!executions.empty()) {
            if (CBasketMan* store = m_host.GetBasketStore()) {
                store->ResetIndexShares();
                store->ResetEffectivePrices();
            }
        }
        // These resets run even with nothing to replay, so a rebuild without executions leaves no
        // old positions, P/L or totals behind. The replay below adds to the figures and would
        // double them otherwise.
        ResetNetExposure();
        ResetPnL();
        m_totals.Clear();
        m_processedIds.clear();
        for (const CMsgExecution& execution : executions) {
            // Recorded before the wave test, so an execution that the filter holds back also
            // counts as seen when it turns up in the queue.
            m_processedIds.insert(execution.executionId);
            if (PassesWave(execution, wave))
                ProcessExecution(execution);
        }
    } else {
        std::deque<CMsgExecution> queued;
        {
            std::lock_guard hold(m_csQueue);
            // The swap keeps the lock short: executions that arrive while this batch is booked
            // wait in the emptied queue for the next pass.
            queued.swap(m_queue);
        }
        for (const CMsgExecution& execution : queued) {
            // An id seen before, in a rebuild or an earlier batch, fails to insert and is skipped.
            // Without this a fill that is in both the session's copy and the queue would be booked
            // twice.
            if (!m_processedIds.insert(execution.executionId).second)
                continue;
            if (PassesWave(execution, wave))
                ProcessExecution(execution);
        }
    }
    // Left to the end because one fill in the index changes the index position of each leg in that
    // basket, including rows worked on earlier in the pass.
    UpdateNetPositions();
}

void CIndexArbBook::MoveIndexPosition(const CIndexArbListItem& row, const CMsgExecution& execution)
{
    if (row.m_strBasketId == kNoBasketId)
        return;
    CBasketMan* store = m_host.GetBasketStore();
    if (!store)
        return;
    std::lock_guard hold(store->Lock());
    CBasket* basket = store->FindBasket(row.m_strBasketId);
    // Only a fill in the basket's own index symbol moves its index shares, by the signed quantity.
    // UpdateNetPositions later derives the legs' index positions from this count. The sum is made
    // in 64 bits before HeldShares takes it.
    if (basket && row.m_strSymbol == basket->m_strIndex)
        basket->m_nIndexShares =
            HeldShares(basket->m_nIndexShares + static_cast<int64_t>(SideSign(execution.side)) * execution.quantity);
}

void CIndexArbBook::ProcessExecution(const CMsgExecution& execution)
{
    const std::string basket(FieldText(execution.basketId));
    const std::string symbol(execution.Symbol());
    const std::string wave(FieldText(execution.waveId));
    // One row per basket, symbol and side, so later fills with the same three merge into it
    // whatever their wave.
    const std::string key = DoneKey(basket, symbol, execution.side);
    {
        std::lock_guard hold(m_done.Lock());
        if (CIndexArbListItem* row = m_done.FindItem(key)) {
            MoveIndexPosition(*row, execution);
            // The merge changes the row in place, so its old figures are copied first; the totals
            // need them to take out the earlier contribution.
            const CIndexArbListItem before = *row;
            MergeExecution(*row, execution);
            AddDoneItemToTotals(*row, &before);
        } else {
            auto item = std::make_unique<CIndexArbListItem>();
            item->m_nOrderId = execution.serverId;
            // The row keeps the size of the price without its sign, as MergeExecution does with
            // the average.
            item->m_fExecPrice = std::fabs(execution.price);
            item->m_nExecuted = execution.quantity;
            item->m_nTime = execution.time;
            item->m_nSide = execution.side;
            item->m_strSymbol = symbol;
            item->m_strBasketId = basket;
            item->m_strWaveId = wave;
            // Stays 0 when no price history or usable price source exists, and RemainingFraction
            // then gives -1.
            int target = 0;
            item->m_fSlippage = GetFillSlippage(symbol, wave, execution.price, execution.quantity, execution.side, &target);
            item->m_fPctRemaining = RemainingFraction(target, item->m_nExecuted);
            AddWaveSlippage(item->m_fSlippage, execution);
            MoveIndexPosition(*item, execution);
            // A copy for the totals, because the move hands the item over to the store.
            const CIndexArbListItem copy = *item;
            m_done.AddItem(key, std::move(item));
            AddDoneItemToTotals(copy, nullptr);
        }
    }
    ApplyExecutionToNetExposure(execution);
}

void CIndexArbBook::MergeExecution(CIndexArbListItem& row, const CMsgExecution& execution)
{
    // A fill of no shares leaves the row, its slippage and its order id untouched.
    if (execution.quantity == 0)
        return;
    std::lock_guard hold(m_done.Lock());
    // Taken before the share count changes, since the new average weighs the old price by the old
    // count. A row of 100 at 10.00 with a fill of 300 at 12.00 gives (1000 + 3600) / 400 = 11.50.
    // A count that comes to zero sets the price to 0 and avoids the division.
    const double oldDollars = static_cast<double>(row.m_nExecuted) * row.m_fExecPrice;
    const double fillDollars = static_cast<double>(execution.quantity) * execution.price;
    const std::string wave(FieldText(execution.waveId));
    int target = 0;
    const float slippage = GetFillSlippage(std::string(execution.Symbol()), wave, execution.price, execution.quantity,
                                           execution.side, &target);
    AddWaveSlippage(slippage, execution);
    row.m_fSlippage += slippage;
    // The average over the shares as filled, also when the row's count is held at the int range.
    const int64_t executed = static_cast<int64_t>(row.m_nExecuted) + execution.quantity;
    row.m_nExecuted = HeldShares(executed);
    row.m_fPctRemaining = RemainingFraction(target, row.m_nExecuted);
    row.m_nOrderId = execution.serverId;
    row.m_fExecPrice = executed == 0 ? 0.0f
                                     : static_cast<float>(std::fabs((oldDollars + fillDollars) /
                                                                    static_cast<double>(executed)));
    const std::string basket(FieldText(execution.basketId));
    if (!basket.empty() && !wave.empty())
        AddBasketWave(basket, wave);
    m_done.m_bChanged = true;
}

// ---------------------------------------------------------------- totals

void CIndexArbBook::AddDoneItemToTotals(const CIndexArbListItem& row, const CIndexArbListItem* before)
{
    const BASKET_FACTS facts = Facts(row.m_strBasketId);
    // The old contribution goes out with weight -1 and the new one in with +1, so a merged fill is
    // not counted twice. Rows outside the list's filter leave the totals alone, in line with
    // RecalcTotals, which sums the shown rows.
    if (m_done.MatchesFilter(row)) {
        if (before)
            m_totals.AddDoneRow(*before, facts, -1);
        m_totals.AddDoneRow(row, facts, 1);
    }
    ShowDoneTotals();
}

void CIndexArbBook::RecalcTotals(bool open, bool done)
{
    if (done) {
        m_totals.ClearDone();
        // The rows are copied out first, so the basket lookups run after the walk over the list
        // has ended. The same is done below for the P/L and for the quotes of the working orders.
        std::vector<CIndexArbListItem> rows;
        m_done.ForEachShown([&rows](const std::string&, CIndexArbListItem& item) { rows.push_back(item); });
        for (const CIndexArbListItem& row : rows)
            m_totals.AddDoneRow(row, Facts(row.m_strBasketId), 1);
        std::vector<std::pair<std::string, double>> pl;
        m_net.ForEachShown([&pl](const std::string&, CNetExposureListItem& item) {
            pl.emplace_back(item.m_strBasketId, item.m_dRealizedPL + item.m_dUnrealizedPL);
        });
        // P/L comes from the shown net exposure rows, realised and unrealised together, and not
        // from the fills.
        for (const auto& [basket, value] : pl)
            m_totals.AddPL(value, Facts(basket));
        ShowDoneTotals();
    }
    if (open) {
        struct OPEN { std::string symbol; int side; int64_t remaining; };
        std::vector<OPEN> rows;
        m_pending.ForEachShown([&rows](const std::string&, CIndexArbListItem& item) {
            rows.push_back({item.m_strSymbol, item.m_nSide, static_cast<int64_t>(item.m_nShares) - item.m_nExecuted});
        });
        int64_t shares = 0;
        double dollars = 0;
        for (const OPEN& row : rows) {
            shares += std::llabs(row.remaining);
            INDEX_ARB_QUOTE quote;
            // Without a quote the shares still count and the dollars do not.
            if (m_host.GetQuote(row.symbol, quote))
                dollars += std::fabs((row.side == 1 ? quote.ask : quote.bid) * static_cast<double>(row.remaining));
        }
        {
            // Held over both calls, so that clearing and refilling form one step for whoever else
            // takes this lock.
            std::lock_guard hold(m_totals.Lock());
            m_totals.ClearOpen();
            m_totals.AddOpen(shares, dollars);
        }
        ShowOpenTotals();
        ShowLastWave();
    }
    ShowTotalsSummary();
}

void CIndexArbBook::ShowLastWave()
{
    std::string basket, waveFilter;
    const bool hasBasket = m_pending.GetFilter("Basket_ID", basket);
    const bool hasWave = m_pending.GetFilter("Wave_ID", waveFilter);
    bool shown = false;
    if (hasBasket) {
        if (CBasketMan* store = m_host.GetBasketStore()) {
            double value = 0;
            int side = 0, executed = 0, target = 0, quantity = 0;
            std::string key;
            double ratio = 0;
            bool found = false;
            {
                std::lock_guard hold(store->Lock());
                if (CBasket* b = store->FindBasket(basket)) {
                    // The key names the wave last priced in this basket. Its figures are read
                    // under the store's lock and shown after it is released.
                    key = b->m_strLastPriceKey;
                    ratio = static_cast<float>(b->m_dRatio);
                    found = !key.empty() && b->GetEffectivePriceInfo(key, value, side, executed, target, quantity);
                }
            }
            // A wave filter must name that same wave, without regard to case; with no wave filter
            // the basket's last wave is shown as it is.
            if (found && (!hasWave || strcasecmp(waveFilter.c_str(), key.c_str()) == 0)) {
                m_host.SetBoxText(kBoxLastWaveShares, std::to_string(static_cast<int64_t>(target) - executed));
                m_host.SetBoxText(kBoxLastWavePct, Printf("%.2f", target != 0 ? Percent(executed, target) : 0.0));
                // A wave without quantity or a basket without ratio has no effective price.
                const double per = static_cast<double>(quantity) * ratio;
                m_host.SetBoxText(kBoxLastWaveEffPrice,
                                  per != 0 ? BoxMoney(RoundToPowerOf10(value / per, -2)) : std::string());
                shown = true;
            }
        }
    }
    // Blanks the three boxes, so that figures of a wave shown earlier do not stay when the filter
    // no longer leads to one.
    if (!shown) {
        m_host.SetBoxText(kBoxLastWaveShares, "");
        m_host.SetBoxText(kBoxLastWavePct, "");
        m_host.SetBoxText(kBoxLastWaveEffPrice, "");
    }
}

void CIndexArbBook::UpdateOpenTotals(const CIndexArbListItem& newRow, const CIndexArbListItem* oldRow)
{
    if (m_pending.MatchesFilter(newRow)) {
        // Works out a change and not a new sum. If the old row had 800 of 1000 left and the new
        // one has 500, the shares change by -300; a new order has no old row and adds its full
        // remainder.
        const int64_t newRemaining = static_cast<int64_t>(newRow.m_nShares) - newRow.m_nExecuted;
        int64_t shares = std::llabs(newRemaining);
        if (oldRow)
            shares -= std::llabs(static_cast<int64_t>(oldRow->m_nShares) - oldRow->m_nExecuted);
        double dollars = 0;
        INDEX_ARB_QUOTE quote;
        if (m_host.GetQuote(newRow.m_strSymbol, quote)) {
            const bool buy = newRow.m_nSide == 1 || newRow.m_nSide == 4;
            const bool sell = newRow.m_nSide == 2 || newRow.m_nSide == 3;
            if (buy || sell) {
                // The old remainder goes out at the price recorded for its wave and the new one
                // comes in at the present quote. For a buy with 800 left at a recorded 10.00, then
                // 500 left at an ask of 10.10, the change is 5050 - 8000 = -2950.
                if (oldRow) {
                    float recorded = -1;
                    if (COrderSlippagePriceHistory* history = m_host.GetSlippageHistory())
                        recorded = buy ? history->GetAskPrice(oldRow->m_strSymbol, oldRow->m_strWaveId)
                                       : history->GetBidPrice(oldRow->m_strSymbol, oldRow->m_strWaveId);
                    // Nothing recorded: nothing to take out.
                    if (recorded > 0)
                        dollars -= std::fabs((static_cast<double>(oldRow->m_nShares) - oldRow->m_nExecuted) *
                                             static_cast<double>(recorded));
                }
                dollars += std::fabs(static_cast<double>(newRemaining) * (buy ? quote.ask : quote.bid));
            }
        }
        m_totals.AddOpen(shares, dollars);
    }
    ShowOpenTotals();
}

void CIndexArbBook::ShowOpenTotals()
{
    const INDEX_ARB_TOTALS t = m_totals.Get();
    m_host.SetBoxText(kBoxOpenShares, std::to_string(t.nOpenShares));
    m_host.SetBoxText(kBoxOpenDollars, BoxMoney(t.dOpenDollars));
}

void CIndexArbBook::ShowDoneTotals()
{
    const INDEX_ARB_TOTALS t = m_totals.Get();
    m_host.SetBoxText(kBoxDoneShares, std::to_string(t.nDoneShares));
    m_host.SetBoxText(kBoxDoneDollars, BoxMoney(t.dDoneDollars));
    m_host.SetBoxText(kBoxBenchmark, BoxMoney(t.dBenchmark));
    m_host.SetBoxText(kBoxIndexBenchmark, BoxMoney(t.dIndexDollars));
    m_host.SetBoxText(kBoxFillCost, BoxMoneyB(t.dFillCost));
    m_host.SetBoxText(kBoxIndexFillCost, BoxMoneyB(t.dIndexFillCost));
    m_host.SetBoxText(kBoxTotalPL, BoxMoneyB(t.dTotalPL));
    m_host.SetBoxText(kBoxIndexPL, BoxMoneyB(t.dIndexPL));
}

void CIndexArbBook::ShowTotalsSummary()
{
    const INDEX_ARB_TOTALS t = m_totals.Get();
    m_host.SetBoxText(kBoxTotalShares, std::to_string(t.nOpenShares + t.nDoneShares));
    m_host.SetBoxText(kBoxTotalDollars, BoxMoney(t.dDoneDollars + t.dOpenDollars));
    m_host.SetBoxText(kBoxSlippage, BoxMoney(t.dSlippage));
    m_host.SetBoxText(kBoxIndexSlippage, BoxMoney(t.dIndexSlippage));
    // Open and done shares together are the base of both share percentages; the dollar percentages
    // below have their own base.
    const double shares = static_cast<double>(t.nOpenShares) + t.nDoneShares;
    m_host.SetBoxText(kBoxOpenSharesPct, BoxMoney(Percent(t.nOpenShares, shares)));
    m_host.SetBoxText(kBoxDoneSharesPct, BoxMoney(Percent(t.nDoneShares, shares)));
    const double dollars = t.dOpenDollars + t.dDoneDollars;
    m_host.SetBoxText(kBoxOpenDollarsPct, BoxMoney(Percent(t.dOpenDollars, dollars)));
    m_host.SetBoxText(kBoxDoneDollarsPct, BoxMoney(Percent(t.dDoneDollars, dollars)));
}

void CIndexArbBook::UpdateSelectionSummary()
{
    struct SEL { std::string symbol; int side; int executed; float price; float slippage; };
    std::vector<SEL> selected;
    {
        // The host hands out pointers into the fill list, so the needed fields are copied while
        // its lock is held. The quotes are then fetched without it.
        std::lock_guard hold(m_done.Lock());
        for (const CIndexArbListItem* item : m_host.GetSelectedDoneItems())
            selected.push_back({item->m_strSymbol, item->m_nSide, item->m_nExecuted, item->m_fExecPrice,
                                item->m_fSlippage});
    }
    double executed = 0, cash = 0, slippage = 0, market = 0;
    for (const SEL& row : selected) {
        executed += row.executed;
        cash += row.executed * static_cast<double>(row.price);
        slippage += row.slippage;
        INDEX_ARB_QUOTE quote;
        if (m_host.GetQuote(row.symbol, quote))
            market += row.executed * static_cast<double>(row.side == 1 ? quote.ask : quote.bid);
    }
    // The bottom row belongs to the pricing model in the Custom view and is left alone in the Open view.
    if (m_host.IsButtonChecked(kBtnCustom) || m_host.IsButtonChecked(kBtnOpen))
        return;
    m_host.SetBoxText(kBoxSelShares, BoxFourDecimals(static_cast<double>(selected.size())));
    m_host.SetBoxText(kBoxSelExecuted, BoxOneDecimal(executed));
    m_host.SetBoxText(kBoxSelSlippage, BoxMoney(slippage));
    // A buy of 100 at 10.00 with the ask at 10.20 shows 1020 - 1000 = 20.
    m_host.SetBoxText(kBoxSelPLFromLast, BoxMoney(market - cash));
    m_host.SetBoxText(kBoxSelCash, BoxMoney(cash));
}

// ---------------------------------------------------------------- net exposure

bool CIndexArbBook::AddNetExposureItem(std::unique_ptr<CNetExposureListItem> item)
{
    // The key is built from the item before the move empties the pointer.
    const std::string key = NetExposureKey(item->m_strBasketId, item->m_strSymbol);
    return m_net.AddItem(key, std::move(item));
}

void CIndexArbBook::AddBasketItems(const std::string& basketName)
{
    // Gives each symbol of the basket a row before there are fills, under the name as the store
    // spells it. Working from a copy keeps the store's lock from being held while rows are added.
    const BASKET_COPY basket = CopyBasket(m_host.GetBasketStore(), basketName, true);
    if (!basket.exists)
        return;
    for (const auto& [symbol, shares] : basket.symbols)
        AddNetExposureItem(std::make_unique<CNetExposureListItem>(basket.name, symbol));
}

void CIndexArbBook::ApplyExecutionToNetExposure(const CMsgExecution& execution)
{
    const std::string basket(FieldText(execution.basketId));
    const std::string symbol(execution.Symbol());
    const std::string key = NetExposureKey(basket, symbol);
    std::lock_guard hold(m_net.Lock());
    if (CNetExposureListItem* item = m_net.FindItem(key)) {
        // The position is updated before the wave row. The lock taken above covers the whole
        // method, so a tick cannot revalue the row halfway through, and ApplyFill takes it a
        // second time.
        ApplyFill(*item, execution);
        AddExecutionToWave(execution);
        m_net.m_bChanged = true;
        return;
    }
    auto item = std::make_unique<CNetExposureListItem>(basket, symbol);
    if (basket != kNoBasketId) {
        const BASKET_FACTS facts = Facts(basket);
        // Must be set before ApplyFill, because MarkNetExposureItem chooses by this flag between
        // the basket's fair value and the symbol's own quote.
        if (facts.exists && facts.index == symbol)
            item->m_bIndexRow = 1;
    }
    ApplyFill(*item, execution);
    AddExecutionToWave(execution);
    m_net.AddItem(key, std::move(item));
}

void CIndexArbBook::ApplyFill(CNetExposureListItem& item, const CMsgExecution& execution)
{
    std::lock_guard hold(m_net.Lock());
    // When the position does not take the fill, no mark, wave record or basket value is touched.
    if (!ApplyFillToPosition(item, execution.side, execution.quantity, execution.price))
        return;
    const std::string wave(FieldText(execution.waveId));
    // -1 stands for no reference price. It stays so for index rows and for baskets without a
    // usable price basis, and the basket is then given the execution's own price instead.
    float ref = -1;
    MarkNetExposureItem(item, wave, &ref);
    const double change = item.AddFill(wave, execution.quantity, execution.price, ref, execution.side);
    {
        std::lock_guard waves(m_waves.Lock());
        if (CWaveViewListItem* row = m_waves.FindItem(WaveKey(item.m_strBasketId, wave))) {
            row->m_dPL += change;
            m_waves.m_bChanged = true;
        }
    }
    const std::string basket(FieldText(execution.basketId));
    double value = 0;
    bool known = false;
    if (CBasketMan* store = m_host.GetBasketStore()) {
        std::lock_guard stored(store->Lock());
        if (CBasket* b = store->FindBasket(basket)) {
            known = true;
            value = b->AddExecution(execution, ref == -1 ? execution.price : ref);
        }
    }
    // Done after the store's lock is released, so that lock is not held while the wave list's is
    // taken.
    if (known)
        AddWaveValue(basket, wave, value);
}

void CIndexArbBook::MarkNetExposureItem(CNetExposureListItem& item, const std::string& wave, float* refPrice)
{
    const int32_t pos = item.m_nStockPosition;
    // The sign of the position picks the setting: zero or long takes plCalcBuy, short takes
    // plCalcSell. Mode 0 marks at the bid, 1 at the ask and any other value at the last price.
    const int mode = MarkMode(pos >= 0 ? m_settings.plCalcBuy : m_settings.plCalcSell);
    if (item.m_bIndexRow) {
        const BASKET_FACTS facts = Facts(item.m_strBasketId);
        // An index row has no quote of its own here: its mark is the value of the basket's legs
        // with carry, and its open P/L is multiplied by the basket's ratio if the basket exists.
        // It returns before the reference price is looked up.
        item.m_fMarkPrice = static_cast<float>(ComputeIndexFairValue(item.m_strBasketId, mode));
        double pl = OpenPL(item, static_cast<double>(item.m_fMarkPrice));
        if (facts.exists)
            pl *= facts.ratio;
        item.m_dUnrealizedPL = pl;
        return;
    }
    INDEX_ARB_QUOTE quote;
    const bool data = m_host.GetQuote(item.m_strSymbol, quote);
    // Without a quote the mark and the unrealised P/L both become 0, so a missing price does not
    // appear as a loss of the whole position.
    item.m_fMarkPrice = !data ? 0.0f : mode == 0 ? quote.bid : mode == 1 ? quote.ask : quote.last;
    item.m_dUnrealizedPL = data ? OpenPL(item, PriceValue(item.m_fMarkPrice)) : 0.0;
    if (!refPrice)
        return;
    *refPrice = -1;
    const BASKET_COPY basket = CopyBasket(m_host.GetBasketStore(), item.m_strBasketId, false);
    COrderSlippagePriceHistory* history = m_host.GetSlippageHistory();
    if (!basket.exists || !history)
        return;
    // The basket's price basis selects which price recorded for the wave serves as reference.
    // Price ticks pass a null pointer and have returned above.
    switch (basket.priceBasis) {
    case 0: *refPrice = history->GetBidPrice(item.m_strSymbol, wave); break;
    case 1: *refPrice = history->GetAskPrice(item.m_strSymbol, wave); break;
    case 2: *refPrice = history->GetLastPrice(item.m_strSymbol, wave); break;
    default: break;
    }
}

namespace {

// Gives the shares of one symbol that the basket's index position stands for. The index symbol
// itself returns the index shares unscaled; a symbol outside the basket, or a basket without index
// shares, gives 0.
int BasketPosition(const BASKET_COPY& basket, const std::string& symbol, const INDEX_ARB_SETTINGS& settings)
{
    if (symbol.empty() || !basket.exists)
        return 0;
    if (symbol == basket.index)
        return basket.indexShares;
    double d = 0;
    if (basket.indexShares != 0)
        for (const auto& [s, quantity] : basket.symbols)
            if (s == symbol)
                d = basket.indexShares * quantity;
    // The sign of the raw count selects the carry factor. With -2 index shares and 150 per share,
    // d is -300 and plCalcBuy decides; if that leads to a factor of 1.01, the rounded count is
    // -303.
    const int mode = MarkMode(d < 0 ? settings.plCalcBuy : settings.plCalcSell);
    const double factor = mode == 0 ? basket.carrySell : mode == 1 ? basket.carryBuy : basket.carryMean;
    return BasketShareCount(RoundToPowerOf10(d * factor, 0));
}

}  // namespace

int CIndexArbBook::GetBasketPosition(const std::string& basketName, const std::string& symbol)
{
    if (symbol.empty())
        return 0;
    return BasketPosition(CopyBasket(m_host.GetBasketStore(), basketName, true), symbol, m_settings);
}

double CIndexArbBook::ComputeIndexFairValue(const std::string& basketName, int mode)
{
    const BASKET_COPY basket = CopyBasket(m_host.GetBasketStore(), basketName, true);
    if (!basket.exists)
        return 0;
    // Adds each leg's whole-share quantity times the price chosen by mode. A leg without a quote
    // is left out of the sum, and an unknown basket has already returned 0.
    double sum = 0;
    for (const auto& [symbol, quantity] : basket.symbols) {
        INDEX_ARB_QUOTE quote;
        if (!m_host.GetQuote(symbol, quote))
            continue;
        sum += RoundToPowerOf10(quantity, 0) * (mode == 0 ? quote.bid : mode == 1 ? quote.ask : quote.last);
    }
    const int days = CarryDays(basket.expiration.Serial() - GetBasketStartTime().Serial());
    const double sell = RateFromText(m_settings.carrySell), buy = RateFromText(m_settings.carryBuy);
    // Modes other than 0 and 1 use the middle of the two rates: 4 and 6 give 5.
    const double rate = mode == 0 ? sell : mode == 1 ? buy : (sell + buy) / 2;
    return CarriedValue(sum, rate, days, basket.ratio);
}

void CIndexArbBook::UpdateNetPositions()
{
    // Each basket is copied once per pass, not once per leg.
    std::map<std::string, BASKET_COPY> baskets;
    // Looks a basket up in the local map and copies it from the store on first use. Missing
    // baskets are remembered too, as copies with exists false, and give a position of 0.
    const auto position = [&](const CNetExposureListItem& item) {
        auto it = baskets.find(item.m_strBasketId);
        if (it == baskets.end())
            it = baskets.emplace(item.m_strBasketId, CopyBasket(m_host.GetBasketStore(), item.m_strBasketId, true)).first;
        return BasketPosition(it->second, item.m_strSymbol, m_settings);
    };
    std::lock_guard hold(m_net.Lock());
    m_net.ForEach([&](const std::string&, CNetExposureListItem& item) {
        // On an index row the basket's index shares are the stock position itself. A leg nets its
        // own shares against those the index stands for: 300 held and -303 from the index leave
        // -3, or -60 dollars at a mark of 20.00.
        if (item.m_bIndexRow) {
            item.m_nStockPosition = position(item);
        } else {
            item.m_nIndexPosition = position(item);
            item.m_nNetExposure = HeldShares(static_cast<int64_t>(item.m_nStockPosition) + item.m_nIndexPosition);
            item.m_dDollarExposure = item.m_nNetExposure * static_cast<double>(item.m_fMarkPrice);
        }
    });
    m_net.m_bChanged = true;
}

void CIndexArbBook::ResetNetExposure()
{
    std::lock_guard hold(m_net.Lock());
    // Wave rows are dropped because the replay makes them again through AddExecutionToWave. The
    // net exposure rows stay and only have their figures cleared, so basket symbols without fills
    // keep their place in the list.
    m_waves.ClearAll();
    m_net.ForEach([](const std::string&, CNetExposureListItem& item) {
        if (item.m_bIndexRow) {
            item.m_nStockPosition = 0;
        } else {
            // The records kept per wave must go along with the position, or the replayed fills
            // would be added to the old ones.
            item.DeleteRecords();
            item.m_nIndexPosition = item.m_nStockPosition = item.m_nNetExposure = 0;
            item.m_dDollarExposure = 0;
            item.m_dCost = 0;
        }
    });
}

void CIndexArbBook::ResetPnL()
{
    // Covers index rows and legs alike; ResetNetExposure leaves both P/L fields to this method.
    m_net.ForEach([](const std::string&, CNetExposureListItem& item) {
        item.m_dRealizedPL = 0;
        item.m_dUnrealizedPL = 0;
    });
}

// ---------------------------------------------------------------- waves

bool CIndexArbBook::AddWaveEntry(bool lock, const std::string& basket, const std::string& wave, int side, int quantity)
{
    // With lock false the caller must already hold the wave list's lock, as AddExecutionToWave
    // does. The guard is then left unlocked and releases nothing at the end.
    std::unique_lock hold(m_waves.Lock(), std::defer_lock);
    if (lock)
        hold.lock();
    const std::string key = WaveKey(basket, wave);
    CWaveViewListItem* row = m_waves.FindItem(key);
    if (row) {
        // Adds to the quantity and does not replace it; the side set when the row was made stays.
        row->m_nBasketQty = HeldShares(static_cast<int64_t>(row->m_nBasketQty) + quantity);
        m_waves.m_bChanged = true;
    } else {
        auto item = std::make_unique<CWaveViewListItem>(basket, wave);
        item->m_nSide = side;
        item->m_nBasketQty = quantity;
        // The plain pointer is taken before the move and cleared if the store refuses the item, so
        // the code below does not reach a row that was not kept.
        row = item.get();
        if (!m_waves.AddItem(key, std::move(item)))
            row = nullptr;
    }
    // The row's new total is written back, not the part just added. Calls with quantity 0, such as
    // the later legs of a wave, cause no save.
    if (row && quantity != 0) {
        if (CBasketQtyHistory* history = m_host.GetQtyHistory()) {
            history->SetQty(row->m_strWaveId, row->m_nBasketQty, TRUE);
            history->SaveAsync();
        }
    }
    return row != nullptr;
}

void CIndexArbBook::AddWaveValue(const std::string& basket, const std::string& wave, double amount)
{
    std::lock_guard hold(m_waves.Lock());
    if (CWaveViewListItem* row = m_waves.FindItem(WaveKey(basket, wave))) {
        row->m_dValue += amount;
        m_waves.m_bChanged = true;
    }
}

void CIndexArbBook::ApplyToWaveRow(CWaveViewListItem& row, const CMsgExecution& execution)
{
    // The caller holds the wave list's lock. 400 shares at 25.00 make 10000 dollars, and with a
    // basket quantity of 8 that is 1250 per basket. With no quantity the per-basket figure is left
    // as it was, which avoids dividing by zero.
    row.m_nExecShares = HeldShares(static_cast<int64_t>(row.m_nExecShares) + execution.quantity);
    row.m_dExecDollars += execution.quantity * static_cast<double>(execution.price);
    if (row.m_nBasketQty != 0)
        row.m_dDollarsPerBasket = RoundToPowerOf10(row.m_dExecDollars / row.m_nBasketQty, -4);
    m_waves.m_bChanged = true;
}

void CIndexArbBook::AddExecutionToWave(const CMsgExecution& execution)
{
    const std::string basket(FieldText(execution.basketId));
    const std::string wave(FieldText(execution.waveId));
    const std::string key = WaveKey(basket, wave);
    {
        std::lock_guard hold(m_waves.Lock());
        if (CWaveViewListItem* row = m_waves.FindItem(key)) {
            // The usual case ends here. For an unknown wave the lock is given up first, so the
            // basket and the quantity history are read without it.
            ApplyToWaveRow(*row, execution);
            return;
        }
    }
    const BASKET_COPY copy = CopyBasket(m_host.GetBasketStore(), basket, false);
    // An execution whose basket is not in the store gets no wave row.
    if (!copy.exists)
        return;
    int quantity = 0;
    // A negative stored quantity counts as none.
    if (CBasketQtyHistory* history = m_host.GetQtyHistory())
        quantity = std::max(0, history->GetQty(wave));
    // Held over the new entry and the fill applied to it, which is why AddWaveEntry is told not to
    // lock.
    std::lock_guard hold(m_waves.Lock());
    // The fill's own side names the wave's; the position after it says nothing of the wave (a sell
    // wave that trims a long position leaves it long) and a server may leave it 0.
    if (AddWaveEntry(false, basket, wave, WaveSideOf(execution), quantity))
        if (CWaveViewListItem* row = m_waves.FindItem(key))
            ApplyToWaveRow(*row, execution);
}

void CIndexArbBook::AddWaveSlippage(float slippage, const CMsgExecution& execution)
{
    std::lock_guard hold(m_waves.Lock());
    const std::string key = WaveKey(std::string(FieldText(execution.basketId)), std::string(FieldText(execution.waveId)));
    if (CWaveViewListItem* row = m_waves.FindItem(key)) {
        row->m_dSlippage += slippage;
        m_waves.m_bChanged = true;
    }
}

// ---------------------------------------------------------------- ticks and prices

float CIndexArbBook::GetFillSlippage(const std::string& symbol, const std::string& wave, float price, int shares,
                                     int side, int* recordedShares)
{
    // The settings name the price to measure against, by side. Without a history or with another
    // source name the result is 0 and recordedShares is not written, so callers must set it
    // beforehand. On the other paths it receives the count recorded with the price.
    const std::string source = SlippageSource(m_settings, side);
    COrderSlippagePriceHistory* history = m_host.GetSlippageHistory();
    float reference = 0;
    int32_t recorded = 0;
    if (!history)
        return 0;
    if (strcasecmp(source.c_str(), "ASK") == 0)
        reference = history->GetAskPrice(symbol, wave, &recorded);
    else if (strcasecmp(source.c_str(), "BID") == 0)
        reference = history->GetBidPrice(symbol, wave, &recorded);
    else if (strcasecmp(source.c_str(), "LAST") == 0)
        reference = history->GetLastPrice(symbol, wave, &recorded);
    else
        return 0;
    if (recordedShares)
        *recordedShares = recorded;
    return FillSlippage(side, shares, price, reference);
}

void CIndexArbBook::UpdatePositionsFromPrices()
{
    {
        // The net exposure rows must be marked first, as the fill totals below read the marks set
        // here. Only rows that pass the list's filter are revalued.
        std::lock_guard hold(m_net.Lock());
        bool any = false;
        m_net.ForEachShown([this, &any](const std::string&, CNetExposureListItem& item) {
            any = true;
            MarkNetExposureItem(item, std::string(), nullptr);
            if (item.m_bIndexRow)
                return;
            item.m_dDollarExposure = item.m_nNetExposure * static_cast<double>(item.m_fMarkPrice);
            for (auto& [wave, record] : item.m_mapWaves) {
                // A fill of zero shares only revalues the wave's record at the new mark. The
                // difference it returns is added to the wave row, so the wave's P/L moves by steps
                // and is not summed again.
                const double change = item.UpdateRecord(*record, 0, 0, item.m_fMarkPrice, 0);
                std::lock_guard waves(m_waves.Lock());
                if (CWaveViewListItem* row = m_waves.FindItem(WaveKey(item.m_strBasketId, wave))) {
                    row->m_dPL += change;
                    m_waves.m_bChanged = true;
                }
            }
        });
        // With no row shown the list is not marked as changed.
        if (any)
            m_net.m_bChanged = true;
    }
    double longTotal = 0, shortTotal = 0;
    {
        std::lock_guard hold(m_done.Lock());
        m_done.ForEachShown([&](const std::string&, CIndexArbListItem& item) {
            CNetExposureListItem* net = m_net.FindItem(NetExposureKey(item.m_strBasketId, item.m_strSymbol));
            if (!net)
                return;
            // Fills are valued at the present mark, not at their own price. At a mark of 10, 500
            // bought (side 1) and 200 sold (side 2) give a long total of 3000; 100 on side 3 give
            // a short total of 1000, so the boxes read 4000 in total and 2000 net.
            const double value = item.m_nExecuted * static_cast<double>(net->m_fMarkPrice);
            switch (item.m_nSide) {
            case 1: longTotal += value; break;
            case 2: longTotal -= value; break;
            case 3: shortTotal += value; break;
            case 4: shortTotal -= value; break;
            default: break;
            }
        });
    }
    {
        std::lock_guard hold(m_pending.Lock());
        bool any = false;
        m_pending.ForEachShown([&](const std::string&, CIndexArbListItem& item) {
            any = true;
            INDEX_ARB_QUOTE quote;
            if (!m_host.GetQuote(item.m_strSymbol, quote))
                quote = INDEX_ARB_QUOTE{};
            // A symbol without a quote gets the values of an empty quote, so an old bid and ask do
            // not stay in the row.
            item.m_fAsk = quote.ask;
            item.m_fBid = quote.bid;
        });
        if (any)
            m_pending.m_bChanged = true;
    }
    m_host.SetBoxText(kBoxLongPos, BoxMoneyIn(longTotal, m_settings.priceDecimals));
    m_host.SetBoxText(kBoxShortPos, BoxMoneyIn(shortTotal, m_settings.priceDecimals));
    m_host.SetBoxText(kBoxTotalPos, BoxMoneyIn(longTotal + shortTotal, m_settings.priceDecimals));
    m_host.SetBoxText(kBoxNetPos, BoxMoneyIn(longTotal - shortTotal, m_settings.priceDecimals));
}

void CIndexArbBook::UpdatePricingModel(const std::string& basketText)
{
    // The first five boxes are shared with the selection summary, which does not write to them in
    // the Custom view.
    static const unsigned kBoxes[] = {kBoxSelShares, kBoxSelExecuted, kBoxSelSlippage, kBoxSelPLFromLast,
                                      kBoxSelCash,   kBoxFutureBid,   kBoxFutureAsk,   kBoxFutureLast};
    if (basketText.empty() || basketText == kNoBasketId) {
        for (unsigned id : kBoxes)
            m_host.SetBoxText(id, "");
        return;
    }
    const BASKET_COPY basket = CopyBasket(m_host.GetBasketStore(), basketText, true);
    // An unknown name leaves the boxes as they are; no basket or the no-basket id has cleared them
    // above.
    if (!basket.exists)
        return;
    double bidValue = 0, askValue = 0, lastValue = 0, lastSum = 0, bidDepth = 0, askDepth = 0;
    for (const auto& [symbol, q] : basket.symbols) {
        INDEX_ARB_QUOTE quote;
        if (!m_host.GetQuote(symbol, quote))
            continue;
        bidValue += q * quote.bid;
        askValue += q * quote.ask;
        lastValue += q * quote.last;
        lastSum += quote.last;
        // The size quoted for a leg divided by its quantity tells how many baskets that leg could
        // fill, and it is weighted by the last price. A quantity close to zero is left out, since
        // dividing by it would swamp the average.
        if (std::fabs(q) > 0.001) {
            bidDepth += quote.bidSize * static_cast<double>(quote.last) / q;
            askDepth += quote.last * static_cast<double>(quote.askSize) / q;
        }
    }
    // Turns the sums into averages weighted by price. A leg at 10 good for 300 baskets and one at
    // 30 good for 100 give (3000 + 3000) / 40 = 150. Without last prices there is no weight, and
    // the depth is 0.
    if (std::fabs(lastSum) > 0.001) {
        bidDepth /= lastSum;
        askDepth /= lastSum;
    } else {
        bidDepth = askDepth = 0;
    }
    const int days = CarryDays(basket.expiration.Serial() - GetBasketStartTime().Serial());
    const double rSell = RateFromText(m_settings.carrySell), rBuy = RateFromText(m_settings.carryBuy);
    // CarriedValue receives the ratio itself, so these three must be worked out from the raw sums,
    // before the division by the ratio below. A ratio of 0 leaves the sums undivided.
    const double futureBid = CarriedValue(bidValue, rSell, days, basket.ratio);
    const double futureAsk = CarriedValue(askValue, rBuy, days, basket.ratio);
    const double futureLast = CarriedValue(lastValue, (rSell + rBuy) / 2, days, basket.ratio);
    if (basket.ratio != 0) {
        bidValue /= basket.ratio;
        askValue /= basket.ratio;
        lastValue /= basket.ratio;
    }
    m_host.SetBoxText(kBoxSelShares, BoxPrice(bidDepth, m_settings.priceDecimals));
    m_host.SetBoxText(kBoxSelExecuted, BoxPrice(bidValue, m_settings.priceDecimals));
    m_host.SetBoxText(kBoxSelSlippage, BoxPrice(askValue, m_settings.priceDecimals));
    m_host.SetBoxText(kBoxSelPLFromLast, BoxPrice(askDepth, m_settings.priceDecimals));
    m_host.SetBoxText(kBoxSelCash, BoxPrice(lastValue, m_settings.priceDecimals));
    m_host.SetBoxText(kBoxFutureBid, BoxPrice(futureBid, m_settings.priceDecimals));
    m_host.SetBoxText(kBoxFutureAsk, BoxPrice(futureAsk, m_settings.priceDecimals));
    m_host.SetBoxText(kBoxFutureLast, BoxPrice(futureLast, m_settings.priceDecimals));
}
