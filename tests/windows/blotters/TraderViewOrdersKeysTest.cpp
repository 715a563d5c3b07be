// The trader view's Orders page driven by the keys of the default keyboard, as a trader presses them on
// the page's grid: the backslash cancels the highlighted order, and once the desk has confirmed the cancel
// the arrow keys move on from the row the page highlights, wherever the cancelled row stood.

#include "BlottersTestSupport.h"

#include <algorithm>
#include <set>

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/core/CSingleLock.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewOrders.h"
#include "windows/blotters/CTraderViewSheet.h"

namespace blotterstest {
namespace {

class TraderViewOrdersKeys : public BlottersSession {
protected:
    void SetUp() override
    {
        BlottersSession::SetUp();
        if (HasFatalFailure())
            return;
        m_client->GetSettings()->layout.keyMap.SetDefaultKeys(true);
        m_client->GetSettings()->layout.orderConfirms = 0;
        WINDOW_SETTINGS record;
        record.windowId = WT_TRADER_VIEW;
        record.windowRect = RECT{100, 100, 700, 500};
        ASSERT_TRUE(m_client->CreateDialog(record, TRUE));
        auto* view = dynamic_cast<CTraderView*>(m_client->FindLastDialog(WT_TRADER_VIEW));
        ASSERT_NE(view, nullptr);
        m_page = view->GetSheet()->GetOrdersPage();
        ASSERT_NE(m_page, nullptr);
        ASSERT_TRUE(WaitFor([&] { return m_page->IsLive(); }));
    }

    // The order ids of the page's rows, top to bottom.
    std::vector<int32_t> Rows()
    {
        CSingleLock hold(m_page->PageLock());
        std::vector<int32_t> ids;
        for (int r = 1; r < m_page->Grid().GetRowCount(); ++r)
            ids.push_back(m_page->GetRowSmartId(r));
        return ids;
    }
    // The rows the grid paints highlighted.
    std::set<int> Highlighted()
    {
        CSingleLock hold(m_page->PageLock());
        CGridCtrl& grid = m_page->Grid();
        std::set<int> rows;
        for (int r = grid.GetFixedRowCount(); r < grid.GetRowCount(); ++r)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                if (grid.IsCellSelected(r, c)) {
                    rows.insert(r);
                    break;
                }
        return rows;
    }
    // A click in the middle of a row's first shown cell.
    void Click(int row)
    {
        CGridCtrl& grid = m_page->Grid();
        for (int c = grid.GetFixedColumnCount(); c < grid.GetColumnCount(); ++c) {
            const RECT rc = grid.GetCellRect(row, c);
            if (rc.right > rc.left && rc.bottom > rc.top) {
                const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
                grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
                grid.SendMessage(WM_LBUTTONUP, 0, at);
                // As the click of a pointer does, the sheet's window becomes the active one and the grid
                // takes the keyboard.
                if (CWnd* top = grid.GetTopLevelParent())
                    top->SetForegroundWindow();
                UiThread::Pump();
                grid.SetFocus();
                UiThread::Pump();
                return;
            }
        }
        ADD_FAILURE() << "row " << row << " shows no cell to click";
    }
    // A key pressed and released where the keyboard is.
    static void Type(UINT vk)
    {
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr) << "no window has the keyboard";
        focus->DeliverKeyStroke(MakeKeyStroke(vk));
        if ((focus = CWnd::GetFocus()))
            focus->DeliverKeyStroke(MakeKeyStroke(vk, false));
        UiThread::Pump();
    }

    CTraderViewOrders* m_page = nullptr;
};

// Four resting orders; the trader clicks one, cancels it with the backslash, and once its row has gone
// presses Down or Up: the highlight moves one row on from the row it showed after the cancel.
TEST_F(TraderViewOrdersKeys, AnArrowAfterACancelMovesOnFromTheHighlightedRow)
{
    struct Case {
        const char* name;
        int clicked;   // the row cancelled
        UINT key;
    } const cases[] = {
        {"the top row, then Down", 1, VK_DOWN},
        {"a middle row, then Down", 3, VK_DOWN},
        {"the bottom row, then Up", 4, VK_UP},
        {"a middle row, then Up", 2, VK_UP},
    };
    const char* symbols[] = {"MSFT", "IBM", "INTC", "CSCO"};
    // The default keyboard, where the arrows are the page's Move keys, and one that binds the backslash
    // alone, where the arrows are the grid's own.
    for (bool arrowsBound : {true, false}) {
    CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
    keys.SetDefaultKeys(true);
    if (!arrowsBound) {
        const std::uint32_t cancel = keys.FindKey(CMD_CANCEL_SELECTED_ORDER);
        keys.RemoveAll();
        keys.AddKey(CMD_CANCEL_SELECTED_ORDER, cancel);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (arrowsBound ? ", arrows bound" : ", arrows the grid's"));
        for (const char* symbol : symbols)
            m_client->SendOrder(DayOrder(symbol, 1, 100));
        ASSERT_TRUE(WaitFor([&] { return Rows().size() == 4; })) << Rows().size() << " rows";

        Click(c.clicked);
        ASSERT_EQ(Highlighted(), std::set<int>{c.clicked});
        const int32_t cancelled = Rows()[static_cast<size_t>(c.clicked - 1)];
        Type(VK_OEM_5);
        ASSERT_TRUE(WaitFor([&] { return Rows().size() == 3; })) << "the cancel did not take the row away";
        ASSERT_TRUE(Settle());
        UiThread::Pump();
        const std::vector<int32_t> left = Rows();
        ASSERT_EQ(std::count(left.begin(), left.end(), cancelled), 0);
        const std::set<int> shown = Highlighted();
        ASSERT_EQ(shown.size(), 1u) << "no single row highlighted after the cancel";
        const int from = *shown.begin();

        Type(c.key);
        const int expected = c.key == VK_DOWN ? std::min(from + 1, 3) : std::max(from - 1, 1);
        EXPECT_EQ(Highlighted(), std::set<int>{expected})
            << "highlighted row " << from << " after the cancel of row " << c.clicked;

        // Clear the page for the next case.
        for (int32_t id : Rows())
            m_client->CancelOrderUsingSmartIDKey(id);
        ASSERT_TRUE(WaitFor([&] { return Rows().empty(); }));
    }
    }
}

}  // namespace
}  // namespace blotterstest
