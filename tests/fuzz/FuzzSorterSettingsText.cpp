// Reads arbitrary bytes as a sorter window's settings text: its display sections (2 to 15) written
// back from what was read read the same again (the two read negated, negated) and leave the other
// sections as they were, and the
// Order Tier Size section gives one value per row, each empty or a whole number from 1 to 10000, which
// written and read again are the same.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "windows/common/model/SettingsSections.h"
#include "windows/sorters/model/SorterSections.h"
#include "windows/sorters/model/StockSorterLayout.h"

namespace {

bool Same(const SORTER_SECTIONS& a, const SORTER_SECTIONS& b)
{
    return a.sortColumn == b.sortColumn && a.headerHidden == b.headerHidden && a.horzLines == b.horzLines &&
           a.vertLines == b.vertLines && a.realTimeSort == b.realTimeSort && a.bringMMToFront == b.bringMMToFront &&
           a.sortAscending == b.sortAscending && a.highlightRow == b.highlightRow && a.dragDrop == b.dragDrop &&
           a.flashLastPrint == b.flashLastPrint && a.narrowRows == b.narrowRows && a.showScrollBars == b.showScrollBars &&
           a.lastVolX100 == b.lastVolX100 && a.lastColorFollowTick == b.lastColorFollowTick;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    SORTER_SECTIONS read;
    ReadSorterSections(text, read);
    const std::string written = WriteSorterSections(text, read);
    SORTER_SECTIONS again;
    ReadSorterSections(written, again);
    // Header hidden and drag and drop are read negated (the window toggles each once at set-up).
    SORTER_SECTIONS expected = read;
    expected.headerHidden = !read.headerHidden;
    expected.dragDrop = !read.dragDrop;
    if (!Same(expected, again))
        abort();
    // (Sections 0 and 1 stay when they were ended; an unended one gains its ";".)
    const long ended = std::count(text.begin(), text.end(), ';');
    for (int section : {0, 1, 16})
        if ((section > 1 || ended >= 2) && GetSettingsSection(written, section) != GetSettingsSection(text, section))
            abort();

    for (size_t rows : {size_t{0}, size_t{1}, size_t{300}}) {
        const std::vector<std::string> tiers = stocksorter::ParseOrderTierSizes(GetSettingsSection(text, 16), rows);
        if (tiers.size() != rows)
            abort();
        for (const std::string& tier : tiers) {
            if (tier.empty())
                continue;
            const long value = std::strtol(tier.c_str(), nullptr, 10);
            if (value < 1 || value > 10000)
                abort();
        }
        if (stocksorter::ParseOrderTierSizes(stocksorter::FormatOrderTierSizes(tiers), rows) != tiers)
            abort();
    }
    return 0;
}
