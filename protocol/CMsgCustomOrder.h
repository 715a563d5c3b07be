#pragma once

// Custom order (type 225): an order with a handling name, reserve, offset, discretion and a list of
// dispersion entries that spread it over time. Its packed form is the order record followed by the
// custom members and, when there are entries, their count and the entries.

#include <cstdint>
#include <string>

#include "protocol/CCVList.h"
#include "protocol/OrderRecords.h"

#pragma pack(push, 4)
struct Dispersion {
    int32_t timeFrom;
    int32_t timeTo;
    double percentage;
};
#pragma pack(pop)
static_assert(sizeof(Dispersion) == 16);

class CMsgCustomOrder : public CMsgOrder {
public:
    static constexpr int32_t kFixedPackedSize = 372;
    static constexpr int32_t kEntryPackedSize = 16;

    explicit CMsgCustomOrder(const char* name = nullptr);

    int32_t GetPackedSize() const;
    // False when capacity is below GetPackedSize().
    bool Pack(char* buffer, int32_t capacity, int32_t* written) const;
    // Fills this (freshly constructed) record; false for a truncated or malformed buffer, with the
    // reason in errorText. Never reads past length.
    bool Unpack(const char* buffer, int32_t length);

    char customName[21] = {};
    int32_t hasName = 0;
    int32_t reserveShares = 0;
    int32_t customMode = 4;
    float priceOffset = 0.0f;
    float discretionAmount = 0.0f;
    int32_t fixedSize = kFixedPackedSize;
    CCVList<Dispersion> dispersions;
    std::string errorText;
};
