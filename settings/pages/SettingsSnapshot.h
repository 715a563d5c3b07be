#pragma once

// What the settings sheet's pages may change in the settings block, copied before the sheet opens
// so that Cancel puts exactly that back. Everything else in the block (price alerts, basket slots,
// the window list, the current account) is session state the pages do not own: Cancel leaves it as
// it is now, whatever happened to it while the sheet was open.

#include <map>
#include <string>

#include "hotkeys/CKeyMap.h"
#include "settings/ProfileSettings.h"

struct SETTINGS_SHEET_SNAPSHOT {
    // Copies the page-owned values of the block.
    static SETTINGS_SHEET_SNAPSHOT Take(const PROFILE_SETTINGS& settings);
    // Puts them back.
    void Restore(PROFILE_SETTINGS& settings) const;

    // Layout page
    std::string logDirectory, profileDirectory;
    float level2Spacing = 0;
    int32_t highlightMM = 0, nyseKeepPriceLevel = 0, openBookKeepPriceLevel = 0;
    CColorMap colors;
    int32_t colorScheme = 0, ecnColorScheme = 0;
    // Connections page
    CONNECTION_SETTINGS connection;
    // Trading page: its part of the trading block (the account texts stay out)
    SETTINGS_STRINGS trading;
    std::string soundFile[4];  // buy, sell, short, cover
    // Market, Sweep and Defaults pages
    MARKET_SETTINGS market;
    SETTINGS_TABLE wave;
    ORDER_DEFAULTS orderDefaults;
    // Pages of the key map and the basket options
    CKeyMap keyMap;
    std::map<std::string, std::string> traderKeys;
    SETTINGS_FLAGS basket;
    // The market-maker dialogs the Layout page opens
    STRING_LIST lowercaseMMs, underlineMMs, hiddenMMs, hiddenTosMMs;
    INT_MAP mmColors;
};
