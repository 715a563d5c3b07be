// The context menu's rules: check marks, greying in overlay mode and without bars, the ids of the
// "OverLay Indexes" and "Remove" entries and their caps, and the line-study codes.

#include <gtest/gtest.h>

#include <map>

#include "windows/charts/model/ChartMenuRules.h"
#include "windows/charts/model/IndicatorTable.h"

using namespace charts;

namespace {

// The result is compared as a whole map, so a missing or additional command id fails the test as
// much as a wrong check mark does, while the order in which the pairs come back does not matter.
TEST(ChartMenuRules, PlainChecksFollowTheirSources)
{
    ChartMenuInput in;
    in.settingsBarShown = false;
    in.showVolume = true;
    in.volumeColorsProperty = true;
    in.xGridProperty = false;
    in.displayInfo = false;
    in.priceView = true;
    in.regionalPrints = true;
    in.pinned = false;
    in.daySeparatorProperty = true;
    in.realTimeLabelProperty = false;
    // The ten pairs stand in the order of the ten assignments above, value for value, so 33069
    // pairs with settingsBarShown and 33312 with realTimeLabelProperty.
    const std::map<int, bool> expected{{33069, false}, {33147, true}, {33180, true},  {33179, false}, {33256, false},
                                       {33298, true},  {33297, true}, {33307, false}, {33310, true},  {33312, false}};
    const auto checks = PlainItemChecks(in);
    const std::map<int, bool> got(checks.begin(), checks.end());
    EXPECT_EQ(got, expected);
}

TEST(ChartMenuRules, SubmenuMarksOutsideAndInOverlayMode)
{
    ChartMenuInput in;
    in.intervalText = "5M";
    in.styleText = "LineChart";
    // Four entries serve fourteen menu positions: 1 and 3 are set, and a position beyond the
    // entries has to read as unchecked instead of being indexed.
    in.indicatorChecks = {false, true, false, true};
    in.marketTimeMode = 2;
    in.hasBars = true;

    // The input names the current interval and style by text, so the mark comes from comparing the
    // entry's text with it; market time is matched by position against marketTimeMode instead.
    EXPECT_TRUE(SubmenuItemMark(ChartSubmenu::Interval, 6, "5M", in).checked);
    EXPECT_FALSE(SubmenuItemMark(ChartSubmenu::Interval, 4, "1M", in).checked);
    EXPECT_TRUE(SubmenuItemMark(ChartSubmenu::BarStyle, 1, "LineChart", in).checked);
    EXPECT_TRUE(SubmenuItemMark(ChartSubmenu::BarStyle, 0, "SolidCandle", in).enabled);
    EXPECT_TRUE(SubmenuItemMark(ChartSubmenu::Indicator, 1, "", in).checked);
    EXPECT_FALSE(SubmenuItemMark(ChartSubmenu::Indicator, 2, "", in).checked);
    EXPECT_FALSE(SubmenuItemMark(ChartSubmenu::Indicator, 13, "", in).checked);  // past the list
    for (int p = 0; p < 14; ++p)
        EXPECT_TRUE(SubmenuItemMark(ChartSubmenu::Indicator, p, "", in).enabled) << p;
    EXPECT_TRUE(SubmenuItemMark(ChartSubmenu::MarketTime, 2, "Pre Market ", in).checked);
    EXPECT_FALSE(SubmenuItemMark(ChartSubmenu::MarketTime, 0, "Standard", in).checked);
    for (int p = 0; p < 4; ++p)
        EXPECT_TRUE(SubmenuItemMark(ChartSubmenu::MarketTime, p, "", in).enabled) << p;

    // Only the overlay flag changes on the same input, so each difference from the results above
    // is due to that mode.
    in.overlayOn = true;
    EXPECT_TRUE(SubmenuItemMark(ChartSubmenu::BarStyle, 1, "LineChart", in).enabled);
    EXPECT_FALSE(SubmenuItemMark(ChartSubmenu::BarStyle, 0, "SolidCandle", in).enabled);
    for (int p = 0; p < 14; ++p) {
        // Five of the fourteen positions turn grey under an overlay; the other nine must stay
        // enabled as long as there are bars.
        const bool grey = p == 3 || p == 4 || p == 7 || p == 9 || p == 10;
        EXPECT_EQ(SubmenuItemMark(ChartSubmenu::Indicator, p, "", in).enabled, !grey) << p;
    }
    // marketTimeMode is still 2 here, yet position 0 is the checked one: overlay mode overrides
    // the stored mode for display and leaves no other entry enabled.
    const MenuMark standard = SubmenuItemMark(ChartSubmenu::MarketTime, 0, "Standard", in);
    EXPECT_TRUE(standard.checked);
    EXPECT_TRUE(standard.enabled);
    for (int p = 1; p < 4; ++p)
        EXPECT_FALSE(SubmenuItemMark(ChartSubmenu::MarketTime, p, "", in).enabled) << p;

    // No bars: the whole indicator submenu is grey, in either mode.
    in.hasBars = false;
    for (bool overlay : {false, true}) {
        in.overlayOn = overlay;
        for (int p = 0; p < 14; ++p)
            EXPECT_FALSE(SubmenuItemMark(ChartSubmenu::Indicator, p, "", in).enabled) << p;
    }
}

TEST(ChartMenuRules, IndexCommandsActedOn)
{
    // The accepted ids lie in two separate blocks. Both edges of each are tried here, and the ids
    // just outside them, such as 33145 and 33207, must be refused.
    for (int id : {33130, 33137, 33144, 33208, 33209, 33210})
        EXPECT_TRUE(IsIndexCommand(id)) << id;
    for (int id : {33129, 33145, 33207, 33211, 33212})
        EXPECT_FALSE(IsIndexCommand(id)) << id;
}

TEST(ChartMenuRules, RemoveEntriesInOrderAndCappedAtTheHandledIds)
{
    // Keys are indicator kinds and values their counts. Kind 7 has a count of 0 and so gets no
    // entry, and the entries follow ascending kind.
    const std::map<long, int> counts{{0, 2}, {54, 1}, {7, 0}};
    EXPECT_EQ(RemoveMenuTexts(false, {"IBM", "MSFT"}, counts),
              (std::vector<std::string>{"RemoveAll", IndicatorDisplayName(0) + "{2}", IndicatorDisplayName(54) + "{1}"}));
    // In overlay mode the symbols are listed instead of the indicators, and the first one, IBM, is
    // left out; a list holding IBM alone therefore offers just "RemoveAll".
    EXPECT_EQ(RemoveMenuTexts(true, {"IBM", "MSFT", "$SPX"}, {}),
              (std::vector<std::string>{"RemoveAll", "MSFT", "$SPX"}));
    EXPECT_EQ(RemoveMenuTexts(true, {"IBM"}, {}), std::vector<std::string>{"RemoveAll"});

    // Fourteen overlaid symbols and indicators: "RemoveAll" and ten more, ids 33181 to 33191.
    std::list<std::string> many{"IBM"};
    for (int i = 0; i < 14; ++i)
        many.push_back("S" + std::to_string(i));
    const auto capped = RemoveMenuTexts(true, many, counts);
    // Stops the test on a wrong size, because back() on an empty result would be undefined.
    ASSERT_EQ(static_cast<int>(capped.size()), kRemoveEntryLimit);
    // IBM is skipped and "RemoveAll" takes index 0, so S0 sits at index 1 and the last of the
    // eleven entries, index 10, is S9.
    EXPECT_EQ(capped.back(), "S9");
    EXPECT_TRUE(IsRemoveCommand(kCmdRemoveAll));
    EXPECT_TRUE(IsRemoveCommand(kCmdRemoveAll + kRemoveEntryLimit - 1));
    EXPECT_EQ(kCmdRemoveAll + kRemoveEntryLimit - 1, 33191);
    EXPECT_FALSE(IsRemoveCommand(33192));
    EXPECT_FALSE(IsRemoveCommand(33194));  // "Tick"
}

TEST(ChartMenuRules, LineStudyCodes)
{
    // Commands 33162 and 33163 both give code 0, so only the trend flag tells them apart. The
    // codes also skip 2: 33164 gives 1 and 33165 gives 3, so a code cannot be had by subtracting a
    // base id.
    struct Row {
        int command;
        bool trend;
        int code;
    } rows[] = {{33162, true, 0}, {33163, false, 0}, {33164, false, 1}, {33165, false, 3}, {33166, false, 4},
                {33167, false, 5}, {33168, false, 6}, {33169, false, 7}, {33170, false, 8}, {33171, false, 9}};
    for (const Row& r : rows) {
        bool trend = false;
        // No row expects -1, so a call that reports success without writing the code is caught.
        int code = -1;
        ASSERT_TRUE(LineStudyOfCommand(r.command, trend, code)) << r.command;
        EXPECT_EQ(trend, r.trend) << r.command;
        EXPECT_EQ(code, r.code) << r.command;
    }
    bool trend = false;
    int code = 0;
    EXPECT_FALSE(LineStudyOfCommand(33161, trend, code));
    EXPECT_FALSE(LineStudyOfCommand(33172, trend, code));
}

}  // namespace
