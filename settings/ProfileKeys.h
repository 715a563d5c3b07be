#pragma once

// Section and key names that more than one part of the profile code uses. A key's text is its
// persistent name in the file, even where it no longer describes the value it holds.

#include <cstring>
#include <string_view>

#include "protocol/CMessage.h"

inline constexpr const char* kSectionUserSettings = "User settings";
inline constexpr const char* kSectionPrymexPro = "Prymex Pro";
inline constexpr const char* kSectionTrading = "Trading";
inline constexpr const char* kSectionMarket = "Market";
inline constexpr const char* kSectionWave = "Preference Wave Orders";
inline constexpr const char* kSectionBasketSettings = "Basket Settings";
inline constexpr const char* kSectionColors = "Colors";
inline constexpr const char* kSectionConnections = "Connections";
inline constexpr const char* kSectionKeyboardMap = "Keyboard Map Settings";
inline constexpr const char* kSectionTraderKeys = "Trader Order Execution Keys Map Settings";
inline constexpr const char* kSectionWindowSettings = "Window settings";
inline constexpr const char* kSectionDefaultWindowSettings = "Default Window Settings";
inline constexpr const char* kSectionBasketOrderManager = "Basket Order Manager";

// Keys of the window-settings sections that the basket slots share.
inline constexpr const char* kKeyWindowId = "Window ID";
inline constexpr const char* kKeyWindowSymbol = "Window's symbol";
inline constexpr const char* kKeyWindowAccount = "Window's account";
inline constexpr const char* kKeyStockSorterList = "Stock Sorter List";
inline constexpr const char* kKeyStockSorterSettings = "Stock Sorter Settings";

// A stored text into a fixed char field: at most N - 1 characters, the rest of the field zeroed.
template <std::size_t N>
inline void CopyChars(char (&field)[N], std::string_view text)
{
    std::memset(field, 0, N);
    SetField(field, text);
}

// The text of a fixed char field, never read past its end.
template <std::size_t N>
inline std::string_view CharsText(const char (&field)[N])
{
    return FieldText(field);
}
