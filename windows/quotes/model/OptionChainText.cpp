/*
 * Converts between option symbols, series keys and the texts shown for them, and formats the
 * chain's numbers. The symbol "XYZ C0109 30" loses its side letter to become the key "XYZ 0109
 * 30", whose month digits become a name in the series text "XYZ JAN09 30"; MakeOptionSymbol goes
 * back from that text to a symbol. OptionGroupColors reads month, year, strike or root out of the
 * keys to tell groups apart. The functions keep no state, and the parsers answer text that does
 * not fit with an empty string or 0.
 */
#include "windows/quotes/model/OptionChainText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "foundation/PriceText.h"

namespace {

const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Blank-separated tokens without the empty ones.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ')
            ++j;
        if (j > i)
            out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// The token after `skip` blanks-separated fields, where up to ten empty fields (extra blanks) before it
// are passed over.
std::string TokenSkippingBlanks(const std::string& text, int index)
{
    size_t pos = 0;
    for (int t = 0; t < index; ++t) {
        const size_t blank = text.find(' ', pos);
        if (blank == std::string::npos)
            return {};
        pos = blank + 1;
    }
    for (int skipped = 0; skipped < 10 && pos < text.size() && text[pos] == ' '; ++skipped)
        ++pos;
    const size_t end = text.find(' ', pos);
    // pos can equal the text's length after a trailing blank; substr allows that and gives an
    // empty token.
    return text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

// Unlike TokenSkippingBlanks this passes over no extra blanks, so two blanks in a row give an
// empty token.
std::string SecondToken(const std::string& text)
{
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return {};
    const size_t end = text.find(' ', blank + 1);
    return text.substr(blank + 1, end == std::string::npos ? std::string::npos : end - blank - 1);
}

std::string Number(double value, bool decimals, bool plus, int places)
{
    std::string text;
    FormatNumber(value, text, decimals, true, plus, places, true);
    return text;
}

}  // namespace

const COLORREF kOptionGroupColors[7] = {0x00D0D0, 0x0090D0, 0x8080FF, 0xFF00FF, 0xFF80C0, 0xFFC000, 0xC0FF00};

// Gives 1 for a call, 2 for a put and 0 when no side letter follows the first blank. Either case
// is accepted here, whereas SeriesKey takes capitals only.
int OptionSide(const std::string& symbol)
{
    const size_t blank = symbol.find(' ');
    if (blank == std::string::npos || blank + 1 >= symbol.size())
        return 0;
    const char c = symbol[blank + 1];
    if (c == 'C' || c == 'c')
        return 1;
    if (c == 'P' || c == 'p')
        return 2;
    return 0;
}

// "XYZ C0109 32.5" gives "XYZ", "C0109" and "32.5"; the side letter stays in the expiry. Without a
// blank the whole text is the root and the other two are empty.
void SplitOptionSymbol(const std::string& symbol, std::string& root, std::string& expiry, std::string& strike)
{
    const size_t blank = symbol.find(' ');
    root = symbol.substr(0, blank);
    expiry = SecondToken(symbol);
    strike = TokenSkippingBlanks(symbol, 2);
}

std::string SeriesKey(const std::string& symbol)
{
    const size_t blank = symbol.find(' ');
    if (blank == std::string::npos || blank + 1 >= symbol.size())
        return {};
    const char c = symbol[blank + 1];
    if (c != 'C' && c != 'P')
        return {};
    std::string key = symbol;
    // Removing this one letter is what makes the call and the put of a series equal as keys.
    key.erase(blank + 1, 1);
    return key;
}

std::string MonthName(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : std::string(); }

int MonthFromName(const std::string& name)
{
    for (int i = 0; i < 12; ++i)
        if (strcasecmp(name.c_str(), kMonths[i]) == 0)
            return i + 1;
    return 0;
}

std::string SeriesText(const std::string& key)
{
    // The length check leaves at least two characters after the blank, so the month digits can be
    // cut out and the rest appended from blank + 3 without running past the end.
    const size_t blank = key.find(' ');
    if (blank == std::string::npos || blank + 2 >= key.size())
        return {};
    const std::string digits = key.substr(blank + 1, 2);
    if (digits.size() != 2 || digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9')
        return {};
    const std::string name = MonthName(std::atoi(digits.c_str()));
    if (name.empty())
        return {};
    return key.substr(0, blank + 1) + name + key.substr(blank + 3);
}

std::string OptionToSeries(const std::string& symbol)
{
    // Months are tried in order, call before put, and the first code found decides: "XYZ C0109 30"
    // matches "C01" and becomes "XYZ JAN09 30".
    for (int month = 1; month <= 12; ++month) {
        for (char letter : {'C', 'P'}) {
            const char code[4] = {letter, static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10), '\0'};
            if (symbol.find(code) == std::string::npos)
                continue;
            std::string out = symbol;
            const std::string name = kMonths[month - 1];
            // The search resumes behind the inserted name, so replaced text is not scanned again.
            for (size_t at = out.find(code); at != std::string::npos; at = out.find(code, at + name.size()))
                out.replace(at, 3, name);
            return out;
        }
    }
    return {};
}

std::string MakeOptionSymbol(const std::string& seriesText, bool call)
{
    // Splitting into words drops padding, so a text from PadSeriesText works as well as a plain
    // one: "XYZ JAN09   30" as a call gives "XYZ C0109 30". The month name may be in either case,
    // and the strike may be missing.
    const std::vector<std::string> words = Words(seriesText);
    if (words.size() < 2 || words[1].size() < 3)
        return {};
    const int month = MonthFromName(words[1].substr(0, 3));
    if (month == 0)
        return {};
    char digits[3];
    std::snprintf(digits, sizeof(digits), "%02d", month);
    std::string out = words[0] + " " + (call ? "C" : "P") + digits + words[1].substr(3);
    if (words.size() > 2)
        out += " " + words[2];
    return out;
}

// Keeps at most three words with single blanks between them, which takes out the padding
// PadSeriesText adds.
std::string NormalizeSeriesText(const std::string& text)
{
    const std::vector<std::string> words = Words(text);
    std::string out;
    for (size_t i = 0; i < words.size() && i < 3; ++i)
        out += (i ? " " : "") + words[i];
    return out;
}

std::string SeriesRoot(const std::string& key) { return key.substr(0, key.find(' ')); }

int SeriesMonth(const std::string& key)
{
    const std::string expiry = SecondToken(key);
    if (expiry.size() < 2)
        return 0;
    // The first two characters of the expiry are the month; text that is no number reads as 0 and
    // so falls out of the range.
    const int month = std::atoi(expiry.substr(0, 2).c_str());
    return month >= 1 && month <= 12 ? month : 0;
}

int SeriesYear(const std::string& key)
{
    const std::string expiry = SecondToken(key);
    if (expiry.size() < 4)
        return 0;
    const int yy = std::atoi(expiry.substr(2, 2).c_str());
    if (yy < 0)
        return 0;
    // Two-digit years pivot at 50: "09" is 2009, "50" is 2050 and "51" is 1951.
    return yy > 50 ? 1900 + yy : 2000 + yy;
}

float SeriesStrike(const std::string& key)
{
    return std::strtof(TokenSkippingBlanks(key, 2).c_str(), nullptr);
}

std::string PadSeriesText(const std::string& seriesText, int maxIntegerLength, bool anyDecimals)
{
    const std::vector<std::string> words = Words(seriesText);
    if (words.size() < 3)
        return seriesText;
    const std::string& strike = words[2];
    const size_t point = strike.find('.');
    const int integerLength = static_cast<int>(point == std::string::npos || point == 0 ? strike.size() : point);
    std::string out = words[0] + " " + words[1] + " ";
    // Each missing integer digit is made up with two blanks: "30" beside a widest strike of 3
    // digits gets two.
    if (integerLength < maxIntegerLength)
        out.append(static_cast<size_t>(2 * (maxIntegerLength - integerLength)), ' ');
    out += strike;
    // Three blanks stand in for the missing decimals when another strike in the chain has some.
    if (anyDecimals && point == std::string::npos)
        out += "   ";
    return out;
}

// Neighbours are compared, so the keys must already be sorted in the same order; otherwise one
// group would be split over several colours. The result has one colour per key, and the eighth
// group takes the first colour again.
std::vector<COLORREF> OptionGroupColors(const std::vector<std::string>& sortedKeys, ChainOrder order)
{
    std::vector<COLORREF> out;
    out.reserve(sortedKeys.size());
    int counter = 0;
    for (size_t i = 0; i < sortedKeys.size(); ++i) {
        if (i > 0) {
            const std::string& a = sortedKeys[i - 1];
            const std::string& b = sortedKeys[i];
            bool next = false;
            switch (order) {
            case ChainOrder::Month:
                next = SeriesYear(a) != SeriesYear(b) || SeriesMonth(a) != SeriesMonth(b);
                break;
            case ChainOrder::Strike:
                next = SeriesStrike(a) != SeriesStrike(b);
                break;
            case ChainOrder::Symbol:
                next = strcasecmp(SeriesRoot(a).c_str(), SeriesRoot(b).c_str()) != 0;
                break;
            }
            if (next)
                ++counter;
        }
        out.push_back(kOptionGroupColors[counter % 7]);
    }
    return out;
}

std::string OptionPriceText(float value, int decimals)
{
    return value == 0.0f ? std::string("0") : Number(value, true, false, decimals);
}

std::string OptionChangeText(float value, int decimals)
{
    return value == 0.0f ? std::string("0") : Number(value, true, true, decimals);
}

std::string HundredsText(int32_t shares)
{
    // Integer division cuts odd shares: 250 counts as 2, and 99 shows as "0".
    const int32_t hundreds = shares / 100;
    return hundreds == 0 ? std::string("0") : Number(hundreds, false, false, 0);
}

std::string OptionVolumeText(int32_t volume)
{
    return volume == 0 ? std::string("0") : Number(volume, false, false, 0);
}

int32_t AddOptionVolume(int32_t volume, int32_t shares)
{
    // Adding in 64 bits keeps the sum from overflowing; it is then held at the 32-bit limits
    // instead of wrapping.
    const int64_t sum = static_cast<int64_t>(volume) + shares;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int32_t OptionVolumeOf(uint32_t volume)
{
    // A volume above INT32_MAX is capped, since the plain cast could turn it negative.
    return static_cast<int32_t>(std::min<uint32_t>(volume, INT32_MAX));
}

std::string UnderlyingSizeText(int32_t shares)
{
    char text[32];
    if (shares == 0)
        return "0";
    // Fewer than a hundred shares are shown as a fraction of a hundred, which HundredsText would
    // show as "0": 5 gives "0.05" and 50 gives "0.50".
    if (shares >= 1 && shares <= 9) {
        std::snprintf(text, sizeof(text), "0.0%d", static_cast<int>(shares));
        return text;
    }
    if (shares >= 10 && shares <= 99) {
        std::snprintf(text, sizeof(text), "0.%d", static_cast<int>(shares));
        return text;
    }
    return HundredsText(shares);
}

std::string OptionSizesText(int32_t bidSize, int32_t askSize)
{
    return HundredsText(bidSize) + " x " + HundredsText(askSize);
}

int CompareChainCellTexts(const std::string* a, const std::string* b, bool seriesColumn)
{
    if (!a || !b)
        return 0;
    // A filled text goes before an empty one in either column type, and two empty ones are equal.
    if (a->empty() || b->empty())
        return a->empty() == b->empty() ? 0 : (a->empty() ? 1 : -1);
    if (seriesColumn) {
        const int c = a->compare(*b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // The separators must go first, because strtod would stop at the comma and read "1,234" as 1.
    auto read = [](const std::string& s) {
        std::string digits;
        for (char c : s)
            if (c != ',')
                digits += c;
        return std::strtod(digits.c_str(), nullptr);
    };
    const double x = read(*a);
    const double y = read(*b);
    return x < y ? -1 : (y < x ? 1 : 0);
}
