/*
 * Turns position and order records into the texts, colours and widths of a list in which both
 * share one set of columns. Position and order rows fill the same cell array but leave different
 * cells unset. Row colours follow the sign of a position's shares or the side of an order. The
 * functions keep no state, so a row can be worked out again from its record at any time.
 */
#include "windows/blotters/model/PositionCells.h"

#include <cstdio>

#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "windows/blotters/model/ProfitText.h"

namespace {

constexpr COLORREF kOrderText = RGB(0, 67, 90);
constexpr COLORREF kOrderHighBack = RGB(90, 46, 65);

bool IsStopType(int32_t type) { return type == 3 || type == 4; }

std::string SymbolText(const CMessage& record) { return std::string(record.Symbol()); }

}  // namespace

ROW_COLORS PositionRowColors(int32_t shares)
{
    const COLORREF back = shares > 0 ? kProfitAboveColor : shares < 0 ? kProfitBelowColor : kProfitZeroColor;
    return ROW_COLORS{back, RGB(255, 255, 255), kSelectedDefaultColor};
}

bool HasSsoReference(const CMsgOrder& order)
{
    return FieldText(order.reference).substr(0, 3) == "SSO";
}

ROW_COLORS OrderRowColors(const CMsgOrder& order, COLORREF schemeBack, COLORREF schemeText)
{
    const bool buy = IsBuySide(order.side);
    // Tested first so that these orders get their own buy and sell backgrounds; one with another
    // side falls through to the scheme colours at the end.
    if (HasSsoReference(order)) {
        if (buy)
            return ROW_COLORS{RGB(128, 200, 50), kOrderText, kOrderHighBack};
        if (order.side == 2 || order.side == 3)
            return ROW_COLORS{RGB(200, 128, 50), kOrderText, kOrderHighBack};
    }
    if (buy)
        return ROW_COLORS{RGB(165, 209, 190), kOrderText, kOrderHighBack};
    if (order.side == 2)
        return ROW_COLORS{RGB(253, 199, 199), RGB(255, 0, 0), kOrderHighBack};
    if (order.side == 3)
        return ROW_COLORS{RGB(255, 87, 87), RGB(255, 255, 255), kOrderHighBack};
    return ROW_COLORS{schemeBack, schemeText, kSelectedDefaultColor};
}

std::string OrderIdText(const CMsgOrder& order)
{
    std::string_view reference = FieldText(order.reference);
    // The last 8 characters are kept: ABCDEFGHIJ with id 42 reads "CDEFGHIJ/0000000042". A shorter
    // reference is padded on the left, so the slash stays in one place.
    if (reference.size() > 8)
        reference = reference.substr(reference.size() - 8);
    // The client's id stands in while the order has no server id.
    const int32_t id = order.serverId != 0 ? order.serverId : order.clientOrderId;
    char text[48];
    std::snprintf(text, sizeof(text), "%8s/%010d", std::string(reference).c_str(), static_cast<int>(id));
    return text;
}

std::string RouteText(const CMsgOrder& order)
{
    const int32_t route = order.market;
    const bool directPlus = (order.flags & kOrderFlagDirectPlus) != 0;
    std::string text;
    if (route == 3 || route == 19 || route == 32) {
        if (directPlus) {
            text = "Direct+";
        } else {
            // The prefix builds up as S for a stop, then M- or L-, and the feed name follows, so a
            // stop that is not market-like starts with "SL-".
            if (IsStopType(order.orderType))
                text = "S";
            text += IsMarketLikeOrderType(order.orderType) ? "M-" : "L-";
        }
    }
    if (!directPlus)
        text += GetFeedName(route);
    return text;
}

POSITION_CELLS PositionRowCells(const CMsgPosition& position)
{
    const std::string symbol = SymbolText(position);
    const bool fraction = IsFractionText(symbol.c_str());
    POSITION_CELLS cells;
    cells[1] = symbol;
    cells[2] = position.shares > 0 ? "Long" : position.shares < 0 ? "Short" : " ";
    cells[3] = ShareText(position.shares);
    cells[4] = " " + PriceText(position.price, fraction);
    // A row with orders only has no shares to divide the profit by.
    cells[5] = position.shares == 0 ? std::string("0") : ProfitPerShareText(position.profit / position.shares, fraction);
    return cells;
}

COLORREF PositionProfitColor(const CMsgPosition& position)
{
    // Follows cell 5, where a row without shares reads 0: it gets the zero colour whatever its
    // profit field holds.
    return position.shares == 0 ? kProfitZeroColor : ProfitColor(position.profit);
}

POSITION_CELLS OrderRowCells(const CMsgOrder& order)
{
    const std::string symbol = SymbolText(order);
    POSITION_CELLS cells;
    cells[0] = OrderIdText(order);
    cells[2] = GetPositionSideName(order.side, true);
    // Subtracted as doubles, so extreme values cannot overflow an int; 500 with 200 executed shows
    // the 300 still open.
    cells[3] = ShareText(static_cast<double>(order.quantity) - order.executed);
    if (IsStopType(order.orderType))
        cells[4] = " " + PriceText(order.stopPrice, false);
    else
        cells[4] = " " + PriceText(order.price, IsFractionText(symbol.c_str()));
    cells[5] = std::string(FieldText(order.destination));
    cells[6] = RouteText(order);
    return cells;
}

bool OrderSizeFill(const CMsgOrder& order, bool cancelPending, COLORREF& fill)
{
    // With nothing executed fill is not written, so the caller has to look at the result before
    // using it.
    if (order.executed <= 0)
        return false;
    fill = cancelPending ? kCancelPendingColor : kPartlyFilledColor;
    return true;
}

std::array<int, kPositionColumns> PositionColumnWidths(int width)
{
    const double w = width;
    auto at = [&](int floor, double factor) {
        const int v = static_cast<int>(factor * w);
        return v > floor ? v : floor;
    };
    // At width 310 the first column would be 65 and is held at 95. The minimums add up to 395, so
    // in a narrower list the columns are wider than the list.
    return {at(95, 0.21), at(45, 0.116), at(35, 0.1059), at(35, 0.1), at(60, 0.15), at(70, 0.139), at(55, 0.164)};
}
