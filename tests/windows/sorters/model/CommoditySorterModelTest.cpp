// The commodity sorter's Qt-free rules: the symbol of (contract, option, root), the tree's book (what a
// selection asks for and what "Add Commodity" takes), what a quote does to a row's record, the Last
// flash, the shared settings sections 2-15 and the colour text, and the ageing of the high/low marks.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "protocol/CMsgCommodityQuote.h"
#include "windows/sorters/model/CCommodityTreeBook.h"
#include "windows/sorters/model/CommoditySorterColumns.h"
#include "windows/sorters/model/SorterSections.h"
#include "windows/sorters/model/StockSorterColumns.h"
#include "windows/sorters/model/StockSorterText.h"
#include "windows/common/model/SettingsSections.h"

namespace commoditysorter {
namespace {

// The symbol is the contract, an underscore, a letter for the month, the two-digit year and a
// letter for the exchange. "ES", "DEC 08", "CME" becomes ES_Z08C, and "CC", "MAR 09", "NYBOT"
// becomes CC_H09N.
TEST(CommoditySorterModel, SymbolOfContractOptionAndRoot)
{
    std::string symbol = "unchanged";
    EXPECT_TRUE(CommoditySymbol("ES", "DEC 08", "CME", symbol));
    EXPECT_EQ(symbol, "ES_Z08C");
    EXPECT_TRUE(CommoditySymbol("CC", "MAR 09", "NYBOT", symbol));
    EXPECT_EQ(symbol, "CC_H09N");
    // Seeded again so that a failing call which still wrote to its output would show up in the
    // check below.
    symbol = "unchanged";
    EXPECT_FALSE(CommoditySymbol("ES", "DEC 08", "CBOT", symbol));  // no futures exchange
    EXPECT_EQ(symbol, "unchanged");

    // A quote names the same commodity as the add did.
    CMsgCommodityQuote quote;
    // The overload that takes a quote has to give the text the three-part call gave. If the two
    // differed, a quote would not find the row its own add created.
    quote.SetSymbol("ES");
    SetField(quote.option, "DEC 08");
    SetField(quote.root, "CME");
    EXPECT_TRUE(CommoditySymbol(quote, symbol));
    EXPECT_EQ(symbol, "ES_Z08C");
}

// A book as the tree builds it: roots CME and NYBOT, CME's contracts loaded, ES's options loaded.
CCommodityTreeBook LoadedBook()
{
    // Two items are left unloaded on purpose: NYBOT gets no SetContracts and NQ no SetOptions. The
    // tests below rely on both, so loading either here would change what their cases mean.
    CCommodityTreeBook book;
    book.AddRoot("CME", 1);
    book.AddRoot("NYBOT", 2);
    book.Record("ES", 3);
    book.Record("NQ", 4);
    book.SetContracts("CME", {"ES", "NQ"});
    book.Record("DEC 08", 5);
    book.SetOptions("ES", {"DEC 08"});
    return book;
}

// A selection asks for data when it is a root without contracts, or a contract that a loaded root
// lists and that has no options yet. The other cases expect None with both names empty.
TEST(CommoditySorterModel, TreeSelectionsAskOnceAndOnlyUnderLoadedParents)
{
    const std::string cme = "CME", es = "ES", nybot = "NYBOT", cc = "CC";
    struct Case {
        const char* what;
        std::string text;
        bool hasChildren;
        const std::string* parent;
        CCommodityTreeBook::FETCH::Kind kind;
        std::string root, contract;
    };
    // The parent is passed by address, and null means the item sits at the top level. CC under
    // NYBOT shows that a known root is not enough: its contracts must have been set before
    // anything below it may ask.
    const Case cases[] = {
        {"a root not loaded asks for its contracts", "NYBOT", false, nullptr, CCommodityTreeBook::FETCH::Contracts,
         "NYBOT", ""},
        {"a root selected again (contracts loaded) asks nothing", "CME", false, nullptr,
         CCommodityTreeBook::FETCH::None, "", ""},
        {"an item with children asks nothing", "NYBOT", true, nullptr, CCommodityTreeBook::FETCH::None, "", ""},
        {"a contract of a loaded root asks for its options", "NQ", false, &cme, CCommodityTreeBook::FETCH::Options,
         "CME", "NQ"},
        {"a contract whose options are loaded asks nothing", "ES", false, &cme, CCommodityTreeBook::FETCH::None, "",
         ""},
        {"a contract whose root has no contracts loaded sends nothing", "CC", false, &nybot,
         CCommodityTreeBook::FETCH::None, "", ""},
        {"an item without a parent that is no root", "ZZ", false, nullptr, CCommodityTreeBook::FETCH::None, "", ""},
        {"an option (parent a contract, no contracts under it)", "DEC 08", false, &es,
         CCommodityTreeBook::FETCH::None, "", ""},
    };
    // One const book serves the whole table. What stops a second request here is the loaded list
    // itself, so CME and ES ask nothing because LoadedBook has already filled them.
    const CCommodityTreeBook book = LoadedBook();
    for (const Case& c : cases) {
        const CCommodityTreeBook::FETCH fetch = book.OnSelect(c.text, c.hasChildren, c.parent);
        EXPECT_EQ(fetch.kind, c.kind) << c.what;
        EXPECT_EQ(fetch.root, c.root) << c.what;
        EXPECT_EQ(fetch.contract, c.contract) << c.what;
    }
    (void)cc;
}

// AddTarget needs a selected item without children, a parent whose options are loaded and a
// grandparent that is a root. Several failing rows start from the good one and spoil a single
// condition, for example NQ instead of ES as the parent.
TEST(CommoditySorterModel, AddTakesOnlyAnOptionUnderALoadedContractUnderARoot)
{
    const std::string cme = "CME", es = "ES", nq = "NQ", option = "DEC 08", nybot = "NYBOT", fake = "FAKE";
    struct Case {
        const char* what;
        const std::string* selected;
        bool hasChildren;
        const std::string* parent;
        const std::string* grand;
        bool ok;
    };
    const Case cases[] = {
        {"an option of a loaded contract", &option, false, &es, &cme, true},
        {"nothing selected", nullptr, false, nullptr, nullptr, false},
        {"a root", &cme, true, nullptr, nullptr, false},
        {"a root without children yet", &nybot, false, nullptr, nullptr, false},
        {"a contract (its parent is a root, not a loaded contract)", &nq, false, &cme, nullptr, false},
        {"under a contract whose options were never loaded", &option, false, &nq, &cme, false},
        {"a grandparent that is no root", &option, false, &es, &fake, false},
        {"an item with children", &option, true, &es, &cme, false},
    };
    const CCommodityTreeBook book = LoadedBook();
    for (const Case& c : cases) {
        const CCommodityTreeBook::TARGET t = book.AddTarget(c.selected, c.hasChildren, c.parent, c.grand);
        EXPECT_EQ(t.ok, c.ok) << c.what;
        // The names are checked just for the accepted row. A caller should test ok before it uses
        // contract, option or root.
        if (c.ok) {
            EXPECT_EQ(t.contract, "ES");
            EXPECT_EQ(t.option, "DEC 08");
            EXPECT_EQ(t.root, "CME");
        }
    }
}

CMsgCommodityQuote Quote(float last, float bid, float ask, float high = 0, float low = 0)
{
    // High and low default to 0, which ApplyQuote takes as no value in this quote, so a step that
    // leaves them out does not disturb the marks.
    CMsgCommodityQuote q;
    q.last = last;
    q.bid = bid;
    q.ask = ask;
    q.high = high;
    q.low = low;
    q.lastVolume = 7;
    return q;
}

TEST(CommoditySorterModel, QuotesMoveTheRecordAndChooseTheLastPair)
{
    using stocksorter::kDownTick;
    using stocksorter::kRegular;
    using stocksorter::kUpTick;
    struct Step {
        const char* what;
        CMsgCommodityQuote quote;
        int shown;  // the direction the Tick cell shows before the quote
        // 1 is up and 2 is down. An unchanged last gives back the direction already shown, which
        // is why ApplyQuote needs that as an argument.
        int direction;
        bool newHigh, newLow;
        int lastItem;  // Flash Last Print and Last Color Follow Tick off
    };
    // One row's quotes in order.
    const Step steps[] = {
        {"the first quote shows an up tick", Quote(100, 99, 101, 102, 98), 2, 1, true, true, kRegular},
        {"an equal last keeps the shown direction", Quote(100, 99, 101, 102, 98), 2, 2, false, false, kRegular},
        {"an equal last keeps an up image too", Quote(100, 99, 101), 1, 1, false, false, kRegular},
        {"a last at the bid shows the Down Tick pair", Quote(99, 99, 101), 1, 2, false, false, kDownTick},
        {"a last at the ask shows the Up Tick pair", Quote(101, 99, 101), 2, 1, false, false, kUpTick},
        {"high 0 leaves the high; a new low marks", Quote(101, 99, 102, 0, 97), 1, 1, false, true, kRegular},
        {"an equal high does not renew the mark", Quote(101, 99, 102, 102, 97), 1, 1, false, false, kRegular},
        {"a higher high marks", Quote(103, 99, 104, 104, 0), 1, 1, true, false, kRegular},
    };
    // One record runs through all the steps, so their order matters. The low of 97 is new in the
    // sixth step because the first left 98, and it is not new in the seventh because the sixth
    // stored it.
    CCommoditySorterListItem record("ES_Z08C", 1);
    for (const Step& s : steps) {
        // Saved before the call, since ApplyQuote replaces last with the quote's value and moves
        // the old one to previousLast.
        const float previous = record.last;
        const QUOTE_STEP step = ApplyQuote(record, s.quote, s.shown);
        EXPECT_EQ(step.direction, s.direction) << s.what;
        EXPECT_EQ(step.newHigh, s.newHigh) << s.what;
        EXPECT_EQ(step.newLow, s.newLow) << s.what;
        EXPECT_EQ(record.previousLast, previous) << s.what;
        EXPECT_EQ(record.tick, s.direction) << s.what;
        // With the last argument false the prices choose the pair: 99 at a bid of 99 gives
        // kDownTick, 101 at an ask of 101 gives kUpTick, and a last between them gives kRegular
        // whatever the direction.
        EXPECT_EQ(stocksorter::LastItem(record.last, record.bid, record.ask, step.direction, false), s.lastItem)
            << s.what;
    }
    // The last step brings high 104 and low 0. The high moves up while the zero leaves the low at
    // 97.
    EXPECT_EQ(record.high, 104);
    EXPECT_EQ(record.low, 97);
    EXPECT_EQ(record.lastVolume, 7);
    // With Flash Last Print or Last Color Follow Tick the direction alone decides.
    EXPECT_EQ(stocksorter::LastItem(100, 99, 101, 1, true), kUpTick);
    // A last of 100 between 99 and 101 would be kRegular with the flag off. Here a direction of 0
    // counts as down, as it is not 1.
    EXPECT_EQ(stocksorter::LastItem(100, 99, 101, 0, true), kDownTick);
}

// Both flags must be set and the two colours must be equal. Each failing line breaks one of these
// conditions.
TEST(CommoditySorterModel, LastFlashesOnlyARepeatedTickWhileFlashIsOn)
{
    EXPECT_TRUE(LastFlashes(true, true, 0x008000, 0x008000));
    EXPECT_FALSE(LastFlashes(false, true, 0x008000, 0x008000));
    EXPECT_FALSE(LastFlashes(true, true, 0x008000, 0x0000FF));
    EXPECT_FALSE(LastFlashes(true, false, 0xFFFFFF, 0xFFFFFF));
    EXPECT_EQ(BidAskSizeText(1500, 30), "1500 x 30");
}

TEST(CommoditySorterModel, SettingsSectionsAndColourText)
{
    // An empty settings text: the defaults, written as the set-up writes them.
    const std::string text = WriteSorterSections("", SORTER_SECTIONS{});
    std::vector<std::string> sections;
    // Section numbers count from 0, so number 16 further down is the seventeenth section.
    for (int k = 2; k <= 15; ++k)
        sections.push_back(GetSettingsSection(text, k));
    EXPECT_EQ(sections, (std::vector<std::string>{"-1", "1", "1", "1", "0", "0", "1", "0", "1", "0", "0", "1", "0",
                                                  "0"}));
    // Read back: header hidden and drag and drop negated (the set-up toggles them once).
    SORTER_SECTIONS read;
    ReadSorterSections(text, read);
    EXPECT_EQ(read.sortColumn, -1);
    EXPECT_FALSE(read.headerHidden);
    EXPECT_FALSE(read.dragDrop);
    EXPECT_TRUE(read.showScrollBars);
    // A seventeenth section is left alone.
    EXPECT_EQ(GetSettingsSection(WriteSorterSections(text + "extra;", SORTER_SECTIONS{}), 16), "extra");

    // Colour text "1,2": Regular 1 and 2, the reading fallbacks for the other twenty, all 22 stored.
    const stocksorter::COLORS colors = stocksorter::ParseColors("1,2", 0x111111, 0x222222);
    // The text holds pairs, text colour before background, and Regular is the first pair. Kinds
    // missing from the text get fixed colours such as 0x008000, while the selection text takes the
    // first default passed to ParseColors.
    EXPECT_EQ(colors.Text(stocksorter::kRegular), 1u);
    EXPECT_EQ(colors.Back(stocksorter::kRegular), 2u);
    EXPECT_EQ(colors.Text(stocksorter::kPositive), 0x008000u);
    EXPECT_EQ(colors.Text(stocksorter::kNegative), 0x0000FEu);
    EXPECT_EQ(colors.Back(stocksorter::kUpTick), 0x008000u);
    EXPECT_EQ(colors.Text(stocksorter::kSelection), 0x111111u);
    const std::string stored = stocksorter::FormatColors(colors);
    // Twenty-two numbers joined without a trailing comma have 21 commas between them.
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ','), 21);
}

TEST(CommoditySorterModel, MarksBlinkForFiveSecondsThenReset)
{
    // Each symbol maps to the second its mark began. B starts at 103, later than the first tick at
    // 100, and still blinks there.
    std::map<std::string, long long> marks{{"A", 100}, {"B", 103}};
    std::vector<std::string> log;
    auto tick = [&](long long now) {
        AgeSorterMarks(marks, now, 5, [&](const std::string& s, bool over) {
            log.push_back(s + (over ? " reset" : " blink"));
        });
    };
    // A mark blinks while now minus its start is below 5. A is 4 old at 104 and blinks, is 5 old
    // at 105 and resets; B does the same at 108.
    tick(100);
    tick(104);
    tick(105);  // A's five seconds are over
    tick(108);
    EXPECT_EQ(log, (std::vector<std::string>{"A blink", "B blink", "A blink", "B blink", "A reset", "B blink",
                                             "B reset"}));
    // A reset also removes the entry, so each symbol is reported as over once and A is absent from
    // the log at 108.
    EXPECT_TRUE(marks.empty());
}

}  // namespace
}  // namespace commoditysorter
