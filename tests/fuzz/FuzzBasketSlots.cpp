// Reads arbitrary bytes as the profile's basket order manager slots: no more slots than the bound are
// taken, every name fits its field, and what was read, saved and read again reads the same once more
// (a second round trip changes nothing).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/BasketSlots.h"
#include "settings/CIniStore.h"

namespace {

constexpr const char* kPrefix = "Basket Order Manager";

BASKET_SLOT_ARRAY RoundTrip(const BASKET_SLOT_ARRAY& slots)
{
    CIniStore store;
    SaveBasketSlots(store, kPrefix, slots);
    CIniStore back;
    back.LoadText(store.SaveText());
    BASKET_SLOT_ARRAY read;
    LoadBasketSlots(back, kPrefix, read, nullptr);
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CIniStore store;
    store.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    BASKET_SLOT_ARRAY slots;
    LoadBasketSlots(store, kPrefix, slots, nullptr);
    if (slots.size() > static_cast<size_t>(kMaxBasketSlots))
        abort();
    for (const BASKET_ORDER_MANAGER& slot : slots)
        if (::strnlen(slot.name, sizeof slot.name) == sizeof slot.name)
            abort();
    const BASKET_SLOT_ARRAY once = RoundTrip(slots);
    if (once.size() != slots.size() || RoundTrip(once) != once)
        abort();
    return 0;
}
