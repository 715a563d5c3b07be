/*
 * Builds a commodity list whose items sit in one block of 16-byte slots. AllocateItems has to run
 * first, as AddItem refuses without a block; AddItem then fills the slots in order, and Serialize
 * copies the head and the filled slots into one flat buffer.
 */
#include "protocol/CMsgCommodityResponse.h"

CMsgCommodityResponse::CMsgCommodityResponse() {
    subKind = 0;
    itemSlots = 0;
    itemsFilled = 0;
    itemSize = kItemSize;
    itemPointer = 0;
    size = kHeadSize;
    type = M_COMMODITY_RESPONSE;
}

CMsgCommodityResponse::~CMsgCommodityResponse() { FreeItems(); }

void CMsgCommodityResponse::AllocateItems(int32_t slots) {
    if (slots < 0) slots = 0;
    // The trailing () zeroes the block, so bytes behind a short text are zeros when Serialize
    // copies whole slots.
    items.reset(new char[static_cast<std::size_t>(slots) * kItemSize]());
    itemSlots = slots;
    itemsFilled = 0;
    itemSize = kItemSize;
    size = kHeadSize + slots * kItemSize;
}

bool CMsgCommodityResponse::AddItem(const char* text) {
    if (!items || itemsFilled >= itemSlots) return false;
    CopyText(items.get() + static_cast<std::size_t>(itemsFilled) * kItemSize, kItemSize, text);
    ++itemsFilled;
    return true;
}

const char* CMsgCommodityResponse::Item(int32_t index) const {
    if (!items || index < 0 || index >= itemsFilled) return nullptr;
    return items.get() + static_cast<std::size_t>(index) * kItemSize;
}

void CMsgCommodityResponse::FreeItems() { items.reset(); }

char* CMsgCommodityResponse::Serialize() const {
    // FreeItems leaves itemsFilled as it was, so a missing block has to count as no items.
    const int32_t filled = items ? itemsFilled : 0;
    const std::size_t n = kHeadSize + static_cast<std::size_t>(filled) * kItemSize;
    char* buffer = new char[n];
    std::memcpy(buffer, static_cast<const COMMODITY_RESPONSE_HEAD*>(this), kHeadSize);
    if (filled > 0) std::memcpy(buffer + kHeadSize, items.get(), static_cast<std::size_t>(filled) * kItemSize);
    return buffer;
}
