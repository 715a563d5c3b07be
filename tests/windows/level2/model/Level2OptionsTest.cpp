// The pure rules behind the window's menu, its dialogs, its settings text and its outside links.

#include "windows/level2/model/ColumnOrder.h"
#include "windows/level2/model/Level1Fields.h"
#include "windows/level2/model/Level2Menu.h"
#include "windows/level2/model/Level2SettingsText.h"
#include "windows/level2/model/MarketMakerLists.h"
#include "windows/level2/model/OutsideWindowLinks.h"

#include <gtest/gtest.h>

#include <array>

#include <map>

namespace {

// Checks the window's rules as plain functions: options become menu states, settings become text
// and back, lists are trimmed, reordered or added to, and a symbol is passed to linked outside
// windows. Most inputs are small tables whose rows differ in one respect, so a failure names the
// rule that broke. Several functions change their arguments in place, so the tests copy or seed
// those values before the call. The link rules reach the desktop only through
// IOutsideWindowSource, which lets a map of made-up windows take the place of real ones.
MENU_ITEM_STATE StateOf(const LEVEL2_MENU_OPTIONS& o, unsigned id)
{
    for (const MENU_ITEM_STATE& s : Level2MenuStates(o))
        if (s.id == id)
            return s;
    // An id that is not in the list counts as unchecked and enabled. A special item dropped from
    // the list would therefore look plain here and be caught only by a row expecting a check or
    // grey state.
    return {id, false, false};
}

TEST(Level2Menu, ItemStatesFollowTheOptions)
{
    struct CASE {
        const char* what;
        LEVEL2_MENU_OPTIONS o;
        unsigned id;
        bool checked, greyed;
    };
    LEVEL2_MENU_OPTIONS none;
    LEVEL2_MENU_OPTIONS option = none;
    // Aggregation is switched on together with option mode to show that the two marks are
    // independent: the item stays checked while it is greyed.
    option.optionMode = true;
    option.aggregateView = true;
    LEVEL2_MENU_OPTIONS top = none;
    // Position 1 is the top and the default is the bottom. The rows test both items for this
    // value, since moving the check mark means clearing the other one.
    top.orderBoxPos = 1;
    LEVEL2_MENU_OPTIONS prints = none;
    prints.showPrints = true;
    prints.printsTime = true;
    LEVEL2_MENU_OPTIONS defaults = none;
    defaults.hasDefaults = true;
    const CASE cases[] = {
        {"aggregation greyed in option mode", option, kCmdAggregationView, true, true},
        {"aggregation enabled otherwise", none, kCmdAggregationView, false, false},
        {"order box bottom by default", none, kCmdOrderBoxBottom, true, false},
        {"order box top", top, kCmdOrderBoxTop, true, false},
        {"bottom unchecked when top", top, kCmdOrderBoxBottom, false, false},
        {"prints columns greyed without prints", none, kCmdPrintsColumns, false, true},
        {"prints columns enabled with prints", prints, kCmdPrintsColumns, false, false},
        {"prints time checked", prints, kCmdPrintsTime, true, false},
        {"load defaults greyed without one", none, kCmdLoadDefaults, false, true},
        {"load defaults enabled with one", defaults, kCmdLoadDefaults, false, false},
        {"other items plain", option, kCmdChangeFont, false, false},
    };
    for (const CASE& c : cases) {
        const MENU_ITEM_STATE s = StateOf(c.o, c.id);
        EXPECT_EQ(s.checked, c.checked) << c.what;
        EXPECT_EQ(s.greyed, c.greyed) << c.what;
    }
}

TEST(Level2Menu, StockListShowsTheNewestTwentyEachIdMappedToItsSymbol)
{
    std::vector<std::string> five = {"A", "B", "C", "D", "E"};
    auto items = StockListItems(five, "C");
    // The size is asserted first because front, back and the index below need a list that is not
    // empty.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items.front().id, 33330u);
    EXPECT_EQ(items.front().symbol, "A");
    EXPECT_EQ(items.back().id, 33334u);
    EXPECT_TRUE(items[2].checked);
    EXPECT_FALSE(items[0].checked);
    // An id stands for a place in the list, not for a fixed symbol, so it must be looked up in the
    // same items the menu was built from.
    EXPECT_EQ(StockListSymbol(items, 33334), "E");
    EXPECT_TRUE(StockListItems({}, "A").empty());

    std::vector<std::string> many;
    for (int i = 0; i < 45; ++i)
        many.push_back("S" + std::to_string(i));
    items = StockListItems(many, "S44");
    // Of 45 symbols the first 25 are dropped, leaving S25 to S44 in their old order. The twentieth
    // item lands exactly on kCmdStockListLast, so a longer list would run past the ids set aside
    // for it.
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items.front().symbol, "S25");
    EXPECT_EQ(items.back().id, static_cast<unsigned>(kCmdStockListLast));
    EXPECT_TRUE(items.back().checked);
    EXPECT_EQ(StockListSymbol(items, kCmdStockListLast), "S44");
    // An id from outside the list gives an empty string, which lets a caller tell a stock item
    // from another menu command.
    EXPECT_EQ(StockListSymbol(items, kCmdPositionLine), "");
}

TEST(Level2Menu, ThirdPrintsColumnWidthChanges)
{
    // Exchange and time share the third column, so at most one is on. Switching one on clears the
    // other, and the returned step is the change in width: 4 when the column appears, 0 when its
    // content is swapped, -4 when it goes.
    struct CASE {
        bool exchange;
        bool ex0, time0;
        int step;
        bool ex1, time1;
    };
    const CASE cases[] = {
        {true, false, false, 4, true, false},   // exchange appears: wider
        {false, false, false, 4, false, true},  // time appears: wider
        {true, false, true, 0, true, false},    // time swapped for exchange: same width
        {false, true, false, 0, false, true},   // exchange swapped for time
        {true, true, false, -4, false, false},  // exchange switched off: narrower
        {false, false, true, -4, false, false},
    };
    for (const CASE& c : cases) {
        // The call changes both flags through references, so it works on copies of the constant
        // row.
        bool ex = c.ex0, time = c.time0;
        EXPECT_EQ(TogglePrintsThirdColumn(c.exchange, ex, time), c.step) << c.exchange << c.ex0 << c.time0;
        EXPECT_EQ(ex, c.ex1);
        EXPECT_EQ(time, c.time1);
    }
}

TEST(Level2Menu, PrintsTitlesShownByPosition)
{
    // The number is the place where the third column stands, and the result is by place, not by
    // column. With neither exchange nor time on, the title at that place is hidden: place 2 gives
    // shown, shown, hidden. With headers or prints off, no title is shown.
    struct CASE {
        bool headers, prints, exchange, time;
        int third;
        std::array<bool, 3> shown;
    };
    const CASE cases[] = {
        {true, true, true, false, 2, {true, true, true}},
        {true, true, false, true, 0, {true, true, true}},
        {true, true, false, false, 2, {true, true, false}},
        // The third column moved to the left: its title is the first box.
        {true, true, false, false, 0, {false, true, true}},
        {false, true, true, false, 2, {false, false, false}},
        {true, false, true, true, 1, {false, false, false}},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(PrintsTitlesShown(c.headers, c.prints, c.exchange, c.time, c.third), c.shown)
            << c.headers << c.prints << c.exchange << c.time << " at " << c.third;
}

TEST(Level2Menu, RefreshIntervalByActivation)
{
    // An interval of 0 means the default, which depends on the flag: 200 when true, 40 when false.
    // Any other interval tested comes back unchanged whatever the flag.
    EXPECT_EQ(Level2RefreshInterval(0, true), 200);
    EXPECT_EQ(Level2RefreshInterval(0, false), 40);
    EXPECT_EQ(Level2RefreshInterval(700, false), 700);
    EXPECT_EQ(Level2RefreshInterval(1000, true), 1000);
}

TEST(Level2SettingsText, DefaultTextAndRoundTrip)
{
    LEVEL2_SETTINGS_TEXT v;
    v.level1Ids = {1089, 1001, 1092, 1002, 1095, 1003, 1100, 1004, 1090, 1005, 1093, 1006,
                   1096, 1007, 1101, 1008, 1091, 1009, 1098, 1011, 1094, 1010, 1102, 1012};
    // The text is one flat list: the 24 ids, the column count, then three numbers each for bid,
    // ask and prints. A comma follows the last number too, and the reader depends on it, since
    // "1089" without one is refused below.
    EXPECT_EQ(FormatLevel2SettingsText(v),
              "1089,1001,1092,1002,1095,1003,1100,1004,1090,1005,1093,1006,1096,1007,1101,1008,1091,1009,1098,"
              "1011,1094,1010,1102,1012,4,0,1,2,0,1,2,0,1,2,");
    LEVEL2_SETTINGS_TEXT chosen;
    chosen.level1Ids = {1089, 1001, 1092, 1002, 1095, 1003, 1100, 1004, 1090, 1005, 1093, 1006};
    chosen.columns = 3;
    // The three orders differ from each other and from 0, 1, 2, so a mix-up between sides or a
    // silent fallback would show after the round trip.
    chosen.bidOrder = {2, 0, 1};
    chosen.askOrder = {1, 2, 0};
    chosen.printsOrder = {0, 2, 1};
    LEVEL2_SETTINGS_TEXT back;
    ASSERT_TRUE(ParseLevel2SettingsText(FormatLevel2SettingsText(chosen), back));
    EXPECT_EQ(back.level1Ids, chosen.level1Ids);
    EXPECT_EQ(back.columns, 3);
    EXPECT_EQ(back.bidOrder, chosen.bidOrder);
    EXPECT_EQ(back.askOrder, chosen.askOrder);
    EXPECT_EQ(back.printsOrder, chosen.printsOrder);
}

TEST(Level2SettingsText, StoredTextsGoodAndDamaged)
{
    struct CASE {
        const char* text;
        bool read;
        std::vector<int> ids;
        int columns;
        std::vector<int> bid, ask, prints;
    };
    const std::vector<int> natural{0, 1, 2};
    // In the first row 1089 and 1001 are ids, 2 is the count, and the rest splits into 1,0,2 for
    // bid, 0,1,2 for ask and 2,0,1 for prints. The count is known by its small value, not its
    // place, which is why 1001 can still be an id after it in the last row.
    const CASE cases[] = {
        {"1089,1001,2,1,0,2,0,1,2,2,0,1,", true, {1089, 1001}, 2, {1, 0, 2}, {0, 1, 2}, {2, 0, 1}},
        {"", false, {7}, 4, {2, 1, 0}, {2, 1, 0}, {2, 1, 0}},
        {"1089", false, {7}, 4, {2, 1, 0}, {2, 1, 0}, {2, 1, 0}},
        // Reading ends at the first empty token.
        {"1089,1001,3,1,0,2,,2,1,0,", true, {1089, 1001}, 3, {1, 0, 2}, natural, natural},
        // Orders that are not permutations fall back to 0, 1, 2.
        {"1089,1001,2,0,0,0,1,1,2,2,2,1,", true, {1089, 1001}, 2, natural, natural, natural},
        // No column count: every number is an id and the count stays.
        {"1089,1001,", true, {1089, 1001}, 4, natural, natural, natural},
        // Numbers after the count that are no position are ids.
        {"1089,2,1001,0,1,2,", true, {1089, 1001}, 2, natural, natural, natural},
    };
    for (const CASE& c : cases) {
        LEVEL2_SETTINGS_TEXT v;
        // These starting values tell three outcomes apart: a refused text leaves 7 and 2, 1, 0 in
        // place, an accepted text resets missing orders to 0, 1, 2, and a missing count keeps the
        // 4 it had.
        v.level1Ids = {7};
        v.bidOrder = v.askOrder = v.printsOrder = {2, 1, 0};
        EXPECT_EQ(ParseLevel2SettingsText(c.text, v), c.read) << c.text;
        EXPECT_EQ(v.level1Ids, c.ids) << c.text;
        EXPECT_EQ(v.columns, c.columns) << c.text;
        EXPECT_EQ(v.bidOrder, c.bid) << c.text;
        EXPECT_EQ(v.askOrder, c.ask) << c.text;
        EXPECT_EQ(v.printsOrder, c.prints) << c.text;
    }
}

TEST(Level2SettingsText, RecentSymbolsKeepTheNewest)
{
    const std::vector<std::string> eight = {"A", "B", "C", "D", "E", "F", "G", "H"};
    // The newest symbols are at the end, so a limit of 5 drops A, B and C from the front and keeps
    // the order of the rest. A limit above the size returns the whole list.
    EXPECT_EQ(NewestRecentSymbols(eight, 5), (std::vector<std::string>{"D", "E", "F", "G", "H"}));
    EXPECT_EQ(NewestRecentSymbols(eight, 10), eight);
}

TEST(ColumnOrder, LinesMovesAndOrders)
{
    const COLUMN_NAMES bid{"MMID", "Bid", "Size"};
    const COLUMN_NAMES both{"MMID", "Price", "Size"};
    const std::vector<int> natural{0, 1, 2}, swapped{1, 0, 2};
    // Both sides: the ask order wins.
    std::vector<std::string> lines = ColumnLines(both, {&natural, &swapped});
    EXPECT_EQ(lines, (std::vector<std::string>{"Price", "MMID", "Size"}));
    // Swapping two columns is its own inverse, so this check cannot tell whether an order holds
    // places or columns; the "Size" case below can.
    EXPECT_EQ(ColumnOrderFromLines(lines, both), swapped);

    // "Size" to the top on the bid side.
    lines = ColumnLines(bid, {&natural});
    int sel = 0;
    EXPECT_TRUE(MoveColumnLine(lines, 2, -1, sel));
    EXPECT_EQ(sel, 1);
    // The selection is passed both as the line to move and as the output, so the function must be
    // done with the first before it writes the second.
    EXPECT_TRUE(MoveColumnLine(lines, sel, -1, sel));
    EXPECT_EQ(sel, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"Size", "MMID", "Bid"}));
    // Entry i is the place of column i: MMID is now at 1, Bid at 2 and Size at 0. Reading it the
    // other way round, as the column at each place, would give 2, 0, 1.
    EXPECT_EQ(ColumnOrderFromLines(lines, bid), (std::vector<int>{1, 2, 0}));

    // Up on the first line, down on the last, or no selection: nothing moves.
    const std::vector<std::string> before = lines;
    EXPECT_FALSE(MoveColumnLine(lines, 0, -1, sel));
    EXPECT_FALSE(MoveColumnLine(lines, 2, 1, sel));
    EXPECT_FALSE(MoveColumnLine(lines, -1, 1, sel));
    EXPECT_EQ(lines, before);
}

TEST(Level1Fields, NamesAndTheIdListOfAChoice)
{
    EXPECT_EQ(Level1FieldNames().size(), 21u);
    EXPECT_STREQ(Level1FieldName(2166), "Bid x Ask Size");
    // A label id has a name, while 1001, the value id that follows label 1089 in the list below,
    // has none and gives a null pointer.
    EXPECT_EQ(Level1FieldName(1001), nullptr);
    // The list is flat, with a label followed by its value, except for the lone 1999 at the end.
    // Results follow the order of the choice, not of this list, so choosing 1092 before 1089 puts
    // 1092, 1002 first.
    const std::vector<int> all = {1089, 1001, 1092, 1002, 1121, 1905, 1999};
    EXPECT_EQ(Level1IdsForLabels({1092, 1089}, all), (std::vector<int>{1092, 1002, 1089, 1001}));
    // The last element has no value after it.
    EXPECT_EQ(Level1IdsForLabels({1999}, all), (std::vector<int>{1999}));
    EXPECT_TRUE(Level1IdsForLabels({}, all).empty());
    for (int n : {0, 7, -1})
        EXPECT_FALSE(IsValidFieldsPerRow(n));
    for (int n : {1, 6})
        EXPECT_TRUE(IsValidFieldsPerRow(n));
}

TEST(MarketMakerLists, AddRules)
{
    std::vector<std::string> names = {"NITE", "gsco"};
    // The flag makes the comparison case-sensitive: "GSCO" clashes with "gsco" only when it is
    // false, while an exact match such as "NITE" is refused even when it is true.
    EXPECT_EQ(CheckMarketMakerName(names, "GSCO", false), MM_ADD::Duplicate);
    EXPECT_EQ(CheckMarketMakerName(names, "GSCO", true), MM_ADD::Added);
    EXPECT_EQ(CheckMarketMakerName(names, "NITE", true), MM_ADD::Duplicate);
    EXPECT_EQ(CheckMarketMakerName(names, "", false), MM_ADD::Empty);
    std::vector<std::string> full(20, "X");
    // Twenty names is the limit. "NEW" is not among them, so the refusal can come only from the
    // size.
    EXPECT_EQ(CheckMarketMakerName(full, "NEW", false), MM_ADD::Full);
}

// A desktop of a few windows for the link rules.
class FakeDesktop : public IOutsideWindowSource {
public:
    struct WIN {
        OUTSIDE_WINDOW parent;
        std::string cls, text;
        bool own = false;
    };
    // Erasing an entry closes that window. Lookups test for the key before calling at, which would
    // throw, so a closed or unknown window answers with 0, empty text or false.
    std::map<OUTSIDE_WINDOW, WIN> windows;
    // Both kinds of delivery go into one list with a prefix, so a test can check their order as
    // well as their targets.
    std::vector<std::string> sent;
    // The x coordinate is itself the window id and y is ignored, so a test can point at a window
    // by number.
    OUTSIDE_WINDOW WindowAt(int x, int) const override { return static_cast<OUTSIDE_WINDOW>(x); }
    bool IsWindow(OUTSIDE_WINDOW w) const override { return windows.count(w) != 0; }
    OUTSIDE_WINDOW Parent(OUTSIDE_WINDOW w) const override { return IsWindow(w) ? windows.at(w).parent : 0; }
    std::string ClassName(OUTSIDE_WINDOW w) const override { return IsWindow(w) ? windows.at(w).cls : ""; }
    std::string Text(OUTSIDE_WINDOW w) const override { return IsWindow(w) ? windows.at(w).text : ""; }
    bool IsOwn(OUTSIDE_WINDOW w) const override { return IsWindow(w) && windows.at(w).own; }
    void SendKeys(OUTSIDE_WINDOW w, const std::string& s) override { sent.push_back("keys " + std::to_string(w) + " " + s); }
    void PostKeys(OUTSIDE_WINDOW w, const std::string& s) override { sent.push_back("post " + std::to_string(w) + " " + s); }
};

TEST(OutsideWindowLinks, DragClassification)
{
    FakeDesktop d;
    const OUTSIDE_WINDOW self = 1;
    d.windows = {
        {1, {0, "Level2", "IBM"}},
        {2, {0, "#32770", "Find"}},              // a dialog box of another program
        {3, {2, "Edit", ""}},                    // its edit field
        {4, {0, "Notepad", "Untitled"}},         // a plain window
        {5, {4, "Edit", ""}},                    // its edit field
        {6, {0, "Qt6Window", "Chart - IBM"}},    // chart by title
        {7, {0, "WindowsForms10.Window.8", ""}}, // chart by class
        {8, {4, "Edit", "Chart of IBM"}},        // edit whose text makes it a chart
        {9, {1, "Edit", ""}},                    // an edit of the Level 2 window itself
        {10, {11, "Edit", ""}},                  // an edit in one of our own windows
        {11, {0, "Ours", "Level 2", true}},
        {12, {6, "Edit", ""}},                   // an edit inside a chart window
    };
    struct CASE {
        OUTSIDE_WINDOW w;
        bool chart, edit;
    };
    // Windows 3 and 5 have the same class and text, so only the parent makes 5 linkable and 3 not.
    // Window 10 is refused through its parent too, as the own flag is set on 11. Window 8 passes
    // both tests, so chart and edit do not exclude each other, and 99 does not exist.
    const CASE cases[] = {
        {3, false, false}, {5, false, true}, {6, true, false}, {7, true, false}, {8, true, true},
        {9, false, false}, {10, false, false}, {12, false, false}, {4, false, false}, {99, false, false},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(IsLinkableChartWindow(d, c.w, self), c.chart) << c.w;
        EXPECT_EQ(IsLinkableEditWindow(d, c.w, self), c.edit) << c.w;
    }
    // Linking twice keeps one entry; closed and own windows are dropped when sending.
    std::vector<OUTSIDE_WINDOW> charts, edits;
    AddLinkedWindow(charts, 6);
    AddLinkedWindow(charts, 6);
    AddLinkedWindow(charts, 7);
    // Adding does not ask the desktop anything, so one of our own windows gets in and the count is
    // 3: windows 6, 7 and 11.
    AddLinkedWindow(charts, 11);
    AddLinkedWindow(edits, 5);
    EXPECT_EQ(charts.size(), 3u);
    d.windows.erase(7);
    // The lists are pruned in place while sending: 7 is gone from the desktop and 11 is our own,
    // leaving 6. Charts are served before edits, the former through SendKeys and the latter
    // through PostKeys.
    SendToLinkedWindows(d, charts, edits, "MSFT");
    EXPECT_EQ(charts, (std::vector<OUTSIDE_WINDOW>{6}));
    EXPECT_EQ(d.sent, (std::vector<std::string>{"keys 6 MSFT", "post 5 MSFT"}));
}

}  // namespace
