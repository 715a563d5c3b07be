/*
 * Saves, loads and checks arrays of window records in a CIniStore, where each record becomes one
 * section under a prefix. Three tables pair key texts with members of the record, its chart part
 * and its sorter part. Saving, loading and checking walk the same tables, so a new row takes
 * effect in all of them at once. SectionName builds the names for both saving and loading, which
 * keeps the two in step. Loading does not call HoldsWholeWindowSections: it stops at a gap without
 * a word, so a caller that must notice a damaged file has to ask the check itself.
 */
#include "settings/WindowSettingsIo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/NumberRead.h"
#include "settings/CIniStore.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"

namespace {

using W = WINDOW_SETTINGS;
using C = WINDOW_CHART_SETTINGS;
using S = WINDOW_SORTER_FILTER;

// "Window ID" comes first: it tells whether the section exists.
const VALUE_ROW<W> kWindowRows[] = {
    CP_VALUE_ROW(W, kKeyWindowId, windowId),
    CP_VALUE_ROW(W, "Window type", windowType),
    CP_VALUE_ROW(W, "Window rectangle", windowRect),
    CP_VALUE_ROW(W, kKeyWindowSymbol, symbol),
    CP_VALUE_ROW(W, "Window caption", showCaption),
    CP_VALUE_ROW(W, kKeyWindowAccount, account),
    CP_VALUE_ROW(W, "Linked OpenBook window", linkedOpenBook),
    CP_VALUE_ROW(W, "Linked OpenBook window rect", linkedOpenBookRect),
    CP_VALUE_ROW(W, "Linked ECN Book window", linkedEcnBook),
    CP_VALUE_ROW(W, "Linked ECN Book window rect", linkedEcnBookRect),
    CP_VALUE_ROW(W, "Linked Order Ticket", linkedOrderTicket),
    CP_VALUE_ROW(W, "Linked Order Ticket Rect", linkedOrderTicketRect),
    CP_VALUE_ROW(W, "Change &Colors...", changeColors),
    CP_VALUE_ROW(W, "Has BATS", hasBats),
    CP_VALUE_ROW(W, "Has ARCA", hasArca),
    CP_VALUE_ROW(W, "Has EDGA", hasEdga),
    CP_VALUE_ROW(W, "Has EDGX", hasEdgx),
    CP_VALUE_ROW(W, "Has NYOB", hasNyob),
    CP_VALUE_ROW(W, kKeyStockSorterList, symbolList),
    CP_VALUE_ROW(W, "Auto add symbols to Sorters", autoAddSymbols),
    CP_VALUE_ROW(W, "Auto Add Exec Symbols", autoAddExecSymbols),
    CP_VALUE_ROW(W, kKeyStockSorterSettings, columnSettings),
    CP_VALUE_ROW(W, "Sort Stock Sorter Font", font),
    CP_VALUE_ROW(W, "Show Small Ticket", showSmallTicket),
    CP_VALUE_ROW(W, "Window always on top", alwaysOnTop),
    CP_VALUE_ROW(W, "LinkTo/From MarketMaker", linkToFromMarketMaker),
    CP_VALUE_ROW(W, "Show Time in Prints", showTimeInPrints),
    CP_VALUE_ROW(W, "Show Prints", showPrints),
    CP_VALUE_ROW(W, "Show Level2 Headers", showLevel2Headers),
    CP_VALUE_ROW(W, "Show Inside Bid and Ask", showInsideBidAsk),
    CP_VALUE_ROW(W, "Show Close And Open", showCloseAndOpen),
    CP_VALUE_ROW(W, "Show AMEX", showAmex),
    CP_VALUE_ROW(W, "Background Color", backgroundColor),
    CP_VALUE_ROW(W, "Show Last And Net", showLastAndNet),
    CP_VALUE_ROW(W, "Link ID", linkId),
    CP_VALUE_ROW(W, "Show Link Button", showLinkButton),
};

// These rows address record.chart and are also handed out by ChartSettingsRows, so a changed key
// text reaches the users of that function too. The text is what gets stored: changing one leaves
// the value in existing files unread.
const VALUE_ROW<C> kChartRows[] = {
    CP_VALUE_ROW(C, "Symbol", symbol),
    CP_VALUE_ROW(C, "Basic Settings", basicSettings),
    CP_VALUE_ROW(C, "Indicators", indicators),
    CP_VALUE_ROW(C, "Indices", indices),
    CP_VALUE_ROW(C, "Overlay", overlay),
    CP_VALUE_ROW(C, "Property", property),
    CP_VALUE_ROW(C, "SetAsDefault", setAsDefault),
    CP_VALUE_ROW(C, "LoadAsDefault", loadAsDefault),
    CP_VALUE_ROW(C, "Show MenuBar", showMenuBar),
    CP_VALUE_ROW(C, "Show Volume", showVolume),
    CP_VALUE_ROW(C, "Show VolumeColors", showVolumeColors),
    CP_VALUE_ROW(C, "Show XGrid", showXGrid),
    CP_VALUE_ROW(C, "Display Info", displayInfo),
    CP_VALUE_ROW(C, "Previous Bar Count", previousBarCount),
    CP_VALUE_ROW(C, "Show Regional Prints", showRegionalPrints),
    CP_VALUE_ROW(C, "Show PriceView", showPriceView),
    CP_VALUE_ROW(C, "Price view Rect", priceViewRect),
    CP_VALUE_ROW(C, "Display Info Rect", displayInfoRect),
    CP_VALUE_ROW(C, "Pin Chart", pinChart),
    CP_VALUE_ROW(C, "Show Day Seperator", showDaySeparator),
    CP_VALUE_ROW(C, "Show Realtime Label", showRealtimeLabel),
};

// These rows address record.sorterFilter. They share a section with the window and chart rows, so
// a key text repeated between the tables would make two members share one stored value.
const VALUE_ROW<S> kSorterRows[] = {
    CP_VALUE_ROW(S, "Sorter Time Span", timeSpan),
    CP_VALUE_ROW(S, "Sorter Stock Count", stockCount),
    CP_VALUE_ROW(S, "Sorter Min Price", minPrice),
    CP_VALUE_ROW(S, "Sorter Max Price", maxPrice),
    CP_VALUE_ROW(S, "Sorter Min Avg Volume", minAvgVolume),
    CP_VALUE_ROW(S, "Sorter Max Avg Vol", maxAvgVolume),
    CP_VALUE_ROW(S, "Sorter Min Volume Rate", minVolumeRate),
    CP_VALUE_ROW(S, "Sorter Max Volume Rate", maxVolumeRate),
    CP_VALUE_ROW(S, "Sorter Min Range", minRange),
    CP_VALUE_ROW(S, "Sorter Max Range", maxRange),
    CP_VALUE_ROW(S, "Sorter Min Change", minChange),
    CP_VALUE_ROW(S, "Sorter Max Change", maxChange),
    CP_VALUE_ROW(S, "Sorter Exchange", exchange),
    CP_VALUE_ROW(S, "Sorter Opening Imbalance", openingImbalance),
    CP_VALUE_ROW(S, "Sorter Closing Imbalance", closingImbalance),
};

// 36 window rows, 21 chart rows and 15 sorter rows make 72, and the build stops when a row is
// added or dropped by accident. A deliberate addition also changes what HoldsWholeWindowSections
// demands: files saved without the new key then count as damaged.
static_assert(std::size(kWindowRows) + std::size(kChartRows) + std::size(kSorterRows) == 72);

// Joins prefix, backslash and formatted number. "Window %02ld" turns 7 into "Window 07" and 100
// into "Window 100", while "Window %ld" gives "Window 7". The format must take exactly one long.
std::string SectionName(std::string_view prefix, const char* format, long number)
{
    // "Window " plus the longest 64-bit long takes 27 characters, so both formats fit.
    char part[32];
    std::snprintf(part, sizeof part, format, number);
    std::string section(prefix);
    section += '\\';
    section += part;
    return section;
}

// Reads one section into a fresh record; false when the section does not exist.
bool ReadRecord(const CIniStore& store, const std::string& section, WINDOW_SETTINGS& record)
{
    // This row alone decides the result, so the window id must stay at index 0 of the table. The
    // loop below starts at 1 because the id is already read here.
    if (!GetRow(store, section, kWindowRows[0], record))
        return false;
    // Results are ignored from here on: one unreadable key does not stop the other members from
    // being read.
    for (size_t i = 1; i < std::size(kWindowRows); ++i)
        GetRow(store, section, kWindowRows[i], record);
    for (const auto& row : kChartRows)
        GetRow(store, section, row, record.chart);
    for (const auto& row : kSorterRows)
        GetRow(store, section, row, record.sorterFilter);
    return true;
}

}  // namespace

// Looks up every table key in each section under the prefix, then looks for a gap in the
// numbering. Only the first fault is reported, and a section with missing keys takes precedence
// over a gap. With no section under the prefix the answer is true.
bool HoldsWholeWindowSections(const CIniStore& store, std::string_view prefix, std::string* reason)
{
    // The backslash takes part in the comparison, so the prefix "A" does not pick up sections that
    // belong to "AB".
    const std::string head = std::string(prefix) + '\\';
    std::string_view fault;
    std::string faultSection;
    long highest = 0;
    size_t numbered = 0;
    for (const std::string_view name : store.SectionNames()) {
        if (name.size() <= head.size() || name.compare(0, head.size(), head) != 0)
            continue;
        CIniStore::KEY_VIEWS keys;
        store.GetSection(name, keys);
        bool whole = true;
        // The keys come in byte order.
        auto has = [&](std::string_view key) {
            // lower_bound gives the first key not less than the wanted one, which may be a
            // different key, hence the equality test. Once a key is missing, whole stays false for
            // this section.
            const auto at = std::lower_bound(keys.begin(), keys.end(), key,
                                             [](const auto& entry, std::string_view k) { return entry.first < k; });
            whole = whole && at != keys.end() && at->first == key;
        };
        for (const auto& row : kWindowRows)
            has(row.key);
        for (const auto& row : kChartRows)
            has(row.key);
        for (const auto& row : kSorterRows)
            has(row.key);
        if (!whole && fault.empty()) {
            fault = "lacks some of its keys";
            faultSection = name;
        }
        const std::string_view part = name.substr(head.size());
        // More than 7 characters means that something follows "Window ", so digits is not empty
        // when it is tested.
        if (part.size() > 7 && part.compare(0, 7, "Window ") == 0) {
            const std::string digits(part.substr(7));
            if (digits.find_first_not_of("0123456789") == std::string::npos) {
                // Base 10 is given outright because the numbers have leading zeros: "08" must read
                // as 8, not as octal. Sections 01, 02 and 04 give highest 4 but numbered 3, and
                // that difference starts the search below.
                highest = std::max(highest, std::strtol(digits.c_str(), nullptr, 10));
                ++numbered;
            }
        }
    }
    // Numbered sections read in order until the first missing number: one past a gap would be lost.
    if (fault.empty() && highest > 0 && static_cast<size_t>(highest) != numbered) {
        // Asks for the same zero-padded names as the loader, so the section reported is the one
        // where loading would stop: 03 in the example above.
        for (long number = 1; number <= highest; ++number)
            if (!store.HasSection(SectionName(prefix, "Window %02ld", number))) {
                fault = "is missing while later windows are there";
                faultSection = SectionName(prefix, "Window %02ld", number);
                break;
            }
    }
    if (fault.empty())
        return true;
    if (reason)
        *reason = "the section [" + faultSection + "] " + std::string(fault) +
                  ": the file is cut short or damaged, and fewer windows would open than it was saved with";
    return false;
}

std::span<const VALUE_ROW<WINDOW_CHART_SETTINGS>> ChartSettingsRows()
{
    // The span points at the static table, so it stays valid for the whole run.
    return kChartRows;
}

bool SaveWindowSettings(CIniStore& store, std::string_view prefix, const WINDOW_SETTINGS_ARRAY& records, bool byId)
{
    long position = 0;
    for (const WINDOW_SETTINGS& record : records) {
        // Counted up before use, so the first record becomes "Window 01", where the loader starts.
        ++position;
        const std::string section = byId ? SectionName(prefix, "Window %ld", static_cast<long>(record.windowId))
                                         : SectionName(prefix, "Window %02ld", position);
        // All rows are put whatever the window's type, since the check takes an absent key for
        // damage.
        for (const auto& row : kWindowRows)
            PutRow(store, section, row, record);
        for (const auto& row : kChartRows)
            PutRow(store, section, row, record.chart);
        for (const auto& row : kSorterRows)
            PutRow(store, section, row, record.sorterFilter);
    }
    return true;
}

bool LoadWindowSettings(const CIniStore& store, std::string_view prefix, WINDOW_SETTINGS_ARRAY& records,
                        const PROFILE_SETTINGS& settings, bool byId)
{
    records.clear();
    if (byId) {
        for (const std::string& id : settings.layout.defaultsWinIds) {
            WINDOW_SETTINGS record;
            // The id is turned into a number first, so that the section name is formatted just as
            // the by-id save formats it.
            const long windowId = ReadLong(id);
            if (ReadRecord(store, SectionName(prefix, "Window %ld", windowId), record)) {
                // The section is found by its id; a damaged "Window ID" in it must not move the
                // record to another section (where the next load would not look) at the next save.
                record.windowId = static_cast<uint32_t>(windowId);
                records.push_back(std::move(record));
            }
        }
        return true;
    }
    // There is no upper bound, not even kMaxLayoutWindows; the first missing section ends the
    // loop. With 01, 02 and 04 in the store, two records are loaded.
    for (long number = 1;; ++number) {
        // A new record on each turn starts from the defaults, so a missing key cannot inherit the
        // previous window's value.
        WINDOW_SETTINGS record;
        if (!ReadRecord(store, SectionName(prefix, "Window %02ld", number), record))
            break;
        records.push_back(std::move(record));
    }
    return true;
}
