// The go-flat dialog run modally (its choices, the net/absolute radios, a basket no longer loaded, the
// sorted type list, a deleted basket) and the dummy trades window (Send and repeat, the confirmation, the
// waves of the first basket), both made from stand-in facets with no session.

#include <gtest/gtest.h>

#include <functional>

#include "marketdata/OrderCodes.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "session/SessionMessages.h"
#include "tests/windows/orderentry/OrderBoxControls.h"
#include "tests/windows/orderentry/OrderEntryStandIns.h"
#include "windows/common/WindowTypes.h"
#include "windows/orderentry/CDummyTradesDlg.h"
#include "windows/orderentry/CGoFlatDlg.h"
#include "windows/orderentry/model/DummyTradeRules.h"

namespace orderentrytest {
namespace {

class GoFlatDummyTrades : public ::testing::Test, protected OrderBoxControls {
protected:
    void SetUp() override { EnsureUiApplication(); }
    void TearDown() override
    {
        if (m_window)
            m_window->DestroyWindow();   // frees it
    }
    void AddBasket(const std::string& name, const std::string& index, const std::vector<std::string>& symbols)
    {
        m_baskets.AddBasket(name, index, symbols);
    }
    SESSION_FACETS Facets()
    {
        SESSION_FACETS f = m_boxes.Facets();
        f.marketData = &m_baskets;
        f.records = &m_records;
        f.windows = &m_windows;
        return f;
    }
    PROFILE_SETTINGS& Profile() { return m_boxes.settings.profile; }

    // One modal run: the hook drives the open dialog, then Go (IDOK) is pressed.
    struct RUN {
        INT_PTR result;
        GO_FLAT_CHOICES choices;
        std::vector<std::string> boxes;
    };
    RUN RunGoFlat(const GO_FLAT_CHOICES& preset, const std::function<void(CGoFlatDlg&)>& drive)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_GO_FLAT;
        CGoFlatDlg dialog(Facets(), record);
        dialog.Choices() = preset;
        CScriptedAnswerer answers;
        ModalAnswer go;
        go.result = IDOK;
        answers.Push(go);
        CDialog::SetModalHook([&](CDialog& d) {
            if (auto* g = dynamic_cast<CGoFlatDlg*>(&d); g && drive)
                drive(*g);
        });
        RUN run;
        run.result = dialog.DoModal();
        CDialog::SetModalHook(nullptr);
        run.choices = dialog.Choices();
        for (const ModalQuestion& q : answers.Asked())
            if (q.kind == ModalKind::MessageBox)
                run.boxes.push_back(q.text);
        return run;
    }

    CDummyTradesDlg* OpenDummyTrades()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_DUMMY_TRADES;
        auto* window = new CDummyTradesDlg(Facets(), record);
        if (!window->Create(WT_DUMMY_TRADES)) {
            delete window;
            return nullptr;
        }
        m_window = window;
        return window;
    }
    static void FillTrade(CDummyTradesDlg& w, const std::string& ticker, const std::string& side,
                          const std::string& quantity, const std::string& price)
    {
        SetText(&w, DummyTradeIds::kTicker, ticker);
        Select(&w, DummyTradeIds::kSide, side);
        SetText(&w, DummyTradeIds::kQuantity, quantity);
        SetText(&w, DummyTradeIds::kPrice, price);
    }
    static void Click(CWnd& w, UINT id) { w.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::vector<CMsgExecution> SentExecutions() const { return m_boxes.orders.Executions(); }

    ORDER_BOX_FACETS m_boxes;
    CBasketsOnly m_baskets;
    CExecutionsHeld m_records;
    CClosingWindows m_windows;
    CScriptedAnswerer m_answers;
    CDummyTradesDlg* m_window = nullptr;
};

TEST_F(GoFlatDummyTrades, GoFlatReturnsItsChoices)
{
    AddBasket("ABC", "SPX", {"IBM"});
    AddBasket("XYZ", "SPX", {"GE"});
    PROFILE_SETTINGS& s = Profile();

    // Setting off: both radios disabled, Absolute stays checked and Go passes with the defaults.
    s.layout.goFlatNetExposure = 0;
    RUN run = RunGoFlat(GO_FLAT_CHOICES{"ABC", 2, 1, 0}, [](CGoFlatDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(static_cast<int>(GoFlatIds::kNet))->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(static_cast<int>(GoFlatIds::kAbsolute))->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(static_cast<int>(GoFlatIds::kAbsolute)), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Items(&d, GoFlatIds::kType), (std::vector<std::string>{"ALL", "LONG", "SHORT"}));
        EXPECT_EQ(Items(&d, GoFlatIds::kRoundLots), (std::vector<std::string>{"100", "25", "50", "ODD LOTS"}));
    });
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(run.choices.basket, "ABC");
    EXPECT_EQ(run.choices.type, 2);
    EXPECT_EQ(run.choices.roundLots, 1);
    EXPECT_EQ(run.choices.netExposure, 0);

    // Setting on: the net choice is checked; the sorted type list still returns the codes.
    s.layout.goFlatNetExposure = 1;
    const struct {
        const char* text;
        int code;
    } types[] = {{"ALL", 2}, {"LONG", 0}, {"SHORT", 1}};
    for (const auto& t : types) {
        run = RunGoFlat(GO_FLAT_CHOICES{"XYZ", 0, 100, 1}, [&](CGoFlatDlg& d) {
            EXPECT_TRUE(d.GetDlgItem(static_cast<int>(GoFlatIds::kNet))->IsWindowEnabled());
            EXPECT_EQ(d.IsDlgButtonChecked(static_cast<int>(GoFlatIds::kNet)), static_cast<UINT>(BST_CHECKED));
            EXPECT_EQ(Selected(&d, GoFlatIds::kRoundLots), "100");
            Select(&d, GoFlatIds::kType, t.text);
        });
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.choices.type, t.code) << t.text;
        EXPECT_EQ(run.choices.netExposure, 1);
        EXPECT_EQ(run.choices.roundLots, 100);
        EXPECT_EQ(run.choices.basket, "XYZ");
    }

    // A last basket that is no longer loaded: nothing selected, Go asks for one and the choices stay.
    run = RunGoFlat(GO_FLAT_CHOICES{"GONE", 1, 25, 0}, [](CGoFlatDlg& d) {
        EXPECT_EQ(Selected(&d, GoFlatIds::kBasket), "");
    });
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.boxes, std::vector<std::string>{"Please select a Basket"});
    EXPECT_EQ(run.choices.basket, "GONE");

    // Neither radio: asked for one.
    run = RunGoFlat(GO_FLAT_CHOICES{"ABC", 1, 25, 0}, [](CGoFlatDlg& d) {
        d.CheckDlgButton(static_cast<int>(GoFlatIds::kAbsolute), BST_UNCHECKED);
        Select(&d, GoFlatIds::kRoundLots, "ODD LOTS");
    });
    EXPECT_EQ(run.boxes, std::vector<std::string>{"Please select Absolute or Net Expsoure"});

    // The selected basket deleted while the dialog is open: the selection goes.
    run = RunGoFlat(GO_FLAT_CHOICES{"ABC", 1, 25, 0}, [](CGoFlatDlg& d) {
        const std::string other = "XYZ";
        d.SendMessage(WM_BASKET_DELETED, 0, reinterpret_cast<LPARAM>(&other));
        EXPECT_EQ(Selected(&d, GoFlatIds::kBasket), "ABC") << "another basket's notice changes nothing";
        const std::string name = "ABC";
        d.SendMessage(WM_BASKET_DELETED, 0, reinterpret_cast<LPARAM>(&name));
        EXPECT_EQ(Selected(&d, GoFlatIds::kBasket), "");
    });
    EXPECT_EQ(run.boxes, std::vector<std::string>{"Please select a Basket"});
}

TEST_F(GoFlatDummyTrades, SendAndRepeatKeepsTheFieldsAndTheConfirmationNamesBasketAndWave)
{
    AddBasket("ABC", "SPX", {"IBM", "MSFT"});
    AddBasket("XYZ", "NDX", {"GE"});
    // A fill of the first basket's wave: the first basket, selected at start, offers it.
    CMsgExecution fill;
    fill.SetSymbol("IBM");
    SetField(fill.basketId, "ABC");
    SetField(fill.waveId, "093000001B1");
    fill.executionId = 77;
    fill.serverId = 5077;
    fill.side = 1;
    fill.quantity = 100;
    fill.price = 10;
    fill.userId = 7;
    m_records.executions.push_back(fill);

    CDummyTradesDlg* w = OpenDummyTrades();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Selected(w, DummyTradeIds::kBasket), "ABC");
    EXPECT_FALSE(Enabled(w, DummyTradeIds::kBasket));
    EXPECT_FALSE(Enabled(w, DummyTradeIds::kWave));
    EXPECT_FALSE(Enabled(w, DummyTradeIds::kAccount));
    w->CheckDlgButton(static_cast<int>(DummyTradeIds::kAssign), BST_CHECKED);
    Click(*w, DummyTradeIds::kAssign);
    EXPECT_TRUE(Enabled(w, DummyTradeIds::kBasket));
    EXPECT_TRUE(Enabled(w, DummyTradeIds::kWave)) << "the first basket offers its waves too";
    w->SendMessage(WM_COMMAND, MAKEWPARAM(DummyTradeIds::kWave, CBN_DROPDOWN), 0);
    EXPECT_EQ(Items(w, DummyTradeIds::kWave), (std::vector<std::string>{kNoWaveId, "093000001B1"}));

    // Not a member: refused with the stop icon; the index passes.
    FillTrade(*w, "GE", "SELL", "100", "20");
    Click(*w, DummyTradeIds::kSendRepeat);
    ASSERT_FALSE(m_answers.Asked().empty());
    EXPECT_EQ(m_answers.Asked().back().caption, "Send Dummy Trade");
    EXPECT_EQ(m_answers.Asked().back().text, "Symbol provided is not part of the basket you chose.");
    EXPECT_EQ(m_answers.Asked().back().style & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));

    // Send and repeat twice: two records, the same fields, different order tags for the placeholder wave.
    Select(w, DummyTradeIds::kWave, kNoWaveId);
    FillTrade(*w, "SPX", "SELL", "5", "4500.5");
    Click(*w, DummyTradeIds::kSendRepeat);
    ASSERT_EQ(SentExecutions().size(), 1u);
    Click(*w, DummyTradeIds::kSendRepeat);
    ASSERT_EQ(SentExecutions().size(), 2u);
    const std::vector<CMsgExecution> sent = SentExecutions();
    for (const CMsgExecution& e : sent) {
        EXPECT_EQ(e.Symbol(), "SPX");
        EXPECT_EQ(FieldText(e.basketId), "ABC");
        EXPECT_EQ(e.side, 2);
        EXPECT_EQ(e.quantity, 5);
    }
    EXPECT_EQ(FieldText(sent[0].waveId), "TAG2-1") << "an order tag of the side in place of the placeholder";
    EXPECT_EQ(FieldText(sent[1].waveId), "TAG2-2");
    EXPECT_TRUE(m_windows.closed.empty()) << "the window stays";
    EXPECT_EQ(Text(w, DummyTradeIds::kTicker), "SPX");

    // The confirmation names the basket and the chosen wave; No sends nothing.
    Profile().layout.orderConfirms = 1;
    Select(w, DummyTradeIds::kWave, "093000001B1");
    FillTrade(*w, "MSFT", "BUY", "200", "30.10");
    m_answers.PushResult(IDNO);
    Click(*w, DummyTradeIds::kSend);
    EXPECT_EQ(m_answers.Asked().back().text, "You are about to BUY 200 of MSFT at 30.10 and assign it to basket ABC "
                                             "and wave 093000001B1.\n\nDo you wish to continue?");
    EXPECT_TRUE(m_windows.closed.empty());

    // Removing the selected basket clears it and its waves.
    const std::string deleted = "ABC";
    w->SendMessage(WM_BASKET_DELETED, 0, reinterpret_cast<LPARAM>(&deleted));
    EXPECT_EQ(Selected(w, DummyTradeIds::kBasket), "");
    EXPECT_FALSE(Enabled(w, DummyTradeIds::kWave));
    EXPECT_EQ(SentExecutions().size(), 2u);
}

// Send hands the session one client-made done execution and has the registry close the window.
TEST_F(GoFlatDummyTrades, SendHandsTheSessionTheRecordAndClosesTheWindow)
{
    CDummyTradesDlg* w = OpenDummyTrades();
    ASSERT_NE(w, nullptr);
    FillTrade(*w, "ibm", "BUY", " 300 ", "10.25");
    Click(*w, DummyTradeIds::kSend);
    const std::vector<CMsgExecution> sent = SentExecutions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].market, FEED_CLNT);
    EXPECT_EQ(sent[0].status, 3);
    EXPECT_EQ(sent[0].Symbol(), "IBM");
    EXPECT_EQ(sent[0].quantity, 300);
    EXPECT_FLOAT_EQ(sent[0].price, 10.25f);
    EXPECT_EQ(FieldText(sent[0].waveId), "TAG1-1");
    EXPECT_EQ(m_windows.closed, std::vector<CBaseDlg*>{w});
}

// Every wild text typed key by key into Quantity or Price, then Send and Send and repeat: nothing is
// recorded and a box says why. "1,000" is no quantity (a character that is no digit) and a price of a
// thousand, which goes out as such.
TEST_F(GoFlatDummyTrades, TypedNumbersTheTradeCannotTakeRecordNothing)
{
    CDummyTradesDlg* w = OpenDummyTrades();
    ASSERT_NE(w, nullptr);
    for (UINT field : {DummyTradeIds::kQuantity, DummyTradeIds::kPrice}) {
        for (const std::string& text : WildTexts()) {
            if (text == "1,000" && field == DummyTradeIds::kPrice)
                continue;
            for (UINT command : {DummyTradeIds::kSendRepeat, DummyTradeIds::kSend}) {
                SCOPED_TRACE(std::to_string(field) + " \"" + text + "\" " + std::to_string(command));
                FillTrade(*w, "ibm", "BUY", "300", "10.25");
                SetText(w, field, "");
                Type(w->GetDlgItem(static_cast<int>(field)), text);
                const size_t asked = m_answers.Asked().size();
                Click(*w, command);
                EXPECT_TRUE(SentExecutions().empty());
                EXPECT_GT(m_answers.Asked().size(), asked);
            }
        }
    }
    FillTrade(*w, "ibm", "BUY", "", "");
    Type(w->GetDlgItem(static_cast<int>(DummyTradeIds::kQuantity)), "1,000");
    Type(w->GetDlgItem(static_cast<int>(DummyTradeIds::kPrice)), "10.25");
    Click(*w, DummyTradeIds::kSendRepeat);
    EXPECT_TRUE(SentExecutions().empty());
    ASSERT_FALSE(m_answers.Asked().empty());
    EXPECT_EQ(m_answers.Asked().back().text, "Quantity cannot contain non-numeric characters.");
    FillTrade(*w, "ibm", "BUY", "", "");
    Type(w->GetDlgItem(static_cast<int>(DummyTradeIds::kQuantity)), "300");
    Type(w->GetDlgItem(static_cast<int>(DummyTradeIds::kPrice)), "1,000");
    Click(*w, DummyTradeIds::kSendRepeat);
    ASSERT_EQ(SentExecutions().size(), 1u);
    EXPECT_EQ(SentExecutions()[0].quantity, 300);
    EXPECT_FLOAT_EQ(SentExecutions()[0].price, 1000.0f);
}

}  // namespace
}  // namespace orderentrytest
