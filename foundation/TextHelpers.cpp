/*
 * Turns codes into short names and back, cuts and trims strings in place or into a result, and
 * asks the system for error texts and interface addresses. The code lookups are fixed tables with
 * a fallback for values they do not list. CutToken and TextAfter share the two in-place trimmers,
 * and the security-kind letter is derived from the market letter. Nothing written here outlives a
 * call except the caller's own strings, so calls need no particular order.
 */
#include "foundation/TextHelpers.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

const char* const kRegionalExchanges[] = {"BOS", "CIN", "CHI", "CBO", "PHL"};
// The set both in-place trimmers strip; TrimmedSpaces takes its own set from the caller instead.
const char* const kWhiteSpace = " \t\n\v\f\r";

}  // namespace

std::string TimeInForceName(int32_t code)
{
    switch (code) {
    case 0: return "IOC";
    case 99993: return "GTC";
    case 99994: return "GTX";
    case 99995: return "OPG";
    case 99996: return "OC";
    case 99997: return "FOK";
    case 99998: return "MOC";
    case 99999: return "DAY";
    default: return std::to_string(code);
    }
}

// The whole text must match, so " BUY" with its blank gives 0. A result of 0 does not tell "NONE"
// from an unknown word.
int32_t SideFromText(const std::string& text)
{
    static const struct {
        const char* name;
        int32_t side;
    } kSides[] = {{"NONE", 0}, {"BUY", 1}, {"B", 1},     {"SELL", 2},  {"S", 2},     {"SHORT", 3},
                  {"H", 3},    {"COVER", 4}, {"C", 4}, {"EXEMPT", 5}};
    for (const auto& entry : kSides)
        if (strcasecmp(text.c_str(), entry.name) == 0)
            return entry.side;
    return 0;
}

bool IsRegionalExchange(const char* marketMakerId)
{
    if (!marketMakerId)
        return false;
    for (const char* id : kRegionalExchanges)
        if (strcasecmp(marketMakerId, id) == 0)
            return true;
    return false;
}

std::string GetMarketLetter(const char* securityName, int marketCode)
{
    switch (marketCode) {
    case 1: return "Q";
    case 2: return "N";
    case 3: return "A";
    case 6: return "B";
    case 7: return "G";
    case 8: return "S";
    case 9: return "O";
    case 10: return "H";
    default: return securityName && *securityName ? "-" : "";
    }
}

std::string GetSecurityKindLetter(const char* securityName, int marketCode, int kindCode)
{
    // Kinds 9 and 10 are decided before the name is looked at, so they give a letter even for a
    // null or empty name.
    if (kindCode == 9)
        return "A";
    if (kindCode == 10)
        return "T";
    if (!securityName || !*securityName)
        return "";
    std::string market = GetMarketLetter(securityName, marketCode);
    // Any market with a letter of its own becomes "H": a named security with market code 2 gives
    // "N" and so "H", while code 4 gives "-".
    return market == "-" ? "-" : "H";
}

std::string CutToken(std::string& text, const char* delimiters, bool trim)
{
    std::string token;
    // Null delimiters act as an empty set, which matches nothing, so the whole text becomes the
    // token.
    size_t p = text.find_first_of(delimiters ? delimiters : "");
    if (p != std::string::npos) {
        token = text.substr(0, p);
        // Exactly one delimiter goes with the token: "A,,B" yields "A", then an empty token, then
        // "B". An empty token therefore does not mean the text is used up.
        text.erase(0, p + 1);
    } else {
        token.swap(text);
        text.clear();
    }
    if (trim) {
        TrimLeftSpaces(token);
        TrimRightSpaces(token);
    }
    return token;
}

void GetSystemErrorText(int code, std::string& text)
{
    const char* description = strerrordesc_np(code);
    // A code the C library does not know gives null, which must not be assigned to a string.
    if (!description) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "No system description for error %d", code);
        text = buffer;
        return;
    }
    text = description;
}

bool GetLocalAddresses(std::vector<std::string>& addresses)
{
    // The machine's own interface addresses: no name-service query leaves the machine.
    addresses.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return true;
    // Loopback addresses wait here so that they can follow the others, whatever order the system
    // lists the interfaces in.
    std::vector<std::string> loopback;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface may have no address at all, so the null test must come before the family is
        // read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP))
            continue;
        char buffer[INET_ADDRSTRLEN];
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, buffer, sizeof(buffer)))
            continue;
        ((a->ifa_flags & IFF_LOOPBACK) ? loopback : addresses).emplace_back(buffer);
    }
    freeifaddrs(list);
    addresses.insert(addresses.end(), loopback.begin(), loopback.end());
    return true;
}

void TextAfter(const std::string& source, std::string& out, const std::string& token, bool trim)
{
    // Emptied before the search, so `out` must not be the same string as `source`.
    out.clear();
    size_t p = source.find(token);
    if (p == std::string::npos)
        return;
    out = source.substr(p + token.size());
    if (trim) {
        TrimLeftSpaces(out);
        TrimRightSpaces(out);
    }
}

void KeepBetween(std::string& text, const std::string& start, const std::string& end)
{
    size_t s = text.find(start);
    if (s == std::string::npos)
        return;
    size_t from = s + start.size();
    // Searching from behind the start mark lets both marks be equal: "a|b|c" with "|" twice leaves
    // "b".
    size_t e = text.find(end, from);
    if (e == std::string::npos)
        return;
    text = text.substr(from, e - from);
}

void TrimLeftSpaces(std::string& text)
{
    size_t p = text.find_first_not_of(kWhiteSpace);
    // With nothing but white space the whole text is erased.
    text.erase(0, p == std::string::npos ? text.size() : p);
}

void TrimRightSpaces(std::string& text)
{
    size_t p = text.find_last_not_of(kWhiteSpace);
    text.erase(p == std::string::npos ? 0 : p + 1);
}

std::string UpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string TrimmedSpaces(const std::string& text, const char* spaces)
{
    const size_t a = text.find_first_not_of(spaces);
    if (a == std::string::npos)
        return std::string();
    // A kept character was found above, so this search succeeds too and b is at least a: "  ab "
    // gives a = 2, b = 3 and a length of 2.
    const size_t b = text.find_last_not_of(spaces);
    return text.substr(a, b - a + 1);
}
