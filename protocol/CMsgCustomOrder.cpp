/*
 * Packs a custom order into a flat buffer and reads it back. The CMsgOrder record comes first,
 * then the custom fields at fixed offsets, then a count and its entries if there are dispersions.
 * Pack takes its length from GetPackedSize, so the two must change together. Unpack tells the
 * forms apart by length alone, and a failure after its first check leaves the object partly
 * filled.
 */
#include "protocol/CMsgCustomOrder.h"

#include <cstdio>

namespace {

constexpr int32_t kNameAt = 304;
constexpr int32_t kWordsAt = 328;     // hasName, reserveShares, customMode, priceOffset, discretionAmount
constexpr int32_t kFixedSizeAt = 348;
constexpr int32_t kCountAt = 372;
constexpr int32_t kEntriesAt = 376;

}  // namespace

CMsgCustomOrder::CMsgCustomOrder(const char* name) {
    if (name != nullptr) {
        SetField(customName, FieldText(name, sizeof(customName)));
        hasName = 1;
    }
    type = M_CUSTOM_ORDER;
}

int32_t CMsgCustomOrder::GetPackedSize() const {
    const std::size_t n = dispersions.GetCount();
    // Without entries the count word is left out as well.
    if (n == 0) return kFixedPackedSize;
    return static_cast<int32_t>(kEntriesAt + kEntryPackedSize * n);
}

bool CMsgCustomOrder::Pack(char* buffer, int32_t capacity, int32_t* written) const {
    const int32_t packed = GetPackedSize();
    if (buffer == nullptr || capacity < packed) return false;
    // Gaps between the fields, such as the one after fixedSize, go out as zeros instead of
    // leftover memory.
    std::memset(buffer, 0, kFixedPackedSize);
    std::memcpy(buffer, static_cast<const CMsgOrder*>(this), sizeof(CMsgOrder));
    // Must follow the copy of the order, whose own size word it replaces with the packed length.
    std::memcpy(buffer + offsetof(CMessage, size), &packed, 4);
    std::memcpy(buffer + kNameAt, customName, sizeof(customName));
    const int32_t words[5] = {hasName, reserveShares, customMode, 0, 0};
    std::memcpy(buffer + kWordsAt, words, 12);
    // Only the first three array words were copied; these two fields go in as raw bytes at 340 and
    // 344, without conversion to integers.
    std::memcpy(buffer + kWordsAt + 12, &priceOffset, 4);
    std::memcpy(buffer + kWordsAt + 16, &discretionAmount, 4);
    std::memcpy(buffer + kFixedSizeAt, &fixedSize, 4);
    const int32_t n = static_cast<int32_t>(dispersions.GetCount());
    if (n > 0) {
        std::memcpy(buffer + kCountAt, &n, 4);
        for (int32_t i = 0; i < n; ++i)
            std::memcpy(buffer + kEntriesAt + i * kEntryPackedSize, &dispersions.GetAt(i), kEntryPackedSize);
    }
    if (written) *written = packed;
    return true;
}

bool CMsgCustomOrder::Unpack(const char* buffer, int32_t length) {
    char text[96];
    if (buffer == nullptr || length < kFixedPackedSize) {
        std::snprintf(text, sizeof(text), "Custom order too short: %d bytes", length);
        errorText = text;
        return false;
    }
    CMsgOrder order;
    std::memcpy(static_cast<void*>(&order), buffer, sizeof(CMsgOrder));
    CMsgOrder::CopyFrom(order);
    // Holds whatever type word the buffer carried; fixedSize likewise takes the constant and not
    // the word at 348.
    type = M_CUSTOM_ORDER;
    fixedSize = kFixedPackedSize;

    // A name that fills its field without a zero loses its last character to the terminator.
    SetField(customName, FieldText(buffer + kNameAt, sizeof(customName)));
    std::memcpy(&hasName, buffer + kWordsAt, 4);
    std::memcpy(&reserveShares, buffer + kWordsAt + 4, 4);
    std::memcpy(&customMode, buffer + kWordsAt + 8, 4);
    std::memcpy(&priceOffset, buffer + kWordsAt + 12, 4);
    std::memcpy(&discretionAmount, buffer + kWordsAt + 16, 4);

    if (length == kFixedPackedSize) return true;
    // The count occupies bytes 372 to 375, so a length of 374 would end inside it.
    if (length < kEntriesAt) {
        std::snprintf(text, sizeof(text), "Custom order cut inside its entry count: %d bytes", length);
        errorText = text;
        return false;
    }
    int32_t n;
    // The check on n multiplies in 64 bits, so a large count can't wrap around and pass.
    std::memcpy(&n, buffer + kCountAt, 4);
    // Bounded by the bytes received, whatever count the buffer claims.
    if (n < 0 || static_cast<int64_t>(n) * kEntryPackedSize > static_cast<int64_t>(length) - kEntriesAt) {
        std::snprintf(text, sizeof(text), "Custom order claims %d entries in %d bytes", n, length);
        errorText = text;
        return false;
    }
    dispersions.Reserve(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        Dispersion entry;
        std::memcpy(&entry, buffer + kEntriesAt + static_cast<int64_t>(i) * kEntryPackedSize, kEntryPackedSize);
        dispersions.Add(entry);
    }
    return true;
}
