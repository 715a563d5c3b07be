// Symbol classification, commodity symbols, futures months and multicast labels.

#include <gtest/gtest.h>

#include "protocol/SymbolText.h"

// Checks the text rules that sort symbols into kinds and build or read futures names and multicast
// labels. The functions are called straight on text and share no state, so most tests are tables
// of input and expected result. The kinds are not exclusive: "IBM P5" counts as a Nasdaq symbol,
// an option and a symbol with a suffix at once. Functions that fill in strings are also checked
// for what they leave there when they fail.
TEST(SymbolText, Classification) {
    struct Case {
        const char* text;
        bool nasdaq, index, option, whenIssued, prefix, suffix;
    };
    const Case cases[] = {
        {"MSFT", true, false, false, false, false, false},
        {"IBM", false, false, false, false, false, false},
        {"BRK.A", false, false, false, false, false, true},
        {"ABCD.W", false, false, false, false, false, true},
        {"$SPX", false, true, false, false, false, false},
        {"$COMPX", false, true, false, false, false, false},
        {"IBM P5", true, false, true, false, false, true},
        {"IBM PX C5", true, false, false, false, false, true},  // " P" then a letter decides: no option
        {"IBM C12", true, false, true, false, false, true},
        {"ABC-V", true, false, false, true, false, false},
        {"ABC-T", true, false, false, true, false, false},
        {"soxabc", true, false, false, false, true, false},
        {"ZVZZT", true, false, false, false, true, false},
        {"ZVZZ", true, false, false, false, false, false},
        {"  MSFT  ", true, false, false, false, false, false},
        {"", false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNasdaqSymbol(c.text), c.nasdaq) << c.text;
        EXPECT_EQ(IsIndexSymbol(c.text), c.index) << c.text;
        EXPECT_EQ(IsOptionSymbol(c.text), c.option) << c.text;
        EXPECT_EQ(IsWhenIssuedSymbol(c.text), c.whenIssued) << c.text;
        EXPECT_EQ(MatchesSymbolPrefixTable(c.text), c.prefix) << c.text;
        EXPECT_EQ(IsSymbolWithSuffix(c.text), c.suffix) << c.text;
    }
    // The slash has to come first: a digit in front of it, as in "1/4", is enough to fail.
    EXPECT_TRUE(IsFractionText("/4"));
    EXPECT_FALSE(IsFractionText("1/4"));
    // The list can only be looped over because the seven functions have the same signature; each
    // must answer false for a null pointer.
    for (auto fn : {IsNasdaqSymbol, IsIndexSymbol, IsFractionText, IsOptionSymbol, IsWhenIssuedSymbol,
                    MatchesSymbolPrefixTable, IsSymbolWithSuffix})
        EXPECT_FALSE(fn(nullptr));
}

// The result is the root, an underscore, the contract and one exchange letter. "MAR 5" on CME
// becomes H for March, 5 for the year and C, giving ES_H5C. Text that is no month, such as SPREAD,
// goes in as it stands, and both halves of "MAR 5/JUN 5" are converted.
TEST(SymbolText, CommoditySymbols) {
    struct Case {
        const char* root;
        const char* contract;
        const char* exchange;
        bool ok;
        const char* result;
    };
    const Case cases[] = {
        {"ES", "MAR 5", "CME", true, "ES_H5C"},
        {"ZB", "DEC 9", "CMECBT", true, "ZB_Z9B"},
        {"CL", "SPREAD", "NYBOT", true, "CL_SPREADN"},
        {"ES", "MAR 5", "cme", false, "unchanged"},
        {"ES", "MAR 5", "CBOT", false, "unchanged"},
        {"ES", "MAR", "CME", true, "ES_HC"},  // no year digit: nothing read past the text
        {"ES", "MAR 5/JUN 5", "EUREX", true, "ES_H5/M5E"},
    };
    for (const Case& c : cases) {
        // A preset value shows that a refused exchange leaves the caller's string alone.
        std::string result = "unchanged";
        EXPECT_EQ(BuildCommoditySymbol(c.root, c.contract, c.exchange, result), c.ok) << c.contract;
        EXPECT_EQ(result, c.result) << c.contract << " " << c.exchange;
    }
    // The whole name decides: XEUREX contains EUREX, yet gets its own letter and not E.
    EXPECT_EQ(GetFuturesExchangeCode("XEUREX"), 'X');
    EXPECT_EQ(GetFuturesExchangeCode("ECBOT"), 'T');
    EXPECT_EQ(GetFuturesExchangeCode(nullptr), 0);
}

// Number and name are both input and output: the one that is empty is filled from the other.
TEST(SymbolText, FuturesMonths) {
    std::string number, name = "MAR 5";
    EXPECT_TRUE(IsValidFuturesMonth(number, name));
    EXPECT_EQ(number, "03");
    number = "07";
    name.clear();
    EXPECT_TRUE(IsValidFuturesMonth(number, name));
    EXPECT_EQ(name, "JUL");
    // The name still holds JUL from the step before, but a number that is set takes precedence.
    // Its first two characters, 13, replace the name although no such month exists and the call
    // fails.
    number = "13x";
    EXPECT_FALSE(IsValidFuturesMonth(number, name));
    EXPECT_EQ(name, "13");
    number.clear();
    name.clear();
    EXPECT_FALSE(IsValidFuturesMonth(number, name));
    name = "XYZ";
    EXPECT_FALSE(IsValidFuturesMonth(number, name));
}

TEST(SymbolText, GroupLabels) {
    EXPECT_EQ(BuildGroupName("MSFT", true, 0), "_@MSFT");
    EXPECT_EQ(BuildGroupName("MSFT", false, 0), "_?MSFT");
    EXPECT_EQ(BuildGroupName("G1", true, 59), "N@G1");
    EXPECT_EQ(BuildGroupName("G1", false, 65), "G?G1");
    // The label is cut, not refused: of 21 letters the first 17 remain after the two leading
    // characters, 19 in all.
    EXPECT_EQ(BuildGroupName("ABCDEFGHIJKLMNOPQRSTU", true, 0), "_@ABCDEFGHIJKLMNOPQ");
}
