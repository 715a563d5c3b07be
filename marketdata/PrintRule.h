#pragma once
// Which trades count: one rule for every window and the session, each naming its policy below. A print
// either is not the window's at all (Drop), adds to the volume only (VolumeOnly), or also sets the last
// price (Full). The rule, in order:
//   1. the feed gate of the policy (a print from another feed may be dropped before anything else);
//   2. "Display Last Print only from Primary Exchanges" off: every exchange but "ADF";
//   3. on: a NASDAQ symbol's print from any exchange, or only from "NAS", "NYS" and "AMX";
//      a listed symbol's from "NYS" or "AMX", and from another exchange by the policy.
// The policies differ where the windows always have; the table test shows each difference.

#include <cstdint>
#include <string_view>

enum class PrintUse { Drop, VolumeOnly, Full };

struct PRINT_FACTS {
    bool nasdaqSymbol = false;
    std::string_view exchange;        // the trade's market centre, as received
    int32_t feed = 0;                 // the header's market word (the reporting feed)
    bool primaryOnly = false;         // "Display Last Print only from Primary Exchanges"
    bool outsideRegularHours = false;
};

struct PRINT_POLICY {
    enum class FeedGate {
        None,
        PrimaryFeed,             // a print from another feed is dropped
        PrimaryFeedOrExtended,   // ... unless a listed symbol's outside regular hours
        ChartFeeds,              // feed 45 counts whatever its exchange, the other primary feeds by the rule
    };
    enum class ListedElsewhere {
        Never,
        Feed45OrOutsideHours,
        NonPrimaryFeedOutsideHours,
    };
    FeedGate feedGate = FeedGate::None;
    bool nasdaqFromPrimaryExchangesOnly = false;  // step 3: "NAS", "NYS", "AMX" (else any exchange)
    ListedElsewhere listedElsewhere = ListedElsewhere::Never;
    bool trimExchange = false;                    // spaces around the market centre are cut first
    bool followsPrimaryOnly = true;               // false: the setting is not looked at (step 3 never applies)
};

// The users' policies.
inline constexpr PRINT_POLICY kPriceAlertPrints{PRINT_POLICY::FeedGate::None, true,
                                                PRINT_POLICY::ListedElsewhere::Feed45OrOutsideHours, true};
inline constexpr PRINT_POLICY kTrailingStopPrints{PRINT_POLICY::FeedGate::None, true,
                                                  PRINT_POLICY::ListedElsewhere::NonPrimaryFeedOutsideHours, true};
inline constexpr PRINT_POLICY kStockSorterPrints{PRINT_POLICY::FeedGate::PrimaryFeedOrExtended, false,
                                                 PRINT_POLICY::ListedElsewhere::Feed45OrOutsideHours, false};
inline constexpr PRINT_POLICY kBasketPrints{PRINT_POLICY::FeedGate::None, false, PRINT_POLICY::ListedElsewhere::Never,
                                            false};
inline constexpr PRINT_POLICY kOrderTicketPrints{PRINT_POLICY::FeedGate::PrimaryFeed, false,
                                                 PRINT_POLICY::ListedElsewhere::Never, false};
inline constexpr PRINT_POLICY kLevel2LastPrints{PRINT_POLICY::FeedGate::None, false,
                                                PRINT_POLICY::ListedElsewhere::Feed45OrOutsideHours, true};
inline constexpr PRINT_POLICY kChartCachePrints{PRINT_POLICY::FeedGate::ChartFeeds, false,
                                                PRINT_POLICY::ListedElsewhere::Never, false, false};

PrintUse UseOfPrint(const PRINT_FACTS& print, const PRINT_POLICY& policy);
// Whether the print sets the last price (its use is Full).
bool PrintCounts(const PRINT_FACTS& print, const PRINT_POLICY& policy);
