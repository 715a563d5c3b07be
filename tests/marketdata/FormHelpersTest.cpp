/*
 * Checks the small form helpers for number texts, list splitting, sign colours and execution
 * order, mostly through tables of inputs and expected results. The helpers are called directly
 * with plain values, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "marketdata/FormHelpers.h"
#include "protocol/OrderRecords.h"

TEST(FormHelpers, NumberTexts)
{
    EXPECT_EQ(GetPriceFormat(1), "%.2f");
    EXPECT_EQ(GetPriceFormat(5), "%.2f");
    EXPECT_EQ(GetPriceFormat(3), "%.3f");
    EXPECT_EQ(GetPriceFormat(4), "%.4f");

    struct Round { double x; int n; double r; };
    // A positive n rounds left of the decimal point and a negative one right of it: 1234.5 with 2
    // gives 1200, 0.125 with -2 gives 0.13. Halves go away from zero, so -1250 becomes -1300.
    for (const Round& c : {Round{1234.5, 2, 1200}, Round{-1250, 2, -1300}, Round{2.5, 0, 3}, Round{-2.5, 0, -3},
                           Round{0.125, -2, 0.13}})
        EXPECT_DOUBLE_EQ(RoundToPowerOf10(c.x, c.n), c.r) << c.x << " " << c.n;

    struct Add { const char* a; const char* b; bool commas; const char* sum; };
    // A text without digits counts as 0 once both sides are non-empty, as with the lone comma.
    const Add adds[] = {
        {"1,200", "300", true, "1,500"},
        {"1,200", "300", false, "1500"},
        {"", "", true, "0"},
        {"", "7", false, "7"},
        {"1,2", "", false, "1,2"},       // one empty: the other as passed
        {",", "5", false, "5"},
        {",", ",", false, "0"},
        {"5", "-5", false, "0"},
        {"0", "12", false, "12"},
    };
    for (const auto& c : adds)
        EXPECT_EQ(AddNumberTexts(c.a, c.b, c.commas), c.sum) << c.a << " + " << c.b;

    float price = -1;
    EXPECT_TRUE(ParsePriceText("10 1/4", price));
    EXPECT_FLOAT_EQ(price, 10.25f);
    EXPECT_TRUE(ParsePriceText("10.25", price));
    EXPECT_FLOAT_EQ(price, 10.25f);
    EXPECT_TRUE(ParsePriceText("abc.", price));
    EXPECT_FLOAT_EQ(price, 0.0f);
    // A recognisable starting value, so the check below shows that it was left alone.
    price = 3;
    EXPECT_TRUE(ParsePriceText("1/0", price));  // the fraction reader refuses; the price stays
    EXPECT_FLOAT_EQ(price, 3.0f);
}

TEST(FormHelpers, SplitJoinAndBasketNames)
{
    using V = std::vector<std::string>;
    // A piece counts only when a separator ends it, so the unterminated c is lost here and kept in
    // the next line.
    EXPECT_EQ(SplitStdString("a~b~c", "~"), (V{"a", "b"}));
    EXPECT_EQ(SplitStdString("a~b~c~", "~"), (V{"a", "b", "c"}));
    EXPECT_EQ(SplitStdString("|x||", "|"), (V{"", "x", ""}));
    EXPECT_EQ(SplitStdString("abc", "~"), V{});
    EXPECT_EQ(JoinWithBang("a", "b"), "a!b");

    using L = std::list<std::string>;
    EXPECT_EQ(GetBasketNames({}), L{});
    // An empty name is skipped, and a name containing a comma yields one entry for each part.
    EXPECT_EQ(GetBasketNames({"Tech", "", "X,Y", "Banks"}), (L{"Tech", "X", "Y", "Banks"}));
}

TEST(FormHelpers, SignColoursAndExecutionOrder)
{
    struct Row { int v; COLORREF text; COLORREF back; };
    // The background colours differ from white by a unit or two of blue, so they look alike but
    // still compare as different.
    for (const Row& r : {Row{5, RGB(0, 128, 0), RGB(255, 255, 254)}, Row{-1, RGB(255, 0, 0), RGB(255, 255, 253)},
                         Row{0, RGB(0, 0, 0), RGB(255, 255, 255)}}) {
        EXPECT_EQ(GetSignTextColor(r.v), r.text);
        EXPECT_EQ(GetSignBackColor(r.v), r.back);
        // Halving makes -1 into -0.5, which would lose its sign if the helper cut it to a whole
        // number.
        EXPECT_EQ(GetSignTextColorFloat(r.v * 0.5f), r.text);
        EXPECT_EQ(GetSignBackColorFloat(r.v * 0.5f), r.back);
    }
    EXPECT_EQ(GetSignTextColorFloat(0.001f), RGB(0, 128, 0));

    CMsgExecution a, b;
    a.time = 100;
    b.time = 101;
    EXPECT_TRUE(IsExecutionEarlier(a, b));
    EXPECT_FALSE(IsExecutionEarlier(b, a));
    // The comparison is strict, as sorting needs: equal times are not earlier in either direction.
    EXPECT_FALSE(IsExecutionEarlier(a, a));
}
