/*
 * Converts between the column settings text and a vector of columns, and recognises the fixed
 * column names by exact, case-sensitive match. Parsing takes name and width tokens in turn from
 * one parser, while writing makes two passes so that shown columns come before the others.
 */
#include "controls/model/ColumnSettings.h"

#include <algorithm>

#include "foundation/CParser.h"
#include "platform/core/NumberRead.h"

namespace {
const char* const kFixedNames[5] = {"Trader ID", "Trader Name", "Login", "Account", "Allow Trade"};
}

std::vector<ColumnSetting> ParseColumnSettings(const std::string& text, int count)
{
    std::vector<ColumnSetting> out;
    if (text.empty())
        return out;
    CParser parser(text.c_str(), 1);
    for (int i = 0; count < 0 || i < count; ++i) {
        const char* name = parser.NextToken(",");
        // With a count of 0 or more, non-empty text yields exactly that many columns, padded with
        // empty names and zero widths.
        if (!name && count < 0)
            break;
        ColumnSetting column;
        column.name = name ? name : "";
        const char* width = parser.NextToken(",");
        column.width = width ? static_cast<int>(std::clamp<long>(ReadLong(width), -kMaxColumnWidth, kMaxColumnWidth)) : 0;
        out.push_back(std::move(column));
    }
    return out;
}

std::string WriteColumnSettings(const std::vector<ColumnSetting>& columns)
{
    std::string text;
    for (const ColumnSetting& c : columns)
        if (c.width > 0)
            text += c.name + "," + std::to_string(c.width) + ",";
    // The shown pairs already end in a comma, so only later hidden pairs need one in front: A 50,
    // B 0, C -3 gives "A,50,B,0,C,-3".
    bool first = true;
    for (const ColumnSetting& c : columns) {
        if (c.width > 0)
            continue;
        if (!first)
            text += ",";
        text += c.name + "," + std::to_string(c.width);
        first = false;
    }
    return text;
}

bool IsFixedColumnName(const std::string& name)
{
    return FixedColumnSlot(name) >= 0;
}

int FixedColumnSlot(const std::string& name)
{
    for (int i = 0; i < 5; ++i)
        if (name == kFixedNames[i])
            return i;
    return -1;
}
