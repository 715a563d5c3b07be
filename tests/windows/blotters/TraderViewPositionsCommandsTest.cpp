// The trader view's Positions page made from stand-ins for its session's facets: flatten and cover ask
// the session for the cover order of the selected positions as the session holds them, and a cancel of
// the selected stock goes to the session's orders.

#include "BlottersStandIns.h"

#include <algorithm>

#include "platform/core/CSingleLock.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewPositions.h"
#include "windows/blotters/CTraderViewSheet.h"

namespace blotterstest {
namespace {

using P = CTraderViewPositions;

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

class TraderViewPositionsCommandsTest : public BlottersOnFacetsOf<CTraderFacets> {
protected:
    void SetUp() override
    {
        BlottersOnFacetsOf::SetUp();
        m_view = Open<CTraderView>(WT_TRADER_VIEW, RECT{100, 100, 800, 500});
        ASSERT_NE(m_view, nullptr);
        m_page = m_view->GetSheet()->GetPositionsPage();
        ASSERT_NE(m_page, nullptr);
        m_view->GetSheet()->SetActivePage(m_page);
        ASSERT_NE(m_page->GetSafeHwnd(), nullptr);
    }

    // A position as the session holds it and hands it to the view.
    void Position(const char* symbol, int32_t shares)
    {
        CMsgPosition p = LocalPosition(symbol, shares);
        p.userId = CBlotterFacets::kTraderId;
        m_facets.positions.push_back(p);
        m_view->OnMessage(&p);
    }
    void Select(const std::vector<std::string>& keys)
    {
        CSingleLock hold(m_page->PageLock());
        m_page->Grid().ResetSelectedRange();
        for (const std::string& key : keys) {
            const int row = m_page->FindRow(key);
            ASSERT_GT(row, 0) << key;
            for (int c = 0; c < P::kColumns; ++c)
                m_page->Grid().SetItemState(row, c, m_page->Grid().GetItemState(row, c) | GVIS_SELECTED);
        }
    }
    void Command(UINT id) { m_page->SendMessage(WM_COMMAND, id, 0); }

    CTraderView* m_view = nullptr;
    P* m_page = nullptr;
};

TEST_F(TraderViewPositionsCommandsTest, FlattenAsksForTheCoverOrderOfEachSelectedPosition)
{
    Position("IBM", 100);
    Position("MSFT", -200);
    Position("GE", 300);
    Select({"IBM", "MSFT"});
    Command(P::kFlatten);
    // In the rows' order, which the page's sort decides.
    EXPECT_EQ(Sorted(m_facets.covers), (std::vector<std::string>{"IBM 100 Trader View Positions -> Flatten",
                                                                 "MSFT -200 Trader View Positions -> Flatten"}));
    EXPECT_EQ(m_facets.ordersSent.size(), 2u);

    // Flatten All: every position the session holds, selected or not; nothing sent where the session
    // made no cover order.
    m_facets.covers.clear();
    m_facets.coverAnswer = false;
    Command(P::kFlattenAll);
    EXPECT_EQ(m_facets.covers, (std::vector<std::string>{"IBM 100 Trader View Positions -> Flatten All",
                                                         "MSFT -200 Trader View Positions -> Flatten All",
                                                         "GE 300 Trader View Positions -> Flatten All"}));
    EXPECT_EQ(m_facets.ordersSent.size(), 2u);
}

TEST_F(TraderViewPositionsCommandsTest, CancelOfTheSelectedStocksGoesToTheSessionsOrders)
{
    Position("IBM", 100);
    Position("MSFT", -200);
    Select({"MSFT"});
    Command(33248);  // Cancel All Buy Orders For Stock
    EXPECT_EQ(m_facets.sideCancels, std::vector<std::string>{"1 MSFT"});
    EXPECT_EQ(m_facets.LogLinesStartingWith("***** Trader View Positions -> Cancel All Buy Orders For Stock").size(),
              1u);
}

}  // namespace
}  // namespace blotterstest
