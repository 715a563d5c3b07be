#pragma once

// Commodity list (type 129): the 76-byte head followed by n items of 16 bytes, each a NUL-terminated
// text. The record owns its items in a separate buffer; Serialize lays head and items out flat.

#include <cstdint>
#include <memory>

#include "protocol/ServiceRecords.h"

#pragma pack(push, 4)
struct COMMODITY_RESPONSE_HEAD : public CMsgCommodityBase {
    int32_t subKind;         // 0 roots, 1 contracts of the root, 2 options of the contract in the symbol
    int32_t itemSlots;
    int32_t itemsFilled;
    int32_t itemSize;        // 16
    uint32_t itemPointer;    // the sender's item pointer: meaningless on the wire
};
#pragma pack(pop)
static_assert(sizeof(COMMODITY_RESPONSE_HEAD) == 76);

class CMsgCommodityResponse : public COMMODITY_RESPONSE_HEAD {
public:
    static constexpr int32_t kHeadSize = 76;
    static constexpr int32_t kItemSize = 16;

    CMsgCommodityResponse();
    ~CMsgCommodityResponse();
    CMsgCommodityResponse(const CMsgCommodityResponse&) = delete;
    CMsgCommodityResponse& operator=(const CMsgCommodityResponse&) = delete;

    // Makes room for slots items (all empty) and sets itemSlots, itemsFilled 0 and the size word.
    void AllocateItems(int32_t slots);
    // Appends one item (cut to 15 characters); false when every slot is filled.
    bool AddItem(const char* text);
    const char* Item(int32_t index) const;
    void FreeItems();

    // 76 + itemsFilled x itemSize bytes: the head as it stands, then the filled items. Caller frees (delete[]).
    char* Serialize() const;

private:
    std::unique_ptr<char[]> items;
};
