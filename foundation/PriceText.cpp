#include "foundation/PriceText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/NumberRead.h"

namespace {

constexpr double kNudge = 0.00001;
// Magnitudes from here on do not fit the 64-bit integer the digits are written from.
constexpr double kLimit = 9.2e18;

// Texts for values the digit writer cannot take: not-a-number, infinities and huge magnitudes.
void FormatOutOfRange(double value, std::string& text, bool decimalsMode, int d, bool showPlus, bool thousands)
{
    if (std::isnan(value)) {
        text = "NaN";
        return;
    }
    if (std::isinf(value)) {
        text = value < 0 ? "-Inf" : (showPlus ? "+Inf" : "Inf");
        return;
    }
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), "%.*f", decimalsMode ? d : 0, decimalsMode ? value : std::trunc(value));
    text = buffer;
    if (thousands)
        text = FormatThousands(text);
    if (showPlus && value > 0)
        text.insert(0, 1, '+');
}

}  // namespace

namespace {

constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};

// Writes the magnitude as digits with `decimals` of them after the point, from the least significant
// digit backwards from the end of the buffer, so the text is in reading order when done.
void WriteDigits(uint64_t magnitude, int decimals, bool negative, bool showPlus, bool thousands, std::string& text)
{
    char buffer[48];
    char* p = buffer + sizeof(buffer);
    if (decimals > 0) {
        for (int i = 0; i < decimals; ++i) {
            *--p = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        }
        *--p = '.';
    }
    int group = 0;
    do {
        if (group == 3) {
            if (thousands)
                *--p = ',';
            group = 0;
        }
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++group;
    } while (magnitude != 0);
    if (negative)
        *--p = '-';
    else if (showPlus)
        *--p = '+';
    text.assign(p, static_cast<size_t>(buffer + sizeof(buffer) - p));
}

// True when `decimal` (a text's number) is read into `price` by a price reader of the program: the
// nearest float, or the nearest float after the typed-price nudge away from zero.
bool ReadsBackAs(double decimal, float price)
{
    if (static_cast<float>(decimal) == price)
        return true;
    return static_cast<float>(decimal > 0 ? decimal + kNudge : decimal - kNudge) == price;
}

// A float's price text at `d` decimals, every one written: the float is read as the decimal of fewest
// places, from two (one at one decimal) to four, as a price has, that reads back as it, so a typed
// 4096.07 held as 4096.0698242 shows "4096.0700" at four decimals and "4096.07" at two, and a typed 12.5
// "12.5000" at four. Cents are the least a price is read at: past 2^20 a float's step is wider than a
// tenth, and 1234567.75 (held exactly) would read as 1234567.8 and show "1234567.80". A price
// of more decimals than the window shows is that price cut to the window's: 1023.9999 shows "1023.99" at
// two decimals, where the float step added to the float (1023.99987...) would raise it to "1024.00".
// False, writing nothing, for a value no float holds (money, sums, percentages worked out in doubles) or
// one no text of four decimals reads back as: those are nudged and cut as before.
bool FormatFloatPrice(double value, std::string& text, bool showPlus, int d, bool thousands)
{
    const float price = static_cast<float>(value);
    if (static_cast<double>(price) != value || !(std::fabs(value) < 1e14))
        return false;
    const double magnitude = std::fabs(value);
    for (int k = std::min(2, d); k <= 4; ++k) {
        // Exact: a float's 24 bits times 5^k stay well inside a double's 53.
        const double scaled = magnitude * kScale[k];
        // The nearest k-decimal, halves to even as printf rounds the exact value.
        uint64_t nearest = static_cast<uint64_t>(scaled + 0.5);
        if (static_cast<double>(nearest) - scaled == 0.5 && (nearest & 1) != 0)
            --nearest;
        const double decimal = static_cast<double>(nearest) / kScale[k];
        if (ReadsBackAs(value < 0 ? -decimal : decimal, price)) {
            const uint64_t digits = k >= d ? nearest / static_cast<uint64_t>(kScale[k - d])
                                           : nearest * static_cast<uint64_t>(kScale[d - k]);
            WriteDigits(digits, d, value < 0, showPlus, thousands, text);
            return true;
        }
    }
    return false;
}

}  // namespace

void FormatNumberFixed(double value, std::string& text, bool decimalsMode, bool useDecimals, bool showPlus,
                       int decimals, bool thousands)
{
    if (value == 0.0) {
        text.assign(1, '0');
        return;
    }
    int d = 0;
    bool negative;
    double scaled;
    if (!decimalsMode) {
        negative = value < 0;
        scaled = value;
    } else {
        d = !useDecimals ? 2 : (decimals >= 1 && decimals <= 4 ? decimals : 1);
        // Feed and order prices are floats: above a few hundred, a float is off from the typed cent by more
        // than the fixed nudge (512.47 is held as 512.4699...), so the nudge grows to one float step of the
        // value, yet stays below half of the last digit shown, so no real digit is ever raised.
        const double floatStep = std::fabs(value) * 1.2e-7;
        const double nudge = std::max(kNudge, std::min(floatStep, 0.4 / kScale[d]));
        double nudged = value > 0 ? value + nudge : value - nudge;
        scaled = nudged * kScale[d];
        negative = scaled < 0;
    }
    if (!(std::fabs(scaled) < kLimit)) {
        FormatOutOfRange(value, text, decimalsMode, d, showPlus, thousands);
        return;
    }
    int64_t truncated = static_cast<int64_t>(scaled);
    uint64_t magnitude = truncated < 0 ? static_cast<uint64_t>(-truncated) : static_cast<uint64_t>(truncated);
    WriteDigits(magnitude, d, negative, showPlus, thousands, text);
}

void FormatNumber(double value, std::string& text, bool decimalsMode, bool useDecimals, bool showPlus, int decimals,
                  bool thousands)
{
    if (decimalsMode && value != 0.0) {
        const int d = !useDecimals ? 2 : (decimals >= 1 && decimals <= 4 ? decimals : 1);
        if (FormatFloatPrice(value, text, showPlus, d, thousands))
            return;
    }
    FormatNumberFixed(value, text, decimalsMode, useDecimals, showPlus, decimals, thousands);
}

double RoundMoney(double value, int decimals)
{
    const int d = decimals >= 0 && decimals <= 4 ? decimals : 2;
    static const double kPowers[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    const double scaled = value * kPowers[d];
    // Past 2^52 a double holds no fraction to round; NaN and infinities stay as they are.
    if (!(std::fabs(scaled) < 4.5e15))
        return value;
    // A half that binary arithmetic left a few units short (32.995 held as 32.99499...) is still a half.
    const double lifted = scaled + std::copysign(std::fabs(scaled) * 1e-12, scaled);
    return std::round(lifted) / kPowers[d];
}

void FormatMoney(double value, std::string& text, int decimals, bool showPlus, bool thousands)
{
    const int d = decimals >= 1 && decimals <= 4 ? decimals : 2;
    const double rounded = RoundMoney(value, d);
    // The rounded value is the decimal within a few units in the last place, which the fixed formatter's
    // nudge covers, so its cut keeps every digit; money keeps all its decimals ("25.0000"), float or not.
    FormatNumberFixed(rounded == 0 ? 0.0 : rounded, text, true, true, showPlus, d, thousands);
}

double PriceValue(float price)
{
    return std::round(static_cast<double>(price) * 10000.0) / 10000.0;
}

double ShownPriceValue(float price)
{
    std::string text;
    FormatNumber(price, text, true, true, false, 4, false);
    return ReadDouble(text);
}

namespace {

// Reads an integer with the C rules; false when no digit was read.
bool ReadWhole(const char* from, long& value)
{
    const char* end = nullptr;
    value = ReadLong(from, &end);
    return end != from;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ParseFractionPrice(const char* text, float& price)
{
    if (!text)
        return false;
    size_t length = std::strlen(text);
    if (length > 63)
        return false;  // longer than any price field; refused rather than cut to a different number
    char buffer[64];
    std::memcpy(buffer, text, length + 1);

    const char* firstSlash = std::strchr(buffer, '/');
    if (!firstSlash) {
        const char* end = nullptr;
        double number = ReadDouble(buffer, &end);
        if (end == buffer)
            return false;  // no number in it: not a price
        number = number > 0 ? number + kNudge : number - kNudge;
        price = static_cast<float>(number);
        return true;
    }

    long denominator = 0;
    if (!ReadWhole(std::strrchr(buffer, '/') + 1, denominator) || denominator == 0)
        return false;

    // "12 1/4": a whole part in front, when a blank separates a first word from the fraction.
    const char* p = buffer;
    while (IsBlank(*p))
        ++p;
    const char* blank = p;
    while (*blank && !IsBlank(*blank))
        ++blank;
    long whole = 0;
    long numerator = 0;
    if (*blank && blank < firstSlash) {
        if (!ReadWhole(p, whole))
            return false;
        if (!ReadWhole(blank, numerator))
            return false;
    } else {
        if (!ReadWhole(p, numerator))
            return false;
    }
    double quotient = static_cast<double>(numerator) / static_cast<double>(denominator);
    double value = whole >= 0 ? static_cast<double>(whole) + quotient : static_cast<double>(whole) - quotient;
    price = static_cast<float>(value);
    return true;
}

double RoundToDecimals(double value, int n)
{
    double power = std::pow(10.0, n);
    return std::trunc(value * power + 0.5) / power;
}

std::string FormatThousands(const std::string& text)
{
    if (text.find(',', 1) != std::string::npos)
        return text;
    size_t dot = text.find('.');
    if (dot == 0)
        return text;
    std::string integer = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot);
    bool negative = text.find('-') != std::string::npos;
    if (integer.size() < 4 || (integer.size() == 4 && negative))
        return text;
    if (negative) {
        size_t minus = integer.find('-');
        if (minus != std::string::npos)
            integer.erase(minus, 1);
    }
    std::string out;
    out.reserve(text.size() + integer.size() / 3 + 1);
    if (negative)
        out += '-';
    size_t lead = integer.size() % 3;
    if (lead == 0)
        lead = 3;
    out.append(integer, 0, lead);
    for (size_t i = lead; i < integer.size(); i += 3) {
        out += ',';
        out.append(integer, i, 3);
    }
    out += fraction;
    return out;
}

bool IsSubPennyPrice(const std::string& text)
{
    size_t dot = text.find('.');
    if (dot == std::string::npos || text.size() - dot - 1 < 4)
        return false;
    return text[dot + 3] == '0' && text[dot + 4] == '0';
}
