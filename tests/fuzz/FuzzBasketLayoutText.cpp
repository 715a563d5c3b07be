// Reads arbitrary bytes as a basket order entry window's layout text (the first byte picks how many
// symbol rows the grid holds) and restores the rows from it: whatever the text holds, every row comes
// back with a size of 0 or within 100 .. "Max Lot Size", a reserve of at most its size, an adjustment
// within +/-100, and a side, route, type and duration the order vocabulary knows. Rows stored whole and
// read back are a fixed point of storing and reading; the tags, options and the saved-state comparison
// read the same text without harm.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "marketdata/OrderVocabulary.h"
#include "windows/baskets/model/BasketCellText.h"
#include "windows/baskets/model/BasketColumns.h"
#include "windows/baskets/model/BasketLayoutText.h"

namespace {

bool Known(const basket::ROW_VALUES& row)
{
    const bool side = row.side == "BUY" || row.side == "SELL" || row.side == "SHORT";
    const bool duration = row.duration == "DAY" || row.duration == "IOC" || row.duration == "FOK" ||
                          row.duration == "OPG" || row.duration == "CLO";
    return side && duration && IsValidDestination(DestinationFromName(row.destination)) &&
           IsValidOrderType(ParseOrderTypeName(row.type));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int count = data[0] % 8;
    std::string layout(reinterpret_cast<const char*>(data) + 1, size - 1);
    static const char* const symbols[] = {"IBM", "GE", "MSFTX", "F", "T", "AAPL", "ORCLE", "C"};
    std::vector<basket::ROW_VALUES> rows;
    std::vector<std::string> saved;
    for (int i = 0; i < count; ++i) {
        rows.push_back({symbols[i], "BUY", "INET", "Limit", "DAY", "100", "0", "0"});
        saved.push_back(symbols[i]);
    }
    basket::RESTORE_DEFAULTS defaults;
    defaults.route = [](bool nasdaq) { return nasdaq ? 31 : 3; };
    defaults.orderType = [](bool, int destination) { return destination == 36 ? 105 : 2; };
    defaults.duration = 99999;
    std::map<std::string, float> adjustments;
    basket::RestoreRowValues(layout, rows, defaults, adjustments);
    for (const basket::ROW_VALUES& row : rows) {
        const int64_t rowSize = basket::ReadCount(row.size);
        if (rowSize != 0 && (rowSize < 100 || rowSize > defaults.maxLotSize))
            abort();
        if (basket::ReadCount(row.reserve) > rowSize || basket::ReadCount(row.reserve) < 0)
            abort();
        if (!Known(row))
            abort();
    }
    for (const auto& [symbol, value] : adjustments)
        if (!(value >= -100 && value <= 100))
            abort();

    // A text that lacks parts leaves rows with values it never checked; once stored whole, the rows
    // read back are checked in full, and storing and reading them again changes nothing.
    std::map<std::string, float> ignored;
    std::vector<basket::ROW_VALUES> checked = rows;
    basket::RestoreRowValues(basket::StoreRowValues(layout, rows, basket::PRICE_OPTIONS{}, {}), checked, defaults,
                             ignored);
    std::vector<basket::ROW_VALUES> again = checked;
    basket::RestoreRowValues(basket::StoreRowValues(layout, checked, basket::PRICE_OPTIONS{}, {}), again, defaults,
                             ignored);
    if (again != checked)
        abort();

    std::string tags = basket::NormaliseRowParts(layout);
    (void)basket::RestoreSentTags(tags);
    (void)basket::PriceOptionsFromLayout(layout);
    (void)basket::LoadAdjustmentMap(saved, basket::GetLayoutPart(layout, 9));
    for (int column : {basket::kColSide, basket::kColDestination, basket::kColType, basket::kColDuration,
                       basket::kColSize, basket::kColReserve, basket::kColPriceAdjust})
        for (int index = -1; index <= count; ++index)
            (void)basket::DiffersFromSaved(layout, saved, index, column, "BUY");
    return 0;
}
