// Every number field of every window the registry describes, of every box those windows open, of every
// page of the settings sheet and of every dialog template, typed into as a trader types: the wild texts
// (1e39, -5, inf, abc, 0.0000001, 99999999999, 1,000) key by key and a sentence pasted, then nothing, Tab
// away and back, or a click away and back. Asked for its number, the field answers what the typed-number
// rule answers for the typed text (the number, or a refusal), never another number nor an empty box: a key
// its filter, a hotkey or the window's own command took marks it, and leaving it keeps the mark. Then,
// logged in against the loopback server, each field is typed into the same way and the command of its
// window pressed: what reached the server, the window's rows or the stored profile carries the typed number,
// or the refusal is on screen and nothing went out. The fields are found by walking the windows, so a new
// field is typed into as soon as it exists, and a field no driver below presses a command for fails until
// it gets one or a row of the Unsent table says why it sends nothing.

#include "tests/windows/EveryWindowWalk.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "tests/windows/EveryKindEntitled.h"
#include "tests/windows/NumberFieldWalk.h"
#include "marketdata/CBasket.h"
#include "marketdata/CBasketMan.h"
#include "marketdata/OrderCodes.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/grid/GridDefs.h"
#include "settings/Profile.h"
#include "tests/session/LoopbackSession.h"
#include "tools/CLoopbackBasketDesk.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/baskets/CBasketOrderDlg.h"
#include "tests/session/DayOrder.h"
#include "tests/windows/indexarb/IndexArbFixture.h"
#include "windows/indexarb/CIndexArbPendingList.h"
#include "windows/indexarb/CReplaceControlsDlg.h"
#include "windows/indexarb/model/ReplaceRules.h"
#include "windows/orderentry/CCustOrderDlg.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/model/CustOrderRules.h"
#include "windows/orderentry/model/DummyTradeRules.h"
#include "windows/alerts/CPriceAlertsDlg.h"
#include "windows/alerts/CTrailingStopsDlg.h"
#include "windows/baskets/CDispersionSettings.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/common/WindowTypes.h"
#include "windows/orderentry/model/OrderEntryIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <typeinfo>
#include <sstream>

namespace {

using numberfields::AFTER;
using numberfields::kAfters;

// The visible, enabled single-line edits of the surface that are number fields.
std::vector<CEdit*> NumberFields(CWnd& wnd)
{
    std::vector<CEdit*> edits, fields;
    numberfields::CollectEdits(wnd, edits);
    for (CEdit* edit : edits)
        if (edit->NumberField() && edit->IsWindowVisible() && edit->IsWindowEnabled() &&
            !(edit->GetStyle() & (ES_READONLY | ES_MULTILINE)))
            fields.push_back(edit);
    return fields;
}

std::string Answer(const FIELD_READING& r)
{
    if (r.Taken()) {
        char text[64];
        std::snprintf(text, sizeof text, "%.10g", r.value);
        return std::string("the number ") + text;
    }
    return r.Empty() ? "an empty box" : "a refusal";
}

// The texts typed into a field: the wild ones, then the pasted sentence.
std::vector<std::string> TypedTexts()
{
    std::vector<std::string> texts = numberfields::WildTexts();
    texts.push_back(numberfields::PastedSentence());
    return texts;
}

// Types each text into each number field of the surface, leaves it and comes back as each AFTER says, and
// asks the field for its number: one line per answer that is not the rule's answer to the typed text
// (another number, a number for a text the rule refuses, or an empty box for a typed text). A field may
// refuse a text the rule takes (its filter took a key): it answers with the field's own refusal.
std::vector<std::string> WrongAnswers(const std::string& where, CWnd& window, CWnd& surface, int& typed,
                                      const CScriptedAnswerer& answers)
{
    std::vector<std::string> faults;
    for (CEdit* edit : NumberFields(surface)) {
        ++typed;
        const std::string before = edit->GetWindowText();
        for (const std::string& text : TypedTexts()) {
            for (AFTER after : kAfters) {
                const size_t boxesBefore = answers.Asked().size();
                if (!numberfields::TypeAfresh(window, *edit, text) ||
                    !numberfields::LeaveAndComeBack(window, *edit, after))
                    return faults;   // the window closed itself on a key: nothing more to type into
                const FIELD_READING rule = ReadNumberField(text, false, *edit->NumberField());
                const FIELD_READING field = edit->ReadNumber();
                // A box already said what the field reads (a window that refuses as it is typed into): the
                // field takes it as it shows.
                const std::string told = TypedNumberDroppedKeyRefusal(*edit->NumberField(), edit->GetWindowText());
                const auto asked = answers.Asked();
                const bool shownTold = std::any_of(asked.begin() + static_cast<std::ptrdiff_t>(std::min(boxesBefore, asked.size())),
                                                   asked.end(),
                                                   [&](const auto& q) { return q.text.find(told) != std::string::npos; });
                const bool wrong = field.Empty() || (field.Taken() && !shownTold && (!rule.Taken() || field.value != rule.value));
                if (wrong)
                    faults.push_back(where + " | " + numberfields::EditName(*edit) + " \"" + edit->NumberField()->name +
                                     "\" | typed \"" + text + "\"" + numberfields::AfterName(after) + ": shows \"" +
                                     edit->GetWindowText() + "\" and answers " + Answer(field) + " (the rule: " +
                                     Answer(rule) + ")");
            }
        }
        edit->SetWindowText(before);
        UiThread::Pump();
    }
    return faults;
}

class EveryNumberFieldTypingTest : public EveryKindClientTest {
protected:
    CScriptedAnswerer m_answers;   // boxes a window shows while typed into get their default answer
};

}  // namespace

TEST_F(EveryNumberFieldTypingTest, EveryFieldOfEveryWindowAndBoxAnswersWhatWasTyped)
{
    std::vector<std::string> faults;
    int typed = 0;
    auto visit = [&](everywindow::SURFACE& s) {
        const std::vector<std::string> found = WrongAnswers(s.name, *s.window, *s.wnd, typed, m_answers);
        faults.insert(faults.end(), found.begin(), found.end());
    };
    everywindow::ForEachDescribedKind(*m_client, visit);
    everywindow::ForEachBox(*m_client, visit);
    EXPECT_GT(typed, 10) << "the walk found the windows' number fields";
    EXPECT_TRUE(faults.empty()) << faults.size() << " answers:\n" << everywindow::Lines(faults);
}

TEST_F(EveryNumberFieldTypingTest, EveryFieldOfEverySettingsPageAnswersWhatWasTyped)
{
    std::vector<std::string> faults;
    int typed = 0;
    everywindow::ForEachSettingsPage(*m_client, [&](CSettingsSheet& sheet, everywindow::SURFACE& s) {
        const std::vector<std::string> found = WrongAnswers(s.name, sheet, *s.wnd, typed, m_answers);
        faults.insert(faults.end(), found.begin(), found.end());
    });
    EXPECT_GT(typed, 10) << "the walk found the pages' number fields";
    EXPECT_TRUE(faults.empty()) << faults.size() << " answers:\n" << everywindow::Lines(faults);
}

// The templates' own fields, before a window adds its filters: the digits-only style and the length limits.
TEST_F(EveryNumberFieldTypingTest, EveryFieldOfEveryTemplateAnswersWhatWasTyped)
{
    std::vector<std::string> faults;
    int typed = 0;
    everywindow::ForEachDialogTemplate([&](const DialogTemplate& t, CDialog& dialog) {
        const std::vector<std::string> found = WrongAnswers(std::to_string(t.id) + " " + t.caption, dialog, dialog, typed, m_answers);
        faults.insert(faults.end(), found.begin(), found.end());
    });
    EXPECT_GT(typed, 20) << "the templates' number fields were typed into";
    EXPECT_TRUE(faults.empty()) << faults.size() << " answers:\n" << everywindow::Lines(faults);
}

namespace {

// The first of the texts that the field takes as typed (its filters leave it whole and its range holds
// it): a price typed as a fraction and with separators first, where the C library reads another number.
// The number at the field's decimals, to compare a step's way back with what was typed.
std::string ShownAt(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

bool TypeTakenStart(CWnd& window, CEdit& edit, const QPointer<QWidget>& alive, double& start, std::string& typed)
{
    const NUMBER_FIELD field = *edit.NumberField();
    const bool whole = field.record == NUMBER_RECORD::Int32 || field.decimals <= 0;
    const std::vector<std::string> texts = whole ? std::vector<std::string>{"300", "3"}
                                                 : std::vector<std::string>{"12 1/4", "1,234.25", "12.25", "1/4",
                                                                            "0.25"};
    for (const std::string& text : texts) {
        if (!alive || !numberfields::EnterEmptied(window, edit))
            return false;
        // Key by key, stopping when a key closed the box (a blank may be its window's command).
        for (char c : text) {
            if (!alive || !numberfields::Alive(window))
                return false;
            if (const KeyStroke k = KeyStrokeOfChar(c); k.virtualKey != 0)
                edit.DeliverKeyStroke(k);
            UiThread::Pump();
        }
        if (!alive || !numberfields::Alive(window))
            return false;
        const FIELD_READING read = edit.ReadNumber();
        if (read.Taken()) {
            start = read.value;
            typed = text;
            return true;
        }
    }
    return false;
}

// Presses every spin of the surface up and then down (and down, then up) over each number field typed
// with a number it takes: a spin that steps the field steps it from the number it reads, so it writes a
// number the field takes, in the arrow's direction, and for a price the press back brings the field to
// the number typed. One line per fault.
std::vector<std::string> WrongSteps(const std::string& where, CWnd& window, CWnd& surface, int& stepped)
{
    std::vector<std::string> faults;
    std::vector<CWnd*> spins;
    numberfields::CollectSpins(surface, spins);
    // A key or a press may close the surface (a box whose window takes the blank as a command): the
    // walk stops at the first control gone.
    const QPointer<QWidget> surfaceAlive = surface.GetWidget();
    for (CEdit* edit : NumberFields(surface)) {
        const QPointer<QWidget> alive = edit->GetWidget();
        const std::string before = edit->GetWindowText();
        const int decimals = edit->NumberField()->record == NUMBER_RECORD::Int32 ? 0 : edit->NumberField()->decimals;
        for (CWnd* spin : spins) {
            double start = 0;
            std::string typed;
            if (!surfaceAlive || !TypeTakenStart(window, *edit, alive, start, typed))
                break;
            for (bool upFirst : {true, false}) {
                if (!upFirst && !TypeTakenStart(window, *edit, alive, start, typed))
                    break;
                const std::string shown = edit->GetWindowText();
                numberfields::PressArrow(*spin, upFirst);
                if (!numberfields::Alive(window) || !alive || !surfaceAlive)
                    return faults;
                if (edit->GetWindowText() == shown)
                    break;   // not this field's spin
                ++stepped;
                const std::string name = where + " | " + numberfields::EditName(*edit) + " \"" +
                                         edit->NumberField()->name + "\" | typed \"" + typed + "\", spin " +
                                         std::to_string(spin->GetDlgCtrlID()) + (upFirst ? " up" : " down");
                const FIELD_READING once = edit->ReadNumber();
                if (!once.Taken()) {
                    faults.push_back(name + ": shows \"" + edit->GetWindowText() + "\", which the field refuses");
                    continue;
                }
                if (upFirst ? once.value < start : once.value > start)
                    faults.push_back(name + ": shows \"" + edit->GetWindowText() + "\", the other way from " + typed);
                // A size steps by hundreds and thousands and stops at the window's bounds: only its
                // direction is judged. A price steps by cents, well inside its range from 12.25.
                if (decimals == 0)
                    continue;
                numberfields::PressArrow(*spin, !upFirst);
                if (!numberfields::Alive(window) || !alive || !surfaceAlive)
                    return faults;
                const FIELD_READING back = edit->ReadNumber();
                if (!back.Taken() || ShownAt(back.value, decimals) != ShownAt(start, decimals))
                    faults.push_back(name + " and back: shows \"" + edit->GetWindowText() + "\", not " +
                                     ShownAt(start, decimals));
            }
        }
        if (!alive || !surfaceAlive)
            return faults;
        edit->SetWindowText(before);
        UiThread::Pump();
    }
    return faults;
}

}  // namespace

// Every spin of every window, box and settings page pressed over every number field typed with a number
// it takes: the field steps from the number it reads ("12 1/4" is 12.25, not the 12 the C library reads
// in it), and stepping back returns to it.
TEST_F(EveryNumberFieldTypingTest, EverySpinStepsItsFieldFromTheNumberItReads)
{
    std::vector<std::string> faults;
    int stepped = 0;
    auto visit = [&](everywindow::SURFACE& s) {
        const std::vector<std::string> found = WrongSteps(s.name, *s.window, *s.wnd, stepped);
        faults.insert(faults.end(), found.begin(), found.end());
    };
    everywindow::ForEachDescribedKind(*m_client, visit);
    everywindow::ForEachBox(*m_client, visit);
    everywindow::ForEachSettingsPage(*m_client, [&](CSettingsSheet& sheet, everywindow::SURFACE& s) {
        const std::vector<std::string> found = WrongSteps(s.name, sheet, *s.wnd, stepped);
        faults.insert(faults.end(), found.begin(), found.end());
    });
    EXPECT_GT(stepped, 10) << "the walk found the spins of the number fields";
    EXPECT_TRUE(faults.empty()) << faults.size() << " steps:\n" << everywindow::Lines(faults);
}

namespace {

using namespace OrderEntryIds;
using sessiontest::WaitFor;

// The decimals typed: the digits after the point (or a time's colon).
int TypedDecimals(const std::string& typed)
{
    const size_t dot = typed.find_first_of(".:");
    if (dot == std::string::npos)
        return 0;
    size_t end = dot + 1;
    while (end < typed.size() && std::isdigit(static_cast<unsigned char>(typed[end])))
        ++end;
    return static_cast<int>(end - dot - 1);
}

std::string Printed(double value, int decimals)
{
    if (!std::isfinite(value))
        return "nothing";
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The number the typed text stands for: the field's rule's ("1,000" is 1000), or for an edit of a time
// the plain number typed with its colon as the point (9:45 is 9.45); NAN when there is none.
double TypedNumber(const CEdit& edit, const std::string& typed)
{
    if (const NUMBER_FIELD* field = edit.NumberField()) {
        const FIELD_READING read = ReadNumberField(typed, false, *field);
        return read.Taken() ? read.value : NAN;
    }
    std::string number = typed;
    std::replace(number.begin(), number.end(), ':', '.');
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    return end != number.c_str() && *end == '\0' && std::isfinite(value) ? value : NAN;
}

// What went out carries the typed number: both print the same at the decimals typed.
std::string Judged(const CEdit& edit, const std::string& typed, double sent)
{
    const double number = TypedNumber(edit, typed);
    const int decimals = std::max(TypedDecimals(typed), 2);
    if (std::isnan(number))
        return " went out as " + Printed(sent, decimals) + ", though the field's rule refuses the text";
    return Printed(sent, decimals) == Printed(number, decimals) ? "" : " went out as " + Printed(sent, decimals);
}

class EveryNumberFieldDrivenTest;

// How a number field of a window is driven: the other fields filled as a trader fills them (on a symbol
// of its own, so that rows of earlier cases do not count), the command that takes the field pressed,
// and what went out counted and read back. `count` is what went to the server or into the window's rows
// so far; `value` is the field's number in the first of what went out after `before`. A field of prices
// (`price`) must take 1234.56: a cent price above $1,024 goes out as typed. `plain`, a number the field
// takes, is typed first and must go out, so that a driver that leaves something unfilled (and has every
// text refused for it) shows. A field is found by the template that holds it and its id.
struct FieldDriver {
    UINT templateId;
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
    UINT templateId;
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
        m_orderDesk.SetReportLive(true);   // a two-sided quote moves once both its orders are live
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
        s.layout.trading.lastAccount = "ACC1";
        s.layout.orderConfirms = 0;
        s.layout.maxBaskets = 100000000;
        s.layout.basketRoundLot = 100;
        s.orderDefaults.defaultLotSize = 100;
        s.orderDefaults.orderEntryClearBox = 0;
        s.layout.market.pricePrecision = 2;
        s.basket = SETTINGS_FLAGS{};   // a basket window stays open when its rows are sent
        Seed("IBM");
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
    std::vector<CMsgCancelReplace> Replaces() const { return Sent<CMsgCancelReplace>(CONNECTION_ORDER, M_CANCEL_REPLACE); }
    std::vector<CMsgExecution> Executions() const { return Sent<CMsgExecution>(CONNECTION_ORDER, M_EXECUTION); }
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
    // The server quotes the symbol as Seed does (bid 10.00, ask 10.01) to a window that subscribes.
    void QuoteAt10(const std::string& symbol)
    {
        CLoopbackBasketDesk::SYMBOL data;
        data.bid = 10.0f;
        data.ask = 10.01f;
        data.last = 10.0f;
        data.lastShares = 100;
        m_symbolDesk.SetSymbol(symbol, data);
    }
    Client& Session() { return *m_client; }
    size_t Boxes() const { return m_answers.Asked().size(); }
    std::string LastBox() const { return m_answers.Asked().empty() ? std::string() : m_answers.Asked().back().text; }

    // Fills the window, types `text` into the field, does what `after` says and presses the field's
    // command: "" when what went out carries the typed number, or when it was refused on screen with
    // nothing out (unless it must go out); else what went wrong.
    std::string DriveOnce(const FieldDriver& driver, CBaseDlg& window, CEdit& edit, const std::string& text,
                          AFTER after, bool mustGoOut);

    CLoopbackOrderDesk m_orderDesk;
    CLoopbackBasketDesk m_symbolDesk;
    CScriptedAnswerer m_answers;
    int m_symbols = 0;
    std::vector<int32_t> m_startsHeld;   // the dispersion rows' starts before a case
    CTwoSidedEntry* m_twoSided = nullptr;   // the two-sided page of the case being driven
};

std::string EveryNumberFieldDrivenTest::DriveOnce(const FieldDriver& driver, CBaseDlg& window, CEdit& edit,
                                                  const std::string& text, AFTER after, bool mustGoOut)
{
    const std::string symbol = NextSymbol();
    try {
        driver.fill(*this, window, edit, symbol);
    } catch (const std::bad_cast&) {
        return ": the driver of template " + std::to_string(driver.templateId) + " does not fit this window";
    }
    // A time's colon, which an injected key cannot type, goes in as pasted between the typed digits.
    const size_t colon = text.find(':');
    if (!numberfields::TypeAfresh(window, edit, text.substr(0, colon)))
        return ": the window closed on a key";
    if (colon != std::string::npos) {
        edit.ReplaceSel(":");
        numberfields::Type(edit, text.substr(colon + 1));
        UiThread::Pump();
    }
    if (!numberfields::LeaveAndComeBack(window, edit, after))
        return ": the window closed as the field was left";
    const size_t before = driver.count(*this, window, symbol);
    const size_t asked = Boxes();
    // The command of the field's own panel (a window may show several alike).
    CWnd* panel = edit.GetParent() ? edit.GetParent() : &window;
    auto* command = dynamic_cast<CButton*>(panel->GetDlgItem(static_cast<int>(driver.command)));
    if (!command || !command->IsWindowEnabled())
        return ": its command " + std::to_string(driver.command) + " is not there";
    command->Click();
    WaitFor([&] { return driver.count(*this, window, symbol) > before || Boxes() > asked; }, 10000);
    if (driver.count(*this, window, symbol) > before)
        return Judged(edit, text, driver.value(*this, window, driver.field, symbol, before));
    if (Boxes() == asked)
        return ": neither sent nor refused on screen";
    return mustGoOut ? " refused: \"" + LastBox() + "\"" : "";
}

double OrderNumber(const CMsgOrder& order, UINT field);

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
    // A limit order; a stop limit for the stop's field, its stop a little under its limit.
    w.SetOrderType(field == kStopPrice ? ORDER_TYPE_STOP_LIMIT : ORDER_TYPE_LIMIT);
    w.SetTimeInForce(DEST_ARCA, TIF_DAY);
    w.SetSide(FALSE);
    w.SetShares(200);
    w.SetPrices(20.0f, field == kStopPrice ? 19.5f : 0);
    w.SetDlgItemText(static_cast<int>(kReserve), "0");
    // A ladder of one more order a cent up, so that both the count and the step show in what goes out.
    w.SetDlgItemText(static_cast<int>(kScaleCount), field == kScaleDifference ? "1" : "0");
    w.SetDlgItemText(static_cast<int>(kScaleDifference), field == kScaleCount ? "0.01" : "0");
}

double OrderEntryValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT field, const std::string&, size_t before)
{
    const CMsgOrder first = t.OrderAfter(before);
    if (field == kSize || field == kReserve || field == kLimitPrice || field == kStopPrice)
        return OrderNumber(first, field);
    if (field == kScaleCount) {
        // The ladder's orders after the first, once no more has come for half a second: a fixed wait read
        // a short ladder on a loaded machine.
        size_t seen = t.Orders().size();
        auto since = std::chrono::steady_clock::now();
        WaitFor([&] {
            const auto now = std::chrono::steady_clock::now();
            if (t.Orders().size() != seen)
                seen = t.Orders().size(), since = now;
            return now - since >= std::chrono::milliseconds(500);
        });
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
        // A SELL limit on ARCA, DAY (the limit price stays open for the field driven after this one).
        SelectData(w, CTrailingStopsDlg::kSide, 2);
        w.OnOrderSideChanged();
        SelectData(w, CTrailingStopsDlg::kDestination, 8);
        w.OnDestinationChanged();
        SelectData(w, CTrailingStopsDlg::kType, 2);
        w.OnOrderTypeChanged();
        if (field != CTrailingStopsDlg::kLimit)
            w.SetDlgItemText(static_cast<int>(CTrailingStopsDlg::kLimit), "19.50");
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
    if (field == CTrailingStopsDlg::kLimit)
        return stop.order.price;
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

// A working basket order of its own in the index arbitrage window (or the separate Replace window, which
// lists the same working orders), to be replaced at the bid (10) plus the adjustment.
void FillReplace(EveryNumberFieldDrivenTest& t, CBaseDlg& window, CEdit& edit, const std::string& symbol)
{
    t.SeedSymbol(symbol);
    t.QuoteAt10(symbol);
    // The Replace window works on the index arbitrage window's orders: that window is open behind it.
    if (!dynamic_cast<CIndexArbDlg*>(&window) && !t.Session().FindDialog(WT_INDEX_ARB)) {
        WINDOW_SETTINGS record;
        record.windowId = WT_INDEX_ARB;
        t.Session().CreateDialog(record, FALSE);
    }
    auto* arb = dynamic_cast<CIndexArbDlg*>(&window);
    if (!arb)
        arb = dynamic_cast<CIndexArbDlg*>(t.Session().FindDialog(WT_INDEX_ARB));
    const size_t pending = arb ? arb->Book().Pending().Count() : 0;
    const size_t sent = t.Orders().size();
    auto order = sessiontest::DayOrder(symbol.c_str(), 1, 100);
    SetField(order->basketId, "NFX");
    SetField(order->waveId, "093015250B1");
    t.Session().SendOrder(std::move(order));
    WaitFor([&] { return (!arb || arb->Book().Pending().Count() > pending) && t.Orders().size() > sent; });
    UiThread::Pump();
    CWnd& panel = *edit.GetParent();
    // A replacement goes out once its old order's cancel is confirmed, which needs the server's order id:
    // the case waits for the order's acknowledgement in the list the panel replaces from.
    if (auto* controls = dynamic_cast<CReplaceControlsDlg*>(&panel))
        if (CIndexArbPendingList* list = controls->GetPendingList(); list && list->TypedStore())
            WaitFor([&] {
                bool acknowledged = false;
                std::lock_guard hold(list->m_Items.Lock());
                list->TypedStore()->ForEach([&](const std::string&, CIndexArbListItem& item) {
                    acknowledged = acknowledged || (item.m_strSymbol == symbol && item.m_nOrderId != 0);
                });
                return acknowledged;
            });
    dynamic_cast<CComboBox*>(panel.GetDlgItem(static_cast<int>(CReplaceControlsDlg::kMethod)))->SetCurSel(kMethodBid);
    panel.SetDlgItemText(static_cast<int>(CReplaceControlsDlg::kPriceAdj), "0");
}

// The replacement of the case's own order (Replace All replaces the working orders of earlier cases too).
double ReplaceValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT, const std::string& symbol, size_t before)
{
    double price = NAN;
    WaitFor([&] {
        const std::vector<CMsgOrder> sent = t.Orders();
        for (size_t i = before; i < sent.size(); ++i)
            if (std::string(sent[i].Symbol()) == symbol)
                return price = static_cast<double>(sent[i].price) - 10.0, true;
        return false;
    });
    return price;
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

// A limit BUY of 100 at 20 of the symbol, typed into the single order line.
void FillSingleOrder(EveryNumberFieldDrivenTest& t, CBaseDlg& window, CEdit&, const std::string& symbol)
{
    t.SeedSymbol(symbol);
    // The side is typed: its filter writes the side's word for the letter.
    if (auto* side = dynamic_cast<CEdit*>(window.GetDlgItem(1332))) {
        side->SetFocus();
        side->SetWindowText("");
        numberfields::Type(*side, "B");
    }
    window.SetDlgItemText(1000, symbol);
    window.SetDlgItemText(1056, "100");
    window.SetDlgItemText(1333, "20");
}

double SingleOrderValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT field, const std::string&, size_t before)
{
    const CMsgOrder order = t.OrderAfter(before);
    return field == 1056 ? order.quantity : static_cast<double>(order.price);
}

std::vector<CMsgExecution> DummyTrades(const EveryNumberFieldDrivenTest& t);

// A dummy trade of 100 at 20 of the symbol on the first side and account, assigned to no basket.
void FillDummyTrade(EveryNumberFieldDrivenTest&, CBaseDlg& window, CEdit&, const std::string& symbol)
{
    window.CheckDlgButton(static_cast<int>(DummyTradeIds::kAssign), BST_UNCHECKED);
    for (UINT id : {DummyTradeIds::kSide, DummyTradeIds::kAccount})
        if (auto* combo = dynamic_cast<CComboBox*>(window.GetDlgItem(static_cast<int>(id))); combo && combo->GetCount() > 0)
            combo->SetCurSel(0);
    window.SetDlgItemText(1000, symbol);
    window.SetDlgItemText(1056, "100");
    window.SetDlgItemText(1055, "20");
}

size_t DummyTradeCount(EveryNumberFieldDrivenTest& t, CBaseDlg&, const std::string&) { return DummyTrades(t).size(); }

double DummyTradeValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT field, const std::string&, size_t before)
{
    const std::vector<CMsgExecution> sent = DummyTrades(t);
    if (sent.size() <= before)
        return NAN;
    return field == 1056 ? sent[before].quantity : static_cast<double>(sent[before].price);
}

// A limit BUY of 200 at 20 with no reserve, from the Level 2 window's click entry.
void FillClickEntry(EveryNumberFieldDrivenTest&, CBaseDlg&, CEdit& edit, const std::string&)
{
    CWnd& entry = *edit.GetParent();
    auto* type = dynamic_cast<CComboBox*>(entry.GetDlgItem(1413));
    if (type && type->GetCurSel() != type->FindStringExact(-1, "Limit")) {
        type->SetCurSel(type->FindStringExact(-1, "Limit"));
        entry.SendMessage(WM_COMMAND, MAKEWPARAM(1413u, static_cast<WORD>(CBN_SELCHANGE)), 0);
    }
    if (auto* duration = dynamic_cast<CComboBox*>(entry.GetDlgItem(1415)); duration && duration->GetCurSel() < 0) {
        duration->SetCurSel(std::max(duration->FindStringExact(-1, "DAY"), 0));
        entry.SendMessage(WM_COMMAND, MAKEWPARAM(1415u, static_cast<WORD>(CBN_SELCHANGE)), 0);
    }
    entry.SetDlgItemText(1055, "20");
    entry.SetDlgItemText(1056, "200");
    entry.SetDlgItemText(1411, "");
}

// The field's number in an order: its size, its price, or its reserve (the shares it does not show).
double OrderNumber(const CMsgOrder& order, UINT field)
{
    switch (field) {
    case 1056:
    case 1450:
    case 1496: return order.quantity;
    case 1411: return order.reserveFlag ? order.quantity - order.displaySize : 0;
    case 1059: return static_cast<double>(order.stopPrice);
    default: return static_cast<double>(order.price);
    }
}

double FirstOrderValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT field, const std::string&, size_t before)
{
    return OrderNumber(t.OrderAfter(before), field);
}

// A stop-market BUY of 200 with its stop at 15, from the Level 2 window's stop box (IBM closes at 10).
void FillStopBox(EveryNumberFieldDrivenTest&, CBaseDlg&, CEdit& edit, const std::string&)
{
    CWnd& box = *edit.GetParent();
    box.SetDlgItemText(1059, "15");
    box.SetDlgItemText(1496, "200");
}

// A two-sided quote of 100 shares, bid 19.50 and offered at 2,000 (above any bid typed), from the Level 2
// window's page; the quote of the case before is cancelled first.
void FillTwoSided(EveryNumberFieldDrivenTest& t, CBaseDlg&, CEdit& edit, const std::string&)
{
    auto& page = dynamic_cast<CTwoSidedEntry&>(*edit.GetParent());
    t.m_twoSided = &page;
    // The quote an earlier case left up is cancelled and its cancels confirmed: Submit sends nothing while
    // a quote is up.
    std::pair<int, int> cancelled{0, 0};
    WaitFor([&] {
        const CTwoSidedState s = page.GetState();
        const std::pair<int, int> up{s.bid.serverId, s.offer.serverId};
        if (up != std::pair<int, int>{0, 0} && up != cancelled) {
            page.OnCancelAll();
            cancelled = up;
        }
        return up == std::pair<int, int>{0, 0};
    });
    UiThread::Pump();
    page.SetDlgItemText(1443, "19.5");
    page.SetDlgItemText(1056, "2000");
    page.SetDlgItemText(1447, "0.01");
    page.SetDlgItemText(1450, "100");
}

// A live two-sided quote (as FillTwoSided), to be moved up by the increment typed.
void FillTwoSidedLive(EveryNumberFieldDrivenTest& t, CBaseDlg& window, CEdit& edit, const std::string& symbol)
{
    FillTwoSided(t, window, edit, symbol);
    auto& page = dynamic_cast<CTwoSidedEntry&>(*edit.GetParent());
    page.OnSubmit();
    WaitFor([&] {
        UiThread::Pump();
        const CTwoSidedState s = page.GetState();
        return s.bid.serverId != 0 && s.offer.serverId != 0 && s.bid.acknowledged && s.offer.acknowledged;
    });
}

size_t ReplacesSent(EveryNumberFieldDrivenTest& t, CBaseDlg&, const std::string&) { return t.Replaces().size(); }

// The bid's move: its replacement's price above the 19.50 it was quoted at.
double IncrementValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT, const std::string&, size_t before)
{
    WaitFor([&] { return t.Replaces().size() > before; });
    const std::vector<CMsgCancelReplace> sent = t.Replaces();
    return sent.size() > before ? static_cast<double>(sent[before].price) - 19.5 : NAN;
}

double TwoSidedValue(EveryNumberFieldDrivenTest& t, CBaseDlg&, UINT field, const std::string&, size_t before)
{
    // The bid goes first, the offer second.
    const double value = OrderNumber(t.OrderAfter(before, field == 1056 ? 1 : 0), field == 1056 ? 1055 : field);
    // The quote stays working: its acknowledgements are waited for, so that the next case's Cancel All
    // finds both orders (one still on its way would make the next Submit a quote already up).
    if (t.m_twoSided)
        WaitFor([&] {
            const CTwoSidedState s = t.m_twoSided->GetState();
            return s.bid.serverId != 0 && s.offer.serverId != 0;
        });
    return value;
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
        {WT_ORDER_ENTRY, kReserve, false, "100", kSubmit, FillOrderEntry, OrdersSent, OrderEntryValue},
        {WT_ORDER_ENTRY, kLimitPrice, true, "20.5", kSubmit, FillOrderEntry, OrdersSent, OrderEntryValue},
        {WT_ORDER_ENTRY, kStopPrice, false, "19.25", kSubmit, FillOrderEntry, OrdersSent, OrderEntryValue},
        {WT_ORDER_ENTRY, kScaleDifference, true, "0.05", kSubmit, FillOrderEntry, OrdersSent, OrderEntryValue},
        {WT_SINGLE_ORDER_ENTRY, 1056, false, "300", IDOK, FillSingleOrder, OrdersSent, SingleOrderValue},
        {WT_SINGLE_ORDER_ENTRY, 1333, true, "20.5", IDOK, FillSingleOrder, OrdersSent, SingleOrderValue},
        {WT_DUMMY_TRADES, 1056, false, "300", 1247, FillDummyTrade, DummyTradeCount, DummyTradeValue},
        {WT_DUMMY_TRADES, 1055, true, "20.5", 1247, FillDummyTrade, DummyTradeCount, DummyTradeValue},
        {219, 1056, false, "300", 1118, FillClickEntry, OrdersSent, FirstOrderValue},
        {219, 1055, true, "20.5", 1118, FillClickEntry, OrdersSent, FirstOrderValue},
        {219, 1411, false, "100", 1118, FillClickEntry, OrdersSent, FirstOrderValue},
        {225, 1443, true, "19.25", 32943, FillTwoSided, OrdersSent, TwoSidedValue},
        {225, 1056, true, "20.75", 32943, FillTwoSided, OrdersSent, TwoSidedValue},
        {225, 1450, false, "200", 32943, FillTwoSided, OrdersSent, TwoSidedValue},
        {225, 1447, true, "0.05", 32935, FillTwoSidedLive, ReplacesSent, IncrementValue},
        {252, 1059, false, "12.5", IDOK, FillStopBox, OrdersSent, FirstOrderValue},
        {252, 1496, false, "300", IDOK, FillStopBox, OrdersSent, FirstOrderValue},
        {WT_BASKET_ORDER, BO::kQuantity, false, "7", BO::kSend, FillBasketOrder, OrdersSent, BasketOrderValue},
        {WT_BASKET_ORDER, BO::kPriceAdjust, true, "0.05", BO::kSend, FillBasketOrder, OrdersSent, BasketOrderValue},
        {171, CustOrderIds::kBaskets, false, "2", CustOrderIds::kSend, FillCustomOrder, OrdersSent, CustomOrderValue},
        {207, RC::kPriceAdj, true, "0.05", RC::kReplaceAll, FillReplace, OrdersSent, ReplaceValue},
        {WT_BASKET_ENTRY, 1056, false, "300", 1054, FillBasketEntry, OrdersSent, BasketEntryValue},
        {WT_PRICE_ALERTS, PA::kBelowEdit, true, "12.5", PA::kAdd, FillPriceAlert, AlertRows, PriceAlertValue},
        {WT_PRICE_ALERTS, PA::kAboveEdit, true, "12.5", PA::kAdd, FillPriceAlert, AlertRows, PriceAlertValue},
        {WT_TRAILING_STOPS, TS::kTrailEdit, true, "0.25", TS::kAdd, FillTrailingStop, TrailingStopCount,
         TrailingStopValue},
        {WT_TRAILING_STOPS, TS::kSize, false, "300", TS::kAttach, FillTrailingStop, TrailingStopCount,
         TrailingStopValue},
        {WT_TRAILING_STOPS, TS::kReserve, false, "100", TS::kAttach, FillTrailingStop, TrailingStopCount,
         TrailingStopValue},
        {WT_TRAILING_STOPS, TS::kLimit, true, "20.5", TS::kAttach, FillTrailingStop, TrailingStopCount,
         TrailingStopValue},
        {WT_DISPERSION, DS::kStart, false, "9:45", DS::kAdd, FillDispersion, DispersionRows, DispersionValue},
        {WT_DISPERSION, DS::kEnd, false, "10:30", DS::kAdd, FillDispersion, DispersionRows, DispersionValue},
        {WT_DISPERSION, DS::kPercent, false, "12", DS::kAdd, FillDispersion, DispersionRows, DispersionValue},
    };
    return drivers;
}

const Unsent kUnsent[] = {
    {WT_BASKET_ENTRY, 1591, "the price adjustment box, a running amount with no command: each keystroke's value "
                            "reaches the selected rows as it is typed and the box shows what they carry"},
};

const FieldDriver* FindDriver(UINT templateId, UINT field)
{
    for (const FieldDriver& d : Drivers())
        if (d.templateId == templateId && d.field == field)
            return &d;
    return nullptr;
}

const Unsent* FindUnsent(UINT templateId, UINT field)
{
    for (const Unsent& u : kUnsent)
        if (u.templateId == templateId && u.field == field)
            return &u;
    return nullptr;
}

// The edit of the template and id under `surface`, null when there is none.
CEdit* FindEdit(CWnd& surface, UINT templateId, int id)
{
    std::vector<CEdit*> edits;
    numberfields::CollectEdits(surface, edits);
    if (auto* self = dynamic_cast<CDialog*>(&surface); self && self->GetTemplateId() == templateId)
        if (auto* edit = dynamic_cast<CEdit*>(surface.GetDlgItem(id)))
            return edit;
    for (CEdit* edit : edits)
        if (edit->GetDlgCtrlID() == id && numberfields::TemplateOf(*edit) == templateId)
            return edit;
    return nullptr;
}

// Numbers a field holds, as a trader types them: a cent and the field's smallest step, a price with its
// thousands comma, one below the field's largest and its largest.
std::vector<std::string> ValidTexts(const NUMBER_FIELD& field)
{
    const auto whole = [](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", value);
        return std::string(text);
    };
    std::vector<std::string> texts;
    if (field.decimals > 0) {
        texts.push_back("0.01");
        if (field.decimals > 2)
            texts.push_back("0." + std::string(static_cast<size_t>(field.decimals - 1), '0') + "1");
        texts.push_back("1,234.50");
    } else {
        texts.push_back("1");
    }
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [&](const std::string& t) { return ReadNumberField(t, false, field).value < field.minimum; }),
                texts.end());
    if (field.maximum >= 2) {
        texts.push_back(whole(field.maximum - 1));
        texts.push_back(whole(field.maximum));
    }
    return texts;
}

// Every number field of the surface, and each edit of a time a driver types (a time is no number field),
// driven with its plain number, a cent price above $1,024 when it takes prices, the numbers it holds
// (ValidTexts) each followed by Tab away and back, and the wild texts each followed by each of nothing, Tab
// away and back and a click away and back.
void DriveSurface(EveryNumberFieldDrivenTest& t, const everywindow::SURFACE& s, std::vector<std::string>& faults,
                  std::set<std::pair<UINT, int>>& driven)
{
    std::vector<std::pair<UINT, int>> fields;
    for (CEdit* edit : numberfields::DigitEdits(*s.wnd)) {
        const UINT templateId = numberfields::TemplateOf(*edit);
        const UINT id = static_cast<UINT>(edit->GetDlgCtrlID());
        if (edit->NumberField() || FindDriver(templateId, id))
            fields.push_back({templateId, edit->GetDlgCtrlID()});
    }
    for (const auto& [templateId, id] : fields) {
        if (!driven.insert({templateId, id}).second)
            continue;   // driven on a surface before
        const std::string where = s.name + " | template " + std::to_string(templateId) + " edit " + std::to_string(id);
        if (FindUnsent(templateId, static_cast<UINT>(id)))
            continue;
        const FieldDriver* driver = FindDriver(templateId, static_cast<UINT>(id));
        if (!driver) {
            faults.push_back(where + " | no driver presses a command that takes it");
            continue;
        }
        std::vector<std::pair<std::string, AFTER>> cases = {{driver->plain, AFTER::Nothing}};
        if (driver->price)
            cases.push_back({"1234.56", AFTER::Nothing});
        if (CEdit* edit = FindEdit(*s.wnd, templateId, id); edit && edit->NumberField())
            for (const std::string& text : ValidTexts(*edit->NumberField()))
                cases.push_back({text, AFTER::TabAwayAndBack});
        for (const std::string& text : TypedTexts())
            for (AFTER after : kAfters)
                cases.push_back({text, after});
        for (const auto& [text, after] : cases) {
            CWnd* surface = s.Again();
            CEdit* edit = surface ? FindEdit(*surface, templateId, id) : nullptr;
            if (!edit || !edit->IsWindowEnabled()) {
                faults.push_back(where + " | typed \"" + text + "\": the field is gone");
                break;
            }
            // The plain number and, in a field of prices, 1234.56 and "1,234.50" must go out; the other
            // numbers the field holds go out as typed or are refused on screen by the command's own rules
            // (a bid above the offer, a stop on the wrong side of the close).
            const bool mustGoOut = text == driver->plain || text == "1234.56" || (driver->price && text == "1,234.50");
            const std::string fault = t.DriveOnce(*driver, *s.window, *edit, text, after, mustGoOut);
            if (!fault.empty())
                faults.push_back(where + " \"" + (edit->NumberField() ? edit->NumberField()->name : std::string()) +
                                 "\" | typed \"" + text + "\"" + numberfields::AfterName(after) + fault);
            if (!CBaseDlg::IsLiveObject(s.window) || !s.window->IsWindow()) {
                faults.push_back(where + " | the window closed");
                return;
            }
        }
    }
}

std::vector<CMsgExecution> DummyTrades(const EveryNumberFieldDrivenTest& t) { return t.Executions(); }

}  // namespace

TEST_F(EveryNumberFieldDrivenTest, EveryNumberFieldSendsTheTypedNumberOrRefusesItOnScreen)
{
    std::vector<std::string> faults;
    std::set<std::pair<UINT, int>> driven;
    auto visit = [&](everywindow::SURFACE& s) { DriveSurface(*this, s, faults, driven); };
    everywindow::ForEachDescribedKind(*m_client, visit);
    everywindow::ForEachBox(*m_client, visit);
    std::string fields;   // the fields driven, named in a failure
    for (const auto& [templateId, id] : driven)
        fields += " " + std::to_string(templateId) + "/" + std::to_string(id);
    EXPECT_GT(driven.size(), 8u) << "the walk found the windows' number fields";
    EXPECT_TRUE(faults.empty()) << faults.size() << " number fields (of" << fields << "):\n" << everywindow::Lines(faults);
}

namespace {

std::vector<std::string> FileLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A number field of a settings page.
struct PAGE_FIELD {
    int page;
    UINT templateId;
    int id;
    std::string name;
    std::string plain;   // a number it takes beside the one it shows
};

// A number beside the one the field shows, inside its range: what it shows plus one (or minus one at the
// top of the range), so that the page's other rules (a lot size within the largest lot) still hold.
std::string PlainBeside(const CEdit& edit)
{
    const NUMBER_FIELD& field = *edit.NumberField();
    const FIELD_READING shown = edit.ReadNumber();
    double value = shown.Taken() ? shown.value + 1 : 7;
    if (value > field.maximum)
        value -= 2;
    if (value < field.minimum)
        value = field.minimum;
    return Printed(value, 0);
}

// Number fields of a settings page that the sheet's OK does not store, each with what does.
const struct {
    UINT templateId;
    int id;
    const char* reason;
} kNotStoredByOk[] = {
    {440, 2102, "the trader key's Size: Save Key writes it into the key being edited (its refusals of a size "
                "nobody typed are tested with the page's state), and the sheet's OK stores the keys only"},
    {440, 2109, "the trader key's Custom offset: Save Key writes it into the key's code, as the Size"},
};

}  // namespace

// Every number field of every settings page typed into as above, then the sheet's OK: the profile the
// Settings command stores holds the typed number, or the refusal is on screen and the sheet stays up.
TEST_F(EveryNumberFieldDrivenTest, EverySettingsFieldStoresTheTypedNumberOrRefusesItOnScreen)
{
    const std::string path = m_client->GetProfilePath();
    ASSERT_FALSE(path.empty());
    std::vector<PAGE_FIELD> fields;
    everywindow::ForEachSettingsPage(*m_client, [&](CSettingsSheet& sheet, everywindow::SURFACE& s) {
        for (CEdit* edit : NumberFields(*s.wnd))
            fields.push_back({sheet.GetActiveIndex(), numberfields::TemplateOf(*edit), edit->GetDlgCtrlID(),
                              edit->NumberField()->name, PlainBeside(*edit)});
    });
    ASSERT_GT(fields.size(), 10u) << "the walk found the pages' number fields";
    // Runs the sheet: `drive` sees it up, and says whether it pressed an OK that ended it.
    auto runSheet = [&](const std::function<bool(CSettingsSheet&)>& drive) {
        bool ended = false;
        CDialog::SetModalHook([&](CDialog& dialog) {
            if (auto* sheet = dynamic_cast<CSettingsSheet*>(&dialog))
                ended = drive(*sheet);
        });
        m_client->ShowSettings();
        CDialog::SetModalHook(nullptr);
        return ended;
    };
    auto pressOk = [&](CSettingsSheet& sheet) {
        const size_t asked = Boxes();
        if (auto* ok = dynamic_cast<CButton*>(sheet.GetDlgItem(IDOK)))
            ok->Click();
        else
            sheet.SendMessage(WM_COMMAND, IDOK, 0);
        UiThread::Pump();
        return Boxes() == asked;   // no refusal: the sheet took it and ended
    };
    // The profile as the sheet stores it, before the cases.
    runSheet(pressOk);

    std::vector<std::string> faults;
    for (const PAGE_FIELD& f : fields) {
        if (std::any_of(std::begin(kNotStoredByOk), std::end(kNotStoredByOk),
                        [&](const auto& n) { return n.templateId == f.templateId && n.id == f.id; }))
            continue;
        const std::string where = "settings | " + std::to_string(f.templateId) + " edit " + std::to_string(f.id) +
                                  " \"" + f.name + "\"";
        std::vector<std::pair<std::string, AFTER>> cases = {{f.plain, AFTER::Nothing}};
        for (const std::string& text : TypedTexts())
            for (AFTER after : kAfters)
                cases.push_back({text, after});
        double lastStored = NAN;   // the number the field's last taken case stored
        for (size_t next = 0; next < cases.size();) {
            const std::vector<std::string> before = FileLines(path);
            double expected = NAN;
            std::string typed;
            const size_t first = next;
            const bool stored = runSheet([&](CSettingsSheet& sheet) {
                sheet.SetActivePage(f.page);
                UiThread::Pump();
                for (; next < cases.size(); ++next) {
                    const auto& [text, after] = cases[next];
                    CEdit* edit = FindEdit(sheet, f.templateId, f.id);
                    if (!edit) {
                        faults.push_back(where + " | typed \"" + text + "\": the field is gone");
                        next = cases.size();
                        return false;
                    }
                    if (!numberfields::TypeAfresh(sheet, *edit, text) ||
                        !numberfields::LeaveAndComeBack(sheet, *edit, after))
                        return false;
                    expected = TypedNumber(*edit, text);
                    typed = "\"" + text + "\"" + numberfields::AfterName(after);
                    if (pressOk(sheet)) {
                        ++next;
                        return true;
                    }
                    if (next == 0)
                        faults.push_back(where + " | typed \"" + text + "\" refused: \"" + LastBox() + "\"");
                }
                return false;
            });
            if (next == first)
                break;   // nothing could be typed: said above
            if (!stored)
                continue;
            // The sheet took the last case typed: what it stored must be that number.
            std::vector<std::string> changed;
            for (const std::string& line : FileLines(path))
                if (std::find(before.begin(), before.end(), line) == before.end())
                    changed.push_back(line);
            const int decimals = TypedDecimals(typed);
            if (std::isnan(expected)) {
                faults.push_back(where + " | typed " + typed + ": taken with no refusal on screen, though the "
                                 "field's rule refuses the text" + (changed.empty() ? "" : "; stored " + changed[0]));
                continue;
            }
            // A number the field stored before stays as it was: nothing changes.
            bool found = changed.empty() && Printed(lastStored, decimals) == Printed(expected, decimals);
            lastStored = expected;
            for (const std::string& line : changed) {
                const size_t equals = line.find('=');
                char* end = nullptr;
                const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
                const double number = std::strtod(value.c_str(), &end);
                if (end != value.c_str() && Printed(number, decimals) == Printed(expected, decimals))
                    found = true;
            }
            if (!found)
                faults.push_back(where + " | typed " + typed + ": stored " +
                                 (changed.empty() ? std::string("nothing") : changed[0]) + " for " +
                                 Printed(expected, decimals));
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " settings fields:\n" << everywindow::Lines(faults);
}

namespace {

// Delete as the display delivers it (its key code and the DEL it "types"), with the cursor at the end of
// the text: nothing after it to delete.
void PressDeleteAtEnd(CEdit& edit)
{
    const int end = static_cast<int>(edit.GetWindowText().size());
    edit.SetSel(end, end);
    constexpr unsigned kX11Delete = 119;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Delete, Qt::NoModifier, kX11Delete, 0, 0, QString(QChar(0x7F)));
        QApplication::sendEvent(edit.GetWidget(), &key);
    }
    UiThread::Pump();
}

// The field typed with a character it refuses inside its plain number ("3x00" shows "300"), Delete where
// nothing is deleted, then its command: "" when the command was refused in a box that names the field,
// says a character typed there was not taken and what the field reads, with nothing out, and the same
// command pressed again sent what the field shows; else what went wrong.
std::string DriveDroppedKey(EveryNumberFieldDrivenTest& t, const FieldDriver& driver, CBaseDlg& window, CEdit& edit,
                            std::vector<std::string>& marked)
{
    const std::string symbol = t.NextSymbol();
    try {
        driver.fill(t, window, edit, symbol);
    } catch (const std::bad_cast&) {
        return ": the driver of template " + std::to_string(driver.templateId) + " does not fit this window";
    }
    // The first of these the field keeps out on screen with its mark: its plain number typed with it inside
// shows plain.
    const std::string plain = driver.plain;
    std::string typed;
    for (const char refused : {'e', 'x', ',', '.', '-', ' '}) {
        typed = plain.substr(0, 1) + refused + plain.substr(1);
        if (!numberfields::TypeAfresh(window, edit, typed))
            return ": the window closed on a key";
        if (edit.GetWindowText() == plain && edit.IsTypingRefused())
            break;
        typed.clear();
    }
    if (typed.empty())
        return "";   // the field shows every character typed: its rule judges the text (the walks above)
    marked.push_back(std::to_string(driver.templateId) + "/" + std::to_string(driver.field) + " \"" + typed + "\"");
    PressDeleteAtEnd(edit);
    const std::string shown = edit.GetWindowText();
    if (shown != plain)
        return " (typed \"" + typed + "\"): Delete with nothing after the cursor made it \"" + shown + "\"";
    CWnd* panel = edit.GetParent() ? edit.GetParent() : &window;
    auto press = [&]() -> std::string {
        auto* command = dynamic_cast<CButton*>(panel->GetDlgItem(static_cast<int>(driver.command)));
        if (!command || !command->IsWindowEnabled())
            return "its command " + std::to_string(driver.command) + " is not there";
        command->Click();
        return "";
    };
    size_t before = driver.count(t, window, symbol);
    size_t asked = t.Boxes();
    if (std::string missing = press(); !missing.empty())
        return ": " + missing;
    WaitFor([&] { return driver.count(t, window, symbol) > before || t.Boxes() > asked; }, 10000);
    const std::string where = " (typed \"" + typed + "\", Delete; shows \"" + shown + "\")";
    if (driver.count(t, window, symbol) > before)
        return where + ": went out with no word of the character not taken";
    if (t.Boxes() == asked)
        return where + ": neither sent nor refused on screen";
    const std::string box = t.LastBox();
    const std::string said = "A character typed into " + edit.NumberField()->name + " was not taken";
    if (box.find(said) == std::string::npos || box.find("\"" + shown + "\"") == std::string::npos)
        return where + ": refused with \"" + box + "\"";
    if (edit.GetWindowText() != shown)
        return where + ": the refusal rewrote the field to \"" + edit.GetWindowText() + "\"";
    before = driver.count(t, window, symbol);
    asked = t.Boxes();
    if (std::string missing = press(); !missing.empty())
        return where + ", again: " + missing;
    WaitFor([&] { return driver.count(t, window, symbol) > before || t.Boxes() > asked; }, 10000);
    if (driver.count(t, window, symbol) > before) {
        const std::string fault = Judged(edit, shown, driver.value(t, window, driver.field, symbol, before));
        return fault.empty() ? "" : where + ", pressed again:" + fault;
    }
    return where + ", pressed again: refused with \"" + t.LastBox() + "\"";
}

}  // namespace

// Fields whose Delete is a command of their window, with it.
const Unsent kDeleteIsACommand[] = {
    {252, 1059, "the stop box writes \"0\" into its Stop Price on Delete"},
    {252, 1495, "the stop box writes \"0\" into its Limit Price on Delete"},
};

// Every driven number field of every window and box: a character the field refuses, Delete with nothing to
// delete, the command: refused with the field's name, the character not taken and what it reads; the same
// command again sends what the field shows.
TEST_F(EveryNumberFieldDrivenTest, EveryNumberFieldSaysItDroppedACharacterAndThenTakesWhatItShows)
{
    std::vector<std::string> faults, marked;
    std::set<std::pair<UINT, int>> driven;
    auto visit = [&](everywindow::SURFACE& s) {
        std::vector<std::pair<UINT, int>> fields;
        for (CEdit* edit : numberfields::DigitEdits(*s.wnd))
            if (edit->NumberField() && FindDriver(numberfields::TemplateOf(*edit), static_cast<UINT>(edit->GetDlgCtrlID())))
                fields.push_back({numberfields::TemplateOf(*edit), edit->GetDlgCtrlID()});
        for (const auto& [templateId, id] : fields) {
            const bool deleteIsACommand = std::any_of(std::begin(kDeleteIsACommand), std::end(kDeleteIsACommand),
                                                      [&](const Unsent& u) { return u.templateId == templateId && u.field == static_cast<UINT>(id); });
            if (deleteIsACommand || !driven.insert({templateId, id}).second)
                continue;
            const FieldDriver* driver = FindDriver(templateId, static_cast<UINT>(id));
            CWnd* surface = s.Again();
            CEdit* field = surface ? FindEdit(*surface, templateId, id) : nullptr;
            std::string where = s.name + " | template " + std::to_string(templateId) + " edit " + std::to_string(id);
            if (field && field->NumberField())
                where += " \"" + field->NumberField()->name + "\"";
            if (!field || !field->IsWindowEnabled() || !field->NumberField()) {
                faults.push_back(where + ": the field is gone");
                continue;
            }
            if (const std::string fault = DriveDroppedKey(*this, *driver, *s.window, *field, marked); !fault.empty())
                faults.push_back(where + fault);
            if (!CBaseDlg::IsLiveObject(s.window) || !s.window->IsWindow())
                return faults.push_back(where + " | the window closed");
        }
    };
    everywindow::ForEachDescribedKind(*m_client, visit);
    everywindow::ForEachBox(*m_client, visit);
    EXPECT_GT(marked.size(), 8u) << "the walk typed a refused character into few number fields:\n"
                                 << everywindow::Lines(marked);
    EXPECT_TRUE(faults.empty()) << faults.size() << " number fields:\n" << everywindow::Lines(faults);
}
