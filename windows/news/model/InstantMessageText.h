#pragma once
// The rules of the instant message window: how an address list is shown, the address line, the text
// record it sends and the limits of its divider. Qt-free.

#include <cstdint>
#include <memory>
#include <string>

#include "protocol/OrderRecords.h"

// An address may be a list: items each ended by "~", each of parts each ended by "|". An item shows
// its first non-empty part, "|" and its last part (or the last part alone when that is the first
// non-empty one); with two or more items each is followed by "; ". An address that shows nothing (no
// "~") is shown as it is.
std::string FormatAddressList(const std::string& address);
// "To: <recipient>\t\tFrom: <sender>", each shown by FormatAddressList.
std::string AddressLineText(const std::string& recipient, const std::string& sender);

// The text record the window sends: sender id, recipient and recipient kind (15 characters each,
// trimmed), the text cut to 511 bytes.
std::unique_ptr<CMsgText> MakeInstantMessage(int32_t senderId, const std::string& recipient, const std::string& kind,
                                             const std::string& text);

// A divider drag to y is accepted strictly between the history top and the edit bottom, each kept
// off by the divider's height and two scroll-bar widths.
bool DividerAccepts(int y, int historyTop, int editBottom, int dividerHeight, int scrollWidth);
// The window cannot get shorter once the history is down to the divider's height and two scroll-bar
// widths.
bool HistoryAtMinimum(int historyTop, int dividerTop, int dividerHeight, int scrollWidth);
