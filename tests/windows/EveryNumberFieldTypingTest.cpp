// Every edit of every window kind the program builds, and of every dialog template, typed into as a
// trader types a number (1234.56, 99999999999, 1e39, inf), key by key: the edit shows what was typed, or it
// carries the dropped-key mark (CEdit::IsTypingRefused), by which the number rule refuses its text whole.
// An edit whose filter, digits-only style or length limit drops a key without the mark would let a window
// take "139" for "1e39" or 9999999999 for 99999999999. Then, logged in against the loopback server, each
// window's number fields are typed into and the window's own command pressed: what reached the server or
// the window's rows carries the typed number, or the window refused it on screen and nothing went out.
// The edits are found by walking the windows, so a new field is typed into as soon as it exists, and a
// field no driver below presses a command for fails until it gets one.

#include "tests/windows/EveryWindowWalk.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "tests/windows/EveryKindEntitled.h"
#include "tests/windows/orderentry/OrderBoxControls.h"
#include "marketdata/CBasket.h"
#include "marketdata/CBasketMan.h"
#include "marketdata/OrderCodes.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/grid/GridDefs.h"
#include "tests/session/LoopbackSession.h"
#include "tools/CLoopbackBasketDesk.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/baskets/CBasketOrderDlg.h"
#include "tests/session/DayOrder.h"
#include "tests/windows/indexarb/IndexArbFixture.h"
#include "windows/indexarb/CReplaceControlsDlg.h"
#include "windows/indexarb/model/ReplaceRules.h"
#include "windows/orderentry/CCustOrderDlg.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/model/CustOrderRules.h"
#include "windows/alerts/CPriceAlertsDlg.h"
#include "windows/alerts/CTrailingStopsDlg.h"
#include "windows/baskets/CDispersionSettings.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/common/WindowTypes.h"
#include "windows/orderentry/model/OrderEntryIds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const char* const kTyped[] = {"1234.56", "99999999999", "1e39", "inf"};

struct Typist : orderentrytest::OrderBoxControls {
    using OrderBoxControls::Type;
};

bool SameLetters(std::string a, std::string b)
{
    for (std::string* s : {&a, &b})
        for (char& c : *s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return a == b;
}

void CollectEdits(CWnd& wnd, std::vector<CEdit*>& edits)
{
    for (CWnd* child : wnd.Children()) {
        if (auto* edit = dynamic_cast<CEdit*>(child))
            edits.push_back(edit);
        CollectEdits(*child, edits);
    }
}

// Empties the edit, enters it and types `text` into it; false when the window closed itself on a key.
bool TypeAfresh(CWnd& wnd, CEdit& edit, const std::string& text)
{
    edit.SetFocus();
    edit.SetWindowText("");
    UiThread::Pump();
    edit.ClearTypingRefused();
    Typist::Type(&edit, text);
    UiThread::Pump();
    return wnd.IsWindow() != FALSE;
}

// The edits of a number a trader can type into: visible, enabled, single-line, and showing a typed digit.
std::vector<CEdit*> NumberEdits(CWnd& wnd)
{
    std::vector<CEdit*> edits, numbers;
    CollectEdits(wnd, edits);
    for (CEdit* edit : edits) {
        const DWORD style = edit->GetStyle();
        if (!edit->IsWindowVisible() || !edit->IsWindowEnabled() || (style & (ES_READONLY | ES_MULTILINE)))
            continue;
        if (!TypeAfresh(wnd, *edit, "9"))
            break;   // the window closed itself on a key
        if (edit->GetWindowText().find('9') != std::string::npos)
            numbers.push_back(edit);   // else it takes no digits: a symbol or a name, no number
        edit->SetWindowText("");
    }
    UiThread::Pump();
    return numbers;
}

// Types each text into each number edit; one line per edit that shows another text with neither its mark
// nor a refusal on screen. `typed` counts the number edits typed into, `digitsOnly` those of the
// digits-only style.
std::vector<std::string> UnmarkedDrops(const std::string& window, CWnd& wnd, const CScriptedAnswerer& answers,
                                       int& typed, int& digitsOnly)
{
    std::vector<std::string> faults;
    for (CEdit* edit : NumberEdits(wnd)) {
        ++typed;
        digitsOnly += (edit->GetStyle() & ES_NUMBER) ? 1 : 0;
        const int id = edit->GetDlgCtrlID();
        for (const char* text : kTyped) {
            const size_t asked = answers.Asked().size();
            if (!TypeAfresh(wnd, *edit, text))
                return faults;   // the window closed itself on a key: nothing more to type into
            const std::string shown = edit->GetWindowText();
            const bool refusedOnScreen = answers.Asked().size() > asked;
            if (!SameLetters(shown, text) && !edit->IsTypingRefused() && !refusedOnScreen)
                faults.push_back(window + " | edit " + std::to_string(id) + " | typed \"" + text + "\" shows \"" +
                                 shown + "\" with no dropped-key mark and no refusal");
        }
        edit->SetWindowText("");
        UiThread::Pump();
    }
    return faults;
}

class EveryNumberFieldTypingTest : public EveryKindClientTest {
protected:
    CScriptedAnswerer m_answers;   // boxes a window shows while typed into get their default answer
};

}  // namespace

TEST_F(EveryNumberFieldTypingTest, EveryKindsEditShowsWhatWasTypedOrCarriesTheMark)
{
    std::vector<std::string> faults;
    int typed = 0, digitsOnly = 0;
    everywindow::ForEachBuiltKind(*m_client, [&](int kind, CBaseDlg& window) {
        const std::vector<std::string> found =
            UnmarkedDrops(std::to_string(kind) + " " + window.GetWindowText(), window, m_answers, typed, digitsOnly);
        faults.insert(faults.end(), found.begin(), found.end());
    });
    EXPECT_GT(typed, 10) << "the walk found the windows' number edits";
    EXPECT_TRUE(faults.empty()) << faults.size() << " edits lose typed keys unmarked:\n" << everywindow::Lines(faults);
}

// The templates' own edits, before a window adds its filters: the digits-only style and the length limits.
TEST_F(EveryNumberFieldTypingTest, EveryTemplatesEditShowsWhatWasTypedOrCarriesTheMark)
{
    std::vector<std::string> faults;
    int typed = 0, digitsOnly = 0;
    everywindow::ForEachDialogTemplate([&](const DialogTemplate& t, CDialog& dialog) {
        const std::vector<std::string> found =
            UnmarkedDrops(std::to_string(t.id) + " " + t.caption, dialog, m_answers, typed, digitsOnly);
        faults.insert(faults.end(), found.begin(), found.end());
    });
    EXPECT_GT(digitsOnly, 20) << "the templates' digits-only edits were typed into";
    EXPECT_TRUE(faults.empty()) << faults.size() << " edits lose typed keys unmarked:\n" << everywindow::Lines(faults);
}

namespace {

using namespace OrderEntryIds;
using sessiontest::WaitFor;

// The typed text's number printed at the decimals typed ("1234.56": 2), or "" for a text that is no
// plain finite number: a value went out as typed when it prints the same.
std::string AtTypedDecimals(const std::string& typed, double value)
{
    const size_t dot = typed.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(typed.size() - dot - 1);
    if (!std::isfinite(value))
        return "";
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

bool WentOutAsTyped(const std::string& typed, double value)
{
    char* end = nullptr;
    const double number = std::strtod(typed.c_str(), &end);
    if (end == typed.c_str() || *end != '\0' || !std::isfinite(number))
        return false;   // "inf" and the like are no number a field may take
    return AtTypedDecimals(typed, value) == AtTypedDecimals(typed, number);
}

class EveryNumberFieldDrivenTest;

// How a number field of a window is driven: the other fields filled as a trader fills them (on a symbol
// of its own, so that rows of earlier cases do not count), the command that takes the field pressed,
// and what went out counted and read back. `count` is what went to the server or into the window's rows
// so far; `value` is the field's number in the first of what went out after `before`. A field of prices
// (`price`) must take 1234.56: a cent price above $1,024 goes out as typed. `plain`, a number the field
// takes, is typed first and must go out, so that a driver that leaves something unfilled (and has every
// text refused for it) shows.
struct FieldDriver {
    int kind;
    UINT field;
    bool price;
    const char* plain;
    UINT command;
    std::function<void(EveryNumberFieldDrivenTest&, CBaseDlg&, CEdit& field, const std::string& symbol)> fill;
    std::function<size_t(EveryNumberFieldDrivenTest&, CBaseDlg&, const std::string& symbol)> count;
    std::function<double(EveryNumberFieldDrivenTest&, CBaseDlg&, UINT field, const std::string& symbol,
                         size_t before)> value;
};

// Number fields that take no command's number, each with its reason.
struct Unsent {
    int kind;
    UINT field;
    const char* reason;
};

class EveryNumberFieldDrivenTest : public sessiontest::LoopbackSession {
public:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        m_orderDesk.Install(m_server);
        // Orders stay working, so that the index arbitrage window has orders to replace.
        m_orderDesk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{0, false}; });
        m_symbolDesk.Install(m_server);
        m_server.SetLoginAccounts("ACC1~ACC2");
        ASSERT_TRUE(ConnectAndLogIn());
        // The windows fill their account lists as they open.
        ASSERT_TRUE(WaitFor([&] {
            std::vector<std::string> accounts;
            m_client->GetAccountList(accounts);
            return !accounts.empty();
        }));
        RegisterEveryKindEntitled();
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.layout.trading.defaultAccount = "ACC1";
        s.layout.orderConfirms = 0;
        s.layout.maxBaskets = 100000000;
        s.layout.basketRoundLot = 100;
        s.orderDefaults.defaultLotSize = 100;
        s.orderDefaults.orderEntryClearBox = 0;
        s.layout.market.pricePrecision = 2;
        s.basket = SETTINGS_FLAGS{};   // a basket window stays open when its rows are sent
    }
    void TearDown() override
    {
        if (m_client) {
            m_client->CloseAllDialogs();
            WaitFor([&] { return m_client->GetOpenWindowCount() == 0; });
        }
        LoopbackSession::TearDown();
    }

    std::vector<CMsgOrder> Orders() const { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER); }
    // A symbol no earlier case used ("NFAA", "NFAB", ...).
    std::string NextSymbol()
    {
        const int n = m_symbols++;
        return std::string("NF") + static_cast<char>('A' + n / 26 % 26) + static_cast<char>('A' + n % 26);
    }
    // The order that went out `after` orders had gone, once it has.
    CMsgOrder OrderAfter(size_t after, size_t more = 0)
    {
        WaitFor([&] { return Orders().size() > after + more; });
        const std::vector<CMsgOrder> sent = Orders();
        return sent.size() > after + more ? sent[after + more] : CMsgOrder();
    }
    // The symbol's snapshot, in the session's cache as the server gives it.
    void SeedSymbol(const std::string& symbol) { Seed(symbol.c_str()); }
    // A basket of one share of `symbol`, quoted by the server at a bid of 20.
    void BasketOf(const std::string& symbol)
    {
        CLoopbackBasketDesk::SYMBOL data;
        data.bid = 20.0f;
        data.ask = 20.02f;
        data.last = 20.01f;
        data.lastShares = 100;
        m_symbolDesk.SetSymbol(symbol, data);
        auto basket = std::make_unique<CBasket>();
        basket->m_strName = symbol;
        auto shares = std::make_unique<BASKET_SHARES>();
        shares->dQuantity = 1;
        basket->m_mapSymbols[symbol] = std::move(shares);
        m_client->GetBasketStore()->AddBasket(std::move(basket));
    }
    Client& Session() { return *m_client; }

    // Fills the window, types `text` into the field and presses the field's command: "" when what went
    // out carries the typed number, or when it was refused on screen with nothing out (unless it must go
    // out); else what went wrong.
    std::string DriveOnce(const FieldDriver& driver, CBaseDlg& window, CEdit& edit, const std::string& text,
                          bool mustGoOut);

    CLoopbackOrderDesk m_orderDesk;
    CLoopbackBasketDesk m_symbolDesk;
    CScriptedAnswerer m_answers;
    int m_symbols = 0;
    std::vector<int32_t> m_startsHeld;   // the dispersion rows' starts before a case
};

std::string EveryNumberFieldDrivenTest::DriveOnce(const FieldDriver& driver, CBaseDlg& window, CEdit& edit,
                                                  const std::string& text, bool mustGoOut)
{
    const std::string symbol = NextSymbol();
    driver.fill(*this, window, edit, symbol);
    // A time's colon, which an injected key cannot type, goes in as pasted between the typed digits.
    const size_t colon = text.find(':');
    if (!TypeAfresh(window, edit, text.substr(0, colon)))
        return ": the window closed on a key";
    if (colon != std::string::npos) {
        edit.ReplaceSel(":");
        Typist::Type(&edit, text.substr(colon + 1));
        UiThread::Pump();
    }
    const size_t before = driver.count(*this, window, symbol);
    const size_t asked = m_answers.Asked().size();
    // The command of the field's own panel (a window may show several alike).
    CWnd* panel = edit.GetParent() ? edit.GetParent() : &window;
    auto* command = dynamic_cast<CButton*>(panel->GetDlgItem(static_cast<int>(driver.command)));
    if (!command || !command->IsWindowEnabled())
        return ": its command " + std::to_string(driver.command) + " is not there";
    command->Click();
    WaitFor([&] { return driver.count(*this, window, symbol) > before || m_answers.Asked().size() > asked; }, 10000);
    if (driver.count(*this, window, symbol) > before) {
        const double value = driver.value(*this, window, driver.field, symbol, before);
        std::string number = text;   // a time is compared with its colon as the point
        std::replace(number.begin(), number.end(), ':', '.');
        return WentOutAsTyped(number, value) ? "" : " went out as " + AtTypedDecimals("0.0000", value);
    }
    if (m_answers.Asked().size() == asked)
        return ": neither sent nor refused on screen";
    return mustGoOut ? " refused: \"" + m_answers.Asked().back().text + "\"" : "";
}

template <class T>
T& As(CBaseDlg& window)
{
    return dynamic_cast<T&>(window);
}

// ---- the windows' drivers ----

void FillOrderEntry(EveryNumberFieldDrivenTest&, CBaseDlg& window, CEdit& edit, const std::string& symbol)
{
    const UINT field = static_cast<UINT>(edit.GetDlgCtrlID());
    auto& w = As<COrderEntry>(window);
    w.SetSymbol(symbol);
    w.SetDestination("ARCA", 0, 1);
    w.SetOrderType(ORDER_TYPE_LIMIT);
    w.SetTimeInForce(DEST_ARCA, TIF_DAY);
    w.SetSide(FALSE);
    w.SetShares(200);
    w.SetPrices(20.0f, 0);
    w.SetDlgItemText(static_cast<int>(kReserve), "0");
    // A ladder of one more order a cent up, so that both the count and the step show in what goes out.
    w.SetDlgItemText(static_cast<int>(kScaleCount), field == kScaleDifference ? "1" : "0");
    w.SetDlgItemText(static_cast<int>(kScaleDifference), field == kScaleCount ? "0.01" : "0");
}

double OrderEntryValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT field, const std::string&, size_t before)
{
    const CMsgOrder first = t.OrderAfter(before);
    if (field == kSize)
        return first.quantity;
    if (field == kScaleCount) {
        // The ladder's orders after the first; they follow one another within a moment.
        WaitFor([&] { return t.Orders().size() > before + 10; }, 2000);
        return static_cast<double>(t.Orders().size() - before - 1);
    }
    return static_cast<double>(t.OrderAfter(before, 1).price) - static_cast<double>(first.price);
}

void FillPriceAlert(EveryNumberFieldDrivenTest&, CBaseDlg& window, CEdit&, const std::string& symbol)
{
    window.SetDlgItemText(static_cast<int>(CPriceAlertsDlg::kSymbolEdit), symbol);
    window.SetDlgItemText(static_cast<int>(CPriceAlertsDlg::kBelowEdit), "0");
    window.SetDlgItemText(static_cast<int>(CPriceAlertsDlg::kAboveEdit), "0");
    window.SetDlgItemText(static_cast<int>(CPriceAlertsDlg::kCommentEdit), "");
}

double PriceAlertValue(EveryNumberFieldDrivenTest&, CBaseDlg& window, UINT field, const std::string& symbol, size_t)
{
    auto& w = As<CPriceAlertsDlg>(window);
    PRICE_ALERT_ITEM item;
    for (int row = 1; w.GetRowItem(row, item); ++row)
        if (item.strSymbol == symbol)
            return field == CPriceAlertsDlg::kBelowEdit ? item.fBelowPrice : item.fAbovePrice;
    return NAN;
}

// Selects the combo's item of the data.
void SelectData(CWnd& window, UINT id, int data)
{
    auto* combo = dynamic_cast<CComboBox*>(window.GetDlgItem(static_cast<int>(id)));
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        if (static_cast<int>(combo->GetItemData(i)) == data)
            combo->SetCurSel(i);
}

void FillTrailingStop(EveryNumberFieldDrivenTest&, CBaseDlg& window, CEdit& edit, const std::string& symbol)
{
    const UINT field = static_cast<UINT>(edit.GetDlgCtrlID());
    auto& w = As<CTrailingStopsDlg>(window);
    if (field != CTrailingStopsDlg::kTrailEdit) {
        // The order panel's numbers go out with an order attached to a row.
        w.AddSymbol(symbol, 0.5f, false, kTrailLast, kTrailLast, false);
        w.SetDlgItemText(static_cast<int>(CTrailingStopsDlg::kSymbolEdit), symbol);
        w.ShowDefaultOrder(symbol);
        // SELL at market on ARCA, DAY.
        SelectData(w, CTrailingStopsDlg::kSide, 2);
        w.OnOrderSideChanged();
        SelectData(w, CTrailingStopsDlg::kDestination, 8);
        w.OnDestinationChanged();
        SelectData(w, CTrailingStopsDlg::kType, 1);
        w.OnOrderTypeChanged();
        SelectData(w, CTrailingStopsDlg::kDuration, 99999);
        w.SetDlgItemText(static_cast<int>(CTrailingStopsDlg::kSize), "200");
        w.SetDlgItemText(static_cast<int>(CTrailingStopsDlg::kReserve), "0");
        return;
    }
    w.SetDlgItemText(static_cast<int>(CTrailingStopsDlg::kSymbolEdit), symbol);
    w.SetDlgItemText(static_cast<int>(CTrailingStopsDlg::kTrailEdit), "0.5");
}

size_t TrailingStopCount(EveryNumberFieldDrivenTest&, CBaseDlg& window, const std::string& symbol)
{
    TRAILING_STOP stop;
    const bool held = As<CTrailingStopsDlg>(window).GetStop(symbol, stop);
    return (held ? 1 : 0) + (stop.bOrderAttached ? 1 : 0);
}

double TrailingStopValue(EveryNumberFieldDrivenTest&, CBaseDlg& window, UINT field, const std::string& symbol, size_t)
{
    TRAILING_STOP stop;
    As<CTrailingStopsDlg>(window).GetStop(symbol, stop);
    if (field == CTrailingStopsDlg::kTrailEdit)
        return stop.fPriceDiff;
    if (field == CTrailingStopsDlg::kSize)
        return stop.order.quantity;
    return stop.order.quantity - (stop.order.reserveFlag ? stop.order.displaySize : stop.order.quantity);
}

void FillDispersion(EveryNumberFieldDrivenTest& t, CBaseDlg& window, CEdit&, const std::string&)
{
    // A start of its own (a repeated start adds no row).
    char start[8];
    std::snprintf(start, sizeof start, "%d:%02d", 11 + t.m_symbols % 12, t.m_symbols / 12 % 60);
    window.SetDlgItemText(static_cast<int>(CDispersionSettings::kStart), start);
    t.m_startsHeld.clear();   // the rows are kept in order of their starts: the new one is found by its start
    for (const Dispersion& row : As<CDispersionSettings>(window).Rows().Rows())
        t.m_startsHeld.push_back(row.start);
    window.SetDlgItemText(static_cast<int>(CDispersionSettings::kEnd), "23:59");
    window.SetDlgItemText(static_cast<int>(CDispersionSettings::kPercent), "1");
}

double DispersionValue(EveryNumberFieldDrivenTest& t, CBaseDlg& window, UINT field, const std::string&, size_t)
{
    Dispersion row;
    for (const Dispersion& held : As<CDispersionSettings>(window).Rows().Rows())
        if (std::find(t.m_startsHeld.begin(), t.m_startsHeld.end(), held.start) == t.m_startsHeld.end())
            row = held;
    if (field == CDispersionSettings::kPercent)
        return row.percentage;
    // A time as it is typed with its colon as the point: 9:45 is 9.45.
    const int32_t seconds = field == CDispersionSettings::kStart ? row.start : row.end;
    return seconds / 3600 + seconds % 3600 / 60 / 100.0;
}

// One basket of the symbol bought at the bid, sent as a wave.
void FillBasketOrder(EveryNumberFieldDrivenTest& t, CBaseDlg& window, CEdit&, const std::string& symbol)
{
    t.BasketOf(symbol);
    auto pick = [&](int id, const std::string& text, UINT notice) {
        auto* combo = dynamic_cast<CComboBox*>(window.GetDlgItem(id));
        combo->SetCurSel(combo->FindStringExact(-1, text));
        window.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(notice)), 0);
    };
    window.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(CBasketOrderDlg::kBasket), CBN_DROPDOWN), 0);
    pick(CBasketOrderDlg::kSide, "BUY", CBN_SELCHANGE);
    pick(CBasketOrderDlg::kAccount, "ACC1", CBN_SELCHANGE);
    pick(CBasketOrderDlg::kBasket, symbol, CBN_SELCHANGE);
    pick(CBasketOrderDlg::kMethod, "Bid", CBN_SELCHANGE);
    pick(CBasketOrderDlg::kRoundLots, "ODD LOTS", CBN_SELCHANGE);
    window.SetDlgItemText(CBasketOrderDlg::kQuantity, "3");
    window.SetDlgItemText(CBasketOrderDlg::kPriceAdjust, "0");
}

double BasketOrderValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT field, const std::string&, size_t before)
{
    const CMsgOrder order = t.OrderAfter(before);
    return field == CBasketOrderDlg::kQuantity ? order.quantity : static_cast<double>(order.price) - 20.0;
}

// The index arbitrage window's custom order panel of the edit: a BUY at the bid of baskets of 100 shares.
void FillCustomOrder(EveryNumberFieldDrivenTest& t, CBaseDlg&, CEdit& edit, const std::string& symbol)
{
    t.SeedSymbol(symbol);
    indexarbtest::AddStoreBasket(t.Session(), symbol, 1.0, "SPX", {{symbol, 100}});
    auto& panel = dynamic_cast<CCustOrderDlg&>(*edit.GetParent());
    panel.FillBasketCombo();
    panel.Combo(CustOrderIds::kBasket)->SetCurSel(panel.Combo(CustOrderIds::kBasket)->FindStringExact(-1, symbol));
    panel.Combo(CustOrderIds::kMethod)->SetCurSel(panel.Combo(CustOrderIds::kMethod)->FindStringExact(-1, "Bid"));
    for (UINT id : {CustOrderIds::kBuy, CustOrderIds::kSell, CustOrderIds::kCover, CustOrderIds::kShort})
        panel.CheckDlgButton(static_cast<int>(id), id == CustOrderIds::kBuy ? BST_CHECKED : BST_UNCHECKED);
    panel.SetDlgItemText(static_cast<int>(CustOrderIds::kBaskets), "1");
}

double CustomOrderValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT, const std::string&, size_t before)
{
    return t.OrderAfter(before).quantity / 100.0;   // baskets
}

// A working basket order of its own in the index arbitrage window, to be replaced at the bid (10) plus
// the adjustment.
void FillReplace(EveryNumberFieldDrivenTest& t, CBaseDlg& window, CEdit& edit, const std::string& symbol)
{
    t.SeedSymbol(symbol);
    auto& arb = As<CIndexArbDlg>(window);
    const size_t pending = arb.Book().Pending().Count();
    const size_t sent = t.Orders().size();
    auto order = sessiontest::DayOrder(symbol.c_str(), 1, 100);
    SetField(order->basketId, "NFX");
    SetField(order->waveId, "093015250B1");
    t.Session().SendOrder(std::move(order));
    WaitFor([&] { return arb.Book().Pending().Count() > pending && t.Orders().size() > sent; });
    CWnd& panel = *edit.GetParent();
    dynamic_cast<CComboBox*>(panel.GetDlgItem(static_cast<int>(CReplaceControlsDlg::kMethod)))->SetCurSel(kMethodBid);
    panel.SetDlgItemText(static_cast<int>(CReplaceControlsDlg::kPriceAdj), "0");
}

double ReplaceValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT, const std::string&, size_t before)
{
    return static_cast<double>(t.OrderAfter(before).price) - 10.0;
}

// A limit BUY of 200 at 20 on a row of its own, selected and loaded into the entry panel.
void FillBasketEntry(EveryNumberFieldDrivenTest& t, CBaseDlg& window, CEdit&, const std::string& symbol)
{
    auto& w = As<COrderEntryBasket>(window);
    const uint32_t snapshots = t.Session().GetSymbolDataCount();
    t.SeedSymbol(symbol);
    w.SetSyncEntryPanel(false);
    w.AddSymbol(symbol, 0, 0);
    w.ApplyOrderDefaults(symbol, "BUY", 0);
    w.SetSyncEntryPanel(true);
    w.ResortGrid();
    w.UpdateTotals(true);
    // The server answers the new subscription with its own snapshot: waited for, so that it lands first.
    WaitFor([&] { return t.Session().GetSymbolDataCount() > snapshots; });
    const int row = w.FindRow(symbol);
    w.Grid().SetSelectedRange(row, 0, row, basket::kColumnCount - 1, true);
    w.Grid().SendGridNotify(GVN_SELCHANGED, row, 0);   // as a click on the row tells the window
    w.LoadRowIntoEntry(row);
    auto* type = dynamic_cast<CComboBox*>(w.GetDlgItem(1333));
    type->SetCurSel(type->FindStringExact(-1, "Limit"));
    w.OnTypeChanged();
    w.SetDlgItemText(1055, "20");
    w.SetDlgItemText(1056, "200");
    w.SetDlgItemText(1591, "0");
    w.UpdateButtonStates();
}

double BasketEntryValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT, const std::string&, size_t before)
{
    return t.OrderAfter(before).quantity;
}

size_t OrdersSent(EveryNumberFieldDrivenTest& t, CBaseDlg&, const std::string&) { return t.Orders().size(); }

size_t AlertRows(EveryNumberFieldDrivenTest&, CBaseDlg& window, const std::string&)
{
    return As<CPriceAlertsDlg>(window).GetAlertCount();
}

size_t DispersionRows(EveryNumberFieldDrivenTest&, CBaseDlg& window, const std::string&)
{
    return As<CDispersionSettings>(window).Rows().Count();
}

const std::vector<FieldDriver>& Drivers()
{
    using PA = CPriceAlertsDlg;
    using TS = CTrailingStopsDlg;
    using DS = CDispersionSettings;
    using BO = CBasketOrderDlg;
    using RC = CReplaceControlsDlg;
    static const std::vector<FieldDriver> drivers = {
        {WT_ORDER_ENTRY, kSize, false, "300", kSubmit, FillOrderEntry, OrdersSent, OrderEntryValue},
        {WT_ORDER_ENTRY, kScaleCount, false, "3", kSubmit, FillOrderEntry, OrdersSent, OrderEntryValue},
        {WT_ORDER_ENTRY, kScaleDifference, true, "0.05", kSubmit, FillOrderEntry, OrdersSent, OrderEntryValue},
        {WT_BASKET_ORDER, BO::kQuantity, false, "7", BO::kSend, FillBasketOrder, OrdersSent, BasketOrderValue},
        {WT_BASKET_ORDER, BO::kPriceAdjust, true, "0.05", BO::kSend, FillBasketOrder, OrdersSent, BasketOrderValue},
        {WT_INDEX_ARB, CustOrderIds::kBaskets, false, "2", CustOrderIds::kSend, FillCustomOrder, OrdersSent,
         CustomOrderValue},
        {WT_INDEX_ARB, RC::kPriceAdj, true, "0.05", RC::kReplaceAll, FillReplace, OrdersSent, ReplaceValue},
        {WT_BASKET_ENTRY, 1056, false, "300", 1054, FillBasketEntry, OrdersSent, BasketEntryValue},
        {WT_PRICE_ALERTS, PA::kBelowEdit, true, "12.5", PA::kAdd, FillPriceAlert, AlertRows, PriceAlertValue},
        {WT_PRICE_ALERTS, PA::kAboveEdit, true, "12.5", PA::kAdd, FillPriceAlert, AlertRows, PriceAlertValue},
        {WT_TRAILING_STOPS, TS::kTrailEdit, true, "0.25", TS::kAdd, FillTrailingStop, TrailingStopCount,
         TrailingStopValue},
        {WT_TRAILING_STOPS, TS::kSize, false, "300", TS::kAttach, FillTrailingStop, TrailingStopCount,
         TrailingStopValue},
        {WT_TRAILING_STOPS, TS::kReserve, false, "100", TS::kAttach, FillTrailingStop, TrailingStopCount,
         TrailingStopValue},
        {WT_DISPERSION, DS::kStart, false, "9:45", DS::kAdd, FillDispersion, DispersionRows, DispersionValue},
        {WT_DISPERSION, DS::kEnd, false, "10:30", DS::kAdd, FillDispersion, DispersionRows, DispersionValue},
        {WT_DISPERSION, DS::kPercent, false, "12", DS::kAdd, FillDispersion, DispersionRows, DispersionValue},
    };
    return drivers;
}

const Unsent kUnsent[] = {
    {137, 1000, "the book's symbol: a ticker, no number"},
    {254, 1000, "the book's symbol: a ticker, no number"},
    {292, 1000, "the prints' symbol: a ticker, no number"},
    {297, 1000, "the chart's symbol: a ticker, no number"},
    {319, 1000, "the prints' symbol: a ticker, no number"},
    {319, 1782, "the time the prints start from (hh:mm), read whole by the window's time reader: it only picks "
                "which prints are shown"},
    {474, 2227, "the option chain's symbol: a ticker, no number"},
    {291, 1229, "a message to another trader: text, no number"},
    {WT_PRICE_ALERTS, CPriceAlertsDlg::kCommentEdit, "the alert's comment: text, no number"},
    {WT_BASKET_ENTRY, 1591, "the price adjustment box, a running amount with no command: each keystroke's value "
                            "reaches the selected rows as it is typed and the box shows what they carry"},
};

}  // namespace

TEST_F(EveryNumberFieldDrivenTest, EveryNumberFieldSendsTheTypedNumberOrRefusesItOnScreen)
{
    std::vector<std::string> faults;
    int driven = 0;
    everywindow::ForEachBuiltKind(*m_client, [&](int kind, CBaseDlg& window) {
        for (CEdit* edit : NumberEdits(window)) {
            const UINT field = static_cast<UINT>(edit->GetDlgCtrlID());
            const std::string where = std::to_string(kind) + " " + window.GetWindowText() + " | edit " +
                                      std::to_string(field);
            auto unsent = std::find_if(std::begin(kUnsent), std::end(kUnsent),
                                       [&](const Unsent& u) { return u.kind == kind && u.field == field; });
            if (unsent != std::end(kUnsent))
                continue;
            auto driver = std::find_if(Drivers().begin(), Drivers().end(),
                                       [&](const FieldDriver& d) { return d.kind == kind && d.field == field; });
            if (driver == Drivers().end()) {
                faults.push_back(where + " | no driver presses a command that takes it");
                continue;
            }
            ++driven;
            std::vector<std::string> texts(std::begin(kTyped), std::end(kTyped));
            texts.insert(texts.begin(), driver->plain);
            for (const std::string& text : texts) {
                // The plain number and, in a field of prices, 1234.56 must go out.
                const bool mustGoOut = text == driver->plain || (driver->price && text == kTyped[0]);
                const std::string fault = DriveOnce(*driver, window, *edit, text, mustGoOut);
                if (!fault.empty())
                    faults.push_back(where + " | typed \"" + text + "\"" + fault);
                if (!CBaseDlg::IsLiveObject(&window) || !window.IsWindow()) {
                    faults.push_back(where + " | the window closed");
                    return;
                }
            }
        }
    });
    EXPECT_GT(driven, 8) << "the walk found the windows' number fields";
    EXPECT_TRUE(faults.empty()) << faults.size() << " number fields:\n" << everywindow::Lines(faults);
}
