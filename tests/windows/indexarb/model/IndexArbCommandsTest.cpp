// The rules of the index arbitrage window's commands: the side and view groups, the controls of each
// view, rounding to a lot, reversing a wave, flattening a basket and the market order with its log line.

#include <gtest/gtest.h>

#include "windows/indexarb/model/IndexArbCommands.h"
#include "windows/indexarb/model/IndexArbIds.h"

namespace indexarbcommandsmodeltest {

TEST(IndexArbCommands, SideButtonsAreARadioGroupTheClicksEnforce)
{
    // Positions follow SideFilterText and SideButtonIds: 0 is All, 1 Buy, 4 Cover. The three
    // arrays share this index, so reordering one means reordering the others.
    SideChecks checks = {1, 0, 0, 0, 0};
    // Buy, Buy again, then All.
    const SIDE_CLICK buy = ClickSideButton(checks, 1);
    EXPECT_TRUE(buy.apply);
    EXPECT_EQ(buy.checks, (SideChecks{0, 1, 0, 0, 0}));
    EXPECT_STREQ(SideFilterText(1), "BUY");
    // Each click starts from the checks the previous click returned, because the new state comes
    // back in the result.
    const SIDE_CLICK again = ClickSideButton(buy.checks, 1);
    EXPECT_FALSE(again.apply) << "clicking the checked button changes nothing";
    EXPECT_EQ(again.checks, buy.checks);
    const SIDE_CLICK all = ClickSideButton(again.checks, 0);
    EXPECT_TRUE(all.apply);
    EXPECT_EQ(all.checks, (SideChecks{1, 0, 0, 0, 0}));
    EXPECT_EQ(SideFilterText(0), nullptr) << "All removes the filter";
    EXPECT_STREQ(SideFilterText(4), "COVER");
    EXPECT_EQ(SideButtonIds()[4], kBtnCover);
}

TEST(IndexArbCommands, ASideChangeRebuildsOnlyTheShownOrderList)
{
    EXPECT_EQ(RebuildForSideFilter(IndexArbView::Done), SideFilterRebuild::DoneList);
    EXPECT_EQ(RebuildForSideFilter(IndexArbView::Open), SideFilterRebuild::WorkingList);
    EXPECT_EQ(RebuildForSideFilter(IndexArbView::Custom), SideFilterRebuild::None);
    // Two flags set at once still give a single view, here Done. With none set the result is None,
    // not a default view.
    EXPECT_EQ(CheckedView(false, true, true), IndexArbView::Done);
    EXPECT_EQ(CheckedView(false, false, false), IndexArbView::None);
}

// Shown state and label text of a control in a view's table ("-" when the table lacks it).
std::string State(const VIEW_CONTROLS& v, unsigned id)
{
    // A control with null text gives a bare "shown" or "hidden", while an empty but non-null text
    // would leave a trailing space. The table below therefore also checks that unlabelled controls
    // carry no text at all.
    for (const VIEW_CONTROL& c : v.controls)
        if (c.id == id)
            return std::string(c.shown ? "shown" : "hidden") + (c.text ? std::string(" ") + c.text : "");
    // Keeps a control missing from the table apart from one listed as hidden. A view that forgets
    // to hide a control fails instead of passing.
    return "-";
}

TEST(IndexArbCommands, EachViewShowsItsOwnBottomRow)
{
    const VIEW_CONTROLS custom = ViewControlsFor(IndexArbView::Custom);
    const VIEW_CONTROLS done = ViewControlsFor(IndexArbView::Done);
    const VIEW_CONTROLS open = ViewControlsFor(IndexArbView::Open);
    // Several ids are reused under another label: 1196 reads Bid in Custom and Executed in Done. A
    // view switch must therefore set the text as well as the visibility.
    const struct {
        unsigned id;
        const char *custom, *done, *open;
    } rows[] = {
        {1195, "shown Bid Size", "hidden", "hidden"},
        {1196, "shown Bid", "shown Executed", "hidden"},
        {1198, "shown Ask", "shown Slippage", "hidden"},
        {1200, "shown Ask Size", "shown P/L from Last", "hidden"},
        {1202, "shown Last", "shown Cash Flow", "hidden"},
        {1056, "shown", "hidden", "hidden"},
        {1197, "shown", "shown", "hidden"},
        {1203, "shown", "shown", "hidden"},
        {1219, "shown", "hidden", "hidden"},
        {1224, "shown", "hidden", "hidden"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(State(custom, r.id), r.custom) << r.id;
        EXPECT_EQ(State(done, r.id), r.done) << r.id;
        EXPECT_EQ(State(open, r.id), r.open) << r.id;
    }
    // Open lists all ten of these controls as hidden and is the one view of the three that asks
    // for the replace panel.
    EXPECT_TRUE(open.replacePanel);
    EXPECT_FALSE(done.replacePanel || custom.replacePanel);
    EXPECT_TRUE(done.dollarsButton);
    EXPECT_FALSE(open.dollarsButton || custom.dollarsButton);
    // None differs from a view that hides things: its table is empty and changed is false, so
    // there is nothing to apply.
    EXPECT_FALSE(ViewControlsFor(IndexArbView::None).changed);
    EXPECT_TRUE(ViewControlsFor(IndexArbView::None).controls.empty());
}

TEST(IndexArbCommands, RoundToLot)
{
    // The cut-off is half the lot in whole numbers. For lot 5 that is 2, so 7 (remainder 2) goes
    // up to 10 although 5 is nearer, and 6 (remainder 1) goes down to 5. For lot 100, 149 drops
    // and 150 rises. A lot of 1, 0 or less leaves the shares unchanged.
    const struct {
        int shares, lot, rounded;
    } cases[] = {{149, 100, 100}, {150, 100, 200}, {49, 100, 0}, {7, 5, 10}, {6, 5, 5},
                 {37, 1, 37},     {37, 0, 37},     {37, -5, 37}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundToLot(c.shares, c.lot), c.rounded) << c.shares << " lot " << c.lot;
}

CMsgExecution Fill(const std::string& basket, const std::string& wave, const std::string& symbol, int side, int shares)
{
    CMsgExecution e;
    SetField(e.basketId, basket);
    SetField(e.waveId, wave);
    e.SetSymbol(symbol);
    e.side = side;
    e.quantity = shares;
    return e;
}

TEST(IndexArbCommands, ReverseWaveUndoesTheNetOfTheWavesExecutions)
{
    const std::string wave = "103000123B1";
    // Sides 1 and 4 add, 2 and 5 subtract. IBM nets 200 + 100 = 300, MSFT 50 - 50 = 0 and AAPL -30
    // + 10 = -20. The two 999 fills differ only in wave or in basket, so matching on one id alone
    // would show up in the IBM total.
    const std::vector<CMsgExecution> fills = {
        Fill("ABC", wave, "IBM", 1, 200),  Fill("ABC", wave, "IBM", 1, 100),  Fill("ABC", wave, "MSFT", 1, 50),
        Fill("ABC", wave, "MSFT", 2, 50),  Fill("ABC", wave, "AAPL", 5, 30),  Fill("ABC", wave, "AAPL", 4, 10),
        Fill("ABC", "OTHER", "IBM", 1, 999), Fill("ABD", wave, "IBM", 1, 999),
    };
    const std::vector<INDEX_ARB_ORDER> orders = ReverseWaveOrders(fills, "ABC", wave);
    ASSERT_EQ(orders.size(), 2u) << "MSFT nets to zero";
    // Orders come out by symbol, not by first fill: AAPL was filled last and still leads.
    EXPECT_EQ(orders[0].symbol, "AAPL");
    EXPECT_EQ(orders[0].side, 1) << "side 5 counts negative: -20 is bought back";
    EXPECT_EQ(orders[0].shares, 20);
    EXPECT_EQ(orders[1].symbol, "IBM");
    EXPECT_EQ(orders[1].side, 2);
    EXPECT_EQ(orders[1].shares, 300);
    // A reversing order carries the id of the wave it undoes, whereas flattening asks its callback
    // for a new one.
    EXPECT_EQ(orders[1].wave, wave);
    EXPECT_TRUE(ReverseWaveOrders(fills, "abc", wave).empty()) << "ids compare exactly";
}

GO_FLAT_LEG Leg(const std::string& symbol, int32_t traded, int32_t net, const std::string& basket = "ABC",
                bool index = false)
{
    // The field order differs from the parameter order: basket and index precede the two positions
    // here. Swapping traded and net would still compile, as both are int32_t.
    return GO_FLAT_LEG{symbol, basket, index, traded, net};
}

struct FlatRun {
    std::vector<GO_FLAT_STEP> steps;
    std::vector<int> wavesMade;   // the side each wave id was made from
    // Keeps the sending steps only, each as "symbol side shares wave", so one string comparison
    // covers the whole order.
    std::vector<std::string> Orders() const
    {
        std::vector<std::string> out;
        for (const GO_FLAT_STEP& s : steps)
            if (s.send)
                out.push_back(s.order.symbol + " " + std::to_string(s.order.side) + " " + std::to_string(s.order.shares) +
                              " " + s.order.wave);
        return out;
    }
    // Takes the log of each step, sent or not, in run order.
    std::vector<std::string> Logs() const
    {
        std::vector<std::string> out;
        for (const GO_FLAT_STEP& s : steps)
            out.push_back(s.log);
        return out;
    }
};

FlatRun Flatten(const std::vector<GO_FLAT_LEG>& legs, int type, bool net, int lot)
{
    FlatRun run;
    // The callback notes the side it is asked for and builds the id from it, so "W2" in an order
    // shows that a sell made the wave. It writes to run by reference and is meant for use during
    // this call only.
    run.steps = GoFlatSteps(legs, "ABC", type, net, lot, [&run](int side) {
        run.wavesMade.push_back(side);
        return "W" + std::to_string(side);
    });
    return run;
}

TEST(IndexArbCommands, GoFlatTakesTheLegsOfItsTypeRoundedToTheLot)
{
    const std::vector<GO_FLAT_LEG> legs = {Leg("IBM", 0, 250), Leg("MSFT", 0, -100)};
    // Type 0 takes the long leg: 250 has remainder 50, which reaches the cut-off, so 300 shares
    // are sold, more than the 250 held.
    EXPECT_EQ(Flatten(legs, 0, true, 100).Orders(), std::vector<std::string>{"IBM 2 300 W2"});
    EXPECT_EQ(Flatten(legs, 1, true, 100).Orders(), std::vector<std::string>{"MSFT 1 100 W1"});
    const FlatRun all = Flatten(legs, 2, true, 100);
    // MSFT is a buy (side 1) yet carries W2, because the id made for the IBM sell is reused for
    // the rest of the run.
    EXPECT_EQ(all.Orders(), (std::vector<std::string>{"IBM 2 300 W2", "MSFT 1 100 W2"})) << "one wave id per run";
    EXPECT_EQ(all.wavesMade, std::vector<int>{2});
    EXPECT_EQ(Flatten(legs, 7, true, 100).Orders().size(), 2u) << "an unknown type takes every leg";
    EXPECT_EQ(Flatten(legs, 0, false, 100).Orders(), std::vector<std::string>{}) << "absolute: traded positions are 0";
    // With net false the first number, traded, decides: -40 is a short leg bought back in full,
    // and the net position of 0 is not looked at.
    EXPECT_EQ(Flatten({Leg("IBM", -40, 0)}, 1, false, 1).Orders(), std::vector<std::string>{"IBM 1 40 W1"});
}

TEST(IndexArbCommands, GoFlatLogsItsRunAndReportsOrdersRoundedToZero)
{
    // Each leg takes a different path: rounded to zero, index row, other basket, and sent. The
    // total of 4 in the log counts the skipped legs too.
    const std::vector<GO_FLAT_LEG> legs = {Leg("IBM", 0, 40), Leg("SPX", 3, 3, "ABC", true), Leg("XYZ", 0, 500, "_NAB_"),
                                           Leg("MSFT", 0, 120)};
    const FlatRun run = Flatten(legs, 0, true, 100);
    EXPECT_EQ(run.Logs(), (std::vector<std::string>{
                              "GO FLAT: basket ABC, type Long, vs Net, round to 100.",
                              "GO FLAT total number of items in list: 4",
                              "GO FLAT: order -40 of IBM rounded to zero; order not sent",
                              "GO FLAT: skipping index entry",
                              "GO FLAT: non-matching basket (skipping): _NAB_",
                              "GO FLAT: sending order for 100 MSFT, basket ABC, side SELL.",
                          }));
    // Index 2 is the first leg, since two heading steps come before the legs.
    EXPECT_TRUE(run.steps[2].status) << "the rounded-to-zero text goes to the message center too";
    EXPECT_EQ(run.Orders(), std::vector<std::string>{"MSFT 2 100 W2"});
    EXPECT_EQ(run.wavesMade, std::vector<int>{2}) << "made once, by the first leg that needed one";
    const FlatRun lotOne = Flatten({Leg("IBM", 0, 0)}, 2, true, 1);
    // The two steps left are the headings. With lot 1 rounding cannot produce a zero, so the leg
    // was already flat and there is nothing to report.
    EXPECT_EQ(lotOne.steps.size(), 2u) << "a zero with lot 1 is skipped silently";
    EXPECT_STREQ(GoFlatTypeText(1), "Short");
    EXPECT_STREQ(GoFlatTypeText(3), "Undefined");
}

TEST(IndexArbCommands, TheMarketOrderAndItsLogLine)
{
    const std::unique_ptr<CMsgOrder> order =
        MakeIndexArbOrder(INDEX_ARB_ORDER{"ibm", 300, 2, "103000123B1-TOOLONGTEXT"}, "ABC");
    EXPECT_EQ(order->type, 202);
    EXPECT_EQ(order->Symbol(), "IBM");
    EXPECT_EQ(order->quantity, 300);
    EXPECT_EQ(order->side, 2);
    EXPECT_EQ(order->orderType, 104);
    EXPECT_EQ(order->price, 0.0f);
    EXPECT_EQ(order->timeInForce, 0);
    EXPECT_EQ(FieldText(order->basketId), "ABC");
    EXPECT_EQ(FieldText(order->waveId), "103000123B1-TOOLON") << "18 characters";
    // The terminator must follow the 18 characters kept, or reading the field as text would run on
    // past its end.
    EXPECT_EQ(order->waveId[18], '\0');
    // The action name appears twice, as given and as a function name without its space. The zero
    // price of the market order prints with four decimals.
    EXPECT_EQ(IndexArbSendOrderLog("Reverse Wave", *order),
              "***** Index Arbitrage -> Reverse Wave (ReverseWave() -> SendOrder()) - Send Order: SELL 300 of IBM at "
              "0.0000 on None *****");
}

}  // namespace
