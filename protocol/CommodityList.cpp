/*
 * Copies received commodity lists and quotes out of raw frame bytes into the caller's structures.
 * The message overloads check the pointer and size word, then pass on to the byte readers, which
 * do the bounding. Contract text is cut from an item afterwards, on its own.
 */
#include "protocol/CommodityList.h"

#include <algorithm>
#include <cstring>

#include "protocol/CMsgCommodityResponse.h"

bool ReadCommodityList(const void* frame, std::size_t bytes, COMMODITY_LIST& out)
{
    if (!frame || bytes < static_cast<std::size_t>(CMsgCommodityResponse::kHeadSize))
        return false;
    COMMODITY_RESPONSE_HEAD head;
    std::memcpy(static_cast<void*>(&head), frame, sizeof head);
    const auto* itemBytes = static_cast<const char*>(frame) + CMsgCommodityResponse::kHeadSize;
    const std::size_t held = (bytes - CMsgCommodityResponse::kHeadSize) / CMsgCommodityResponse::kItemSize;
    // The least of items held, filled and slotted, a negative count giving 0: 40 bytes behind the
    // head hold 2 items, so 5 filled in 8 slots still reads 2.
    const std::size_t count = std::min<std::size_t>(
        held, static_cast<std::size_t>(std::max(0, std::min(head.itemsFilled, head.itemSlots))));
    out.subKind = head.subKind;
    out.root = std::string(FieldText(head.root));
    out.symbol = std::string(FieldText(head.symbol));
    out.items.clear();
    out.items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char* item = itemBytes + i * CMsgCommodityResponse::kItemSize;
        // An item filling its whole stride has no terminator, so the length is capped there.
        out.items.emplace_back(item, ::strnlen(item, CMsgCommodityResponse::kItemSize));
    }
    return true;
}

bool ReadCommodityQuote(const void* frame, std::size_t bytes, CMsgCommodityQuote& out)
{
    if (!frame || bytes < kMessageHeaderSize)
        return false;
    CMsgCommodityQuote quote;
    // Cleared after construction, so fields a short frame does not reach read 0.
    std::memset(static_cast<void*>(&quote), 0, sizeof quote);
    std::memcpy(static_cast<void*>(&quote), frame, std::min(bytes, sizeof quote));
    out = quote;
    return true;
}

bool ReadCommodityList(const CMessage* message, COMMODITY_LIST& out)
{
    return message && message->size > 0 && ReadCommodityList(message, static_cast<std::size_t>(message->size), out);
}

bool ReadCommodityQuote(const CMessage* message, CMsgCommodityQuote& out)
{
    return message && message->size > 0 && ReadCommodityQuote(message, static_cast<std::size_t>(message->size), out);
}

std::string CommodityContractText(const std::string& item)
{
    const std::size_t start = item.find_first_not_of('|');
    if (start == std::string::npos)
        return "";
    // For "|ESZ8|Dec 08" start is 1 and end 5: 4 characters.
    const std::size_t end = item.find('|', start);
    return item.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
