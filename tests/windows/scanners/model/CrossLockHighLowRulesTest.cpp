// The crossed/locked and new highs and lows rules: the exchange test with its market-0 rule, the row
// order and cell texts of crossed and locked records, the list placement, which list and price a high/low
// record takes, its symbol and price filters, the bottom-up click arithmetic, and the settings dialog's
// Add, character filter, range messages and OK decisions.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol/ScannerRecords.h"
#include "tests/foundation/TimeZoneGuard.h"
#include "windows/scanners/model/CrossLockRules.h"
#include "windows/scanners/model/HighLowRules.h"
#include "windows/scanners/model/ScannerMarket.h"

namespace {

// Time stays 0 for tests that look only at prices; the cell text cases pass one.
CMsgCrossed Crossed(const char* symbol, float bid, float ask, int32_t time = 0)
{
    CMsgCrossed r;
    r.SetSymbol(symbol);
    r.market = 1;
    r.bidPrice = bid;
    r.askPrice = ask;
    r.time = time;
    return r;
}

// The high travels in price and the low in price2; 0 in either means the record has no such side.
CMsgNewHighLow HighLow(const char* symbol, float high, float low)
{
    CMsgNewHighLow r;
    r.SetSymbol(symbol);
    r.market = 1;
    r.price = high;
    r.price2 = low;
    return r;
}

TEST(ScannerMarket, ExchangeTable)
{
    struct Case {
        int32_t market;
        const char* symbol;
        SHOW_EXCHANGES show;
        bool shown;
    };
    const SHOW_EXCHANGES all{true, true, true, true};
    // The flags are filled by position, NASDAQ first and NYSE second. All are bools, so reordering
    // the members of SHOW_EXCHANGES would still compile but change what these constants switch
    // off.
    const SHOW_EXCHANGES noNyse{true, false, true, true};
    const SHOW_EXCHANGES noNasdaq{false, true, true, true};
    const SHOW_EXCHANGES factory{};   // OTC BB off
    // Market 1 follows the NASDAQ flag and market 2 the NYSE one, while market 7 is shown even
    // with all four flags off. For market 0 the same symbol is tried against both flags: MSFT
    // passes with NYSE off and fails with NASDAQ off, and IBM does the reverse. BRK.A has five
    // characters, but its dot makes it NYSE's.
    const Case cases[] = {
        {1, "MSFT", all, true},       {1, "MSFT", noNasdaq, false}, {2, "IBM", noNyse, false},
        {33, "XYZ", factory, true},   {49, "ABCDE", factory, false}, {7, "ANY", SHOW_EXCHANGES{false, false, false, false}, true},
        // Market 0: a NASDAQ-looking symbol (four letters or more, no ".") needs NASDAQ, others NYSE.
        {0, "IBM", noNyse, false},    {0, "IBM", noNasdaq, true},    {0, "MSFT", noNyse, true},
        {0, "MSFT", noNasdaq, false}, {0, "BRK.A", noNyse, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowsScannerRecord(c.show, c.market, c.symbol), c.shown) << c.market << " " << c.symbol;
}

TEST(CrossLockRules, CrossedAndLockedRecordsMakeRowsOrderedMostCrossedFirst)
{
    // A bid above the ask is crossed and an equal one is locked; a bid of 10.00 under an ask of
    // 10.06 is an ordinary quote and makes no row.
    EXPECT_TRUE(IsCrossedOrLocked(Crossed("A", 10.05f, 10.00f)));
    EXPECT_TRUE(IsCrossedOrLocked(Crossed("A", 10.00f, 10.00f)));
    EXPECT_FALSE(IsCrossedOrLocked(Crossed("A", 10.00f, 10.06f)));

    // The sorted insert puts a row before the first listed row the comparison gives <= 0 for.
    std::vector<CMsgCrossed> rows;
    // The new record must be the first argument of CompareCrossed, as swapping the two would
    // reverse the list. When no listed row stops the search, find_if returns the end and the
    // record is appended.
    auto insert = [&](const CMsgCrossed& r) {
        auto at = std::find_if(rows.begin(), rows.end(), [&](const CMsgCrossed& l) { return CompareCrossed(r, l) <= 0; });
        rows.insert(at, r);
    };
    // The amounts by which bid exceeds ask are 0, 0.02, 0.50 and 0.02. SMALL goes before LOCK and
    // BIG before SMALL; SAME then passes BIG, ties with SMALL and stops there, which gives BIG,
    // SAME, SMALL, LOCK.
    insert(Crossed("LOCK", 5, 5));
    insert(Crossed("SMALL", 10.02f, 10.00f));
    insert(Crossed("BIG", 20.50f, 20.00f));
    insert(Crossed("SAME", 30.02f, 30.00f));
    std::vector<std::string> order;
    for (const CMsgCrossed& r : rows)
        order.emplace_back(r.Symbol());
    EXPECT_EQ(order, (std::vector<std::string>{"BIG", "SAME", "SMALL", "LOCK"}))
        << "a new row goes before rows of the same amount; locked rows sort below crossed ones";
}

TEST(CrossLockRules, CellTexts)
{
    // Must be in force before the cells are made, since the first one is a local clock time.
    TimeZoneGuard zone("EST5EDT");
    const int32_t at0931 = 1230733860;   // 2008-12-31 09:31:00 in New York
    struct Case {
        CMsgCrossed record;
        std::array<std::string, 5> cells;
    };
    // The cells are time, symbol, bid, ask and bid minus ask. The symbol shows five characters, so
    // LOCKED reads LOCKE. A locked record's difference is a bare 0, not 0.0000. Prices have four
    // decimals up to 1,234.0000, but the five-digit amounts 12,345.500 and 11,111.500 have three.
    const Case cases[] = {
        {Crossed("MSFT", 10.05f, 10.00f, at0931), {"09:31:00", "MSFT", "10.0500", "10.0000", "0.0500"}},
        {Crossed("LOCKED", 7.25f, 7.25f, at0931), {"09:31:00", "LOCKE", "7.2500", "7.2500", "0"}},
        {Crossed("BIG", 12345.5f, 1234.0f, at0931), {"09:31:00", "BIG", "12,345.500", "1,234.0000", "11,111.500"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrossLockCells(c.record), c.cells) << c.record.Symbol();
}

TEST(CrossLockRules, ColumnWidthsAndLayout)
{
    // At 1000 pixels the columns take 20, 17 and 22 percent of the width. The same shares of 200
    // would be 40, 34 and 44 pixels, so the 70, 55 and 85 expected here show that columns stop
    // shrinking, even though they then add up to 380 and overrun the list.
    EXPECT_EQ(CrossLockColumnWidths(200), (std::array<int, 5>{70, 55, 85, 85, 85}));
    EXPECT_EQ(CrossLockColumnWidths(1000), (std::array<int, 5>{200, 170, 220, 220, 220}));

    // The list keeps 7 pixels free at the left, right and bottom, hence 400 - 14 = 386 across. Its
    // top is the header's top plus the font height plus 3: 2 + 20 + 3 = 25 here, and 7 + 17 + 3 =
    // 27 in the narrow layout below.
    const CROSS_LOCK_LAYOUT wide = CrossLockLayout(400, 300, true);
    EXPECT_EQ(wide.fontHeight, 20);
    EXPECT_EQ(wide.headerTop, 2);
    EXPECT_EQ(wide.list.left, 7);
    EXPECT_EQ(wide.list.top, 25);
    EXPECT_EQ(wide.list.right - wide.list.left, 386);
    EXPECT_EQ(wide.list.bottom - wide.list.top, 300 - 25 - 7);

    // At 350 pixels and below the face is 350's, whatever width came before.
    for (const int width : {350, 300, 120}) {
        const CROSS_LOCK_LAYOUT narrow = CrossLockLayout(width, 300, false);
        EXPECT_EQ(narrow.fontHeight, 17) << width;
        EXPECT_EQ(narrow.headerTop, 7);
        EXPECT_EQ(narrow.list.top, 7 + 17 + 3) << width;
    }
}

TEST(HighLowRules, ListAndPriceOfARecord)
{
    struct Case {
        float high, low;
        HighLowList list;
        float price;
    };
    const Case cases[] = {
        {25.10f, 0, HighLowList::Highs, 25.10f},
        {0, 4.99f, HighLowList::Lows, 4.99f},
        {30, 20, HighLowList::Lows, 30},   // both: the lows list with the high price
        {0, 0, HighLowList::None, 0},
    };
    for (const Case& c : cases) {
        // The price is expected back unchanged from the record, so an exact float comparison
        // holds.
        const HIGH_LOW_ENTRY e = ClassifyHighLow(HighLow("ABCD", c.high, c.low));
        EXPECT_EQ(e.list, c.list) << c.high << "/" << c.low;
        EXPECT_EQ(e.price, c.price);
    }
}

TEST(HighLowRules, SymbolAndPriceFilters)
{
    // The second symbol is a NASDAQ test ticker in lower case, so the filter must not depend on
    // capitals.
    EXPECT_TRUE(IsDroppedHighLowSymbol("$SPX"));
    EXPECT_TRUE(IsDroppedHighLowSymbol("zvzzt"));
    EXPECT_FALSE(IsDroppedHighLowSymbol("MSFT"));

    const STRING_LIST one{"MSFT"};
    // The first argument is the Show All choice: when true the list is ignored, so IBM passes
    // although only MSFT is listed.
    EXPECT_TRUE(PassesHighLowSymbols(false, one, "MSFT"));
    EXPECT_FALSE(PassesHighLowSymbols(false, one, "IBM"));
    EXPECT_TRUE(PassesHighLowSymbols(true, one, "IBM"));
    EXPECT_TRUE(PassesHighLowSymbols(false, STRING_LIST{}, "IBM")) << "an empty list lets every symbol through";

    struct Case {
        float price, minimum, maximum;
        bool passes;
    };
    // Both bounds are inclusive, and 0 switches a bound off. That is why 5.00 passes 5..0, where
    // the maximum is absent rather than below the minimum, and why 0..0 takes any of these prices.
    const Case cases[] = {
        {5.00f, 5, 0, true}, {4.99f, 5, 0, false}, {100, 0, 0, true},   {10, 0, 10, true},
        {10.01f, 0, 10, false}, {5, 5, 10, true}, {10, 5, 10, true},    {4.99f, 5, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InHighLowPriceRange(c.price, c.minimum, c.maximum), c.passes)
            << c.price << " in " << c.minimum << ".." << c.maximum;
}

TEST(HighLowRules, ClickArithmeticOfTheBottomUpList)
{
    EXPECT_EQ(HighLowRowHeight(20, 1.5f), 30);
    EXPECT_EQ(HighLowRowHeight(27, 0), 27) << "no spacing in the profile reads 1.0";
    // Rows are counted upwards from the bottom edge, with index 0 the newest. The expected indexes
    // agree with (height - y - 1) / rowHeight: y 80 gives 19 / 20 = 0 and y 79 gives 20 / 20 = 1.
    // At y 39 the result is 3, past the last of three rows; at y 10 it is 4, which nine rows would
    // cover, but the top slot is refused. A row height of 0 needs its -1 before anything divides
    // by it.
    struct Case {
        int height, y, rowHeight, rows;
        int index;
    };
    // A list 100 pixels high with rows of 20: five slots, the top one never hit.
    const Case cases[] = {
        {100, 99, 20, 3, 0},    // just above the bottom edge: the newest row
        {100, 80, 20, 3, 0},    // the newest row's top pixel
        {100, 79, 20, 3, 1},
        {100, 40, 20, 3, 2},
        {100, 39, 20, 3, -1},   // above the rows
        {100, 10, 20, 9, -1},   // the top slot
        {100, 50, 0, 3, -1},    // no row height
        {100, 99, 20, 0, -1},   // no rows
        {90, 15, 20, 9, 3},     // a partial top slot: 90 - 15 = 75 pixels up, the fourth row
    };
    for (const Case& c : cases)
        EXPECT_EQ(HighLowRowAt(c.height, c.y, c.rowHeight, c.rows), c.index) << c.height << " " << c.y;
}

TEST(HighLowSettingsRules, AddCharactersAndRangeMessages)
{
    std::vector<std::string> listed{"MSFT"};
    EXPECT_EQ(CheckSymbolAdd(listed, "IBM"), SymbolAdd::Added);
    EXPECT_EQ(CheckSymbolAdd(listed, "MSFT"), SymbolAdd::Listed);
    EXPECT_EQ(CheckSymbolAdd(listed, ""), SymbolAdd::Empty);
    // Fills the list to 100 entries, keeping MSFT in front. IBM is not among them, so the refusal
    // can only come from the size.
    listed.resize(100, "X");
    EXPECT_EQ(CheckSymbolAdd(listed, "IBM"), SymbolAdd::Full);

    // The second argument is the text already in the field: a dot is taken once, and 1.2 has one.
    // Backspace has to pass the filter or typing could not be corrected, and a minus sign is
    // refused even in an empty field.
    EXPECT_TRUE(AcceptsPriceChar('7', "1"));
    EXPECT_TRUE(AcceptsPriceChar('\b', "1.5"));
    EXPECT_TRUE(AcceptsPriceChar('.', "12"));
    EXPECT_FALSE(AcceptsPriceChar('.', "1.2"));
    EXPECT_FALSE(AcceptsPriceChar('a', ""));
    EXPECT_FALSE(AcceptsPriceChar('-', ""));

    // A maximum of 0 means no upper limit, so 10 to 0 is a valid range, and equal bounds are valid
    // too.
    EXPECT_TRUE(IsReversedRange(10, 5));
    EXPECT_FALSE(IsReversedRange(10, 0));
    EXPECT_FALSE(IsReversedRange(5, 5));
    // The first flag says the minimum is reset and the second the maximum; the wording changes to
    // the plural when both are.
    EXPECT_EQ(ReversedRangeMessage(true, true), "Min Price Range > Max Price Range!\nMin Price Range & Max Price "
                                                "Range will be set to initial values.");
    EXPECT_EQ(ReversedRangeMessage(true, false),
              "Min Price Range > Max Price Range!\nMin Price Range will be set to initial value.");
    EXPECT_EQ(ReversedRangeMessage(false, true),
              "Min Price Range > Max Price Range!\nMax Price Range will be set to initial value.");
}

TEST(HighLowSettingsRules, OkStoresAndDecidesClearAndReload)
{
    struct Case {
        const char* what;
        // The first function prepares the stored record and the second changes the values the
        // dialog read from it, so a case differs from the record only by what the second one does.
        void (*stored)(WINDOW_SETTINGS&);
        void (*dialog)(HIGH_LOW_DIALOG_VALUES&);
        bool clear, reload;
    };
    // Clear and reload are decided separately. A new minimum only clears, while an exchange change
    // does both. Turning Show All off with an empty list only reloads, because an empty list still
    // lets every symbol through and the rows shown remain right.
    const Case cases[] = {
        {"nothing changed", [](WINDOW_SETTINGS&) {}, [](HIGH_LOW_DIALOG_VALUES&) {}, false, false},
        {"a new minimum", [](WINDOW_SETTINGS&) {}, [](HIGH_LOW_DIALOG_VALUES& v) { v.minimum = 5; }, true, false},
        {"an exchange", [](WINDOW_SETTINGS&) {}, [](HIGH_LOW_DIALOG_VALUES& v) { v.show.otc = true; }, true, true},
        {"Show All off, empty list", [](WINDOW_SETTINGS&) {}, [](HIGH_LOW_DIALOG_VALUES& v) { v.showAll = false; },
         false, true},
        {"Show All off with symbols", [](WINDOW_SETTINGS& s) { s.symbolList = {"MSFT"}; },
         [](HIGH_LOW_DIALOG_VALUES& v) {
             v.showAll = false;
             v.symbols = {"MSFT"};
         },
         true, true},
        {"Show All on with a stored list",
         [](WINDOW_SETTINGS& s) {
             // Show All is stored in showPrints, where 0 means off.
             s.showPrints = 0;
             s.symbolList = {"MSFT"};
         },
         [](HIGH_LOW_DIALOG_VALUES& v) {
             v.showAll = true;
             v.symbols = {"MSFT"};
         },
         true, true},
        {"a symbol added", [](WINDOW_SETTINGS& s) {
             s.showPrints = 0;
             s.symbolList = {"MSFT"};
         },
         [](HIGH_LOW_DIALOG_VALUES& v) {
             v.showAll = false;
             // Marks the symbol list as changed in the dialog; only then does the loop below check
             // that the list was stored.
             v.edited = true;
             // MSFT is still listed, so its rows stay valid and neither flag is expected.
             v.symbols = {"MSFT", "IBM"};
         },
         false, false},
        {"the only symbol removed", [](WINDOW_SETTINGS& s) {
             s.showPrints = 0;
             s.symbolList = {"MSFT"};
         },
         [](HIGH_LOW_DIALOG_VALUES& v) {
             v.showAll = false;
             v.edited = true;
             v.symbols = {};
         },
         true, false},
        {"one swapped for another", [](WINDOW_SETTINGS& s) {
             s.showPrints = 0;
             s.symbolList = {"MSFT"};
         },
         [](HIGH_LOW_DIALOG_VALUES& v) {
             v.showAll = false;
             v.edited = true;
             // With only IBM listed the MSFT rows no longer pass, so they have to be cleared.
             v.symbols = {"IBM"};
         },
         true, false},
    };
    for (const Case& c : cases) {
        WINDOW_SETTINGS s;
        c.stored(s);
        HIGH_LOW_DIALOG_VALUES v;
        // The values are loaded after the stored record is prepared and before the dialog's
        // changes; any other order would lose one of them. Symbols are not loaded here, so each
        // case with a stored list sets them itself.
        v.show = ReadShowExchanges(s);
        v.showAll = s.showPrints != 0;
        v.minimum = s.sorterFilter.minRange;
        v.maximum = s.sorterFilter.maxRange;
        c.dialog(v);
        // Writes the values into the record as well as returning the two flags, so the checks on s
        // below see what was stored.
        const HIGH_LOW_APPLY apply = ApplyHighLowDialog(s, v);
        EXPECT_EQ(apply.clear, c.clear) << c.what;
        EXPECT_EQ(apply.reload, c.reload) << c.what;
        EXPECT_EQ(s.showPrints != 0, v.showAll) << c.what;
        EXPECT_EQ(s.sorterFilter.minRange, v.minimum) << c.what;
        EXPECT_EQ(ReadShowExchanges(s).otc, v.show.otc) << c.what;
        if (v.edited) {
            EXPECT_EQ(std::vector<std::string>(s.symbolList.begin(), s.symbolList.end()), v.symbols) << c.what;
        }
    }
}

}  // namespace
