#include "foundation/TypedNumber.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/PriceText.h"
#include "platform/core/NumberRead.h"

namespace {

// A typed number as exact decimal: value = 0.digits x 10^point, digits without leading or trailing
// zeros (empty for zero).
struct DECIMAL {
    bool negative = false;
    std::string digits;
    long point = 0;
};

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

// Exponents beyond this give a number far outside any field's range or precision either way.
constexpr long kExponentCap = 100000;

bool ParseDecimal(std::string_view text, DECIMAL& out)
{
    std::string_view t = TrimBlanks(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    std::string integer, fraction;
    while (i < t.size() && (IsDigit(t[i]) || t[i] == ',')) {
        if (t[i] == ',') {
            // A thousands separator: after a digit, before a group of exactly three.
            const bool group = i + 3 < t.size() && IsDigit(t[i + 1]) && IsDigit(t[i + 2]) && IsDigit(t[i + 3]) &&
                               (i + 4 >= t.size() || !IsDigit(t[i + 4]));
            if (integer.empty() || !group)
                return false;
        } else {
            integer += t[i];
        }
        ++i;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i]))
            fraction += t[i++];
    }
    if (integer.empty() && fraction.empty())
        return false;
    long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            minus = t[i++] == '-';
        if (i >= t.size() || !IsDigit(t[i]))
            return false;
        while (i < t.size() && IsDigit(t[i])) {
            if (exponent < kExponentCap)
                exponent = exponent * 10 + (t[i] - '0');
            ++i;
        }
        exponent = std::min(exponent, kExponentCap);
        if (minus)
            exponent = -exponent;
    }
    if (i != t.size())
        return false;
    std::string digits = integer + fraction;
    long point = static_cast<long>(integer.size()) + exponent;
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0')
        ++lead;
    digits.erase(0, lead);
    point -= static_cast<long>(lead);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    out.negative = negative && !digits.empty();
    out.digits = digits;
    out.point = digits.empty() ? 0 : point;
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

long DecimalsOf(const DECIMAL& d) { return std::max(0L, static_cast<long>(d.digits.size()) - d.point); }

// The decimal written with exactly `decimals` decimals ("-12.3400"); only for small points.
std::string FixedText(const DECIMAL& d, int decimals)
{
    std::string integer, fraction;
    // Integer part: the first `point` digits (padded with zeros); fraction: the rest after leading zeros.
    if (d.point > 0) {
        for (long k = 0; k < d.point; ++k)
            integer += k < static_cast<long>(d.digits.size()) ? d.digits[static_cast<size_t>(k)] : '0';
        fraction = d.digits.size() > static_cast<size_t>(d.point) ? d.digits.substr(static_cast<size_t>(d.point))
                                                                   : std::string();
    } else {
        integer = "0";
        fraction = std::string(static_cast<size_t>(-d.point), '0') + d.digits;
    }
    fraction.resize(static_cast<size_t>(std::max(decimals, 0)), '0');
    std::string text = d.negative ? "-" : "";
    text += integer;
    if (decimals > 0)
        text += "." + fraction;
    return text;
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

// What the record holds for the typed decimal (nearest float or double; whole numbers exactly).
double RecordValue(const std::string& fixed, NUMBER_RECORD record)
{
    switch (record) {
    case NUMBER_RECORD::Float:
        return static_cast<double>(ReadFloat(fixed.c_str()));
    case NUMBER_RECORD::Double:
    case NUMBER_RECORD::Int32:
        break;
    }
    return ReadDouble(fixed.c_str());
}

struct CHECK {
    TYPED_NUMBER result;
    bool inRange = false;      // a number inside the range with no more decimals than the field keeps
    double nearest = 0;        // what the record would hold
};

CHECK Check(std::string_view text, const NUMBER_FIELD& field)
{
    CHECK check;
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
        check.result.status = TYPED_STATUS::Empty;
        return check;
    }
    const int decimals = field.record == NUMBER_RECORD::Int32 ? 0 : std::max(field.decimals, 0);
    std::string fractionText;
    bool exactFraction = true;
    if (text.find('/') != std::string_view::npos) {
        if (!FractionToDecimal(text, decimals, fractionText, exactFraction)) {
            check.result.status = TYPED_STATUS::NotANumber;
            return check;
        }
        if (!exactFraction)
            return check;
        text = fractionText;
    }
    DECIMAL d;
    if (!ParseDecimal(text, d)) {
        check.result.status = TYPED_STATUS::NotANumber;
        return check;
    }
    if (DecimalsOf(d) > decimals)
        return check;
    // No bound of any field has more than 15 integer digits.
    if (d.point > 15)
        return check;
    const std::string fixed = FixedText(d, decimals);
    const double exact = ReadDouble(fixed.c_str());
    if (exact < field.minimum || exact > field.maximum)
        return check;
    check.inRange = true;
    const double held = RecordValue(fixed, field.record);
    check.nearest = held;
    if (Printed(held, decimals) != fixed)
        return check;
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
        if (check.inRange && !check.result.Taken())
            text += " that it can hold exactly (the nearest to " + std::string(refusedText) + " it holds is " +
                    BoundText(check.nearest, decimals) + ")";
    }
    return text + ".";
}
