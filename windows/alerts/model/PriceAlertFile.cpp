#include "windows/alerts/model/PriceAlertFile.h"

#include "platform/core/NumberRead.h"
#include "windows/alerts/model/AlertListFile.h"

using namespace AlertListFile;

ALERT_FILE ParsePriceAlertFile(std::string_view text)
{
    ALERT_FILE file;
    // Lines that read as trailing stops as well (the trail, two sources and an auto reset of 0 or 1):
    // a list of nothing else is a trailing stop list, whose trails would become alert levels.
    size_t trailingShaped = 0;
    LIST_LINES lines = ReadListLines(text, [&](const std::string& symbol, std::string_view rest, bool more) {
        std::string_view below, above, trigger, comment;
        if (!NextValue(rest, more, below) || !NextValue(rest, more, above) || !NextValue(rest, more, trigger))
            return false;
        if (!IsPriceField(below) || !IsPriceField(above) || !IsSourceField(trigger))
            return false;
        const bool commented = NextField(rest, more, comment);
        if (comment.size() > kMaxCommentBytes)
            return false;
        if (commented && !more && IsSourceField(above) && (comment == "0" || comment == "1"))
            ++trailingShaped;
        ALERT_FILE_ROW row;
        row.symbol = symbol;
        row.below = ReadFloat(std::string(below));
        row.above = ReadFloat(std::string(above));
        row.trigger = ReadInt(std::string(trigger));
        row.comment = FieldText(comment);
        file.rows.push_back(std::move(row));
        return true;
    });
    if (lines.read.accepted != 0 && trailingShaped == lines.read.accepted) {
        lines.read.refused += lines.read.accepted;
        lines.read.accepted = 0;
        file.rows.clear();
    }
    file.symbols = std::move(lines.symbols);
    file.cut = lines.cut;
    file.read = lines.read;
    return file;
}

std::string FormatPriceAlertFile(const std::vector<ALERT_FILE_ROW>& rows, int decimals)
{
    std::string out;
    for (const ALERT_FILE_ROW& row : rows) {
        AppendSymbolField(out, row.symbol);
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
