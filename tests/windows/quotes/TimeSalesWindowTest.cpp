// The time and sales window on stand-ins for its facets (no session): replies that fail, drawn rows in
// their class colours, a start time refused and the requests it sends, the TOS Settings dialog and the
// saved settings. Its round trip with the chart server is end to end (TimeSalesEndToEndTest).

#include <gtest/gtest.h>
#include <zlib.h>

#include <mutex>

#include "platform/ui/CBitmap.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"
#include "marketdata/ChartCache.h"
#include "marketdata/IChartCacheHost.h"
#include "platform/core/CClock.h"
#include "protocol/ChartRecords.h"
#include "session/SessionFacets.h"
#include "settings/ProfileSettings.h"
#include "tests/session/FacetStandIns.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/windows/quotes/TimeSalesRecords.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CTimeSalesClrSetting.h"
#include "windows/quotes/CTimeSalesDlg.h"

using sessiontest::WaitFor;

namespace {

using namespace timesalestest;

// The chart data cache's own needs, met with nothing: the cache only reads the replies it is handed and holds
// no day, so the window's requests go on to the chart server.
class CQuietChartCacheHost final : public IChartCacheHost {
public:
    void SendChartMessage(MessagePtr) override {}
    void SubscribeLevel1(const std::string&) override {}
    void WriteLog(const std::string&) override {}
    std::shared_ptr<CStockCache> GetStockCache() override { return nullptr; }
    bool IsTosExcluded(std::string_view) override { return false; }
    bool IsPreMarket() override { return false; }
    bool IsAfterClose() override { return false; }
    int32_t GetTraderId() override { return 0; }
    int64_t Now() override { return CClock::NowMs() / 1000; }
    void NotifyChartWindows(const CMsgChartReply&) override {}
};

// What the window asks of its session: the chart connection's state, a chart data cache that holds no day
// (requests go to the chart server, kept here), subscriptions taken, the test's profile. Any other call fails
// the test.
class CTimeSalesFacets final : public sessiontest::CMarketDataStandIn,
                               public sessiontest::CSettingsStandIn,
                               public sessiontest::COrdersStandIn,
                               public sessiontest::CWindowsStandIn,
                               public sessiontest::CLogStandIn,
                               public sessiontest::CWindowHostStandIn {
public:
    using sessiontest::CMarketDataStandIn::Subscribe;
    bool IsChartLoggedIn() const override { return chartLoggedIn; }
    std::shared_ptr<ChartCache> GetChartCache() const override { return m_cache; }
    BOOL Subscribe(const std::string&, CBaseDlg*, int, int) override { return TRUE; }
    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    int32_t GetTraderId() const override { return 0; }
    int SendMsg(MessagePtr message, int kind) override
    {
        if (message && message->type == M_TIME_SALES_HISTORY && kind == CONNECTION_CHART) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_requests.push_back(*static_cast<const CMsgChartRequest*>(message.get()));
        }
        return 1;
    }
    void WriteLog(const std::string&) override {}
    void PostDeleteDialog(CBaseDlg* window) override { window->PostMessage(WM_DESTROY); }
    // The window base: no key of the session's key map, no main window, no other window to tell of an
    // activation.
    int OnKey(UINT, UINT, UINT, CBaseDlg*) override { return 0; }
    void ForgetWindow(CBaseDlg*) override {}
    ISessionMainWindow* GetMainWindow() const override { return nullptr; }
    std::vector<CBaseDlg*> GetLiveWindows() override { return {}; }

    SESSION_FACETS Facets()
    {
        return SESSION_FACETS{.log = this, .settings = this, .orders = this, .marketData = this, .windows = this,
                              .host = this};
    }
    std::vector<CMsgChartRequest> Requests() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_requests;
    }

    mutable PROFILE_SETTINGS profile;
    bool chartLoggedIn = false;

private:
    CQuietChartCacheHost m_cacheHost;
    std::shared_ptr<ChartCache> m_cache = std::make_shared<ChartCache>(m_cacheHost);
    mutable std::mutex m_lock;
    std::vector<CMsgChartRequest> m_requests;
};

class TimeSalesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        for (const char* name : {"319-time-sales.dlg", "379-hide-mm.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(name));
    }
    void TearDown() override
    {
        if (m_window && CBaseDlg::IsLiveObject(m_window))
            m_window->DestroyWindow();  // frees it
        UiThread::Pump();
    }
    CTimeSalesDlg* Open(const std::string& symbol)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_TIME_SALES;
        SetField(record.symbol, symbol);
        auto* w = new CTimeSalesDlg(m_facets.Facets(), record);
        if (!w->Create(WT_TIME_SALES)) {
            delete w;
            return nullptr;
        }
        w->ShowWindow(SW_SHOWNORMAL);
        m_window = w;
        return w;
    }
    std::vector<CMsgChartRequest> Requests() const { return m_facets.Requests(); }

    CTimeSalesFacets m_facets;
    CTimeSalesDlg* m_window = nullptr;
};

TEST_F(TimeSalesWindowTest, RepliesThatFailShowErr)
{
    CTimeSalesDlg* w = Open("");
    ASSERT_NE(w, nullptr);
    w->LinkSymbol("IBM");
    std::vector<char> damaged = Packed(3);
    damaged[damaged.size() / 2] ^= 0x5A;
    damaged.resize(damaged.size() - 4);
    struct Case {
        const char* what;
        std::vector<char> reply;
        const char* status;
        size_t rows;
    } cases[] = {
        {"good", Reply("IBM", 3, 0, "", Packed(3)), "Receiving..", 3},
        {"status 3 still loads its rows", Reply("IBM", 2, 3, "", Packed(2)), "ERR", 2},
        {"error text loads nothing", Reply("IBM", 2, 0, "No data", Packed(2)), "ERR", 0},
        {"rows cut short: the whole ones only", Reply("IBM", 5, 0, "", Packed(2)), "ERR", 2},
        {"damaged block", Reply("IBM", 3, 0, "", damaged), "ERR", 3},
    };
    for (Case& c : cases) {
        const size_t before = w->ShownRows().size();
        EXPECT_EQ(w->SendMessage(WM_TOS_HISTORY, 0, reinterpret_cast<LPARAM>(&c.reply)), 1) << c.what;
        EXPECT_EQ(w->GetStatusText(), c.status) << c.what;
        if (std::string(c.what) == "damaged block")
            EXPECT_LE(w->ShownRows().size() - before, c.rows) << c.what;
        else
            EXPECT_EQ(w->ShownRows().size() - before, c.rows) << c.what;
    }
    w->DestroyWindow();
}

TEST_F(TimeSalesWindowTest, DrawnRowsTakeTheirClassColours)
{
    CTimeSalesDlg* w = Open("");
    ASSERT_NE(w, nullptr);
    w->MoveWindow(0, 0, 600, 300);
    w->ShowWindow(SW_SHOW);
    WaitFor([] { return false; }, 100);
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&w->List()));
    RECT client{};
    w->List().GetClientRect(&client);
    // No rows: the button face.
    EXPECT_EQ(shot.GetPixel(client.right / 2, client.bottom - 10), GetSysColor(COLOR_BTNFACE));

    // One trade below the bid, one of an unknown class: colours by class, blank cells in the row's background.
    w->List().ApplyColorString("1,2,3,4,5,6,7,8,9,10,11,12,16777215,255,");   // below bid: white on red
    w->LinkSymbol("IBM");
    std::vector<char> rows;
    for (uint8_t mark : {uint8_t(0x20), uint8_t(0x80)}) {
        const TOS_TRADE_RECORD r = Trade(1000, 10.0f, 100, "NYS", mark);
        rows.insert(rows.end(), reinterpret_cast<const char*>(&r), reinterpret_cast<const char*>(&r) + sizeof r);
    }
    uLongf size = compressBound(rows.size());
    std::vector<char> packed(size);
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    packed.resize(size);
    std::vector<char> reply = Reply("IBM", 2, 0, "", packed);
    w->SendMessage(WM_TOS_HISTORY, 0, reinterpret_cast<LPARAM>(&reply));
    w->List().Invalidate();
    WaitFor([] { return false; }, 200);
    ASSERT_TRUE(shot.CaptureWindow(&w->List()));
    RECT bid0{}, bid1{};
    ASSERT_TRUE(w->List().GetSubItemRect(0, 5, LVIR_BOUNDS, &bid0));   // "Bid": blank on a trade row
    ASSERT_TRUE(w->List().GetSubItemRect(1, 5, LVIR_BOUNDS, &bid1));
    const int x = (bid0.left + bid0.right) / 2;
    EXPECT_EQ(shot.GetPixel(x, (bid0.top + bid0.bottom) / 2), 0x000000FFu);
    EXPECT_EQ(shot.GetPixel(x, (bid1.top + bid1.bottom) / 2), 0x00FFFFFFu);
    w->DestroyWindow();
}

TEST_F(TimeSalesWindowTest, InvalidStartTimeSendsNothing)
{
    CTimeSalesDlg* w = Open("");
    ASSERT_NE(w, nullptr);
    w->SymbolBox().SetWindowText("MSFT");
    w->TimeBox().SetWindowText("25:00");
    w->OnGo();
    EXPECT_EQ(w->GetStatusText(), "ERR");
    EXPECT_EQ(w->GetStatusColor(), 0x000000FFu);
    EXPECT_FALSE(w->HasPendingRequest());

    // Go for today without a time, then ShowCurrent: two pending requests in turn, numbers counting down.
    w->TimeBox().SetWindowText("");
    w->OnGo();
    ASSERT_TRUE(w->HasPendingRequest());
    ASSERT_TRUE(WaitFor([&] { return Requests().size() == 1; }));
    w->OnShowCurrent();
    ASSERT_TRUE(WaitFor([&] { return Requests().size() == 2; }, 8000));
    const std::vector<CMsgChartRequest> sent = Requests();
    EXPECT_EQ(sent[1].word188, sent[0].word188 - 1);
    EXPECT_EQ(sent[1].Symbol(), "MSFT");
    w->DestroyWindow();
}

TEST_F(TimeSalesWindowTest, ColoursDialogAndSavedSettings)
{
    CTimeSalesDlg* w = Open("");
    ASSERT_NE(w, nullptr);
    const std::string defaults = w->GetColorString();

    CScriptedAnswerer answers;
    w->OnChangeColors();
    CTimeSalesClrSetting* dlg = w->ColorDialog();
    ASSERT_NE(dlg, nullptr);
    // "Trade Inside" text colour picked: both of its buttons take it; a cancelled pick changes nothing.
    answers.Push(ModalAnswer{IDOK, 0x00123456, {}, {}});
    dlg->OnColorButton(1662);
    EXPECT_EQ(dlg->BackButton(0).m_crText, 0x00123456u);
    const COLORREF face = dlg->BackButton(1).m_crFace;
    answers.PushResult(IDCANCEL);
    dlg->OnColorButton(1653);
    EXPECT_EQ(dlg->BackButton(1).m_crFace, face);
    dlg->OnOK();
    EXPECT_EQ(w->ColorDialog(), nullptr);
    COLORREF fore = 0, back = 0;
    w->List().GetRowColors(0x40, fore, back);
    EXPECT_EQ(fore, 0x00123456u);

    // Default then Cancel keeps the defaults.
    w->OnChangeColors();
    w->ColorDialog()->OnDefault();
    w->ColorDialog()->OnCancel();
    EXPECT_EQ(w->GetColorString(), defaults);

    w->DestroyWindow();
    const std::string saved = m_facets.profile.layout.timeSalesColor;
    EXPECT_EQ(saved, defaults + "-8,0,Date,50,1,Time,60,2,Exg,40,3,Price,50,4,Size,40,5,Bid,50,6,Ask,60,7,Sizes,50,-");
}

TEST(TimeSalesList, CellTexts)
{
    xCListCtrl list;
    CLabelItem trade;
    trade.kind = 1;
    trade.price = 10.5f;
    trade.size = 300;
    trade.SetExchange("NYS");
    list.PrepareRow(trade);
    EXPECT_EQ(list.CellText("Price"), "10.50");
    EXPECT_EQ(list.CellText("Size"), "300");
    EXPECT_EQ(list.CellText("Exg"), "NYS");
    EXPECT_EQ(list.CellText("Bid"), "");
    EXPECT_EQ(list.CellText("Sizes"), "");

    CLabelItem bidOnly;
    bidOnly.kind = 3;
    bidOnly.price = 9.99f;
    bidOnly.size = 5;
    list.PrepareRow(bidOnly);
    EXPECT_EQ(list.CellText("Bid"), "9.99");
    EXPECT_EQ(list.CellText("Ask"), "0.00");
    EXPECT_EQ(list.CellText("Sizes"), "5x0");
    EXPECT_EQ(list.CellText("Price"), "");
}

}  // namespace
