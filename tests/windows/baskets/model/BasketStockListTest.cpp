// A symbol-list file as basket rows, and the colour list of the basket grids with its fallbacks.

#include <gtest/gtest.h>

#include "windows/common/model/GridColors.h"
#include "windows/common/model/StockListFile.h"

using namespace stocklist;

namespace {

// The basket order entry's rules: no labels, and a repeat is a row again.
STOCK_LIST ReadBasketRows(std::string_view text)
{
    return ReadStockList(SymbolListFile::Parse(text), {false, true});
}

}  // namespace

TEST(BasketStockList, LinesBecomeUpperCaseSymbolsAndEmptyLinesAreReported)
{
    struct Case {
        const char* text;
        std::vector<std::string> symbols;
        std::vector<int> bad;
    };
    const Case cases[] = {
        {"ibm\r\n msft \r\n\r\nGE\r\n", {"IBM", "MSFT", "GE"}, {3}},
        {"ibm\n msft \n\nGE", {"IBM", "MSFT", "GE"}, {3}},
        {"", {}, {}},
        {"\n\t\nIBM\nIBM\n", {"IBM", "IBM"}, {1, 2}},  // a repeat stays: the window keeps one row
        {"IBM\n*TECH*\nGE\n\x01\xFF\n", {"IBM", "GE"}, {2, 4}},  // no label, no garbage in a basket
    };
    for (const Case& c : cases) {
        const STOCK_LIST list = ReadBasketRows(c.text);
        EXPECT_EQ(list.rows, c.symbols) << c.text;
        EXPECT_EQ(list.badLines, c.bad) << c.text;
    }
    const STOCK_LIST foreign = ReadBasketRows("IBM,10.00,0,0,x\nGE,1,2,0,\nA\n");
    EXPECT_EQ(foreign.read.refused, 2u);
    EXPECT_FALSE(foreign.read.IsList());
}

TEST(BasketStockList, ColourListsTakeTheFallbacksForMissingEntries)
{
    struct Case {
        const char* text;
        bool eighth;
        const char* written;  // the colours formatted again
    };
    const Case cases[] = {
        {"1,2,3,4,5,6,7", false, "1,2,3,4,5,6,7,16777215"},
        {"1,2,3,4,5,6,7,8", true, "1,2,3,4,5,6,7,8"},
        {"1,,3", false, "1,16777215,3,8388608,32768,16777215,255,16777215"},
        {"1,2,3,4,5,6,7,", false, "1,2,3,4,5,6,7,16777215"},
    };
    for (const Case& c : cases) {
        GRID_COLORS colors;  // the fallbacks (the caller puts the system's selection colours in 3 and 4)
        EXPECT_EQ(ParseGridColorList(c.text, colors), c.eighth) << c.text;
        EXPECT_EQ(FormatGridColors(colors), c.written) << c.text;
    }
}
