// The click sheet and the stop-limit box under a real Level 2 window against the loopback order desk:
// a click-entry Buy, a two-sided quote submitted, reported live, moved by cancel/replace and cancelled,
// and a stop-market order from the stop box.
#include "Level2TradingSession.h"

#include "foundation/TypedNumber.h"
#include "marketdata/OrderCodes.h"
#include "platform/ui/CComboBox.h"
#include "tests/windows/NumberFieldWalk.h"
#include "hotkeys/CommandType.h"
#include "platform/ui/CEdit.h"
#include "windows/orderentry/CClickEntry.h"
#include "windows/orderentry/CClickSheet.h"
#include "windows/orderentry/CStopLimitDlg.h"
#include "windows/orderentry/CTwoSidedEntry.h"

namespace level2test {
namespace {

using sessiontest::WaitFor;

class Level2ClickSheet : public Level2TradingSession {
protected:
    void EditProfile(PROFILE_SETTINGS& s) override
    {
        Level2Session::EditProfile(s);
        s.layout.market.showClickEntryOnStart = 1;
        // "," steps the window's size down to the next 1,000, as the demo profile has it.
        s.layout.keyMap.AddKey(CMD_REDUCE_SIZE_TO_NEXT_1000, MakeKeyStroke(VK_OEM_COMMA).scanCode);
    }
    void SetUp() override
    {
        Level2TradingSession::SetUp();
        m_desk.SetReportLive(true);
    }
    std::vector<CMsgCancelReplace> Replaces() const { return Sent<CMsgCancelReplace>(CONNECTION_ORDER, M_CANCEL_REPLACE); }
    std::vector<CMsgCancel> Cancels() const { return Sent<CMsgCancel>(CONNECTION_ORDER, M_CANCEL); }
    // The text of the last message box, and how many were asked.
    std::string LastBox() const
    {
        const auto asked = m_answers.Asked();
        return asked.empty() ? std::string() : asked.back().text;
    }
    size_t Boxes() const { return m_answers.Asked().size(); }
};

TEST_F(Level2ClickSheet, ClickEntryBuySendsTheBoxes)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ActivateClickSheet(TRUE));
    CClickEntry* entry = w->GetClickSheet()->GetClickEntry();
    ASSERT_TRUE(entry->IsCreated());
    auto* type = static_cast<CComboBox*>(entry->GetDlgItem(1413));
    type->SetCurSel(type->FindStringExact(-1, "Limit"));
    entry->SendMessage(WM_COMMAND, MAKEWPARAM(1413, CBN_SELCHANGE), 0);
    entry->SetText(1055, "20.10");
    entry->SetText(1056, "500");
    entry->SendMessage(WM_COMMAND, MAKEWPARAM(1118, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([&] { return !Orders().empty(); }));
    const CMsgOrder order = Orders()[0];
    EXPECT_EQ(std::string(order.Symbol()), "IBM");
    EXPECT_EQ(order.side, SIDE_BUY);
    EXPECT_EQ(order.orderType, ORDER_TYPE_LIMIT);
    EXPECT_FLOAT_EQ(order.price, 20.1f);
    EXPECT_EQ(order.quantity, 500);
}

TEST_F(Level2ClickSheet, TwoSidedQuoteGoesLiveMovesAndCancels)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    w->OnTwoSidedEntry();
    CTwoSidedEntry* page = w->GetClickSheet()->GetTwoSided();
    ASSERT_TRUE(page->IsCreated());
    page->SetText(1443, "20.00");
    page->SetText(1056, "20.50");
    page->SetText(1450, "100");
    page->OnSubmit();
    ASSERT_TRUE(WaitFor([&] {
        const CTwoSidedState s = page->GetState();
        return s.bid.serverId != 0 && s.offer.serverId != 0 && s.bid.acknowledged && s.offer.acknowledged;
    }));
    const CTwoSidedState live = page->GetState();
    ASSERT_EQ(Orders().size(), 2u);

    page->OnBothUp();
    ASSERT_TRUE(WaitFor([&] { return Replaces().size() >= 2; }));
    ASSERT_TRUE(WaitFor([&] {
        const CTwoSidedState s = page->GetState();
        return s.bid.acknowledged && s.offer.acknowledged;
    }));
    const std::vector<CMsgCancelReplace> replaces = Replaces();
    ASSERT_EQ(replaces.size(), 2u);
    EXPECT_EQ(replaces[0].cancel.serverId, live.bid.serverId);
    EXPECT_EQ(replaces[1].cancel.serverId, live.offer.serverId);
    EXPECT_NEAR(replaces[0].price, 20.01f, 0.0001f);
    const CTwoSidedState moved = page->GetState();
    EXPECT_NEAR(moved.bid.price, 20.01f, 0.0001f);   // replaced in place, same server id
    EXPECT_EQ(moved.bid.serverId, live.bid.serverId);

    page->OnCancelAll();
    ASSERT_TRUE(WaitFor([&] { return Cancels().size() >= 2; }));
    EXPECT_EQ(Cancels()[0].serverId, live.bid.serverId);
    EXPECT_EQ(page->GetState().bid.serverId, 0);
}

TEST_F(Level2ClickSheet, StopMarketKeyBoxSendsToSdot)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    w->OpenStopLimitBox(145);
    CStopLimitDlg* box = w->GetStopLimitDlg();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(w->ActivateClickSheet(FALSE));   // the sheet waits while the box is up
    box->SetDlgItemText(1059, "30.00");
    box->SetDlgItemText(1496, "200");
    box->OnOK();
    ASSERT_TRUE(WaitFor([&] { return !Orders().empty(); }));
    const CMsgOrder order = Orders()[0];
    EXPECT_EQ(order.orderType, ORDER_TYPE_STOP_MARKET);
    EXPECT_EQ(order.market, 32);
    EXPECT_EQ(order.timeInForce, 99999);
    EXPECT_EQ(std::string(FieldText(order.destination)), "SDOT");
    EXPECT_EQ(order.quantity, 200);
    w->ResetOrderState();
    EXPECT_EQ(w->GetStopLimitDlg(), nullptr);
}

// The click entry's price and the quick orders' price through the window: a price no float carries is
// refused in a box naming the field and sends nothing (the next sound order is the first to arrive); a
// cent price above 1,024 goes out as typed.
TEST_F(Level2ClickSheet, ClickEntryRefusesOnScreenWhatItCannotCarryAndSendsCentsAsTyped)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ActivateClickSheet(TRUE));
    CClickEntry* entry = w->GetClickSheet()->GetClickEntry();
    ASSERT_TRUE(entry->IsCreated());
    auto* type = static_cast<CComboBox*>(entry->GetDlgItem(1413));
    type->SetCurSel(type->FindStringExact(-1, "Limit"));
    entry->SendMessage(WM_COMMAND, MAKEWPARAM(1413, CBN_SELCHANGE), 0);
    entry->SetText(1056, "500");
    for (const char* text : {"99999999999", "16777217", "1234.5678"}) {
        const size_t before = Boxes();
        entry->SetText(1055, text);
        entry->SendMessage(WM_COMMAND, MAKEWPARAM(1118, BN_CLICKED), 0);   // Buy
        ASSERT_EQ(Boxes(), before + 1) << text;
        EXPECT_EQ(LastBox(), TypedNumberRefusal(PriceField("Price"), text)) << text;
        entry->SendMessage(WM_COMMAND, MAKEWPARAM(1408, BN_CLICKED), 0);   // Quick Order Bid
        ASSERT_EQ(Boxes(), before + 2) << text;
        EXPECT_EQ(LastBox(), TypedNumberRefusal(PriceField("Price"), text)) << text;
    }
    entry->SetText(1055, "1234.56");
    entry->SendMessage(WM_COMMAND, MAKEWPARAM(1118, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([&] { return !Orders().empty(); }));
    EXPECT_EQ(Orders()[0].price, 1234.56f) << "a refused price reached the server first";
    EXPECT_EQ(Orders()[0].quantity, 500);
}

// The stop box's Stop Price and Size, and the Level 2 window's typed share count: refused on screen,
// nothing sent and the window's order size untouched.
TEST_F(Level2ClickSheet, StopBoxAndShareEntryRefuseOnScreenWhatTheyCannotCarry)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    w->OpenStopLimitBox(145);
    CStopLimitDlg* box = w->GetStopLimitDlg();
    ASSERT_NE(box, nullptr);
    box->SetDlgItemText(1496, "200");
    box->SetDlgItemText(1059, "99999999999");
    size_t before = Boxes();
    box->OnOK();
    ASSERT_EQ(Boxes(), before + 1);
    EXPECT_EQ(LastBox(), TypedNumberRefusal(PriceField("Stop Price"), "99999999999"));
    box->SetDlgItemText(1059, "30.00");
    box->SetDlgItemText(1496, "4294967496");   // 200 once cut to 32 bits
    box->OnOK();
    ASSERT_EQ(Boxes(), before + 2);
    EXPECT_EQ(LastBox(), TypedNumberRefusal(SharesField("Size"), "4294967496"));
    box->SetDlgItemText(1496, "200");
    box->OnOK();
    ASSERT_TRUE(WaitFor([&] { return !Orders().empty(); }));
    EXPECT_EQ(Orders()[0].quantity, 200) << "a refused box reached the server first";
    w->ResetOrderState();

    // Typed into the share field after a click into it, and Enter: the keys reach the field clicked into
    // (the window under the click sheet is not made active offscreen).
    const int size = w->GetOrderSize();
    before = Boxes();
    CWnd* shares = w->GetDlgItem(1015);
    numberfields::ClickOn(*shares);
    for (char c : std::string("99999999999\r")) {
        KeyStroke k = c == '\r' ? MakeKeyStroke(VK_RETURN) : KeyStrokeOfChar(c);
        shares->DeliverKeyStroke(k);
        k.down = false;
        shares->DeliverKeyStroke(k);
    }
    ASSERT_EQ(Boxes(), before + 1);
    EXPECT_EQ(LastBox(), TypedNumberRefusal(SharesField("Shares"), "99999999999"));
    EXPECT_EQ(w->GetOrderSize(), size);
}

// Types `text` into `field` key by key through the key road, as a trader types it.
void TypeKeys(CWnd& field, const std::string& text)
{
    for (char c : text) {
        KeyStroke k = KeyStrokeOfChar(c);
        field.DeliverKeyStroke(k);
        k.down = false;
        field.DeliverKeyStroke(k);
    }
}

// Ctrl+A typed into `field`.
void SelectAllKeys(CWnd& field)
{
    KeyStroke k = MakeKeyStroke('A');
    k.leftCtrl = true;
    field.DeliverKeyStroke(k);
    k.down = false;
    field.DeliverKeyStroke(k);
    ResetKeyState();
}

// A character typed into a price field of the stop box or of the click sheet's pages is that field's: "1,000"
// lands there as typed (a price takes "," as the spins write it) and its "," is no "Reduce Size To Next
// 1000" of the Level 2 window; Ctrl+A selects the field's text and leaves the window's symbol alone. The
// stop box sends the size set and the price typed.
TEST_F(Level2ClickSheet, KeysTypedIntoTheBoxAndThePagesStayInTheirFields)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    const std::string symbol = w->GetDlgItem(1000)->GetWindowText();
    const int windowSize = w->GetOrderSize();

    w->OpenStopLimitBox(145);
    CStopLimitDlg* box = w->GetStopLimitDlg();
    ASSERT_NE(box, nullptr);
    box->SetDlgItemText(1496, "1500");
    box->SetDlgItemText(1059, "");
    TypeKeys(*box->GetDlgItem(1059), "1,000");
    EXPECT_EQ(box->GetDlgItemText(1059), "1,000");
    EXPECT_EQ(box->GetDlgItemText(1496), "1500");
    SelectAllKeys(*box->GetDlgItem(1059));
    EXPECT_EQ(w->GetDlgItem(1000)->GetWindowText(), symbol);
    // Typed over (a stop of 1,000 is beyond twice the close here): the box sends the size set.
    TypeKeys(*box->GetDlgItem(1059), "21.5");
    EXPECT_EQ(box->GetDlgItemText(1059), "21.5");
    box->OnOK();
    ASSERT_TRUE(WaitFor([&] { return !Orders().empty(); })) << LastBox();
    EXPECT_EQ(Orders()[0].quantity, 1500);
    EXPECT_FLOAT_EQ(Orders()[0].stopPrice, 21.5f);
    w->ResetOrderState();
    ASSERT_EQ(w->GetStopLimitDlg(), nullptr);

    ASSERT_TRUE(w->ActivateClickSheet(TRUE));
    CClickEntry* entry = w->GetClickSheet()->GetClickEntry();
    ASSERT_TRUE(entry->IsCreated());
    entry->SetText(1056, "1500");
    entry->SetText(1055, "");
    TypeKeys(*entry->GetDlgItem(1055), "1,234.50");
    EXPECT_EQ(entry->Text(1055), "1,234.50");
    EXPECT_EQ(entry->Text(1056), "1500");
    EXPECT_FLOAT_EQ(static_cast<float>(entry->Number(1055).value), 1234.5f);
    SelectAllKeys(*entry->GetDlgItem(1055));
    EXPECT_EQ(w->GetDlgItem(1000)->GetWindowText(), symbol);

    w->OnTwoSidedEntry();
    CTwoSidedEntry* page = w->GetClickSheet()->GetTwoSided();
    ASSERT_TRUE(page->IsCreated());
    page->SetText(1450, "1500");
    page->SetText(1443, "");
    TypeKeys(*page->GetDlgItem(1443), "1,000");
    EXPECT_EQ(page->Text(1443), "1,000");
    EXPECT_EQ(page->Text(1450), "1500");
    SelectAllKeys(*page->GetDlgItem(1443));
    EXPECT_EQ(w->GetDlgItem(1000)->GetWindowText(), symbol);
    EXPECT_EQ(w->GetOrderSize(), windowSize);
    EXPECT_EQ(Orders().size(), 1u);
}

// The stop box's size step acts only while its size edit has the keyboard: the window's "," with the
// keyboard elsewhere leaves the box's size as it was.
TEST_F(Level2ClickSheet, StopBoxSizeStepsOnlyFromItsSizeEdit)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    w->OpenStopLimitBox(145);
    CStopLimitDlg* box = w->GetStopLimitDlg();
    ASSERT_NE(box, nullptr);
    box->SetDlgItemText(1496, "1500");
    box->GetDlgItem(1059)->SetFocus();
    box->StepShares(1000, false);
    EXPECT_EQ(box->GetDlgItemText(1496), "1500");
    box->GetDlgItem(1496)->SetFocus();
    if (CWnd::GetFocus() == box->GetDlgItem(1496)) {   // offscreen, only an active window takes the keyboard
        box->StepShares(1000, false);
        EXPECT_EQ(box->GetDlgItemText(1496), "1000");
    }
    w->ResetOrderState();
}

}  // namespace
}  // namespace level2test
