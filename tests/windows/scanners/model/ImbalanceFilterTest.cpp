// Which imbalance records start a row (exchange, closing volume and percentage, close price range,
// opening or closing minimum, side) and the cell texts, in New York time.

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>

#include "windows/scanners/model/ImbalanceFilter.h"
#include "windows/scanners/model/ImbalanceText.h"
#include "tests/foundation/TimeZoneGuard.h"

namespace {

// 2008-12-31 in New York (EST, UTC-5).
constexpr int32_t kAt0930 = 1230733800;
// One minute before noon and noon itself, where the opening rules give way to the closing ones.
// Noon is 9000 seconds, two and a half hours, after the 09:30 constant.
constexpr int32_t kAt1159 = 1230742740;
constexpr int32_t kAt1200 = 1230742800;
constexpr int32_t kAt1545 = 1230756300;

class ImbalanceRules : public ::testing::Test {
protected:
    // Lives as long as each test, because the filter decides opening or closing by the local hour;
    // in another zone these constants could fall on the wrong side of noon.
    TimeZoneGuard m_zone{"EST5EDT"};
};

TEST_F(ImbalanceRules, FilterTable)
{
    struct Case {
        const char* what;
        int32_t market;
        const char* symbol;
        int32_t time;
        int32_t volume;
        int32_t imbalance;
        // 0 means the close is unknown, and such a record passes whatever price range is set.
        float close;
        // Changes the default options and limits for one case. It is a plain function pointer, so
        // the lambdas in the table cannot capture anything.
        void (*edit)(IMBALANCE_OPTIONS&, IMBALANCE_LIMITS&);
        bool added;
    };
    auto none = [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS&) {};
    // With the default limits an opening sell of 9,999 shares fails and one of 10,000 passes, so
    // the minimum is inclusive and ignores the sign. The percentage is imbalance over volume:
    // 20,000 of 100,000 is 20 and fails a minimum of 25, while 25,000 just meets it. Volume and
    // percentage minimums count only from noon. An imbalance of 0 belongs to the buy side, so it
    // is dropped when only sells are shown.
    const Case cases[] = {
        {"opening, below the opening minimum", 2, "IBM", kAt0930, 50000, -9999, 0, none, false},
        {"opening, at the opening minimum", 2, "IBM", kAt0930, 50000, -10000, 0, none, true},
        {"closing, below the closing minimum", 2, "IBM", kAt1545, 50000, -9999, 0, none, false},
        {"closing minimum decides from 12:00", 2, "IBM", kAt1545, 50000, -9999, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.openingMinimum = 0; }, false},
        {"opening minimum until 11:59", 2, "IBM", kAt1159, 50000, -9999, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.closingMinimum = 0; }, false},
        {"closing with the closing minimum off", 2, "IBM", kAt1200, 50000, -9999, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.closingMinimum = 0; }, true},
        {"imbalance 0 with buy on", 2, "IBM", kAt0930, 0, 0, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.openingMinimum = 0; }, true},
        {"imbalance 0 with only sell on", 2, "IBM", kAt0930, 0, 0, 0,
         [](IMBALANCE_OPTIONS& o, IMBALANCE_LIMITS& l) { o.showBuy = false; l.openingMinimum = 0; }, false},
        {"sell with sell off", 2, "IBM", kAt0930, 0, -20000, 0, [](IMBALANCE_OPTIONS& o, IMBALANCE_LIMITS&) { o.showSell = false; }, false},
        {"volume 0 skips the percentage", 2, "IBM", kAt1545, 0, 20000, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.minPercent = 50; }, true},
        {"closing volume below the minimum", 2, "IBM", kAt1545, 99, 20000, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.minVolume = 100; }, false},
        {"volume minimum is closing only", 2, "IBM", kAt0930, 99, 20000, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.minVolume = 100; }, true},
        {"closing percentage below the minimum", 2, "IBM", kAt1545, 100000, -20000, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.minPercent = 25; }, false},
        {"closing percentage at the minimum", 2, "IBM", kAt1545, 100000, -25000, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.minPercent = 25; }, true},
        {"close below the minimum price", 2, "IBM", kAt0930, 0, 20000, 5.0f,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.minClose = 10; }, false},
        {"close above the maximum price", 2, "IBM", kAt0930, 0, 20000, 50.0f,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.maxClose = 20; }, false},
        {"unknown close passes the price range", 2, "IBM", kAt0930, 0, 20000, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.minClose = 10; l.maxClose = 20; }, true},
        {"NASDAQ market with NASDAQ off", 1, "IBM", kAt0930, 0, 20000, 0, [](IMBALANCE_OPTIONS& o, IMBALANCE_LIMITS&) { o.showNasdaq = false; }, false},
        {"NYSE market with NYSE off", 2, "IBM", kAt0930, 0, 20000, 0, [](IMBALANCE_OPTIONS& o, IMBALANCE_LIMITS&) { o.showNyse = false; }, false},
        {"other markets pass", 3, "IBM", kAt0930, 0, 20000, 0,
         [](IMBALANCE_OPTIONS& o, IMBALANCE_LIMITS&) { o.showNasdaq = o.showNyse = false; }, true},
        {"market 0: a four-letter symbol is NASDAQ's", 0, "MSFT", kAt0930, 0, 20000, 0,
         [](IMBALANCE_OPTIONS& o, IMBALANCE_LIMITS&) { o.showNasdaq = false; }, false},
        {"market 0: a short symbol is NYSE's", 0, "IBM", kAt0930, 0, 20000, 0,
         [](IMBALANCE_OPTIONS& o, IMBALANCE_LIMITS&) { o.showNasdaq = false; }, true},
        {"market 0: a suffix with preferred off", 0, "BAC.PR", kAt0930, 0, 20000, 0,
         [](IMBALANCE_OPTIONS& o, IMBALANCE_LIMITS&) { o.showPreferred = false; }, false},
        {"INT_MIN is the largest sell", 2, "IBM", kAt0930, 0, INT_MIN, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.openingMinimum = 4000000000u; }, false},
        {"INT_MIN passes a minimum below 2^31", 2, "IBM", kAt0930, 0, INT_MIN, 0,
         [](IMBALANCE_OPTIONS&, IMBALANCE_LIMITS& l) { l.openingMinimum = 2147483647u; }, true},
    };
    for (const Case& c : cases) {
        // Fresh defaults for every case, so that one case's edit cannot leak into the next.
        IMBALANCE_OPTIONS options;
        IMBALANCE_LIMITS limits;
        c.edit(options, limits);
        IMBALANCE_CANDIDATE record;
        record.symbol = c.symbol;
        record.market = c.market;
        record.time = c.time;
        record.volume = c.volume;
        record.imbalance = c.imbalance;
        record.close = c.close;
        EXPECT_EQ(PassesImbalanceFilters(record, options, limits), c.added) << c.what;
    }
    // The size of INT_MIN, 2,147,483,648, does not fit a signed 32-bit integer, so the result has
    // to be unsigned. This is what lets the table compare it with a minimum of 4,000,000,000,
    // which it misses, and one of 2,147,483,647, which it exceeds by one.
    EXPECT_EQ(AbsoluteShares(INT_MIN), 2147483648u);
    EXPECT_EQ(AbsoluteShares(-5), 5u);
    EXPECT_FALSE(IsClosingTime(kAt1159));
    EXPECT_TRUE(IsClosingTime(kAt1200));
}

TEST(ImbalanceText, NumbersPercentagesAndPrices)
{
    EXPECT_EQ(ImbalanceWholeText(0), "0");
    EXPECT_EQ(ImbalanceWholeText(-1234567), "-1,234,567");
    EXPECT_EQ(ImbalanceWholeText(INT_MIN), "-2,147,483,648");
    // A volume of 0 has no percentage and must be caught before the division. One share of 100,000
    // is 0.001 percent, which rounds to 0.00 and is shortened to 0. Sells keep their sign, and the
    // result is not capped at 100: 3,000,000 of 1,000 is 300,000 percent.
    EXPECT_EQ(ImbalancePercentText(5, 0), "0") << "volume 0";
    EXPECT_EQ(ImbalancePercentText(1, 100000), "0") << "0.00 shows as 0";
    EXPECT_EQ(ImbalancePercentText(-25000, 100000), "-25.00");
    EXPECT_EQ(ImbalancePercentText(3000000, 1000), "300,000.00");
    // The second argument is the number of decimals, which a price of 0 ignores.
    EXPECT_EQ(ImbalancePriceText(0, 2), "0");
    EXPECT_EQ(ImbalancePriceText(1234.5, 2), "1,234.50");
    EXPECT_EQ(ImbalancePriceText(12.3456, 4), "12.3456");
}

}  // namespace
