// Reads arbitrary bytes as the risk window's options text: a part replaced reads back as written
// and leaves the parts before it, and the column part applied to a layout, grouped or not, keeps every
// column once, and the layout written back applies again without losing a column.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "windows/risk/model/RiskColumns.h"

namespace {

RISK_COLUMN_LAYOUT DefaultLayout()
{
    RISK_COLUMN_LAYOUT layout;
    for (int id = 0; id < kRiskColumnCount; ++id) {
        layout.order.push_back(id);
        layout.widths[static_cast<size_t>(id)] = 60;
    }
    return layout;
}

void Check(const RISK_COLUMN_LAYOUT& layout)
{
    std::vector<int> ids = layout.order;
    std::sort(ids.begin(), ids.end());
    if (ids.size() != static_cast<size_t>(kRiskColumnCount) || std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        abort();
    for (int id : ids)
        if (id < 0 || id >= kRiskColumnCount)
            abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // (A text with fewer ended parts takes the new part at its end: the parts before it then change.)
    const long ended = std::count(text.begin(), text.end(), ';');
    for (int index : {0, 1, 5}) {
        const std::string replaced = SetRiskSettingsPart(text, "7;", index);
        if (ended >= index && GetRiskSettingsPart(replaced, index) != "7")
            abort();
        for (int before = 0; before < index && ended >= index; ++before)
            if (GetRiskSettingsPart(replaced, before) != GetRiskSettingsPart(text, before))
                abort();
    }
    const std::string columns = GetRiskSettingsPart(text, 0);
    if (columns.empty() || columns == "0")
        return 0;
    for (int mode = 0; mode < 3; ++mode) {
        const bool grouped = mode != 0, groupedServer = mode == 2;
        RISK_REMEMBERED_WIDTHS remembered;
        RISK_COLUMN_LAYOUT layout = DefaultLayout();
        ApplyRiskColumnSettings(columns, grouped, groupedServer, remembered, layout);
        Check(layout);
        const std::string stored = StoreRiskColumnSettings(layout, grouped, false, true, remembered);
        RISK_REMEMBERED_WIDTHS remembered2;
        RISK_COLUMN_LAYOUT again = DefaultLayout();
        ApplyRiskColumnSettings(stored, grouped, groupedServer, remembered2, again);
        Check(again);
    }
    return 0;
}
