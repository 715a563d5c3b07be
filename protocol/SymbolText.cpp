/*
 * Sorts symbol texts by the characters they contain and converts month names for commodity
 * symbols. The classifiers are independent tests that look only at the text, so one symbol can
 * pass several of them. BuildCommoditySymbol and IsValidFuturesMonth both scan the one month
 * table, and its names match in upper case only. No state is kept between calls.
 */
#include "protocol/SymbolText.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

struct MONTH {
    const char* name;
    const char* number;
    char letter;
};

constexpr MONTH kMonths[12] = {{"JAN", "01", 'F'}, {"FEB", "02", 'G'}, {"MAR", "03", 'H'}, {"APR", "04", 'J'},
                               {"MAY", "05", 'K'}, {"JUN", "06", 'M'}, {"JUL", "07", 'N'}, {"AUG", "08", 'Q'},
                               {"SEP", "09", 'U'}, {"OCT", "10", 'V'}, {"NOV", "11", 'X'}, {"DEC", "12", 'Z'}};

bool ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    bool replaced = false;
    // The search resumes after the inserted text, so a replacement is never itself replaced.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
        replaced = true;
    }
    return replaced;
}

// "MAR 5" -> "H5": the year digit three characters after the month name moves up to follow it, then the
// month name becomes its futures letter.
void ReplaceMonthAt(std::string& s, std::size_t p, char letter) {
    // The digit moves first because the offsets 3 and 4 hold only while the three-letter name is
    // still there.
    if (p + 4 < s.size()) s.replace(p + 3, 2, 1, s[p + 4]);
    else if (p + 3 < s.size()) s.erase(p + 3);  // no year digit where one belongs: nothing to keep
    s.replace(p, 3, 1, letter);
}

}  // namespace

bool IsNasdaqSymbol(const char* text) {
    return text != nullptr && std::strlen(text) >= 4 && std::strchr(text, '.') == nullptr &&
           std::strchr(text, '$') == nullptr;
}

bool IsIndexSymbol(const char* text) { return text != nullptr && text[0] == '$'; }

bool IsFractionText(const char* text) { return text != nullptr && text[0] == '/'; }

bool IsOptionSymbol(const char* text) {
    if (text == nullptr) return false;
    const char* at = std::strstr(text, " P");
    // " C" is tried only when the text has no " P"; the first match alone decides, and a digit
    // must follow it directly.
    if (at == nullptr) at = std::strstr(text, " C");
    return at != nullptr && std::isdigit(static_cast<unsigned char>(at[2])) != 0;
}

bool IsWhenIssuedSymbol(const char* text) {
    return text != nullptr && (std::strstr(text, "-V") != nullptr || std::strstr(text, "-T") != nullptr);
}

bool MatchesSymbolPrefixTable(const char* text) {
    if (text == nullptr) return false;
    for (const char* prefix : {"BTK", "OSX", "SOX", "ZVZZT"}) {
        // A prefix is enough and case is ignored, so "soxl" matches "SOX".
        if (::strncasecmp(text, prefix, std::strlen(prefix)) == 0) return true;
    }
    return false;
}

bool IsSymbolWithSuffix(const char* text) {
    if (text == nullptr) return false;
    std::string copy(text);
    // Blanks at the ends go first, so padding is not taken for a suffix: "IBM " fails, "BRK.A"
    // passes.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!copy.empty() && isSpace(copy.back())) copy.pop_back();
    std::size_t first = 0;
    while (first < copy.size() && isSpace(copy[first])) ++first;
    copy.erase(0, first);
    return !copy.empty() && copy.find_first_of(". ") != std::string::npos;
}

char GetFuturesExchangeCode(const char* exchange) {
    if (exchange == nullptr) return 0;
    static const struct {
        const char* name;
        char code;
    } kCodes[] = {{"CME", 'C'}, {"CMECBT", 'B'}, {"ECBOT", 'T'}, {"EUREX", 'E'}, {"NYBOT", 'N'}, {"XEUREX", 'X'}};
    for (const auto& row : kCodes) {
        if (std::strcmp(exchange, row.name) == 0) return row.code;
    }
    return 0;
}

bool BuildCommoditySymbol(const std::string& root, const std::string& contract, const char* exchange,
                          std::string& result) {
    const char code = GetFuturesExchangeCode(exchange);
    // For an unknown or null exchange, result keeps what the caller had in it.
    if (code == 0) return false;
    std::string s = contract;
    for (const MONTH& month : kMonths) {
        std::size_t p = s.find(month.name);
        if (p == std::string::npos) continue;
        ReplaceMonthAt(s, p, month.letter);
        // A second look for the same month handles a contract naming it twice; otherwise the loop
        // goes on to later months, so "MAR 5-JUN 5" becomes "H5-M5".
        p = s.find(month.name);
        if (p != std::string::npos) {
            ReplaceMonthAt(s, p, month.letter);
            break;
        }
    }
    // Root "ES", contract "MAR 5" and exchange "CME" give "ES_H5C".
    result = root + "_" + s + code;
    return true;
}

// The empty argument is the one filled in; when both are given, number wins and name is
// overwritten. Name "MARCH" gives number "03". On failure the output still holds the characters
// cut from the input.
bool IsValidFuturesMonth(std::string& number, std::string& name) {
    if (number.empty() && name.empty()) return false;
    if (number.empty()) {
        number = name.substr(0, 3);
        for (const MONTH& month : kMonths) {
            if (ReplaceAll(number, month.name, month.number)) return true;
        }
        return false;
    }
    name = number.substr(0, 2);
    for (const MONTH& month : kMonths) {
        if (ReplaceAll(name, month.number, month.name)) return true;
    }
    return false;
}

std::string BuildGroupName(const char* name, bool isBranch, int32_t market) {
    char letter;
    switch (market) {
    case 58: letter = 'H'; break;
    case 59: letter = 'N'; break;
    case 60: letter = 'A'; break;
    case 61: letter = 'O'; break;
    case 62: letter = 'B'; break;
    case 63: letter = 'Q'; break;
    case 64: letter = 'S'; break;
    case 65: letter = 'G'; break;
    default: letter = '_'; break;
    }
    std::string label(1, letter);
    label += isBranch ? '@' : '?';
    // At most 17 bytes are read, so a name filling a fixed field needs no terminator within them.
    if (name != nullptr) label.append(name, ::strnlen(name, 17));
    return label;
}
