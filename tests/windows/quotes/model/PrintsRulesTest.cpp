// The prints windows' rules as tables: feed filter live and after a rebuild, primary feeds, size
// scaling, the settings symbol, the header label positions and the list's room.

#include "windows/common/model/TradeListLayout.h"
#include "windows/quotes/model/PrintsRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

TEST(PrintsRules, PrimaryFeedBySymbolKind)
{
    EXPECT_EQ(PrintsPrimaryFeed("$SPX"), 45);
    EXPECT_EQ(PrintsPrimaryFeed("MSFT"), 1);
    EXPECT_EQ(PrintsPrimaryFeed("IBM"), 2);
    EXPECT_EQ(PrintsPrimaryFeed("BRK.A"), 2);
}

TEST(PrintsRules, FeedFilterLiveAndAfterRebuild)
{
    struct Case {
        int32_t feed;
        PRINTS_SOURCES sources;
        const char* symbol;
        bool live;
        bool rebuilt;
    };
    const PRINTS_SOURCES inetOnly{true, false, false}, all{true, true, true}, none{false, false, false};
    const Case cases[] = {
        {31, inetOnly, "MSFT", true, true},   {31, none, "MSFT", false, false}, {9, inetOnly, "MSFT", false, false},
        {9, all, "MSFT", true, true},         {1, inetOnly, "MSFT", false, false}, {1, inetOnly, "IBM", true, false},
        {1, all, "MSFT", true, true},         {2, inetOnly, "IBM", false, false}, {2, inetOnly, "MSFT", true, false},
        {2, all, "IBM", true, true},          {11, all, "IBM", false, false},   {55, none, "IBM", true, false},
        {45, all, "$SPX", true, true},        {1, all, "IBM", true, false},
    };
    for (const Case& c : cases) {
        const std::string symbol = c.symbol;
        const bool nasdaq = PrintsPrimaryFeed(symbol) == 1;
        EXPECT_EQ(PrintsLiveAccepts(c.feed, c.sources, nasdaq), c.live) << c.feed << " " << c.symbol;
        const auto feeds = PrintsRebuildFeeds(symbol, c.sources);
        EXPECT_EQ(std::find(feeds.begin(), feeds.end(), c.feed) != feeds.end(), c.rebuilt) << c.feed << " " << c.symbol;
    }
    // ARCA passes the filter but never becomes a row.
    EXPECT_TRUE(PrintsLiveAccepts(8, none, false));
    EXPECT_FALSE(PrintsFeedShown(8));
    EXPECT_EQ(PrintsRebuildFeeds("IBM", all), (std::vector<int32_t>{31, 2, 9}));
}

TEST(PrintsRules, SizesScaleIn64BitsAndClamp)
{
    const int32_t max = std::numeric_limits<int32_t>::max(), min = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(ScaleSize(300, 100), 30000);
    EXPECT_EQ(ScaleSize(5, 100), 500);
    EXPECT_EQ(ScaleSize(50000, 100), 5000000);
    EXPECT_EQ(ScaleSize(30000000, 100), max);
    EXPECT_EQ(ScaleSize(max, 10000), max);
    EXPECT_EQ(ScaleSize(-30000000, 100), min);
    // The shown text of a scaled size is the share count.
    EXPECT_EQ(TradeSizeText(ScaleSize(300, 100)), "300");
    EXPECT_EQ(TradeSizeText(ScaleSize(250, 100)), "250");
}

TEST(PrintsRules, SettingsSymbolKeepsAtMost31Characters)
{
    EXPECT_EQ(PrintsSettingsSymbol("IBM"), "IBM");
    const std::string longSymbol(40, 'X');
    EXPECT_EQ(PrintsSettingsSymbol(longSymbol), std::string(31, 'X'));
}

TEST(PrintsRules, HeaderLabelPositions)
{
    // Third column shown: the size label is centred on the size column's "99999" span, less 4.
    PRINTS_LABEL_X x = PrintsLabelPositions(34, 34, 40, 10, true, 20, 30, 25);
    EXPECT_EQ(x.trade, 2);
    EXPECT_EQ(x.size, 2 + 34 + 34 - 20 - (34 - 30) / 2 - 4);
    EXPECT_EQ(x.third, 2 + 34 + 34 + 40 - 25 - 10);
    // A narrow window: the size label ends 4 pixels before the third one instead of running into it.
    x = PrintsLabelPositions(30, 20, 20, 10, true, 20, 12, 25);
    EXPECT_EQ(x.third, 2 + 30 + 20 + 20 - 25 - 10);
    EXPECT_EQ(x.size, x.third - 20 - 4);
    // Both off: against the size column's right edge less half the scroll bar; no third label.
    x = PrintsLabelPositions(50, 40, 0, 10, false, 20, 30, 25);
    EXPECT_EQ(x.size, 2 + 50 + 40 - 20 - 5);
    EXPECT_EQ(x.third, -1);
    EXPECT_FLOAT_EQ(PrintsFontRatio(true), 0.33f);
    EXPECT_FLOAT_EQ(PrintsFontRatio(false), 0.4962f);
}

TEST(PrintsRules, TheListEndsInsideTheWindowsEdges)
{
    // All but a thousandth of the width, but from the left margin it never reaches past the right edge,
    // nor, with its scroll bar's down arrow, past the bottom edge.
    for (const auto& [cx, width] : {std::pair{158, 156}, std::pair{1000, 998}, std::pair{3000, 2997},
                                    std::pair{2, 0}, std::pair{0, 0}}) {
        EXPECT_EQ(PrintsListWidth(cx), width) << cx;
        EXPECT_LE(kPrintsMargin + PrintsListWidth(cx), std::max(cx, kPrintsMargin)) << cx;
    }
    // Under titles h high it ends the margin above the bottom edge, whatever h is.
    for (const auto& [cy, h, height] : {std::tuple{324, 18, 277}, std::tuple{78, 18, 31}, std::tuple{40, 18, 0}}) {
        EXPECT_EQ(PrintsListHeight(cy, h), height) << cy << " " << h;
        if (height > 0) {
            EXPECT_EQ(kPrintsTop + h + PrintsListHeight(cy, h) + kPrintsMargin, cy) << cy << " " << h;
        }
    }
}
