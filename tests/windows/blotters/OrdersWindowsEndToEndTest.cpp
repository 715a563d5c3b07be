// The Orders/Positions window, the order history and the P&L bar following the loopback desk; the bar
// recomputes after the settings sheet takes a new commission.

#include "BlottersTestSupport.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/ModalService.h"
#include "settings/pages/CSettingsSheet.h"
#include "windows/blotters/COrderHistoryDlg.h"
#include "windows/blotters/COrdersDlg.h"
#include "windows/blotters/CPnLBarDlg.h"
#include "windows/blotters/model/ProfitText.h"

namespace blotterstest {
namespace {

// Orders sent by the client go to the loopback desk and come back as messages, so the test waits
// with WaitFor until a window's rows or boxes have caught up. The one test is a single story whose
// steps build on each other: three orders, one filled in two parts, the other two cancelled, then
// a commission entered in the settings sheet. SheetOk answers that sheet with OK while a modal
// hook types the commission into its page.
class SheetOk : public IModalAnswerer {
public:
    SheetOk() : m_previous(CModalService::SetAnswerer(this)) {}
    ~SheetOk() override
    {
        // The test installs the hook, not the constructor; clearing it here keeps it from
        // outliving the scope, even when an assertion leaves early.
        CModalService::SetAnswerer(m_previous);
        CDialog::SetModalHook(nullptr);
    }
    ModalAnswer Answer(const ModalQuestion&) override
    {
        ModalAnswer a;
        a.result = IDOK;
        return a;
    }

private:
    IModalAnswerer* m_previous;
};

class OrdersWindowsEndToEnd : public BlottersSession {
protected:
    COrdersDlg* OpenOrders() { return Open<COrdersDlg>(WT_ORDERS); }
    void Send(const char* symbol, int32_t shares)
    {
        m_client->SendOrder(DayOrder(symbol, 1, shares));
    }
};

TEST_F(OrdersWindowsEndToEnd, AllThreeFollowTheDeskAndCancelAllNamesEachOrder)
{
    COrdersDlg* orders = OpenOrders();
    auto* history = Open<COrderHistoryDlg>(WT_ORDER_HISTORY);
    auto* bar = Open<CPnLBarDlg>(WT_PNL_BAR, RECT{100, 100, 900, 140});
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(history, nullptr);
    ASSERT_NE(bar, nullptr);
    COrdersWindowList* pending = orders->GetList(OrdersListKind::Orders);

    // Set before the first Send so that it covers all three orders, which then stay pending until
    // the test fills or cancels them.
    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{0, false}; });
    Send("MSFT", 500);
    Send("IBM", 100);
    Send("AAPL", 200);
    ASSERT_TRUE(WaitFor([&] { return pending->GetItemCount() == 3 && history->GetList()->GetItemCount() == 3; }));
    // The desk numbers orders as they arrive: MSFT is 5000, IBM 5001, AAPL 5002. The fills of 200
    // and 300 complete the 500 shares.
    m_desk.Fill(5000, 200);
    m_desk.Fill(5000, 300);
    ASSERT_TRUE(WaitFor([&] { return pending->GetItemCount() == 2; })) << "the filled order leaves";
    ASSERT_TRUE(WaitFor([&] {
        const auto rows = history->GetList()->CopyRows();
        return rows.size() == 3 && rows.back().executedShares == 500;
    }));
    const auto rows = history->GetList()->CopyRows();
    EXPECT_EQ(rows.front().record.serverId, 5002) << "largest SmID on top";
    EXPECT_EQ(OrderHistoryCells(rows.back())[3], "500");
    EXPECT_EQ(orders->GetList(OrdersListKind::Blotter)->GetItemCount(), 2);
    ASSERT_TRUE(WaitFor([&] { return orders->GetList(OrdersListKind::Positions)->GetItemCount() == 1; }));

    orders->OnCancelAllButton();
    ASSERT_TRUE(WaitFor([&] { return pending->GetItemCount() == 0; }));
    std::vector<int32_t> ids;
    // One cancel goes out per pending order, naming its id; the filled 5000 must not be among
    // them.
    for (const CMsgCancel& c : SentCancels())
        ids.push_back(c.serverId);
    EXPECT_EQ(ids, (std::vector<int32_t>{5001, 5002}));
    EXPECT_TRUE(m_desk.OpenOrders().empty());

    // The bar shows the desk's account: 500 shares traded.
    ASSERT_TRUE(WaitFor([&] {
        CMsgAccount account;
        if (m_client->GetAccountRecord(account))
            bar->UpdateBoxes(account);
        return bar->GetBoxText(PNL_SHARES) == "S: 500";
    }));
    EXPECT_EQ(bar->GetBoxText(PNL_ORDERS), "O: 0");
    EXPECT_EQ(bar->GetBoxText(PNL_POSITIONS), "P: 1");

    // OK of the settings sheet with a commission: the bar, with the option on, charges it.
    bar->OnToggleCommission();
    ASSERT_TRUE(bar->WithCommission());
    const std::string before = bar->GetBoxText(PNL_TOTAL);
    double value = 0;
    ASSERT_TRUE(ParseShownNumber(before, "MPL: $", value));
    {
        SheetOk answers;
        CDialog::SetModalHook([](CDialog& dialog) {
            auto* sheet = dynamic_cast<CSettingsSheet*>(&dialog);
            if (!sheet)
                return;
            CPropertyPage* trading = sheet->PageAt(SETTINGS_PAGE::Trading);
            ASSERT_NE(trading, nullptr);
            // An ASSERT in here returns from the lambda only, so the test itself goes on after a
            // failure.
            ASSERT_TRUE(sheet->SetActivePage(trading));
            trading->SetDlgItemText(1567, "0.01");
        });
        m_client->ShowSettings();
    }
    // 500 shares at 0.01 cost 5.00, taken off the total read before the sheet was opened.
    EXPECT_EQ(bar->GetBoxText(PNL_TOTAL), "MPL: $" + MakePnLFigure(value - 5.0).text);
}

}  // namespace
}  // namespace blotterstest
