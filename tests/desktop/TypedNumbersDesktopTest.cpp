// Numbers no record can carry as typed (and "1e3", which no field takes), typed with real keys: into the order ticket's Limit Price and
// Size, a price alert's levels, a trailing stop's difference, the Level 2 click sheet's price and the
// single order line's shares and price, each followed by the window's send or add. Every one is refused
// in a box on screen; the server receives no order and no list gains a row. A key a filter or a command
// took counts, even after the trader left the field and came back. Cent prices above 1,024 go out as
// typed.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// What the trader types. A run of nines far past every range stands for the longest texts (ten
// thousand of them are in the window tests: typed by real keys they outlast a scenario's time).
// "1e3" is a thousand to the C library, and no number to any field: no field takes an exponent.
const std::vector<std::string> kTexts = {"-5", "abc", "inf", "nan", "1e39", std::string(40, '9'), "99999999999",
                                         "0.0000001", "1e3"};

class TypedNumbersDesktopTest : public DesktopFixture {
protected:
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
        // Listed symbols go to ARCA as DAY limits.
        m_run.AddProfileLines({"[Prymex Pro]Use Default Listed Feed=1", "[Prymex Pro]Default Listed Feed=8",
                               "[Prymex Pro]Always On Top=1", "[Prymex Pro]Default Listed Order=2",
                               "[Prymex Pro]Use Default Duration=1", "[Prymex Pro]Default Duration=99999"});
    }

    // Into the field at (x, y) of `w`: the text typed over what it holds, then the click or keys that
    // send or add. True when a box came up (it is answered with Enter and gone again).
    bool RefusedInABox(DesktopWindow& w, int x, int y, const std::string& text, const std::function<void()>& send)
    {
        m_run.ClickIn(w, x, y);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type(text);
        const std::set<unsigned long> before = Shown();
        send();
        DesktopWindow box;
        if (!WaitNewWindow(before, box))
            return false;
        m_run.WaitFocus(box);
        m_run.Keys("Return");
        return CDesktopRun::WaitUntil([&] { return !Shown().count(box.id); }, 10000);
    }
};

TEST_F(TypedNumbersDesktopTest, TheTicketSendsNoOrderForALimitOrSizeItCannotCarry)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // "Order Entry" is the seventh item of the Windows menu.
    OpenFromWindowsMenu(6);
    DesktopWindow ticket;
    ASSERT_TRUE(m_run.WaitWindow("Order Entry", ticket, true)) << "the Windows menu opened no ticket";
    m_run.Move(ticket, 40, 120);
    // The symbol (dialog units 62,10) loaded with Enter; Size (176,11), Limit Price (176,53), Submit (59,103).
    ASSERT_TRUE(m_run.Retry("loading IBM", [&] {
        m_run.ClickIn(ticket, DluX(62), DluY(10));
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("ibm");
        m_run.Keys("Return");
    }, [&] { return Subscriptions("IBM") > 0; })) << "the ticket did not load the symbol";
    const auto submit = [&] { m_run.ClickIn(ticket, DluX(59), DluY(103)); };
    m_run.ClickIn(ticket, DluX(176), DluY(11));
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("100");
    for (const std::string& text : kTexts)
        EXPECT_TRUE(RefusedInABox(ticket, DluX(176), DluY(53), text, submit)) << "Limit Price \"" << text << "\"";
    m_run.ClickIn(ticket, DluX(176), DluY(53));
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("20");
    for (const std::string& text : kTexts)
        EXPECT_TRUE(RefusedInABox(ticket, DluX(176), DluY(11), text, submit)) << "Size \"" << text << "\"";
    EXPECT_TRUE(Orders().empty()) << "a refused number reached the server";

    // The same ticket sends what it can carry.
    m_run.ClickIn(ticket, DluX(176), DluY(11));
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("100");
    submit();
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() == 1; })) << "a sound order was not sent";
    EXPECT_FLOAT_EQ(Orders()[0].price, 20.0f);
    EXPECT_EQ(Orders()[0].quantity, 100);
}

TEST_F(TypedNumbersDesktopTest, APriceAlertGainsNoRowForALevelItCannotCarry)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // "Price Alerts" is the fifteenth item of the Windows menu.
    OpenFromWindowsMenu(14);
    DesktopWindow alerts;
    ASSERT_TRUE(m_run.WaitWindow("Price Alerts", alerts)) << "the Windows menu opened no Price Alerts window";
    m_run.Move(alerts, 40, 200);
    // Symbol (dialog units 78,18), Below (73,34), Above (73,50); Enter adds.
    const auto add = [&] { m_run.Keys("Return"); };
    for (const std::string& text : kTexts) {
        for (int level : {34, 50}) {
            m_run.ClickIn(alerts, DluX(78), DluY(18));
            m_run.Keys("ctrl+a BackSpace");
            m_run.Type("ibm");
            m_run.ClickIn(alerts, DluX(73), DluY(level == 34 ? 50 : 34));
            m_run.Keys("ctrl+a BackSpace");
            m_run.Type("0");
            EXPECT_TRUE(RefusedInABox(alerts, DluX(73), DluY(level), text, add))
                << (level == 34 ? "Below" : "Above") << " \"" << text << "\"";
        }
    }
    EXPECT_EQ(m_run.CountLog("Price Alert: Add Symbol - Symbol IBM"), 0u) << "a refused level made a row";
    EXPECT_TRUE(m_run.ProgramRunning());
}

TEST_F(TypedNumbersDesktopTest, ATrailingStopGainsNoRowForADifferenceItCannotCarry)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // "Trailing Stops" is the sixteenth item of the Windows menu.
    OpenFromWindowsMenu(15);
    DesktopWindow stops;
    ASSERT_TRUE(m_run.WaitWindow("Trailing Stops", stops)) << "the Windows menu opened no Trailing Stops window";
    m_run.Move(stops, 40, 120);
    // Symbol (dialog units 27,24), Price Difference (80,24); Enter adds.
    const auto add = [&] { m_run.Keys("Return"); };
    for (const std::string& text : kTexts) {
        m_run.ClickIn(stops, DluX(27), DluY(24));
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("ibm");
        EXPECT_TRUE(RefusedInABox(stops, DluX(80), DluY(24), text, add)) << "Price Difference \"" << text << "\"";
    }
    EXPECT_EQ(m_run.CountLog("Trailing Stop: Add Symbol - Symbol IBM"), 0u) << "a refused difference made a row";
    EXPECT_TRUE(m_run.ProgramRunning());
}

// "1e39" typed into the Limit Price shows "139" (the filter beeps on the "e"); the trader leaves the
// field and comes back, by Tab and Shift+Tab or by clicks, and Submit still sends nothing.
TEST_F(TypedNumbersDesktopTest, TheTicketKeepsARefusedLimitAcrossLeavingTheField)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    OpenFromWindowsMenu(6);
    DesktopWindow ticket;
    ASSERT_TRUE(m_run.WaitWindow("Order Entry", ticket, true)) << "the Windows menu opened no ticket";
    m_run.Move(ticket, 40, 120);
    ASSERT_TRUE(m_run.Retry("loading IBM", [&] {
        m_run.ClickIn(ticket, DluX(62), DluY(10));
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("ibm");
        m_run.Keys("Return");
    }, [&] { return Subscriptions("IBM") > 0; })) << "the ticket did not load the symbol";
    m_run.ClickIn(ticket, DluX(176), DluY(11));
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("100");
    const auto submit = [&] { m_run.ClickIn(ticket, DluX(59), DluY(103)); };
    const auto byKeys = [&] {
        m_run.Keys("Tab");
        m_run.Keys("shift+Tab");
        submit();
    };
    const auto byClicks = [&] {
        m_run.ClickIn(ticket, DluX(176), DluY(11));
        m_run.ClickIn(ticket, DluX(176), DluY(53));
        submit();
    };
    EXPECT_TRUE(RefusedInABox(ticket, DluX(176), DluY(53), "1e39", byKeys)) << "Tab, Shift+Tab, Submit";
    EXPECT_TRUE(RefusedInABox(ticket, DluX(176), DluY(53), "1e39", byClicks)) << "a click on Size and back";
    EXPECT_TRUE(Orders().empty()) << "a limit nobody typed reached the server";

    m_run.ClickIn(ticket, DluX(176), DluY(53));
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("20");
    submit();
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() == 1; })) << "a sound order was not sent";
    EXPECT_FLOAT_EQ(Orders()[0].price, 20.0f);
}

// The single order line, as the profile opens it.
class TypedNumbersSingleOrderDesktopTest : public TypedNumbersDesktopTest {
protected:
    void SetUpServer() override
    {
        TypedNumbersDesktopTest::SetUpServer();
        m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=210"});
    }
};

// Its filters drop the "e" of "1e39" (the price shows "139") and the "." of "1234.56" (the shares show
// "123456"), beeping; Send refuses in a box and nothing goes out.
TEST_F(TypedNumbersSingleOrderDesktopTest, TheSingleOrderLineSendsNothingForWhatItsFiltersDropped)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow line;
    ASSERT_TRUE(m_run.WaitWindow("Single Order Entry", line, true)) << "the profile opened no single order line";
    m_run.Move(line, 40, 120);
    // Side (dialog units 26,20), Shares (70,20), Ticker (119,20), Limit/M/G (170,20), Send (204,39).
    const int y = DluY(20);
    const auto typeInto = [&](int x, const std::string& text) {
        m_run.ClickIn(line, DluX(x), y);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type(text);
    };
    const auto send = [&] { m_run.ClickIn(line, DluX(204), DluY(39)); };
    typeInto(26, "s");
    typeInto(70, "100");
    typeInto(119, "msft");
    EXPECT_TRUE(RefusedInABox(line, DluX(170), y, "1e39", send)) << "Limit/M/G \"1e39\"";
    typeInto(170, "m");
    EXPECT_TRUE(RefusedInABox(line, DluX(70), y, "1234.56", send)) << "Shares \"1234.56\"";
    EXPECT_TRUE(Orders().empty()) << "a number nobody typed reached the server";

    typeInto(70, "100");
    typeInto(170, "139");
    send();
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() == 1; })) << "a sound order was not sent";
    EXPECT_FLOAT_EQ(Orders()[0].price, 139.0f);
    EXPECT_EQ(Orders()[0].quantity, 100);
}

// Above 1,024 a float carries no cent price to the fourth decimal; the ticket still sends the price typed,
// as the float nearest to it.
TEST_F(TypedNumbersDesktopTest, TheTicketSendsCentPricesAboveAThousandAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    OpenFromWindowsMenu(6);
    DesktopWindow ticket;
    ASSERT_TRUE(m_run.WaitWindow("Order Entry", ticket, true)) << "the Windows menu opened no ticket";
    m_run.Move(ticket, 40, 120);
    ASSERT_TRUE(m_run.Retry("loading IBM", [&] {
        m_run.ClickIn(ticket, DluX(62), DluY(10));
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("ibm");
        m_run.Keys("Return");
    }, [&] { return Subscriptions("IBM") > 0; })) << "the ticket did not load the symbol";
    m_run.ClickIn(ticket, DluX(176), DluY(11));
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("100");
    const std::vector<std::pair<std::string, float>> prices = {{"1234.56", 1234.56f}, {"4096.07", 4096.07f}};
    for (size_t i = 0; i < prices.size(); ++i) {
        m_run.ClickIn(ticket, DluX(176), DluY(53));
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type(prices[i].first);
        m_run.ClickIn(ticket, DluX(59), DluY(103));
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() == i + 1; }))
            << "Limit Price " << prices[i].first << " was not sent";
        EXPECT_EQ(Orders()[i].price, prices[i].second) << "Limit Price " << prices[i].first;
        EXPECT_EQ(Orders()[i].quantity, 100);
    }
}

// A Level 2 window on IBM with its click sheet, as the profile opens them.
class TypedNumbersClickSheetDesktopTest : public TypedNumbersDesktopTest {
protected:
    void SetUpServer() override
    {
        TypedNumbersDesktopTest::SetUpServer();
        m_run.AddProfileLines({"[Market]Show Click Entry on MM start=1", "[Window settings\\Window 01]Window ID=129",
                               "[Window settings\\Window 01]Window's symbol=IBM"});
    }
};

TEST_F(TypedNumbersClickSheetDesktopTest, TheClickSheetSendsNothingForAPriceItCannotCarry)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, sheet;
    ASSERT_TRUE(m_run.WaitWindow("IBM - ", level2, true)) << "the stored Level 2 window did not load IBM";
    ASSERT_TRUE(m_run.WaitWindow("Click", sheet)) << "the click sheet did not open with the Level 2 window";
    // The sheet is placed under its Level 2 once that window stands where the layout puts it: read its place
    // after that.
    m_run.WaitSettled();
    ASSERT_TRUE(m_run.Geometry(sheet));
    // The Click Entry page sits below the sheet's frame and tab strip; on it Price (dialog units 232,8)
    // and Buy (42,57). The page spreads its 332 dialog units over the width the sheet gives it, each
    // control keeping its share. The profile makes the order a DAY limit to ARCA.
    const int pageX = 14, pageY = 36;
    const int pageWidth = sheet.width - 2 * pageX;
    const auto across = [&](int dlu) { return pageX + DluX(dlu) * pageWidth / DluX(332); };
    const int priceX = across(232), priceY = pageY + DluY(8);
    const auto buy = [&] { m_run.ClickIn(sheet, across(42), pageY + DluY(57)); };
    EXPECT_TRUE(RefusedInABox(sheet, priceX, priceY, "99999999999", buy)) << "Price \"99999999999\"";
    // "E" is a Level 2 command: the window takes it, and the Price, which shows "139", refuses.
    EXPECT_TRUE(RefusedInABox(sheet, priceX, priceY, "1e39", buy)) << "Price \"1e39\"";

    // The same sheet sends what it can carry, and that is the first order the server sees.
    m_run.ClickIn(sheet, priceX, priceY);
    ASSERT_EQ(m_run.Focus(), sheet.id) << "a click into the click sheet left it without the keyboard";
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("1234.56");
    buy();
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Orders().empty(); })) << "a sound price was not sent";
    EXPECT_EQ(Orders()[0].price, 1234.56f) << "a refused price reached the server";
    EXPECT_EQ(Orders().size(), 1u);
}

}  // namespace
