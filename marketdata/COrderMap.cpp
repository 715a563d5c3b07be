/*
 * Fills in an order's side, route, type, time in force and price from either a command code or an
 * order string. BuildOrder prepares the output flags and error text, then hands a non-empty string
 * to BuildFromOrderString and anything else to BuildFromCommand, which finds its row in a table.
 * Both end in one of four pricing routines (box, routed, Sumo, venue), which write the routing
 * fields and fetch prices from the stock cache or the session. Price offsets come last, because
 * the pricing routines overwrite the price. ApplyDestinationDefaults is a separate step that reads
 * the order's market code, so the market has to be set before it runs.
 */
#include "marketdata/COrderMap.h"

#include <array>
#include <cstdio>
#include <initializer_list>

#include "hotkeys/KeyText.h"
#include "hotkeys/TraderKeys.h"
#include "marketdata/CStockCache.h"
#include "marketdata/ILevel2Window.h"
#include "marketdata/IOrderSession.h"
#include "marketdata/OrderBuilderSettings.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderStrings.h"
#include "marketdata/OrderVocabulary.h"
#include "protocol/NameTables.h"
#include "protocol/OrderRecords.h"
#include "protocol/SymbolText.h"

namespace {

// ---- the command table ----

enum class Step { Box, Routed, Sumo, Venue };
// Names the pay-through setting that shifts the finished price; OffsetValue maps it to the number.
enum class Offset { None, BigArca, SmallArca, BigAlgo, SmallAlgo, BigSdot, SmallSdot };

// One row serves all commands that build the same order, and the two lists differ only in the side
// they give. Rows are filled by position, so a new field belongs at the end, with a default that
// suits the existing rows.
struct CommandRow {
    std::initializer_list<int> buy;
    std::initializer_list<int> sell;
    Step step;
    // Reported to the caller through boxFlag. It does not choose the pricing routine, step does:
    // Sumo and Venue rows can set it too.
    bool box = false;
    // Box rows leave this 0, since PriceBoxOrder always builds a limit order.
    int type = 0;         // order type or pricing kind
    int destination = 0;  // Box and Routed
    bool priced = true;   // Routed: priceIt; Sumo and Venue: byType; Box: c
    int timeInForce = TIF_DAY;
    Offset offset = Offset::None;
    // The build returns FALSE for a Nasdaq symbol, with errorText left empty.
    bool notForNasdaq = false;
    bool venueLimit = false;  // reserve flag off and IOC after pricing
    // Passed to the caller through keepSizeFlag; set for the half-size commands 171 and 180, whose
    // quantity is worked out during pricing.
    bool keepSize = false;
};

// "priced" for Box rows is c (set: the table's first column).
const CommandRow kRows[] = {
    {{101, 102}, {107, 108}, Step::Box, true, 0, DEST_ARCA, true},
    {{290, 292, 819}, {291, 293, 820}, Step::Box, true, 0, DEST_ARCA, false},
    {{103, 104, 236}, {109, 110, 237}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_ARCA},
    {{105, 106}, {111, 112}, Step::Routed, false, ORDER_TYPE_MARKET, DEST_ARCA, false},
    {{221, 225}, {222, 226}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_ARCA, true, TIF_DAY, Offset::BigArca},
    {{223, 227}, {224, 228}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_ARCA, true, TIF_DAY, Offset::SmallArca},
    {{250}, {251}, Step::Routed, false, ORDER_TYPE_HIDDEN, DEST_ARCA},
    {{260}, {261}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_ARCA},
    {{829}, {830}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_ARCA, true, TIF_IOC},
    {{113, 114}, {119, 120}, Step::Box, true, 0, DEST_BATS, true},
    {{115, 116, 240}, {121, 122, 241}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_BATS},
    {{117, 118}, {123, 124}, Step::Routed, false, ORDER_TYPE_MARKET, DEST_BATS, false},
    {{252}, {253}, Step::Routed, false, ORDER_TYPE_HIDDEN, DEST_BATS},
    {{262}, {263}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_BATS},
    {{125, 126}, {129, 130}, Step::Box, true, 0, DEST_INET, true},
    {{127, 128, 238}, {131, 132, 239}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_INET},
    {{248}, {249}, Step::Routed, false, ORDER_TYPE_HIDDEN, DEST_INET},
    {{258}, {259}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_INET},
    {{133, 134}, {139, 140}, Step::Box, true, 0, DEST_SDOT, true},
    {{232, 827}, {233, 828}, Step::Box, true, 0, DEST_SDOT, false},
    {{135, 136, 242}, {141, 142, 243}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_SDOT},
    {{137, 138, 219}, {143, 144, 220}, Step::Routed, false, ORDER_TYPE_MARKET, DEST_SDOT, false},
    {{211, 212}, {213, 214}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_SDOT, true, TIF_DAY, Offset::BigSdot},
    {{215, 216}, {217, 218}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_SDOT, true, TIF_DAY, Offset::SmallSdot},
    {{266}, {267}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_SDOT},
    {{831}, {832}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_SDOT, true, TIF_IOC},
    {{149, 150, 284}, {153, 154, 285}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_DIRECT_PLUS},
    {{272, 278, 803, 807}, {273, 280, 804, 808}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_DIRECT_PLUS, true,
     TIF_DAY, Offset::BigSdot},
    {{274, 279, 805, 809}, {275, 281, 806, 810}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_DIRECT_PLUS, true,
     TIF_DAY, Offset::SmallSdot},
    {{151, 152}, {155, 156}, Step::Box, true, 0, DEST_DIRECT_PLUS, false, TIF_DAY, Offset::None, true},
    {{276, 801, 821}, {277, 802, 822}, Step::Box, true, 0, DEST_DIRECT_PLUS, true, TIF_DAY, Offset::None, true},
    {{157, 158, 195, 244}, {161, 162, 197, 245}, Step::Sumo, false, ORDER_TYPE_LIMIT},
    {{159, 160}, {163, 164}, Step::Sumo, false, ORDER_TYPE_MARKET},
    {{196}, {198}, Step::Sumo, true, ORDER_TYPE_LIMIT, 0, false},
    {{282, 825}, {283, 826}, Step::Sumo, true, ORDER_TYPE_LIMIT},
    {{254}, {255}, Step::Routed, false, ORDER_TYPE_HIDDEN, DEST_SUMO},
    {{264}, {265}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_SUMO},
    {{165, 166, 209, 815}, {174, 175, 210, 816}, Step::Venue, true, ORDER_TYPE_LIMIT, 0, false},
    {{270, 817}, {271, 818}, Step::Venue, true, ORDER_TYPE_LIMIT},
    {{167, 246}, {176, 247}, Step::Venue, false, ORDER_TYPE_HIDDEN, 0, true, TIF_DAY, Offset::None, false, true},
    {{168}, {177}, Step::Venue, false, ORDER_TYPE_MARKET},
    {{169, 170}, {178, 179}, Step::Venue, false, ORDER_TYPE_SHAVE},
    {{171}, {180}, Step::Venue, true, ORDER_TYPE_HALF, 0, true, TIF_DAY, Offset::None, false, false, true},
    {{172, 173}, {181, 182}, Step::Venue, true, ORDER_TYPE_HIDDEN},
    {{183, 184}, {189, 190}, Step::Venue, true, ORDER_TYPE_HUNT_LIMIT, 0, false},
    {{234, 823}, {235, 824}, Step::Venue, true, ORDER_TYPE_HUNT_LIMIT},
    {{185, 186}, {191, 192}, Step::Venue, false, ORDER_TYPE_HUNT_LIMIT},
    {{201, 202}, {203, 204}, Step::Venue, false, ORDER_TYPE_HUNT_LIMIT, 0, true, TIF_DAY, Offset::BigAlgo},
    {{205, 206}, {207, 208}, Step::Venue, false, ORDER_TYPE_HUNT_LIMIT, 0, true, TIF_DAY, Offset::SmallAlgo},
    {{187, 188}, {193, 194}, Step::Routed, false, ORDER_TYPE_HUNT_MARKET, 0, false},
    {{268}, {269}, Step::Routed, false, ORDER_TYPE_LIMIT, 0},
    {{837}, {838}, Step::Routed, false, ORDER_TYPE_LIMIT, DEST_EDGA, true, TIF_IOC},
};

// Must be at least the highest code in kRows, because CommandIndex writes to out[c] without a
// range check.
constexpr int kMaxCommand = 839;

// A row of -1 marks a code that no table row lists, such as 145.
struct CommandEntry {
    short row = -1;
    short side = 0;
};

// Command code to its row and side, built once.
const std::array<CommandEntry, kMaxCommand + 1>& CommandIndex()
{
    // Built on the first call; initialization of a local static is thread-safe. Commands 829 and
    // 830 both lead to row 8, one as a buy and one as a sell. Were a code listed twice, the later
    // row would win.
    static const auto index = [] {
        std::array<CommandEntry, kMaxCommand + 1> out{};
        for (short r = 0; r < static_cast<short>(std::size(kRows)); ++r) {
            for (int c : kRows[r].buy)
                out[c] = {r, SIDE_BUY};
            for (int c : kRows[r].sell)
                out[c] = {r, SIDE_SELL};
        }
        return out;
    }();
    return index;
}

// Gives the setting as it stands; the caller adds it for a buy and subtracts it for a sell.
float OffsetValue(Offset offset, const ORDER_BUILDER_SETTINGS& s)
{
    switch (offset) {
    case Offset::BigArca: return s.bigPaythruArca;
    case Offset::SmallArca: return s.smallPaythruArca;
    case Offset::BigAlgo: return s.bigPaythruAlgo;
    case Offset::SmallAlgo: return s.smallPaythruAlgo;
    case Offset::BigSdot: return s.bigPaythruSdot;
    case Offset::SmallSdot: return s.smallPaythruSdot;
    default: return 0.0f;
    }
}

std::string SymbolOf(const CMsgOrder& order)
{
    return std::string(order.Symbol());
}

// Passed in this field order as the last five arguments of GetBestLevel2 and GetShavePrice, so the
// order here has to match those calls.
struct Exclusions {
    BOOL arca, bats, inet, edga, edgx;
};

// A flag is TRUE for every display type other than 2.
Exclusions ExclusionsOf(const ORDER_BUILDER_SETTINGS& s)
{
    return {s.arcaDisplayType != 2, s.batsDisplayType != 2, s.inetDisplayType != 2, s.edgaDisplayType != 2,
            s.edgxDisplayType != 2};
}

}  // namespace

// The window is optional: each use tests it and falls back to destination 0 or to the order's own
// quantity.
COrderMap::COrderMap(IOrderSession* session, ILevel2Window* window) : m_session(session), m_window(window) {}

// m_session is dereferenced untested, so a session must exist; BuildOrder checks for one before it
// goes on.
const ORDER_BUILDER_SETTINGS& COrderMap::Settings() const
{
    return m_session->GetOrderBuilderSettings();
}

// The result can be null; the pricing routines test it and fail the build.
CStockCache* COrderMap::Cache() const
{
    return m_session->GetStockCache();
}

// The format must contain exactly one %s, which takes the symbol. Text beyond 159 characters is
// cut.
void COrderMap::SetError(const char* format, const std::string& symbol)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, format, symbol.c_str());
    errorText = buf;
}

BOOL COrderMap::BuildOrder(CMsgOrder* order, int command, int* resetFlag, int* boxFlag, int* isOrderFlag,
                           int* spareFlag, int* keepSizeFlag, const std::string& orderString)
{
    // Null output pointers are redirected to locals, so the code below can write through all of
    // them without tests.
    int unused[4] = {};
    resetFlag = resetFlag ? resetFlag : &unused[0];
    boxFlag = boxFlag ? boxFlag : &unused[1];
    isOrderFlag = isOrderFlag ? isOrderFlag : &unused[2];
    spareFlag = spareFlag ? spareFlag : &unused[3];
    int unusedKeep = 0;
    keepSizeFlag = keepSizeFlag ? keepSizeFlag : &unusedKeep;

    *resetFlag = 0;
    *boxFlag = 0;
    *spareFlag = 0;
    *isOrderFlag = 1;
    // A failure that writes no text must not show the text of an earlier build.
    errorText.clear();
    // Tested after the outputs are written, so a caller reads defined values for these even when
    // the build fails here.
    if (!order || !m_session)
        return FALSE;
    // A non-empty string wins; the command code is then ignored.
    if (!orderString.empty())
        return BuildFromOrderString(*order, boxFlag, orderString);
    return BuildFromCommand(*order, command, boxFlag, isOrderFlag, keepSizeFlag);
}

// Expects the caller to have set order.side, destination and orderType. Pricing uses order.side,
// while the side word in the string steers the offset's sign and the HUNT box choice, so the two
// have to agree.
BOOL COrderMap::BuildFromOrderString(CMsgOrder& order, int* boxFlag, const std::string& s)
{
    // A copy, because pricing may rewrite order.destination (PriceSumoOrder blanks it) and the
    // offset step still compares the original name.
    const std::string destinationText(FieldText(order.destination));
    const std::string symbol = SymbolOf(order);
    const ORDER_BUILDER_SETTINGS& settings = Settings();

    // An order string without an order type has no price rule; sending it would leave a type-0 order
    // at price 0.
    if (order.orderType == ORDER_TYPE_NONE) {
        SetError("No order type for %s", symbol);
        return FALSE;
    }

    // 1. Destination.
    int code;
    // The venue is whatever the window has selected at this moment; without a window the code is
    // 0.
    if (destinationText == "VENUE") {
        code = m_window ? m_window->ResolveDestination(0, m_window->GetVenueSelection()) : 0;
        order.market = code;
    } else {
        code = DestinationFromName(destinationText);
        order.market = code;
    }

    // The string's words, read once and as whole words ("BASKET" is no ASK, "_CLOSE" no CLO).
    const TRADER_KEY_ORDER words = ParseTraderKeyOrder(s);

    // 2, 3. Side and price side (ASK counts when present, BID only without it); a string without
    // ASK and BID takes.
    const bool buy = words.side == SIDE_BUY;
    const bool sell = words.side == SIDE_SELL;
    const bool shortSale = words.side == SIDE_SHORT;
    const bool ask = words.bidAsk == TRADER_KEY_ASK;
    const bool bid = words.bidAsk == TRADER_KEY_BID;
    const BOOL take = !words.joins;

    // 4. Half the window's size.
    if (words.half)
        order.quantity = (m_window ? m_window->GetOrderSize() : order.quantity) / 2;

    // 5. Do not route: the destination's display route.
    if (words.doNotRoute && order.orderType == ORDER_TYPE_LIMIT) {
        // In extended hours only DEST_INET gets its display flag; in regular hours each
        // destination does.
        if (!m_session->IsExtendedHours() || code == DEST_INET)
            order.flags |= DisplayRouteFlag(code);
    }

    // A named time in force travels with the order; without one the routed orders are DAY orders.
    const bool namedTif = words.hasTimeInForce;
    const int stringTif = words.timeInForce;

    // 6, 7. Pricing.
    BOOL ok = TRUE;
    if (words.box) {
        *boxFlag = 1;
        if (destinationText == "HUNT") {
            // TRUE when the order aims at the opposite side: a buy with ASK, or a sell or short
            // with BID. PriceVenueOrder then prices by order type; otherwise it uses the order's
            // own side of the market.
            const BOOL crossSide = (buy && ask) || (sell && bid) || (shortSale && bid);
            ok = PriceVenueOrder(order, order.side, order.orderType, crossSide, TRUE);
        } else {
            // A joining buy passes TRUE and reads the bid, while a taking buy passes FALSE and
            // reads the ask; DEST_DIRECT_PLUS reverses this.
            ok = PriceBoxOrder(order, order.side, code, !take);
        }
    } else if (destinationText == "INET" || destinationText == "ARCA" || destinationText == "BATS" ||
               destinationText == "EDGX" || destinationText == "EDGA" || destinationText == "NITE" ||
               destinationText == "CSFB") {
        ok = PriceRoutedOrder(order, order.side, order.orderType, code, TRUE, take, namedTif ? stringTif : TIF_DAY);
    } else if (destinationText == "SUMO") {
        ok = PriceSumoOrder(order, order.side, order.orderType, TRUE, take);
        // PriceSumoOrder picks IOC or DAY by itself, so a time in force named in the string has to
        // be written after it.
        if (ok && namedTif)
            order.timeInForce = stringTif;
    } else if (destinationText == "SDOT") {
        // This order type is really a route: it becomes a limit order with the DEST_DIRECT_PLUS
        // code, which makes PriceRoutedOrder read the exchange quote.
        if (order.orderType == ORDER_TYPE_DIRECT_PLUS) {
            code = DEST_DIRECT_PLUS;
            order.orderType = ORDER_TYPE_LIMIT;
        }
        ok = PriceRoutedOrder(order, order.side, order.orderType, code, TRUE, take, namedTif ? stringTif : TIF_DAY);
    } else if (destinationText == "HUNT") {
        // Destination 0 keeps the market code set in step 1, and the FALSE for priceIt leaves the
        // price at 0.
        if (HasKeyCodeToken(s, "MARKET"))
            ok = PriceRoutedOrder(order, order.side, order.orderType, 0, FALSE, TRUE, TIF_DAY);
        else
            ok = PriceVenueOrder(order, order.side, order.orderType, TRUE, TRUE);
    }
    // The order may already be partly rewritten at this point, so its contents are not usable
    // after a FALSE.
    if (!ok)
        return FALSE;

    // 8. Price offset.
    const float sign = buy ? 1.0f : -1.0f;
    if (words.big || words.small) {
        // Big wins when both words are present. Destinations other than ARCA, HUNT and SDOT keep
        // an offset of 0, and a custom offset is not read in this branch.
        const bool big = words.big;
        float offset = 0.0f;
        if (destinationText == "ARCA")
            offset = big ? settings.bigPaythruArca : settings.smallPaythruArca;
        else if (destinationText == "HUNT")
            offset = big ? settings.bigPaythruAlgo : settings.smallPaythruAlgo;
        else if (destinationText == "SDOT")
            offset = big ? settings.bigPaythruSdot : settings.smallPaythruSdot;
        order.price += sign * offset;
    } else if (words.hasCustomOffset) {
        order.price += sign * GetCustOffsetFromOrderString(s);
    }
    return TRUE;
}

BOOL COrderMap::BuildFromCommand(CMsgOrder& order, int command, int* boxFlag, int* isOrderFlag, int* keepSizeFlag)
{
    // The range test comes before the lookup, so a negative or too large code is treated like an
    // unlisted one.
    const CommandEntry entry = (command >= 0 && command <= kMaxCommand) ? CommandIndex()[command] : CommandEntry{};
    // Not an error: the result is TRUE with isOrderFlag 0 and side 0. Callers need the flag as
    // well as the result to know whether there is an order.
    if (entry.row < 0) {
        *isOrderFlag = 0;
        order.side = 0;
        return TRUE;
    }
    const CommandRow& row = kRows[entry.row];
    const int side = entry.side;
    if (row.box)
        *boxFlag = 1;
    if (row.notForNasdaq && IsNasdaqSymbol(SymbolOf(order).c_str()))
        return FALSE;
    if (row.keepSize)
        *keepSizeFlag = 1;

    BOOL ok = FALSE;
    // Commands always pass TRUE for take. Sumo and Venue rows reach the order's own side through
    // priced = false instead: command 196, a buy, goes to PriceNearSide, while 282 is priced by
    // order type. For Routed rows, priced = false means a price of 0, except for DEST_DIRECT_PLUS.
    switch (row.step) {
    case Step::Box:
        ok = PriceBoxOrder(order, side, row.destination, row.priced);
        break;
    case Step::Routed:
        ok = PriceRoutedOrder(order, side, row.type, row.destination, row.priced, TRUE, row.timeInForce);
        break;
    case Step::Sumo:
        ok = PriceSumoOrder(order, side, row.type, row.priced, TRUE);
        break;
    case Step::Venue:
        ok = PriceVenueOrder(order, side, row.type, row.priced, TRUE);
        break;
    }
    if (!ok)
        return FALSE;
    // Has to follow pricing: the hidden case of PriceVenueOrder sets the reserve flag and a DAY
    // order, and both are overridden here.
    if (row.venueLimit) {
        order.reserveFlag = 0;
        order.timeInForce = TIF_IOC;
    }
    // Added after pricing, which assigns the price afresh. With a big ARCA setting of 0.10 and a
    // price of 25.00, command 221 gives 25.10 and 222 gives 24.90.
    if (row.offset != Offset::None) {
        const float value = OffsetValue(row.offset, Settings());
        order.price += side == SIDE_BUY ? value : -value;
    }
    return TRUE;
}

// Prices a buy at the bid and any other side at the ask. The source is the best ECN quote in
// extended hours, the best Level 2 quote if following market makers is both allowed and switched
// on, and otherwise the inside price.
BOOL COrderMap::PriceNearSide(CMsgOrder& order, int side, bool followMarketMakers)
{
    const std::string symbol = SymbolOf(order);
    CStockCache* cache = Cache();
    const bool buy = side == SIDE_BUY;
    const ORDER_BUILDER_SETTINGS& s = Settings();
    if (m_session->IsExtendedHours()) {
        float bid = 0.0f;
        float ask = 0.0f;
        if (!cache || !cache->GetBestECNBidAsk(symbol.c_str(), &bid, &ask)) {
            SetError("Can't get best level2 price for %s", symbol);
            return FALSE;
        }
        order.price = buy ? bid : ask;
        return TRUE;
    }
    // PriceVenueOrder passes true and PriceSumoOrder false, so Sumo orders use the inside price in
    // regular hours whatever the setting says.
    if (followMarketMakers && s.boxFollowMMPrice) {
        const Exclusions x = ExclusionsOf(s);
        float bid = 0.0f;
        float ask = 0.0f;
        if (!cache || !cache->GetBestLevel2(symbol.c_str(), &bid, &ask, FALSE, x.arca, x.bats, x.inet, x.edga, x.edgx)) {
            SetError("Can't get best level2 price for %s", symbol);
            return FALSE;
        }
        order.price = buy ? bid : ask;
        return TRUE;
    }
    if (!cache || !cache->GetInsidePrice(symbol.c_str(), buy, &order.price)) {
        SetError("Can't get market price for %s", symbol);
        return FALSE;
    }
    return TRUE;
}

BOOL COrderMap::PriceSumoOrder(CMsgOrder& order, int side, int type, BOOL byType, BOOL take)
{
    // The route travels in order.market alone, so any destination text from the caller is cleared.
    SetField(order.destination, "");
    order.orderType = type;
    order.market = DEST_SUMO;
    order.side = side;
    // Nasdaq symbols go out as IOC and all others as DAY.
    order.timeInForce = IsNasdaqSymbol(SymbolOf(order).c_str()) ? TIF_IOC : TIF_DAY;
    if (byType)
        return PriceByOrderType(order, take);
    return PriceNearSide(order, side, false);
}

// The kind sets the time in force, reserve flag and working order type. Shave orders get their
// price and route in their own case and return there; the other accepted kinds go on to the shared
// pricing step below the switch.
BOOL COrderMap::PriceVenueOrder(CMsgOrder& order, int side, int kind, BOOL byType, BOOL take)
{
    const ORDER_BUILDER_SETTINGS& s = Settings();
    order.side = side;
    // PriceByOrderType dispatches on this field, so the cases that need other pricing change it
    // before the shared step.
    order.orderType = ORDER_TYPE_LIMIT;
    switch (kind) {
    case ORDER_TYPE_MARKET:
        order.timeInForce = TIF_IOC;
        order.orderType = ORDER_TYPE_MARKET;
        break;
    case ORDER_TYPE_LIMIT:
        order.timeInForce = TIF_DAY;
        break;
    case ORDER_TYPE_SHAVE: {
        const Exclusions x = ExclusionsOf(s);
        CStockCache* cache = Cache();
        BOOL found = FALSE;
        const std::string symbol = SymbolOf(order);
        // Failures in this case go to the session log, not to errorText, so the caller sees FALSE
        // with no text.
        if (!cache) {
            m_session->WriteLog("Can't find " + symbol);
            return FALSE;
        }
        if (!cache->GetShavePrice(symbol.c_str(), IsBuySide(side), &order.price, &found, 0.0f, x.arca, x.bats,
                                  x.inet, x.edga, x.edgx)) {
            m_session->WriteLog(cache->GetErrorText());
            return FALSE;
        }
        // When found is set, the cache's text is logged although the call succeeded, and the order
        // gets the reserve flag.
        if (found) {
            m_session->WriteLog(cache->GetErrorText());
            order.reserveFlag = 1;
        } else {
            order.reserveFlag = 0;
        }
        // Shave orders always go to INET, written both as code and as text, whatever route the
        // order came with.
        order.market = DEST_INET;
        SetField(order.destination, "INET");
        order.orderType = ORDER_TYPE_LIMIT;
        order.timeInForce = TIF_DAY;
        return TRUE;
    }
    case ORDER_TYPE_HALF:
        // Integer division: 300 gives 150 and 101 gives 50. The window's size takes precedence
        // over the order's own quantity.
        order.quantity = (m_window ? m_window->GetOrderSize() : order.quantity) / 2;
        order.timeInForce = TIF_DAY;
        break;
    case ORDER_TYPE_HIDDEN:
        order.timeInForce = TIF_DAY;
        order.reserveFlag = 1;
        break;
    case ORDER_TYPE_HUNT_LIMIT:
        // Without huntPostBalance the market code is 0, replacing any code set earlier.
        order.market = s.huntPostBalance ? s.huntPostToFeed : 0;
        // For this kind the field carries the configured timeout instead of a TIF code.
        order.timeInForce = static_cast<int32_t>(s.huntTimeout);
        order.orderType = ORDER_TYPE_HUNT_LIMIT;
        break;
    default:
        // Also reached from order strings, which pass order.orderType straight in as the kind.
        errorText = "Smart ECN order";
        return FALSE;
    }
    const BOOL ok = byType ? PriceByOrderType(order, take) : PriceNearSide(order, side, true);
    if (!ok)
        return FALSE;
    // A market kind is priced as a market order but sent as an IOC limit order at that price. A
    // hunt order keeps its own type.
    if (kind != ORDER_TYPE_HUNT_LIMIT)
        order.orderType = ORDER_TYPE_LIMIT;
    return TRUE;
}

BOOL COrderMap::PriceBoxOrder(CMsgOrder& order, int side, int destination, BOOL c)
{
    const ORDER_BUILDER_SETTINGS& s = Settings();
    const Exclusions x = ExclusionsOf(s);
    const std::string symbol = SymbolOf(order);
    CStockCache* cache = Cache();
    order.side = side;
    order.market = destination;
    order.orderType = ORDER_TYPE_LIMIT;
    order.timeInForce = TIF_DAY;

    // A buy with c TRUE reads the bid, or the ask for DEST_DIRECT_PLUS; c FALSE swaps both. Any
    // other side, short sales included, reads the opposite of what a buy would.
    const bool buy = side == SIDE_BUY;
    // Which side of the book: Direct+ boxes read the other way round.
    const bool useAsk = destination == DEST_DIRECT_PLUS ? (c ? buy : !buy) : (c ? !buy : buy);
    const bool extended = m_session->IsExtendedHours();

    if (destination == DEST_DIRECT_PLUS) {
        if (extended) {
            float bid = 0.0f;
            float ask = 0.0f;
            if (!cache || !cache->GetBestLevel2(symbol.c_str(), &bid, &ask, TRUE, x.arca, x.bats, x.inet, x.edga,
                                                x.edgx)) {
                SetError("Can't get best level2 price for %s", symbol);
                return FALSE;
            }
            order.price = useAsk ? ask : bid;
        } else {
            // The NYS quote is preferred; AMX is asked only when that lookup fails, and the build
            // fails when neither has a quote.
            CMsgLevel2 quote;
            if (!cache || (!cache->GetLevel2(symbol.c_str(), "NYS", &quote) &&
                           !cache->GetLevel2(symbol.c_str(), "AMX", &quote))) {
                SetError("Can't get Level2 for %s", symbol);
                return FALSE;
            }
            order.price = useAsk ? quote.askPrice : quote.bidPrice;
        }
        // Set after the price is found, so a failed build leaves the flags alone; flags set
        // earlier are kept.
        order.flags |= kOrderFlagDirectPlus;
        return TRUE;
    }

    if (!extended && !s.boxFollowMMPrice) {
        // The third argument is TRUE when the bid is wanted, matching the buy flag passed in
        // PriceNearSide.
        if (!cache || !cache->GetInsidePrice(symbol.c_str(), !useAsk, &order.price)) {
            SetError("Can't get market price for %s", symbol);
            return FALSE;
        }
        return TRUE;
    }
    // Reached in extended hours whatever the setting, and in regular hours when boxFollowMMPrice
    // is on.
    float bid = 0.0f;
    float ask = 0.0f;
    if (!cache || !cache->GetBestLevel2(symbol.c_str(), &bid, &ask, extended, x.arca, x.bats, x.inet, x.edga, x.edgx)) {
        SetError("Can't get best level2 price for %s", symbol);
        return FALSE;
    }
    order.price = useAsk ? ask : bid;
    return TRUE;
}

BOOL COrderMap::PriceRoutedOrder(CMsgOrder& order, int side, int type, int destination, BOOL priceIt, BOOL take,
                                 int timeInForce)
{
    // A hidden order is a limit order with the reserve flag. Other types leave that flag as the
    // caller had it.
    if (type == ORDER_TYPE_HIDDEN) {
        order.orderType = ORDER_TYPE_LIMIT;
        order.reserveFlag = 1;
    } else {
        order.orderType = type;
    }
    // 0 means keep the market code already in the order, as commands 187 and 268 do.
    if (destination != 0)
        order.market = destination;
    order.side = side;
    order.timeInForce = timeInForce;
    // Cleared so that an unpriced order goes out with 0 and not with a price left from before.
    order.price = 0.0f;

    // DEST_DIRECT_PLUS is priced from the exchange quote below even when priceIt is FALSE.
    if (destination != DEST_DIRECT_PLUS)
        return priceIt ? PriceByOrderType(order, take) : TRUE;

    const std::string symbol = SymbolOf(order);
    CStockCache* cache = Cache();
    CMsgLevel2 quote;
    if (!cache || (!cache->GetLevel2(symbol.c_str(), "NYS", &quote) &&
                   !cache->GetLevel2(symbol.c_str(), "AMX", &quote))) {
        SetError("Can't get Level2 for %s", symbol);
        return FALSE;
    }
    // Taking crosses the spread: with 10.00 bid and 10.02 ask, a taking buy gets 10.02 and a
    // joining buy 10.00. Other sides get the reverse.
    if (side == SIDE_BUY)
        order.price = take ? quote.askPrice : quote.bidPrice;
    else
        order.price = take ? quote.bidPrice : quote.askPrice;
    return TRUE;
}

BOOL COrderMap::PriceByOrderType(CMsgOrder& order, BOOL take)
{
    switch (order.orderType) {
    case ORDER_TYPE_MARKET:
        if (!GetMarketPrice(order, take))
            return FALSE;
        // On these feeds a market order gets a price bound: with a limit of 0.50, a best price of
        // 10.00 becomes 10.50 for SIDE_BUY and 9.50 for any other side.
        if (IsEcnBookFeed(order.market)) {
            const float limit = Settings().ecnMarketLimit;
            order.price += order.side == SIDE_BUY ? limit : -limit;
        }
        return TRUE;
    case ORDER_TYPE_LIMIT:
        return GetMarketPrice(order, take);
    case ORDER_TYPE_HUNT_LIMIT:
        return GetHuntPrice(order, take);
    default:
        // Types without a price rule succeed with price 0, so callers cannot take TRUE to mean
        // that a price was found.
        order.price = 0.0f;
        return TRUE;
    }
}

// Reads a bid and ask from one source, then picks by side and take. Extended hours use the ECN
// quote, boxFollowMMPrice the best Level 2 quote, and the remaining case Level 1. A source that
// fails ends the build; the next one is not tried.
BOOL COrderMap::GetHuntPrice(CMsgOrder& order, BOOL take)
{
    const ORDER_BUILDER_SETTINGS& s = Settings();
    const Exclusions x = ExclusionsOf(s);
    const std::string symbol = SymbolOf(order);
    CStockCache* cache = Cache();
    const bool sell = !IsBuySide(order.side);
    float bid = 0.0f;
    float ask = 0.0f;
    if (m_session->IsExtendedHours()) {
        if (!cache || !cache->GetBestECNBidAsk(symbol.c_str(), &bid, &ask)) {
            SetError("Can't get best level2 price for %s", symbol);
            return FALSE;
        }
    } else if (s.boxFollowMMPrice) {
        if (!cache || !cache->GetBestLevel2(symbol.c_str(), &bid, &ask, FALSE, x.arca, x.bats, x.inet, x.edga, x.edgx)) {
            SetError("Can't get best level2 price for %s", symbol);
            return FALSE;
        }
    } else {
        CMsgLevel1 level1;
        if (!cache || !cache->GetLevel1(symbol.c_str(), &level1)) {
            SetError("Can't get level1 price for %s", symbol);
            return FALSE;
        }
        bid = level1.bidPrice;
        ask = level1.askPrice;
    }
    if (sell)
        order.price = take ? bid : ask;
    else
        order.price = take ? ask : bid;
    return TRUE;
}

BOOL COrderMap::GetMarketPrice(CMsgOrder& order, BOOL take)
{
    // Sets no errorText here, so a failure can reach the caller of BuildOrder without a message.
    return m_session->GetBestPrice(order, take);
}

BOOL COrderMap::ApplyDestinationDefaults(CMsgOrder* order)
{
    if (!order)
        return FALSE;
    const ORDER_BUILDER_SETTINGS& s = Settings();
    const bool nasdaq = IsNasdaqSymbol(SymbolOf(*order).c_str());
    int size = order->quantity;
    bool known = true;
    // A nonzero flag keeps the order's own size. With an order of 300 and a configured 500, flag 0
    // gives 500 and flag 1 gives 300.
    auto pick = [&size](uint32_t waveSize, int32_t keepOwn) {
        if (!keepOwn)
            size = static_cast<int>(waveSize);
    };
    // The two symbol groups have separate sizes and flags. DEST_SDOT has a size for non-Nasdaq
    // symbols only; for a Nasdaq symbol it counts as unknown.
    if (nasdaq) {
        switch (order->market) {
        case DEST_SUMO: pick(s.soesOtcLotSize, s.otcSoesSize); break;
        case DEST_ARCA: pick(s.arcaOtcLotSize, s.otcArcaSize); break;
        case DEST_BATS: pick(s.batsOtcLotSize, s.otcBatsSize); break;
        case DEST_INET: pick(s.inetOtcLotSize, s.otcInetSize); break;
        default: known = false; break;
        }
    } else {
        switch (order->market) {
        case DEST_SUMO: pick(s.sumoSize, s.useWaveSumoLot); break;
        case DEST_ARCA: pick(s.arcaSize, s.useWaveArcaLot); break;
        case DEST_BATS: pick(s.batsSize, s.useWaveBatsLot); break;
        case DEST_INET: pick(s.inetSize, s.useWaveInetLot); break;
        case DEST_SDOT: pick(s.sdotSize, s.useWaveSdotLot); break;
        default: known = false; break;
        }
    }
    // Done before the checks below, so the time in force can change even when the result is FALSE;
    // the quantity changes only on TRUE.
    if (nasdaq ? s.otcDay : s.useWaveDayOrder)
        order->timeInForce = TIF_DAY;
    if (!known)
        return FALSE;
    // A wave size of 0 is no size: the order keeps the one it had.
    if (size == 0)
        return FALSE;
    order->quantity = size;
    return TRUE;
}
