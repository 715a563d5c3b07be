/*
 * Decides, without state of its own, whether a Level 2 entry becomes a book row. MakeFilterContext
 * gathers the market settings and the caller's flags into one plain struct, and the Keep functions
 * each judge one rule against it. PassesMessageEntry, PassesUpdate and PassesRebuild join
 * different subsets of them with &&, so an entry must survive every rule named there, and a change
 * to one Keep function reaches each path that calls it.
 */
#include "windows/level2/model/Level2Filters.h"

#include "foundation/TextHelpers.h"
#include "protocol/NameTables.h"
#include "settings/ProfileSettings.h"

LEVEL2_FILTER_CONTEXT MakeFilterContext(const MARKET_SETTINGS& m, bool preMarket, bool afterHours, bool primaryOnly,
                                        bool nasdaqSymbol, bool optionSymbol)
{
    // The values are copied, so a later change to the settings needs a new context.
    LEVEL2_FILTER_CONTEXT c;
    c.inetDisplay = m.inetDisplayType;
    c.arcaDisplay = m.arcaDisplayType;
    c.batsDisplay = m.batsDisplayType;
    c.edgaDisplay = m.edgaDisplayType;
    c.edgxDisplay = m.edgxDisplayType;
    c.nyseDisplay = m.nyseDisplayType;
    c.displayRegionalQuotes = m.displayRegionalQuotes != 0;
    c.ecnOnlyBefore = m.showEcnOnlyBefore != 0;
    c.ecnOnlyAfter = m.showEcnOnlyAfter != 0;
    c.preMarket = preMarket;
    c.afterHours = afterHours;
    c.primaryOnly = primaryOnly;
    c.nasdaqSymbol = nasdaqSymbol;
    c.optionSymbol = optionSymbol;
    return c;
}

int32_t BookDisplayType(const LEVEL2_FILTER_CONTEXT& c, int32_t feed)
{
    switch (feed) {
    case FEED_ARCA: return c.arcaDisplay;
    case FEED_BATS: return c.batsDisplay;
    case FEED_INET: return c.inetDisplay;
    case FEED_EDGX: return c.edgxDisplay;
    case FEED_EDGA: return c.edgaDisplay;
    case FEED_NYOB: return kDisplayNone;
    default: return -2;
    }
}

// Anything else, including the -2 from BookDisplayType and the -1 that edgxDisplay starts with,
// counts as not shown.
bool IsShownDisplayType(int32_t type) { return type == kDisplayFull || type == kDisplayInside; }

bool IsRegionalExchangeId(std::string_view mmid)
{
    for (const char* id : {"BOS", "CIN", "CHI", "CBO", "PHL"})
        if (EqualsNoCase(mmid, id))
            return true;
    return false;
}

bool KeepBookFeed(const LEVEL2_FILTER_CONTEXT& c, int32_t feed)
{
    if (!IsBookFeed(feed))
        return true;
    return IsShownDisplayType(BookDisplayType(c, feed));
}

bool KeepRegional(const LEVEL2_FILTER_CONTEXT& c, int32_t feed, std::string_view mmid)
{
    if (c.displayRegionalQuotes)
        return true;
    // An entry from one of these five feeds stays even under a regional id; FEED_NYOB is not among
    // them.
    const bool venueBook = feed == FEED_ARCA || feed == FEED_BATS || feed == FEED_INET || feed == FEED_EDGX ||
                           feed == FEED_EDGA;
    return venueBook || !IsRegionalExchangeId(mmid);
}

bool KeepInPhase(const LEVEL2_FILTER_CONTEXT& c, int32_t feed)
{
    // Each setting works only in its own phase: showEcnOnlyBefore alone hides nothing after the
    // close.
    const bool ecnOnly = (c.ecnOnlyBefore && c.preMarket) || (c.ecnOnlyAfter && c.afterHours);
    return !ecnOnly || !IsPrimaryFeed(feed) || c.optionSymbol;
}

bool KeepPrimaryOnly(const LEVEL2_FILTER_CONTEXT& c, int32_t feed, std::string_view mmid, bool rebuild)
{
    if (!c.primaryOnly)
        return true;
    // On a NASDAQ symbol the feed decides and mmid is ignored; on others only mmid counts,
    // compared case-sensitively.
    if (c.nasdaqSymbol)
        return rebuild || !IsEcnBookFeed(feed);
    return mmid == "NYS" || mmid == "AMX";
}

bool KeepEcnMarketMakerRow(const LEVEL2_FILTER_CONTEXT& c, std::string_view mmid)
{
    // EDGA has no id here, so edgaDisplay never drops a row through this rule.
    if (mmid == "PSE" || mmid == "ARCX")
        return !IsShownDisplayType(c.arcaDisplay);
    if (mmid == "EDGE")
        return !IsShownDisplayType(c.edgxDisplay);
    if (mmid == "BATX")
        return !IsShownDisplayType(c.batsDisplay);
    if (mmid == "NSDQ")
        return !IsShownDisplayType(c.inetDisplay);
    return true;
}

bool KeepNyseLongId(const LEVEL2_FILTER_CONTEXT& c, int32_t feed, std::string_view mmid, bool anyCase)
{
    if (c.nasdaqSymbol || feed != FEED_HYPERFEED || mmid.size() <= 3 || EqualsNoCase(mmid, "NYLRP"))
        return true;
    const bool naqs = anyCase ? EqualsNoCase(mmid, "NAQS") : mmid == "NAQS";
    // For a four-letter id such as ABCD from FEED_HYPERFEED on a listed symbol, inside drops it,
    // full keeps it, and any other type drops it along with NAQS.
    if (c.nyseDisplay == kDisplayInside)
        return naqs;
    if (c.nyseDisplay == kDisplayFull)
        return !naqs;
    return false;
}

bool InsideKeepsSide(float price, float best, bool bid)
{
    // An equal price stays: against a best bid of 10.00, a bid of 10.00 is kept and 9.99 is not.
    return bid ? !(price < best) : !(price > best);
}

bool PassesMessageEntry(const LEVEL2_FILTER_CONTEXT& c, const CMsgLevel2& e)
{
    const std::string_view mmid = e.MMID();
    return KeepPrimaryOnly(c, e.market, mmid, false) && KeepInPhase(c, e.market) && KeepEcnMarketMakerRow(c, mmid);
}

bool PassesUpdate(const LEVEL2_FILTER_CONTEXT& c, const CMsgLevel2& e)
{
    return KeepBookFeed(c, e.market) && KeepInPhase(c, e.market) && KeepNyseLongId(c, e.market, e.MMID(), true);
}

bool PassesRebuild(const LEVEL2_FILTER_CONTEXT& c, const CMsgLevel2& e)
{
    const std::string_view mmid = e.MMID();
    return KeepBookFeed(c, e.market) && KeepRegional(c, e.market, mmid) && KeepInPhase(c, e.market) &&
           KeepPrimaryOnly(c, e.market, mmid, true) && KeepEcnMarketMakerRow(c, mmid) &&
           KeepNyseLongId(c, e.market, mmid, false);
}
