#pragma once
// Small text and system helpers shared by the logs, the protocol texts, the file readers and the
// markup readers. None keeps state between calls.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// "IOC", "GTC", "GTX", "OPG", "OC", "FOK", "MOC", "DAY" for the time-in-force codes 0, 99993..99999;
// any other value is a timeout in seconds and comes back as its decimal text. A value, not a shared
// buffer: the order grids and the network threads ask at the same time.
std::string TimeInForceName(int32_t code);

// "NONE" 0, "BUY"/"B" 1, "SELL"/"S" 2, "SHORT"/"H" 3, "COVER"/"C" 4, "EXEMPT" 5, any other 0;
// without regard to case.
int32_t SideFromText(const std::string& text);

// True for the regional exchanges "BOS", "CIN", "CHI", "CBO", "PHL" (any case).
bool IsRegionalExchange(const char* marketMakerId);

// Letters of an info record, from its security name, its listing-market code (byte 160) and its
// security-kind code (byte 161): one letter, "-" or empty.
std::string GetMarketLetter(const char* securityName, int marketCode);
std::string GetSecurityKindLetter(const char* securityName, int marketCode, int kindCode);

// Cuts the text up to the first of the delimiters and leaves what follows that delimiter in `text`;
// with no delimiter the whole text is the token and `text` becomes empty. trim: white space off both
// ends of the token.
std::string CutToken(std::string& text, const char* delimiters, bool trim);

// The system's text for an error code (errno value).
void GetSystemErrorText(int code, std::string& text);

// Dotted IPv4 addresses of this machine (interface addresses, non-loopback first); true.
bool GetLocalAddresses(std::vector<std::string>& addresses);

// out = everything after the first `token` in source (empty when it does not occur); trim: white
// space off both ends.
void TextAfter(const std::string& source, std::string& out, const std::string& token, bool trim);
// Cuts text down to what lies between the first `start` and the first `end` after it; unchanged when
// either is missing.
void KeepBetween(std::string& text, const std::string& start, const std::string& end);
void TrimLeftSpaces(std::string& text);
void TrimRightSpaces(std::string& text);

// The text with its ASCII letters in upper case; other bytes as they are.
std::string UpperCase(std::string text);
// True when the two texts differ at most in the case of ASCII letters. Inline: the book filters ask it
// for every entry.
inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}
// The text without the characters of `spaces` (' ' alone unless named) at either end.
std::string TrimmedSpaces(const std::string& text, const char* spaces = " ");
