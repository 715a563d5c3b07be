/*
 * Applies the exchange switches to a scanner record, judging market 0 by its symbol and leaving
 * other codes to the shared exchange test.
 */
#include "windows/scanners/model/ScannerMarket.h"

#include "protocol/SymbolText.h"

bool ShowsScannerRecord(const SHOW_EXCHANGES& show, int32_t market, const char* symbol)
{
    if (market == 0)
        return IsNasdaqSymbol(symbol) ? show.nasdaq : show.nyse;
    return ShowsExchangeOfMarket(show, market);
}
