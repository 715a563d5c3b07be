// The basket order manager over the profile's basket slots: rows in slot order, the sizes and sides read
// from a slot, opening a slot into a new basket order entry window, deleting a slot, a save that moves
// the row, and the layout text of a new window; on stand-in facets (no session).

#include "tests/windows/baskets/BasketsStandIns.h"

#include "windows/baskets/CBasketOrderManager.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/common/model/SettingsSections.h"

namespace basketstest {
namespace basketordermanagertest {

// A slot: name, description, symbols and the entry window's parts 8 (sizes) and 10 (sides).
BASKET_ORDER_MANAGER Slot(const std::string& name, const std::string& description, std::vector<std::string> symbols,
                          const std::string& sizes = "", const std::string& sides = "")
{
    BASKET_ORDER_MANAGER slot;
    slot.windowType = 280;
    std::snprintf(slot.name, sizeof slot.name, "%s", name.c_str());
    slot.account = description;
    slot.items.assign(symbols.begin(), symbols.end());
    slot.settings = ";;;;;;;;" + sizes + ";;" + sides + ";";
    return slot;
}

const BOE_BASKET_ROW& Row(const CBOEBasket& b, const std::string& symbol) { return *b.m_mapRows.at(symbol); }

// The facets the manager is made from: the profile's slots, the rows' symbols subscribed, its close, and
// the slots it tells the session of.
class COrderManagerFacets final : public CBasketFacets,
                                  public sessiontest::CMarketDataStandIn,
                                  public sessiontest::CWindowsStandIn {
public:
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int) override
    {
        subscribed.push_back(symbol);
        return TRUE;
    }
    // Unregistered, then destroyed from the message loop, as the session closes a window.
    void PostDeleteDialog(CBaseDlg* window) override
    {
        window->MarkClosing();
        window->PostMessage(WM_DESTROY, 0, 0);
    }
    void RestartBasketEntry(const std::string& name) override { restarted.push_back(name); }

    SESSION_FACETS Facets()
    {
        SESSION_FACETS facets = CBasketFacets::Facets();
        facets.marketData = this;
        facets.windows = this;
        return facets;
    }

    std::vector<std::string> subscribed;
    std::vector<std::string> restarted;
};

class BasketOrderManagerTest : public BasketsOnFacets {
protected:
    CBasketOrderManager* OpenManager(const std::string& columns = std::string())
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_BASKET_ORDER_MANAGER;
        record.columnSettings = columns;
        auto* window = new CBasketOrderManager(m_facets.Facets(), record, false);
        if (!window->Create(WT_BASKET_ORDER_MANAGER)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOW);
        m_windows.push_back(window);
        return window;
    }
    BASKET_SLOT_ARRAY& Slots() { return m_facets.profile.layout.baskets; }

    COrderManagerFacets m_facets;
};

TEST_F(BasketOrderManagerTest, SlotsBecomeRowsInOrderWithTheirSizesAndSides)
{
    m_facets.profile.orderDefaults.maxLotSize = 100000;
    Slots() = {Slot("ALPHA", "first", {"IBM", "GE", "MSFT", "", "F"}, "50,0,250000,-5", "2,7,"),
               Slot("", "nameless", {"XOM"}),
               Slot("BETA", "second", {"DELL", "AAPL"})};
    CBasketOrderManager* w = OpenManager();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->RowNames(), (std::vector<std::string>{"ALPHA", "BETA"}));
    EXPECT_EQ(w->GetRowText(1, CBasketOrderManager::kColDescription), "first");
    EXPECT_EQ(w->GetRowText(1, CBasketOrderManager::kColOrders), "5");  // the empty entry counts
    EXPECT_EQ(w->GetRowText(1, CBasketOrderManager::kColBuyingPower), "0.00");
    EXPECT_EQ(w->GetRowText(1, CBasketOrderManager::kColOpenPnL), "0");
    EXPECT_EQ(w->GetDlgItemText(CBasketOrderManager::kTotalOrders), "7");
    EXPECT_EQ(w->GetDlgItemText(CBasketOrderManager::kTotalBuyingPower), "0");
    EXPECT_EQ(w->OpenPnLBox().GetText(), "0");

    ASSERT_EQ(w->GetBaskets().size(), 2u);
    const CBOEBasket& alpha = *w->GetBaskets()[0];
    // Sizes 50, 0, 250000, -5 under "Max Lot Size" 100000; sides 2, 7 and an empty entry.
    EXPECT_EQ(Row(alpha, "IBM").size, 100);
    EXPECT_EQ(Row(alpha, "GE").size, 100);
    EXPECT_EQ(Row(alpha, "MSFT").size, 100000);
    EXPECT_EQ(Row(alpha, "F").size, 100000);
    EXPECT_EQ(Row(alpha, "IBM").side, 2);
    EXPECT_EQ(Row(alpha, "GE").side, 1);
    EXPECT_EQ(Row(alpha, "MSFT").side, 1);
    // Without the lists: size and side 0.
    const CBOEBasket& beta = *w->GetBaskets()[1];
    EXPECT_EQ(Row(beta, "DELL").size, 0);
    EXPECT_EQ(Row(beta, "DELL").side, 0);
    for (const char* symbol : {"IBM", "GE", "MSFT", "F", "DELL", "AAPL"})
        EXPECT_NE(std::find(m_facets.subscribed.begin(), m_facets.subscribed.end(), symbol), m_facets.subscribed.end())
            << symbol << " is watched";

    // Nothing selected: Open and Delete are off and say so.
    EXPECT_FALSE(w->GetDlgItem(CBasketOrderManager::kOpenBasket)->IsWindowEnabled());
    w->OnOpenBasket();
    EXPECT_EQ(m_answers.Messages().back(), "Basket Order Manager - Open Basket: Please select a Basket to Open!");
    // A selection names the basket in the title.
    w->SelectRow(2);
    EXPECT_EQ(w->GetSelectedName(), "BETA");
    EXPECT_EQ(w->GetWindowText(), "Basket Order Manager - [BETA]");
    EXPECT_TRUE(w->GetDlgItem(CBasketOrderManager::kDeleteBasket)->IsWindowEnabled());
}

TEST_F(BasketOrderManagerTest, ASavedSlotMovesItsRowToTheEndAndReplacesItsState)
{
    Slots() = {Slot("ALPHA", "first", {"IBM"}), Slot("BETA", "second", {"DELL"})};
    CBasketOrderManager* w = OpenManager();
    ASSERT_NE(w, nullptr);
    Slots()[0] = Slot("ALPHA", "changed", {"IBM", "GE", "F"});
    w->RefreshBasket("ALPHA");
    EXPECT_EQ(w->RowNames(), (std::vector<std::string>{"BETA", "ALPHA"}));
    EXPECT_EQ(w->GetRowText(2, CBasketOrderManager::kColDescription), "changed");
    EXPECT_EQ(w->GetDlgItemText(CBasketOrderManager::kTotalOrders), "4");
    // One state per name, the new one.
    ASSERT_EQ(w->GetBaskets().size(), 2u);
    EXPECT_EQ(w->GetBaskets()[0]->m_mapRows.size(), 3u);
}

TEST_F(BasketOrderManagerTest, LayoutOfANewWindowAndItsRoundTrip)
{
    Slots() = {Slot("ALPHA", "first", {"IBM"})};
    CBasketOrderManager* w = OpenManager();
    ASSERT_NE(w, nullptr);
    const std::string layout = w->GetSettings()->columnSettings;
    std::string flags;
    for (int i = 2; i <= 7; ++i)
        flags += GetSettingsSection(layout, i) + ";";
    EXPECT_EQ(flags, "-1;0;1;1;1;0;");
    EXPECT_NE(GetSettingsSection(layout, 0).find("Basket Name,"), std::string::npos);
    EXPECT_FALSE(w->GetHeaderHidden());
    EXPECT_FALSE(w->GetDragDrop());

    // A stored layout: Description first, Basket Name hidden, sorted by column 2 descending, header
    // hidden, no horizontal lines, drag and drop on.
    w->OnClose();
    ASSERT_TRUE(w->IsClosing());
    ASSERT_TRUE(WaitUntil([&] { return !CBaseDlg::IsLiveObject(w); }));
    auto* again = OpenManager("Description,80,Basket Name,0,$ Open P&L,50,$ Closed P&L,50,Open Quantity,50,Buying "
                              "Power,50,No of Orders,50;;2;1;0;1;0;1;");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetColumnPosition(CBasketOrderManager::kColDescription), 0);
    EXPECT_EQ(again->Grid().GetColumnWidth(again->GetColumnPosition(CBasketOrderManager::kColName)), 0);
    EXPECT_EQ(again->GetSortColumn(), 2);
    EXPECT_TRUE(again->GetHeaderHidden());
    EXPECT_TRUE(again->GetDragDrop());
    // Rows are still found by the hidden name cells.
    EXPECT_EQ(again->FindRow("ALPHA"), 1);
}

}  // namespace
}  // namespace basketstest
