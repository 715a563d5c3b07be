#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/TypedNumber.h"

namespace {

const std::string kTenThousandNines(10000, '9');

struct Case {
    const char* kind;
    NUMBER_FIELD field;
    std::string text;
    bool taken;
    double value;  // when taken
};

std::vector<Case> Cases()
{
    const NUMBER_FIELD price = PriceField("Limit Price");
    const NUMBER_FIELD offset = SignedPriceField("Offset");
    const NUMBER_FIELD shares = SharesField("Size");
    const NUMBER_FIELD money = MoneyField("Amount");
    const NUMBER_FIELD percent = PercentField("Percent");
    std::vector<Case> cases;
    // The texts every kind refuses.
    for (const auto& [kind, field] : std::vector<std::pair<const char*, NUMBER_FIELD>>{
             {"price", price}, {"offset", offset}, {"shares", shares}, {"money", money}, {"percent", percent}}) {
        for (const std::string& text : {std::string("abc"), std::string("inf"), std::string("nan"), std::string("1e39"),
                                        kTenThousandNines, std::string("-" + kTenThousandNines),
                                        std::string("99999999999999999"), std::string("0.0000001"),
                                        std::string("12abc"), std::string("1,2"), std::string("."), std::string("1e"),
                                        std::string("--1"), std::string("0x10"),
                                        // The bounds of the records themselves.
                                        std::string("340282346638528859811704183484516925440"),
                                        std::string("3.4028235e38"), std::string("-3.4028235e38"),
                                        std::string("1.7976931348623157e308"), std::string("1e-45"),
                                        std::string("4.9e-324")})
            cases.push_back({kind, field, text, false, 0});
    }
    const std::vector<Case> more = {
        // Prices: a float, 4 decimals, 0 to 2^24.
        {"price", price, "-5", false, 0},
        {"price", price, "99999999999", false, 0},
        {"price", price, "16777217", false, 0},
        {"price", price, "123456.7892", false, 0},    // the nearest float reads 123456.7891
        {"price", price, "1234.5678", false, 0},      // the nearest float reads 1234.5677
        {"price", price, "1234.56", true, 1234.56f},  // the float reads 1234.5601 at 4 decimals, 1234.56 at 2
        {"price", price, "1234.5600", true, 1234.56f}, // trailing zeros are no decimals typed
        {"price", price, "4096.07", true, 4096.07f},
        {"price", price, "16777215.5", false, 0},     // no float between 2^23 and 2^24 has a half
        {"price", price, "200000.01", false, 0},      // floats step by 1/64 there
        {"price", price, "200000.25", true, 200000.25f},
        // A price is held to its cents: above 2^17 a float steps by 1/64, so a cent with a trailing
        // zero (or typed with one decimal) is no price it carries.
        {"price", price, "131072.10", false, 0},      // the nearest float is 131,072.09 at the cent
        {"price", price, "131072.1", false, 0},
        {"price", price, "131072.5", true, 131072.5f},
        {"price", price, "131071.10", true, 131071.1f},  // below 2^17 every cent is carried
        {"price", price, "131072", true, 131072},
        {"price", price, "16777216", true, 16777216},  // the largest
        {"price", price, "16777216.0001", false, 0},
        {"price", price, "0.0001", true, 0.0001f},     // the smallest above zero
        {"price", price, "0", true, 0},
        {"price", price, "433.53", true, 433.53f},
        {"price", price, " 1,234.50 ", true, 1234.5f},  // as the program shows prices
        // No field takes an exponent: "1e3" is no price or size a trader types.
        {"price", price, "1.5e2", false, 0},
        {"price", price, "1e3", false, 0},
        {"price", price, "1e-4", false, 0},
        {"price", price, "1e-5", false, 0},
        {"price", price, "1,000", true, 1000},
        {"price", price, "-0", true, 0},
        {"price", price, "12 1/4", true, 12.25f},
        {"price", price, "3/4", true, 0.75f},
        {"price", price, "1/3", false, 0},        // more decimals than a price keeps
        {"price", price, "1/0", false, 0},
        {"price", price, "-1 1/2", false, 0},     // below the range
        {"offset", offset, "-1 1/2", true, -1.5f},
        {"shares", shares, "1/2", false, 0},
        {"shares", shares, "4/2", false, 0},     // a whole number, but no count of shares is typed so
        // Offsets may be negative.
        {"offset", offset, "-5", true, -5},
        {"offset", offset, "-16777216", true, -16777216},
        {"offset", offset, "-16777217", false, 0},
        {"offset", offset, "-0.0001", true, -0.0001f},
        // Shares: whole, 0 to 100 million.
        {"shares", shares, "-5", false, 0},
        {"shares", shares, "99999999999", false, 0},
        {"shares", shares, "100000001", false, 0},
        {"shares", shares, "100000000", true, 100000000},
        // A whole-number field takes digits alone, as the library's integer reading does.
        {"shares", shares, "100,000,000", false, 0},
        {"shares", shares, "1,000", false, 0},
        {"shares", shares, "1e3", false, 0},
        {"shares", shares, " +100 ", true, 100},
        {"shares", shares, "1", true, 1},
        {"shares", shares, "0", true, 0},
        {"shares", shares, "1.5", false, 0},
        {"shares", shares, "2147483647", false, 0},
        {"shares", shares, "2147483648", false, 0},
        {"shares", shares, "-2147483648", false, 0},
        {"shares", shares, "100.00", false, 0},
        // Money: a double, cents.
        {"money", money, "-5", true, -5},
        {"money", money, "99999999999", true, 99999999999.0},
        {"money", money, "1000000000000", true, 1e12},
        {"money", money, "1000000000000.01", false, 0},
        {"money", money, "-1000000000000", true, -1e12},
        {"money", money, "0.01", true, 0.01},
        {"money", money, "0.001", false, 0},
        {"money", money, "-1,000.25", true, -1000.25},
        {"money", money, "1e3", false, 0},
        // Percentages.
        {"percent", percent, "-5", false, 0},
        {"percent", percent, "100", true, 100},
        {"percent", percent, "100.01", false, 0},
        {"percent", percent, "0.01", true, 0.01},
        {"percent", percent, "99999999999", false, 0},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

}  // namespace

TEST(TypedNumber, EachKindTakesExactlyWhatItCanHoldAndRefusesTheRest)
{
    for (const Case& c : Cases()) {
        const std::string shown = c.text.size() > 40 ? c.text.substr(0, 20) + "..." : c.text;
        const TYPED_NUMBER read = ReadTypedNumber(c.text, c.field);
        EXPECT_EQ(read.Taken(), c.taken) << c.kind << " \"" << shown << "\"";
        if (c.taken && read.Taken()) {
            EXPECT_EQ(read.value, c.value) << c.kind << " \"" << shown << "\"";
        }
        if (!c.taken) {
            EXPECT_TRUE(read.Refused()) << c.kind << " \"" << shown << "\"";
        }
    }
}

// What each kind lets in as it is typed agrees with what it takes whole: a price takes "1,234.50" key by
// key (the "," as a spin writes it), a whole-number field refuses "," and "." on screen, a sign only where
// the range goes below 0.
TEST(TypedNumber, EachKindLetsInAsTypedTheCharactersItsNumbersHold)
{
    const struct {
        NUMBER_FIELD field;
        const char* takes;
        const char* refuses;
    } kinds[] = {
        {PriceField("Limit Price"), "0123456789,.", "-+ ae/$"},
        {SignedPriceField("Offset"), "0123456789,.-+", " ae/$"},
        {SharesField("Size"), "0123456789", ",.-+ ae/$"},
        {MoneyField("Amount"), "0123456789,.-+", " ae/$"},
        {PercentField("Percent"), "0123456789,.", "-+ ae/$"},
    };
    for (const auto& k : kinds) {
        for (const char* c = k.takes; *c; ++c)
            EXPECT_TRUE(TypedNumberTakesChar(k.field, *c)) << k.field.name << " '" << *c << "'";
        for (const char* c = k.refuses; *c; ++c)
            EXPECT_FALSE(TypedNumberTakesChar(k.field, *c)) << k.field.name << " '" << *c << "'";
    }
    // What a price lets in key by key reads as the number the spins write.
    EXPECT_TRUE(ReadTypedNumber("1,234.50", PriceField("Limit Price")).Taken());
    EXPECT_FALSE(ReadTypedNumber("1,000", SharesField("Size")).Taken());
}

TEST(TypedNumber, BlankAndNoNumberAreToldApartForTheFieldsThatHaveTheirOwnWords)
{
    const struct {
        const char* text;
        TYPED_STATUS status;
    } rows[] = {
        {"", TYPED_STATUS::Empty},          {"  ", TYPED_STATUS::Empty},       {"\t", TYPED_STATUS::Empty},
        {"abc", TYPED_STATUS::NotANumber},  {"inf", TYPED_STATUS::NotANumber}, {"nan", TYPED_STATUS::NotANumber},
        {"12abc", TYPED_STATUS::NotANumber}, {"-5", TYPED_STATUS::Refused},    {"1e39", TYPED_STATUS::NotANumber},
        {"1e3", TYPED_STATUS::NotANumber},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ReadTypedNumber(r.text, PriceField("Limit Price")).status, r.status) << '"' << r.text << '"';
}

// What kind of refusal: the settings pages answer a text that is no number of the field's form in the
// class library's words, a number beyond the range in its range words.
TEST(TypedNumber, EachRefusalSaysWhatKindItIs)
{
    const NUMBER_FIELD price = PriceField("Limit Price");
    const NUMBER_FIELD shares = SharesField("Size");
    const struct {
        const NUMBER_FIELD* field;
        const char* text;
        TYPED_REFUSAL why;
    } rows[] = {
        {&price, "abc", TYPED_REFUSAL::NoNumber},          {&price, "1e3", TYPED_REFUSAL::NoNumber},
        {&price, "1/0", TYPED_REFUSAL::NoNumber},          {&price, "-5", TYPED_REFUSAL::BeyondRange},
        {&price, "99999999999", TYPED_REFUSAL::BeyondRange}, {&price, kTenThousandNines.c_str(), TYPED_REFUSAL::BeyondRange},
        {&price, "16777217", TYPED_REFUSAL::BeyondRange},  {&price, "0.0000001", TYPED_REFUSAL::Decimals},
        {&price, "1234.5678", TYPED_REFUSAL::Decimals},    {&price, "1/3", TYPED_REFUSAL::Decimals},
        {&price, "12.5", TYPED_REFUSAL::None},             {&shares, "1,000", TYPED_REFUSAL::NotWhole},
        {&shares, "12.5", TYPED_REFUSAL::NotWhole},        {&shares, "1/2", TYPED_REFUSAL::NotWhole},
        {&shares, "1e3", TYPED_REFUSAL::NoNumber},         {&shares, "-5", TYPED_REFUSAL::BeyondRange},
        {&shares, "100000001", TYPED_REFUSAL::BeyondRange}, {&shares, "300 400", TYPED_REFUSAL::NoNumber},
    };
    for (const auto& r : rows) {
        const std::string shown = std::string(r.text).substr(0, 20);
        EXPECT_EQ(ReadTypedNumber(r.text, *r.field).refusal, r.why) << r.field->name << " \"" << shown << '"';
        EXPECT_EQ(ReadNumberField(r.text, false, *r.field).why, r.why) << r.field->name << " \"" << shown << '"';
    }
    EXPECT_EQ(ReadNumberField("12", true, price).why, TYPED_REFUSAL::KeyDropped);
}

TEST(TypedNumber, RefusalNamesTheFieldAndItsRange)
{
    EXPECT_EQ(TypedNumberRefusal(PriceField("Limit Price")),
              "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals.");
    EXPECT_EQ(TypedNumberRefusal(SignedPriceField("+/-")),
              "+/- must be a number from -16,777,216 to 16,777,216 with at most 4 decimals.");
    EXPECT_EQ(TypedNumberRefusal(SharesField("Size")), "Size must be a whole number from 0 to 100,000,000.");
    EXPECT_EQ(TypedNumberRefusal(PercentField("Percent"), "abc"),
              "Percent must be a number from 0 to 100 with at most 2 decimals.");
    // Inside the range but not carried: the nearest value carried is named at the decimals typed, never
    // at more of them.
    const struct {
        const char* text;
        const char* shown;  // as the refusal repeats it
        const char* nearest;
    } notCarried[] = {
        {"1234.5678", "1234.5678", "1,234.5677"},       {"123456.7892", "123456.7892", "123,456.7891"},
        {" 200000.01 ", "200000.01", "200,000.02"},     {"16777215.5", "16777215.5", "16,777,216"},
        {"9,999,999.9", "9,999,999.9", "10,000,000"},
    };
    for (const auto& c : notCarried)
        EXPECT_EQ(TypedNumberRefusal(PriceField("Limit Price"), c.text),
                  std::string("Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals; it cannot "
                              "carry ") + c.shown + " (the nearest it carries is " + c.nearest + ").")
            << c.text;
    // Outside the range, or more decimals than kept: only the range.
    for (const char* text : {"99999999999", "16777217", "1.00001", "-5"})
        EXPECT_EQ(TypedNumberRefusal(PriceField("Limit Price"), text),
                  "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals.")
            << text;
}

// A field whose typed key never showed refuses whatever its box now reads; otherwise it answers as the
// rule reads the text, every refusal with the field's own words.
TEST(TypedNumber, AFieldAnswersItsNumberOrItsRefusal)
{
    const NUMBER_FIELD price = PriceField("Limit Price");
    const std::string range = "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals.";
    const struct {
        const char* text;
        bool dropped;
        TYPED_STATUS status;
        double value;
        const char* refusal;
    } rows[] = {
        {"12.5", false, TYPED_STATUS::Taken, 12.5, ""},
        // "1e39" with its "e" dropped; "-5" emptied under the key: the field says what it reads.
        {"139", true, TYPED_STATUS::Refused, 0,
         "A character typed into Limit Price was not taken: the field now reads \"139\". Check it; the same again "
         "takes \"139\" as it reads."},
        {"", true, TYPED_STATUS::Refused, 0, "A character typed into Limit Price was not taken: the field is now empty."},
        {"", false, TYPED_STATUS::Empty, 0, ""},
        {"abc", false, TYPED_STATUS::NotANumber, 0, range.c_str()},
        {"-5", false, TYPED_STATUS::Refused, 0, range.c_str()},
    };
    for (const auto& r : rows) {
        const FIELD_READING read = ReadNumberField(r.text, r.dropped, price);
        EXPECT_EQ(read.status, r.status) << r.text;
        EXPECT_EQ(read.Refused(), *r.refusal != '\0') << r.text;
        EXPECT_EQ(read.refusal, r.refusal) << r.text;
        if (read.Taken()) {
            EXPECT_EQ(read.value, static_cast<double>(static_cast<float>(r.value))) << r.text;
        }
    }
}

namespace {

// Whether `held` is the float nearest to scaled / 10^decimals (ties to the even one), in exact integers: an
// oracle apart from the C library's reader, cheap enough to ask twenty million times.
bool IsNearestFloat(float held, long long scaled, int decimals)
{
    if (!(held >= 0.0001f))
        return false;
    using Wide = __int128;
    constexpr int kShift = 48;  // every float from 0.0001 up is a whole number of 2^-48
    // A positive normal float from its bits (the next one up and down are the bits plus and minus one).
    auto fixed = [](uint32_t bits) {
        const Wide mantissa = (bits & 0x7FFFFF) | 0x800000;
        return mantissa << (static_cast<int>(bits >> 23) - 150 + kShift);
    };
    Wide power = 1;
    for (int k = 0; k < decimals; ++k)
        power *= 10;
    const uint32_t bits = std::bit_cast<uint32_t>(held);
    const Wide twice = static_cast<Wide>(scaled) * 2 << kShift;  // 2 x the typed number, x 10^decimals x 2^48
    const Wide here = fixed(bits);
    const Wide below = (here + fixed(bits - 1)) * power;  // 2 x the midpoints, same scale
    const Wide above = (here + fixed(bits + 1)) * power;
    if (twice == below || twice == above)
        return (bits & 1) == 0;
    return below < twice && twice < above;
}

}  // namespace

// Every price a trader types at a price field's decimals, over the whole span where a float carries it:
// taken, as the float nearest to the typed number (what strtof reads from the same text).
TEST(TypedNumber, EveryCentAndEveryFourDecimalPriceIsTakenAsTheNearestFloat)
{
    const NUMBER_FIELD price = PriceField("Limit Price");
    const struct {
        int decimals;
        long long last;  // the last price x 10^decimals
    } spans[] = {{2, 10000000LL}, {4, 10239999LL}};
    for (const auto& span : spans) {
        long long refused = 0;
        std::string firstRefused;
        for (long long scaled = 1; scaled <= span.last; ++scaled) {
            // The text built by hand: whole part, point, the decimals with their leading zeros.
            char text[24];
            char* p = text + sizeof(text);
            *--p = '\0';
            long long v = scaled;
            for (int k = 0; k < span.decimals; ++k, v /= 10)
                *--p = static_cast<char>('0' + v % 10);
            *--p = '.';
            do {
                *--p = static_cast<char>('0' + v % 10);
                v /= 10;
            } while (v != 0);
            const TYPED_NUMBER read = ReadTypedNumber(p, price);
            const float held = static_cast<float>(read.value);
            // The oracle itself checked against the C library's reader at every 997th price.
            const bool nearest = IsNearestFloat(held, scaled, span.decimals) &&
                                 (scaled % 997 != 0 || held == std::strtof(p, nullptr));
            if (!read.Taken() || static_cast<double>(held) != read.value || !nearest) {
                if (refused++ == 0)
                    firstRefused = p;
            }
        }
        EXPECT_EQ(refused, 0) << span.decimals << " decimals, first: " << firstRefused;
    }
}

// Above 2^17 a float steps by 1/64, and not every cent has a float that reads as it. Every cent from
// 131,072.00 to 262,143.99 is taken exactly when the float nearest to it reads back as that cent, and
// then as that float; the others are refused. The oracle is integer arithmetic apart from the rule: the
// nearest float is k/64 with k the nearest whole number to cents x 64/100 (ties to even), and it prints
// at the cent as k x 25/16 rounded half to even.
TEST(TypedNumber, EveryCentAboveTwoToTheSeventeenIsTakenExactlyWhenAFloatReadsAsIt)
{
    const NUMBER_FIELD price = PriceField("Limit Price");
    const auto halfEven = [](long long numerator, long long denominator) {
        const long long q = numerator / denominator, r = numerator % denominator;
        return 2 * r > denominator || (2 * r == denominator && q % 2 == 1) ? q + 1 : q;
    };
    long long wrong = 0, taken = 0;
    std::string first;
    for (long long cents = 13107200; cents < 26214400; ++cents) {
        const long long k = halfEven(cents * 16, 25);
        const bool carried = halfEven(k * 25, 16) == cents;
        char text[24];
        std::snprintf(text, sizeof text, "%lld.%02lld", cents / 100, cents % 100);
        const TYPED_NUMBER read = ReadTypedNumber(text, price);
        const bool right = carried ? read.Taken() && read.value == static_cast<double>(k) / 64 : !read.Taken();
        taken += read.Taken() ? 1 : 0;
        if (!right && wrong++ == 0)
            first = text;
    }
    EXPECT_EQ(wrong, 0) << "first: " << first;
    EXPECT_GT(taken, 0);
}
