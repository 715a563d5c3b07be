// The positions list's row rules: which message adds, updates, marks or removes which row, the
// colours, the selection kept by the order's identity, moving a symbol to the top, and the rows
// changed on one thread while another reads them.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "BlottersModelSupport.h"
#include "protocol/NameTables.h"
#include "windows/blotters/model/ProfitText.h"

namespace blotterstest {
namespace {

using Step = std::function<void(CPositionRows&)>;

// Steps only describe a message; it is built when the step runs, as a local that ends with the
// step. With an empty spec the order is client id 1, MSFT, BUY, 100 shares, as the first case
// below shows.
Step Ord(ORDER_SPEC s)
{
    return [s](CPositionRows& m) {
        const CMsgOrder o = MakeOrder(s);
        m.Apply(&o);
    };
}
// The capture copies the pointer, not the characters, so the symbol has to outlive the step. The
// string literals used throughout do.
Step Pos(const char* symbol, int32_t shares)
{
    return [=](CPositionRows& m) {
        const CMsgPosition p = MakePosition(symbol, shares);
        m.Apply(&p);
    };
}
// Status 0 is a cancel in progress and sets the pending mark; 3 is a finished one and clears it.
// The ids and symbol choose the rows: an id picks one order, a symbol alone all its orders, and
// neither every order.
Step Cxl(int32_t orderId, int32_t serverId, const char* symbol, int32_t status)
{
    return [=](CPositionRows& m) {
        CMsgCancel c = MakeCancel(orderId, serverId, "", status);
        SetField(c.symbol, std::string_view(symbol));   // as received: not upper-cased
        m.Apply(&c);
    };
}
// Kind 1 rejects an order and finds its row by client id, provided serverId is 0. Kind 2 rejects a
// cancel and finds the row by serverId.
Step Rej(int32_t kind, int32_t serverId, int32_t clientId, const char* reason)
{
    return [=](CPositionRows& m) {
        const CMsgReject r = MakeReject(kind, serverId, clientId, reason);
        m.Apply(&r);
    };
}
Step Top(const char* symbol)
{
    return [=](CPositionRows& m) { m.MoveSymbolToTop(symbol); };
}

// "P|symbol|side|size|counted orders" or "O|id|side|size|pending mark".
std::string Render(const POSITION_ROW_VIEW& v)
{
    // Position and order rows share one view type, so the kind decides which cells mean something:
    // the symbol is in cell 1 for a position, the id text in cell 0 for an order.
    if (v.kind == M_POSITION)
        return "P|" + v.cells[1] + "|" + v.cells[2] + "|" + v.cells[3] + "|" + std::to_string(v.openOrders);
    std::string id = v.cells[0];
    // The part before the slash is padded with blanks on the left; they are removed so that the
    // expected strings stay short. A cell of blanks alone would become empty.
    id.erase(0, id.find_first_not_of(' '));
    return "O|" + id + "|" + v.cells[2] + "|" + v.cells[3] + "|" + (v.cancelPending ? "*" : "");
}

// Keeps the order of the snapshot, so comparing the result checks the position of the rows as well
// as their content.
std::vector<std::string> Rows(const CPositionRows& m)
{
    std::vector<std::string> out;
    for (const POSITION_ROW_VIEW& v : m.Snapshot())
        out.push_back(Render(v));
    return out;
}

// One scenario: the steps run in sequence on a fresh model, and expected is the whole list from
// top to bottom.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

// Each order belongs under a position row of its symbol, which is created with size 0 when no
// position is known and goes once it has neither shares nor orders. New groups and new orders
// enter at the top, except that an order sharing an SSO member's tag goes below that member. An
// order shows its server id once it has one, its client id until then, and its size is what
// remains: 500 - 200 = 300.
TEST(PositionRows, MessageSequencesGiveTheirRows)
{
    const Case cases[] = {
        {"first order of a symbol without a position", {Ord({})}, {"P|MSFT| |0|1", "O|/0000000001|BUY|100|"}},
        {"that order done: both rows go", {Ord({}), Ord({.status = 3})}, {}},
        {"flat position with an open order stays",
         {Pos("MSFT", 100), Ord({.side = 2}), Pos("MSFT", 0)},
         {"P|MSFT| |0|1", "O|/0000000001|SELL|100|"}},
        {"flat position of an unknown symbol adds nothing", {Pos("IBM", 0)}, {}},
        {"long and short positions", {Pos("IBM", -1500), Pos("MSFT", 300)}, {"P|MSFT|Long|300|0", "P|IBM|Short|-1,500|0"}},
        {"position going flat without orders goes", {Pos("IBM", 100), Pos("IBM", 0)}, {}},
        {"newer order right under the position row",
         {Ord({.clientId = 1}), Ord({.clientId = 2})},
         {"P|MSFT| |0|2", "O|/0000000002|BUY|100|", "O|/0000000001|BUY|100|"}},
        {"order of an SSO group goes below its first member",
         {Ord({.clientId = 1, .reference = "SSO1", .tag = "G"}), Ord({.clientId = 2, .tag = "X"}),
          Ord({.clientId = 3, .tag = "G"})},
         {"P|MSFT| |0|3", "O|/0000000002|BUY|100|", "O|SSO1/0000000001|BUY|100|", "O|/0000000003|BUY|100|"}},
        {"matched by ClntID before the SmID, by SmID after",
         {Ord({.clientId = 1}), Ord({.clientId = 1, .serverId = 42}),
          Ord({.clientId = 9, .serverId = 42, .executed = 50, .status = 2})},
         {"P|MSFT| |0|1", "O|/0000000042|BUY|50|"}},
        {"order reject (SmID 0) removes the row by ClntID",
         {Ord({.clientId = 1}), Ord({.clientId = 2}), Rej(1, 0, 1, "no")},
         {"P|MSFT| |0|1", "O|/0000000002|BUY|100|"}},
        {"rejecting the last order removes the flat position row",
         {Ord({.clientId = 1}), Rej(1, 0, 1, "no")}, {}},
        {"order reject with a SmID changes nothing", {Ord({.clientId = 1}), Rej(1, 7, 1, "no")},
         {"P|MSFT| |0|1", "O|/0000000001|BUY|100|"}},
        {"cancel marks the order by SmID", {Ord({.serverId = 42}), Cxl(42, 42, "", 0)},
         {"P|MSFT| |0|1", "O|/0000000042|BUY|100|*"}},
        {"TRY AFTER keeps the order pending",
         {Ord({.serverId = 42}), Cxl(42, 42, "", 0), Rej(2, 42, 0, "TRY AFTER 10 SECONDS")},
         {"P|MSFT| |0|1", "O|/0000000042|BUY|100|*"}},
        {"another cancel reject clears the mark",
         {Ord({.serverId = 42}), Cxl(42, 42, "", 0), Rej(2, 42, 0, "TOO LATE")},
         {"P|MSFT| |0|1", "O|/0000000042|BUY|100|"}},
        {"a done cancel clears the mark", {Ord({.serverId = 42}), Cxl(42, 42, "", 0), Cxl(42, 42, "", 3)},
         {"P|MSFT| |0|1", "O|/0000000042|BUY|100|"}},
        {"the next update clears the mark", {Ord({.serverId = 42}), Cxl(42, 42, "", 0), Ord({.serverId = 42, .status = 2})},
         {"P|MSFT| |0|1", "O|/0000000042|BUY|100|"}},
        {"NUKE marks every order row",
         {Ord({.symbol = "MSFT", .serverId = 1}), Ord({.symbol = "IBM", .clientId = 2, .serverId = 2}), Cxl(0, 0, "", 0)},
         {"P|IBM| |0|1", "O|/0000000002|BUY|100|*", "P|MSFT| |0|1", "O|/0000000001|BUY|100|*"}},
        {"Cancel All Stock marks that symbol's orders, ignoring case",
         {Ord({.symbol = "MSFT", .serverId = 1}), Ord({.symbol = "IBM", .clientId = 2, .serverId = 2}),
          Cxl(0, 0, "msft", 0)},
         {"P|IBM| |0|1", "O|/0000000002|BUY|100|", "P|MSFT| |0|1", "O|/0000000001|BUY|100|*"}},
        {"a cancel without an order id marks by SmID too",
         {Ord({.serverId = 1}), Ord({.clientId = 2, .serverId = 2}), Cxl(0, 1, "", 0)},
         {"P|MSFT| |0|2", "O|/0000000002|BUY|100|", "O|/0000000001|BUY|100|*"}},
        {"the symbol's group moves to the top",
         {Ord({.symbol = "MSFT", .serverId = 1}), Ord({.symbol = "IBM", .clientId = 2, .serverId = 2}),
          Pos("AAPL", 100), Top("MSFT")},
         {"P|MSFT| |0|1", "O|/0000000001|BUY|100|", "P|AAPL|Long|100|0", "P|IBM| |0|1", "O|/0000000002|BUY|100|"}},
        {"the top group stays where it is", {Ord({.symbol = "MSFT"}), Pos("AAPL", 100), Top("AAPL")},
         {"P|AAPL|Long|100|0", "P|MSFT| |0|1", "O|/0000000001|BUY|100|"}},
        {"partly filled order shows what is left", {Ord({.shares = 500, .executed = 200, .status = 2})},
         {"P|MSFT| |0|1", "O|/0000000001|BUY|300|"}},
    };
    for (const Case& c : cases) {
        // A new host for each case keeps rows, pending marks and log lines from leaking into the
        // next one.
        RowsHost host;
        for (const Step& step : c.steps)
            step(host.model);
        EXPECT_EQ(Rows(host.model), c.expected) << c.name;
        // No step here finishes an order that has no row, so nothing may be logged, not even for
        // rejects and cancels that change nothing.
        EXPECT_TRUE(host.log.empty()) << c.name;
    }
}

TEST(PositionRows, ADoneOrderWithoutARowIsLoggedAndChangesNothing)
{
    RowsHost host;
    // The IBM order gives the list content that must survive; the finished MSFT order after it
    // matches no row by either id and must not create a group for its symbol.
    Ord({.symbol = "IBM", .clientId = 5})(host.model);
    Ord({.clientId = 7, .serverId = 70, .status = 3})(host.model);
    EXPECT_EQ(Rows(host.model), (std::vector<std::string>{"P|IBM| |0|1", "O|/0000000005|BUY|100|"}));
    ASSERT_EQ(host.log.size(), 1u);
    // Only the start, the symbol and the end of the line are fixed, which leaves the text between
    // them free to change.
    EXPECT_EQ(host.log[0].substr(0, 3), "==>");
    EXPECT_NE(host.log[0].find("MSFT"), std::string::npos);
    const std::string tail = ": Can't locate this order in Positions dialog";
    EXPECT_EQ(host.log[0].substr(host.log[0].size() - tail.size()), tail);
}

TEST(PositionRows, RowColoursFollowSharesSideAndSsoGroup)
{
    // Colours that appear nowhere else in the table, so a row that falls back to the scheme can be
    // told from one with a colour of its own.
    const COLORREF schemeBack = RGB(1, 2, 3), schemeText = RGB(4, 5, 6);
    struct ColorCase {
        ORDER_SPEC order;
        ROW_COLORS expected;
    };
    // Sides 1 and 4 share the buying colours, 2 and 3 have their own. A reference starting with
    // SSO replaces the background, and for side 3 the text as well. Side 5 has no colours of its
    // own and stays on the scheme's even with such a reference.
    const ColorCase cases[] = {
        {{.side = 1}, {RGB(165, 209, 190), RGB(0, 67, 90), RGB(90, 46, 65)}},
        {{.side = 4}, {RGB(165, 209, 190), RGB(0, 67, 90), RGB(90, 46, 65)}},
        {{.side = 2}, {RGB(253, 199, 199), RGB(255, 0, 0), RGB(90, 46, 65)}},
        {{.side = 3}, {RGB(255, 87, 87), RGB(255, 255, 255), RGB(90, 46, 65)}},
        {{.side = 5}, {schemeBack, schemeText, RGB(255, 255, 0)}},
        {{.side = 1, .reference = "SSO9"}, {RGB(128, 200, 50), RGB(0, 67, 90), RGB(90, 46, 65)}},
        {{.side = 3, .reference = "SSO9"}, {RGB(200, 128, 50), RGB(0, 67, 90), RGB(90, 46, 65)}},
        {{.side = 5, .reference = "SSO9"}, {schemeBack, schemeText, RGB(255, 255, 0)}},
    };
    for (const ColorCase& c : cases) {
        RowsHost host;
        host.model.SetSchemeColors(schemeBack, schemeText);
        Ord(c.order)(host.model);
        const std::vector<POSITION_ROW_VIEW> rows = host.model.Snapshot();
        // Stops the test before rows[1] is read if the order did not produce its two rows.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].colors.back, kProfitZeroColor) << "a position row without shares is blue";
        EXPECT_EQ(rows[1].colors.back, c.expected.back) << c.order.side << c.order.reference;
        EXPECT_EQ(rows[1].colors.text, c.expected.text) << c.order.side << c.order.reference;
        EXPECT_EQ(rows[1].colors.highBack, c.expected.highBack) << c.order.side << c.order.reference;
    }

    // An update of a group member that is not itself "SSO" keeps the colours it has.
    RowsHost host;
    Ord({.clientId = 1, .side = 1, .reference = "SSO1", .tag = "G"})(host.model);
    Ord({.clientId = 2, .side = 1, .reference = "SSO2", .tag = "G"})(host.model);
    // Side 2 without a reference would normally give the selling background; the row keeps the SSO
    // green from its first message instead. It is row 2 because it joined the tag "G" below the
    // first member.
    Ord({.clientId = 2, .side = 2, .tag = "G"})(host.model);
    EXPECT_EQ(host.model.Snapshot()[2].colors.back, RGB(128, 200, 50));

    // A position row recolours by its shares at every update.
    Pos("MSFT", -10)(host.model);
    EXPECT_EQ(host.model.Snapshot()[0].colors.back, kProfitBelowColor);
    Pos("MSFT", 10)(host.model);
    EXPECT_EQ(host.model.Snapshot()[0].colors.back, kProfitAboveColor);
}

TEST(PositionRows, CellTexts)
{
    // Id text, side, stop price with 4 decimals and the route text of a stop limit order on SUMO.
    const CMsgOrder stop = MakeOrder({.serverId = 42, .reference = "XXABCDEFGH", .type = 4, .route = 3, .stop = 9.25f});
    // The reference shows its last eight characters, and the id after the slash is filled up to
    // ten digits.
    const POSITION_CELLS cells = OrderRowCells(stop);
    EXPECT_EQ(cells[0], "ABCDEFGH/0000000042");
    EXPECT_EQ(cells[2], "BUY");
    EXPECT_EQ(cells[4], " 9.2500");
    EXPECT_EQ(cells[6], "SL-SUMO");
    EXPECT_EQ(OrderIdText(MakeOrder({.clientId = 7, .reference = "XXABCDEFGH"})), "ABCDEFGH/0000000007");
    // Padded to the same eight characters, six blanks and "R1", so that the slashes line up down
    // the column.
    EXPECT_EQ(OrderIdText(MakeOrder({.clientId = 7, .reference = "R1"})), "      R1/0000000007");

    // The prefix follows the order type: M-, L-, SM- and SL- for 1 to 4. A limit order on route 31
    // reads plain "INET", and the Direct+ flag replaces the whole text, giving a name on route 32
    // and nothing on route 31.
    struct Route {
        int32_t route, type, flags;
        std::string expected;
    };
    const Route routes[] = {
        {3, 4, 0, "SL-SUMO"},
        {3, 2, 0, "L-SUMO"},
        {32, 1, 0, std::string("M-") + GetFeedName(32)},
        {19, 3, 0, std::string("SM-") + GetFeedName(19)},
        {31, 2, 0, "INET"},
        {32, 2, kOrderFlagDirectPlus, "Direct+"},
        {31, 2, kOrderFlagDirectPlus, ""},
    };
    for (const Route& r : routes)
        EXPECT_EQ(RouteText(MakeOrder({.type = r.type, .route = r.route, .flags = r.flags})), r.expected)
            << r.route << " " << r.type;

    // A partly filled order's size cell on cyan, light yellow while cancel-pending.
    COLORREF fill = 0;
    const CMsgOrder partly = MakeOrder({.shares = 500, .executed = 200});
    EXPECT_EQ(OrderRowCells(partly)[3], "300");
    // The colour is written through the last argument, so it is worth comparing only after a true
    // result.
    ASSERT_TRUE(OrderSizeFill(partly, false, fill));
    EXPECT_EQ(fill, RGB(0, 255, 255));
    ASSERT_TRUE(OrderSizeFill(partly, true, fill));
    EXPECT_EQ(fill, RGB(255, 255, 175));
    // Nothing executed yet: the false result tells the caller that the size cell needs no special
    // fill.
    EXPECT_FALSE(OrderSizeFill(MakeOrder({}), false, fill));

    // Position rows: price and profit per share; a row with orders only shows "0" on the zero colour.
    CMsgPosition held = MakePosition("MSFT", -200, 1234.5f, 300.0);
    // Profit is divided by the signed size, 300 / -200 = -1.5000, while the colour follows the
    // whole profit of 300 and so shows a gain.
    const POSITION_CELLS p = PositionRowCells(held);
    EXPECT_EQ(p[0], "");
    EXPECT_EQ(p[3], "-200");
    EXPECT_EQ(p[4], " 1,234.5000");
    EXPECT_EQ(p[5], "-1.5000");
    EXPECT_EQ(PositionProfitColor(held), kProfitAboveColor);
    // This symbol's price has one decimal. 4500.25 lies exactly halfway and comes out as 4,500.2,
    // not 4,500.3.
    EXPECT_EQ(PositionRowCells(MakePosition("/ESZ", 2, 4500.25f))[4], " 4,500.2");
    // Without shares there is nothing to divide by, so the profit of 12 is left out of both the
    // text and the colour.
    const CMsgPosition flat = MakePosition("MSFT", 0, 0, 12.0);
    EXPECT_EQ(PositionRowCells(flat)[5], "0");
    EXPECT_EQ(PositionProfitColor(flat), kProfitZeroColor);
}

TEST(PositionRows, SelectionMovesOverOrderRowsOnlyAndNeverWraps)
{
    // Rows: P IBM, O 2, P MSFT, O 1 (newest group on top).
    auto fill = [](RowsHost& host) {
        Ord({.symbol = "MSFT", .clientId = 1, .serverId = 10})(host.model);
        Ord({.symbol = "IBM", .clientId = 2, .serverId = 20})(host.model);
    };
    struct SelectCase {
        const char* name;
        // The moves run in sequence from an empty selection. With order rows at 1 and 3, two moves
        // down jump from 1 to 3 over the position row at 2, a third clears, and a fourth starts
        // again at 1.
        std::vector<bool> moves;   // true down, false up
        int expected;              // selected row, -1 none
    };
    const SelectCase cases[] = {
        {"down with nothing selected takes the top-most order row", {true}, 1},
        {"up with nothing selected does too", {false}, 1},
        {"down to the next order row", {true, true}, 3},
        {"up from the top-most order row clears", {true, false}, -1},
        {"down from the last row clears", {true, true, true}, -1},
        {"after clearing, the next move starts at the top", {true, true, true, true}, 1},
    };
    for (const SelectCase& c : cases) {
        RowsHost host;
        fill(host);
        for (bool down : c.moves)
            host.model.MoveSelection(down);
        EXPECT_EQ(host.model.SelectedIndex(), c.expected) << c.name;
        // The flag on each row must agree with SelectedIndex, since the snapshot is what gets
        // painted; when -1 is expected, no row may carry it.
        const std::vector<POSITION_ROW_VIEW> rows = host.model.Snapshot();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            EXPECT_EQ(rows[static_cast<size_t>(i)].selected, i == c.expected) << c.name << " row " << i;
    }

    RowsHost empty;
    Pos("MSFT", 100)(empty.model);
    empty.model.MoveSelection(true);
    EXPECT_FALSE(empty.model.HasSelection()) << "no order rows: nothing to select";
}

TEST(PositionRows, TheSelectionFollowsTheOrderAndNeverOutlivesItsRow)
{
    RowsHost host;
    Ord({.symbol = "MSFT", .clientId = 1, .serverId = 10})(host.model);
    Ord({.symbol = "MSFT", .clientId = 2})(host.model);   // rows: P, O 2 (no SmID yet), O 1
    // Picks order 2 while it has just a client id, so the selection has to survive the arrival of
    // its server id.
    host.model.MoveSelection(true);
    ASSERT_EQ(host.model.SelectedIndex(), 1);

    // The server's id arrives: the selection still names the order; a new order above moves the row.
    Ord({.symbol = "MSFT", .clientId = 2, .serverId = 20})(host.model);
    Ord({.symbol = "MSFT", .clientId = 3})(host.model);
    // Order 3 enters directly under the position row and pushes order 2 from row 1 to row 2. A
    // selection kept as a row number would now point at order 3.
    EXPECT_EQ(host.model.SelectedIndex(), 2);
    CMsgOrder selected;
    ASSERT_TRUE(host.model.GetSelectedOrder(selected));
    EXPECT_EQ(selected.serverId, 20);

    // The selected order is done: the selection steps down to the next order row before the row goes.
    Ord({.symbol = "MSFT", .clientId = 2, .serverId = 20, .status = 3})(host.model);
    ASSERT_TRUE(host.model.GetSelectedOrder(selected));
    // Order 1 is the next row below and carries server id 10; order 3 above it is not chosen.
    EXPECT_EQ(selected.serverId, 10);

    // A reject drops the selected row: nothing is selected any more, and a cancel key has nothing to send.
    Ord({.symbol = "IBM", .clientId = 4})(host.model);
    // Needed because the selection still sits on the bottom row, where a move down would clear it
    // instead of taking the top order.
    host.model.ClearSelection();
    host.model.MoveSelection(true);   // the IBM order, on top
    ASSERT_TRUE(host.model.GetSelectedOrder(selected));
    EXPECT_EQ(selected.clientOrderId, 4);
    // Unlike a finished order, a rejected one does not hand the selection on, although other order
    // rows remain below it.
    Rej(1, 0, 4, "no")(host.model);
    EXPECT_FALSE(host.model.GetSelectedOrder(selected));
    EXPECT_EQ(host.model.SelectedIndex(), -1);

    // The row limit drops the bottom row, the selected one.
    RowsHost small(3);
    Ord({.symbol = "MSFT", .clientId = 1})(small.model);
    small.model.MoveSelection(true);
    ASSERT_EQ(small.model.SelectedIndex(), 1);
    // With three rows this fills the list: IBM, MSFT, order 1. AAPL then enters at the top and
    // pushes out order 1, which is at the bottom and selected.
    Pos("IBM", 100)(small.model);
    Pos("AAPL", 100)(small.model);
    EXPECT_EQ(small.model.Count(), 3);
    EXPECT_FALSE(small.model.GetSelectedOrder(selected));
}

TEST(PositionRows, LogLinesFrameEveryRow)
{
    RowsHost host;
    Pos("MSFT", 100)(host.model);
    Ord({.side = 2})(host.model);
    const std::vector<std::string> lines = host.model.LogLines();
    // Two frame lines plus one line for each of the two rows.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "*************************** Positions Dialog **************************");
    EXPECT_EQ(lines.back(), "***********************************************************************");
    EXPECT_EQ(lines[1].substr(0, 3), "==>");
    EXPECT_EQ(lines[2].substr(0, 3), "==>");
}

// Checks locking more than content: one thread feeds messages while the other selects, moves
// groups and takes snapshots. What the rows hold at any moment depends on timing, so the row limit
// is the one result that can be asserted.
TEST(PositionRows, NetworkThreadAppliesWhileTheInterfaceThreadReadsAndSelects)
{
    RowsHost host(50);
    // Both threads take this lock before calling into the model, which then takes its own. Taking
    // the two in the opposite order anywhere could leave each thread waiting for the other.
    std::mutex windowLock;   // the window's lock, taken before the list's
    std::atomic<bool> done{false};
    std::thread network([&] {
        for (int n = 0; n < 2000; ++n) {
            std::lock_guard hold(windowLock);
            // Seventeen symbols keep coming back, so groups are created, updated and removed again
            // and again. Every third order arrives finished, and n % 5 - 2 runs from -2 to 2, so
            // sizes change sign and also go flat.
            const std::string symbol = "S" + std::to_string(n % 17);
            const CMsgOrder o = MakeOrder({.symbol = symbol.c_str(), .clientId = n, .serverId = n + 1,
                                           .status = n % 3 == 2 ? 3 : 1});
            host.model.Apply(&o);
            const CMsgPosition p = MakePosition(symbol.c_str(), n % 5 - 2);
            host.model.Apply(&p);
            const CMsgCancel c = MakeCancel(0, 0, "", 0);
            // Every fiftieth round marks all orders as pending, which touches every order row at
            // once.
            if (n % 50 == 0)
                host.model.Apply(&c);
        }
        // Set after the last message, outside the window's lock; being atomic, it can be polled by
        // the loop below without a lock.
        done = true;
    });
    size_t reads = 0;
    while (!done) {
        {
            std::lock_guard hold(windowLock);
            // Mixes directions, one move up for two down. The count grows only when a snapshot has
            // rows, so the direction stays up until the first rows are seen.
            host.model.MoveSelection(reads % 3 != 0);
            host.model.MoveSymbolToTop("S3");
        }
        // The painter reads rows under the list's lock only.
        reads += host.model.Snapshot().size() > 0 ? 1 : 0;
        CMsgOrder selected;
        std::lock_guard hold(windowLock);
        // Whether an order is selected depends on timing, so the result is ignored; what matters
        // is that the call runs while rows come and go.
        host.model.GetSelectedOrder(selected);
    }
    // The thread uses host, windowLock and done by reference, so it has to end before they do, and
    // before the final count is read.
    network.join();
    EXPECT_LE(host.model.Count(), 50);
}

}  // namespace
}  // namespace blotterstest
