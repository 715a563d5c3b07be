/*
 * Decides what the market-data panes show for a symbol, a quote condition or a print, from the
 * arguments alone. For prints the functions answer separate questions: which feed to list, whether
 * a print belongs in the list, which print is current, and whether a print sets the last price.
 * PRINT_RULES carries the same symbol, session and option flags into the last three.
 */
#include "windows/level2/model/Level2Panes.h"

#include "marketdata/PrintRule.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"

namespace {
std::string Trimmed(std::string_view text)
{
    size_t a = text.find_first_not_of(' ');
    // An all-blank field must leave here: substr with npos as its start would throw.
    if (a == std::string_view::npos)
        return std::string();
    size_t b = text.find_last_not_of(' ');
    return std::string(text.substr(a, b - a + 1));
}
}  // namespace

std::string ListingPrefix(const std::string& symbol, uint8_t code0, uint8_t code1)
{
    if (IsOptionSymbol(symbol.c_str()))
        return std::string();
    if (IsWhenIssuedSymbol(symbol.c_str()))
        return symbol.empty() ? std::string(": ") : std::string(1, symbol.back()) + ": ";
    std::string out;
    switch (code0) {
    case 1: out = "Q:"; break;
    case 2: out = "N:"; break;
    case 3: out = "A:"; break;
    case 6: out = "B:"; break;
    case 7: out = "G:"; break;
    case 8: out = "S:"; break;
    case 9: out = "O:"; break;
    case 10: out = "H:"; break;
    default: out = "-:"; break;
    }
    switch (code1) {
    case 9: out += "A "; break;
    case 10: out += "T "; break;
    default: out += "H "; break;
    }
    return out;
}

int QuoteConditionColourItem(int condition, bool bidSide, int32_t sideSize, bool* forced)
{
    int item = 27;
    // G counts only with no size; with one it matches nothing below and stays 27. B and E count
    // only for the bid, A and F only for the ask.
    if (condition == 'G' && sideSize == 0)
        item = 17;
    else if (condition == (bidSide ? 'B' : 'A') || condition == 'H')
        item = 40;
    else if (condition == 'C')
        item = 41;
    else if (condition == (bidSide ? 'E' : 'F') || condition == 'U')
        item = 42;
    else if (condition == 'N')
        item = 43;
    else if (condition == 'O')
        item = 44;
    else if (condition == 'W')
        item = 45;
    if (forced)
        *forced = item != 27;
    return item;
}

int32_t PrintFeedOfSymbol(const std::string& symbol)
{
    if (IsOptionSymbol(symbol.c_str()) || IsWhenIssuedSymbol(symbol.c_str()))
        return FEED_CME;
    return IsNasdaqSymbol(symbol.c_str()) ? FEED_NASDAQ : FEED_HYPERFEED;
}

int ChooseCurrentPrint(const std::vector<CMsgTrade>& prints, const PRINT_RULES& rules)
{
    for (size_t i = 0; i < prints.size(); ++i) {
        const std::string exchange = Trimmed(FieldText(prints[i].marketCenter));
        // For ADF, ARC, NYS from the head, the plain rule picks index 1; primary-only picks 0 for
        // a NASDAQ symbol or while phase is set, else 2, unless that print came from FEED_ESIGNAL.
        if (!rules.lastPrintPrimaryOnly) {
            if (exchange != "ADF")
                return static_cast<int>(i);
        } else if (rules.nasdaqSymbol || rules.phase) {
            return static_cast<int>(i);
        } else if ((exchange == "NYS" || exchange == "AMX") && prints[i].market != FEED_ESIGNAL) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool IsPrintListed(const CMsgTrade& print, const PRINT_RULES& rules)
{
    // A print from a feed that is not primary passes only for a non-NASDAQ symbol while phase is
    // set.
    if (!IsPrimaryFeed(print.market) && (rules.nasdaqSymbol || !rules.phase))
        return false;
    if (rules.lastPrintPrimaryOnly && !rules.displayRegionalTrades && !rules.phase) {
        const std::string exchange = Trimmed(FieldText(print.marketCenter));
        if (rules.nasdaqSymbol)
            return exchange == "NAS" || exchange == "AMX";
        return exchange == "NYS" || exchange == "AMX";
    }
    return true;
}

bool PrintSetsLastPrice(const CMsgTrade& print, const PRINT_RULES& rules)
{
    // The market center goes in untrimmed, unlike in the two functions above.
    const PRINT_FACTS facts{rules.nasdaqSymbol, FieldText(print.marketCenter), print.market, rules.lastPrintPrimaryOnly,
                            rules.phase};
    return PrintCounts(facts, kLevel2LastPrints);
}
