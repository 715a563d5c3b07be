// Every list and grid of every window kind that takes an order command: the row shown highlighted is the
// row the command acts on, whichever way it was chosen. With working orders of three symbols in the
// session, each kind the registry describes is opened; each visible list or grid holding rows is given a
// click, the move key ("Move Down #1"), and a click then the move key, and then "Cancel Selected Order":
// what reaches the server is a cancel of the order the highlighted row shows and of no other (nothing
// when the highlighted row shows none). Every list that shows the working orders is an order list and is
// checked: one where the command does nothing fails, so no list drops out of the walk unseen.

#include "tests/windows/EveryWindowWalk.h"

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "platform/ui/grid/GridDefs.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "settings/ProfileSettings.h"
#include "tests/session/LoopbackSession.h"
#include "tests/windows/EveryKindEntitled.h"
#include "windows/blotters/CPositionList.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace {

using sessiontest::WaitFor;

// The working orders: one symbol each, and the order number the order rows show.
struct WORKING {
    const char* symbol;
    int32_t id;
};
constexpr WORKING kWorking[] = {{"SLAA", 9101}, {"SLBB", 9102}, {"SLCC", 9103}};

// A list or grid the walk found, read as the trader sees it: its rows, the texts of a row, which rows
// are highlighted, and where a click lands on a row.
struct ORDER_LIST {
    std::string name;
    std::function<int()> firstRow;
    std::function<int()> rowCount;
    std::function<std::string(int)> text;
    std::function<std::set<int>()> highlighted;
    std::function<void(int)> click;
    std::function<void()> clear;
};

void Press(CWnd& list, UINT down, UINT up, POINT at)
{
    list.SendMessage(down, 0, MAKELPARAM(at.x, at.y));
    if (up)
        list.SendMessage(up, 0, MAKELPARAM(at.x, at.y));
}

ORDER_LIST GridList(const std::string& name, CGridCtrl& grid)
{
    ORDER_LIST l;
    l.name = name;
    l.firstRow = [&grid] { return grid.GetFixedRowCount(); };
    l.rowCount = [&grid] { return grid.GetRowCount(); };
    l.text = [&grid](int row) {
        std::string out;
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            out += grid.GetItemText(row, c) + "|";
        return out;
    };
    l.highlighted = [&grid] {
        std::set<int> rows;
        for (int r = grid.GetFixedRowCount(); r < grid.GetRowCount(); ++r)
            for (int c = grid.GetFixedColumnCount(); c < grid.GetColumnCount(); ++c)
                if (grid.IsCellSelected(r, c)) {
                    rows.insert(r);
                    break;
                }
        return rows;
    };
    l.click = [&grid](int row) {
        for (int c = grid.GetFixedColumnCount(); c < grid.GetColumnCount(); ++c) {
            const RECT rc = grid.GetCellRect(row, c);
            if (rc.right > rc.left && rc.bottom > rc.top) {
                Press(grid, WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
                return;
            }
        }
    };
    l.clear = [&grid] {
        grid.ResetSelectedRange();
        grid.SetFocusCell(-1, -1);
    };
    return l;
}

ORDER_LIST PositionList(const std::string& name, CPositionList& list)
{
    ORDER_LIST l;
    l.name = name;
    l.firstRow = [] { return 0; };
    l.rowCount = [&list] { return list.GetItemCount(); };
    l.text = [&list](int row) {
        const std::vector<POSITION_ROW_VIEW> rows = list.Rows().Snapshot();
        std::string out;
        if (row >= 0 && row < static_cast<int>(rows.size()))
            for (const std::string& cell : rows[static_cast<size_t>(row)].cells)
                out += cell + "|";
        return out;
    };
    l.highlighted = [&list] {
        std::set<int> rows;
        const std::vector<POSITION_ROW_VIEW> snapshot = list.Rows().Snapshot();
        for (size_t i = 0; i < snapshot.size(); ++i)
            if (snapshot[i].selected)
                rows.insert(static_cast<int>(i));
        return rows;
    };
    l.click = [&list](int row) {
        list.TickRepaint();
        RECT r;
        list.GetItemRect(&r, row);
        Press(list, WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{r.left + 20, (r.top + r.bottom) / 2});
    };
    l.clear = [&list] { list.UnselectItems(TRUE, -1, TRUE); };
    return l;
}

// The lists and grids of a window, shown and holding rows. `unread` names the owner-drawn lists the walk
// has no reader for (their rows are drawn, not held as text).
void CollectLists(CWnd& wnd, const std::string& where, std::vector<ORDER_LIST>& lists, std::vector<std::string>& unread)
{
    for (CWnd* child : wnd.Children()) {
        if (!child->IsWindowVisible())
            continue;
        const std::string name = where + " | list " + std::to_string(child->GetDlgCtrlID());
        if (auto* grid = dynamic_cast<CGridCtrl*>(child))
            lists.push_back(GridList(name, *grid));
        else if (auto* positions = dynamic_cast<CPositionList*>(child))
            lists.push_back(PositionList(name, *positions));
        else if (auto* other = dynamic_cast<COwnerDrawnList*>(child); other && other->GetItemCount() > 0)
            unread.push_back(name);
        CollectLists(*child, where, lists, unread);
    }
}

// The working order a row shows: its symbol, or its order number as the order rows print it.
int32_t OrderOfRow(const std::string& text)
{
    for (const WORKING& w : kWorking) {
        char number[16];
        std::snprintf(number, sizeof number, "%010d", static_cast<int>(w.id));
        if (text.find(w.symbol) != std::string::npos || text.find(number) != std::string::npos)
            return w.id;
    }
    return 0;
}

class EveryOrderListSelectionTest : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        // No desk answers the cancels: the orders stay listed for every case.
        m_server.SetLoginAccounts("ACC1");
        ASSERT_TRUE(ConnectAndLogIn());
        RegisterEveryKindEntitled();
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.layout.orderConfirms = 0;
        // The two keys of the cases, alone in the key map: a window that has no use for them says so.
        CKeyMap& keys = s.layout.keyMap;
        keys.RemoveAll();
        keys.AddKey(CMD_MOVE_DOWN_NO_1, kMoveDownCode);
        keys.AddKey(CMD_CANCEL_SELECTED_ORDER, kCancelCode);
        for (const WORKING& w : kWorking) {
            CMsgOrder order;
            order.userId = m_client->GetTraderId();
            order.serverId = order.orderId = w.id;
            order.clientOrderId = w.id;
            order.SetSymbol(std::string_view(w.symbol));
            order.side = 1;
            order.quantity = order.displaySize = 100;
            order.price = 10.0f;
            order.orderType = 2;
            order.status = 1;
            order.timeInForce = 99999;
            order.market = 31;
            SetField(order.account, "ACC1");
            m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(order));
        }
        ASSERT_TRUE(WaitFor([&] { return m_client->GetOpenOrders().size() >= std::size(kWorking); }));
    }
    void TearDown() override
    {
        if (m_client) {
            m_client->CloseAllDialogs();
            WaitFor([&] { return m_client->GetOpenWindowCount() == 0; });
        }
        LoopbackSession::TearDown();
    }
    std::vector<int32_t> CancelledIds() const
    {
        std::vector<int32_t> ids;
        for (const CMsgCancel& c : Sent<CMsgCancel>(CONNECTION_ORDER, M_CANCEL))
            ids.push_back(c.serverId);
        return ids;
    }

    static constexpr std::uint16_t kMoveDownCode = 0x71;
    static constexpr std::uint16_t kCancelCode = 0x72;
};

TEST_F(EveryOrderListSelectionTest, TheCommandActsOnTheHighlightedRowOfEveryOrderList)
{
    CScriptedAnswerer answers;   // a window that asks for a row says so in a box: answered, not waited on
    std::set<std::string> checked, orderLists;
    std::set<uint32_t> walked;
    std::vector<std::string> unreadLists;
    everywindow::ForEachDescribedKind(*m_client, [&](const everywindow::SURFACE& surface) {
        CBaseDlg& window = *surface.window;
        walked.insert(static_cast<uint32_t>(surface.kind));
        auto key = [&](std::uint16_t code) { return window.OnKey(0, static_cast<UINT>(code) << 16, 0); };
        // A window of pages shows each page in turn: a page's lists are only there while it is shown.
        std::vector<std::pair<CPropertySheet*, int>> pages{{nullptr, 0}};
        everywindow::CollectPages(window, pages);
        if (pages.size() > 1)
            pages.erase(pages.begin());
        for (const auto& [sheet, page] : pages) {
        if (sheet) {
            sheet->SetActivePage(page);
            UiThread::Pump();
        }
        const std::string where = surface.name + (sheet ? " | page " + std::to_string(page) : std::string());
        std::vector<ORDER_LIST> lists;
        CollectLists(window, where, lists, unreadLists);
        for (ORDER_LIST& list : lists) {
            const int first = list.firstRow();
            // An order list is one that shows a working order on a row; the others (quotes, symbols) take
            // no order command and are passed over.
            bool showsOrders = false;
            for (int r = first; r < list.rowCount() && !showsOrders; ++r)
                showsOrders = OrderOfRow(list.text(r)) != 0;
            if (!showsOrders)
                continue;
            orderLists.insert(list.name);
            if (list.rowCount() - first < 2) {
                ADD_FAILURE() << list.name << " shows " << list.rowCount() - first
                              << " row(s) of the session's working orders: too few to choose between";
                continue;
            }
            struct Case {
                const char* how;
                int click;   // data row clicked (-1 none)
                bool move;   // then the move key
            };
            struct Outcome {
                std::string how;
                std::string highlighted;   // the highlighted row's texts ("" none)
                int32_t expected = 0;      // the order it shows (0 none)
                std::vector<int32_t> sent; // the cancels the command sent
            };
            std::vector<Outcome> outcomes;
            bool takes = false;   // the command sent a cancel or asked for a row in some case
            // The click before the key lands below the top, with a row under it: the key moves on from
            // the clicked row, not from where the keys alone would start.
            const int rows = list.rowCount() - first;
            const int lower = std::min(2, rows - 2);
            for (const Case& c : {Case{"click", 1, false}, Case{"keys", -1, true}, Case{"click, then keys", lower, true}}) {
                SCOPED_TRACE(list.name + ": " + c.how);
                if (!CBaseDlg::IsLiveObject(&window))
                    return;
                list.clear();
                if (c.click >= 0)
                    list.click(first + c.click);
                if (c.move)
                    key(kMoveDownCode);
                UiThread::Pump();
                const std::set<int> shown = list.highlighted();
                ASSERT_LE(shown.size(), 1u) << "more than one row highlighted in a single selection";
                Outcome o;
                o.how = c.how;
                o.highlighted = shown.empty() ? std::string() : list.text(*shown.begin());
                o.expected = shown.empty() ? 0 : OrderOfRow(o.highlighted);
                const size_t before = CancelledIds().size();
                const size_t asked = answers.Asked().size();
                key(kCancelCode);
                if (o.expected != 0)
                    WaitFor([&] { return CancelledIds().size() > before; }, 5000);
                UiThread::Pump();
                const std::vector<int32_t> all = CancelledIds();
                o.sent.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
                takes = takes || !o.sent.empty() || answers.Asked().size() > asked;
                outcomes.push_back(std::move(o));
            }
            if (!takes) {
                // A list that shows orders and lets the trader cancel none of them: the command does nothing.
                ADD_FAILURE() << list.name << ": Cancel Selected Order does nothing on its highlighted order row";
                continue;
            }
            checked.insert(list.name);
            for (const Outcome& o : outcomes)
                EXPECT_EQ(o.sent, o.expected == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{o.expected})
                    << list.name << ", " << o.how << ": "
                    << (o.highlighted.empty() ? std::string("no row highlighted") : "highlighted " + o.highlighted);
        }
        }
    });
    // Every kind the registry describes was walked (but those the factory makes none of), and every list
    // that showed orders was checked.
    size_t walkable = 0;
    for (uint32_t kind : DescribedWindowKinds())
        walkable += everywindow::FindUnshown(kind) ? 0 : 1;
    EXPECT_EQ(walked.size(), walkable) << "kinds of the registry the walk did not open";
    EXPECT_FALSE(checked.empty()) << "no window took Cancel Selected Order on a list of its own";
    EXPECT_EQ(checked.size(), orderLists.size()) << "order lists found that the walk could not check";
    std::set<std::string> windows;
    for (const std::string& name : checked) {
        windows.insert(name.substr(0, name.find(" | ")));
        std::printf("checked: %s\n", name.c_str());
    }
    std::printf("checked %zu order lists in %zu windows of %zu kinds walked\n", checked.size(), windows.size(),
                walked.size());
    // The owner-drawn lists draw their rows and hold no text the walk can read: each one that held rows is
    // named here, by why it is not checked, and a new one fails until it is read or named.
    static const std::map<std::string, const char*> kUnread = {
        {"178 Replace | list 1012", "the replace box's list of the basket's orders, drawn only"},
        {"237 Order History | list 1489", "the order history, drawn only; it lists orders done as well as working"},
    };
    std::set<std::string> unreadSeen;
    for (const std::string& name : unreadLists) {
        unreadSeen.insert(name);
        EXPECT_TRUE(kUnread.count(name)) << name << " holds rows the walk cannot read: read it, or name it";
        std::printf("passed over (rows drawn, not held as text): %s\n", name.c_str());
    }
    for (const auto& [name, why] : kUnread)
        EXPECT_TRUE(unreadSeen.count(name)) << name << " (" << why << ") no longer showed rows: it is named for nothing";
}

}  // namespace
