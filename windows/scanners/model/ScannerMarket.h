#pragma once
// The exchange test of the crossed/locked and new highs and lows records (market codes 1 NASDAQ, 2 NYSE,
// 33 AMEX, 49 OTC BB): each needs its Show flag; a record of market 0 counts as NASDAQ when its symbol
// reads as a NASDAQ symbol and as NYSE otherwise; other markets pass.

#include <cstdint>

#include "windows/common/model/ShowExchanges.h"

bool ShowsScannerRecord(const SHOW_EXCHANGES& show, int32_t market, const char* symbol);
