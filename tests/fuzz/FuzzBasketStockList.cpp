// Reads arbitrary bytes as a symbol-list file loaded into a basket order entry window: every symbol
// must be a trimmed, upper-cased, non-empty text without a zero or a line break, the counts stay within
// the reader's bound, and the symbols written and read again come back the same with no line reported.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/SymbolListFile.h"
#include "windows/common/model/StockListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The basket order entry's rules: no labels, and a repeat is a row again.
    const stocklist::STOCK_LIST_RULES rules{false, true};
    const stocklist::STOCK_LIST first = stocklist::ReadStockList(SymbolListFile::Parse(text), rules);
    if (first.rows.size() + first.badLines.size() > SymbolListFile::kMaxLines)
        abort();
    for (const std::string& symbol : first.rows) {
        if (symbol.empty() || symbol.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            abort();
        if (std::isspace(static_cast<unsigned char>(symbol.front())) ||
            std::isspace(static_cast<unsigned char>(symbol.back())))
            abort();
        for (char c : symbol)
            if (std::islower(static_cast<unsigned char>(c)))
                abort();
    }
    for (size_t i = 1; i < first.badLines.size(); ++i)
        if (first.badLines[i - 1] >= first.badLines[i])
            abort();
    const stocklist::STOCK_LIST second =
        stocklist::ReadStockList(SymbolListFile::Parse(SymbolListFile::Format(first.rows)), rules);
    if (second.rows != first.rows || !second.badLines.empty())
        abort();
    return 0;
}
