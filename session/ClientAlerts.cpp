// Client: the active price alerts per symbol, the alert trigger on quotes and trades, and small
// accessors the tool windows use (position price, order destination, executions by tag, P&L bases).

#include "session/Client.h"

#include "marketdata/PrintRule.h"
#include "platform/ui/DesktopServices.h"
#include "protocol/DataRecords.h"
#include "protocol/ScannerRecords.h"
#include "protocol/SymbolText.h"
#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"
#include "session/CSessionServerThread.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/SessionMessages.h"
#include "settings/ProfileSettings.h"

// Keeps price alerts in two places: the profile list in settings, which holds what the trader set,
// and the priceAlerts map by symbol, whose fired flags drive the triggering. Loading rebuilds the
// map from the list, so a change made to the list alone takes effect at the next load. Incoming
// quotes and trades are matched against the map, and a hit goes on to popup, sound or phantom
// position as the mode asks. Both places are changed under objectLock. The remaining methods read
// positions, orders and executions under their own locks, reset the P&L bases and request
// imbalances.
void Client::LoadPriceAlerts(bool subscribe, const std::string& symbol)
{
    WriteLog("***** Load Price Alerts - Start *****");
    std::vector<std::string> toSubscribe;
    {
        CSingleLock lock(objectLock);
        if (symbol.empty())
            priceAlerts.clear();
        else
            priceAlerts.erase(symbol);
        for (const PRICE_ALERT& alert : settings->layout.priceAlerts) {
            if (!symbol.empty() && alert.symbol != symbol)
                continue;
            auto it = priceAlerts.find(alert.symbol);
            if (it != priceAlerts.end()) {
                it->second.push_back(alert);
                it->second.back().fired = 0;
            } else {
                priceAlerts[alert.symbol].push_back(alert);
                priceAlerts[alert.symbol].back().fired = 0;
                if (subscribe)
                    toSubscribe.push_back(alert.symbol);
            }
        }
        // The handler checks alerts only for symbols it sees watched.
        symbolWatch.Clear(CSymbolWatch::kAlert);
        for (const auto& entry : priceAlerts)
            symbolWatch.Add(entry.first, CSymbolWatch::kAlert);
        for (const std::string& s : toSubscribe)
            Subscribe(s, nullptr, 0, kSubscribeLevel1);
    }
    WriteLog("***** Load Price Alerts - Stop *****");
}

// Reaches the profile list only, so the new alert cannot fire until LoadPriceAlerts copies it into
// the map.
void Client::AddPriceAlert(const std::string& symbol, float below, float above, int triggerKind,
                           const std::string& comment)
{
    // The price-alerts window keeps its own list when open; the profile list is read by it and by the
    // next load of the session's alerts.
    PRICE_ALERT alert;
    alert.symbol = symbol;
    alert.below = below;
    alert.above = above;
    alert.triggerKind = triggerKind;
    alert.comment = comment;
    AppendPriceAlert(alert);
}

void Client::AppendPriceAlert(const PRICE_ALERT& alert)
{
    CSingleLock lock(objectLock);
    settings->layout.priceAlerts.push_back(alert);
}

// Writes the profile list and the live map under one lock, so these alerts are armed at once
// without a reload. It sends no subscription for their symbols.
void Client::AddPriceAlerts(const PRICE_ALERT_LIST& alerts)
{
    CSingleLock lock(objectLock);
    PRICE_ALERT_LIST& list = settings->layout.priceAlerts;
    list.insert(list.end(), alerts.begin(), alerts.end());
    for (const PRICE_ALERT& alert : alerts) {
        // The watch holds a symbol once, however many alerts it has.
        const auto [held, added] = priceAlerts.try_emplace(alert.symbol);
        held->second.push_back(alert);
        // The flag is cleared on the map's copy, so an alert passed in as already fired can fire
        // again.
        held->second.back().fired = 0;
        if (added)
            symbolWatch.Add(alert.symbol, CSymbolWatch::kAlert);
    }
}

PRICE_ALERT_LIST Client::CopyPriceAlertList()
{
    CSingleLock lock(objectLock);
    return settings->layout.priceAlerts;
}

// Replaces the alerts of one symbol, or the whole list when symbol is empty. The new alerts are
// appended without checking their symbol, so with a named symbol the caller should pass alerts of
// that symbol alone.
void Client::StorePriceAlerts(const std::string& symbol, const PRICE_ALERT_LIST& alerts, bool reload)
{
    {
        CSingleLock lock(objectLock);
        PRICE_ALERT_LIST& list = settings->layout.priceAlerts;
        if (symbol.empty())
            list.clear();
        else
            std::erase_if(list, [&](const PRICE_ALERT& a) { return a.symbol == symbol; });
        list.insert(list.end(), alerts.begin(), alerts.end());
    }
    // Runs after the block above has released objectLock, since LoadPriceAlerts takes it itself.
    // Reloading clears the fired flags of the alerts it covers.
    if (reload)
        LoadPriceAlerts(false, symbol);
}

Client::PRICE_ALERT_MODE Client::GetPriceAlertMode() const
{
    // The mode has its own lock, so the sound file name is not copied while SetPriceAlertMode is
    // writing it.
    std::lock_guard<std::mutex> lock(alertModeLock);
    const PROFILE_LAYOUT& layout = settings->layout;
    PRICE_ALERT_MODE mode;
    mode.popup = layout.priceAlertsPopup != 0;
    mode.sound = layout.playSoundOnPriceAlerts != 0;
    mode.phantom = layout.addPhantomPosition != 0;
    mode.soundFile = layout.priceAlertsSound;
    return mode;
}

void Client::SetPriceAlertMode(const PRICE_ALERT_MODE& mode)
{
    std::lock_guard<std::mutex> lock(alertModeLock);
    PROFILE_LAYOUT& layout = settings->layout;
    layout.priceAlertsPopup = mode.popup ? 1 : 0;
    layout.playSoundOnPriceAlerts = mode.sound ? 1 : 0;
    layout.addPhantomPosition = mode.phantom ? 1 : 0;
    layout.priceAlertsSound = mode.soundFile;
}

void Client::CancelPriceAlertOrdersOnClose(int hhmm)
{
    // The time is hours and minutes as one number: 1559 returns here, 1600 goes on.
    if (hhmm < 1600 || !settings->layout.trading.cancelAlertOrdersOnClose || armedAlertOrders.load() <= 0)
        return;
    AlertOrdersClosing closing;
    CWindowEvents::Publish(*this, closing);
    WriteLog("***** Client -> Cancel Price Alerts Orders on Market Close *****");
    // With the count at zero, later calls after the close return early until an order is armed
    // again.
    armedAlertOrders.store(0);
}

std::vector<PRICE_ALERT> Client::GetPriceAlerts(const std::string& symbol)
{
    CSingleLock lock(objectLock);
    auto it = priceAlerts.find(symbol);
    return it == priceAlerts.end() ? std::vector<PRICE_ALERT>() : it->second;
}

// Tests one quote or trade against the alerts of its symbol. It takes no objectLock of its own,
// and entry points into the map until the end, so the caller must keep the map from changing
// meanwhile.
void Client::CheckPriceAlerts(const CMessage* message)
{
    const PROFILE_LAYOUT& layout = settings->layout;
    // Most quotes are of symbols without alerts: they cost a lookup, not the mode's copy.
    auto entry = priceAlerts.find(message->Symbol());
    if (entry == priceAlerts.end())
        return;
    const PRICE_ALERT_MODE mode = GetPriceAlertMode();
    if (!mode.popup && !mode.sound && !mode.phantom)
        return;
    float bid = 0, ask = 0, last = 0;
    // The size is checked before the cast, so a message shorter than its record is dropped rather
    // than read past its end.
    if (message->type == M_LEVEL1 && message->size >= static_cast<int32_t>(sizeof(CMsgLevel1))) {
        const auto* quote = static_cast<const CMsgLevel1*>(message);
        bid = quote->bidPrice;
        ask = quote->askPrice;
    } else if (message->type == M_TRADE && message->size >= static_cast<int32_t>(sizeof(CMsgTrade))) {
        const auto* trade = static_cast<const CMsgTrade*>(message);
        // The price alerts window's rule: both checks fire on the same prints.
        const PRINT_FACTS print{IsNasdaqSymbol(std::string(message->Symbol()).c_str()), FieldText(trade->marketCenter),
                                message->market, layout.market.lastPrintPrimaryOnly != 0, !IsRegularHours()};
        if (!PrintCounts(print, kPriceAlertPrints))
            return;
        last = trade->price;
    } else {
        return;
    }
    for (PRICE_ALERT& alert : entry->second) {
        // Each kind compares with its own price: the bid, the ask or the last trade.
        float price = 0;
        switch (alert.triggerKind) {
        case 1: price = bid; break;
        case 2: price = ask; break;
        default: price = last; break;
        }
        // Zero means this message carries no such price. A trade leaves bid and ask at 0, so it
        // skips bid and ask alerts, and a quote skips last-trade alerts.
        if (price == 0)
            continue;
        // A limit of 0 is not set, and both limits are inclusive: with below 9.50, a price of 9.50
        // or 9.48 fires.
        if (alert.below != 0 && price <= alert.below && !alert.fired)
            FirePriceAlert(alert, price, 0, mode);
        // The fired flag is read again here, so an alert that has just fired on its lower limit
        // does not fire twice on one price.
        if (alert.above != 0 && price >= alert.above && !alert.fired)
            FirePriceAlert(alert, price, 1, mode);
    }
}

// Carries out each enabled action and marks the alert fired, which holds until the alert is loaded
// again. Kind 0 is the lower limit and 1 the upper.
void Client::FirePriceAlert(PRICE_ALERT& alert, float price, int kind, const PRICE_ALERT_MODE& mode)
{
    if (mode.popup) {
        // Set before the copies are made, so the history entry and the window's message both show
        // the alert as fired.
        alert.fired = 1;
        {
            std::lock_guard<std::mutex> lock(orderStateLock);
            firedAlerts.push_back({alert, price, kind});
        }
        // The window gets its own copy because the map entry may be reloaded or erased before the
        // message is handled.
        if (mainWindow)
            mainWindow->PostMessage(kind == 0 ? WM_PRICE_ALERT_BELOW : WM_PRICE_ALERT_ABOVE, 0,
                                    std::make_unique<PRICE_ALERT>(alert));
    }
    if (mode.sound) {
        // SND_NODEFAULT keeps the system sound from playing when the file cannot be found.
        if (!mode.soundFile.empty())
            PlaySound(mode.soundFile, SND_ASYNC | SND_NODEFAULT | SND_FILENAME);
        alert.fired = 1;
    }
    if (mode.phantom) {
        ChangePhantomPosition(alert.symbol, kPhantomIncrease);
        alert.fired = 1;
    }
}

std::vector<Client::FIRED_ALERT> Client::GetFiredAlerts()
{
    std::lock_guard<std::mutex> lock(orderStateLock);
    return firedAlerts;
}

// Returns 0 for an empty symbol, for no position, and for a position whose price is 0, so callers
// cannot tell these apart.
float Client::GetPositionPrice(const std::string& symbol)
{
    if (symbol.empty())
        return 0;
    CSingleLock lock(positionsLock);
    auto it = positions.find(symbol);
    return it == positions.end() ? 0.0f : it->second->price;
}

int32_t Client::GetOrderValue(int32_t orderId)
{
    CSingleLock lock(ordersLock);
    // The map is keyed by server id, so finding an order by orderId takes a walk through all open
    // orders.
    for (const auto& [id, order] : openOrders)
        if (order->orderId == orderId)
            return order->market;
    return 0;
}

// Searches the booked executions, not the open orders, for one whose waveId text equals the tag.
bool Client::HasOpenOrders(const std::string& tag)
{
    CSingleLock lock(executionsLock);
    for (const auto& [id, execution] : executionsById)
        if (FieldText(execution->waveId) == tag)
            return true;
    return false;
}

bool Client::GetServerThreadValue() const
{
    // Loaded once, so the null test and the call use the same pointer.
    CSessionServerThread* thread = liveServerThread.load();
    return thread && thread->IsMulticast();
}

void Client::UpdateTraderViews()
{
    // With no window open the bases stay as they are, even when a reset is set.
    if (GetOpenWindowCount() == 0)
        return;
    {
        CSingleLock lock(objectLock);
        // The bases come from the account record; before the first one arrives they stay.
        if (accountRecord) {
            if (resetOpenPnl)
                openPnlBase = static_cast<float>(accountRecord->openProfit);
            if (resetClosedPnl)
                closedPnlBase = static_cast<float>(accountRecord->closedProfit);
        }
    }
    // Published after objectLock is released, once the new bases are in place.
    PnLBaselinesReset reset;
    CWindowEvents::Publish(*this, reset);
}


void Client::RequestImbalances()
{
    {
        CSingleLock lock(objectLock);
        // Cleared before the request goes out, so an early answer is not wiped.
        imbalances.clear();
    }
    // Only the first request of the pair (basic, then detail) clears: answers to it may arrive before
    // the second is sent.
    ImbalancesRequested requested;
    CWindowEvents::Publish(*this, requested);
    auto request = std::make_unique<CMsgImbalance>();
    request->userId = traderId.load();
    SendMsg(MakeMessagePtr(request.release()), 0);
}

void Client::RequestImbalancesEx()
{
    {
        CSingleLock lock(objectLock);
        imbalancesEx.clear();
    }
    auto request = std::make_unique<CMsgImbalanceDetail>();
    request->userId = traderId.load();
    SendMsg(MakeMessagePtr(request.release()), 0);
}
