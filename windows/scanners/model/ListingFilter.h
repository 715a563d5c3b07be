#pragma once
// The Show NASDAQ / Show NYSE filter of the indications and security status windows: market 1 is
// NASDAQ, 2 is NYSE, 0 is NASDAQ when the symbol reads as one (IsNasdaqSymbol) and NYSE otherwise;
// every other market (AMEX 3, OTC 4, ...) always passes.

#include <cstdint>

bool PassesListingFilter(int32_t market, const char* symbol, bool showNasdaq, bool showNyse);
