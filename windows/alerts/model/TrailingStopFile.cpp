#include "windows/alerts/model/TrailingStopFile.h"

#include <unordered_set>

#include "platform/core/NumberRead.h"
#include "windows/alerts/model/AlertListFile.h"

using namespace AlertListFile;

TRAILING_FILE ParseTrailingStopFile(std::string_view text)
{
    TRAILING_FILE file;
    const SymbolListFile::LINES lines = SymbolListFile::CutLines(text);
    file.cut = lines.cut;
    file.read.cut = lines.cut;
    std::unordered_set<std::string> seen;
    std::unordered_set<std::string> loaded;
    for (std::string_view rest : lines.lines) {
        bool more = true;
        std::string_view symbol, trail, trigger, follow, reset;
        if (SymbolListFile::IsBlankLine(rest))
            continue;
        // Counted as refused until the line has given its row.
        ++file.read.refused;
        NextField(rest, more, symbol);
        if (symbol.empty() || symbol.size() > kMaxSymbolBytes)
            continue;
        // Read as it would be written (a stray zero or carriage return as a blank), so two lines never
        // name one symbol differently in the list and in the file; in upper case, as the feed names it.
        const std::string name = SymbolField(symbol);
        if (!SymbolListFile::IsSymbol(name))
            continue;
        if (seen.insert(name).second)
            file.symbols.push_back(name);
        if (!NextValue(rest, more, trail) || !NextValue(rest, more, trigger) || !NextValue(rest, more, follow) ||
            !NextValue(rest, more, reset))
            continue;
        --file.read.refused;
        ++file.read.accepted;
        if (!loaded.insert(name).second)
            continue;
        TRAILING_ROW_TEXT row;
        row.symbol = name;
        row.trail = ReadFloat(std::string(trail));
        row.trigger = ReadInt(std::string(trigger));
        row.follow = ReadInt(std::string(follow));
        row.autoReset = ReadInt(std::string(reset)) != 0;
        file.rows.push_back(std::move(row));
    }
    return file;
}

std::string FormatTrailingStopFile(const std::vector<TRAILING_ROW_TEXT>& rows, int decimals)
{
    std::string out;
    for (const TRAILING_ROW_TEXT& row : rows) {
        out += FieldText(row.symbol);
        out += ',';
        out += PriceField(row.trail, decimals);
        out += ',';
        out += std::to_string(row.trigger);
        out += ',';
        out += std::to_string(row.follow);
        out += ',';
        out += row.autoReset ? "1" : "0";
        out += "\r\n";
    }
    return out;
}
