/*
 * Turns the opposite side of the book into a list of order lots. CollectSweepCandidates maps each
 * row to a venue and prices it, SortSweepCandidates orders and merges the result, and
 * PlanSweepLots shares out the wanted size. AdjustSweepOrder then fits an order to its venue. The
 * position of a venue in SWEEP_SETTINGS serves both as its rank and as the index of its price
 * type.
 */
#include "windows/level2/model/Level2Sweep.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "marketdata/OrderCodes.h"

namespace {

struct VENUE_ENTRY {
    const char* name;
    int code;
};
// The position in this table is the stored venue setting, so reordering entries would change what
// saved settings mean. The bound 11 in the two lookups below must follow the table's length.
const VENUE_ENTRY kVenues[] = {{"", 0},       {"INET", 31}, {"ARCA", 8},  {"SUMO", 3},  {"BATS", 9}, {"DIRECT+", 14},
                               {"CHI", 27},   {"BOS", 29},  {"PHL", 25},  {"SDOT", 32}, {"EDGA", 76}, {"EDGX", 55}};

// Cuts to size - 1 and clears the whole field first, so the text is always terminated and no old
// characters remain. The size must be at least 1.
void SetText(char* field, size_t size, const std::string& text)
{
    std::string trimmed = text.substr(0, size - 1);
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    std::memset(field, 0, size);
    std::memcpy(field, trimmed.data(), trimmed.size());
}

}  // namespace

int GetSweepVenueCode(int index) { return index >= 0 && index <= 11 ? kVenues[index].code : 0; }

std::string GetSweepVenueName(int index) { return index >= 0 && index <= 11 ? kVenues[index].name : ""; }

int GetSweepTimeInForce(int setting) { return setting == 0 ? TIF_IOC : setting == 1 ? TIF_DAY : -1; }

// Settings 0..5 become types 1..6. An invalid setting gives 0, for which SweepOrderPrice returns
// no price.
int GetSweepPriceType(int setting) { return setting >= 0 && setting <= 5 ? setting + 1 : 0; }

// The post-balance choices leave out type 2, the row's own price, so from setting 1 on they differ
// from GetSweepPriceType: setting 1 is type 3 here.
int GetPostBalancePriceType(int setting)
{
    static const int kTypes[] = {1, 3, 4, 5, 6};
    return setting >= 0 && setting <= 4 ? kTypes[setting] : 0;
}

std::string GetSweepPriceTypeName(int type)
{
    // The empty slot 0 lets the type index the table directly.
    static const char* const kNames[] = {"", "Paythru", "Shown", "NBBO", "Primary", "Paythru NBBO", "Paythru Primary"};
    return type >= 1 && type <= 6 ? kNames[type] : "";
}

std::string GetSweepTimeoutName(int timeInForce)
{
    switch (timeInForce) {
    case TIF_IOC: return "IOC";
    case TIF_DAY: return "Day";
    case TIF_GTC: return "GTC";
    case TIF_GTX: return "GTX";
    case TIF_OPG: return "OPG";
    case TIF_OC: return "OC";
    case TIF_FOK: return "FOK";
    case TIF_CLO: return "Market Close";
    default: return "";
    }
}

// Not interchangeable with GetSweepVenueName: it takes a destination code rather than a setting,
// writes "Direct+" in mixed case and also knows 67 and 68.
std::string GetSweepFeedName(int destination)
{
    switch (destination) {
    case 3: return "SUMO";
    case 8: return "ARCA";
    case 9: return "BATS";
    case 14: return "Direct+";
    case 25: return "PHL";
    case 27: return "CHI";
    case 29: return "BOS";
    case 31: return "INET";
    case 32: return "SDOT";
    case 55: return "EDGX";
    case 67: return "NITE";
    case 68: return "CSFB";
    case 76: return "EDGA";
    default: return "";
    }
}

// The first match wins if a venue is listed twice. A blank entry has code 0, so destination 0
// matches it.
int GetSweepPreferenceIndex(const SWEEP_SETTINGS& settings, int destination)
{
    for (int n = 0; n < 9; ++n)
        if (GetSweepVenueCode(settings.venue[n]) == destination)
            return n;
    return -1;
}

int GetSweepVenueForMM(const std::string& mmid, const SWEEP_SETTINGS& settings)
{
    if (mmid == "ARCA" || mmid == "PSE")
        return DEST_ARCA;
    if (mmid == "BATS" || mmid == "BATX")
        return DEST_BATS;
    if (mmid == "INET" || mmid == "CIN" || mmid == "NSDQ")
        return DEST_INET;
    // Whichever of the two venues ranks higher is used, and Direct+ when neither is listed. With
    // the default settings Direct+ is at 4 and SDOT at 8, so Direct+ wins.
    if (mmid == "NYS") {
        const int p14 = GetSweepPreferenceIndex(settings, DEST_DIRECT_PLUS);
        const int p32 = GetSweepPreferenceIndex(settings, DEST_SDOT);
        if (p32 == -1)
            return DEST_DIRECT_PLUS;
        if (p14 == -1)
            return DEST_SDOT;
        return p14 < p32 ? DEST_DIRECT_PLUS : DEST_SDOT;
    }
    if (mmid == "BOS") return DEST_BOS;
    if (mmid == "CHI") return DEST_CHI;
    if (mmid == "PHL") return DEST_PHL;
    if (mmid == "EDGA") return DEST_EDGA;
    if (mmid == "EDGX") return DEST_EDGX;
    if (mmid == "NYLRP") return DEST_SDOT;
    // Any other id goes by length: four or more characters to SUMO, shorter ones to SDOT.
    return mmid.size() > 3 ? DEST_SUMO : DEST_SDOT;
}

// Depends on whether AdjustSweepOrder has run: Direct+ itself gives 0, but after the adjustment
// its market is SDOT and gives the SDOT mark.
int SweepNeverRouteMark(int destination)
{
    switch (destination) {
    case DEST_ARCA: return kOrderRouteDisplayArca;
    case DEST_INET: return kOrderRouteDisplayInet;
    case DEST_BATS: return kOrderRouteDisplayBats;
    case DEST_SDOT: return kOrderRouteDisplaySdot;
    case DEST_EDGA: return kOrderFlagEdgaDisplay;
    case DEST_EDGX: return kOrderFlagEdgxDisplay;
    default: return 0;
    }
}

// The flag is added to those already set. Since the market changes as well, a second call leaves
// the order as it is.
void AdjustSweepOrder(CMsgOrder& order)
{
    if (order.market == DEST_DIRECT_PLUS) {
        order.market = DEST_SDOT;
        order.flags |= kOrderFlagDirectPlus;
        order.timeInForce = TIF_DAY;
    }
    const char* ref = order.market == DEST_PHL ? "PHL" : order.market == DEST_BOS ? "BOS" : order.market == DEST_CHI ? "CHI" : "";
    // Written for every venue, so a venue without a reference clears whatever the field held.
    SetText(order.reference, sizeof(order.reference), ref);
}

float SweepOrderPrice(int priceType, bool buy, float rowPrice, float limit, float amount, const SWEEP_QUOTES& quotes)
{
    // The amount makes the price more aggressive on either side. For type 5 and an amount of 0.05,
    // a buy at a listed 20.10 gives 20.15 and a sell at 20.08 gives 20.03.
    const float sign = buy ? 1.0f : -1.0f;
    switch (priceType) {
    case 1: return limit;
    case 2: return rowPrice;
    case 3: return quotes.hasListed ? quotes.listed : 0.0f;
    case 4: return quotes.hasLevel1 ? quotes.level1 : 0.0f;
    case 5: return quotes.hasListed ? quotes.listed + sign * amount : 0.0f;
    case 6: return quotes.hasLevel1 ? quotes.level1 + sign * amount : 0.0f;
    default: return 0.0f;
    }
}

void CollectSweepCandidates(const std::vector<SWEEP_ROW>& rows, bool buy, float amount, const SWEEP_SETTINGS& settings,
                            const SWEEP_QUOTES& quotes, const std::string& symbol,
                            std::vector<SWEEP_CANDIDATE>& candidates, float& limit, std::vector<std::string>& log)
{
    float lastPrice = 0;
    bool reached = false;
    char line[256];
    for (const SWEEP_ROW& row : rows) {
        int venue = GetSweepVenueForMM(row.mmid, settings);
        // Has to precede the preference lookup, because the row then takes the rank and price type
        // of SDOT.
        if (venue == DEST_DIRECT_PLUS && row.size <= 100)
            venue = DEST_SDOT;
        // A limit of 0 is set from the first row, even if that row's venue is then skipped, and
        // handed back to the caller. A non-zero limit is used as given.
        if (limit == 0.0f)
            limit = buy ? row.price + amount : row.price - amount;
        if (buy ? row.price >= limit : row.price <= limit)
            reached = true;
        // Once the limit is met, the walk ends at the next change of price. With an amount of 0
        // the limit is the first price itself: further rows at that price are still taken, and the
        // next price stops the walk.
        if (lastPrice != 0.0f && lastPrice != row.price && reached)
            break;
        const int position = GetSweepPreferenceIndex(settings, venue);
        if (position == -1) {
            std::snprintf(line, sizeof(line),
                          "SmartSweep: Market Data for Symbol=%s, MM=%5s, Price=%.2f, Size=%5d - MM not in Venues List - Skip",
                          symbol.c_str(), row.mmid.c_str(), row.price, row.size);
            log.emplace_back(line);
            continue;
        }
        // Moves only for rows whose venue is listed, so skipped rows at the top cannot end the
        // walk.
        lastPrice = row.price;
        const int type = GetSweepPriceType(settings.priceType[position]);
        const float orderPrice = SweepOrderPrice(type, buy, row.price, limit, amount, quotes);
        // Zero means the price type had nothing to go on, such as a missing quote, so the row
        // gives no candidate.
        if (orderPrice == 0.0f)
            continue;
        candidates.push_back({venue, row.price, orderPrice, row.size});
        std::snprintf(line, sizeof(line),
                      "SmartSweep: Market Data for Symbol=%s, MM=%5s, Price=%.2f, Size=%5d, Price Type=%7s",
                      symbol.c_str(), row.mmid.c_str(), row.price, row.size, GetSweepPriceTypeName(type).c_str());
        log.emplace_back(line);
    }
}

int FindVenuePosition(int destination, const std::vector<int>& venueOrder)
{
    const auto it = std::find(venueOrder.begin(), venueOrder.end(), destination);
    return it == venueOrder.end() ? -1 : static_cast<int>(it - venueOrder.begin());
}

void SortSweepCandidates(bool buy, const SWEEP_SETTINGS& settings, std::vector<SWEEP_CANDIDATE>& candidates)
{
    std::vector<int> venueOrder;
    for (int n = 0; n < 9; ++n)
        venueOrder.push_back(GetSweepVenueCode(settings.venue[n]));
    // Buys go from the lowest shown price up, sells from the highest down. The sort is stable, so
    // rows equal in price and venue keep their book order, and the merge retains the order price
    // of the first.
    std::stable_sort(candidates.begin(), candidates.end(), [&](const SWEEP_CANDIDATE& a, const SWEEP_CANDIDATE& b) {
        if (a.shownPrice != b.shownPrice)
            return buy ? a.shownPrice < b.shownPrice : a.shownPrice > b.shownPrice;
        return FindVenuePosition(a.destination, venueOrder) < FindVenuePosition(b.destination, venueOrder);
    });
    MergeSweepCandidates(candidates);
}

// Must run before the lots are planned: two 60-share rows of one venue and price become 120,
// enough for a lot of 100, while apart both would be passed over. First appearances keep their
// order, so the sorting survives.
void MergeSweepCandidates(std::vector<SWEEP_CANDIDATE>& candidates)
{
    std::vector<SWEEP_CANDIDATE> merged;
    for (const SWEEP_CANDIDATE& candidate : candidates) {
        auto it = std::find_if(merged.begin(), merged.end(), [&](const SWEEP_CANDIDATE& kept) {
            return kept.destination == candidate.destination && kept.shownPrice == candidate.shownPrice;
        });
        if (it != merged.end())
            it->size += candidate.size;
        else
            merged.push_back(candidate);
    }
    candidates.swap(merged);
}

// Starts from the caller's sent, which must be 0 for a fresh plan. For size 500 and candidates of
// 250, 80 and 400 the lots are 200 from the first and 300 from the third. Each lot stores an index
// into candidates, so that vector must not be reordered afterwards.
std::vector<SWEEP_LOT> PlanSweepLots(const std::vector<SWEEP_CANDIDATE>& candidates, int size, int& sent)
{
    std::vector<SWEEP_LOT> lots;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int remaining = size - sent;
        int shares = std::min(candidates[i].size, remaining);
        // Either the candidate is too small, and a later one may still serve, or less than a round
        // lot is left and no candidate can help.
        if (shares < 100) {
            if (remaining >= 100)
                continue;
            break;
        }
        shares -= shares % 100;
        sent += shares;
        lots.push_back({i, shares});
        if (sent >= size)
            break;
    }
    return lots;
}
