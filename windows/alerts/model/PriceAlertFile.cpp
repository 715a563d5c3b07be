#include "windows/alerts/model/PriceAlertFile.h"

#include <unordered_set>

#include "platform/core/NumberRead.h"
#include "windows/alerts/model/AlertListFile.h"

using namespace AlertListFile;

ALERT_FILE ParsePriceAlertFile(std::string_view text)
{
    ALERT_FILE file;
    const SymbolListFile::LINES lines = SymbolListFile::CutLines(text);
    file.cut = lines.cut;
    file.read.cut = lines.cut;
    std::unordered_set<std::string> seen;
    for (std::string_view rest : lines.lines) {
        bool more = true;
        std::string_view symbol, below, above, trigger, comment;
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
        if (!NextValue(rest, more, below) || !NextValue(rest, more, above) || !NextValue(rest, more, trigger))
            continue;
        if (NextField(rest, more, comment) && comment.size() > kMaxCommentBytes)
            continue;
        --file.read.refused;
        ++file.read.accepted;
        ALERT_FILE_ROW row;
        row.symbol = name;
        row.below = ReadFloat(std::string(below));
        row.above = ReadFloat(std::string(above));
        row.trigger = ReadInt(std::string(trigger));
        row.comment = FieldText(comment);
        file.rows.push_back(std::move(row));
    }
    return file;
}

std::string FormatPriceAlertFile(const std::vector<ALERT_FILE_ROW>& rows, int decimals)
{
    std::string out;
    for (const ALERT_FILE_ROW& row : rows) {
        out += FieldText(row.symbol);
        out += ',';
        out += PriceField(row.below, decimals);
        out += ',';
        out += PriceField(row.above, decimals);
        out += ',';
        out += std::to_string(row.trigger);
        out += ',';
        out += FieldText(row.comment);
        out += "\r\n";
    }
    return out;
}
