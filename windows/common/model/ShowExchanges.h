#pragma once
// The four Show exchange flags of the scanner and sorter lists (commands "Show &NASDAQ" 33025, "Show N&YSE"
// 33026, "Show &AMEX" 33213, "Show &OTC BB" 33226) and the settings words that keep them: NASDAQ in
// showCloseAndOpen, NYSE in showInsideBidAsk, AMEX in showAmex, OTC BB in showSmallTicket.

#include <cstdint>

#include "platform/core/WinTypes.h"
#include "settings/WindowSettings.h"

constexpr UINT kCmdShowNasdaq = 33025;
constexpr UINT kCmdShowNyse = 33026;
constexpr UINT kCmdShowAmex = 33213;
constexpr UINT kCmdShowOtc = 33226;

struct SHOW_EXCHANGES {
    bool nasdaq = true;
    bool nyse = true;
    bool amex = true;
    bool otc = false;
};

SHOW_EXCHANGES ReadShowExchanges(const WINDOW_SETTINGS& settings);
void WriteShowExchanges(const SHOW_EXCHANGES& show, WINDOW_SETTINGS& settings);
// A record of market 1 (NASDAQ), 2 (NYSE), 33 (AMEX) or 49 (OTC BB) needs its flag; other markets pass.
bool ShowsExchangeOfMarket(const SHOW_EXCHANGES& show, int32_t market);
// The flag a Show command toggles; null for other commands.
bool* ShowExchangeFlag(SHOW_EXCHANGES& show, UINT command);
