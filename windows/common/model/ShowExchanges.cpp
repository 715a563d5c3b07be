/*
 * Carries the four exchange flags between the settings words and a struct, and picks the flag for
 * a market or a menu command. Reading and writing must keep the same pairing of words and flags.
 */
#include "windows/common/model/ShowExchanges.h"

SHOW_EXCHANGES ReadShowExchanges(const WINDOW_SETTINGS& s)
{
    return SHOW_EXCHANGES{s.showCloseAndOpen != 0, s.showInsideBidAsk != 0, s.showAmex != 0, s.showSmallTicket != 0};
}

void WriteShowExchanges(const SHOW_EXCHANGES& show, WINDOW_SETTINGS& s)
{
    s.showCloseAndOpen = show.nasdaq ? 1 : 0;
    s.showInsideBidAsk = show.nyse ? 1 : 0;
    s.showAmex = show.amex ? 1 : 0;
    s.showSmallTicket = show.otc ? 1 : 0;
}

bool ShowsExchangeOfMarket(const SHOW_EXCHANGES& show, int32_t market)
{
    switch (market) {
    case 1: return show.nasdaq;
    case 2: return show.nyse;
    case 33: return show.amex;
    case 49: return show.otc;
    default: return true;
    }
}

// The pointer leads into the caller's struct, so toggling through it changes show directly; check
// for null first.
bool* ShowExchangeFlag(SHOW_EXCHANGES& show, UINT command)
{
    switch (command) {
    case kCmdShowNasdaq: return &show.nasdaq;
    case kCmdShowNyse: return &show.nyse;
    case kCmdShowAmex: return &show.amex;
    case kCmdShowOtc: return &show.otc;
    default: return nullptr;
    }
}
