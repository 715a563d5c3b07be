// Client: the outbound order path. SendOrder validates, completes and routes an order and hands it to
// SendMsg; the smart order runs its legs over EDGA, SDOT and BATS; the position split sends the part of
// an order that closes a position as an order of its own.

#include "session/Client.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"

#include <algorithm>
#include <cstring>

#include "foundation/CLogHold.h"
#include "foundation/PriceText.h"
#include "foundation/TypedNumber.h"
#include "marketdata/BestPrice.h"
#include "marketdata/CStockCache.h"
#include "marketdata/OrderBuilderSettings.h"
#include "marketdata/OrderStrings.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/UiThread.h"
#include "protocol/DataRecords.h"
#include "protocol/SymbolText.h"
#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"
#include "session/SessionTime.h"
#include "settings/ProfileSettings.h"

namespace {

// Time-in-force values: kGtx replaces kDay just before sending when day orders are set to run
// extended.
constexpr int32_t kDay = 99999;
constexpr int32_t kGtx = 99994;
// Exactly 100,000,000 shares still pass; one more is refused.
constexpr int32_t kMaxOrderShares = 100000000;

// Destinations (FEED_ID) the routing rules name.
constexpr int32_t kSumo = 3;
constexpr int32_t kArca = 8;
constexpr int32_t kBats = 9;
// SendOrder compares this value with the order type as well as the market, so either one selects
// the Direct Plus path.
constexpr int32_t kDirectPlus = 14;
constexpr int32_t kInet = 31;
constexpr int32_t kSdot = 32;
constexpr int32_t kEdgx = 55;
constexpr int32_t kEdga = 76;

bool IsBuySide(int32_t side)
{
    return side == 1 || side == 4;
}

std::string SymbolOf(const CMessage& m)
{
    return std::string(m.Symbol());
}

}  // namespace

bool Client::IsRegularHours() const
{
    return !preMarket.load() && !afterHours.load();
}

// Can be called from any thread: off the interface thread the box is posted, and the lambda holds
// its own copy of the text.
void Client::ReportOrderError(const std::string& text)
{
    WriteLog(text);
    // A key's order path may have deferred its lines: they go ahead of the box.
    if (messageLog)
        messageLog->FlushDeferred();
    // Network threads (smart follow-ups) never show a box themselves.
    if (UiThread::IsCurrent())
        MessageBox(mainWindow, text, std::string(), MB_OK);
    else
        PostToUi([this, text] { MessageBox(mainWindow, text, std::string(), MB_OK); });
}

// An account already in the order is kept. Otherwise the default account is filled in, cut to 15
// characters. False means there is neither, and the callers then refuse the order.
bool Client::FillAccount(CMsgOrder& order)
{
    if (order.account[0] != '\0')
        return true;
    const std::string& account = settings->layout.trading.defaultAccount;
    if (account.empty())
        return false;
    SetFieldTrimmed(order.account, std::string_view(account).substr(0, 15));
    return true;
}

// Records the quote seen at the time of sending. Without a cache or a quote nothing is logged and
// the order goes on.
void Client::LogLevel1(const char* routine, const CMsgOrder& order)
{
    std::shared_ptr<CStockCache> cache = GetStockCacheRef();
    if (!cache)
        return;
    const std::string symbol = SymbolOf(order);
    CMsgLevel1 quote;
    if (!cache->GetLevel1(symbol.c_str(), &quote))
        return;
    char line[256];
    std::snprintf(line, sizeof(line),
                  "(Client->%s) %s Level1 Info: Bid Price = %.2f, Ask Price = %.2f, Bid Size = %d, Ask Size = %d",
                  routine, symbol.c_str(), quote.bidPrice, quote.askPrice, quote.bidSize, quote.askSize);
    WriteLog(line);
}

bool Client::CheckOrderSize(const CMsgOrder& order)
{
    if (order.quantity <= kMaxOrderShares)
        return true;
    std::string number;
    FormatNumber(static_cast<double>(order.quantity), number, false, false, false, 0, true);
    char line[200];
    std::snprintf(line, sizeof(line), "Order Rejected: Size = %s ( > 100 million ) !!!", number.c_str());
    return RefuseOrder(line);
}

// The larger of the two prices is tested, so one comparison covers both. The limit in the message
// is 2 to the power 24: above it a float can't hold every whole number, and 16,777,217 would
// become 16,777,216.
bool Client::CheckOrderPrice(const CMsgOrder& order)
{
    // Above the largest price a record's float holds as typed (a price moved by an adjustment, a step or
    // an increment) the order would go out at another price.
    const double price = std::max(static_cast<double>(order.price), static_cast<double>(order.stopPrice));
    if (price <= kLargestFloatPrice)
        return true;
    std::string number;
    FormatNumber(price, number, true, true, false, 2, true);
    char line[200];
    std::snprintf(line, sizeof(line), "Order Rejected: Price = %s ( > 16,777,216 ) !!!", number.c_str());
    return RefuseOrder(line);
}

// Returns false in every case, so a check can return its result directly. AddTickerLine has
// released objectLock by the time the box opens.
bool Client::RefuseOrder(const std::string& line)
{
    AddTickerLine(line, 0xFFFFFF);
    // The ticker may be closed: the trader sees the refusal in a box as well (the line is logged above).
    if (UiThread::IsCurrent())
        MessageBox(mainWindow, line, std::string(), MB_OK);
    else
        PostToUi([this, line] { MessageBox(mainWindow, line, std::string(), MB_OK); });
    return false;
}

void Client::AddTickerLine(const std::string& text, COLORREF color)
{
    // The log keeps every line, also while no ticker is open.
    WriteLog(text);
    TickerLine line{text, color, false, 0};
    CSingleLock lock(objectLock);
    CWindowEvents::DeliverToFirst(openWindows, line);
}

// Takes ownership of the order and returns whether SendMsg accepted it. The steps depend on their
// order: checks, split, tag and number, hunt types, routing, lifetime, display flags, and last the
// settings that change hidden and day orders. With rememberTag the tag can then be read through
// GetLastOrderTag.
bool Client::SendOrder(std::unique_ptr<CMsgOrder> order, bool splitAtPosition, int lifetimeSeconds, bool rememberTag,
                       bool skipRouteFlags)
{
    if (!order)
        return false;
    // Clears the remembered tag before reporting, because the message box can hold this call up
    // while other code asks for the tag.
    auto refuse = [&](const char* text) {
        if (rememberTag) {
            std::lock_guard<std::mutex> lock(orderStateLock);
            lastOrderTag.clear();
        }
        ReportOrderError(text);
    };
    if (order->symbol[0] == '\0') {
        refuse("Please enter a stock symbol");
        return false;
    }
    // Until the server time is known, the time the caller put in stays.
    if (g_serverTime.load() != 0)
        order->time = static_cast<int32_t>(SessionEventTime());
    if (!FillAccount(*order)) {
        refuse("Please select an account.");
        return false;
    }
    // The whole order is checked before any part of it (the split's first order) leaves.
    // A refused size forgets the previous order's tag too, so a caller never takes it for this one's.
    if (!CheckOrderSize(*order) || !CheckOrderPrice(*order)) {
        if (rememberTag) {
            std::lock_guard<std::mutex> lock(orderStateLock);
            lastOrderTag.clear();
        }
        return false;
    }
    // The split comes after the account is filled and before the tag and number are given. The
    // closing part thus copies the account but gets its own number, and its own tag if the order
    // came without one.
    if (splitAtPosition)
        SplitOrderAtPosition(*order);

    // Only an order without a wave ID gets a new tag, of at most 18 characters; a caller's own ID
    // is kept.
    if (std::strncmp(order->waveId, kNoWaveId, sizeof(order->waveId)) == 0) {
        const std::string tag = MakeOrderTag(order->side).substr(0, 18);
        SetFieldTrimmed(order->waveId, tag);
    }
    {
        // SendSmartOrder draws from the same counter, so the lock keeps two threads from giving
        // out the same number.
        std::lock_guard<std::mutex> lock(orderStateLock);
        order->clientOrderId = nextClientOrderId++;
    }
    const SETTINGS_STRINGS& trading = settings->layout.trading;
    // Types 104 and 105 go out as 109 and 110. Their market is the feed that takes the balance, or
    // 0 if posting is off, and a timeout of 0 becomes 5.
    if (order->orderType == 104 || order->orderType == 105) {
        order->market = trading.huntPostBalance ? trading.huntPostToFeed : 0;
        order->timeInForce = static_cast<int32_t>(trading.huntTimeout ? trading.huntTimeout : 5);
        if (trading.skipSdotFromHunt)
            order->flags |= kOrderFlagHunt;
        order->orderType = order->orderType == 104 ? 109 : 110;
    }
    // Published before the routing rules below, so it precedes their changes to market, type and
    // flags. Locate orders aren't announced.
    if (order->market != kLocateMarket) {
        OrderSending sending{*order};
        CWindowEvents::Publish(*this, sending);
    }
    const std::string symbol = SymbolOf(*order);
    const bool regular = IsRegularHours();
    // Direct Plus isn't a market of its own on the wire: the order goes to SDOT, and a flag tells
    // the two apart. Type 1 goes there without the flag; other types become type 2 day orders.
    if (order->orderType == kDirectPlus || order->market == kDirectPlus) {
        if (order->orderType == 1) {
            order->flags &= ~kOrderFlagDirectPlus;
            order->market = kSdot;
        } else {
            std::shared_ptr<CStockCache> cache = GetStockCacheRef();
            if (!trading.checkNxOrder) {
                order->flags |= kOrderFlagDirectPlus;
            } else if (cache) {
                CMsgLevel2 nyse;
                if (cache->GetLevel2(symbol.c_str(), "NYS", &nyse)) {
                    // The flag needs a price that reaches the NYS quote and more than 100 shares
                    // there. A side 1 order at 20.05 against 500 shares offered at 20.00 gets it;
                    // against 100 shares it loses it. Without an NYS quote the flag stays as it
                    // came.
                    const bool nx = order->side == 1 ? order->price >= nyse.askPrice && nyse.askSize > 100
                                                     : nyse.bidPrice >= order->price && nyse.bidSize > 100;
                    if (nx)
                        order->flags |= kOrderFlagDirectPlus;
                    else
                        order->flags &= ~kOrderFlagDirectPlus;
                }
            }
            CMsgInfo info;
            // Tested last, so this code removes the flag whatever the setting and the quote
            // decided.
            if (cache && cache->GetSymbolInfo(symbol.c_str(), &info) && info.codes[0] == 3)
                order->flags &= ~kOrderFlagDirectPlus;
            order->market = kSdot;
            order->orderType = 2;
            order->timeInForce = kDay;
        }
    } else {
        // A Nasdaq symbol aimed at SDOT is moved to SUMO. An order for another symbol already
        // aimed at SUMO keeps its market and gets the destination text.
        const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
        if (!nasdaq && order->market == kSumo) {
            SetField(order->destination, "SUMO");
        } else if (nasdaq && order->market == kSdot) {
            order->market = kSumo;
            SetField(order->destination, "SUMO");
        }
    }
    // Keeps a copy whose time is the moment of expiry: sent at 36000 with a lifetime of 30, it
    // holds 36030. This must come before the hidden and extended settings below, which change the
    // two fields tested here.
    if (order->timeInForce == kDay && order->reserveFlag == 0 && lifetimeSeconds != 0) {
        CMsgOrder expiring(*order);
        expiring.time = order->time + lifetimeSeconds;
        expiring.serverId = 0;
        std::lock_guard<std::mutex> lock(orderStateLock);
        expiringOrders.push_back(expiring);
    }
    // Applies to type 2 orders unless the caller opts out. ARCA, BATS, EDGA and EDGX need regular
    // hours, the general setting and their own one. SDOT ignores the hours, and INET gets its flag
    // outside regular hours whatever the settings say.
    if (!skipRouteFlags && order->orderType == 2) {
        const bool all = trading.neverRouteAll != 0;
        switch (order->market) {
        case kArca:
            if (regular && all && trading.neverRouteArcaOutside)
                order->flags |= kOrderRouteDisplayArca;
            break;
        case kBats:
            if (regular && all && trading.neverRouteBatsOutside)
                order->flags |= kOrderRouteDisplayBats;
            break;
        case kInet:
            if (!regular || (all && trading.neverRouteInetOutside))
                order->flags |= kOrderRouteDisplayInet;
            break;
        case kSdot:
            if (all && trading.neverRouteSdotOutside)
                order->flags |= kOrderFlagSdotDisplay;
            break;
        case kEdga:
            if (regular && all && trading.neverRouteEdgaOutside)
                order->flags |= kOrderFlagEdgaDisplay;
            break;
        case kEdgx:
            if (regular && all && trading.neverRouteEdgxOutside)
                order->flags |= kOrderFlagEdgxDisplay;
            break;
        default:
            break;
        }
    }
    // Bit 0x1 asks for a route bit to be dropped and isn't sent itself. Only the first matching
    // branch acts: 0x20001 becomes 0, while 0x60001 becomes 0x40000.
    if (order->flags & 0x1) {
        uint32_t flags = static_cast<uint32_t>(order->flags) & ~0x1u;
        if (flags & 0x20000000u)
            flags &= ~0x20000000u;
        else if (flags & 0x30000000u)
            flags &= ~0x30000000u;
        else if (flags & 0x50000000u)
            flags &= ~0x50000000u;
        else if (flags & 0x60000000u)
            flags &= ~0x60000000u;
        else if (flags & 0x20000u)
            flags &= ~0x20000u;
        else if (flags & 0x40000u)
            flags &= ~0x40000u;
        order->flags = static_cast<int32_t>(flags);
    }
    // The order's log lines (its quote and the sent line) go to the file once the order is on its way:
    // two synchronous writes ahead of it were most of its time to the wire. Until then the log is held,
    // so that a reply's line can't come before them.
    CLogHold logHold(messageLog.get());
    LogLevel1("SendOrder", *order);
    if (trading.sendAllOrdersHidden)
        order->reserveFlag = 1;
    if (order->timeInForce == kDay && trading.sendDayOrdersExtended)
        order->timeInForce = kGtx;
    // Copied now because the order is handed over below and can't be read afterwards.
    std::string tag;
    if (rememberTag)
        tag = std::string(FieldText(order->waveId));
    // Counted as sent before the hand-over: a fill can come back before SendMsg returns.
    const int sentBefore = ordersSent.exchange(1);
    if (!SendMsg(MakeMessagePtr(order.release()), 0)) {
        ordersSent.store(sentBefore);
        if (rememberTag) {
            std::lock_guard<std::mutex> lock(orderStateLock);
            lastOrderTag.clear();
        }
        return false;
    }
    if (rememberTag) {
        std::lock_guard<std::mutex> lock(orderStateLock);
        // Stored only after SendMsg accepted the order, so the remembered tag belongs to an order
        // that was handed over.
        lastOrderTag = tag;
    }
    return true;
}

// Sends the part that closes the position first and leaves the rest in the caller's order. Holding
// 300 and selling 500 sends 300 and leaves 200; being short 300 and buying 500 divides the same
// way. Orders that add to the position or don't exceed it stay whole.
void Client::SplitOrderAtPosition(CMsgOrder& order)
{
    // These types include 104 and 105, which SendOrder converts only after the split.
    if (order.orderType >= 101 && order.orderType <= 198)
        return;
    int32_t shares = 0;
    {
        // Only the share count is taken under the lock, which is released before the closing order
        // is sent.
        CSingleLock lock(positionsLock);
        auto it = positions.find(order.Symbol());
        if (it == positions.end())
            return;
        shares = it->second->shares;
    }
    const bool reduces = IsBuySide(order.side) ? shares < 0 : shares >= 0;
    const int32_t size = shares < 0 ? -shares : shares;
    if (!reduces || order.quantity <= size)
        return;
    auto first = std::make_unique<CMsgOrder>(order);
    first->quantity = size;
    // Neither part may display more shares than it holds, so both display sizes are capped.
    if (first->displaySize > first->quantity)
        first->displaySize = first->quantity;
    order.quantity -= size;
    if (order.displaySize > order.quantity)
        order.displaySize = order.quantity;
    // Splitting is off for this call; otherwise the closing order would be checked against the
    // position again.
    SendOrder(std::move(first), false, 0, false, false);
}

// Sends one leg of the chain EDGA, SDOT, BATS. A first order for EDGA goes there; when
// OnSmartOrderStatus returns its rest with status 3, it moves on to SDOT, and a rest from SDOT
// moves on to BATS. An order given with market SDOT is therefore sent to BATS.
void Client::SendSmartOrder(std::unique_ptr<CMsgOrder> order)
{
    if (!order)
        return;
    if (order->symbol[0] == '\0') {
        ReportOrderError("Please enter a stock symbol");
        return;
    }
    if (g_serverTime.load() != 0)
        order->time = static_cast<int32_t>(SessionEventTime());
    if (!FillAccount(*order)) {
        ReportOrderError("Please select an account.");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(orderStateLock);
        order->clientOrderId = nextClientOrderId++;
        // Registered before sending, because the reply may come in on another thread before
        // SendMsg returns.
        smartOrderIds.insert(order->clientOrderId);
    }
    const bool regular = IsRegularHours();
    if (order->market == kEdga) {
        if (order->status == 3) {
            order->market = kSdot;
            order->timeInForce = 0;
            if (regular)
                order->flags |= kOrderRouteDisplaySdot;
        } else if (regular) {
            order->flags |= kOrderFlagEdgaDisplay;
        }
    } else if (order->market == kSdot) {
        order->market = kBats;
        order->timeInForce = kDay;
    }
    // Status 3 only told this method that the order is a follow-up; it is cleared before the order
    // leaves.
    order->status = 0;
    LogLevel1("SendSmartOrder", *order);
    if (order->timeInForce == kDay && settings->layout.trading.sendDayOrdersExtended)
        order->timeInForce = kGtx;
    const int sentBefore = ordersSent.exchange(1);
    if (!SendMsg(MakeMessagePtr(order.release()), 0))
        ordersSent.store(sentBefore);
}

// Follows a smart order by its number. Status 1 swaps the client number for the order number,
// which later messages are matched by. Status 3 ends the leg and sends the unexecuted rest on.
void Client::OnSmartOrderStatus(const CMsgOrder& message)
{
    {
        std::lock_guard<std::mutex> lock(orderStateLock);
        if (message.status == 1) {
            if (smartOrderIds.erase(message.clientOrderId))
                smartOrderIds.insert(message.orderId);
            return;
        }
        if (!smartOrderIds.count(message.orderId) || message.status != 3)
            return;
        // Erased before the next leg is built, so a repeated status 3 can't send the rest twice.
        // The lock ends here because SendSmartOrder takes it again.
        smartOrderIds.erase(message.orderId);
    }
    // BATS is the last stop, and a fully executed leg leaves nothing to send.
    if (message.market == kBats || message.quantity == message.executed)
        return;
    auto leg = std::make_unique<CMsgOrder>();
    leg->SetSymbol(message.symbol);
    leg->market = message.market;
    leg->side = message.side;
    leg->orderType = 2;
    // Of 1000 shares with 400 executed, 600 go on.
    leg->quantity = message.quantity - message.executed;
    leg->status = 3;
    if (leg->quantity <= 0)
        return;
    // The next leg needs a fresh market price. If there is none, the chain ends here, and
    // GetBestPrice has logged the reason.
    if (GetBestPrice(*leg, true))
        SendSmartOrder(std::move(leg));
}

// Copies the values the price calculation needs out of the trading and market settings. A new
// field in the structure has to be filled here as well.
ORDER_BUILDER_SETTINGS Client::MakeOrderBuilderSettings() const
{
    ORDER_BUILDER_SETTINGS s;
    const SETTINGS_STRINGS& t = settings->layout.trading;
    const MARKET_SETTINGS& m = settings->layout.market;
    s.ecnMarketLimit = t.ecnMarketLimit;
    s.huntTimeout = t.huntTimeout;
    s.huntPostBalance = t.huntPostBalance;
    s.huntPostToFeed = t.huntPostToFeed;
    s.bigPaythruArca = t.bigPaythruArca;
    s.smallPaythruArca = t.smallPaythruArca;
    s.bigPaythruAlgo = t.bigPaythruAlgo;
    s.smallPaythruAlgo = t.smallPaythruAlgo;
    s.bigPaythruSdot = t.bigPaythruSdot;
    s.smallPaythruSdot = t.smallPaythruSdot;
    s.boxFollowMMPrice = m.boxFollowMMPrice;
    s.arcaDisplayType = m.arcaDisplayType;
    s.batsDisplayType = m.batsDisplayType;
    s.inetDisplayType = m.inetDisplayType;
    s.edgaDisplayType = m.edgaDisplayType;
    s.edgxDisplayType = m.edgxDisplayType;
    return s;
}

// Works on the caller's order and returns false, with a log line, if there is no cache or no price
// can be set. The order shouldn't be sent then.
bool Client::GetBestPrice(CMsgOrder& order, bool cross)
{
    std::shared_ptr<CStockCache> cache = GetStockCacheRef();
    char line[120];
    if (!cache) {
        std::snprintf(line, sizeof(line), "Can't get market price for %s", SymbolOf(order).c_str());
        WriteLog(line);
        return false;
    }
    const ORDER_BUILDER_SETTINGS s = MakeOrderBuilderSettings();
    std::string logLine;
    if (!GetBestPriceFromCache(*cache, order, cross ? TRUE : FALSE, !IsRegularHours(), s, logLine)) {
        WriteLog(logLine);
        return false;
    }
    return true;
}

// Needs a default account for every message, not just for orders. Unlike FillAccount, it
// overwrites an account already in the order.
bool Client::SendMsgWithAccount(MessagePtr message)
{
    const std::string& account = settings->layout.trading.defaultAccount;
    if (account.empty()) {
        ReportOrderError("Please select an account.");
        return false;
    }
    // Type and size are both checked before the cast, so a shorter record is never treated as an
    // order.
    if (message && message->size >= static_cast<int32_t>(sizeof(CMsgOrder)) &&
        (message->type == M_ORDER || message->type == M_CANCEL_REPLACE)) {
        auto* order = static_cast<CMsgOrder*>(message.get());
        SetFieldTrimmed(order->account, std::string_view(account).substr(0, 15));
        if (!CheckOrderPrice(*order))
            return false;
    }
    return SendMsg(std::move(message), 0) != 0;
}

// Empty after a remembered order was refused or couldn't be sent, so a caller can tell that from a
// successful send.
std::string Client::GetLastOrderTag()
{
    std::lock_guard<std::mutex> lock(orderStateLock);
    return lastOrderTag;
}
