// The basket order manager with the entry window it opens, meeting through the session's registry and the
// slot event: Open loads a new entry window, Delete removes slot and row and marks the open window unsaved.

#include "tests/windows/baskets/BasketsFixture.h"

#include "windows/baskets/CBasketOrderManager.h"
#include "windows/baskets/COrderEntryBasket.h"

namespace basketstest {
namespace {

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

// The manager and the entry window it opens, meeting through the session's registry and slot event.
class BasketOrderManagerEndToEnd : public BasketsSession {
protected:
    void TearDown() override
    {
        if (m_client) {
            m_client->CloseAllDialogs();
            WaitFor([&] { return m_client->GetOpenWindowCount() == 0; });
        }
        BasketsSession::TearDown();
    }
    CBasketOrderManager* OpenManager() { return Open<CBasketOrderManager>(WT_BASKET_ORDER_MANAGER); }
    BASKET_SLOT_ARRAY& Slots() { return m_client->GetSettings()->layout.baskets; }
};

TEST_F(BasketOrderManagerEndToEnd, OpenLoadsANewEntryWindowAndDeleteRemovesSlotAndRow)
{
    Slots() = {Slot("ALPHA", "first", {"IBM", "GE"}, "100,200", "1,2"), Slot("BETA", "second", {"DELL"})};
    CBasketOrderManager* w = OpenManager();
    ASSERT_NE(w, nullptr);
    w->SelectRow(1);
    w->OnOpenBasket();
    auto* entry = dynamic_cast<COrderEntryBasket*>(m_client->FindLastDialog(280));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetLoadedBasketName(), "ALPHA");
    EXPECT_EQ(entry->SymbolRowCount(), 2);
    EXPECT_TRUE(entry->IsBasketSaved());

    // Delete asks, No as default; Yes removes the slot and row and marks the open window unsaved.
    m_answers.boxes.push_back(IDYES);
    w->OnDeleteBasket();
    EXPECT_EQ(m_answers.asked.back().text, "Are you sure you want to Delete Basket [ALPHA]?");
    EXPECT_EQ(m_answers.asked.back().caption, "Basket Order Manager -> Delete Basket: [ALPHA]");
    EXPECT_EQ(m_answers.asked.back().style & 0xF00u, static_cast<UINT>(MB_DEFBUTTON2));
    ASSERT_EQ(Slots().size(), 1u);
    EXPECT_EQ(std::string(Slots()[0].name), "BETA");
    EXPECT_EQ(w->RowNames(), (std::vector<std::string>{"BETA"}));
    EXPECT_FALSE(entry->IsBasketSaved());
    EXPECT_EQ(w->GetDlgItemText(CBasketOrderManager::kTotalOrders), "1");
    EXPECT_EQ(w->GetWindowText(), "Basket Order Manager");

    // Answered No, nothing goes.
    w->SelectRow(1);
    m_answers.boxes.push_back(IDNO);
    w->OnDeleteBasket();
    EXPECT_EQ(Slots().size(), 1u);
    EXPECT_EQ(w->RowNames().size(), 1u);
}

}  // namespace
}  // namespace basketstest
