/*
 * Classifies a trade print by a policy. UseOfPrint first applies the feed gate, the one place that
 * yields Drop, and then decides from the exchange, the symbol's kind and the hours between Full
 * and VolumeOnly. PrintCounts reduces that answer to whether the last price is set. Nothing is
 * stored between calls.
 */
#include "marketdata/PrintRule.h"

#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"

namespace {

// The result is a view into the given text, so it lives no longer than that text. For " NYS "
// first is 1 and the last letter is at 3, which gives length 3.
std::string_view TrimSpaces(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::string_view();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

PrintUse UseOfPrint(const PRINT_FACTS& print, const PRINT_POLICY& policy)
{
    using Gate = PRINT_POLICY::FeedGate;
    const std::string_view exchange = policy.trimExchange ? TrimSpaces(print.exchange) : print.exchange;
    switch (policy.feedGate) {
    case Gate::None:
        break;
    case Gate::PrimaryFeed:
        if (!IsPrimaryFeed(print.feed))
            return PrintUse::Drop;
        break;
    case Gate::PrimaryFeedOrExtended:
        // A NASDAQ symbol's print from another feed is dropped at any hour, a listed symbol's
        // during regular hours.
        if (!IsPrimaryFeed(print.feed) && (print.nasdaqSymbol || !print.outsideRegularHours))
            return PrintUse::Drop;
        break;
    case Gate::ChartFeeds:
        // Returns before the exchange is looked at, so even an "ADF" print from this feed is Full.
        if (print.feed == FEED_ESIGNAL)
            return PrintUse::Full;
        if (!IsPrimaryFeed(print.feed))
            return PrintUse::Drop;
        break;
    }
    bool counts = false;
    if (!print.primaryOnly || !policy.followsPrimaryOnly)
        counts = exchange != "ADF";
    else if (print.nasdaqSymbol)
        counts = !policy.nasdaqFromPrimaryExchangesOnly || exchange == "NAS" || exchange == "NYS" || exchange == "AMX";
    else if (exchange == "NYS" || exchange == "AMX")
        counts = true;
    else {
        switch (policy.listedElsewhere) {
        case PRINT_POLICY::ListedElsewhere::Never:
            counts = false;
            break;
        case PRINT_POLICY::ListedElsewhere::Feed45OrOutsideHours:
            counts = print.feed == FEED_ESIGNAL || print.outsideRegularHours;
            break;
        case PRINT_POLICY::ListedElsewhere::NonPrimaryFeedOutsideHours:
            counts = !IsPrimaryFeed(print.feed) && print.outsideRegularHours;
            break;
        }
    }
    return counts ? PrintUse::Full : PrintUse::VolumeOnly;
}

bool PrintCounts(const PRINT_FACTS& print, const PRINT_POLICY& policy)
{
    return UseOfPrint(print, policy) == PrintUse::Full;
}
