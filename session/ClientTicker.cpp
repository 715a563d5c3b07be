// Client: ticker lines when a Level 2 update moves the best price of a symbol the trader holds (or
// marks as a phantom position), coloured by whether the move helps or hurts the position; and the calls
// that reach the ticker windows, as events their kind answers: the ticker takes the ticker lines and the
// phantom symbols, the personal tickers the lines of their symbols.

#include "session/Client.h"

#include "foundation/PriceText.h"
#include "marketdata/CStockCache.h"
#include "protocol/DataRecords.h"
#include "session/CBaseDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "settings/ProfileSettings.h"

namespace {

// Turns a Level 2 update into a coloured ticker line when it moves a best bid or ask.
// PrepareLevel2Move fills LEVEL2_BEFORE from the cache ahead of the update, and ReportLevel2Move
// reads the cache again and compares, so the two calls must stand on either side of the cache's
// own update. Both read the best prices through ReadBestLevel2, under the same venue settings. A
// reported line goes to the ticker, the personal tickers or both, and its colour is kept for
// GetLastMoveColor.
constexpr COLORREF kGreen = 0x00FF00;
// COLORREF keeps red in the low byte, so 0x0000FF is red and not blue.
constexpr COLORREF kRed = 0x0000FF;

}  // namespace

bool Client::ReadBestLevel2(CStockCache& cache, const std::string& symbol, float& bid, float& ask)
{
    const MARKET_SETTINGS& m = settings->layout.market;
    return cache.GetBestLevel2(symbol.c_str(), &bid, &ask, IsRegularHours() ? FALSE : TRUE, m.arcaDisplayType != 2,
                               m.batsDisplayType != 2, m.inetDisplayType != 2, m.edgaDisplayType != 2,
                               m.edgxDisplayType != 2) != 0;
}

bool Client::PrepareLevel2Move(CStockCache& cache, const CMsgLevel2& update, LEVEL2_BEFORE& before)
{
    // The zero filter switches the feature off before any lock is taken or the cache is read.
    if (settings->layout.trading.positionManagerFilter == 0)
        return false;
    const std::string symbol(update.Symbol());
    before.shares = 0;
    bool held = false;
    {
        CSingleLock lock(positionsLock);
        auto it = positions.find(symbol);
        // An entry with zero shares does not count as held.
        if (it != positions.end() && it->second->shares != 0) {
            before.shares += it->second->shares;
            held = true;
        }
    }
    before.onPosition = held;
    {
        std::lock_guard<std::mutex> lock(phantomLock);
        auto p = phantomPositions.find(symbol);
        if (p != phantomPositions.end()) {
            // Phantom shares add to real ones: 300 held and -500 phantom give -200, which is then
            // coloured as a short position.
            before.shares += p->second->shares;
            // A phantom alone asks for a ticker line only while a ticker is open; a real position
            // asks for it regardless.
            before.onPosition = held || IsTickerOpen();
            held = true;
        }
        // A symbol found only in phantomCounts goes on with zero shares and onPosition false, so
        // its line can reach the personal tickers but not the ticker.
        held = held || phantomCounts.count(symbol) != 0;
    }
    if (!held)
        return false;
    before.entry = CMsgLevel2();
    const std::string mm(update.MMID());
    cache.GetLevel2(symbol.c_str(), mm.c_str(), &before.entry);
    // Zeroed first because the result of the read below is not checked.
    before.bid = before.ask = 0;
    ReadBestLevel2(cache, symbol, before.bid, before.ask);
    return true;
}

// Returns 0 when the filter is off or the cache can't supply the best prices, the quote or the top
// sizes, and 1 otherwise, also when no line was due.
int Client::ReportLevel2Move(CStockCache& cache, const CMsgLevel2& update, const LEVEL2_BEFORE& before)
{
    const SETTINGS_STRINGS& t = settings->layout.trading;
    if (t.positionManagerFilter == 0)
        return 0;
    const std::string symbol(update.Symbol());
    // A total of zero is not long, so it takes the colours of a short position.
    const bool longPosition = before.shares > 0;
    float bid = 0, ask = 0;
    if (!ReadBestLevel2(cache, symbol, bid, ask))
        return 0;
    CMsgLevel2 after;
    cache.GetLevel2(symbol.c_str(), std::string(update.MMID()).c_str(), &after);
    // A side without size counts as price 0, so a price left behind on an empty side is no change:
    // 10.05 x 0 against 10.06 x 0 compares equal.
    auto side = [](float price, int32_t size) { return size == 0 ? 0.0f : price; };
    // If this market maker's own prices stand, the update did not move the best price. A change
    // from 10.05 x 300 to 10.05 x 500 ends here.
    if (side(before.entry.bidPrice, before.entry.bidSize) == side(after.bidPrice, after.bidSize) &&
        side(before.entry.askPrice, before.entry.askSize) == side(after.askPrice, after.askSize))
        return 1;
    if (bid == before.bid && ask == before.ask)
        return 1;
    const char* action;
    COLORREF color;
    // The bid is tested first, so one update gives one action: 10.00/10.05 moving to 10.01/10.06
    // reports "High Bid", green for a long position.
    if (bid > before.bid) {
        action = "High Bid";
        color = longPosition ? kGreen : kRed;
    } else if (bid < before.bid) {
        action = "Drops Bid";
        color = longPosition ? kRed : kGreen;
    } else if (ask > before.ask) {
        action = "Lifts Offer";
        color = longPosition ? kGreen : kRed;
    } else {
        action = "Low Offer";
        color = longPosition ? kRed : kGreen;
    }
    if (GetTickerMode(symbol) == 0)
        return 1;
    CMsgLevel1 quote;
    CMsgTrade last;
    if (!cache.GetLevel1(symbol.c_str(), &quote, nullptr, &last))
        return 0;
    int bidSize = 0, askSize = 0;
    if (!cache.GetTopSizes(symbol.c_str(), &bidSize, &askSize))
        return 0;
    // With position 0, rfind looks at the start of the symbol only; a leading '/' selects 0
    // decimals.
    const int decimals = symbol.rfind('/', 0) == 0 ? 0 : settings->layout.market.pricePrecision;
    std::string lastText, bidText, askText;
    FormatNumber(last.price, lastText, true, true, false, decimals, true);
    FormatNumber(bid, bidText, true, true, false, decimals, true);
    FormatNumber(ask, askText, true, true, false, decimals, true);
    const std::string mm(update.MMID());
    char line[256];
    // The share column is left out when the total is zero. Sizes are cut to whole hundreds: 250
    // shows as 2.
    if (before.shares != 0)
        std::snprintf(line, sizeof(line), "%4d %-5s %7s %7s x %s (%d x %d) %-5s %s", before.shares, symbol.c_str(),
                      lastText.c_str(), bidText.c_str(), askText.c_str(), bidSize / 100, askSize / 100, mm.c_str(), action);
    else
        std::snprintf(line, sizeof(line), "%-5s %7s %7s x %s (%d x %d) %-5s %s", symbol.c_str(), lastText.c_str(),
                      bidText.c_str(), askText.c_str(), bidSize / 100, askSize / 100, mm.c_str(), action);
    if (before.onPosition)
        AddTickerLine(line, color);
    // Personal tickers get white in place of green, and 185, a darker red, in place of red.
    AddPersonalTickerLine(symbol, line, color == kGreen ? 0xFFFFFF : 185);
    {
        std::lock_guard<std::mutex> lock(orderStateLock);
        lastMoveColor = color;
    }
    return 1;
}

// The colour of the latest reported line, whichever symbol it was for; moves that end in an early
// return leave it as it was.
COLORREF Client::GetLastMoveColor()
{
    std::lock_guard<std::mutex> lock(orderStateLock);
    return lastMoveColor;
}

// Windows leave the open list under the object lock before they are destroyed, so a window reached here
// lives while its handler runs. The lock is recursive: the window may call the session back.

void Client::AddPersonalTickerLine(const std::string& symbol, const std::string& text, COLORREF color)
{
    PersonalTickerLine line{symbol, text, color};
    CSingleLock lock(objectLock);
    CWindowEvents::DeliverToEach(openWindows, line);
}

void Client::UpdateTickerPhantom(const std::string& symbol, bool shown, bool clearAll)
{
    PhantomPositionChanged changed{symbol, shown, clearAll};
    CSingleLock lock(objectLock);
    CWindowEvents::DeliverToFirst(openWindows, changed);
}
