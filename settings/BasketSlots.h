#pragma once

// Basket slots of the profile: the baskets a basket order entry window saved into the profile, one
// section per slot ("<prefix>\Basket 01", ...), keyed like the window-settings sections.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ListCodecs.h"

class CIniStore;
struct PROFILE_SETTINGS;

struct BASKET_ORDER_MANAGER {
    uint32_t windowType = 0;  // window-type id of the window that saved the slot
    char name[32] = {};       // the basket's name, at most 31 characters
    std::string account;
    STRING_VECTOR items;      // the saving window's list of texts
    std::string settings;     // the saving window's settings text

    friend bool operator==(const BASKET_ORDER_MANAGER&, const BASKET_ORDER_MANAGER&) = default;
};

using BASKET_SLOT_ARRAY = std::vector<BASKET_ORDER_MANAGER>;

// At most this many slots are read back (every slot is written).
constexpr int kMaxBasketSlots = 200;

// Replaces the slots with those of the numbered sections, up to the first missing number. A slot
// section that lacks a key gives that field its initial value. Always true (the key names are
// built in); the settings block is not used.
bool LoadBasketSlots(const CIniStore& store, std::string_view prefix, BASKET_SLOT_ARRAY& slots,
                     const PROFILE_SETTINGS* settings);
bool SaveBasketSlots(CIniStore& store, std::string_view prefix, const BASKET_SLOT_ARRAY& slots);
