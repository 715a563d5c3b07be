#pragma once
// The texts of the message center: how a message is wrapped into rows, which status phrases it knows
// and the texts of its progress and count lines. Qt-free.

#include <cstddef>
#include <string>
#include <vector>

// Width of a message row, and the index from which a break (blank or comma) is looked for.
constexpr size_t kMessageRowWidth = 50;
constexpr size_t kMessageBreakFrom = 40;
// Rows the symbol list keeps.
constexpr int kSymbolListLimit = 500;

// "     OPENING: " and "     CLOSED: " texts are not shown, whatever their mode.
bool IsIgnoredCenterText(const std::string& text);
// The rows of a message in reading order: rows of at most 50 characters, broken after a blank or a
// comma from index 40 on (" »" follows, the next row starts with "  » "), else cut at 50 ("»" follows,
// the next row starts with "   »"). » is 0xBB, single-byte.
std::vector<std::string> WrapCenterMessage(std::string text);

enum class CENTER_STATUS {
    OpenWindows,    // "- Open Windows:..."
    Connecting,     // "Connecting to Ostrelle..."
    Authenticated,  // "Authenticated."
    Disconnected,   // "Disconnected."
    Connected,      // "Connected." or "Connected (m)."
    Subscription,   // "L1/L2 Subscribed/Unsubscribed symbol..."
    Other,          // ignored
};
// Tested in the order above, without regard to case.
CENTER_STATUS ClassifyCenterStatus(const std::string& text);

// Eight progress lines: their texts while connecting and once authenticated. Line 4 (index 3) carries
// the server address when one is known ("<host:data,order>").
constexpr int kProgressLineCount = 8;
std::string ProgressConnectingText(int index, const std::string& address);
std::string ProgressConnectedText(int index, const std::string& address);
// The server address of a "Connecting to Ostrelle <...>" text: from its "<" to its end; empty without one.
std::string ConnectingAddress(const std::string& text);
// "<host:data,order>" from the settings' server address and its first two ports.
std::string SettingsAddress(const std::string& host, long dataPort, long orderPort);

std::string SubscribedCountText(const std::string& linkedTrader, size_t level1, size_t level2);
std::string StatusLineText(bool multicast);
