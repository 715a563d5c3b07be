#include "foundation/TypedNumber.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

#include "foundation/PriceText.h"
#include "platform/core/NumberRead.h"

namespace {

// A typed number as exact decimal: value = mantissa x 10^exponent, the mantissa without trailing zeros
// (0 for zero). Kept in integers: every field reads thousands of texts a second and the rule's own
// tests walk every cent price, so no text is built or printed on the way to a taken number.
struct DECIMAL {
    bool negative = false;
    uint64_t mantissa = 0;
    int digits = 0;          // significant digits in the mantissa
    long exponent = 0;
    bool tooLong = false;    // more significant digits than any field carries
    long integerDigits = 0;  // digits before the point, leading zeros left out
    bool plainDigits = true; // digits alone: no "," and no "."
};

// No field carries more significant digits than this (15 integer digits and 4 decimals at most).
constexpr int kMostDigits = 19;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text)
{
    size_t a = 0, b = text.size();
    while (a < b && IsBlank(text[a]))
        ++a;
    while (b > a && IsBlank(text[b - 1]))
        --b;
    return text.substr(a, b - a);
}

// Collects significant digits; zeros after a digit wait until another digit shows they are not trailing.
struct DIGITS {
    DECIMAL& d;
    long waitingZeros = 0;
    void Add(int v)
    {
        if (v == 0) {
            if (d.digits > 0)
                ++waitingZeros;
            return;
        }
        if (d.tooLong || d.digits + waitingZeros + 1 > kMostDigits) {
            d.tooLong = true;
            return;
        }
        for (; waitingZeros > 0; --waitingZeros, ++d.digits)
            d.mantissa *= 10;
        d.mantissa = d.mantissa * 10 + static_cast<uint64_t>(v);
        ++d.digits;
    }
};

bool ParseDecimal(std::string_view text, DECIMAL& out)
{
    const std::string_view t = TrimBlanks(text);
    const char* p = t.data();
    const char* const end = p + t.size();
    DECIMAL d;
    DIGITS digits{d};
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    size_t integerDigits = 0;
    for (; p < end && (IsDigit(*p) || *p == ','); ++p) {
        if (*p == ',') {
            // A thousands separator: after a digit, before a group of exactly three.
            const bool group =
                end - p > 3 && IsDigit(p[1]) && IsDigit(p[2]) && IsDigit(p[3]) && (end - p == 4 || !IsDigit(p[4]));
            if (integerDigits == 0 || !group)
                return false;
            d.plainDigits = false;
        } else {
            digits.Add(*p - '0');
            ++integerDigits;
            if (d.integerDigits > 0 || *p != '0')
                ++d.integerDigits;
        }
    }
    long fractionDigits = 0;
    if (p < end && *p == '.') {
        d.plainDigits = false;
        for (++p; p < end && IsDigit(*p); ++p, ++fractionDigits)
            digits.Add(*p - '0');
    }
    if (integerDigits == 0 && fractionDigits == 0)
        return false;
    if (p != end)
        return false;
    d.negative = negative && d.mantissa != 0;
    d.exponent = d.mantissa == 0 ? 0 : digits.waitingZeros - fractionDigits;
    out = d;
    return true;
}

// A fraction as traders type prices ("3/4", "12 1/4", "-1 1/2") turned into the decimal it is exactly,
// with `decimals` decimals; false when the text is no such fraction (or a part is too long to be one),
// and `exact` false when the fraction has more decimals than that ("1/3").
bool FractionToDecimal(std::string_view text, int decimals, std::string& out, bool& exact)
{
    std::string_view t = TrimBlanks(text);
    size_t i = 0;
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    auto digits = [&](std::string& into) {
        while (i < t.size() && IsDigit(t[i]))
            into += t[i++];
        return !into.empty() && into.size() <= 9;
    };
    std::string whole, numerator, denominator;
    if (!digits(numerator))
        return false;
    if (i < t.size() && IsBlank(t[i])) {
        while (i < t.size() && IsBlank(t[i]))
            ++i;
        whole = numerator;
        numerator.clear();
        if (!digits(numerator))
            return false;
    }
    if (i >= t.size() || t[i] != '/')
        return false;
    ++i;
    if (!digits(denominator) || i != t.size())
        return false;
    const long long den = std::stoll(denominator);
    if (den == 0)
        return false;
    // Parts of at most 9 digits and at most 9 decimals keep every product inside 64 bits.
    decimals = std::min(decimals, 9);
    long long scale = 1;
    for (int k = 0; k < decimals; ++k)
        scale *= 10;
    const long long scaled = std::stoll(numerator) * scale;
    exact = scaled % den == 0;
    const long long part = scaled / den;
    const long long total = (whole.empty() ? 0 : std::stoll(whole)) * scale + part;
    out = (negative ? "-" : "") + std::to_string(total / scale);
    if (decimals > 0) {
        const std::string fraction = std::to_string(total % scale);
        out += "." + std::string(static_cast<size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    return true;
}

// printf's text of a value, without the sign of a zero ("-0.00" is "0.00").
std::string Printed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*f", std::max(decimals, 0), value);
    std::string text = buffer;
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// The bound as the trader reads it: thousands separators, no trailing zeros.
std::string BoundText(double value, int decimals)
{
    std::string text = Printed(value, decimals);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return FormatThousands(text);
}

constexpr uint64_t kPowersOfTen[] = {1ULL,
                                     10ULL,
                                     100ULL,
                                     1000ULL,
                                     10000ULL,
                                     100000ULL,
                                     1000000ULL,
                                     10000000ULL,
                                     100000000ULL,
                                     1000000000ULL,
                                     10000000000ULL,
                                     100000000000ULL,
                                     1000000000000ULL,
                                     10000000000000ULL,
                                     100000000000000ULL,
                                     1000000000000000ULL,
                                     10000000000000000ULL,
                                     100000000000000000ULL,
                                     1000000000000000000ULL,
                                     10000000000000000000ULL};

// The number written plainly into `buffer` from its value x 10^decimals ("-1234.56"); returns its start.
const char* ScaledText(char (&buffer)[32], bool negative, uint64_t scaled, int decimals)
{
    char* p = buffer + sizeof(buffer);
    *--p = '\0';
    for (int k = 0; k <= decimals || scaled != 0; ++k) {
        if (k == decimals && decimals > 0)
            *--p = '.';
        *--p = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
    }
    if (negative)
        *--p = '-';
    return p;
}

static_assert(std::numeric_limits<long double>::digits >= 64, "a 64-bit mantissa holds every scaled number");

// The nearest float or double to scaled / 10^decimals, as the C library reads its text (correctly rounded).
// The long double quotient is rounded once; rounding it again to the record's width is wrong only when it
// lands exactly halfway between two of the record's values, and only then is the text read.
template <class T>
T Nearest(bool negative, uint64_t scaled, int decimals)
{
    const long double quotient = static_cast<long double>(scaled) / static_cast<long double>(kPowersOfTen[decimals]);
    const T near = static_cast<T>(quotient);
    const long double held = near;
    if (held != quotient) {
        const T other = std::nextafter(near, held < quotient ? std::numeric_limits<T>::infinity() : T(0));
        if ((held + static_cast<long double>(other)) / 2 == quotient) {
            char buffer[32];
            const char* text = ScaledText(buffer, false, scaled, decimals);
            const T read = std::is_same_v<T, float> ? static_cast<T>(ReadFloat(text)) : static_cast<T>(ReadDouble(text));
            return negative ? -read : read;
        }
    }
    return negative ? -near : near;
}

// What the record holds for the typed number: the nearest float or double, whole numbers exactly.
double RecordValue(bool negative, uint64_t scaled, int decimals, NUMBER_RECORD record)
{
    if (record == NUMBER_RECORD::Int32)
        return negative ? -static_cast<double>(scaled) : static_cast<double>(scaled);
    return record == NUMBER_RECORD::Float ? static_cast<double>(Nearest<float>(negative, scaled, decimals))
                                          : Nearest<double>(negative, scaled, decimals);
}

// The record's value printed at `decimals` decimals reads back as `typed` (the number x 10^decimals).
// Up to 4 decimals the product below is exact (a float's 24 or a double's 53 bits times 5^4 stay
// within long double's 64), and printf rounds it half to even; beyond 4 decimals the value is printed.
bool ReadsBackAs(double held, bool negative, uint64_t typed, int decimals)
{
    if (decimals <= 4) {
        const long double wanted = negative ? -static_cast<long double>(typed) : static_cast<long double>(typed);
        const long double off = static_cast<long double>(held) * kPowersOfTen[decimals] - wanted;
        return (off < 0.5L && off > -0.5L) || ((off == 0.5L || off == -0.5L) && typed % 2 == 0);
    }
    char buffer[32];
    return Printed(held, decimals) == ScaledText(buffer, negative && typed != 0, typed, decimals);
}

struct CHECK {
    TYPED_NUMBER result;
    bool inRange = false;      // a number inside the range with no more decimals than the field keeps
    double nearest = 0;        // what the record would hold
    int typedDecimals = 0;     // the decimals of the typed number, trailing zeros left out
};

CHECK Refuse(TYPED_STATUS status, TYPED_REFUSAL why)
{
    CHECK check;
    check.result.status = status;
    check.result.refusal = why;
    return check;
}

// The typed number's whole part lies beyond both bounds of the field (`integerDigits` digits, leading
// zeros left out).
bool WholePartBeyond(long integerDigits, const NUMBER_FIELD& field)
{
    const double largest = std::max(std::fabs(field.minimum), std::fabs(field.maximum));
    return integerDigits > 0 && std::pow(10.0, static_cast<double>(integerDigits - 1)) > largest;
}

CHECK Check(std::string_view text, const NUMBER_FIELD& field)
{
    CHECK check;
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
        check.result.status = TYPED_STATUS::Empty;
        return check;
    }
    const bool whole = field.record == NUMBER_RECORD::Int32 || field.decimals <= 0;
    const int decimals = whole ? 0 : field.decimals;
    std::string fractionText;
    bool exactFraction = true;
    if (text.find('/') != std::string_view::npos) {
        if (!FractionToDecimal(text, decimals, fractionText, exactFraction))
            return Refuse(TYPED_STATUS::NotANumber, TYPED_REFUSAL::NoNumber);
        // A whole-number field takes its digits alone: a fraction is no count of shares.
        if (whole)
            return Refuse(TYPED_STATUS::Refused, TYPED_REFUSAL::NotWhole);
        if (!exactFraction)
            return Refuse(TYPED_STATUS::Refused, TYPED_REFUSAL::Decimals);
        text = fractionText;
    }
    DECIMAL d;
    if (!ParseDecimal(text, d))
        return Refuse(TYPED_STATUS::NotANumber, TYPED_REFUSAL::NoNumber);
    // Digits alone, as the class library reads an integer and the dummy trade reads its quantity: "1,000"
    // and "100.00" are no whole number typed, whatever a price field makes of them.
    if (whole && fractionText.empty() && !d.plainDigits)
        return Refuse(TYPED_STATUS::Refused, TYPED_REFUSAL::NotWhole);
    // A price is held to its cents: a float field of cents counts at least a price's two decimals.
    const long priceDecimals = field.record == NUMBER_RECORD::Float && decimals >= 2 ? 2 : 0;
    const long typedDecimals = std::max({0L, -d.exponent, priceDecimals});
    if (d.tooLong || typedDecimals > decimals)
        return Refuse(TYPED_STATUS::Refused,
                      WholePartBeyond(d.integerDigits, field) ? TYPED_REFUSAL::BeyondRange : TYPED_REFUSAL::Decimals);
    // The number at the field's decimals as a whole number; no bound of any field needs more digits.
    const long wholeDigits = d.mantissa == 0 ? 0 : d.digits + d.exponent;
    if (wholeDigits + decimals > kMostDigits)
        return Refuse(TYPED_STATUS::Refused, TYPED_REFUSAL::BeyondRange);
    const uint64_t scaled = d.mantissa * kPowersOfTen[d.exponent + decimals];
    const long double exact = static_cast<long double>(scaled) / kPowersOfTen[decimals];
    const long double value = d.negative ? -exact : exact;
    if (value < field.minimum || value > field.maximum)
        return Refuse(TYPED_STATUS::Refused, TYPED_REFUSAL::BeyondRange);
    check.inRange = true;
    const double held = RecordValue(d.negative, scaled, decimals, field.record);
    check.nearest = held;
    // The record's value must read back as the typed number at the decimals the trader typed: above
    // 1,024 a float's nearest value to a cent price is off in the fourth decimal, yet it is that price.
    check.typedDecimals = static_cast<int>(typedDecimals);
    if (!ReadsBackAs(held, d.negative, scaled / kPowersOfTen[decimals - typedDecimals], check.typedDecimals)) {
        check.result.refusal = TYPED_REFUSAL::Decimals;
        return check;
    }
    check.result.status = TYPED_STATUS::Taken;
    check.result.value = held;
    return check;
}

NUMBER_FIELD Make(std::string name, NUMBER_RECORD record, int decimals, double minimum, double maximum)
{
    NUMBER_FIELD f;
    f.name = std::move(name);
    f.record = record;
    f.decimals = decimals;
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}

}  // namespace

NUMBER_FIELD PriceField(std::string name)
{
    return Make(std::move(name), NUMBER_RECORD::Float, 4, 0, kLargestFloatPrice);
}

NUMBER_FIELD SignedPriceField(std::string name)
{
    return Make(std::move(name), NUMBER_RECORD::Float, 4, -kLargestFloatPrice, kLargestFloatPrice);
}

NUMBER_FIELD SharesField(std::string name)
{
    return Make(std::move(name), NUMBER_RECORD::Int32, 0, 0, kLargestOrderShares);
}

NUMBER_FIELD MoneyField(std::string name)
{
    return Make(std::move(name), NUMBER_RECORD::Double, 2, -1e12, 1e12);
}

NUMBER_FIELD PercentField(std::string name)
{
    return Make(std::move(name), NUMBER_RECORD::Double, 2, 0, 100);
}

TYPED_NUMBER ReadTypedNumber(std::string_view text, const NUMBER_FIELD& field)
{
    return Check(text, field).result;
}

bool TypedNumberTakesChar(const NUMBER_FIELD& field, char ch)
{
    if (IsDigit(ch))
        return true;
    if (ch == '-' || ch == '+')
        return field.minimum < 0;
    return field.decimals > 0 && (ch == ',' || ch == '.');
}

std::string TypedNumberRefusal(const NUMBER_FIELD& field, std::string_view refusedText)
{
    const int decimals = field.record == NUMBER_RECORD::Int32 ? 0 : std::max(field.decimals, 0);
    std::string text = field.name + " must be ";
    text += decimals == 0 ? "a whole number" : "a number";
    text += " from " + BoundText(field.minimum, decimals) + " to " + BoundText(field.maximum, decimals);
    if (decimals > 0)
        text += " with at most " + std::to_string(decimals) + (decimals == 1 ? " decimal" : " decimals");
    if (!refusedText.empty()) {
        const CHECK check = Check(refusedText, field);
        // The nearest is named at the decimals typed, so the trader is never asked for more of them.
        if (check.inRange && !check.result.Taken())
            text += "; it cannot carry " + std::string(TrimBlanks(refusedText)) + " (the nearest it carries is " +
                    BoundText(check.nearest, check.typedDecimals) + ")";
    }
    return text + ".";
}

std::string TypedNumberDroppedKeyRefusal(const NUMBER_FIELD& field, std::string_view shown)
{
    const std::string_view reads = TrimBlanks(shown);
    std::string text = "A character typed into " + field.name + " was not taken: ";
    if (reads.empty())
        return text + "the field is now empty.";
    return text + "the field now reads \"" + std::string(reads) + "\". Check it; the same again takes \"" +
           std::string(reads) + "\" as it reads.";
}

FIELD_READING ReadNumberField(std::string_view text, bool keyDropped, const NUMBER_FIELD& field)
{
    FIELD_READING reading;
    if (keyDropped) {
        reading.why = TYPED_REFUSAL::KeyDropped;
        reading.refusal = TypedNumberDroppedKeyRefusal(field, text);
        return reading;
    }
    const TYPED_NUMBER typed = ReadTypedNumber(text, field);
    reading.status = typed.status;
    reading.value = typed.value;
    reading.why = typed.refusal;
    if (reading.Refused())
        reading.refusal = TypedNumberRefusal(field, text);
    return reading;
}
