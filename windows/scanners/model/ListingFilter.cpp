/*
 * Tests a listing against the two exchange switches, first turning market 0 into 1 or 2 by its
 * symbol. The symbol is read only in that case.
 */
#include "windows/scanners/model/ListingFilter.h"

#include "protocol/SymbolText.h"

bool PassesListingFilter(int32_t market, const char* symbol, bool showNasdaq, bool showNyse)
{
    if (market == 0)
        market = IsNasdaqSymbol(symbol) ? 1 : 2;
    if (market == 1)
        return showNasdaq;
    if (market == 2)
        return showNyse;
    return true;
}
