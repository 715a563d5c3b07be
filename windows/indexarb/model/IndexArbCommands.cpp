/*
 * Computes what the window's commands should do and returns it as plain data, leaving controls,
 * locks and sending to the caller. Button clicks and view changes become check states and a list
 * of control settings. Reversing a wave and flattening a basket both reduce signed positions to
 * INDEX_ARB_ORDER values with a positive share count and a separate side, sized through
 * RoundToLot. The caller turns each into a message with MakeIndexArbOrder and can describe it with
 * IndexArbSendOrderLog. Nothing is remembered between calls.
 */
#include "windows/indexarb/model/IndexArbCommands.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "foundation/PriceText.h"
#include "marketdata/OrderVocabulary.h"
#include "protocol/NameTables.h"
#include "windows/indexarb/model/IndexArbIds.h"

namespace {

constexpr int32_t kHuntMarket = 104;
constexpr int32_t kBuy = 1, kSell = 2;

// Labels and boxes of the bottom row, and the futures row.
constexpr unsigned kLabelBidSize = 1195;
// These two arrays and the two text arrays below are parallel: position i is one label, its box
// and its caption in each view. ViewControlsFor indexes the labels and captions with a fixed count
// of four, so they must change together.
constexpr unsigned kRowLabels[] = {1196, 1198, 1200, 1202};
constexpr unsigned kRowBoxes[] = {1197, 1199, 1201, 1203};
constexpr unsigned kFuturesRow[] = {1219, 1220, 1221, 1222, 1223, 1224};
constexpr const char* kCustomTexts[] = {"Bid", "Ask", "Ask Size", "Last"};
constexpr const char* kDoneTexts[] = {"Executed", "Slippage", "P/L from Last", "Cash Flow"};

// Formats twice: the first pass measures, the second writes. The size + 1 lets snprintf put its
// terminator on the string's own final null. Arguments go through C varargs, so strings must be
// passed as c_str(). A formatting error gives an empty string.
std::string Printed(const char* format, auto... args)
{
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

}  // namespace

const std::array<unsigned, kSideButtonCount>& SideButtonIds()
{
    static const std::array<unsigned, kSideButtonCount> ids = {kBtnAll, kBtnBuy, kBtnSell, kBtnShort, kBtnCover};
    return ids;
}

// Indexes follow SideButtonIds, so the two lists must keep the same order. Null means no side
// filter, and an index out of range gives null too.
const char* SideFilterText(size_t index)
{
    static const char* const texts[kSideButtonCount] = {nullptr, "BUY", "SELL", "SHORT", "COVER"};
    return index < kSideButtonCount ? texts[index] : nullptr;
}

// With All checked, {1,0,0,0,0}, a click on index 2 gives {0,0,1,0,0} and apply set. A second
// click on index 2 leaves the states as they are with apply false, so the list is not rebuilt for
// nothing. An index out of range also changes nothing.
SIDE_CLICK ClickSideButton(const SideChecks& before, size_t index)
{
    SIDE_CLICK click;
    click.checks = before;
    if (index >= kSideButtonCount)
        return click;
    const bool nowChecked = before[index] != 1;
    if (!nowChecked) {
        // Clicking the checked button keeps it checked.
        click.checks[index] = 1;
        return click;
    }
    for (size_t i = 0; i < kSideButtonCount; ++i)
        click.checks[i] = i == index ? 1 : 0;
    click.apply = true;
    return click;
}

IndexArbView CheckedView(bool open, bool done, bool custom)
{
    if (open)
        return IndexArbView::Open;
    if (done)
        return IndexArbView::Done;
    if (custom)
        return IndexArbView::Custom;
    return IndexArbView::None;
}

SideFilterRebuild RebuildForSideFilter(IndexArbView view)
{
    // Tested Done first, as the window does: only one view is checked at a time anyway.
    switch (view) {
    case IndexArbView::Done:
        return SideFilterRebuild::DoneList;
    case IndexArbView::Open:
        return SideFilterRebuild::WorkingList;
    default:
        return SideFilterRebuild::None;
    }
}

// Each view except None yields the same 16 controls, with the unwanted ones explicitly hidden, so
// the result does not depend on which view was shown before. Open hides all 16. A control added
// for one view needs an entry in the others too, or it would stay visible after a switch.
VIEW_CONTROLS ViewControlsFor(IndexArbView view)
{
    VIEW_CONTROLS out;
    if (view == IndexArbView::None)
        return out;
    out.changed = true;
    const bool custom = view == IndexArbView::Custom;
    const bool done = view == IndexArbView::Done;
    out.replacePanel = view == IndexArbView::Open;
    out.dollarsButton = done;
    out.controls.push_back({kLabelBidSize, custom, custom ? "Bid Size" : nullptr});
    for (size_t i = 0; i < 4; ++i)
        out.controls.push_back({kRowLabels[i], custom || done, custom ? kCustomTexts[i] : done ? kDoneTexts[i] : nullptr});
    out.controls.push_back({kBoxSelShares, custom, nullptr});
    for (unsigned id : kRowBoxes)
        out.controls.push_back({id, custom || done, nullptr});
    for (unsigned id : kFuturesRow)
        out.controls.push_back({id, custom, nullptr});
    return out;
}

// Works on a share count without sign; callers take the absolute value first. With a lot of 100,
// 149 leaves 49 and gives 100, while 150 leaves 50 and gives 200. Anything below half a lot
// becomes 0, which callers must handle.
int RoundToLot(int shares, int lot)
{
    if (lot <= 1)
        return shares;
    const int remainder = shares % lot;
    int rounded = shares - remainder;
    if (remainder >= lot / 2)
        rounded += lot;
    return rounded;
}

std::vector<INDEX_ARB_ORDER> ReverseWaveOrders(const std::vector<CMsgExecution>& executions, const std::string& basket,
                                               const std::string& wave)
{
    std::map<std::string, int64_t> totals;
    for (const CMsgExecution& e : executions) {
        if (FieldText(e.basketId) != basket || FieldText(e.waveId) != wave)
            continue;
        // Summed in 64 bits, so many large executions cannot overflow before buys and sells cancel
        // out. Buys of 300 and sells of 100 leave 200, which becomes a SELL of 200.
        totals[std::string(e.Symbol())] += static_cast<int64_t>(SideSign(e.side)) * e.quantity;
    }
    std::vector<INDEX_ARB_ORDER> orders;
    for (const auto& [symbol, total] : totals) {
        const int64_t shares = std::llabs(total);
        if (shares == 0)
            continue;
        INDEX_ARB_ORDER order;
        order.symbol = symbol;
        order.side = total > 0 ? kSell : kBuy;
        // Order shares are 32-bit, so a larger sum is capped at INT32_MAX instead of wrapping. A
        // lot of 1 leaves the count unchanged.
        order.shares = RoundToLot(static_cast<int32_t>(std::min<int64_t>(shares, INT32_MAX)), 1);
        order.wave = wave;
        orders.push_back(std::move(order));
    }
    return orders;
}

const char* GoFlatTypeText(int type)
{
    switch (type) {
    case 0:
        return "Long";
    case 1:
        return "Short";
    case 2:
        return "All";
    default:
        return "Undefined";
    }
}

// Only builds the list of steps; the caller sends and logs them in order. The first two are log
// lines and appear even when there are no legs. Legs of another basket and index rows are skipped
// with a line of their own, while legs the type excludes are skipped silently.
std::vector<GO_FLAT_STEP> GoFlatSteps(const std::vector<GO_FLAT_LEG>& legs, const std::string& basket, int type,
                                      bool vsNet, int roundLot, const std::function<std::string(int side)>& makeWave)
{
    std::vector<GO_FLAT_STEP> steps;
    const auto log = [&steps](std::string text) {
        GO_FLAT_STEP step;
        step.log = std::move(text);
        steps.push_back(std::move(step));
    };
    log(Printed("GO FLAT: basket %s, type %s, vs %s, round to %d.", basket.c_str(), GoFlatTypeText(type),
                vsNet ? "Net" : "Absolute", roundLot));
    log(Printed("GO FLAT total number of items in list: %d", static_cast<int>(legs.size())));
    std::string wave;
    for (const GO_FLAT_LEG& leg : legs) {
        if (basket != leg.basket) {
            log(Printed("GO FLAT: non-matching basket (skipping): %s", leg.basket.c_str()));
            continue;
        }
        if (leg.indexRow) {
            log("GO FLAT: skipping index entry");
            continue;
        }
        const int32_t position = vsNet ? leg.netExposure : leg.traded;
        // Types 0 and 1 take long and short legs, and 2 takes both. A type outside that range
        // takes each leg that gets this far, even one with position 0.
        const bool taken = (type == 0 && position > 0) || (type == 1 && position < 0) ||
                           (type == 2 && position != 0) || (type < 0 || type > 2);
        if (!taken)
            continue;
        const int32_t side = position >= 0 ? kSell : kBuy;
        // Made from the first taken leg's side, before its shares are rounded. Later legs reuse
        // the id even when their side differs, which keeps the run under one wave. Without
        // makeWave the id stays empty.
        if (wave.empty() && makeWave)
            wave = makeWave(side);
        // Widened first because the absolute value of INT32_MIN does not fit in 32 bits; the next
        // line caps it.
        const int64_t absolute = std::llabs(static_cast<int64_t>(position));
        const int shares = RoundToLot(static_cast<int>(std::min<int64_t>(absolute, INT32_MAX)), roundLot);
        // With a lot of 100, a position of -240 becomes a BUY of 200. A position of 40 rounds to 0
        // and is reported as an order of -40 that was not sent. With a lot of 1 only a position of
        // 0 gives no shares, and that adds no step.
        if (shares != 0) {
            GO_FLAT_STEP step;
            step.log = Printed("GO FLAT: sending order for %d %s, basket %s, side %s.", shares, leg.symbol.c_str(),
                               basket.c_str(), GetPositionSideName(side, true));
            step.send = true;
            step.order = INDEX_ARB_ORDER{leg.symbol, shares, side, wave};
            steps.push_back(std::move(step));
        } else if (roundLot != 1) {
            GO_FLAT_STEP step;
            // The order's own sign: a long position is flattened by selling.
            step.log = Printed("GO FLAT: order %d of %s rounded to zero; order not sent",
                               static_cast<int>(-static_cast<int64_t>(position)), leg.symbol.c_str());
            step.status = true;
            steps.push_back(std::move(step));
        }
    }
    return steps;
}

// The direction is carried by side, so quantity stays positive. Fields not set here, price and
// market among them, keep the defaults of CMsgOrder. The caller owns the result and can move it
// into IIndexArbHost::SendOrder.
std::unique_ptr<CMsgOrder> MakeIndexArbOrder(const INDEX_ARB_ORDER& order, const std::string& basket)
{
    auto msg = std::make_unique<CMsgOrder>();
    msg->SetSymbol(order.symbol);
    msg->quantity = order.shares;
    msg->side = order.side;
    msg->orderType = kHuntMarket;
    SetField(msg->basketId, basket);
    // Only what the field holds; the rest stays zero.
    std::memset(msg->waveId, 0, sizeof msg->waveId);
    SetField(msg->waveId, order.wave);
    return msg;
}

// Blanks are removed to form the function-like name, so "Go Flat" is followed by "GoFlat()". The
// temporary string made from the symbol lives until the full return expression ends, so its
// c_str() stays valid through both passes of Printed.
std::string IndexArbSendOrderLog(const std::string& action, const CMsgOrder& order)
{
    std::string compact;
    for (char c : action)
        if (c != ' ')
            compact += c;
    return Printed("***** Index Arbitrage -> %s (%s() -> SendOrder()) - Send Order: %s %d of %s at %.4f on %s *****",
                   action.c_str(), compact.c_str(), GetPositionSideName(order.side, true), order.quantity,
                   std::string(order.Symbol()).c_str(), ShownPriceValue(order.price), GetFeedName(order.market));
}
