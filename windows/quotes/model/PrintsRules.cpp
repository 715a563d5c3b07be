/*
 * Decides which feeds supply a symbol's prints, both for a rebuild and for live trades, and works
 * out sizes, title positions and defaults for the windows showing them. The rebuild list and the
 * live filter read the same source switches but are separate code, so a new source has to be added
 * to both. The functions hold no state; results depend on the arguments and the symbol and font
 * helpers they call.
 */
#include "windows/quotes/model/PrintsRules.h"

#include <algorithm>

#include "settings/CColorMap.h"
#include "settings/WindowSettings.h"
#include "windows/common/model/DefaultWindowFont.h"

#include "protocol/SymbolText.h"

#include <limits>

// The index test comes first, so an index symbol never reaches the NASDAQ test.
int32_t PrintsPrimaryFeed(const std::string& symbol)
{
    if (IsIndexSymbol(symbol.c_str()))
        return kFeedIndex;
    return IsNasdaqSymbol(symbol.c_str()) ? kFeedNasdaq : kFeedListed;
}

std::vector<int32_t> PrintsRebuildFeeds(const std::string& symbol, const PRINTS_SOURCES& sources)
{
    std::vector<int32_t> feeds;
    if (sources.inet)
        feeds.push_back(kFeedInet);
    if (sources.exchange)
        feeds.push_back(PrintsPrimaryFeed(symbol));
    if (sources.bats)
        feeds.push_back(kFeedBats);
    return feeds;
}

bool PrintsLiveAccepts(int32_t feed, const PRINTS_SOURCES& sources, bool nasdaqSymbol)
{
    switch (feed) {
    case kFeedNyob:
        return false;
    case kFeedInet:
        return sources.inet;
    case kFeedBats:
        return sources.bats;
    // With the exchange source off, only the symbol's own primary feed is silenced: a NASDAQ
    // symbol loses feed 1 but still accepts feed 2, and other symbols the reverse.
    case kFeedNasdaq:
        return sources.exchange || !nasdaqSymbol;
    case kFeedListed:
        return sources.exchange || nasdaqSymbol;
    default:
        return true;
    }
}

// A size of 30,000,000 times 100 is 3,000,000,000 and comes back as 2,147,483,647 instead of
// wrapping to a negative number. The product itself must fit in 64 bits.
int32_t ScaleSize(int64_t size, int64_t factor)
{
    const int64_t v = size * factor;
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

std::string PrintsSettingsSymbol(const std::string& symbol)
{
    return symbol.substr(0, 31);
}

PRINTS_LABEL_X PrintsLabelPositions(int w0, int w1, int w2, int sb, bool thirdColumn, int sizeTextWidth,
                                    int sizeSampleWidth, int thirdTextWidth)
{
    PRINTS_LABEL_X x;
    if (thirdColumn) {
        x.size = kPrintsMargin + w0 + w1 - sizeTextWidth - (w1 - sizeSampleWidth) / 2 - 4;
        x.third = kPrintsMargin + w0 + w1 + w2 - thirdTextWidth - sb;
        // In a narrow window the size title keeps clear of the third one (they ran together).
        x.size = std::min(x.size, x.third - sizeTextWidth - 4);
    } else {
        x.size = kPrintsMargin + w0 + w1 - sizeTextWidth - sb / 2;
    }
    return x;
}

void ApplyPrintsWindowDefaults(WINDOW_SETTINGS& s, const CColorMap* colors)
{
    if (s.font.FaceName().empty()) {
        s.font = DefaultWindowFont("Haettenschweiler", 20, FW_NORMAL);
    }
    if (s.backgroundColor == CLR_NONE) {
        COLORREF back = 0;
        if (colors)
            colors->Lookup(27, back);
        s.backgroundColor = back;
    }
}
