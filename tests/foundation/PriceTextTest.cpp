#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/PriceText.h"
#include "foundation/TypedNumber.h"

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
    // A float is a price: the decimal of fewest places that reads back as it, written at the wanted
    // decimals, so the float's error never shows and every decimal the window shows is written; a price
    // the decimals cannot hold is cut.
    {static_cast<double>(4096.07f), DEC, true, false, 4, true, "4,096.0700"},
    {static_cast<double>(4096.07f), DEC, true, false, 2, true, "4,096.07"},
    {static_cast<double>(4096.07f), DEC, true, false, 3, false, "4096.070"},
    {static_cast<double>(1234.56f), DEC, true, false, 4, true, "1,234.5600"},
    {static_cast<double>(12.5f), DEC, true, false, 4, true, "12.5000"},
    {static_cast<double>(25.5f), DEC, true, false, 4, false, "25.5000"},
    {static_cast<double>(12.345f), DEC, true, false, 4, true, "12.3450"},
    {static_cast<double>(0.0001f), DEC, true, false, 4, true, "0.0001"},
    {static_cast<double>(-0.25f), DEC, true, true, 4, true, "-0.2500"},
    {static_cast<double>(2.5f), DEC, true, true, 3, true, "+2.500"},
    {static_cast<double>(1.5f), DEC, true, false, 1, true, "1.5"},
    {static_cast<double>(12.3456f), DEC, true, false, 2, true, "12.34"},
    {static_cast<double>(12.3456f), DEC, true, false, 3, true, "12.345"},
    {static_cast<double>(1023.9999f), DEC, true, false, 2, true, "1,023.99"},   // cut, never raised to 1,024.00
    {static_cast<double>(0.00001f), DEC, true, false, 4, true, "0.0000"},
    {static_cast<double>(16777216.0f), DEC, true, false, 4, true, "16,777,216.0000"},
    {static_cast<double>(4096.07f), DEC, false, false, 4, true, "4,096.07"},
    // Above 2^17 a float covers more than a cent: its nearest cent, where the cut would take the one below.
    {static_cast<double>(200000.01f), DEC, true, false, 2, true, "200,000.02"},
    // Past 2^20 a float steps by more than a tenth: a price held exactly keeps its cents, never the
    // tenth that also reads back as it ("1,234,567.80").
    {static_cast<double>(1234567.75f), DEC, true, false, 2, true, "1,234,567.75"},
    {static_cast<double>(1234567.75f), DEC, true, false, 4, true, "1,234,567.7500"},
    // A double that no float holds is no price: its decimals are all written.
    {4096.07, DEC, true, false, 4, true, "4,096.0700"},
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

namespace {

// The typed text a price table expects, written from the typed number's integer digits, apart from the
// formatter: `scaled` is the price times 10^`decimals`; "," between groups of three integer digits.
std::string TypedText(long scaled, int decimals, bool thousands = true)
{
    char buffer[40];
    char* p = buffer + sizeof buffer;
    for (int i = decimals; i > 0; --i, scaled /= 10)
        *--p = static_cast<char>('0' + scaled % 10);
    *--p = '.';
    int group = 0;
    do {
        if (group++ == 3) {
            if (thousands)
                *--p = ',';
            group = 1;
        }
        *--p = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
    } while (scaled != 0);
    return std::string(p, static_cast<size_t>(buffer + sizeof buffer - p));
}

// `scaled` (a price times 10^`decimals`) at `window` decimals: zeros added, or the digits past them cut.
long AtDecimals(long scaled, int decimals, int window)
{
    for (int i = decimals; i < window; ++i)
        scaled *= 10;
    for (int i = window; i < decimals; ++i)
        scaled /= 10;
    return scaled;
}

// Every price in [1, last] at `decimals` decimals, held as the record's float (the nearest one, as the
// typed-number rule takes the text; every 97th checked against that rule), shown in windows of 2 and 4
// decimals (and 3, every 7th): the typed digits at the window's decimals, every one written, zeros
// added where the window shows more ("4,096.0700" at four) and the rest cut where it shows fewer
// ("1,023.99" for 1,023.9999 at two, never "1,024.00"). Every 13th is also held as ParseFractionPrice
// takes it (the reader of older fields, which nudges the text) and shows the same.
void ExpectEveryPriceShowsAsTyped(long last, int decimals)
{
    static const double kPowers[] = {1, 10, 100, 1000, 10000};
    const NUMBER_FIELD field = PriceField("Limit Price");
    std::string text;
    int wrong = 0;
    for (long scaled = 1; scaled <= last && wrong < 5; ++scaled) {
        const float held = static_cast<float>(static_cast<double>(scaled) / kPowers[decimals]);
        const std::string typed = TypedText(scaled, decimals);
        if (scaled % 97 == 0) {
            const TYPED_NUMBER taken = ReadTypedNumber(typed, field);
            ASSERT_TRUE(taken.Taken() && taken.value == static_cast<double>(held)) << typed;
        }
        float parsed = held;
        const bool alsoParsed = scaled % 13 == 0 && ParseFractionPrice(TypedText(scaled, decimals, false).c_str(), parsed);
        for (int window = 2; window <= 4; ++window) {
            if (window == 3 && scaled % 7 != 0)
                continue;
            const std::string expected = TypedText(AtDecimals(scaled, decimals, window), window);
            FormatNumber(held, text, true, true, false, window, true);
            if (text != expected && ++wrong <= 5)
                ADD_FAILURE() << typed << " at " << window << " decimals shows as " << text << ", not " << expected;
            if (alsoParsed) {
                FormatNumber(parsed, text, true, true, false, window, true);
                if (text != expected && ++wrong <= 5)
                    ADD_FAILURE() << typed << " read by ParseFractionPrice, at " << window << " decimals, shows as "
                                  << text << ", not " << expected;
            }
        }
    }
}

}  // namespace

TEST(FormatNumber, EveryCentHeldAsAFloatReadsBackAsTyped)
{
    ExpectEveryPriceShowsAsTyped(10000000, 2);  // 0.01 .. 100,000.00
}

TEST(FormatNumber, EveryFourDecimalPriceHeldAsAFloatReadsBackAsTyped)
{
    ExpectEveryPriceShowsAsTyped(10239999, 4);  // 0.0001 .. 1,023.9999
}

// Negative price differences and the plus sign go round the same rule.
TEST(FormatNumber, SignedFloatPricesShowAsTyped)
{
    std::string text;
    for (long cents = 1; cents <= 2000000; cents += 7) {
        const float held = static_cast<float>(-static_cast<double>(cents) / 100.0);
        FormatNumber(held, text, true, true, true, 4, true);
        ASSERT_EQ(text, "-" + TypedText(cents * 100, 4));
        FormatNumber(-held, text, true, true, true, 4, true);
        ASSERT_EQ(text, "+" + TypedText(cents * 100, 4));
    }
}

// Texts whose readers count on every decimal keep them: the fixed form, and money whatever it is held in.
TEST(FormatNumber, FixedFormAndMoneyKeepEveryDecimal)
{
    std::string text;
    FormatNumberFixed(4096.07f, text, true, true, false, 4, true);
    EXPECT_EQ(text, "4,096.0698");
    FormatNumberFixed(12.5f, text, true, true, false, 4, false);
    EXPECT_EQ(text, "12.5000");
    FormatNumberFixed(1234.9f, text, false, false, false, 0, true);
    EXPECT_EQ(text, "1,234");
    FormatMoney(25.0, text, 4, false, true);
    EXPECT_EQ(text, "25.0000");
    FormatMoney(1234.5f, text, 4, true, true);
    EXPECT_EQ(text, "+1,234.5000");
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
