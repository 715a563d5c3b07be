#include "windows/alerts/model/PriceAlertFile.h"

#include "platform/core/NumberRead.h"
#include "windows/alerts/model/AlertListFile.h"

using namespace AlertListFile;

ALERT_FILE ParsePriceAlertFile(std::string_view text, bool alertName)
{
    ALERT_FILE file;
    // Lines that read as trailing stops as well (the trail, two sources and an auto reset): a list of
    // nothing else, not named as alerts, is a trailing stop list, whose trails would become levels.
    size_t trailingShaped = 0;
    LIST_LINES lines = ReadListLines(text, [&](const std::string& symbol, std::string_view rest, bool more) {
        std::string_view below, above, trigger, comment;
        if (!NextValue(rest, more, below) || !NextValue(rest, more, above) || !NextValue(rest, more, trigger))
            return false;
        if (!IsPriceField(below) || !IsPriceField(above) || !IsSourceField(trigger))
            return false;
        // The comment is the rest of the line: a "," in it is the trader's.
        if (more)
            comment = rest;
        if (comment.size() > kMaxCommentBytes)
            return false;
        if (more && IsSourceField(above) && IsCountField(comment))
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
    if (!alertName && lines.read.accepted != 0 && trailingShaped == lines.read.accepted) {
        lines.read.refused += lines.read.accepted;
        lines.read.accepted = 0;
        file.rows.clear();
    }
    file.symbols = std::move(lines.symbols);
    file.cut = lines.cut;
    file.read = lines.read;
    return file;
}

bool IsAlertListName(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return end == ".ale";
}

std::string FormatPriceAlertFile(const std::vector<ALERT_FILE_ROW>& rows, int decimals)
{
    // No above level as "0" with the decimals: a lone digit in field 3 is a trailing stop's source.
    const int shown = decimals >= 1 && decimals <= 4 ? decimals : 1;
    const std::string noLevel = "0." + std::string(static_cast<size_t>(shown), '0');
    std::string out;
    for (const ALERT_FILE_ROW& row : rows) {
        AppendSymbolField(out, row.symbol);
        out += PriceField(row.below, decimals);
        out += ',';
        const std::string above = PriceField(row.above, decimals);
        out += above == "0" ? noLevel : above;
        out += ',';
        out += std::to_string(row.trigger);
        out += ',';
        out += FieldText(row.comment);
        out += "\r\n";
    }
    return out;
}
