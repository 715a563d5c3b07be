// Reads arbitrary bytes as a stock sorter's symbol-list file by the sorter's rules, saves the rows it
// got and reads them again: the second read must give the same rows and report no line, and every
// row must be a trimmed, upper-cased, non-empty text without a zero or a line break.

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
    const stocklist::STOCK_LIST first = stocklist::ReadStockList(SymbolListFile::Parse(text));
    if (first.rows.size() + first.badLines.size() > SymbolListFile::kMaxLines)
        abort();
    for (const std::string& row : first.rows) {
        if (row.empty() || row.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            abort();
        if (std::isspace(static_cast<unsigned char>(row.front())) || std::isspace(static_cast<unsigned char>(row.back())))
            abort();
        for (char c : row)
            if (std::islower(static_cast<unsigned char>(c)))
                abort();
    }
    const stocklist::STOCK_LIST second =
        stocklist::ReadStockList(SymbolListFile::Parse(SymbolListFile::Format(first.rows)));
    if (second.rows != first.rows || !second.badLines.empty())
        abort();
    return 0;
}
