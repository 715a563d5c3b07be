/*
 * Copies basket slots between the store and a vector, one numbered section each. Saving and
 * loading build section names through the same helper and both count from 1, so the slots keep
 * their order.
 */
#include "settings/BasketSlots.h"

#include <cstdio>

#include "settings/CIniStore.h"
#include "settings/ProfileKeys.h"

namespace {

std::string SlotSection(std::string_view prefix, int number)
{
    char part[32];
    // Pads to at least two digits: 7 gives "\Basket 07", 120 gives "\Basket 120".
    std::snprintf(part, sizeof part, "\\Basket %02d", number);
    std::string section(prefix);
    section += part;
    return section;
}

}  // namespace

bool LoadBasketSlots(const CIniStore& store, std::string_view prefix, BASKET_SLOT_ARRAY& slots,
                     const PROFILE_SETTINGS*)
{
    slots.clear();
    for (int number = 1; number <= kMaxBasketSlots; ++number) {
        const std::string section = SlotSection(prefix, number);
        BASKET_ORDER_MANAGER slot;
        // False only for a missing section, which ends the list; a section without this key still
        // loads, with windowType 0.
        if (!store.GetUInt(section, kKeyWindowId, slot.windowType))
            break;
        std::string text;
        store.GetString(section, kKeyWindowSymbol, text);
        CopyChars(slot.name, text);
        store.GetString(section, kKeyWindowAccount, slot.account);
        // GetString keeps the old text when the key is missing, so without this the basket's name
        // would be split into items.
        text.clear();
        store.GetString(section, kKeyStockSorterList, text);
        SplitToVector(text, slot.items);
        store.GetString(section, kKeyStockSorterSettings, slot.settings);
        slots.push_back(std::move(slot));
    }
    return true;
}

bool SaveBasketSlots(CIniStore& store, std::string_view prefix, const BASKET_SLOT_ARRAY& slots)
{
    int number = 0;
    std::string text;
    for (const BASKET_ORDER_MANAGER& slot : slots) {
        const std::string section = SlotSection(prefix, ++number);
        store.PutUInt(section, kKeyWindowId, slot.windowType);
        store.PutString(section, kKeyWindowSymbol, CharsText(slot.name));
        store.PutString(section, kKeyWindowAccount, slot.account);
        JoinVector(slot.items, text);
        store.PutString(section, kKeyStockSorterList, text);
        store.PutString(section, kKeyStockSorterSettings, slot.settings);
    }
    return true;
}
