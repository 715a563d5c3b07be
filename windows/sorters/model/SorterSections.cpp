/*
 * Carries the sorters' display options between numbered sections of one settings text and a
 * struct; a section whose text starts with no number reads as 0, through atoi.
 */
#include "windows/sorters/model/SorterSections.h"

#include <cstdlib>

#include "windows/common/model/SettingsSections.h"

void ReadSorterSections(const std::string& text, SORTER_SECTIONS& o)
{
    auto number = [&](int k) { return std::atoi(GetSettingsSection(text, k).c_str()); };
    o.sortColumn = number(2);
    o.headerHidden = number(3) == 0;
    o.horzLines = number(4) != 0;
    o.vertLines = number(5) != 0;
    o.realTimeSort = number(6) != 0;
    o.bringMMToFront = number(7) != 0;
    o.sortAscending = number(8) != 0;
    o.highlightRow = number(9) != 0;
    o.dragDrop = number(10) == 0;
    o.flashLastPrint = number(11) != 0;
    o.narrowRows = number(12) != 0;
    o.showScrollBars = number(13) != 0;
    o.lastVolX100 = number(14) != 0;
    o.lastColorFollowTick = number(15) != 0;
}

std::string WriteSorterSections(const std::string& settingsText, const SORTER_SECTIONS& o)
{
    // The order here is the section order: entry k goes to section k + 2, so sortColumn lands in 2
    // and the last entry in 15. Flags are written as 1 or 0 without negation, so headerHidden
    // stored as 1 reads back as false.
    const int values[] = {o.sortColumn,     o.headerHidden,   o.horzLines,      o.vertLines,   o.realTimeSort,
                          o.bringMMToFront, o.sortAscending,  o.highlightRow,   o.dragDrop,    o.flashLastPrint,
                          o.narrowRows,     o.showScrollBars, o.lastVolX100,    o.lastColorFollowTick};
    std::string text = settingsText;
    for (int k = 0; k < 14; ++k)
        text = ReplaceSettingsSection(text, k + 2, std::to_string(values[k]));
    return text;
}
