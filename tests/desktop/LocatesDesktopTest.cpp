// Locates on the demo market as a trader meets them: the Level 2 window's Locate Stock key (F8) on PFE, a
// hard-to-borrow symbol, brings the offer's question; YES sends the offered price and is granted, and the
// Trader View's Locates tab lists it. So does the tab after the server dropped
// the connection and the session logged in again, and after the next start of the program.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/OrderRecords.h"
#include "tools/CLoopbackDemoMarket.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class LocatesDesktopTest : public DesktopFixture {
protected:
    static constexpr int kLevel2Left = 700, kLevel2Top = 40;
    void SetUpServer() override
    {
        // Rectangles are bottom, left, right, top: the Level 2 window above the Trader View.
        m_run.AddProfileLines({"[Market]Show Click Entry on MM start=0",
                               "[Window settings\\Window 01]Window ID=129",
                               "[Window settings\\Window 01]Window rectangle=560,700,1300,40",
                               "[Window settings\\Window 01]Window's symbol=PFE",
                               "[Window settings\\Window 02]Window ID=282",
                               "[Window settings\\Window 02]Window rectangle=980,700,1300,600",
                               // F8 (scan code 66): Locate Stock in the Level 2 window.
                               "[Keyboard Map Settings]229=66"});
    }
    std::vector<CMsgOrder> Locates()
    {
        return Orders([](const CMsgOrder& o) { return o.market == kLocateMarket; });
    }
    // The Trader View's page sheet: the window of its caption that lies lowest in its rectangle.
    bool FindSheet(DesktopWindow& sheet)
    {
        return CDesktopRun::WaitUntil([&] {
            sheet = DesktopWindow{};
            for (DesktopWindow w : m_run.Windows("Trader View", true))
                if (m_run.Geometry(w) && w.y > 600 && (sheet.id == 0 || w.y > sheet.y))
                    sheet = w;
            return sheet.id != 0 && sheet.y > 640;
        });
    }
    // A click on the sheet's last tab, "Locates" (the tabs lie along its bottom edge).
    void ShowLocatesTab(const DesktopWindow& sheet) { m_run.Click(sheet.x + 348, sheet.y + sheet.height - 13); }
    // The page's first row under the column titles holds a row: its cells are white, the empty page grey.
    bool ShowsARow(DesktopWindow& sheet)
    {
        if (!m_run.Geometry(sheet))
            return false;
        const std::vector<unsigned> pixels = m_run.Pixels(sheet.x + 30, sheet.y + 39, 500, 12);
        return std::count(pixels.begin(), pixels.end(), 0xFFFFFFu) > 1000;
    }
    // The first row as drawn: symbol, shares and price.
    std::vector<unsigned> FirstRow(DesktopWindow& sheet)
    {
        if (!m_run.Geometry(sheet))
            return {};
        return m_run.Pixels(sheet.x + 28, sheet.y + 36, 600, 18);
    }
};

}  // namespace

TEST_F(LocatesDesktopTest, AGrantedLocateIsListedOnTheLocatesTabAlsoAfterAReloginAndARestart)
{
    ASSERT_TRUE(m_run.Demo()) << "the desktop tier runs the demo market";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, sheet;
    ASSERT_TRUE(WindowAt(kLevel2Left, kLevel2Top, level2)) << "no Level 2 window";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.WindowName(level2).rfind("PFE - ", 0) == 0; }))
        << m_run.WindowName(level2);
    ASSERT_TRUE(FindSheet(sheet)) << "the Trader View shows no page sheet";
    ShowLocatesTab(sheet);
    m_run.WaitSettled();
    ASSERT_FALSE(ShowsARow(sheet)) << "the Locates tab shows a row before any locate";

    // F8: PFE is hard to borrow, the desk offers the shares at its price, and the question says so.
    m_run.ClickIn(level2, 40, 12);
    m_run.Keys("F8");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Locates().size() == 1; })) << "F8 sent no locate";
    const int32_t shares = Locates()[0].quantity;
    DesktopWindow question;
    ASSERT_TRUE(m_run.WaitWindow("Locate Stock Suggested Price", question)) << "the offer brought no question";
    // YES (its button at dialog units 62..112 across, 56..70 down) takes the offer.
    m_run.Click(question.x + DluX(87), question.y + 102);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Locates().size() == 2; })) << "YES sent nothing";
    EXPECT_FLOAT_EQ(Locates()[1].price, CLoopbackDemoMarket::kLocateOffer) << "YES sent another price than offered";
    EXPECT_EQ(Locates()[1].quantity, shares);
    ASSERT_TRUE(m_run.WaitLog("Locate Stock: Located ")) << "the locate was not granted";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return ShowsARow(sheet); }, 10000)) << "the Locates tab lists no locate";
    m_run.WaitSettled();
    const std::vector<unsigned> granted = FirstRow(sheet);

    // The server drops the order connection: the session logs in again and takes the day afresh.
    const size_t logins = m_run.CountLog("The day's orders, executions and positions are taken afresh");
    m_run.Server().Drop(0);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        return m_run.CountLog("The day's orders, executions and positions are taken afresh") > logins;
    }, 60000)) << "no relogin";
    m_run.WaitSettled();
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return FirstRow(sheet) == granted; }, 10000))
        << (ShowsARow(sheet) ? "after the relogin the Locates tab lists other figures"
                             : "after the relogin the Locates tab is empty");

    // The next start: the Trader View comes back with the layout, and its Locates tab lists the locate.
    ASSERT_TRUE(m_run.CloseProgram()) << m_run.Error();
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    m_run.WaitSettled();
    ASSERT_TRUE(FindSheet(sheet));
    EXPECT_TRUE(m_run.Retry("showing the Locates tab", [&] { ShowLocatesTab(sheet); },
                            [&] { return FirstRow(sheet) == granted; }))
        << (ShowsARow(sheet) ? "after a restart the Locates tab lists other figures"
                             : "after a restart the Locates tab is empty");
}
