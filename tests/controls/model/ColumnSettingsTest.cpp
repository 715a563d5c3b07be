// Column settings text and the columns picker's handling of it.

#include "controls/model/CColumnsPickerModel.h"
#include "controls/model/ColumnSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnSettings, TextRoundTripsExactly)
{
    const char* texts[] = {
        "Symbol,60,Price,50,",          // every column shown: ends with ","
        "Symbol,60,Price,50,Size,0",    // hidden ones follow, nothing after the last
        "Symbol,60,Size,0,Time,0",
        "Symbol,60,Trader ID,-1,Size,0",  // a fixed column keeps its negative width
        ",0",                           // an empty name survives
        "",
    };
    for (const char* text : texts)
        EXPECT_EQ(WriteColumnSettings(ParseColumnSettings(text)), text) << text;
}

TEST(ColumnSettings, ReadingTable)
{
    struct Case {
        const char* text;
        int count;
        std::vector<ColumnSetting> want;
    } cases[] = {
        {"Symbol,60,Price,50,;", -1, {{"Symbol", 60}, {"Price", 50}, {";", 0}}},
        {"Symbol,60,Price,50;", -1, {{"Symbol", 60}, {"Price", 50}}},  // ";" ends the number
        {"Symbol,60", 3, {{"Symbol", 60}, {"", 0}, {"", 0}}},            // fewer pairs than columns
        {"A,x,B,-2", -1, {{"A", 0}, {"B", -2}}},
        {"A,1,B,2,C,3", 2, {{"A", 1}, {"B", 2}}},
        // Widths past any screen are held at the bound rather than wrapped or left unnegatable.
        {"A,-2147483648,B,2147483647,C,4294967297,D,-99999999999999999999", -1,
         {{"A", -kMaxColumnWidth}, {"B", kMaxColumnWidth}, {"C", kMaxColumnWidth}, {"D", -kMaxColumnWidth}}},
        {"A,32767,B,-32767", -1, {{"A", 32767}, {"B", -32767}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColumnSettings(c.text, c.count), c.want) << c.text;
}

std::vector<std::string> Names(const std::vector<ColumnSetting>& columns)
{
    std::vector<std::string> out;
    for (const ColumnSetting& c : columns)
        out.push_back(c.name);
    return out;
}

TEST(ColumnsPickerModel, OpensShowsHidesAndWritesBack)
{
    CColumnsPickerModel m;
    m.Open("Symbol,60,Price,50,Size,0", 3);
    EXPECT_EQ(Names(m.Selected()), (std::vector<std::string>{"Symbol", "Price"}));
    EXPECT_EQ(Names(m.Available()), (std::vector<std::string>{"Size"}));
    EXPECT_EQ(m.Write(), "Symbol,60,Price,50,Size,0");

    EXPECT_FALSE(m.Hide(0));  // "Symbol" stays
    EXPECT_TRUE(m.Hide(1));   // Price goes back with its width
    EXPECT_TRUE(m.Show(0));   // Size: width 0 becomes 71
    EXPECT_TRUE(m.Show(0));   // Price: keeps 50
    EXPECT_EQ(m.Write(), "Symbol,60,Size,71,Price,50,");
    int to = -1;
    EXPECT_EQ(m.Reorder(2, -1, &to), CColumnsPickerModel::Move::Moved);
    EXPECT_EQ(to, 1);
    EXPECT_EQ(m.Reorder(0, -1), CColumnsPickerModel::Move::Unchanged);
    EXPECT_EQ(m.Write(), "Symbol,60,Price,50,Size,71,");

    m.Open("", 3);
    EXPECT_TRUE(m.Selected().empty());
    EXPECT_EQ(m.Write(), "");
}

TEST(ColumnsPickerModel, OptionChainSeriesRules)
{
    CColumnsPickerModel m;
    m.Open("Call Last,50,Series,0,Put Bid,40,Call Bid,0,Put Ask,0", 5);
    EXPECT_EQ(Names(m.Selected()), (std::vector<std::string>{"Call Last", "Series", "Put Bid"}));
    EXPECT_EQ(m.Selected()[1].width, 71);  // a hidden "Series" opens shown
    int placed = -1;
    ASSERT_TRUE(m.Show(0, &placed));        // Call Bid goes just above "Series"
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(Names(m.Selected()), (std::vector<std::string>{"Call Last", "Call Bid", "Series", "Put Bid"}));
    EXPECT_EQ(m.Reorder(2, -1), CColumnsPickerModel::Move::Refused);  // "Series" does not move
    EXPECT_EQ(m.Reorder(1, +1), CColumnsPickerModel::Move::Refused);  // Call stays above
    EXPECT_EQ(m.Reorder(3, -1), CColumnsPickerModel::Move::Refused);  // Put stays below
    EXPECT_EQ(m.Reorder(0, +1), CColumnsPickerModel::Move::Moved);
    EXPECT_FALSE(m.Hide(2));
}

TEST(ColumnsPickerModel, FixedColumnsSurviveOk)
{
    CColumnsPickerModel m;
    m.Open("Trader ID,-1,Account,-3,Symbol,60,Price,50,Size,0", 5);
    EXPECT_TRUE(m.HasFixedColumns());
    EXPECT_EQ(Names(m.Available()), (std::vector<std::string>{"Trader ID", "Account", "Size"}));
    EXPECT_FALSE(m.Show(0));  // fixed columns cannot be shown
    const std::string written = m.Write();
    EXPECT_EQ(written, "Trader ID,-1,Symbol,60,Account,-3,Price,50,Size,0");
    // Opening what OK wrote gives the same picker again.
    CColumnsPickerModel again;
    again.Open(written, 5);
    EXPECT_EQ(again.Write(), written);
    EXPECT_EQ(again.FixedPosition(0), 0);
    EXPECT_EQ(again.FixedPosition(3), 2);

    // A fixed place past the last shown column is still written.
    m.Open("Login,-9,Symbol,60", 2);
    EXPECT_EQ(m.Write(), "Symbol,60,Login,-9,");
}

}  // namespace
