/*
 * Wraps, classifies and composes the text lines of the message center. The functions keep no
 * state: the caller passes in the line, index, address or counts and gets text or a status back.
 * ConnectingAddress and SettingsAddress yield an address in the same bracketed form, which the two
 * progress functions can put into their line.
 */
#include "windows/news/model/MessageCenterText.h"

#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

constexpr const char* kRaquo = "\xBB";

bool StartsNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::char_traits<char>::length(prefix);
    return text.size() >= n && ::strncasecmp(text.c_str(), prefix, n) == 0;
}

// Both tables share one index, so an entry must keep the same position in each. Entry 3 is not
// read by the progress functions, which build that line themselves to fit in an address.
const char* const kConnecting[kProgressLineCount] = {
    "Connecting to Data Server...", "Connecting to Order Server...", "Connecting to Chart Server...",
    "Connecting to Ostrelle...",    "Logging in to Data...",         "Logging in to Order...",
    "Logging in to Chart...",       "Authenticating...",
};
const char* const kConnected[kProgressLineCount] = {
    "Connected to Data Server.", "Connected to Order Server.", "Connected to Chart Server.", "Connected to Ostrelle.",
    "Logged in to Data.",        "Logged in to Order.",        "Logged in to Chart.",        "Authenticated.",
};

}  // namespace

bool IsIgnoredCenterText(const std::string& text)
{
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    return text.rfind("     OPENING: ", 0) == 0 || text.rfind("     CLOSED: ", 0) == 0;
}

std::vector<std::string> WrapCenterMessage(std::string text)
{
    std::vector<std::string> rows;
    // A continuation gains four leading characters, so each pass must take off more than four for
    // the loop to end: kMessageBreakFrom has to be at least 4 and kMessageRowWidth at least 5.
    // Starting the search there also skips the blanks in that lead.
    while (text.size() > kMessageRowWidth) {
        const size_t blank = text.find(' ', kMessageBreakFrom);
        const size_t comma = text.find(',', kMessageBreakFrom);
        const size_t at = std::min(blank, comma);   // npos when neither is there
        if (at != std::string::npos && at >= 1 && at <= kMessageRowWidth) {
            // The blank or comma stays on this row. A break at 60 takes 61 characters plus two for
            // the mark, so a row can exceed kMessageRowWidth by up to three.
            rows.push_back(text.substr(0, at + 1) + " " + kRaquo);
            text = std::string("  ") + kRaquo + " " + text.substr(at + 1);
        } else {
            rows.push_back(text.substr(0, kMessageRowWidth) + kRaquo);
            text = std::string("   ") + kRaquo + text.substr(kMessageRowWidth);
        }
    }
    rows.push_back(text);
    return rows;
}

// Some tests compare a prefix and others the whole line, so "Connected." is Connected while
// "Connected to Data Server." falls through to Other.
CENTER_STATUS ClassifyCenterStatus(const std::string& text)
{
    if (StartsNoCase(text, "- Open Windows:"))
        return CENTER_STATUS::OpenWindows;
    // A failover connects to another address: the progress lines follow it.
    if (StartsNoCase(text, "Connecting to Ostrelle") || StartsNoCase(text, "Failover to Ostrelle"))
        return CENTER_STATUS::Connecting;
    if (EqualsNoCase(text, "Authenticated."))
        return CENTER_STATUS::Authenticated;
    if (EqualsNoCase(text, "Disconnected."))
        return CENTER_STATUS::Disconnected;
    if (EqualsNoCase(text, "Connected.") || EqualsNoCase(text, "Connected (m)."))
        return CENTER_STATUS::Connected;
    for (const char* prefix :
         {"L2 Subscribed symbol", "L2 Unsubscribed symbol", "L1 Subscribed symbol", "L1 Unsubscribed symbol"})
        if (StartsNoCase(text, prefix))
            return CENTER_STATUS::Subscription;
    return CENTER_STATUS::Other;
}

std::string ProgressConnectingText(int index, const std::string& address)
{
    // An index outside the tables gives an empty string; the address matters only for index 3.
    if (index < 0 || index >= kProgressLineCount)
        return std::string();
    if (index == 3)
        return address.empty() ? "Connecting to Ostrelle..." : "Connecting to Ostrelle " + address + "...";
    return kConnecting[index];
}

std::string ProgressConnectedText(int index, const std::string& address)
{
    if (index < 0 || index >= kProgressLineCount)
        return std::string();
    if (index == 3)
        return address.empty() ? "Connected to Ostrelle." : "Connected to Ostrelle " + address + ".";
    return kConnected[index];
}

std::string ConnectingAddress(const std::string& text)
{
    const size_t at = text.find('<');
    if (at == std::string::npos)
        return std::string();
    // The failover line pads the address with blanks ("< h:1,2 >"); the progress line shows it bare.
    std::string address;
    // Takes everything from the first "<" on without its blanks: "< h:1,2 >" becomes "<h:1,2>".
    for (char c : text.substr(at))
        if (c != ' ')
            address += c;
    return address;
}

std::string SettingsAddress(const std::string& host, long dataPort, long orderPort)
{
    return "<" + host + ":" + std::to_string(dataPort) + "," + std::to_string(orderPort) + ">";
}

std::string SubscribedCountText(const std::string& linkedTrader, size_t level1, size_t level2)
{
    char text[160];
    // The total is the larger count, not the sum: 12 L1 and 5 L2 give "Subscribed Symbols: 12 (12
    // L1 / 5 L2)." The linked trader's name only decides whether " (Linked)" appears.
    std::snprintf(text, sizeof(text), "Subscribed Symbols%s: %d (%d L1 / %d L2).", linkedTrader.empty() ? "" : " (Linked)",
                  static_cast<int>(std::max(level1, level2)), static_cast<int>(level1), static_cast<int>(level2));
    return text;
}

std::string StatusLineText(bool multicast)
{
    // ClassifyCenterStatus knows these texts without the "Status: " lead; with it they classify as
    // Other.
    return multicast ? "Status: Connected (m)." : "Status: Connected.";
}
