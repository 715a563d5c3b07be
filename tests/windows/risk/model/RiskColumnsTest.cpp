// The options text parts and the column settings of the risk monitor.

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/model/ColumnSettings.h"
#include "windows/risk/model/RiskColumns.h"

namespace {

RISK_COLUMN_LAYOUT DefaultLayout()
{
    RISK_COLUMN_LAYOUT layout;
    for (const RISK_COLUMN& c : kRiskColumns) {
        layout.order.push_back(c.id);
        layout.widths[static_cast<size_t>(c.id)] = 64;
    }
    return layout;
}

int PositionOf(const RISK_COLUMN_LAYOUT& layout, int id)
{
    return static_cast<int>(std::find(layout.order.begin(), layout.order.end(), id) - layout.order.begin());
}

// Every column of the table with its width, the given overrides applied.
std::string FullText(std::initializer_list<std::pair<const char*, int>> overrides)
{
    std::string text;
    for (const RISK_COLUMN& c : kRiskColumns) {
        int width = 60;
        for (const auto& [name, w] : overrides)
            if (std::string(name) == c.name)
                width = w;
        text += std::string(text.empty() ? "" : ",") + c.name + "," + std::to_string(width);
    }
    return text;
}

}  // namespace

TEST(RiskColumns, SettingsPartsReadAndReplace)
{
    std::string text;
    for (int i = 0; i < 8; ++i)
        text = SetRiskSettingsPart(text, std::to_string(i * 10) + ";", i);
    EXPECT_EQ(text, "0;10;20;30;40;50;60;70;");
    EXPECT_EQ(GetRiskSettingsPart(text, 3), "30");
    EXPECT_EQ(SetRiskSettingsPart(text, "x,y;", 1), "0;x,y;20;30;40;50;60;70;");
    EXPECT_EQ(GetRiskSettingsPart("a;b", 1), "b") << "the rest when no ';' ends it";
    EXPECT_EQ(GetRiskSettingsPart("a;", 5), "");
}

TEST(RiskColumns, NegativeWidthsHideWhileGroupedAndAreRemembered)
{
    for (bool grouped : {false, true}) {
        RISK_COLUMN_LAYOUT layout = DefaultLayout();
        RISK_REMEMBERED_WIDTHS remembered;
        ApplyRiskColumnSettings(FullText({{"Login", -60}}), grouped, false, remembered, layout);
        EXPECT_EQ(remembered.login, 60);
        EXPECT_EQ(layout.widths[RC_LOGIN], grouped ? 0 : 60);
        EXPECT_EQ(PositionOf(layout, RC_LOGIN), 2) << "identity columns keep their place even hidden";
    }
}

TEST(RiskColumns, ExtremeStoredWidthsStayInRange)
{
    struct Case {
        const char* width;
        int remembered;   // Login's remembered width
        int ungrouped;    // its width when not grouped
    } cases[] = {
        {"-2147483648", kMaxColumnWidth, kMaxColumnWidth},
        {"2147483647", kMaxColumnWidth, kMaxColumnWidth},
        {"-99999999999", kMaxColumnWidth, kMaxColumnWidth},
        {"-32767", 32767, 32767},
    };
    for (const Case& c : cases) {
        for (bool grouped : {false, true}) {
            RISK_COLUMN_LAYOUT layout = DefaultLayout();
            RISK_REMEMBERED_WIDTHS remembered;
            ApplyRiskColumnSettings(std::string("Trader ID,50,Login,") + c.width, grouped, false, remembered, layout);
            EXPECT_EQ(remembered.login, c.remembered) << c.width;
            const bool negative = c.width[0] == '-';
            EXPECT_EQ(layout.widths[RC_LOGIN], grouped && negative ? 0 : c.ungrouped) << c.width << " grouped " << grouped;
        }
    }
}

TEST(RiskColumns, HiddenColumnsGoBehindTheShownOnes)
{
    RISK_COLUMN_LAYOUT layout = DefaultLayout();
    RISK_REMEMBERED_WIDTHS remembered;
    ApplyRiskColumnSettings(FullText({{"Branch", 0}}), false, false, remembered, layout);
    EXPECT_EQ(layout.widths[RC_BRANCH], 0);
    EXPECT_EQ(PositionOf(layout, RC_LOGIN), 2);
    EXPECT_EQ(layout.order[3], RC_ACCOUNT) << "the shown columns close up in the order of the text";
    EXPECT_EQ(PositionOf(layout, RC_BRANCH), 38);
    EXPECT_EQ(PositionOf(layout, RC_DESCRIPTION), 39) << "Description is hidden outside the grouped server view";

    // Fewer than 40 pairs: the missing ones are empty names with width 0, hiding the columns there.
    layout = DefaultLayout();
    ApplyRiskColumnSettings("Trader ID,50,Total P&L,80", false, false, remembered, layout);
    EXPECT_EQ(layout.order[0], RC_TRADER_ID);
    EXPECT_EQ(layout.order[1], RC_TOTAL_PNL);
    EXPECT_EQ(layout.widths[RC_TOTAL_PNL], 80);
    int shown = 0;
    for (int w : layout.widths)
        shown += w > 0;
    EXPECT_EQ(shown, 2);

    // "0" means no settings: nothing moves.
    layout = DefaultLayout();
    ApplyRiskColumnSettings("0", false, false, remembered, layout);
    EXPECT_EQ(layout.order, DefaultLayout().order);
}

TEST(RiskColumns, StoreWritesRememberedAndPickerWidths)
{
    RISK_COLUMN_LAYOUT layout = DefaultLayout();
    RISK_REMEMBERED_WIDTHS remembered;
    ApplyRiskColumnSettings(FullText({{"Trader ID", -50}, {"Login", -60}}), true, false, remembered, layout);
    const std::string picker = StoreRiskColumnSettings(layout, true, true, false, remembered);
    EXPECT_EQ(picker.substr(0, 44), "Trader ID,-1,Trader Name,-2,Login,-3,Branch,");
    // Hidden while grouped, the identity columns keep their widths as negative ones; Trader Name, given a
    // width while grouped, shows and is written at it.
    const std::string saved = StoreRiskColumnSettings(layout, true, false, true, remembered);
    EXPECT_EQ(saved.substr(0, 39), "Trader ID,-50,Trader Name,60,Login,-60,");
    // Written back and read again while not grouped, the identity columns come back at their widths.
    RISK_COLUMN_LAYOUT again = DefaultLayout();
    RISK_REMEMBERED_WIDTHS fresh;
    ApplyRiskColumnSettings(saved, false, false, fresh, again);
    EXPECT_EQ(again.widths[RC_TRADER_ID], 50);
    EXPECT_EQ(again.widths[RC_LOGIN], 60);
}

// A text written back and applied again, as every restart does, gives the same columns, order and text:
// from the first restart on, in every view, whether the text came from a new window or a trader's choice.
// A column that shows is written at its width; only a hidden column keeps its width as a negative one.
TEST(RiskColumns, AWrittenTextIsAFixedPointOfRestarts)
{
    struct Case {
        const char* what;
        std::string text;
    } const cases[] = {
        {"a new window's text", FullText({{"Description", 0}})},
        {"Branch hidden", FullText({{"Description", 0}, {"Branch", 0}})},
        {"Description shown", FullText({{"Description", 71}})},
        {"identity columns remembered", FullText({{"Trader ID", -50}, {"Login", -60}, {"Description", -80}})},
        {"identity columns hidden", FullText({{"Trader ID", 0}, {"Account", 0}})},
    };
    for (const Case& c : cases) {
        for (bool grouped : {false, true}) {
            for (bool server : {false, true}) {
                const bool groupedServer = grouped && server;
                SCOPED_TRACE(std::string(c.what) + (grouped ? ", grouped" : "") + (server ? ", server totals" : ""));
                RISK_COLUMN_LAYOUT layout = DefaultLayout();
                RISK_REMEMBERED_WIDTHS remembered;
                ApplyRiskColumnSettings(c.text, grouped, groupedServer, remembered, layout);
                const std::string first = StoreRiskColumnSettings(layout, grouped, false, true, remembered);
                for (int restart = 1; restart <= 2; ++restart) {
                    RISK_COLUMN_LAYOUT again = DefaultLayout();
                    RISK_REMEMBERED_WIDTHS fresh;
                    ApplyRiskColumnSettings(first, grouped, groupedServer, fresh, again);
                    EXPECT_EQ(StoreRiskColumnSettings(again, grouped, false, true, fresh), first) << "restart " << restart;
                    EXPECT_EQ(again.widths, layout.widths);
                }
                for (const ColumnSetting& pair : ParseColumnSettings(first)) {
                    const int id = RiskColumnIdOfName(pair.name);
                    if (pair.width < 0) {
                        EXPECT_EQ(layout.widths[static_cast<size_t>(id)], 0) << pair.name << " shows with a negative width";
                    }
                }
            }
        }
    }
}

// The stored sort column is the display position its column had when the text was written: the text's
// pair at that position names it, wherever applying the text moves it.
TEST(RiskColumns, TheSortPositionNamesItsColumnInTheText)
{
    RISK_COLUMN_LAYOUT layout = DefaultLayout();
    RISK_REMEMBERED_WIDTHS remembered;
    const std::string text = FullText({{"Description", 0}});
    for (int position = 0; position < kRiskColumnCount; ++position)
        EXPECT_EQ(RiskColumnIdAt(text, position), kRiskColumns[position].id) << position;
    ApplyRiskColumnSettings(text, false, false, remembered, layout);
    EXPECT_EQ(layout.order[11], RC_SHARES) << "Open P&L's position holds Shares once Description went behind";
    EXPECT_EQ(RiskColumnIdAt(text, 11), RC_OPEN_PNL);
    for (int outside : {-2, -1, kRiskColumnCount})
        EXPECT_EQ(RiskColumnIdAt(text, outside), -1);
    EXPECT_EQ(RiskColumnIdAt("Trader ID,50", 3), -1) << "a short text";
    EXPECT_EQ(RiskColumnIdAt("Trader ID,50,Nobody,4", 1), -1) << "a name no column has";
}
