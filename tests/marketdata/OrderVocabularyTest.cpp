/*
 * Checks the tables of order codes and names, the rules for which combinations may be sent, and
 * the fillers that turn these tables into combo items. The fillers run against FakeCombo, where
 * texts, item data and selection can be compared as plain lists. Codes link the parts: the allowed
 * lists produce codes, the fillers look up their texts and store the codes as item data. One combo
 * is reused within a test, so a filler that fails to clear old items shows up in the next check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marketdata/ComboFillers.h"
#include "marketdata/OrderVocabulary.h"
#include "tests/marketdata/FakeCombo.h"

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

TEST(OrderVocabulary, NamesHaveFallbacksAndParsersIgnoreCaseOnly)
{
    // code 0 is empty, codes outside the table give "???"
    EXPECT_EQ(GetOrderTypeComboText(0), "");
    EXPECT_EQ(GetOrderTypeComboText(105), "Hunt Limit");
    EXPECT_EQ(GetOrderTypeComboText(999), "???");
    // The combo text table lacks code 4, although OrderTypeFromName below returns it for Stop
    // Limit.
    EXPECT_EQ(GetOrderTypeComboText(4), "???");
    EXPECT_EQ(GetDestinationName(0), "");
    EXPECT_EQ(GetDestinationName(36), "HUNT");
    EXPECT_EQ(GetDestinationName(14), "???");
    EXPECT_EQ(GetTimeInForceName(99998), "CLO");
    EXPECT_EQ(GetTimeInForceName(30), "???");
    EXPECT_EQ(GetCoverPriceTypeName(6), "Paythru Primary");
    EXPECT_EQ(GetCoverPriceTypeName(7), "");
    EXPECT_EQ(GetSideShortName(3), "SHT");
    EXPECT_EQ(GetSideShortName(5), "");

    // type is the result of the wider parser and parsed that of the narrower one; they differ for
    // Stop Limit alone in these rows.
    struct Row { const char* text; int dest; int tif; int type; int parsed; };
    const Row rows[] = {
        {"direct+", 32, 0, 14, 14},
        {"INET", 31, 0, 0, 0},
        {"INET ", 0, 0, 0, 0},        // nothing is trimmed
        {"sdot", 32, 0, 0, 0},
        {"ioc", 0, 0, 0, 0},          // IOC is code 0, like a text outside the table
        {"day", 0, 99999, 0, 0},
        {"Stop Limit", 0, 0, 4, 0},   // only the wider parser knows Stop Limit
        {"hunt market", 0, 0, 104, 104},
        {"", 0, 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(DestinationFromName(r.text), r.dest);
        EXPECT_EQ(TimeInForceFromName(r.text), r.tif);
        EXPECT_EQ(OrderTypeFromName(r.text), r.type);
        EXPECT_EQ(ParseOrderTypeName(r.text), r.parsed);
    }
    // Sides 0 and 4 count as positive here, 3 and 5 as negative, so a code outside the table still
    // gets a sign.
    EXPECT_EQ(SideSign(0), 1);
    EXPECT_EQ(SideSign(4), 1);
    EXPECT_EQ(SideSign(3), -1);
    EXPECT_EQ(SideSign(5), -1);
}

TEST(OrderVocabulary, AllowedListsPerDestination)
{
    struct Row { int dest; bool alternate; bool noStop; Ints types; };
    // The alternate flag adds Market for 31 but empties the list for 36. noStop removes code 3
    // where the list has it, as the two rows for 32 show.
    const Row rows[] = {
        {3, false, false, {2, 1}},
        {31, false, false, {2}},
        {31, true, false, {2, 1}},
        {32, false, false, {2, 1, 3, 14}},
        {32, false, true, {2, 1, 14}},
        {36, false, false, {105, 104, 106, 107, 307}},
        {36, true, false, {}},
        {67, false, true, {2, 1}},
        {37, false, false, {2, 1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dest);
        EXPECT_EQ(GetAllowedOrderTypes(r.dest, r.alternate, r.noStop), r.types);
    }
    // Order matters: 99999 leads each of these lists, and the fillers that fall back to the first
    // item would then pick it.
    EXPECT_EQ(GetAllowedTimeInForces(3), (Ints{99999, 0, 99995, 99998}));
    EXPECT_EQ(GetAllowedTimeInForces(67), (Ints{99999, 0}));
    EXPECT_EQ(GetAllowedTimeInForces(36), (Ints{99999}));
    EXPECT_EQ(GetAllowedTimeInForces(32), (Ints{99999, 0, 99997, 99995, 99998}));
}

TEST(OrderVocabulary, PredicatesOnCombinations)
{
    // Four answers for one pair of destination and type. They are separate rules: 31 with type 1
    // is neither allowed nor valid, yet can be sent.
    struct Row { int dest; int type; bool allowed; bool valid; bool nasdaqSend; bool listedSend; };
    const Row rows[] = {
        {31, 1, false, false, true, true},   // INET takes only limits, but can send market
        {31, 2, true, true, true, true},
        {32, 2, true, true, false, true},    // SDOT never for a Nasdaq symbol
        {32, 4, true, false, false, false},
        {32, 14, true, true, false, true},
        {36, 104, true, true, true, true},
        {36, 2, false, false, false, false},
        {67, 3, true, true, true, true},
        {68, 3, false, false, false, false},
        {37, 2, false, false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.dest << "/" << r.type);
        EXPECT_EQ(IsOrderTypeAllowedForDestination(r.dest, r.type), r.allowed);
        // This function takes the type first, the one above the destination first. Both are plain
        // integers, so a swap would compile.
        EXPECT_EQ(IsOrderTypeValidForDestination(r.type, r.dest), r.valid);
        // The first argument says whether the symbol is a Nasdaq one; it changes the answer for
        // destination 32.
        EXPECT_EQ(CanSendOrderType(true, r.type, r.dest), r.nasdaqSend);
        EXPECT_EQ(CanSendOrderType(false, r.type, r.dest), r.listedSend);
    }

    // allowed looks at the destination alone, valid at the order type too. For 99997 at 32 the
    // answer turns from valid to not valid when the type goes from 2 to 14.
    struct TifRow { int tif; int dest; int type; bool allowed; bool valid; };
    const TifRow tifs[] = {
        {99997, 32, 2, true, true},
        {99997, 32, 14, true, false},     // Direct+ is DAY only
        {99999, 32, 14, true, true},
        {99995, 3, 1, true, true},
        {99995, 8, 2, false, false},
        {0, 31, 1, true, false},          // INET market is not valid
        {0, 36, 105, false, false},
        {99999, 36, 105, true, true},
        {99999, 99, 2, false, false},
    };
    for (const auto& r : tifs) {
        SCOPED_TRACE(testing::Message() << r.tif << "/" << r.dest << "/" << r.type);
        EXPECT_EQ(IsTimeInForceAllowedForDestination(r.dest, r.tif), r.allowed);
        // Again the argument order differs from the line above: time in force comes first here.
        EXPECT_EQ(IsTimeInForceValidForOrder(r.tif, r.dest, r.type), r.valid);
    }

    // Side 4 is refused, although FillSideCombo below offers it as COVER.
    EXPECT_FALSE(IsValidSide(4));
    EXPECT_TRUE(IsValidSide(3));
    EXPECT_TRUE(IsValidDestination(76));
    EXPECT_FALSE(IsValidDestination(14));
    EXPECT_FALSE(IsValidOrderType(4));
    EXPECT_TRUE(IsValidTimeInForce(99998));
    EXPECT_FALSE(IsValidTimeInForce(99993));
    // Destination 32 depends on the kind of symbol: the four-letter MSFT is refused and the
    // three-letter IBM accepted.
    EXPECT_FALSE(IsDestinationAllowedForSymbol("MSFT", 32));
    EXPECT_TRUE(IsDestinationAllowedForSymbol("IBM", 32));
    EXPECT_TRUE(IsDestinationAllowedForSymbol("MSFT", 31));
}

TEST(OrderVocabulary, DestinationForMarketMakerBySymbolKind)
{
    struct Row { const char* mm; const char* symbol; int dest; };
    // The form of the symbol picks the table before the id is looked up: a space marks an option,
    // and -V or -T has its own set. That is why XYZ leads to five different destinations, one for
    // each kind of symbol.
    const Row rows[] = {
        {"NSDQ", "MSFT", 31},
        {"NSDQ", "IBM", 31},
        {"XYZ", "IBM", 32},        // unknown 3-letter id on a listed symbol: SDOT
        {"XYZW", "IBM", 3},        // unknown longer id: SUMO
        {"XYZ", "MSFT", 3},        // unknown id on a Nasdaq symbol
        {"nsdq", "MSFT", 3},       // ids compare case-sensitively
        {"CBOE", "IBM C50", 79},
        {"XYZ", "IBM C50", 78},
        {"VSE", "ABC-V", 85},
        {"TSE", "ABC-T", 77},
        {"XYZ", "ABC-T", 85},
        {"CHI", "IBM", 27},
        {"NYLRP", "IBM", 32},
        // No id of another kind leaks into stocks after an option lookup.
        {"CBOE", "IBM", 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.mm << " " << r.symbol);
        EXPECT_EQ(GetDestinationForMarketMaker(r.mm, r.symbol), r.dest);
    }
}

TEST(OrderVocabulary, BoxCommandSets)
{
    // A second, independent list of the box commands. A command added to or removed from the real
    // set must be changed here as well.
    const Ints box = {101, 102, 107, 108, 113, 114, 119, 120, 125, 126, 129, 130, 133, 134, 139, 140, 151, 152,
                      155, 156, 165, 166, 171, 172, 173, 174, 175, 180, 181, 182, 183, 184, 189, 190, 196, 198,
                      209, 210, 232, 233, 234, 235, 270, 271, 276, 277, 282, 283, 290, 291, 292, 293, 801, 802,
                      815, 816, 817, 818, 819, 820, 821, 822, 823, 824, 825, 826, 827, 828};
    int count = 0;
    // Goes through the whole range from 0 to 900, so a number in a gap between listed commands is
    // checked too.
    for (int c = 0; c <= 900; ++c) {
        const bool expected = std::find(box.begin(), box.end(), c) != box.end();
        EXPECT_EQ(IsBoxOrderCommand(c), expected) << c;
        count += expected;
    }
    struct Row { int command; bool buy; bool cross; };
    // 232 crosses when buying and 233 when selling, 820 crosses on both sides, and 101 on neither.
    const Row rows[] = {
        {232, false, false}, {232, true, true}, {233, false, true}, {233, true, false},
        {820, false, true}, {820, true, true}, {101, true, false}, {101, false, false},
        {815, true, false}, {817, false, true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(IsCrossSideBoxCommand(r.command, r.buy), r.cross) << r.command << " buy=" << r.buy;
}

TEST(ComboFillers, ListFillersKeepListOrderAndSelectByRule)
{
    // The same combo goes through all the fillers here, so the exact texts and counts also prove
    // that each one clears it first.
    FakeCombo combo;
    // Order types: unknown selection falls back to the first item.
    FillOrderTypeCombo({2, 1}, combo, 104);
    EXPECT_EQ(combo.Texts(), (Strings{"Limit", "Market"}));
    EXPECT_EQ(combo.Data(), (Ints{2, 1}));
    EXPECT_EQ(combo.sel, 0);
    // Times in force: no fallback.
    FillTimeInForceCombo({99999, 0}, combo, 104);
    EXPECT_EQ(combo.Texts(), (Strings{"DAY", "IOC"}));
    // 104 is no time in force, and unlike the order-type filler this one leaves nothing selected.
    EXPECT_EQ(combo.sel, -1);
    FillTimeInForceCombo({99999, 0, 12345}, combo, 0);
    EXPECT_EQ(combo.SelectedText(), "IOC");
    EXPECT_EQ(combo.GetCount(), 2);  // 12345 is not in the table

    // HUNT's list has codes the order-type table lacks.
    FillOrderTypeCombo(GetAllowedOrderTypes(36, false, false), combo, 0);
    // The list holds 105, 104, 106, 107 and 307, but only the first two have a text and become
    // items.
    EXPECT_EQ(combo.Texts(), (Strings{"Hunt Limit", "Hunt Market"}));
    FillOrderTypeCombo(GetAllowedOrderTypes(36, true, false), combo, 105);
    EXPECT_EQ(combo.GetCount(), 0);
    // The fallback to the first item has nothing to select in an empty list, even though 105 was
    // asked for.
    EXPECT_EQ(combo.sel, -1);

    // An entry listed twice adds two items; the last match stays selected.
    FillOrderTypeCombo({2, 1, 2}, combo, 2);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.sel, 2);

    // Ex filler filters by validity for the order, then falls back to the first item.
    FillTimeInForceComboEx({99999, 0, 99997, 99995, 99998}, 32, 14, combo, 0);
    // Type 14 at 32 is valid for DAY alone, so the other four are filtered out; the requested 0 is
    // gone with them and the fallback selects DAY.
    EXPECT_EQ(combo.Texts(), (Strings{"DAY"}));
    EXPECT_EQ(combo.SelectedText(), "DAY");
    FillTimeInForceComboEx({99997, 0}, 3, 2, combo, 99997);
    // 99997 is not allowed at destination 3, so the requested code is dropped and the first
    // remaining item is selected.
    EXPECT_EQ(combo.Texts(), (Strings{"IOC"}));
    EXPECT_EQ(combo.SelectedText(), "IOC");

    // Name lists: the table's text, matched without regard to case.
    FillDestinationCombo4({"bats", "SOES", "NYSE"}, combo, 3);
    // NYSE has no entry in this filler's table and is left out, and bats takes on the table's
    // spelling.
    EXPECT_EQ(combo.Texts(), (Strings{"BATS", "SOES"}));
    EXPECT_EQ(combo.SelectedText(), "SOES");
    FillDestinationComboOld({"INET", "arca", "BBSS"}, combo, 1);
    EXPECT_EQ(combo.Texts(), (Strings{"INET", "ARCA", "BBSS"}));
    EXPECT_EQ(combo.sel, 2);
}

TEST(ComboFillers, FixedFillers)
{
    FakeCombo combo;
    FillDestinationCombo(combo, true, 31, false);
    EXPECT_EQ(combo.Texts(), (Strings{"INET", "ARCA", "BATS", "EDGX", "EDGA", "SUMO", "HUNT", "NITE", "CSFB"}));
    EXPECT_EQ(combo.SelectedText(), "INET");
    FillDestinationCombo(combo, true, 0, true);
    // The last flag adds one item to the nine above, and code 0 matches none of them.
    EXPECT_EQ(combo.GetCount(), 10);
    EXPECT_EQ(combo.sel, -1);
    FillDestinationComboVenue(combo, false, 37, false);
    EXPECT_EQ(combo.GetCount(), 11);
    EXPECT_EQ(combo.SelectedText(), "Venue");
    // The item data must be the destination code, since that is what reading the selection
    // returns.
    EXPECT_EQ(combo.Data().back(), 37);

    struct Row { int code; std::string selected; };
    // Code 0 is a real entry here and selects AMEX, so it cannot stand for no choice; the unknown
    // 99 leaves nothing selected.
    for (const Row& r : {Row{0, "AMEX"}, Row{80, "PCX"}, Row{99, "<none>"}}) {
        FillOptionExchangeCombo(combo, r.code);
        EXPECT_EQ(combo.SelectedText(), r.selected) << r.code;
    }
    FillVseTseCombo(combo, 77);
    EXPECT_EQ(combo.SelectedText(), "TSE");

    FillOrderTypeComboFull(combo, 106);
    EXPECT_EQ(combo.GetCount(), 11);
    EXPECT_EQ(combo.SelectedText(), "Go for It - Market");

    FillSideCombo(combo);
    EXPECT_EQ(combo.Texts(), (Strings{"BUY", "SELL", "SHORT", "COVER"}));
    EXPECT_EQ(combo.Data(), (Ints{1, 2, 3, 4}));
    EXPECT_EQ(combo.sel, -1);

    FillPriceTypeCombo(combo, false);
    EXPECT_EQ(combo.GetCount(), 10);
    EXPECT_EQ(combo.Texts().back(), "MOO");
    FillPriceTypeCombo(combo, true);
    // The flag adds three price types after the ten basic ones, ending with code 12.
    EXPECT_EQ(combo.GetCount(), 13);
    EXPECT_EQ(combo.Texts().back(), "Unspecified");
    EXPECT_EQ(combo.Data().back(), 12);

    FillBasketPriceCombo(combo);
    EXPECT_EQ(combo.Texts(), (Strings{"As Per Basket", "Bid", "Ask", "Last", "Midpoint", "Market"}));
    // The codes follow neither the order of the items nor a run of numbers, so a selection has to
    // be read through its data and not its index.
    EXPECT_EQ(combo.Data(), (Ints{11, 0, 1, 2, 3, 14}));

    FillLotSizeCombo(combo);
    EXPECT_EQ(combo.Data(), (Ints{1, 25, 50, 100}));

    // The old route filler appends.
    FillRouteComboOld(combo, 7);
    // The four lot sizes from the filler above remain and seven routes follow. This count depends
    // on that call, so keep the two together. Its codes are its own: 7 selects SUMO, which is 3
    // elsewhere.
    EXPECT_EQ(combo.GetCount(), 11);
    EXPECT_EQ(combo.SelectedText(), "SUMO");

    // An entry is a name and a code around an equals sign. The one with the unknown code XX and
    // the one without a code are skipped, and the stored data is a number looked up from the code.
    FillDeskCombo({"Desk A=RY", "Desk B=XX", "NoCode", "Desk C=2S"}, combo, 6);
    EXPECT_EQ(combo.Texts(), (Strings{"Desk A", "Desk C"}));
    EXPECT_EQ(combo.Data(), (Ints{2, 6}));
    EXPECT_EQ(combo.SelectedText(), "Desk C");
}

// In a sorted combo a new item may land in the middle. Item data has to go to the index that
// AddString returns; written to the last item, it would end up on the wrong text.
TEST(ComboFillers, SortedComboUsesTheIndexItReturns)
{
    FakeCombo combo(true);
    FillEcnCombo(combo, 55);
    EXPECT_EQ(combo.Texts(), (Strings{"ARCA", "BATS", "EDGA", "EDGX", "INET"}));
    EXPECT_EQ(combo.Data(), (Ints{8, 9, 76, 55, 31}));
    // The selection is an index that later inserts do not shift, so the filler must leave it on
    // EDGX once the list is complete.
    EXPECT_EQ(combo.SelectedText(), "EDGX");
}

TEST(ComboFillers, Helpers)
{
    FakeCombo combo;
    // With no selection the result is 0, the same as for an item whose data is 0.
    EXPECT_EQ(GetComboSelData(combo), 0);
    FillComboFromStrings(combo, {"a", "B", "c"});
    EXPECT_EQ(combo.GetCount(), 3);
    SelectComboItemByText(combo, "b");
    // The text is matched without regard to case, and a text that is not found below leaves the
    // selection where it was.
    EXPECT_EQ(combo.sel, 1);
    SelectComboItemByText(combo, "zz");
    EXPECT_EQ(combo.sel, 1);
    combo.SetItemData(1, -1);
    // Stored data of -1 reads as 0 as well, since that is also what GetItemData returns for an
    // invalid index.
    EXPECT_EQ(GetComboSelData(combo), 0);
    combo.SetItemData(2, 42);
    SelectComboItemByData(combo, 42);
    EXPECT_EQ(GetComboSelData(combo), 42);
    SelectComboItemByData(combo, 7);
    // No item carries 7, so item 2 stays selected.
    EXPECT_EQ(combo.sel, 2);

    struct Row { int rows; int expectedHeight; };
    // The height grows by one field height per row, with three rows as the least: 5 rows give 20 +
    // 80 = 100, while 0 and -1 give 68 like 3.
    for (const Row& r : {Row{0, 20 + 3 * 16}, Row{3, 20 + 3 * 16}, Row{5, 20 + 5 * 16}, Row{-1, 20 + 3 * 16}}) {
        // The new height is built on the current one, so without this reset each row would add to
        // the last.
        combo.height = 20;
        SetComboDropHeight(combo, r.rows);
        EXPECT_EQ(combo.height, r.expectedHeight) << r.rows;
    }
    FakeCombo empty;
    SetComboDropHeight(empty, 5);
    // A combo without items keeps its height whatever number of rows is asked for.
    EXPECT_EQ(empty.height, 20);
}
