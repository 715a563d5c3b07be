/*
 * Builds the display texts and the outgoing record of the instant message window and works out its
 * divider limits, all from the arguments alone.
 */
#include "windows/news/model/InstantMessageText.h"

#include <vector>

#include "marketdata/FormHelpers.h"

std::string FormatAddressList(const std::string& address)
{
    const std::vector<std::string> items = SplitStdString(address, "~");
    std::string shown;
    for (const std::string& item : items) {
        const std::vector<std::string> parts = SplitStdString(item, "|");
        std::string display;
        if (!parts.empty()) {
            size_t first = 0;
            while (first < parts.size() && parts[first].empty())
                ++first;
            // "a|b|c|~" shows "a|c", while "||c|~" shows "c". If no part has text, first ends at
            // parts.size() and back() yields an empty string.
            if (first + 1 >= parts.size())
                display = parts.back();
            else
                display = parts[first] + "|" + parts.back();
        }
        if (items.size() >= 2)
            display += "; ";
        shown += display;
    }
    return shown.empty() ? address : shown;
}

std::string AddressLineText(const std::string& recipient, const std::string& sender)
{
    return "To: " + FormatAddressList(recipient) + "\t\tFrom: " + FormatAddressList(sender);
}

std::unique_ptr<CMsgText> MakeInstantMessage(int32_t senderId, const std::string& recipient, const std::string& kind,
                                             const std::string& text)
{
    auto message = std::make_unique<CMsgText>();
    message->userId = senderId;
    SetFieldTrimmed(message->userText3, recipient);
    SetFieldTrimmed(message->userText4, kind);
    SetField(message->text, text);
    return message;
}

bool DividerAccepts(int y, int historyTop, int editBottom, int dividerHeight, int scrollWidth)
{
    // With a divider height of 5 and a scroll width of 16 the margin is 37; a history top of 100
    // and an edit bottom of 400 then accept 138 to 362.
    const int margin = dividerHeight + 2 * scrollWidth;
    return y > historyTop + margin && y < editBottom - margin;
}

bool HistoryAtMinimum(int historyTop, int dividerTop, int dividerHeight, int scrollWidth)
{
    // With those same sizes a gap of 36 is at the minimum and 37 is not.
    return dividerTop - historyTop < dividerHeight + 2 * scrollWidth;
}
