#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/PriceText.h"

namespace {

struct FormatCase {
    double value;
    bool decimalsMode;
    bool useDecimals;
    bool showPlus;
    int decimals;
    bool thousands;
    const char* text;
};

constexpr bool DEC = true, INT = false;

const FormatCase kFormatCases[] = {
    // Zero is "0" whatever the flags, negative zero too.
    {0.0, DEC, true, true, 4, true, "0"},
    {-0.0, DEC, true, false, 2, false, "0"},
    {0.0, INT, false, true, 0, true, "0"},
    // Cut, not rounded; the nudge brings float-held prices back to their decimal value.
    {static_cast<double>(1.13f), DEC, true, false, 2, true, "1.13"},
    {1.129, DEC, true, false, 2, true, "1.12"},
    {static_cast<double>(1.005f), DEC, true, false, 2, false, "1.00"},
    {static_cast<double>(0.1f), DEC, true, false, 4, false, "0.1000"},
    // Decimals 1 to 4; anything else with use-decimals set gives 1; use-decimals clear gives 2.
    {12.3456, DEC, true, false, 1, false, "12.3"},
    {12.3456, DEC, true, false, 2, false, "12.34"},
    {12.3456, DEC, true, false, 3, false, "12.345"},
    {12.3456, DEC, true, false, 4, false, "12.3456"},
    {2.57, DEC, true, false, 0, false, "2.5"},
    {2.57, DEC, true, false, 5, false, "2.5"},
    {2.57, DEC, true, false, -1, false, "2.5"},
    {2.57, DEC, false, false, 4, false, "2.57"},
    // Thousands separators, only between integer digits.
    {1234567.5, DEC, true, false, 2, true, "1,234,567.50"},
    {1234567.5, DEC, true, false, 2, false, "1234567.50"},
    {123456.25, DEC, true, false, 2, true, "123,456.25"},
    {999.99, DEC, true, false, 2, true, "999.99"},
    {-1234567.891, DEC, true, false, 3, true, "-1,234,567.891"},
    {123456789012.34, DEC, true, false, 2, true, "123,456,789,012.34"},
    // Float-held prices above a few hundred show the cent they were given, not one below; a true
    // double just under the cent is still cut.
    {static_cast<double>(512.47f), DEC, true, false, 2, false, "512.47"},
    {static_cast<double>(-4567.89f), DEC, true, false, 2, true, "-4,567.89"},
    {static_cast<double>(19999.99f), DEC, true, false, 2, false, "19999.99"},
    {512.4699, DEC, true, false, 2, false, "512.46"},
    {static_cast<double>(20000.0f), DEC, true, false, 4, false, "20000.0000"},
    // Small magnitudes keep one integer digit and their sign.
    {0.05, DEC, true, false, 4, false, "0.0500"},
    {0.000001, DEC, true, false, 2, false, "0.00"},
    {-0.000001, DEC, true, false, 2, false, "-0.00"},
    {0.000001, DEC, true, true, 2, false, "+0.00"},
    {-0.25, DEC, true, true, 2, false, "-0.25"},
    // Plus only for positive values.
    {2.5, DEC, true, true, 2, false, "+2.50"},
    {-2.5, DEC, true, true, 2, false, "-2.50"},
    // Integer mode: truncated toward zero, no nudge.
    {1234, INT, false, false, 0, true, "1,234"},
    {-1234.9, INT, false, false, 0, true, "-1,234"},
    {999, INT, false, false, 0, true, "999"},
    {1000, INT, false, false, 0, true, "1,000"},
    {1234567, INT, false, false, 0, false, "1234567"},
    {-0.4, INT, false, false, 0, true, "-0"},
    {0.4, INT, false, false, 0, true, "0"},
    {5, INT, false, true, 0, true, "+5"},
    {9.0e18, INT, false, false, 0, true, "9,000,000,000,000,000,000"},
    // Beyond the 64-bit range and non-numbers still give readable text.
    {1e19, INT, false, false, 0, true, "10,000,000,000,000,000,000"},
    {-1e19, DEC, true, false, 2, false, "-10000000000000000000.00"},
    {NAN, DEC, true, false, 2, true, "NaN"},
    {-INFINITY, DEC, true, false, 2, true, "-Inf"},
};

}  // namespace

TEST(FormatNumber, TableOfCases)
{
    std::string text = "previous contents";
    for (const FormatCase& c : kFormatCases) {
        FormatNumber(c.value, text, c.decimalsMode, c.useDecimals, c.showPlus, c.decimals, c.thousands);
        EXPECT_EQ(text, c.text) << "value " << c.value << (c.decimalsMode ? " decimals " : " integer ") << c.decimals
                                << (c.useDecimals ? " use" : "") << (c.showPlus ? " plus" : "")
                                << (c.thousands ? " thousands" : "");
    }
}

TEST(FormatNumber, EveryCentHeldAsAFloatReadsBackAsTyped)
{
    std::string text;
    char expected[32];
    int wrong = 0;
    for (int cents = 1; cents <= 2000000 && wrong < 5; cents += 7) {
        const float price = static_cast<float>(cents / 100.0);
        FormatNumber(price, text, true, true, false, 2, false);
        std::snprintf(expected, sizeof expected, "%d.%02d", cents / 100, cents % 100);
        if (text != expected) {
            ADD_FAILURE() << expected << " shows as " << text;
            ++wrong;
        }
    }
}

// Money is rounded to the cent, never cut: sums whose binary value lands just below the cent, halves held
// a hair short of the half, and losses, each as a trader reads them.
TEST(FormatMoney, RoundsToTheCentWhereTheBinaryValueLandsBelowIt)
{
    const double msft = (PriceValue(439.25f) - PriceValue(439.58f)) * 100;
    const double intc = (PriceValue(10.07f) - PriceValue(10.10f)) * 100;
    struct MoneyCase {
        double value;
        int decimals;
        bool showPlus;
        const char* text;
    } const cases[] = {
        {(439.25f - 439.58f) * 100.0, 2, false, "-33.00"},   // worked out in floats: -32.9986...
        {msft, 2, false, "-33.00"},
        {intc, 2, false, "-3.00"},
        {msft * 100, 2, false, "-3,300.00"},                  // 10,000 shares: the float error would be 13 cents
        {(10.10 - 10.07) * 100, 2, true, "+3.00"},           // 2.99999999999998
        {0.29, 2, false, "0.29"},
        {1.005, 2, false, "1.01"},                            // held as 1.00499999...: a half all the same
        {-1.005, 2, false, "-1.01"},
        {32.995, 2, false, "33.00"},
        {0.004, 2, false, "0"},
        {-0.004, 2, false, "0"},
        {0.0, 2, false, "0"},
        {1234567.891, 2, false, "1,234,567.89"},
        {10.0833333, 4, false, "10.0833"},
        {-2.675, 7, false, "-2.68"},                          // decimals out of range: 2
    };
    std::string text;
    for (const MoneyCase& c : cases) {
        FormatMoney(c.value, text, c.decimals, c.showPlus, true);
        EXPECT_EQ(text, c.text) << "value " << c.value << " decimals " << c.decimals;
    }
    // Where FormatNumber cuts the same value a cent short.
    FormatNumber((439.25f - 439.58f) * 100.0, text, true, true, false, 2, true);
    EXPECT_EQ(text, "-32.99");
    EXPECT_EQ(RoundMoney(msft), -33.0);
    EXPECT_TRUE(std::isnan(RoundMoney(std::nan(""))));
    // Whole units (figures shown in dollars): halves away from zero, a loss rounded as a gain is.
    const struct {
        double value;
        double whole;
    } wholes[] = {{0.5, 1}, {-0.5, -1}, {-0.7, -1}, {-1234.6, -1235}, {1234.4, 1234}, {-2500, -2500},
                  {static_cast<float>(105.995), 106}, {static_cast<float>(59.99999), 60}, {0.49, 0}};
    for (const auto& w : wholes)
        EXPECT_EQ(RoundMoney(w.value, 0), w.whole) << w.value;
}

TEST(ParseFractionPrice, TableOfCases)
{
    const struct {
        const char* text;
        bool ok;
        float price;  // when ok
    } cases[] = {
        {"12.34", true, static_cast<float>(12.34 + 0.00001)},
        {"0", true, static_cast<float>(-0.00001)},  // a number, nudged like any other
        {"12abc", true, static_cast<float>(12.0 + 0.00001)},
        {"-1.5", true, static_cast<float>(-1.5 - 0.00001)},
        {"3/4", true, 0.75f},
        {"-3/4", true, -0.75f},
        {"12 1/4", true, 12.25f},
        {"-12 1/4", true, -12.25f},
        {"3/4 ", true, 0.75f},     // a blank after the fraction is no whole part
        {"  5 3/8", true, 5.375f},
        {"1/0", false, 0},
        {"1/", false, 0},
        {"1/x", false, 0},
        // No number where the price should be: not a price (not a tiny negative one).
        {"", false, 0},
        {"abc", false, 0},
        {"   ", false, 0},
        {"x/4", false, 0},
        {"12 /4", false, 0},
        // Longer than any price field: refused rather than cut to another number.
        {"1234567890123456789012345678901234567890123456789012345678901234", false, 0},
        {"000000000000000000000000000000000000000000000000000000000001.50", true,
         static_cast<float>(1.5 + 0.00001)},
    };
    for (const auto& c : cases) {
        float price = 99.0f;
        EXPECT_EQ(ParseFractionPrice(c.text, price), c.ok) << '"' << c.text << '"';
        if (c.ok)
            EXPECT_EQ(price, c.price) << '"' << c.text << '"';
        else
            EXPECT_EQ(price, 99.0f) << "output untouched on failure: \"" << c.text << '"';
    }
    float price = 1.0f;
    EXPECT_FALSE(ParseFractionPrice(nullptr, price));
}

TEST(FormatThousands, TableOfCases)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"1234.5678", "1,234.5678"}, {"1234567", "1,234,567"}, {"123456", "123,456"}, {"1234", "1,234"},
        {"123.45", "123.45"},        {"-123.45", "-123.45"},   {"-1234", "-1,234"},   {"-1234.5", "-1,234.5"},
        {"-123456.7", "-123,456.7"}, {"1,234", "1,234"},       {".5", ".5"},          {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatThousands(c.in), c.out) << c.in;
}

TEST(PriceHelpers, RoundToDecimalsAndSubPenny)
{
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.236, 2), 1.24);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.234, 2), 1.23);
    EXPECT_DOUBLE_EQ(RoundToDecimals(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(RoundToDecimals(12.5, 0), 13.0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(98765.4321, 3), 98765.432);

    const struct {
        const char* text;
        bool subPennyEmpty;
    } cases[] = {{"12.3400", true}, {"12.3456", false}, {"12.34", false}, {"12", false},
                 {"0.0000", true},  {"12.340", false},  {"12.3401", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsSubPennyPrice(c.text), c.subPennyEmpty) << c.text;
}
