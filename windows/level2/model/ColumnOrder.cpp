/*
 * Converts column order vectors to names in display order, moves a name by one line, and converts
 * the lines back. Names are the only link between the two forms.
 */
#include "windows/level2/model/ColumnOrder.h"

#include <map>
#include <strings.h>

std::vector<std::string> ColumnLines(const COLUMN_NAMES& names, const std::vector<const std::vector<int>*>& orders)
{
    // The map sorts by position, and a later order replaces an earlier name at the same position.
    // Order {2, 0, 1} puts column 1 first, then 2, then 0.
    std::map<int, std::string> byPosition;
    for (const std::vector<int>* order : orders) {
        if (!order)
            continue;
        for (size_t k = 0; k < order->size() && k < names.size(); ++k)
            byPosition[(*order)[k]] = names[k];
    }
    std::vector<std::string> lines;
    for (const auto& [position, name] : byPosition)
        lines.push_back(name);
    return lines;
}

bool MoveColumnLine(std::vector<std::string>& lines, int sel, int delta, int& newSel)
{
    const int count = static_cast<int>(lines.size());
    newSel = sel;
    if (sel < 0 || sel >= count || delta == 0)
        return false;
    // Any delta moves just one line and stops at the ends.
    int target = sel;
    if (delta < 0)
        target = sel > 0 ? sel - 1 : 0;
    else if (sel < count - 1)
        target = sel + 1;
    if (target == sel)
        return false;
    const std::string text = lines[static_cast<size_t>(sel)];
    lines.erase(lines.begin() + sel);
    lines.insert(lines.begin() + target, text);
    newSel = target;
    return true;
}

std::vector<int> ColumnOrderFromLines(const std::vector<std::string>& lines, const COLUMN_NAMES& names)
{
    std::vector<int> order;
    const int count = static_cast<int>(lines.size());
    for (const std::string& name : names) {
        int found = -1;
        for (int step = 1; step <= count && found < 0; ++step) {
            const int i = step % count;
            const std::string& line = lines[static_cast<size_t>(i)];
            if (line.size() >= name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0)
                found = i;
        }
        order.push_back(found);
    }
    return order;
}
