// Overlay and index texts, the colour settings text and the colour of an overlaid symbol's line.

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <vector>

#include "windows/charts/model/OverlayTexts.h"

using namespace charts;

namespace {

// The slot count, 23 slot colours, each closed by a dash, and then bar width, line width,
// background and foreground, each closed by a comma. The expected colours further down are picked
// from this list by position, from 0.
const std::string kDefaultColorText =
    "23-255-37632-16711680-65535-8453888-16777088-16744448-12615935-65408-16776960-16711935-4227327-16744576-"
    "8388863-16711808-12632256-8421504-32768-8388736-12615808-4227072-2124031-3329330-5,1,0,16777215,";

// The head of a settings text with a count that matches its slots: SlotsText(3) gives "3-7-7-7-".
// The widths and colours are left to the caller to append.
std::string SlotsText(int count, const std::string& value = "7")
{
    std::string t = std::to_string(count) + "-";
    for (int i = 0; i < count; ++i)
        t += value + "-";
    return t;
}

TEST(OverlayTexts, FourFormsFromGivenStates)
{
    // $INDU is both overlaid and an index, while $SPX is an index only. That is why the index list
    // text flags $INDU with 1 and $SPX with 0, and why the labels text leaves $INDU out. The
    // labels text also says 5 whether two or seven names follow, unlike the overlay text, whose
    // number is the real count.
    const std::list<std::string> list{"IBM", "MSFT", "$INDU"};
    const std::set<std::string> index{"$INDU", "$SPX"};
    struct Case {
        std::string got, want;
    } cases[] = {
        {BuildOverlayText(true, kOverlayPercent, {"IBM", "MSFT"}), "OverLay Stocks%,2-IBM-MSFT-"},
        {BuildOverlayText(true, kOverlayPlain, {"IBM", "MSFT"}), "OverLay Stocks,2-IBM-MSFT-"},
        {BuildOverlayText(false, kOverlayPlain, {"IBM", "MSFT"}), ""},
        {BuildIndexNamesText({"$COMPQ", "$BKX", "$BTK"}), "$BKX-$BTK-$COMPQ-"},
        {BuildIndexListText(index, list), "2-$INDU-1-$SPX-0-"},
        {BuildIndexListText({}, list), "0-"},
        {BuildOverlayStockLabelsText(true, kOverlayPlain, list, index), "OverLay Stocks,5-IBM-MSFT-"},
        {BuildOverlayStockLabelsText(true, kOverlayPlain, {"A", "B", "C", "D", "E", "F", "G"}, index),
         "OverLay Stocks,5-A-B-C-D-E-F-G-"},
        {BuildOverlayStockLabelsText(false, kOverlayPlain, list, index), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(OverlayTexts, OverlayTextAppendsWithoutEmptyingOrDuplicateTestAndReadsBack)
{
    // IBM is in the list beforehand, so its second appearance shows that the reader neither
    // empties the list nor looks for duplicates. A caller that wants just the text's symbols has
    // to pass an empty list.
    std::list<std::string> list{"IBM"};
    EXPECT_EQ(ReadOverlayText("OverLay Stocks%,2-IBM-MSFT-", list), kOverlayPercent);
    EXPECT_EQ(list, (std::list<std::string>{"IBM", "IBM", "MSFT"}));

    // Written, emptied, read: the same list and kind.
    const std::string written = BuildOverlayText(true, kOverlayPlain, {"IBM", "MSFT", "$SPX"});
    std::list<std::string> back;
    EXPECT_EQ(ReadOverlayText(written, back), kOverlayPlain);
    EXPECT_EQ(BuildOverlayText(true, kOverlayPlain, back), written);

    // An empty item ends the reading; a last field without its separator still counts.
    std::list<std::string> cut;
    // The count of 4 does not carry the reader over the gap: it stops at the empty item and MSFT
    // is not reached.
    ReadOverlayText("OverLay Stocks,4-IBM--MSFT-", cut);
    EXPECT_EQ(cut, (std::list<std::string>{"IBM"}));
    std::list<std::string> open;
    ReadOverlayText("OverLay Stocks,2-IBM-MSFT", open);
    EXPECT_EQ(open, (std::list<std::string>{"IBM", "MSFT"}));
}

// A first field of exactly 18 switches to pairs of name and flag, where a flag of 1 also puts the
// name on the overlay list. With any other first field each field is a name, so "17-$BKX-1-" gives
// three of them. A pair with an empty half is dropped along with everything after it.
TEST(OverlayTexts, IndexListReadsNamesFormOrCountedFormOnlyAfterExactly18)
{
    struct Case {
        const char* text;
        std::set<std::string> index;
        std::list<std::string> overlaid;
    } cases[] = {
        {"$SPX-$INDU-", {"$SPX", "$INDU"}, {}},
        {"$SPX-$SPX-$INDU", {"$SPX", "$INDU"}, {}},                    // a set: once; last field unterminated
        {"17-$BKX-1-", {"17", "$BKX", "1"}, {}},                        // 17 is a name
        {"18-$BKX-1-$BTK-0-", {"$BKX", "$BTK"}, {"$BKX"}},
        {"18-$BKX-1-$BTK--$SPX-1-", {"$BKX"}, {"$BKX"}},                // an empty flag stops
        {"18-$BKX-1--1-$SPX-1-", {"$BKX"}, {"$BKX"}},                   // an empty name stops
    };
    for (const Case& c : cases) {
        std::set<std::string> index;
        std::list<std::string> list;
        ReadIndexListText(c.text, index, list);
        EXPECT_EQ(index, c.index) << c.text;
        EXPECT_EQ(list, c.overlaid) << c.text;
    }
    // Names form stops after 18 names.
    std::string many;
    // Twenty different names, $X100 to $X119, so the set itself merges none and the 18 comes from
    // the reader's limit.
    for (int i = 0; i < 20; ++i)
        many += "$X" + std::to_string(100 + i) + "-";
    std::set<std::string> index;
    std::list<std::string> list;
    ReadIndexListText(many, index, list);
    EXPECT_EQ(index.size(), 18u);

    // The names text reads back as written.
    const std::set<std::string> names{"$BKX", "$BTK", "$COMPQ"};
    std::set<std::string> back;
    ReadIndexListText(BuildIndexNamesText(names), back, list);
    EXPECT_EQ(back, names);
}

TEST(OverlayTexts, DamagedTextsReadWithoutFailing)
{
    for (const char* t : {"", "-", ",", "abc", "OverLay Stocks,99999999999-A-", "x,y-z", "18", "18-", "18-A",
                          "--,,--", "23-", "23-1-2-", "99999999999-1-2,3,", "5,1,0,x,"}) {
        // Both readers below add to this one list, so the limit of two holds for what they add
        // together.
        std::list<std::string> list;
        std::set<std::string> index;
        ReadOverlayText(t, list);
        ReadIndexListText(t, index, list);
        ColorScheme scheme = DefaultColorScheme();
        ApplyColorSettingsText(t, scheme);
        EXPECT_LE(list.size(), 2u) << t;
    }
}

TEST(ColorTexts, DefaultTextExactAndReadBack)
{
    ColorScheme scheme = DefaultColorScheme();
    EXPECT_EQ(BuildColorSettingsText(scheme), kDefaultColorText);
    // A partial slot list gets the defaults back before it is written.
    ColorScheme partial;
    // Two slots instead of 23 bring back the whole default scheme and not just the slots: the bar
    // width of 9 is lost as well and the text shows 5.
    partial.slots = {"1", "2"};
    partial.barWidth = 9;
    EXPECT_EQ(BuildColorSettingsText(partial), kDefaultColorText);

    ColorScheme changed;
    changed.slots.assign(23, "4227072");
    changed.barWidth = 3;
    changed.lineWidth = 2;
    changed.backColor = kWhite;
    changed.foreColor = 0;
    const std::string written = BuildColorSettingsText(changed);
    // Starts from the defaults, which differ from `changed` in every field, so a field the reader
    // skipped would show up in the text.
    ColorScheme back = DefaultColorScheme();
    const ColorApplyResult r = ApplyColorSettingsText(written, back);
    EXPECT_EQ(r.outcome, ColorApply::Stored);
    EXPECT_TRUE(r.slotsRead);
    EXPECT_EQ(BuildColorSettingsText(back), written);
}

// The slot count decides the outcome: 23 reads the slots, 22 resets the scheme and 24 leaves the
// slots alone. After a good slot list the fields are taken in order for as long as the text lasts,
// and the ones it does not reach keep their values.
TEST(ColorTexts, ApplyingStopsResetsOrKeepsFields)
{
    // Only the bar width after the slots: the rest stays.
    ColorScheme a = DefaultColorScheme();
    a.lineWidth = 4;
    a.backColor = kWhite;
    ColorApplyResult r = ApplyColorSettingsText(SlotsText(23) + "7,", a);
    EXPECT_EQ(r.outcome, ColorApply::Stored);
    EXPECT_TRUE(r.barWidthSet);
    EXPECT_EQ(a.barWidth, 7);
    EXPECT_EQ(a.lineWidth, 4);
    EXPECT_EQ(a.backColor, kWhite);
    EXPECT_EQ(a.foreColor, kWhite);
    EXPECT_EQ(a.slots, std::vector<std::string>(23, "7"));

    // Count 22: the defaults come back and the window's text is cleared.
    ColorScheme b;
    // Every field set here differs from its default, so equal texts afterwards prove a full reset.
    // The values 7,2,0,0 after the slots are not applied either.
    b.slots.assign(23, "1");
    b.barWidth = 9;
    b.foreColor = 0;
    r = ApplyColorSettingsText(SlotsText(22) + "7,2,0,0,", b);
    EXPECT_EQ(r.outcome, ColorApply::Cleared);
    ColorScheme defaults = DefaultColorScheme();
    EXPECT_EQ(BuildColorSettingsText(b), BuildColorSettingsText(defaults));

    // Count 23 with an empty slot: stops there, the slots read so far stay, the widths are untouched.
    ColorScheme c = DefaultColorScheme();
    c.barWidth = 8;
    r = ApplyColorSettingsText("23-1-2--4-5,", c);
    EXPECT_EQ(r.outcome, ColorApply::Stopped);
    EXPECT_FALSE(r.slotsRead);
    // The old 23 slots are gone although the reading broke off, so after Stopped the scheme holds
    // a short slot list. BuildColorSettingsText and OverlayColorOf both have to cope with one.
    EXPECT_EQ(c.slots, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(c.barWidth, 8);

    // Count 24: slots untouched, the text is still the window's.
    ColorScheme d = DefaultColorScheme();
    r = ApplyColorSettingsText(SlotsText(24), d);
    EXPECT_EQ(r.outcome, ColorApply::Stored);
    EXPECT_EQ(d.slots, DefaultColorScheme().slots);
}

TEST(ColorTexts, OverlayColorSlots)
{
    // An overlaid symbol takes the slot of its place in the list, compared without regard to case.
    // An index takes its place in the sorted set plus 5, so $INDU at 8 gets slot 13. A symbol in
    // neither takes the slot after the last listed one: with two listed, slot 2.
    const std::vector<std::string> slots = DefaultColorScheme().slots;
    std::set<std::string> index{"$A1", "$A2", "$A3", "$A4", "$A5", "$A6", "$A7", "$A8", "$INDU"};  // $INDU at 8
    const std::list<std::string> list{"IBM", "MSFT"};
    EXPECT_EQ(OverlayColorOf("ibm", index, list, slots), 255u);            // slot 0
    EXPECT_EQ(OverlayColorOf("MSFT", index, list, slots), 37632u);         // slot 1
    EXPECT_EQ(OverlayColorOf("$INDU", index, list, slots), 8388863u);      // slot 13
    EXPECT_EQ(OverlayColorOf("DELL", index, list, slots), 16711680u);      // slot 2, the next free one
    EXPECT_EQ(OverlayColorOf("DELL", index, {}, slots), 0u);               // no list: no colour

    // Past the slots held: no colour, never a read past the list.
    std::list<std::string> long24;
    for (int i = 0; i < 24; ++i)
        long24.push_back("S" + std::to_string(i));
    // The slots run from 0 to 22, so S22 gets the last colour and S23 gets none.
    EXPECT_EQ(OverlayColorOf("S23", {}, long24, slots), 0u);
    EXPECT_EQ(OverlayColorOf("S22", {}, long24, slots), 3329330u);
    std::set<std::string> index19;
    for (int i = 0; i < 19; ++i)
        index19.insert("$I" + std::to_string(10 + i));
    // Place 18 plus 5 is slot 23, one past the last.
    EXPECT_EQ(OverlayColorOf("$I28", index19, list, slots), 0u);  // set position 18
    // With two slots held, slot 2 for DELL and slot 13 for $INDU are both out of reach, while MSFT
    // still finds slot 1.
    const std::vector<std::string> partial{"255", "37632"};
    EXPECT_EQ(OverlayColorOf("DELL", index, list, partial), 0u);
    EXPECT_EQ(OverlayColorOf("$INDU", index, list, partial), 0u);
    EXPECT_EQ(OverlayColorOf("MSFT", index, list, partial), 37632u);
}

}  // namespace
