// Reads arbitrary bytes as a price alert list (".ale") and as a trailing stop list (".trl"), writes the
// rows got and reads them again: no row may be empty of its symbol, hold a line break or a zero in a
// text field (or a "," in its symbol), or break a bound; every row written must load again as the same
// kind, and from the first write on, reading and writing must give the same bytes (the first byte of
// the input picks the price decimals, its top bit whether the file is named as an alert list).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "windows/alerts/model/AlertListFile.h"
#include "windows/alerts/model/PriceAlertFile.h"
#include "windows/alerts/model/TrailingStopFile.h"

namespace {

void CheckField(const std::string& field, size_t bound, const char* banned)
{
    if (field.size() > bound || field.find_first_of(std::string(banned, std::strlen(banned) + 1)) != std::string::npos)
        abort();
}

void CheckAlerts(std::string_view text, int decimals, bool alertName)
{
    const ALERT_FILE first = ParsePriceAlertFile(text, alertName);
    if (first.rows.size() > AlertListFile::kMaxLines || first.symbols.size() > AlertListFile::kMaxLines)
        abort();
    for (const ALERT_FILE_ROW& row : first.rows) {
        if (row.symbol.empty())
            abort();
        CheckField(row.symbol, AlertListFile::kMaxSymbolBytes, ",\r\n");
        CheckField(row.comment, AlertListFile::kMaxCommentBytes, "\r\n");
    }
    const std::string written = FormatPriceAlertFile(first.rows, decimals);
    // Whatever its name, a written alert list reads as alerts, and never as trailing stops.
    const ALERT_FILE second = ParsePriceAlertFile(written);
    if (second.rows.size() != first.rows.size())
        abort();
    if (!first.rows.empty() && ParseTrailingStopFile(written).read.IsList())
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
        CheckField(row.symbol, AlertListFile::kMaxSymbolBytes, ",\r\n");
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
    const int decimals = (data[0] & 0x7F) % 6;
    const bool alertName = (data[0] & 0x80) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckAlerts(text, decimals, alertName);
    CheckTrailings(text, decimals);
    return 0;
}
