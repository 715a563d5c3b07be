/*
 * Applies a saved column layout to a scanner grid: each name and width pair is matched to a
 * header, sized or hidden, and moved to the next visible place. ApplyScannerColumnSettings is the
 * locked entry that trims the section text before handing it on.
 */
#include "windows/scanners/ScannerColumnLayout.h"

#include <algorithm>
#include <strings.h>
#include <vector>

#include "controls/model/ColumnSettings.h"
#include "platform/ui/grid/CGridCtrl.h"

int ScannerColumnByName(const CGridCtrl& grid, const std::string& name)
{
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
        const CGridCellBase* header = grid.GetCell(0, c);
        if (header && strcasecmp(header->GetKeyText().c_str(), name.c_str()) == 0)
            return c;
    }
    return -1;
}

bool ApplyScannerColumnLayout(CGridCtrl& grid, const std::string& text, int columnCount, ScannerLayoutRule rule)
{
    if (text.empty())
        return false;
    const std::vector<ColumnSetting> pairs = ParseColumnSettings(text, columnCount);
    // The next visible position; hidden columns do not advance it. With columns A B C, the text
    // "B,50,A,0,C,30" moves B to 0, hides A and moves C to 1, giving B C A.
    int next = 0;
    for (int i = 0; i < columnCount; ++i) {
        const ColumnSetting pair = i < static_cast<int>(pairs.size()) ? pairs[static_cast<size_t>(i)] : ColumnSetting{};
        int column = ScannerColumnByName(grid, pair.name);
        if (rule == ScannerLayoutRule::kIndexFallback) {
            // The index counts positions as they stand now, after the moves made for earlier
            // pairs.
            if (column < 0)
                column = i;
            const int width = std::max(0, pair.width);
            grid.SetColumnWidth(column, width);
            if (width == 0)
                continue;
            if (column > next)
                grid.MoveColumn(column, next);
            ++next;
            continue;
        }
        if (pair.width == 0) {
            if (column >= 0)
                grid.SetColumnWidth(column, 0);
            continue;
        }
        if (column >= 0) {
            if (pair.width > 0)
                grid.SetColumnWidth(column, pair.width);
            // Columns move only to the left, since the places before next are already taken.
            if (column > next)
                grid.MoveColumn(column, next);
        }
        ++next;
    }
    grid.ExpandColumnsToFit(true);
    return true;
}

std::string ApplyScannerColumnSettings(CGridCtrl& grid, std::recursive_mutex& windowLock, const std::string& section,
                                       int columnCount, ScannerLayoutRule rule)
{
    std::string text = section;
    // "A,50;;" becomes "A,50", and a section of nothing but ";" becomes empty and changes nothing.
    while (!text.empty() && text.back() == ';')
        text.pop_back();
    std::lock_guard<std::recursive_mutex> lock(windowLock);
    return ApplyScannerColumnLayout(grid, text, columnCount, rule) ? text : std::string();
}
