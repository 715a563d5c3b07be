/*
 * Answers the order entry window's questions about sides, reserves, sizes, defaults and captions
 * from the arguments alone, with no state kept between calls. Cell texts are turned into codes by
 * SideCodeOf and the vocabulary lookups, and those codes then drive the button faces and the fit
 * tests. Sizes are handled as 64-bit counts and go back to the cells as text.
 */
#include "windows/baskets/model/BasketRowRules.h"

#include <strings.h>

#include <algorithm>

#include "marketdata/OrderVocabulary.h"
#include "windows/baskets/model/BasketCellText.h"
#include "windows/baskets/model/BasketColumns.h"

namespace basket {

int SideCodeOf(const std::string& side)
{
    if (side == "BUY")
        return 1;
    if (side == "SELL")
        return 2;
    if (side == "SHORT")
        return 3;
    return 0;
}

int CommonSide(const std::vector<std::string>& sides)
{
    // Points into `sides` at the first text that is not empty; each later one is compared with it.
    // "BUY", "", "buy" gives 1, but "buy", "BUY" gives 0, because SideCodeOf then sees the
    // lower-case text.
    const std::string* first = nullptr;
    for (const std::string& side : sides) {
        if (side.empty())
            continue;
        if (!first)
            first = &side;
        else if (strcasecmp(first->c_str(), side.c_str()) != 0)
            return 0;
    }
    if (!first)
        return 0;
    // The first text decides the code; "buy" alone is no side.
    return SideCodeOf(*first);
}

SUBMIT_FACE SubmitFaceForSide(int sideCode)
{
    switch (sideCode) {
    case 1:
        return {"&BUY", "BUY &ALL", RGB(0, 255, 0), false};
    case 2:
        return {"&SELL", "SELL &ALL", RGB(255, 0, 0), false};
    case 3:
        return {"&SHORT", "SHORT &ALL", RGB(128, 0, 255), false};
    default:
        // The color 0 is only a filler here, since the last member tells the caller to use the
        // system's button face.
        return {"&Submit", "Submit &All", 0, true};
    }
}

bool RowAllowsReserve(const std::string& side, const std::string& destination, const std::string& type)
{
    return side != "SHORT" && destination != "SDOT" && (type == "Limit" || type == "Market");
}

bool AllowsReserve(const std::string& side, const std::string& destination, const std::string& type)
{
    return strcasecmp(side.c_str(), "SHORT") != 0 && strcasecmp(destination.c_str(), "SDOT") != 0 &&
           (strcasecmp(type.c_str(), "Limit") == 0 || strcasecmp(type.c_str(), "Market") == 0);
}

bool PanelAllowsReserve(const std::string& side, int orderType)
{
    // Works on the type code and has no destination to test, unlike the row rules above.
    return side != "SHORT" && (orderType == 1 || orderType == 2);
}

int64_t StepSizeValue(int64_t size, int64_t amount, bool up)
{
    const int64_t value = up ? size + amount : size - amount;
    return std::max<int64_t>(0, value);
}

SPIN_RESULT SpinSize(int64_t size, int64_t delta)
{
    // The cap comes first: 99950 + 100 gives 100000. A step from 150 by -100 gives 50 with `apply`
    // false, so the caller still learns the value but must not apply it.
    const int64_t value = std::min<int64_t>(100000, size + delta);
    if (value < 100)
        return {std::max<int64_t>(0, value), false};
    return {value, true};
}

SPIN_RESULT SpinReserve(int64_t reserve, int64_t delta)
{
    return {std::clamp<int64_t>(reserve + delta, 0, 100000), true};
}

std::string DefaultRowSize(bool useBasketDefault, int64_t basketDefaultSize, int64_t defaultLotSize)
{
    const int64_t size = useBasketDefault ? basketDefaultSize : defaultLotSize;
    return size != 0 ? std::to_string(size) : "0";
}

std::string DefaultRowReserve(int64_t defaultLotSize, int64_t reserveSize)
{
    if (reserveSize == 0)
        return "0";
    // The lot size caps the reserve: lot 100 with reserve 300 gives "100", and lot 0 gives "0".
    return std::to_string(std::min(defaultLotSize, reserveSize));
}

bool EntryValueFitsRow(int columnId, const std::string& rowSymbol, const std::string& rowDestination,
                       int destination, int orderType, int timeInForce)
{
    switch (columnId) {
    case kColDestination:
        return IsDestinationAllowedForSymbol(rowSymbol.c_str(), destination);
    case kColType:
        // Type and duration are tested against the row's own destination, not the `destination`
        // argument, which counts only for the destination column. When a destination changes too,
        // the caller has to pass the row's new text for these tests to match it.
        return IsOrderTypeAllowedForDestination(DestinationFromName(rowDestination), orderType);
    case kColDuration:
        return IsTimeInForceAllowedForDestination(DestinationFromName(rowDestination), timeInForce);
    default:
        return true;
    }
}

std::string BasketTitle(const std::string& symbol, const std::string& basketName, bool saved)
{
    std::string title = "Basket Order Entry - " + symbol;
    if (!basketName.empty())
        title += " - [" + basketName + "]";
    if (!saved)
        title += "*";
    return title;
}

double TotalValue(const std::vector<VALUE_ROW>& rows)
{
    double total = 0;
    for (const VALUE_ROW& row : rows) {
        // The side plays no part in the sum: 100 at 10.50 and 200 at 5 give 2050, whether bought
        // or sold.
        if (row.size.empty())
            continue;
        total += static_cast<double>(ReadCount(row.size)) * ReadPrice(row.limit);
    }
    return total;
}

}  // namespace basket

