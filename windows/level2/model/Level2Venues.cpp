/*
 * Picks the destination of a Venue order from a rotating index, or turns the order into a sweep
 * box order. Both entry points share the caller's venueIndex and the same venue list. Resolve
 * gives the SWEEP entry code 0 and, when applying, can step past it, so ConvertLevel2VenueSweep
 * has to see the index first.
 */
#include "windows/level2/model/Level2Venues.h"

#include "marketdata/OrderCodes.h"
#include "protocol/SymbolText.h"
#include "windows/level2/model/Level2Keys.h"

namespace {

bool NasdaqSkipped(const std::string& entry) { return entry == "SDOT" || entry == "DIRECT+"; }

// The option rotation uses this list instead of the trader's. Its length is repeated in wrap(6),
// and each name needs an entry in Level2VenueCode.
const char* const kOptionExchanges[] = {"AMEX", "CBOE", "PCX", "BOX", "ISE", "PHLX"};

VENUE_RESOLUTION Resolve(const LEVEL2_VENUE_CONTEXT& context, bool apply, unsigned index, unsigned& venueIndex,
                         size_t depth)
{
    VENUE_RESOLUTION result;
    if (!context.traderKeyText.empty() && !TextHas(context.traderKeyText, "VENUE"))
        return result;
    // When applying, working is the caller's venueIndex itself, so wrapping and skipping write
    // through to it. When peeking it is the local copy.
    unsigned& working = apply ? venueIndex : index;
    bool wrapped = false;
    auto wrap = [&](size_t size) {
        if (working >= size) {
            working = 0;
            wrapped = true;
        }
    };
    // Reads wrapped at the time of the call, so wrap must run before it.
    auto applyCode = [&](int code) {
        result.code = code;
        if (apply) {
            result.applied = true;
            if (!wrapped)
                ++venueIndex;
        }
        return result;
    };
    const char* symbol = context.symbol.c_str();
    // Option and when-issued symbols are settled before the list and command checks, so they
    // resolve without a venue list.
    if (IsOptionSymbol(symbol)) {
        wrap(6);
        return applyCode(Level2VenueCode(kOptionExchanges[working]));
    }
    if (IsWhenIssuedSymbol(symbol)) {
        wrap(1);
        return applyCode(TextHas(context.symbol, "-V") ? DEST_VSE : DEST_TSE);
    }
    const std::vector<std::string>* venues = context.venues;
    if (!venues || venues->empty())
        return result;
    if (!context.traderKey && !IsVenueOrSweepCommand(context.orderCommand))
        return result;
    wrap(venues->size());
    const std::string& entry = (*venues)[working];
    if (NasdaqSkipped(entry) && IsNasdaqSymbol(symbol)) {
        // One pass over the list at most: a list of nothing but SDOT and DIRECT+ gives no venue.
        if (wrapped || depth + 1 >= venues->size())
            return result;
        ++working;
        if (working >= venues->size()) {
            working = 0;
            venueIndex = 0;
        }
        // The depth bounds the recursion. Applying to {SDOT, ARCA} from index 0 with a Nasdaq
        // symbol skips SDOT, returns ARCA and leaves venueIndex at 2, which the next call wraps.
        return Resolve(context, apply, working, venueIndex, depth + 1);
    }
    return applyCode(Level2VenueCode(entry));
}

}  // namespace

int Level2VenueCode(const std::string& name)
{
    static const struct {
        const char* name;
        int code;
    } kCodes[] = {{"ARCA", DEST_ARCA}, {"BATS", DEST_BATS}, {"INET", DEST_INET}, {"SUMO", DEST_SUMO},
                  {"SDOT", DEST_SDOT}, {"DIRECT+", DEST_DIRECT_PLUS}, {"NITE", DEST_NITE}, {"CSFB", DEST_CSFB},
                  {"EDGX", DEST_EDGX}, {"EDGA", DEST_EDGA}, {"AMEX", DEST_AMEX}, {"CBOE", DEST_CBOE},
                  {"PCX", DEST_PCX}, {"BOX", DEST_BOX}, {"ISE", DEST_ISE}, {"PHLX", DEST_PHLX},
                  {"VSE", DEST_VSE}, {"TSE", DEST_TSE}};
    for (const auto& entry : kCodes)
        if (name == entry.name)
            return entry.code;
    return 0;
}

VENUE_RESOLUTION ResolveLevel2Destination(const LEVEL2_VENUE_CONTEXT& context, bool apply, unsigned index,
                                          unsigned& venueIndex)
{
    return Resolve(context, apply, index, venueIndex, 0);
}

bool ConvertLevel2VenueSweep(const LEVEL2_VENUE_CONTEXT& context, int orderDestination, const std::string& routeText,
                             unsigned& venueIndex, int& orderCommand)
{
    const std::vector<std::string>* venues = context.venues;
    if (!venues || venues->empty() || IsOptionSymbol(context.symbol.c_str()))
        return false;
    if (!context.traderKeyText.empty() && !TextHas(context.traderKeyText, "VENUE"))
        return false;
    if (!context.traderKey && !IsVenueCommand(context.orderCommand))
        return false;
    // Changes to venueIndex here and in the skip loop remain even when the function returns false.
    if (venueIndex >= venues->size())
        venueIndex = 0;
    std::string entry = (*venues)[venueIndex];
    if (IsNasdaqSymbol(context.symbol.c_str())) {
        // Two steps are enough to pass SDOT and DIRECT+ standing side by side.
        for (int skip = 0; skip < 2 && NasdaqSkipped(entry); ++skip) {
            if (++venueIndex >= venues->size())
                venueIndex = 0;
            entry = (*venues)[venueIndex];
        }
    }
    const std::string& key = context.traderKeyText;
    // A VENUE key with BOX and no destination yet is decided by its side alone, whatever the
    // current entry, and does not advance the rotation. SELL converts with any route text, while
    // BUY and SHORT need "VENUE".
    if (context.traderKey && TextHas(key, "VENUE") && TextHas(key, "BOX") && orderDestination == 0) {
        if (TextHas(key, "BUY") && routeText == "VENUE") {
            orderCommand = 196;
            return true;
        }
        if (TextHas(key, "SELL") || (TextHas(key, "SHORT") && routeText == "VENUE")) {
            orderCommand = 198;
            return true;
        }
        return false;
    }
    if (entry != "SWEEP" || context.traderKey)
        return false;
    orderCommand = IsBuyingVenueCommand(context.orderCommand) ? 196 : 198;
    // May run past the end of the list; the next call brings it back to 0.
    ++venueIndex;
    return true;
}
