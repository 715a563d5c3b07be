// Reads arbitrary bytes, one string a line, as the trailing stop rows a Trailing Stops window keeps in
// its settings' string list: every row read has a symbol listed for subscription, and the rows written
// back as the window writes them read back to the same symbols and settings.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/ListCodecs.h"
#include "windows/alerts/model/TrailingStopText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    STRING_LIST list;
    for (size_t from = 0; from <= text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        list.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    std::vector<std::string> symbols;
    const std::vector<TRAILING_ROW_TEXT> rows = ParseTrailingRows(list, symbols);
    for (const TRAILING_ROW_TEXT& row : rows)
        if (row.symbol.empty() || std::find(symbols.begin(), symbols.end(), row.symbol) == symbols.end())
            abort();

    STRING_LIST written;
    for (const TRAILING_ROW_TEXT& row : rows)
        AppendTrailingRow(written, row, 4);
    std::vector<std::string> symbolsAgain;
    const std::vector<TRAILING_ROW_TEXT> again = ParseTrailingRows(written, symbolsAgain);
    if (again.size() != rows.size())
        abort();
    for (size_t i = 0; i < rows.size(); ++i)
        if (again[i].symbol != rows[i].symbol || again[i].trigger != rows[i].trigger ||
            again[i].follow != rows[i].follow || again[i].autoReset != rows[i].autoReset)
            abort();
    return 0;
}
