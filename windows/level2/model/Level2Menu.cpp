/*
 * Turns the window's options into plain values for its context menu: item states, Stock List
 * entries, title visibility and the repaint interval. Nothing is kept between calls; the caller
 * holds the options. A Stock List choice takes two steps: StockListItems numbers the entries, and
 * StockListSymbol later reads the chosen id back from those same entries.
 */
#include "windows/level2/model/Level2Menu.h"

std::vector<MENU_ITEM_STATE> Level2MenuStates(const LEVEL2_MENU_OPTIONS& o)
{
    // At most one of the three order-box items is checked; an orderBoxPos outside 0 to 2 checks
    // none.
    return {
        {kCmdAggregationView, o.aggregateView, o.optionMode},
        {kCmdGroupByBasisPoints, o.groupByBasisPoints, false},
        {kCmdPrimaryOnly, o.primaryOnly, false},
        {kCmdOrderBoxBottom, o.orderBoxPos == 0, false},
        {kCmdOrderBoxTop, o.orderBoxPos == 1, false},
        {kCmdOrderBoxAbove, o.orderBoxPos == 2, false},
        {kCmdPositionLine, o.showPositionLine, false},
        {kCmdPrintsColumns, false, !o.showPrints},
        {kCmdFixedFont, o.fixedFont, false},
        {kCmdShowHeaders, o.showHeaders, false},
        {kCmdScrollBar, o.scrollBars, false},
        {kCmdShowPrints, o.showPrints, false},
        {kCmdPrintsExchange, o.printsExchange, false},
        {kCmdPrintsTime, o.printsTime, false},
        {kCmdLoadDefaults, false, !o.hasDefaults},
        {kCmdAlwaysOnTop, o.topMost, false},
    };
}

std::vector<STOCK_LIST_ITEM> StockListItems(const std::vector<std::string>& recent, const std::string& current)
{
    // The command range holds twenty ids: a longer list shows its newest twenty.
    const size_t first = recent.size() > static_cast<size_t>(kStockListMost) ? recent.size() - kStockListMost : 0;
    std::vector<STOCK_LIST_ITEM> items;
    // With 23 symbols first is 3, so recent[3] gets id 33330 and recent[22] gets 33349.
    for (size_t k = first; k < recent.size(); ++k)
        items.push_back({kCmdStockListFirst + static_cast<unsigned>(k - first), recent[k], recent[k] == current});
    return items;
}

std::string StockListSymbol(const std::vector<STOCK_LIST_ITEM>& shown, unsigned id)
{
    for (const STOCK_LIST_ITEM& item : shown)
        if (item.id == id)
            return item.symbol;
    return std::string();
}

int TogglePrintsThirdColumn(bool exchange, bool& printsExchange, bool& printsTime)
{
    // Must be read before the flip, because flag below refers to one of the caller's two
    // variables.
    const bool wasShown = printsExchange || printsTime;
    bool& flag = exchange ? printsExchange : printsTime;
    flag = !flag;
    // The two columns exclude each other: with the exchange shown, the time command sets time,
    // clears exchange and returns 0.
    if (printsExchange || printsTime)
        (exchange ? printsTime : printsExchange) = false;
    const bool nowShown = printsExchange || printsTime;
    if (!wasShown && nowShown)
        return 4;
    if (!nowShown)
        return -4;
    return 0;
}

std::array<bool, 3> PrintsTitlesShown(bool showHeaders, bool showPrints, bool exchange, bool time, int thirdPosition)
{
    std::array<bool, 3> shown{false, false, false};
    if (!showHeaders || !showPrints)
        return shown;
    shown = {true, true, true};
    if (!exchange && !time && thirdPosition >= 0 && thirdPosition < 3)
        shown[static_cast<size_t>(thirdPosition)] = false;
    return shown;
}

int Level2RefreshInterval(int ms, bool inactive)
{
    if (ms != 0)
        return ms;
    return inactive ? 200 : 40;
}
