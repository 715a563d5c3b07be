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
#include "windows/baskets/model/BasketStockList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const basket::BASKET_STOCK_LIST first = basket::ReadBasketStockList(SymbolListFile::Parse(text));
    if (first.symbols.size() + first.badLines.size() > SymbolListFile::kMaxLines)
        abort();
    for (const std::string& symbol : first.symbols) {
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
    const basket::BASKET_STOCK_LIST second =
        basket::ReadBasketStockList(SymbolListFile::Parse(SymbolListFile::Format(first.symbols)));
    if (second.symbols != first.symbols || !second.badLines.empty())
        abort();
    return 0;
}
