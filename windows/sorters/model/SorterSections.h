#pragma once
// Sections 2 to 15 of the stock and commodity sorters' settings text: one decimal integer each, the
// display options both windows keep. Header hidden (3) and drag and drop (10) are read negated, because
// set-up toggles each once so that the stored value takes effect.

#include <iterator>
#include <string>

struct SORTER_SECTIONS {
    int sortColumn = -1;           // 2
    bool headerHidden = true;      // 3
    bool horzLines = true;         // 4
    bool vertLines = true;         // 5
    bool realTimeSort = false;     // 6
    bool bringMMToFront = false;   // 7
    bool sortAscending = true;     // 8
    bool highlightRow = false;     // 9
    bool dragDrop = true;          // 10
    bool flashLastPrint = false;   // 11
    bool narrowRows = false;       // 12
    bool showScrollBars = true;    // 13
    bool lastVolX100 = false;      // 14
    bool lastColorFollowTick = false;  // 15
};

// Reads the sections of a settings text (C rules of atoi, a missing section reads 0).
void ReadSorterSections(const std::string& settingsText, SORTER_SECTIONS& out);
// The settings text with sections 2 to 15 rewritten from the options ("%d" each).
std::string WriteSorterSections(const std::string& settingsText, const SORTER_SECTIONS& options);

// Ages the new-high and new-low style marks on a tick: every mark, in symbol order, blinks (over = false)
// while now is within `seconds` of its time, and is reset (over = true) and removed at the first tick
// after that.
template <class Map, class Blink>
void AgeSorterMarks(Map& marks, long long now, long long seconds, Blink blink)
{
    for (auto it = marks.begin(); it != marks.end();) {
        const bool over = now >= static_cast<long long>(it->second) + seconds;
        blink(it->first, over);
        it = over ? marks.erase(it) : std::next(it);
    }
}
