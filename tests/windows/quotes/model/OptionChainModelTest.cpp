// The option chain's pure rules: series orders, symbol and series texts, padding, colour groups, the
// reply reader, cell comparison, settings tokens, the stale title, the request deferral and the
// quote boxes' growth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "protocol/ServiceRecords.h"
#include "windows/quotes/model/COptionChainTitleMark.h"
#include "windows/quotes/model/COptionQuoteBoxes.h"
#include "windows/quotes/model/COptionRequestDeferral.h"
#include "windows/quotes/model/OptionChainBuild.h"
#include "windows/quotes/model/OptionChainSettings.h"
#include "windows/quotes/model/OptionChainText.h"
#include "windows/quotes/model/OptionSeriesOrder.h"

namespace {

using Predicate = bool (*)(const std::string&, const std::string&);

// One pair of series keys and the expected answer in both directions. Two false answers mean the
// keys are equivalent; two true answers would break the strict ordering std::sort requires.
struct OrderCase {
    Predicate before;
    const char* a;
    const char* b;
    bool aFirst;
    bool bFirst;
};

TEST(OptionSeriesOrder, DecidesByTheFirstTokenThatDiffers)
{
    // A key reads root, month and year as MMYY, then strike. Strikes compare by value in all three
    // orders, so 5 comes before 10 and "22.5" equals "22.50", even in the symbol order.
    const OrderCase cases[] = {
        {CompareSeriesByMonth, "XYZ 0309 30", "XYZ 0110 30", true, false},   // March 2009 before January 2010
        {CompareSeriesByMonth, "XYZ 0110 30", "XYZ 0310 30", true, false},   // same year: month decides
        {CompareSeriesByMonth, "XYZ 0109 5", "XYZ 0109 10", true, false},    // integers, not text
        {CompareSeriesByMonth, "XYZ 0109 7.5", "XYZ 0109 10", true, false},  // floats
        {CompareSeriesByMonth, "AAA 0109 30", "BBB 0109 30", true, false},   // root last
        {CompareSeriesByMonth, "XYZ 0199 30", "XYZ 0109 30", false, true},   // no century: 99 after 09
        {CompareSeriesByStrike, "ZZZ 0109 25", "AAA 0110 30", true, false},
        {CompareSeriesByStrike, "XYZ 0110 30", "XYZ 0109 30", false, true},  // equal strikes: expiry
        {CompareSeriesByStrike, "BBB 0109 30", "AAA 0109 30", false, true},  // then root
        {CompareSeriesBySymbol, "XYZ 0109 30", "abc 0109 30", true, false},  // byte order: upper first
        {CompareSeriesBySymbol, "XYZ 0109 22.5", "XYZ 0109 22.50", false, false},
        {CompareSeriesByStrike, "XYZ 0109 22.5", "XYZ 0109 22.50", false, false},
        {CompareSeriesByMonth, "XYZ 0109 30", "XYZ 0109 30", false, false},  // identical
        {CompareSeriesBySymbol, "XYZ", "XYZ 0109", true, false},             // missing tokens are empty
        {CompareSeriesByStrike, "XYZ 0109", "XYZ 0109 1", true, false},      // empty strike reads 0
    };
    // Asking both ways round catches a comparison that calls each key smaller than the other,
    // which a single call would miss.
    for (const OrderCase& c : cases) {
        EXPECT_EQ(c.before(c.a, c.b), c.aFirst) << c.a << " / " << c.b;
        EXPECT_EQ(c.before(c.b, c.a), c.bFirst) << c.b << " / " << c.a;
    }
}

// If two spellings of one strike were ranked by their text, or ended the comparison as equal, the
// root would never be reached and the sorted result could depend on the input order.
TEST(OptionSeriesOrder, SpellingsOfOneStrikeHandTheDecisionOn)
{
    // "5" and "5.0" read the same: the root decides in the month order, so the sort is one order
    // whatever the start.
    std::vector<std::string> keys = {"AAA 0109 5", "ZZZ 0109 5.0", "MMM 0109 5"};
    const std::vector<std::string> expected = {"AAA 0109 5", "MMM 0109 5", "ZZZ 0109 5.0"};
    // next_permutation stops after the last arrangement in ascending order, so the keys have to
    // start sorted for the loop to visit all six.
    std::sort(keys.begin(), keys.end());
    do {
        std::vector<std::string> sorted = keys;
        std::sort(sorted.begin(), sorted.end(), CompareSeriesByMonth);
        EXPECT_EQ(sorted, expected);
    } while (std::next_permutation(keys.begin(), keys.end()));
    // Strike and expiry are equal here, so the strike order also falls through to the root, AAA
    // before ZZZ.
    EXPECT_TRUE(CompareSeriesByStrike("AAA 0109 5", "ZZZ 0109 5.0"));
    EXPECT_FALSE(CompareSeriesByStrike("ZZZ 0109 5.0", "AAA 0109 5"));
}

TEST(OptionChainText, SymbolsKeysAndSeriesTexts)
{
    // Side 1 is the C letter, 2 the P letter and 0 neither. The key drops that letter, so the C
    // and P options of one series share a key. The side accepts a lower-case c while the key does
    // not, so a side other than 0 does not guarantee a key.
    struct Case {
        const char* symbol;
        int side;
        const char* key;
        const char* series;
    } const cases[] = {
        {"XYZ C0109 30", 1, "XYZ 0109 30", "XYZ JAN09 30"},
        {"XYZ P1209 30", 2, "XYZ 1209 30", "XYZ DEC09 30"},
        {"XYZ c0109 30", 1, "", ""},           // the key needs the upper-case letter
        {"XYZ X0109 30", 0, "", ""},
        {"XYZ C1309 30", 1, "XYZ 1309 30", ""},  // unknown month: no Series text
        {"XYZ", 0, "", ""},
    };
    // The key goes straight into SeriesText, which has to accept the empty key of a rejected
    // symbol and answer with an empty text.
    for (const Case& c : cases) {
        EXPECT_EQ(OptionSide(c.symbol), c.side) << c.symbol;
        EXPECT_EQ(SeriesKey(c.symbol), c.key) << c.symbol;
        EXPECT_EQ(SeriesText(SeriesKey(c.symbol)), c.series) << c.symbol;
    }
    EXPECT_EQ(OptionToSeries("XYZ P1209 30"), "XYZ DEC09 30");
    EXPECT_EQ(OptionToSeries("XYZ Q0109 30"), "");
    // MakeOptionSymbol goes the other way, from month name back to digits, with true for C and
    // false for P. An unknown month name gives an empty symbol, not a partly built one.
    EXPECT_EQ(MakeOptionSymbol("XYZ DEC09 30", false), "XYZ P1209 30");
    EXPECT_EQ(MakeOptionSymbol("XYZ JAN09 7.5", true), "XYZ C0109 7.5");
    EXPECT_EQ(MakeOptionSymbol("XYZ ABC09 30", true), "");
    // Outer spaces go and inner runs shrink to one, so a padded row text can be turned back into a
    // plain series text.
    EXPECT_EQ(NormalizeSeriesText("  XYZ JAN09     7.5   "), "XYZ JAN09 7.5");
    // Two-digit years are split between centuries: 49 lands in 2049 and 51 in 1951.
    EXPECT_EQ(SeriesYear("XYZ 0149 30"), 2049);
    EXPECT_EQ(SeriesYear("XYZ 0151 30"), 1951);
    EXPECT_EQ(SeriesMonth("XYZ 1151 30"), 11);
    // The run of spaces before the strike must not count as empty tokens, or the strike would be
    // lost.
    EXPECT_FLOAT_EQ(SeriesStrike("XYZ 0109   22.5"), 22.5f);
    EXPECT_EQ(SeriesRoot("XYZ 0109 30"), "XYZ");
}

TEST(OptionChainText, StrikePaddingLinesUpTheDecimalPoints)
{
    // The longest integer part, "100", sets the width of 3. Each missing digit is made up with two
    // spaces: 7.5 lacks two, so four spaces follow the normal separator, and 30 lacks one, so two
    // do. Strikes without decimals get three trailing spaces, because one strike in the chain has
    // them.
    const OPTION_CHAIN_BUILD chain =
        BuildOptionChain({"XYZ C0109 30", "XYZ C0109 7.5", "XYZ C0109 100"}, ChainOrder::Strike);
    EXPECT_TRUE(chain.anyDecimals);
    EXPECT_EQ(chain.maxIntegerLength, 3);
    ASSERT_EQ(chain.rows.size(), 3u);
    EXPECT_EQ(chain.rows[0].shownText, "XYZ JAN09     7.5");
    EXPECT_EQ(chain.rows[1].shownText, "XYZ JAN09   30   ");
    EXPECT_EQ(chain.rows[2].shownText, "XYZ JAN09 100   ");
    // The padding is for display only; the text has to be normalized before it is used as a series
    // text again.
    EXPECT_EQ(NormalizeSeriesText(chain.rows[1].shownText), "XYZ JAN09 30");
    // The month order does not pad, though this chain has decimals too.
    const OPTION_CHAIN_BUILD byMonth = BuildOptionChain({"XYZ C0109 30", "XYZ C0109 7.5"}, ChainOrder::Month);
    EXPECT_EQ(byMonth.rows[1].shownText, "XYZ JAN09 30");
}

TEST(OptionChainBuild, OneRowPerSeriesAndColourGroupsPerOrder)
{
    // The list mixes a C and P pair of one series, an empty item, a repeat, a lower-case root,
    // month 13 and a letter that is neither C nor P. The last stays among the options but yields
    // no key, so its root ABC is missing from the roots as well.
    const std::vector<std::string> items = {"XYZ C0109 30", "XYZ P0109 30", "", "XYZ C0109 30", "XYZ C0209 30",
                                            "xyz C0209 35", "XYZ C1309 30", "ABC Q0109 5"};
    const OPTION_CHAIN_BUILD month = BuildOptionChain(items, ChainOrder::Month);
    EXPECT_EQ(month.options.size(), 7u) << "empty items are skipped, repeats are kept";
    // Month 13 still has a key here, so keys and rows can differ in number and must not be matched
    // by index.
    EXPECT_EQ(month.keys, (std::vector<std::string>{"XYZ 0109 30", "XYZ 0209 30", "xyz 0209 35", "XYZ 1309 30"}));
    EXPECT_EQ(month.roots, (std::vector<std::string>{"XYZ", "xyz"}));
    ASSERT_EQ(month.rows.size(), 3u) << "month 13 gives no row";
    std::vector<COLORREF> colors;
    for (const auto& r : month.rows)
        colors.push_back(r.color);
    // January takes the first colour. Both February rows share the second, although their roots
    // and strikes differ.
    EXPECT_EQ(colors, (std::vector<COLORREF>{kOptionGroupColors[0], kOptionGroupColors[1], kOptionGroupColors[1]}));

    const std::vector<std::string> sorted = {"XYZ 0109 30", "xyz 0209 30", "ABC 0109 35"};
    // XYZ and xyz stay in one colour group, so the grouping ignores case even though the roots
    // list keeps them apart.
    EXPECT_EQ(OptionGroupColors(sorted, ChainOrder::Symbol),
              (std::vector<COLORREF>{kOptionGroupColors[0], kOptionGroupColors[0], kOptionGroupColors[1]}));
    // In the strike order the colour changes with the strike: 30, 30, then 35.
    EXPECT_EQ(OptionGroupColors(sorted, ChainOrder::Strike),
              (std::vector<COLORREF>{kOptionGroupColors[0], kOptionGroupColors[0], kOptionGroupColors[1]}));
    std::vector<std::string> eight;
    for (int m = 1; m <= 8; ++m)
        eight.push_back("XYZ " + std::string(m < 10 ? "0" : "") + std::to_string(m) + "09 30");
    // Eight months make eight groups; the first seven use up the colours and the eighth starts
    // again at index 0.
    EXPECT_EQ(OptionGroupColors(eight, ChainOrder::Month).back(), kOptionGroupColors[0]) << "the counter wraps at 7";
}

// A type-133 frame with the given head words and items written at 68 + i x itemSize.
std::vector<uint8_t> Reply(int32_t carried, int32_t toRead, int32_t itemSize, const std::vector<std::string>& items,
                           int32_t slotSize = 16)
{
    // The buffer is laid out by slotSize and the real number of items, while the head carries
    // whatever the caller claims. That lets a test state false counts or item sizes over a frame
    // whose true length is known. The zero fill ends any item shorter than its slot.
    std::vector<uint8_t> frame(static_cast<size_t>(kOptionItemsOffset) + items.size() * slotSize, 0);
    CMsgOptionResponseHead head{};
    head.size = static_cast<int32_t>(frame.size());
    head.type = M_OPTION_RESPONSE;
    head.itemsCarried = carried;
    head.itemsToRead = toRead;
    head.itemSize = itemSize;
    std::memcpy(frame.data(), &head, sizeof(head));
    for (size_t i = 0; i < items.size(); ++i)
        std::memcpy(frame.data() + kOptionItemsOffset + i * slotSize, items[i].data(),
                    std::min<size_t>(items[i].size(), slotSize));
    return frame;
}

std::vector<std::string> Read(const std::vector<uint8_t>& frame, size_t received = SIZE_MAX)
{
    // The received length is capped at the buffer, so the default SIZE_MAX means the whole frame
    // and the reader is never told of bytes that do not exist.
    return ReadOptionReplyItems(*reinterpret_cast<const CMessage*>(frame.data()), std::min(received, frame.size()));
}

TEST(OptionChainBuild, ReplyItemsAreBoundByTheFrame)
{
    const std::vector<std::string> five = {"A C0109 1", "A C0109 2", "A C0109 3", "A C0109 4", "A C0109 5"};
    EXPECT_EQ(Read(Reply(3, 5, 16, five)).size(), 3u) << "items past the carried count are empty";
    EXPECT_EQ(Read(Reply(5, 5, 16, five)), five);
    EXPECT_TRUE(Read(Reply(5, 5, 0, five)).empty()) << "item size 0";
    EXPECT_TRUE(Read(Reply(5, 5, -16, five)).empty()) << "negative item size";
    EXPECT_TRUE(Read(Reply(-1, 5, 16, five)).empty()) << "negative count";
    // The second item would start at 68 + 0x7FFFFFFF, which no longer fits in 32 signed bits. The
    // reader must see that as past the end and not wrap around to a valid offset. The first item
    // still ends at its zero byte.
    EXPECT_EQ(Read(Reply(5, 5, 0x7FFFFFFF, five)), (std::vector<std::string>{"A C0109 1"})) << "huge item size";
    // The frame is 68 + 5 x 16 = 148 bytes long, which leaves room for five items whatever the
    // counts say.
    EXPECT_EQ(Read(Reply(0x7FFFFFFF, 0x7FFFFFFF, 16, five)).size(), 5u) << "huge counts stop at the frame's end";
    // 104 bytes hold the head, two whole items and four bytes of the third.
    EXPECT_EQ(Read(Reply(5, 5, 16, five), 68 + 16 * 2 + 4), (std::vector<std::string>{five[0], five[1], "A C0"}))
        << "a short frame ends the last item at its end";
    EXPECT_TRUE(Read(Reply(5, 5, 16, five), 60).empty()) << "shorter than the head";
    // The first text is exactly 16 characters, so it fills its slot and the next item follows with
    // no zero between them.
    const auto unterminated = Reply(2, 2, 16, {"ROOTROOT C0109 3", "B C0109 1"});
    EXPECT_EQ(Read(unterminated)[0], "ROOTROOT C0109 3") << "an item without its zero stops at its size";
    // All 148 bytes are received but the size word says 84, so the smaller of the two limits
    // applies.
    auto lying = Reply(5, 5, 16, five);
    reinterpret_cast<CMsgOptionResponseHead*>(lying.data())->size = 68 + 16;
    EXPECT_EQ(Read(lying).size(), 1u) << "the size word bounds the frame too";
}

TEST(OptionChainText, NumberTextsAndCellComparison)
{
    // Option sizes are divided by 100 and cut, not rounded: 250 becomes 2.
    EXPECT_EQ(OptionSizesText(250, 1000000), "2 x 10,000");
    // Below 100 the underlying's size keeps two decimals so that it does not show as 0; from there
    // it is cut to whole hundreds, 1250 to 12. A true zero is a bare "0".
    EXPECT_EQ(UnderlyingSizeText(7), "0.07");
    EXPECT_EQ(UnderlyingSizeText(45), "0.45");
    EXPECT_EQ(UnderlyingSizeText(1250), "12");
    EXPECT_EQ(UnderlyingSizeText(0), "0");
    EXPECT_EQ(OptionPriceText(0.0f, 2), "0");
    EXPECT_EQ(OptionPriceText(1234.5f, 2), "1,234.50");
    EXPECT_EQ(OptionChangeText(1.25f, 2), "+1.25");
    EXPECT_EQ(OptionChangeText(-1.25f, 2), "-1.25");
    EXPECT_EQ(OptionVolumeText(1234567), "1,234,567");

    // A null text on either side compares as equal. An empty cell goes after a filled one. Number
    // cells compare by value with the comma ignored, so "900" comes before "1,200", although it
    // would come after as text. Series cells compare as text, which puts JAN09 after FEB09.
    const std::string empty, a = "1,200", b = "900", s1 = "ABC JAN09 30", s2 = "ABC FEB09 30";
    struct Case {
        const std::string* x;
        const std::string* y;
        bool series;
        int expected;
    } const cases[] = {
        {nullptr, &a, false, 0}, {&a, nullptr, false, 0},  {&empty, &empty, false, 0}, {&empty, &empty, true, 0},
        {&empty, &a, false, 1},  {&a, &empty, false, -1},  {&empty, &s1, true, 1},     {&s1, &empty, true, -1},
        {&b, &a, false, -1},     {&a, &b, false, 1},       {&a, &a, false, 0},         {&s1, &s2, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareChainCellTexts(c.x, c.y, c.series), c.expected)
            << (c.x ? *c.x : "null") << " / " << (c.y ? *c.y : "null");
}

TEST(OptionChainSettings, SectionsRangeAndRowHeights)
{
    // Sections are counted from 0 and each ends with a semicolon, so index 6 lies past the last
    // one and reads as empty.
    const std::string text = "Series,120;0;1;1;0;1;";
    EXPECT_EQ(GetSettingsSection(text, 0), "Series,120");
    EXPECT_EQ(GetSettingsSection(text, 4), "0");
    EXPECT_EQ(GetSettingsSection(text, 6), "");
    EXPECT_EQ(ReplaceSettingsSection(text, 4, "1"), "Series,120;0;1;1;1;1;");
    // Replacing a section beyond the end first adds the empty ones before it, so the value still
    // lands at index 2.
    EXPECT_EQ(ReplaceSettingsSection("", 2, "1"), ";;1;");
    int up = 0, down = 0;
    // Each side is judged on its own: a number out of range, a text that is no number and a
    // missing token all become 2, without disturbing a valid neighbour.
    LoadChainRange({"7", "x"}, up, down);
    EXPECT_EQ(std::make_pair(up, down), std::make_pair(2, 2));
    LoadChainRange({"4", "1"}, up, down);
    EXPECT_EQ(std::make_pair(up, down), std::make_pair(4, 1));
    LoadChainRange({"3"}, up, down);
    EXPECT_EQ(std::make_pair(up, down), std::make_pair(3, 2));
    // The font height is given as a negative number, and the true flag makes the row four pixels
    // lower.
    EXPECT_EQ(OptionRowHeight(-16, false), 29);
    EXPECT_EQ(OptionRowHeight(-16, true), 25);
}

TEST(OptionChainTitleMark, MarksOnlyWhatDiffersFromTheBuiltChain)
{
    // Remember stores the order and range the chain was built with. The Changing calls take the
    // values in force before the change, and Title then takes the new ones. Going back to the
    // built values clears the star, so it reflects a comparison and not merely that something was
    // touched.
    COptionChainTitleMark mark;
    mark.Remember("M", 2, 2);
    mark.RangeChanging(2, 2, true);
    EXPECT_EQ(mark.Title("XYZ", false, "M", 3, 2), "Option Chain - XYZ *");
    mark.RangeChanging(3, 2, true);
    EXPECT_EQ(mark.Title("XYZ", false, "M", 2, 2), "Option Chain - XYZ");
    EXPECT_FALSE(mark.IsStale());
    mark.OrderChanging("M");
    EXPECT_EQ(mark.Title("XYZ", false, "S", 2, 2), "Option Chain - XYZ *");
    mark.OrderChanging("S");
    EXPECT_EQ(mark.Title("XYZ", false, "M", 2, 2), "Option Chain - XYZ");
    // Without a symbol, or with the flag set, there is no title at all, which a caller has to tell
    // apart from an empty text.
    EXPECT_EQ(mark.Title("", false, "M", 2, 2), std::nullopt);
    EXPECT_EQ(mark.Title("XYZ", true, "M", 2, 2), std::nullopt);
}

TEST(OptionRequestDeferral, SendsWithDataOrAfterTwoSecondsForTheSameUnderlying)
{
    using A = COptionRequestDeferral::Action;
    // Times are passed in as whole seconds, so the test needs no clock or waiting. A send ends the
    // deferral, and the next tick answers None until Defer is called again.
    COptionRequestDeferral d;
    EXPECT_EQ(d.Tick(100, "XYZ", true), A::None) << "nothing deferred";
    d.Defer(100, "XYZ");
    EXPECT_EQ(d.Tick(101, "XYZ", false), A::Wait);
    EXPECT_EQ(d.Tick(101, "XYZ", true), A::SendWithPrice);
    EXPECT_EQ(d.Tick(102, "XYZ", true), A::None);
    d.Defer(200, "XYZ");
    // Data is present on this tick too, so the time limit is checked before the data.
    EXPECT_EQ(d.Tick(202, "XYZ", true), A::SendWithoutPrice) << "from 2 s on the price is 0";
    d.Defer(300, "XYZ");
    // Three seconds have passed, yet nothing is sent: the change of underlying is checked before
    // the time limit and drops the deferral.
    EXPECT_EQ(d.Tick(303, "ABC", false), A::None) << "another underlying meanwhile";
    EXPECT_FALSE(d.IsDeferred());
}

TEST(OptionQuoteBoxes, GrowAndMoveTheBoxesToTheRight)
{
    // The boxes touch each other, so widening one has to shift those to its right by the same
    // amount. Lengths start at 17 characters for BidAsk and 7 for Sizes, and each extra character
    // adds 6 pixels: 21 - 17 = 4 characters, or 24 pixels.
    COptionQuoteBoxes boxes;
    RECT origin[5] = {{0, 0, 50, 10}, {50, 0, 100, 10}, {100, 0, 130, 10}, {130, 0, 230, 10}, {230, 0, 280, 10}};
    boxes.SetOrigin(origin);
    boxes.Note(COptionQuoteBoxes::BidAsk, 21);
    EXPECT_TRUE(boxes.Grow());
    EXPECT_EQ(boxes.Rect(COptionQuoteBoxes::BidAsk).right, 230 + 24);
    EXPECT_EQ(boxes.Rect(COptionQuoteBoxes::Sizes).left, 230 + 24);
    EXPECT_EQ(boxes.Rect(COptionQuoteBoxes::Price).right, 50);
    boxes.Note(COptionQuoteBoxes::BidAsk, 9);
    EXPECT_FALSE(boxes.Grow()) << "never shrinks";
    // Fourteen more characters are asked for but ten granted, so the length goes from 7 to 17 and
    // the right edge moves by 60 pixels, on top of the 24 from BidAsk.
    boxes.Note(COptionQuoteBoxes::Sizes, 7 + 14);
    boxes.Grow();
    EXPECT_EQ(boxes.Length(COptionQuoteBoxes::Sizes), 17) << "at most 10 characters an update";
    EXPECT_EQ(boxes.Rect(COptionQuoteBoxes::Sizes).right, 280 + 24 + 60);
    // Reset restores both the original rectangles and the starting lengths; keeping the old
    // lengths would stop the next Grow from widening for the same text.
    boxes.Reset();
    EXPECT_EQ(boxes.Rect(COptionQuoteBoxes::Sizes).left, 230);
    EXPECT_EQ(boxes.Length(COptionQuoteBoxes::BidAsk), 17);
}

}  // namespace
