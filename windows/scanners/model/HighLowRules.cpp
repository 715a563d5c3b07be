/*
 * Decides what the highs and lows window lists and how it lays out its rows, using plain functions
 * that keep no state between calls. A record is sorted into a list with one price, which the
 * symbol and price tests then take as arguments. The row height function supplies the height that
 * the click test divides by. For the dialog, a reversed range must be caught before
 * ApplyHighLowDialog runs, because that function stores both bounds unchecked.
 */
#include "windows/scanners/model/HighLowRules.h"

#include "foundation/TypedNumber.h"

#include <algorithm>
#include <cmath>

#include "protocol/ScannerRecords.h"
#include "protocol/SymbolText.h"

HIGH_LOW_ENTRY ClassifyHighLow(const CMsgNewHighLow& record)
{
    HIGH_LOW_ENTRY entry;
    // The low is tested first, so a record with both prices goes to the lows list yet shows the
    // high: price 12 and price2 9 give Lows with 12.
    if (record.price2 != 0)
        entry.list = HighLowList::Lows;
    else if (record.price != 0)
        entry.list = HighLowList::Highs;
    entry.price = record.price != 0 ? record.price : record.price2;
    return entry;
}

bool IsDroppedHighLowSymbol(const char* symbol)
{
    // The null test covers only the "$" check; a null symbol still goes on to the prefix table.
    return (symbol && symbol[0] == '$') || MatchesSymbolPrefixTable(symbol);
}

bool PassesHighLowSymbols(bool showAll, const STRING_LIST& symbols, std::string_view symbol)
{
    if (showAll || symbols.empty())
        return true;
    return std::find(symbols.begin(), symbols.end(), symbol) != symbols.end();
}

bool InHighLowPriceRange(float price, float minimum, float maximum)
{
    if (minimum != 0 && price < minimum)
        return false;
    if (maximum != 0 && price > maximum)
        return false;
    return true;
}

int HighLowRowHeight(int listRowHeight, float spacing)
{
    // Written as a negated test so that a NaN spacing also becomes 1.0.
    if (!(spacing > 0))
        spacing = 1.0f;
    // The cast drops the fraction: a height of 27 at spacing 1.5 is 40.5 and gives 40.
    return static_cast<int>(static_cast<float>(listRowHeight) * spacing);
}

int HighLowRowAt(int listHeight, int y, int rowHeight, int rowCount)
{
    if (rowHeight <= 0 || listHeight <= 0 || y < 0 || y >= listHeight)
        return -1;
    // Both divisions round up. With height 100 and rows of 30 there are 4 slots; y 70 is 30 from
    // the bottom and gives row 0, y 69 is 31 away and gives row 1, and y 5 falls in slot 4 and
    // gives -1.
    const int slots = (listHeight + rowHeight - 1) / rowHeight;
    const int fromBottom = listHeight - y;
    const int n = std::max(1, (fromBottom + rowHeight - 1) / rowHeight);
    if (n > rowCount || n >= slots)
        return -1;
    return n - 1;
}

SymbolAdd CheckSymbolAdd(const std::vector<std::string>& listed, const std::string& text)
{
    // Full is tested before the text, so a full list answers Full even for an empty or already
    // listed symbol.
    if (static_cast<int>(listed.size()) >= kHighLowMaxSymbols)
        return SymbolAdd::Full;
    if (text.empty())
        return SymbolAdd::Empty;
    if (std::find(listed.begin(), listed.end(), text) != listed.end())
        return SymbolAdd::Listed;
    return SymbolAdd::Added;
}

bool AcceptsPriceChar(char typed, std::string_view text)
{
    if (typed == '\b')
        return true;
    if (typed == '.' && text.find('.') != std::string_view::npos)
        return false;
    return TypedNumberTakesChar(PriceField("Price"), typed);
}

bool IsReversedRange(float minimum, float maximum)
{
    return maximum != 0 && maximum < minimum;
}

std::string ReversedRangeMessage(bool minimumChanged, bool maximumChanged)
{
    const std::string head = "Min Price Range > Max Price Range!\n";
    if (minimumChanged && maximumChanged)
        return head + "Min Price Range & Max Price Range will be set to initial values.";
    if (minimumChanged)
        return head + "Min Price Range will be set to initial value.";
    return head + "Max Price Range will be set to initial value.";
}

HIGH_LOW_APPLY ApplyHighLowDialog(WINDOW_SETTINGS& s, const HIGH_LOW_DIALOG_VALUES& v)
{
    HIGH_LOW_APPLY out;
    if (v.minimum != s.sorterFilter.minRange) {
        s.sorterFilter.minRange = v.minimum;
        out.clear = true;
    }
    if (v.maximum != s.sorterFilter.maxRange) {
        s.sorterFilter.maxRange = v.maximum;
        out.clear = true;
    }
    // The stored flags are compared field by field, so an OK that changes no exchange causes no
    // reload.
    const SHOW_EXCHANGES stored = ReadShowExchanges(s);
    if (stored.nasdaq != v.show.nasdaq || stored.nyse != v.show.nyse || stored.amex != v.show.amex ||
        stored.otc != v.show.otc) {
        WriteShowExchanges(v.show, s);
        out.clear = out.reload = true;
    }
    if ((s.showPrints != 0) != v.showAll) {
        s.showPrints = v.showAll ? 1 : 0;
        out.reload = true;
        // This must run before the edited block, while s.symbolList still holds the old list.
        // Turning Show All on matters only if that list was filtering, and turning it off only if
        // the new list will filter.
        if ((v.showAll && !s.symbolList.empty()) || (!v.showAll && !v.symbols.empty()))
            out.clear = true;
    }
    if (v.edited) {
        const STRING_LIST old = s.symbolList;
        s.symbolList.assign(v.symbols.begin(), v.symbols.end());
        // Counts the new symbols that the old list lacked. Without removals the list grows by
        // exactly this count: A to A,B grows by 1 with 1 fresh, while A,B to A,C grows by 0 with 1
        // fresh, so B went.
        const auto fresh = std::count_if(v.symbols.begin(), v.symbols.end(), [&](const std::string& symbol) {
            return std::find(old.begin(), old.end(), symbol) == old.end();
        });
        // Some listed symbol went: its rows must go too.
        const long grown = static_cast<long>(v.symbols.size()) - static_cast<long>(old.size());
        if (!v.showAll && grown != static_cast<long>(fresh))
            out.clear = true;
    }
    return out;
}
