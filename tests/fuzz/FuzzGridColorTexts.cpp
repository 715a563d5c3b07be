// Reads arbitrary bytes as the colour texts of the grid windows' settings - the grid colours and the
// basket colour list, the colour pairs of the colour dialogs, the market filter's and the alert
// windows' colours, the stock sorter's colours - and as a settings text split into sections: what
// each reader takes, written again, reads back to the same colours, and a section replaced reads back
// as written while the sections before it stay.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "windows/alerts/model/AlertColors.h"
#include "windows/common/model/ColorPairText.h"
#include "windows/common/model/GridColors.h"
#include "windows/common/model/SettingsSections.h"
#include "windows/scanners/model/MarketFilterColors.h"
#include "windows/sorters/model/StockSorterColumns.h"

namespace {

template <class T>
bool Same(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    GRID_COLORS grid;
    ParseGridColors(text, grid);
    GRID_COLORS back;
    if (ParseGridColors(FormatGridColors(grid), back) != 8 || !Same(grid, back))
        abort();
    GRID_COLORS list;
    ParseGridColorList(text, list);
    GRID_COLORS listBack;
    if (!ParseGridColorList(FormatGridColors(list), listBack) || !Same(list, listBack))
        abort();

    for (int items : {1, 7, 40}) {
        const auto pairs = ReadColorPairs(text, items);
        if (pairs.size() != static_cast<size_t>(items))
            abort();
        std::string written;
        for (const auto& pair : pairs)
            written += (written.empty() ? "" : ",") + FormatColorPair(pair.value_or(COLOR_PAIR{}));
        const auto again = ReadColorPairs(written, items);
        for (int i = 0; i < items; ++i)
            if (!again[i] || again[i]->text != pairs[i].value_or(COLOR_PAIR{}).text ||
                again[i]->back != pairs[i].value_or(COLOR_PAIR{}).back)
                abort();
    }

    MARKET_FILTER_COLORS filter = DefaultMarketFilterColors(0x123456, 0x654321);
    ParseMarketFilterColors(text, filter);
    MARKET_FILTER_COLORS filterBack;
    if (ParseMarketFilterColors(FormatMarketFilterColors(filter), filterBack) != 2 * MARKET_FILTER_COLORS::kItems ||
        !Same(filter, filterBack))
        abort();

    for (int count : {kTrailingStopColorValues, kPriceAlertColorValues}) {
        ALERT_COLORS alerts;
        ParseAlertColors(text, count, alerts, 0x111111, 0x222222);
        ALERT_COLORS alertsBack;
        if (ParseAlertColors(FormatAlertColors(alerts, count), count, alertsBack, 0x111111, 0x222222) != count)
            abort();
        if (FormatAlertColors(alertsBack, count) != FormatAlertColors(alerts, count))
            abort();
    }

    stocksorter::ParseColors(text, 0x333333, 0x444444);

    // (A text whose sections before the one replaced are not all ended gains the ";" that ends them.)
    const long ended = std::count(text.begin(), text.end(), ';');
    for (int index : {0, 1, 16}) {
        const std::string replaced = ReplaceSettingsSection(text, index, "1,2");
        if (GetSettingsSection(replaced, index) != "1,2")
            abort();
        for (int before = 0; before < index && ended >= index; ++before)
            if (GetSettingsSection(replaced, before) != GetSettingsSection(text, before))
                abort();
    }
    return 0;
}
