/*
 * Turns selected grid rows, given as cell text, into basket rows on the opposite side. The
 * positions branch emits a row as it meets an input, without merging duplicates. The other branch
 * adds signed sizes per symbol in a map and keeps a separate vector for first-met order, since the
 * map iterates alphabetically.
 */
#include "windows/blotters/model/TraderBasketRows.h"

#include <strings.h>

#include <cstdlib>
#include <map>

namespace {
// Dropping the minus too leaves a magnitude, so "-1,200" gives "1200"; the direction comes from
// the side text alone.
std::string Digits(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ',' && c != '-')
            out += c;
    return out;
}
bool Is(const std::string& text, const char* word) { return strcasecmp(text.c_str(), word) == 0; }
}  // namespace

std::vector<TRADER_BASKET_ROW> TraderBasketRows(const std::vector<TRADER_BASKET_INPUT>& selected, bool positionsPage)
{
    std::vector<TRADER_BASKET_ROW> rows;
    if (positionsPage) {
        for (const TRADER_BASKET_INPUT& in : selected) {
            if (in.symbol.empty())
                continue;
            if (Is(in.side, "Short"))
                rows.push_back({in.symbol, "BUY", Digits(in.size)});
            else if (Is(in.side, "Long"))
                rows.push_back({in.symbol, "SELL", Digits(in.size)});
        }
        return rows;
    }
    std::vector<std::string> order;
    std::map<std::string, int64_t> nets;
    for (const TRADER_BASKET_INPUT& in : selected) {
        if (in.symbol.empty())
            continue;
        const int64_t size = std::atoll(Digits(in.size).c_str());
        int64_t signedSize = 0;
        if (Is(in.side, "BUY") || Is(in.side, "COVER"))
            signedSize = size;
        else if (Is(in.side, "SELL") || Is(in.side, "SHORT"))
            signedSize = -size;
        else
            continue;
        // emplace succeeds just the first time, so a repeated symbol is listed once.
        if (nets.emplace(in.symbol, 0).second)
            order.push_back(in.symbol);
        nets[in.symbol] += signedSize;
    }
    for (const std::string& symbol : order) {
        const int64_t net = nets[symbol];
        // BUY 300 and SELL 100 net to 200, which gives SELL 200.
        if (net != 0)
            rows.push_back({symbol, net < 0 ? "BUY" : "SELL", std::to_string(net < 0 ? -net : net)});
    }
    return rows;
}
