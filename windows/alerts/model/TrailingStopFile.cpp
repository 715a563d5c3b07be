/*
 * Converts trailing stop lists between file text and row settings. Reading hands each line's
 * fields to a callback that either refuses the line or accepts it, and only accepted lines can add
 * a row; writing puts out the same five fields in the same order, so its lines follow the layout
 * the reader expects.
 */
#include "windows/alerts/model/TrailingStopFile.h"

#include <unordered_set>

#include "platform/core/NumberRead.h"
#include "windows/alerts/model/AlertListFile.h"

using namespace AlertListFile;

TRAILING_FILE ParseTrailingStopFile(std::string_view text)
{
    TRAILING_FILE file;
    std::unordered_set<std::string> loaded;
    LIST_LINES lines = ReadListLines(text, [&](const std::string& symbol, std::string_view rest, bool more) {
        std::string_view trail, trigger, follow, reset;
        // The last test refuses a line that still has something after the fifth field.
        if (!NextValue(rest, more, trail) || !NextValue(rest, more, trigger) || !NextValue(rest, more, follow) ||
            !NextValue(rest, more, reset) || more)
            return false;
        if (!IsPriceField(trail) || !IsSourceField(trigger) || !IsSourceField(follow) || !IsCountField(reset))
            return false;
        // Runs after the field checks, so a malformed line does not claim its symbol and a later
        // good one can still load. A repeat returns true: it is dropped without being refused.
        if (!loaded.insert(symbol).second)
            return true;
        TRAILING_ROW_TEXT row;
        row.symbol = symbol;
        row.trail = ReadFloat(std::string(trail));
        row.trigger = ReadInt(std::string(trigger));
        row.follow = ReadInt(std::string(follow));
        row.autoReset = ReadInt(std::string(reset)) != 0;
        file.rows.push_back(std::move(row));
        return true;
    });
    file.symbols = std::move(lines.symbols);
    file.cut = lines.cut;
    file.read = lines.read;
    return file;
}

std::string FormatTrailingStopFile(const std::vector<TRAILING_ROW_TEXT>& rows, int decimals)
{
    std::string out;
    for (const TRAILING_ROW_TEXT& row : rows) {
        AppendSymbolField(out, row.symbol);
        out += PriceField(row.trail, decimals);
        out += ',';
        out += std::to_string(row.trigger);
        out += ',';
        out += std::to_string(row.follow);
        out += ',';
        // An auto reset read as 5 is on and is written back as 1.
        out += row.autoReset ? "1" : "0";
        out += "\r\n";
    }
    return out;
}
