// Reads arbitrary bytes as a price alert list (".ale") and as a trailing stop list (".trl"), writes the
// rows got and reads them again: no row may be empty of its symbol, hold a ",", a line break or a zero
// in a text field, or break a bound; every row written must load again, and from the first write on, reading and
// writing must give the same bytes (the first byte of the input picks the price decimals).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "windows/alerts/model/AlertListFile.h"
#include "windows/alerts/model/PriceAlertFile.h"
#include "windows/alerts/model/TrailingStopFile.h"

namespace {

void CheckField(const std::string& field, size_t bound)
{
    if (field.size() > bound || field.find_first_of(std::string(",\r\n\0", 4)) != std::string::npos)
        abort();
}

void CheckAlerts(std::string_view text, int decimals)
{
    const ALERT_FILE first = ParsePriceAlertFile(text);
    if (first.rows.size() > AlertListFile::kMaxLines || first.symbols.size() > AlertListFile::kMaxLines)
        abort();
    for (const ALERT_FILE_ROW& row : first.rows) {
        if (row.symbol.empty())
            abort();
        CheckField(row.symbol, AlertListFile::kMaxSymbolBytes);
        CheckField(row.comment, AlertListFile::kMaxCommentBytes);
    }
    const std::string written = FormatPriceAlertFile(first.rows, decimals);
    const ALERT_FILE second = ParsePriceAlertFile(written);
    // Alerts written with no above level, a trigger code for a comparison and a comment of "0" or "1" are written
    // as lines a trailing stop list has too; a file of nothing else is refused as that list's kind.
    bool allTrailingShaped = !first.rows.empty();
    for (const ALERT_FILE_ROW& row : first.rows)
        allTrailingShaped = allTrailingShaped && AlertListFile::PriceField(row.above, decimals) == "0" &&
                            row.trigger >= 0 && row.trigger <= 2 && (row.comment == "0" || row.comment == "1");
    if (allTrailingShaped && second.rows.empty())
        return;
    if (second.rows.size() != first.rows.size())
        abort();
    if (FormatPriceAlertFile(second.rows, decimals) != written)
        abort();
}

void CheckTrailings(std::string_view text, int decimals)
{
    const TRAILING_FILE first = ParseTrailingStopFile(text);
    if (first.rows.size() > AlertListFile::kMaxLines || first.symbols.size() > AlertListFile::kMaxLines)
        abort();
    for (const TRAILING_ROW_TEXT& row : first.rows) {
        if (row.symbol.empty())
            abort();
        CheckField(row.symbol, AlertListFile::kMaxSymbolBytes);
    }
    const std::string written = FormatTrailingStopFile(first.rows, decimals);
    const TRAILING_FILE second = ParseTrailingStopFile(written);
    if (second.rows.size() != first.rows.size())
        abort();
    if (FormatTrailingStopFile(second.rows, decimals) != written)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // 0 and 5 stand for the out-of-range precisions the formatter turns into 1.
    const int decimals = data[0] % 6;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckAlerts(text, decimals);
    CheckTrailings(text, decimals);
    return 0;
}
