#pragma once

// Symbol text helpers: classification by characters, commodity symbols, month names, multicast labels.
// Null texts count as empty.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

bool IsNasdaqSymbol(const char* text);
bool IsIndexSymbol(const char* text);
bool IsFractionText(const char* text);
bool IsOptionSymbol(const char* text);
bool IsWhenIssuedSymbol(const char* text);
bool MatchesSymbolPrefixTable(const char* text);
bool IsSymbolWithSuffix(const char* text);

// One-character futures exchange code ('C', 'B', 'T', 'E', 'N', 'X'), 0 for an unknown exchange.
char GetFuturesExchangeCode(const char* exchange);
// root + "_" + contract with month names turned into futures letters + the exchange code.
bool BuildCommoditySymbol(const std::string& root, const std::string& contract, const char* exchange,
                          std::string& result);
// Converts between a month number ("01".."12") and a month name ("JAN".."DEC"); see the cpp.
bool IsValidFuturesMonth(std::string& number, std::string& name);
// Label of a multicast group or branch: market letter, '@' (branch) or '?' (group), the name (<= 17).
std::string BuildGroupName(const char* name, bool isBranch, int32_t market);

// A symbol as two words: its bytes zero-padded to a record's 16-byte symbol field, for lookups that
// compare and hash two integers instead of a string. False when the text is longer than the field.
inline bool PackSymbolKey(std::string_view text, uint64_t (&words)[2])
{
    if (text.size() > sizeof words)
        return false;
    char bytes[sizeof words] = {};
    std::memcpy(bytes, text.data(), text.size());
    std::memcpy(words, bytes, sizeof words);
    return true;
}
