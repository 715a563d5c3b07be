// The basket order entry window's layout text: parts 8 to 22 written from rows, options and tags, read
// back into rows with every stored value checked, the sent tags pruned to today's, and the comparison
// of a cell with the saved basket.

#include <gtest/gtest.h>

#include "platform/core/CClock.h"
#include "windows/baskets/model/BasketColumns.h"
#include "windows/baskets/model/BasketLayoutText.h"

using namespace basket;

namespace {

// Parts are counted from 0, so these eight fill 0 to 7 and the next text appended becomes part 8.
// The closing semicolon matters: without it the first row part would run into part 7.
const std::string kGridParts = "Symbol,60;0,1;-1;0;1;1;1;0;";

ROW_VALUES Row(const char* symbol, const char* side, const char* route, const char* type, const char* duration,
               const char* size, const char* reserve, const char* adjust)
{
    // The braces fill ROW_VALUES by position, so the arguments must keep the order of its members.
    // All eight are texts, so two swapped ones would still compile.
    return {symbol, side, route, type, duration, size, reserve, adjust};
}

// The layout text with the grid parts and the given parts 8 to 14.
std::string Stored(const std::vector<std::string>& rowParts)
{
    std::string text = kGridParts;
    // Position decides the part: element 0 becomes part 8 and element 14 part 22. A shorter list
    // leaves the later parts out altogether, which is not the same as passing empty strings for
    // them.
    for (const std::string& part : rowParts)
        text += part + ";";
    return text;
}

}  // namespace

TEST(BasketLayoutText, RowValuesRoundTripThroughTheParts)
{
    // Four rows give three items per part, because the row with an empty symbol is skipped. A size
    // loses its comma when stored, since commas separate the items; the lower-case side still gets
    // code 2; an empty reserve or adjustment is written as 0.
    const std::vector<ROW_VALUES> rows = {
        Row("IBM", "BUY", "INET", "Limit", "DAY", "1,500", "", "0.05"),
        Row("GE", "sell", "ARCA", "Market", "IOC", "200", "100", "-0.10"),
        Row("", "", "", "", "", "", "", ""),  // the entry row: no item
        Row("F", "SHORT", "SDOT", "Stop Market", "OPG", "300", "0", ""),
    };
    PRICE_OPTIONS options;
    options.realTime = options.last = options.percent = true;
    // Parts 8 to 14 hold sizes, adjustments, sides, routes, types, durations and reserves; seven
    // option flags fill 15 to 21 and the tags 22. Item n of each row part belongs to the same row:
    // the second items 200, -0.10, 2, 8, 1, 0 and 100 are GE's SELL, ARCA, Market, IOC and reserve
    // 100.
    const std::string text = StoreRowValues(kGridParts, rows, options, {"093000123B1", "093001000S1"});
    EXPECT_EQ(text, kGridParts +
                        "1500,200,300;0.05,-0.10,0;1,2,3;31,8,32;2,1,3;99999,0,99995;0,100,0;"
                        "1;0;1;0;0;0;1;093000123B1,093001000S1;");
    EXPECT_EQ(PriceOptionsFromLayout(text), options);

    // Read back into rows holding other values, the stored ones come back as the cells show them.
    std::vector<ROW_VALUES> back = {Row("IBM", "SELL", "ARCA", "Market", "IOC", "100", "0", "0"),
                                    Row("GE", "BUY", "INET", "Limit", "DAY", "100", "0", "0"),
                                    Row("F", "BUY", "INET", "Limit", "DAY", "100", "0", "0")};
    std::map<std::string, float> adjustments;
    // Items are matched to rows by position, so the rows stand in stored order without the entry
    // row. The map receives the same adjustments by symbol, as numbers.
    RestoreRowValues(text, back, RESTORE_DEFAULTS{}, adjustments);
    EXPECT_EQ(back[0], Row("IBM", "BUY", "INET", "Limit", "DAY", "1,000", "0", "0.05")) << "Max Lot Size 1000";
    EXPECT_EQ(back[1], Row("GE", "SELL", "ARCA", "Market", "IOC", "200", "100", "-0.10"));
    EXPECT_EQ(back[2], Row("F", "SHORT", "SDOT", "Stop Market", "OPG", "300", "0", "0"));
    EXPECT_FLOAT_EQ(adjustments["IBM"], 0.05f);
    EXPECT_FLOAT_EQ(adjustments["GE"], -0.10f);
}

TEST(BasketLayoutText, AnEmptyGridAndAnOldTextWithMissingParts)
{
    // Without rows, parts 8 to 14 and the tags are empty and the seven options are 0, but each
    // part keeps its semicolon so that later positions do not shift.
    EXPECT_EQ(StoreRowValues(kGridParts, {}, PRICE_OPTIONS{}, {}), kGridParts + ";;;;;;;0;0;0;0;0;0;0;;");
    // A text written before the row parts existed: the parts between are added empty.
    const std::string old = "Symbol,60;0,1;-1;";
    // The old text ends after part 2, so five empty parts are put in for 3 to 7 before the size
    // 100 lands in part 8.
    const std::string text = StoreRowValues(old, {Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0")},
                                            PRICE_OPTIONS{}, {});
    EXPECT_EQ(text, old + ";;;;;100;0;1;31;2;99999;0;0;0;0;0;0;0;0;;");
    // A part past the end reads as empty rather than failing, which is why the options of such a
    // text come out as the defaults.
    EXPECT_EQ(GetLayoutPart(old, 15), "");
    EXPECT_EQ(PriceOptionsFromLayout(old), PRICE_OPTIONS{});
    // Parts missing from a stored text leave the row's own values; the text is normalised around them.
    std::vector<ROW_VALUES> rows = {Row("IBM", "BUY", "INET", "Limit", "DAY", "500", "0", "0")};
    std::map<std::string, float> adjustments;
    // Only parts 8 to 10 are given: size 700, an empty adjustment and side 2, which turns BUY into
    // SELL.
    const std::string partial = Stored({"700", "", "2"});
    RestoreRowValues(partial, rows, RESTORE_DEFAULTS{}, adjustments);
    EXPECT_EQ(rows[0], Row("IBM", "SELL", "INET", "Limit", "DAY", "700", "0", "0"));
    EXPECT_TRUE(adjustments.empty()) << "an empty part is skipped as a whole";
    // Normalising adds the absent parts as empty ones; it does not write 0 for the options as
    // StoreRowValues does.
    EXPECT_EQ(NormaliseRowParts(partial), kGridParts + "700;;2;;;;;;;;;;;;");
}

TEST(BasketLayoutText, RestoreChecksEveryStoredValue)
{
    struct Case {
        const char* what;
        std::vector<std::string> parts;  // 8 .. 14
        ROW_VALUES expected;
        // With -1 there is no default, and an unknown stored route leaves the row on INET; with 8
        // the row moves to ARCA.
        int route = -1;  // the session's default route
    };
    // The reserve is checked against the restored row, not the starting one: the row begins as BUY
    // on INET, yet a stored side 3 or route 32 brings the reserve to 0, and a reserve of 500 is
    // cut to the restored size 300. Type and duration likewise depend on the restored route: 99995
    // is refused on 31 but taken on 3. An adjustment within range keeps its text, "0.250", while a
    // limited one is written anew as "100.00".
    const Case cases[] = {
        {"size below 100", {"50"}, Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0")},
        {"size above Max Lot Size", {"2000000"}, Row("IBM", "BUY", "INET", "Limit", "DAY", "1,000", "0", "0")},
        {"size 0 stays", {"0"}, Row("IBM", "BUY", "INET", "Limit", "DAY", "0", "0", "0")},
        {"reserve above the size", {"300", "", "1", "31", "2", "99999", "500"},
         Row("IBM", "BUY", "INET", "Limit", "DAY", "300", "300", "0")},
        {"reserve on a SHORT row", {"300", "", "3", "31", "2", "99999", "500"},
         Row("IBM", "SHORT", "INET", "Limit", "DAY", "300", "0", "0")},
        {"negative reserve", {"300", "", "1", "31", "2", "99999", "-2"},
         Row("IBM", "BUY", "INET", "Limit", "DAY", "300", "0", "0")},
        {"reserve on SDOT", {"300", "", "1", "32", "2", "99999", "200"},
         Row("IBM", "BUY", "SDOT", "Limit", "DAY", "300", "0", "0")},
        {"adjustment above 100", {"", "250"}, Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "100.00")},
        {"adjustment below -100", {"", "-250"}, Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "-100.00")},
        {"adjustment as stored", {"", "0.250"}, Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0.250")},
        {"adjustment zero", {"", "0.00"}, Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0")},
        {"side out of range", {"", "", "7"}, Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0")},
        {"unknown route, no default", {"", "", "", "99"}, Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0")},
        {"unknown route, session default", {"", "", "", "99"},
         Row("IBM", "BUY", "ARCA", "Limit", "DAY", "100", "0", "0"), 8},
        {"type the route refuses", {"", "", "", "31", "1"}, Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0")},
        {"OPG on a route that refuses it", {"", "", "", "31", "2", "99995"},
         Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0")},
        {"OPG where it is allowed", {"", "", "", "3", "2", "99995"},
         Row("IBM", "BUY", "SUMO", "Limit", "OPG", "100", "0", "0")},
        {"empty duration item", {"", "", "", "3", "2", ",99995"},
         Row("IBM", "BUY", "SUMO", "Limit", "DAY", "100", "0", "0")},
    };
    for (const Case& c : cases) {
        // A fresh row for each case, since a refused value shows as the starting value left in
        // place.
        std::vector<ROW_VALUES> rows = {Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0")};
        RESTORE_DEFAULTS defaults;
        defaults.route = [&c](bool) { return c.route; };
        // No default type is offered, so a type the route refuses leaves the row's own Limit.
        defaults.orderType = [](bool, int) { return -1; };
        std::map<std::string, float> adjustments;
        RestoreRowValues(Stored(c.parts), rows, defaults, adjustments);
        EXPECT_EQ(rows[0], c.expected) << c.what;
    }
    std::vector<ROW_VALUES> rows = {Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0")};
    std::map<std::string, float> adjustments;
    // The map gets the limited value, 100 and not the stored 250, so it agrees with the cell's
    // text.
    RestoreRowValues(Stored({"", "250"}), rows, RESTORE_DEFAULTS{}, adjustments);
    EXPECT_FLOAT_EQ(adjustments["IBM"], 100.0f);
    // A shorter list leaves the later rows alone; surplus items are ignored.
    rows = {Row("IBM", "BUY", "INET", "Limit", "DAY", "100", "0", "0"),
            Row("GE", "BUY", "INET", "Limit", "DAY", "100", "0", "0")};
    // One size for two rows: IBM takes 400 and GE keeps 100. Of the three sides, 2 and 3 go to the
    // two rows and the last has no row to go to.
    RestoreRowValues(Stored({"400", "", "2,3,1"}), rows, RESTORE_DEFAULTS{}, adjustments);
    EXPECT_EQ(rows[0], Row("IBM", "SELL", "INET", "Limit", "DAY", "400", "0", "0"));
    EXPECT_EQ(rows[1], Row("GE", "SHORT", "INET", "Limit", "DAY", "100", "0", "0"));
}

TEST(BasketLayoutText, SentTagsArePrunedToTodays)
{
    struct Case {
        int hour;
        const char* tags;
        std::vector<std::string> kept;
        const char* part22;
    };
    // A tag begins with its time, hours to milliseconds, but has no date. Tags up to and including
    // one later than now are dropped: at 10:00 the 15:30 tag goes and the 09:30 one after it
    // stays. At 9:00 the last tag, 10:15, is still ahead, so the 08:15 one before it goes too.
    const Case cases[] = {
        {10, "153000123B1,093000456S1", {"093000456S1"}, "093000456S1"},  // an earlier day's tag goes
        {9, "081500000B1,101500000S1", {}, ""},                            // newest later than now: all go
        {10, "081500000B1,093000000S1", {"081500000B1", "093000000S1"}, "081500000B1,093000000S1"},
    };
    for (const Case& c : cases) {
        // The pruning compares with the current time, so the clock is pinned; otherwise the result
        // would depend on when the test runs.
        CClock::Pin(CClock::FromLocal(2026, 3, 10, c.hour, 0, 0) * 1000);
        // Seven empty row parts and seven options put the tags in part 22. The text is not const
        // because RestoreSentTags also rewrites that part, which is read back below.
        std::string layout = Stored({"", "", "", "", "", "", "", "0", "0", "0", "0", "0", "0", "0", c.tags});
        EXPECT_EQ(RestoreSentTags(layout), c.kept) << c.tags;
        EXPECT_EQ(GetLayoutPart(layout, kTagsPart), c.part22) << c.tags;
        // The pin outlives the loop body, so it has to be lifted for the tests that follow. The
        // checks above are EXPECT, which carry on after a failure and so reach this line.
        CClock::Unpin();
    }
}

TEST(BasketLayoutText, ChangeTrackingAgainstTheSavedBasket)
{
    const std::vector<std::string> saved = {"IBM", "GE"};
    // As cells, item 0 reads BUY, INET, Stop Market, DAY, size 1500, and item 1 SHORT, HUNT, IOC,
    // size 200, reserve 100.
    const std::string layout = Stored({"1500,200", "0.05,0", "1,3", "31,36", "3,105", "99999,0", "0,100"});
    struct Case {
        int index;
        int column;
        const char* value;
        bool differs;
    };
    // Sizes are compared without their commas and types without regard to case, but an adjustment
    // is compared as text, so "0.050" differs from "0.05". A row index outside the saved list, 2
    // or -1, counts as different, and so does the limit price, which has no part among 8 to 14.
    const Case cases[] = {
        {0, kColType, "Stop Market", false}, {0, kColType, "stop market", false}, {0, kColType, "Limit", true},
        {1, kColDestination, "HUNT", false},  {1, kColDestination, "INET", true}, {1, kColSide, "SHORT", false},
        {0, kColDuration, "DAY", false},      {1, kColDuration, "IOC", false},    {0, kColSize, "1,500", false},
        {0, kColSize, "1500", false},         {0, kColSize, "1,600", true},       {1, kColReserve, "100", false},
        {0, kColPriceAdjust, "0.05", false},  {0, kColPriceAdjust, "0.050", true}, {2, kColSize, "1", true},
        {-1, kColSize, "1500", true},         {0, kColLimitPrice, "10", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiffersFromSaved(layout, saved, c.index, c.column, c.value), c.differs)
            << c.index << " " << c.column << " " << c.value;
    EXPECT_TRUE(DiffersFromSaved(layout, {}, 0, kColType, "Stop Market")) << "nothing saved to compare with";

    // The position found is the index DiffersFromSaved takes, and the -1 for a symbol not found
    // counts there as different. Case matters here.
    EXPECT_EQ(FindSavedSymbol(saved, "GE"), 1);
    EXPECT_EQ(FindSavedSymbol(saved, "ge"), -1);
    // The inner lambda keeps its own copy of the rows, because the parameter is gone once the
    // outer one returns.
    auto has = [](std::vector<std::string> rows) {
        return [rows](const std::string& s) { return std::find(rows.begin(), rows.end(), s) != rows.end(); };
    };
    EXPECT_TRUE(SymbolsMatchSaved({}, 3, has({"A"}))) << "an empty saved list counts as saved";
    // Order does not matter, but the row count and each saved symbol do: three rows against two
    // saved fail even though both are present, and two rows fail when IBM is missing.
    EXPECT_TRUE(SymbolsMatchSaved(saved, 2, has({"GE", "IBM"})));
    EXPECT_FALSE(SymbolsMatchSaved(saved, 3, has({"GE", "IBM", "F"})));
    EXPECT_FALSE(SymbolsMatchSaved(saved, 2, has({"GE", "F"})));

    // Symbols and items pair up by position, so F, the third symbol, finds no third item.
    const std::map<std::string, float> map = LoadAdjustmentMap({"IBM", "GE", "F"}, "0.05,-1.5");
    EXPECT_FLOAT_EQ(map.at("IBM"), 0.05f);
    EXPECT_FLOAT_EQ(map.at("GE"), -1.5f);
    EXPECT_FLOAT_EQ(map.at("F"), 0.0f) << "a missing item gives 0";
    EXPECT_TRUE(LoadAdjustmentMap({}, "1,2").empty());
}
