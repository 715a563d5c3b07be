// CLevel2Dlg: the smart sweep. The opposite book side is copied under the list's lock, walked to the
// pay-through limit, ordered and merged by venue and price (model/Level2Sweep), and sent in round lots,
// with an optional post-balance order for what is left.

#include "windows/level2/CLevel2Dlg.h"

#include "foundation/CLog.h"
#include "foundation/CLogDefer.h"
#include "foundation/PriceText.h"
#include "hotkeys/CommandType.h"
#include "marketdata/OrderVocabulary.h"
#include "marketdata/CStockCache.h"
#include "marketdata/OrderCodes.h"
#include "protocol/NameTables.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "settings/ProfileSettings.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/model/Level2OrderMath.h"

#include <cstdio>

// A buy reads the ask list and a sell the bid list, and the rows come back as copies in list
// order. SmartSweep can then walk, sort and send without holding the list's lock. The result is
// empty when that list does not exist.
std::vector<SWEEP_ROW> CLevel2Dlg::CopySweepRows(BOOL buy)
{
    std::vector<SWEEP_ROW> rows;
    CLevel2List* list = buy ? m_pAskList.get() : m_pBidList.get();
    if (!list)
        return rows;
    // Held until the copy is done, so that the count and the row pointers still match the list
    // while they are used.
    std::lock_guard hold(list->LockRows());
    const int count = list->GetItemCount();
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const LEVEL2_ROW* row = list->PeekRow(i);
        if (!row || !row->entry)
            continue;
        rows.push_back({std::string(row->entry->MMID()), buy ? row->entry->askPrice : row->entry->bidPrice,
                        buy ? row->entry->askSize : row->entry->bidSize});
    }
    return rows;
}

// Reads settings and quotes once, picks and sorts the candidates, plans the lots, then sends one
// limit order per lot and, if set, one more for the remainder. It does nothing without the
// settings and the four session services tested first.
void CLevel2Dlg::SmartSweep(BOOL buy, BOOL closeout, float amount)
{
    const PROFILE_SETTINGS* s = Settings();
    if (!s || !(SessionLog() && SessionMarketData() && SessionOrders() && SessionRecords()))
        return;
    const SETTINGS_TABLE& w = s->layout.wave;
    SWEEP_SETTINGS settings;
    // The nine slots run in parallel: index n names a venue and the time in force, price type and
    // routable flag that go with it. GetSweepPreferenceIndex later turns a destination back into
    // such an index, so the four arrays must keep the same order.
    for (int n = 0; n < 9; ++n) {
        settings.venue[n] = w.sweepVenue[n];
        settings.timeInForce[n] = w.sweepTif[n];
        settings.priceType[n] = w.sweepPrice[n];
        settings.routable[n] = w.sweepRoutable[n];
    }
    settings.postVenue = w.sweepVenuePostBalance;
    settings.postTimeInForce = w.sweepTifPostBalance;
    settings.postPriceType = w.sweepPricePostBalance;
    settings.postRoutable = w.sweepRoutablePostBalance;

    const std::string symbol = GetLevel2Symbol();
    SWEEP_QUOTES quotes;
    if (CStockCache* cache = SessionMarketData()->GetStockCache()) {
        quotes.listed = cache->GetListedBestQuote(symbol.c_str(), buy);
        quotes.hasListed = true;
        CMsgLevel1 level1;
        // hasLevel1 is set only when the cache has Level 1 data for the symbol, so a missing quote
        // can be told from a price of zero.
        if (cache->GetLevel1(symbol.c_str(), &level1)) {
            quotes.hasLevel1 = true;
            quotes.level1 = buy ? level1.askPrice : level1.bidPrice;
        }
    }
    std::vector<SWEEP_CANDIDATE> candidates;
    std::vector<std::string> log;
    float limit = 0;
    CollectSweepCandidates(CopySweepRows(buy), buy != 0, amount, settings, quotes, symbol, candidates, limit, log);
    // The sweep's lines go to the file once its orders are on their way.
    CLogDefer deferLog(SessionLog()->GetMessageLog());
    for (const std::string& line : log)
        SessionLog()->WriteLog(line);
    // Sorting has to come before the planning, since a lot names its candidate by index into this
    // vector.
    SortSweepCandidates(buy != 0, settings, candidates);

    int size = m_nOrderShares.load();
    // When no position is found for the symbol, size stays at the window's order size.
    if (closeout) {
        CMsgPosition position;
        if (SessionRecords()->GetPosition(symbol, position))
            size = Level2CloseoutSweepSize(buy != 0, position.shares, size);
    }
    const int timeout = static_cast<int>(w.sweepTimeout);
    const char* commandName = GetCommandName(static_cast<COMMAND_TYPE>(m_nLastCommand));
    auto routableText = [](int destination, int routable) -> const char* {
        if (!DisplayRouteFlag(destination))
            return "-";
        return routable ? "True" : "False";
    };
    char line[512];
    int sent = 0;
    // The range expression runs once, so sent has its final value before the first order goes out.
    // It counts planned shares, not filled ones: with size 250 and lots for 200, the block below
    // posts 50 whatever happens to the lots.
    for (const SWEEP_LOT& lot : PlanSweepLots(candidates, size, sent)) {
        const SWEEP_CANDIDATE& c = candidates[lot.candidate];
        auto order = std::make_unique<CMsgOrder>();
        order->SetSymbol(symbol);
        order->orderType = ORDER_TYPE_LIMIT;
        order->side = buy ? SIDE_BUY : SIDE_SELL;
        order->market = c.destination;
        // A destination outside the nine slots gives a negative index. Its order gets time in
        // force -1 and counts as routable, so no display flag is added.
        const int position = GetSweepPreferenceIndex(settings, c.destination);
        order->timeInForce = position >= 0 ? GetSweepTimeInForce(settings.timeInForce[position]) : -1;
        AdjustSweepOrder(*order);
        const int routable = position >= 0 ? settings.routable[position] : 1;
        if (position != -1 && routable == 0)
            order->flags |= DisplayRouteFlag(order->market);
        order->price = c.orderPrice;
        const std::string name = GetSweepFeedName(c.destination);
        if (name != "BATS")
            SetFieldTrimmed(order->destination, name.substr(0, 15));
        order->quantity = lot.shares;
        std::snprintf(line, sizeof(line),
                      "***** Market Maker -> <%s> Key Pressed - Smart Sweep: Send Order for Symbol=%s, Feed=%s, "
                      "Price=%.4f, Size=%d, Timeout=%s, Routable=%s *****",
                      commandName ? commandName : "", symbol.c_str(), GetFeedName(order->market), ShownPriceValue(order->price),
                      order->quantity, GetSweepTimeoutName(order->timeInForce).c_str(),
                      routableText(order->market, routable));
        // Logged before the send, because std::move hands the order over and its fields cannot be
        // read afterwards.
        SessionLog()->WriteLog(line);
        SessionOrders()->SendOrder(std::move(order), true, timeout, false, false);
    }

    if (size > sent && w.sweepUsePostBalance) {
        const int remaining = size - sent;
        auto order = std::make_unique<CMsgOrder>();
        order->market = GetSweepVenueCode(settings.postVenue);
        // Code 0 means there is no venue for the remainder: the skip is logged with zero price and
        // size, and nothing is posted.
        if (order->market == 0) {
            std::snprintf(line, sizeof(line),
                          "SmartSweep: Post Balance for Symbol=%s, Feed=%5s, Price=%.2f, Size=%5d - Post Balance Venue is Empty - Skip",
                          symbol.c_str(), "", 0.0, 0);
            SessionLog()->WriteLog(line);
            return;
        }
        order->SetSymbol(symbol);
        order->orderType = ORDER_TYPE_LIMIT;
        order->side = buy ? SIDE_BUY : SIDE_SELL;
        order->timeInForce = GetSweepTimeInForce(settings.postTimeInForce);
        AdjustSweepOrder(*order);
        if (settings.postRoutable == 0)
            order->flags |= DisplayRouteFlag(order->market);
        const int type = GetPostBalancePriceType(settings.postPriceType);
        // The remainder is priced from its price type, the sweep's limit, the amount and the
        // quotes read at the start. Nothing is read again after the lots are sent.
        order->price = SweepOrderPrice(type, buy != 0, 0.0f, limit, amount, quotes);
        const std::string name = GetSweepVenueName(settings.postVenue);
        if (name != "BATS")
            SetFieldTrimmed(order->destination, name.substr(0, 15));
        order->quantity = remaining;
        std::snprintf(line, sizeof(line),
                      "***** Market Maker -> <%s> Key Pressed - Smart Sweep Post Balance: Send Order for Symbol=%s, "
                      "Feed=%s, Price=%.4f, Size=%d, Price Type=%s, Timeout=%s, Routable=%s *****",
                      commandName ? commandName : "", symbol.c_str(), GetFeedName(order->market), ShownPriceValue(order->price),
                      order->quantity, GetSweepPriceTypeName(type).c_str(),
                      GetSweepTimeoutName(order->timeInForce).c_str(),
                      routableText(order->market, settings.postRoutable));
        SessionLog()->WriteLog(line);
        SessionOrders()->SendOrder(std::move(order), true, timeout, false, false);
    }
}
