// The grid windows' Qt-free rules: the ";"-section codec of the settings text, the colour section, the
// shared sort order and the row index.

#include <gtest/gtest.h>

#include "windows/common/model/CRowKeyIndex.h"
#include "windows/common/model/GridCellOrder.h"
#include "windows/common/model/GridColors.h"
#include "windows/common/model/SettingsSections.h"

namespace {

// A section counts only once its closing semicolon is present, and indexes start at zero. In the
// eight-section text index 7 is the last "0", while index 8 lies past the end and reads as empty,
// so a caller cannot tell a missing section from a blank one.
TEST(SettingsSections, ReadAndReplace)
{
    struct Case {
        std::string text;
        int index;
        std::string expected;
    };
    const Case reads[] = {
        {"Symbol,60;1,2;-1;0;1;1;1;0;", 0, "Symbol,60"}, {"Symbol,60;1,2;-1;0;1;1;1;0;", 2, "-1"},
        {"Symbol,60;1,2;-1;0;1;1;1;0;", 7, "0"},         {"Symbol,60;1,2;-1;0;1;1;1;0;", 8, ""},
        {"a;b", 1, ""} /* an unended section reads empty */, {"", 0, ""}, {";;x;", 2, "x"},
    };
    for (const Case& c : reads)
        EXPECT_EQ(GetSettingsSection(c.text, c.index), c.expected) << c.text << " #" << c.index;

    EXPECT_EQ(ReplaceSettingsSection("a;b;c;", 1, "B"), "a;B;c;");
    // An empty value blanks the section but keeps its semicolon, so later sections keep their
    // indexes.
    EXPECT_EQ(ReplaceSettingsSection("a;b;c;", 2, ""), "a;b;;");
    EXPECT_EQ(ReplaceSettingsSection("", 2, "1"), ";;1;") << "missing sections are added empty";
    // Written in order 0..7 into an empty text, the sections follow one another.
    std::string text;
    const char* values[] = {"Symbol,60", "0,1", "-1", "1", "1", "1", "1", "1"};
    // Each pass feeds the previous result back in, so section i is appended right behind the i
    // sections already there, with no padding.
    for (int i = 0; i < 8; ++i)
        text = ReplaceSettingsSection(text, i, values[i]);
    EXPECT_EQ(text, "Symbol,60;0,1;-1;1;1;1;1;1;");
}

TEST(GridColors, ParseAndFormat)
{
    GRID_COLORS c;
    // The return value is the number of fields taken; with none, the struct keeps the defaults
    // that the next line spells out.
    EXPECT_EQ(ParseGridColors("", c), 0);
    EXPECT_EQ(FormatGridColors(c), "0,16777215,16777215,8388608,32768,16777215,255,16777215");
    // Seven values keep the default down background.
    GRID_COLORS seven;
    EXPECT_EQ(ParseGridColors("1,2,3,4,5,6,7", seven), 7);
    EXPECT_EQ(seven.downText, 7u);
    EXPECT_EQ(seven.downBack, 0xFFFFFFu);
    // Formatting writes all eight colours even when fewer were read, so a seven-value text grows
    // to eight once it is saved.
    EXPECT_EQ(FormatGridColors(seven), "1,2,3,4,5,6,7,16777215");
    GRID_COLORS all;
    EXPECT_EQ(ParseGridColors("9,8,7,6,5,4,3,2,1", all), 8) << "an extra field is ignored";
    EXPECT_EQ(FormatGridColors(all), "9,8,7,6,5,4,3,2");
}

// The grid negates the result for a descending sort, so the comparison flips its answer for
// empties beforehand: "" against "5" gives -1 descending, which negates to 1 and still puts the
// empty cell last.
TEST(GridCellOrder, EmptiesLastBothWaysAndNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        bool numeric;
        bool ascending;
        int expected;
    };
    // The numeric flag decides the order of "1,200" and "999": as numbers the comma is dropped and
    // 1200 is larger, as text '1' sorts before '9'. Trailing letters do not count in a number, so
    // "12abc" equals "12".
    const Case cases[] = {
        {"", "5", true, true, 1},          {"5", "", true, true, -1},
        {"", "5", true, false, -1},        {"5", "", true, false, 1},  // negated by the grid: still last
        {"", "", true, true, 0},           {"", "", false, false, 0},
        {"1,200", "999", true, true, 1},   {"999", "1,200", true, true, -1},
        {"-1,000", "-999", true, true, -1}, {"12abc", "12", true, true, 0},
        {"1,200", "999", false, true, -1} /* as text */, {"09:30:00", "15:45:00", false, true, -1},
        {"ABC", "ABC", false, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareGridCellTexts(c.a, c.b, c.numeric, c.ascending), c.expected)
            << "'" << c.a << "' vs '" << c.b << "' numeric " << c.numeric << " ascending " << c.ascending;
    EXPECT_DOUBLE_EQ(GridCellNumber("1,234,567.5"), 1234567.5);
}

TEST(RowKeyIndex, FollowsRowsThroughRebuilds)
{
    CRowKeyIndex index;
    index.Set("IBM", 1);
    index.Set("MSFT", 2);
    EXPECT_EQ(index.Find("MSFT"), 2);
    EXPECT_EQ(index.Find("msft"), -1) << "keys are case-sensitive";
    // The position in the vector becomes the row number. Empty keys use up a position but are not
    // stored, so MSFT is row 1, IBM moves from row 1 to row 2, and the size is 2, not 4.
    index.Rebuild({"", "MSFT", "IBM", ""});
    EXPECT_EQ(index.Find("IBM"), 2);
    EXPECT_EQ(index.Find("MSFT"), 1);
    EXPECT_EQ(index.Size(), 2u);
    index.Clear();
    EXPECT_EQ(index.Find("IBM"), -1);
}

}  // namespace
