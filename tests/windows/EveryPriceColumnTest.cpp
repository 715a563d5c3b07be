// Every price a window shows reads as typed. With the trader's price decimals at four, the session holds
// working orders, fills, a position and quotes at typed prices (each held as the record's float:
// 4096.07 is 4096.0698242...); each kind the registry describes is opened on the quoted symbol, every
// page of its sheets shown and painted, and every text it shows (labels, value boxes, the cells its grids
// hold and the rows its lists draw) is read: a number there that stands for one of the typed prices must
// read as the typed digits at the decimals the window shows ("4,096.0700" at four, "4,096.07" at two,
// "12.5000"), never with the float's error ("4,096.0698"). Worked-out figures (signed changes, money, percentages) are not prices and are
// passed over. The columns are found by what they show, so a new window or column is checked as soon as
// it shows a price, and a kind that stops showing them fails.

#include "tests/windows/EveryWindowWalk.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/TextFitCheck.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "settings/ProfileSettings.h"
#include "tests/session/LoopbackSession.h"
#include "tests/windows/EveryKindEntitled.h"
#include "windows/blotters/CPositionList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace {

using sessiontest::WaitFor;

// The typed prices, as typed, at the decimals a price keeps.
struct TYPED_PRICE {
    const char* text;        // "4,096.07": what every window must show for it
    long tenThousandths;     // the typed number x 10,000
};
constexpr TYPED_PRICE kTyped[] = {
    {"4,096.07", 40960700}, {"4,096.08", 40960800}, {"1,234.56", 12345600}, {"12.50", 125000},
    {"1,023.9999", 10239999}, {"0.0001", 1},
};
const TYPED_PRICE& Typed(int i) { return kTyped[i]; }
float Held(const TYPED_PRICE& p) { return static_cast<float>(static_cast<double>(p.tenThousandths) / 10000.0); }

constexpr const char* kQuoted = "PXA";

// A number written in a text: its digits (separators in place) and its value x 10,000 when it has at
// most four decimals, and whether a sign, a currency or a percent marks it as a worked-out figure.
struct NUMBER_IN_TEXT {
    std::string written;
    long double value = 0;
    bool figure = false;
};

std::vector<NUMBER_IN_TEXT> NumbersIn(const std::string& text)
{
    std::vector<NUMBER_IN_TEXT> out;
    size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) ||
                                   (text[i] == ',' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))))
            ++i;
        if (i + 1 < text.size() && text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            ++i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
                ++i;
        }
        NUMBER_IN_TEXT n;
        n.written = text.substr(start, i - start);
        std::string plain;
        for (char c : n.written)
            if (c != ',')
                plain += c;
        n.value = std::strtold(plain.c_str(), nullptr);
        const char before = start > 0 ? text[start - 1] : ' ';
        const size_t after = text.find_first_not_of(' ', i);
        n.figure = before == '+' || before == '-' || before == '$' || before == '(' ||
                   (after != std::string::npos && text[after] == '%');
        out.push_back(n);
    }
    return out;
}

// The typed price a number stands for (-1: none): within half a ten-thousandth of it, or, for a price
// under a cent, exactly it (a two-decimal window shows 0.0001 as "0.00", as it shows any price under a
// cent, and that is no price of ours).
int StandsFor(const NUMBER_IN_TEXT& n)
{
    for (int i = 0; i < static_cast<int>(std::size(kTyped)); ++i) {
        const long double typed = static_cast<long double>(Typed(i).tenThousandths) / 10000.0L;
        const bool nearby = typed >= 1 ? std::fabs(n.value - typed) < 0.00051L : n.value == typed;
        if (nearby && n.value != 0)
            return i;
    }
    return -1;
}

// The texts the grids and position lists of a window hold, shown rows or not: (control, text).
void HeldTexts(CWnd& wnd, std::vector<std::pair<std::string, std::string>>& texts)
{
    for (CWnd* child : wnd.Children()) {
        if (!child->IsWindowVisible())
            continue;
        const std::string id = std::to_string(child->GetDlgCtrlID());
        if (auto* grid = dynamic_cast<CGridCtrl*>(child))
            for (int r = 0; r < grid->GetRowCount(); ++r)
                for (int c = 0; c < grid->GetColumnCount(); ++c)
                    texts.emplace_back("grid " + id + " column " + std::to_string(c), grid->GetItemText(r, c));
        if (auto* list = dynamic_cast<CPositionList*>(child))
            for (const POSITION_ROW_VIEW& row : list->Rows().Snapshot())
                for (size_t c = 0; c < row.cells.size(); ++c)
                    texts.emplace_back("list " + id + " column " + std::to_string(c), row.cells[c]);
        HeldTexts(*child, texts);
    }
}

// The typed price written at the decimals `written` shows (zeros added, or the digits past them cut),
// with separators: "4,096.0700" at four, "4,096.07" at two, "1,023.99" for 1,023.9999 at two.
std::string AtShownDecimals(const TYPED_PRICE& p, const std::string& written)
{
    const size_t dot = written.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(written.size() - dot - 1);
    long scaled = p.tenThousandths;
    for (int i = decimals; i < 4; ++i)
        scaled /= 10;
    std::string digits = std::to_string(scaled);
    if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, static_cast<size_t>(decimals + 1) - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<size_t>(at), 1, ',');
    return decimals == 0 ? whole : whole + "." + digits.substr(digits.size() - static_cast<size_t>(decimals));
}

class EveryPriceColumnTest : public sessiontest::LoopbackSession {
protected:
    void EditProfile(PROFILE_SETTINGS& s) override { s.layout.market.pricePrecision = 4; }

    void SetUp() override
    {
        LoopbackSession::SetUp();
        m_server.SetLoginAccounts("ACC1");
        // A window's subscription is answered with the quoted symbol's typed prices.
        m_server.On(M_SUBSCRIBE, [](CLoopbackServer& server, int connection, const CMessage& message) {
            if (message.size < static_cast<int32_t>(sizeof(CMsgSubscribe)))
                return;
            const auto& s = reinterpret_cast<const CMsgSubscribe&>(message);
            if (s.subscribe != 1 || s.kind != 0)
                return;
            CMsgSymbolData data(std::string(s.Symbol()).c_str());
            CMsgLevel1 quote;
            quote.SetSymbol(s.Symbol());
            quote.bidPrice = Held(Typed(0));
            quote.askPrice = Held(Typed(1));
            quote.bidSize = quote.askSize = 100;
            data.Update(&quote);
            server.SendSymbolData(connection, data);
        });
        ASSERT_TRUE(ConnectAndLogIn());
        RegisterEveryKindEntitled();
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.layout.market.pricePrecision = 4;
        s.layout.orderConfirms = 0;
        // Working orders: a limit at each typed price, and a stop limit whose stop is typed too.
        struct WORKING {
            const char* symbol;
            int price;
            int stop;   // -1: none
        } const working[] = {{kQuoted, 0, -1}, {kQuoted, 3, -1}, {"PXB", 4, 2}, {"PXC", 5, -1}};
        int32_t id = 9201;
        for (const WORKING& w : working) {
            CMsgOrder order;
            order.userId = m_client->GetTraderId();
            order.serverId = order.orderId = order.clientOrderId = id++;
            order.SetSymbol(std::string_view(w.symbol));
            order.side = 1;
            order.quantity = order.displaySize = 100;
            order.price = Held(Typed(w.price));
            order.orderType = w.stop >= 0 ? 4 : 2;
            order.stopPrice = w.stop >= 0 ? Held(Typed(w.stop)) : 0.0f;
            order.status = 1;
            order.timeInForce = 99999;
            order.market = 31;
            SetField(order.account, "ACC1");
            m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(order));
        }
        ASSERT_TRUE(WaitFor([&] { return m_client->GetOpenOrders().size() >= std::size(working); }));
        // A fill at a typed price and the position it leaves.
        CMsgExecution fill;
        fill.size = sizeof(fill);
        fill.type = M_EXECUTION;
        fill.SetSymbol(kQuoted);
        fill.userId = m_client->GetTraderId();
        fill.executionId = 77;
        fill.serverId = fill.orderId = 9299;
        fill.side = 1;
        fill.quantity = 100;
        fill.positionSize = 100;
        fill.price = Held(Typed(2));
        SetField(fill.account, "ACC1");
        m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(fill));
        CMsgPosition position;
        position.userId = m_client->GetTraderId();
        position.SetSymbol(std::string_view(kQuoted));
        position.shares = 100;
        position.price = Held(Typed(2));
        position.amount = 123456.0;
        m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(position));
        ASSERT_TRUE(WaitFor([&] { return m_client->GetExecutionCount() >= 1; }));
        // The quoted symbol: bid and ask at typed prices, and a market maker's quote at them.
        CMsgSymbolData data(kQuoted);
        CMsgLevel1 quote;
        quote.SetSymbol(std::string_view(kQuoted));
        quote.bidPrice = Held(Typed(0));
        quote.askPrice = Held(Typed(1));
        quote.bidSize = quote.askSize = 100;
        data.Update(&quote);
        data.size = data.GetDataSize();
        m_client->OnServerMessage(&data, CONNECTION_DATA);
        Book(kQuoted, "NSDQ", Held(Typed(0)), Held(Typed(1)));
        UiThread::Pump();
    }
    void TearDown() override
    {
        if (m_client) {
            m_client->CloseAllDialogs();
            WaitFor([&] { return m_client->GetOpenWindowCount() == 0; });
        }
        SetClippedTextCheck(false);
        LoopbackSession::TearDown();
    }
};

TEST_F(EveryPriceColumnTest, EveryPriceShownReadsAsTyped)
{
    CScriptedAnswerer answers;   // a window that asks something at opening is answered, not waited on
    SetClippedTextCheck(true);   // the texts the lists draw are noted as they paint
    std::vector<std::string> wrong;
    std::map<std::string, std::set<std::string>> shown;   // where each typed price was seen
    for (uint32_t kind : DescribedWindowKinds()) {
        if (everywindow::FindUnshown(kind))
            continue;
        SCOPED_TRACE(kind);
        WINDOW_SETTINGS record;
        record.windowId = kind;
        SetField(record.symbol, kQuoted);
        const size_t subscribed = m_server.ReceivedCount(CONNECTION_DATA, M_SUBSCRIBE);
        if (!m_client->CreateDialog(record, TRUE)) {
            ADD_FAILURE() << "kind " << kind << " does not open: " << m_client->GetLastError();
            continue;
        }
        CBaseDlg* window = m_client->FindLastDialog(kind);
        if (!window) {
            ADD_FAILURE() << "kind " << kind << " opened no window";
            continue;
        }
        window->ShowWindow(SW_SHOWNORMAL);
        // A window that subscribed has its answer (the typed prices) before it is read.
        if (WaitFor([&] { return m_server.ReceivedCount(CONNECTION_DATA, M_SUBSCRIBE) > subscribed; }, 1000))
            WaitFor([&] { UiThread::Pump(); return false; }, 300);
        UiThread::Pump();
        const std::string name = everywindow::SurfaceName(kind, *window);
        std::vector<std::pair<CPropertySheet*, int>> pages{{nullptr, 0}};
        everywindow::CollectPages(*window, pages);
        if (pages.size() > 1)
            pages.erase(pages.begin());
        for (const auto& [sheet, page] : pages) {
            if (sheet) {
                sheet->SetActivePage(page);
                UiThread::Pump();
            }
            ClearClippedTexts();
            CBitmap painted;
            painted.CaptureWindow(window);
            const std::string where = name + (sheet ? " | page " + std::to_string(page) : std::string());
            std::vector<std::pair<std::string, std::string>> texts;
            for (const SHOWN_TEXT& t : ShownTexts(*window))
                texts.emplace_back(t.control, t.text);
            HeldTexts(*window, texts);
            for (const auto& [control, text] : texts)
                for (const NUMBER_IN_TEXT& n : NumbersIn(text)) {
                    const int typed = n.figure ? -1 : StandsFor(n);
                    if (typed < 0)
                        continue;
                    shown[Typed(typed).text].insert(where);
                    // The typed digits at the decimals the window shows, with the separators or (a window
                    // that writes none) without them.
                    const std::string expected = AtShownDecimals(Typed(typed), n.written);
                    std::string plain = expected;
                    plain.erase(std::remove(plain.begin(), plain.end(), ','), plain.end());
                    if (n.written != expected && n.written != plain)
                        wrong.push_back(where + " | " + control + " | \"" + text + "\" shows " + Typed(typed).text +
                                        " as " + n.written);
                }
        }
        if (CBaseDlg::IsLiveObject(window) && window->IsWindow())
            window->DestroyWindow();
        UiThread::Pump();
    }
    std::string all;
    for (const std::string& w : wrong)
        all += w + "\n";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " prices shown otherwise than typed:\n" << all;
    // The feed reached the windows: the Positions order rows, at the least, showed the typed limit and stop.
    for (const int price : {0, 2}) {
        const std::set<std::string>& where = shown[Typed(price).text];
        EXPECT_TRUE(std::any_of(where.begin(), where.end(),
                                [](const std::string& w) { return w.find("Positions") != std::string::npos; }))
            << "no Positions window showed the working orders' " << Typed(price).text;
    }
    // Every kind that shows the session's typed prices did so, and no other: a kind that stops showing them
    // (or a new one that starts) fails until this table says so.
    static const std::map<int, const char*> kShowingPrices = {
        {129, "the Level 2 window: the quote's bid and ask, its market makers' prices"},
        {132, "Positions: the working orders' limits and stops, the fill's price"},
        {271, "Order Entry: the quote's bid and ask"},
        {282, "Trader View: its orders, executions and positions pages"},
        {474, "Option Chain: the underlying's quote"},
    };
    std::set<int> kindsShowing;
    for (const auto& [price, where] : shown)
        for (const std::string& w : where) {
            kindsShowing.insert(std::atoi(w.c_str()));
            std::printf("%s shown in %s\n", price.c_str(), w.c_str());
        }
    for (const auto& [kind, what] : kShowingPrices)
        EXPECT_TRUE(kindsShowing.count(kind)) << "kind " << kind << " showed none of the typed prices (" << what << ")";
    for (int kind : kindsShowing)
        EXPECT_TRUE(kShowingPrices.count(kind)) << "kind " << kind << " shows typed prices: name it in the table";
}

}  // namespace
