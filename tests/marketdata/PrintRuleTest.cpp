#include "marketdata/PrintRule.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/MessageTypes.h"

namespace {

constexpr bool kListed = false, kNasdaq = true;
constexpr bool kAll = false, kPrimaryOnly = true;
constexpr bool kRegular = false, kOutside = true;

char Letter(PrintUse use) { return use == PrintUse::Drop ? 'D' : use == PrintUse::VolumeOnly ? 'V' : 'F'; }

}  // namespace

// One print per row, its use under each policy: D dropped, V volume only, F sets the last price. The
// columns differ where the windows always have: the alert windows take a NASDAQ symbol's print only
// from NAS, NYS or AMX; the stock sorter, the order ticket and the chart cache look at the feed first;
// the trailing stops take a listed symbol's other print only from a non-primary feed outside regular
// hours; the alerts and the Level 2 panes cut spaces around the market centre, the others do not; the
// chart cache does not follow the primary-only setting at all.
TEST(PrintRule, EachPolicyRowByRow)
{
    struct Row {
        bool nasdaq;
        const char* exchange;
        int32_t feed;
        bool primaryOnly;
        bool outside;
        const char* uses;  // price alerts (and the session's check), trailing stops, stock sorter, basket,
                           // order ticket, Level 2 last price, chart cache
    };
    const Row rows[] = {
        {kListed, "NYS", FEED_HYPERFEED, kAll, kRegular, "FFFFFFF"},
        {kListed, "ADF", FEED_HYPERFEED, kAll, kRegular, "VVVVVVV"},
        {kListed, "ADF", FEED_ESIGNAL, kAll, kRegular, "VVVVVVF"},
        {kListed, "ARCA", FEED_HYPERFEED, kAll, kRegular, "FFFFFFF"},
        {kListed, "ARCA", FEED_INET, kAll, kRegular, "FFDFDFD"},
        {kListed, "ARCA", FEED_INET, kAll, kOutside, "FFFFDFD"},
        {kListed, " ADF", FEED_HYPERFEED, kAll, kRegular, "VVFFFVF"},
        {kListed, "NYS", FEED_HYPERFEED, kPrimaryOnly, kRegular, "FFFFFFF"},
        {kListed, "AMX", FEED_NASDAQ, kPrimaryOnly, kRegular, "FFFFFFF"},
        {kListed, "NYS ", FEED_HYPERFEED, kPrimaryOnly, kRegular, "FFVVVFF"},
        {kListed, "ARCA", FEED_HYPERFEED, kPrimaryOnly, kRegular, "VVVVVVF"},
        {kListed, "ARCA", FEED_ESIGNAL, kPrimaryOnly, kRegular, "FVFVVFF"},
        {kListed, "ARCA", FEED_HYPERFEED, kPrimaryOnly, kOutside, "FVFVVFF"},
        {kListed, "ARCA", FEED_INET, kPrimaryOnly, kOutside, "FFFVDFD"},
        {kListed, "ARCA", FEED_INET, kPrimaryOnly, kRegular, "VVDVDVD"},
        {kNasdaq, "NAS", FEED_NASDAQ, kPrimaryOnly, kRegular, "FFFFFFF"},
        {kNasdaq, "ARCA", FEED_NASDAQ, kPrimaryOnly, kRegular, "VVFFFFF"},
        {kNasdaq, "ADF", FEED_NASDAQ, kAll, kRegular, "VVVVVVV"},
        {kNasdaq, "ARCA", FEED_INET, kAll, kOutside, "FFDFDFD"},
        {kNasdaq, "NAS", FEED_INET, kPrimaryOnly, kOutside, "FFDFDFD"},
        {kListed, "", FEED_ESIGNAL, kAll, kRegular, "FFFFFFF"},
        {kListed, "ARCA", FEED_UQDF, kAll, kRegular, "FFDFDFD"},
    };
    const PRINT_POLICY* policies[] = {&kPriceAlertPrints, &kTrailingStopPrints, &kStockSorterPrints, &kBasketPrints,
                                      &kOrderTicketPrints, &kLevel2LastPrints, &kChartCachePrints};
    for (const Row& row : rows) {
        const PRINT_FACTS print{row.nasdaq, row.exchange, row.feed, row.primaryOnly, row.outside};
        std::string uses;
        for (const PRINT_POLICY* policy : policies)
            uses += Letter(UseOfPrint(print, *policy));
        EXPECT_EQ(uses, row.uses) << (row.nasdaq ? "NASDAQ " : "listed ") << "'" << row.exchange << "' feed " << row.feed
                                  << (row.primaryOnly ? " primary only" : "") << (row.outside ? " outside hours" : "");
        for (const PRINT_POLICY* policy : policies)
            EXPECT_EQ(PrintCounts(print, *policy), UseOfPrint(print, *policy) == PrintUse::Full);
    }
}
