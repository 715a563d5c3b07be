// The pre-market indications and security status windows on a real X display: each opens from the
// Windows menu, asks the loopback server, draws the answers in their sign and status colours, asks
// again from its context menu's Refresh (opened with the keyboard's menu key), and comes back after a
// restart from the layout the program saved.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackIndicationDesk.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>

namespace {

class IndicationsHaltsDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        m_desk.Install(m_run.Server());
        AcceptLogins();
        // IBM's bid and ask above its close (green changes), MSFT's below (red).
        CLoopbackIndicationDesk::INDICATION ibm;
        ibm.symbol = "IBM";
        ibm.market = 2;
        ibm.bid = 101.5f;
        ibm.ask = 102.f;
        ibm.close = 100.f;
        m_desk.Script(ibm);
        CLoopbackIndicationDesk::INDICATION msft = ibm;
        msft.symbol = "MSFT";
        msft.market = 1;
        msft.bid = 24.f;
        msft.ask = 24.5f;
        msft.close = 25.f;
        msft.compact = true;
        m_desk.Script(msft);
        // GE halted (red), XOM resumed (green).
        const int32_t now = static_cast<int32_t>(std::time(nullptr));
        CLoopbackIndicationDesk::STATUS ge;
        ge.symbol = "GE";
        ge.market = 2;
        ge.status = 2;
        ge.reason = 7;
        ge.time = now;
        m_desk.Script(ge);
        CLoopbackIndicationDesk::STATUS xom = ge;
        xom.symbol = "XOM";
        xom.status = 3;
        xom.reason = 10;
        xom.compact = true;
        m_desk.Script(xom);
    }

    // True when the window's grid shows a pixel of the colour (0x00RRGGBB).
    bool Shows(const DesktopWindow& w, unsigned rgb)
    {
        const std::vector<unsigned> pixels = m_run.Pixels(w.x, w.y, w.width, w.height);
        for (unsigned p : pixels)
            if ((p & 0xFFFFFF) == rgb)
                return true;
        return false;
    }

    // Refresh from the window's context menu, by the keyboard.
    void RefreshByMenu(const DesktopWindow& w)
    {
        m_run.ClickIn(w, w.width / 2, w.height - 12);
        m_run.Keys("Menu");
        m_run.Keys("r");
    }

    CLoopbackIndicationDesk m_desk;
};

TEST_F(IndicationsHaltsDesktopTest, BothWindowsFillRefreshAndComeBackAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // Pre Market Indications and Security Status are items 11 and 13 of the Windows menu.
    OpenFromWindowsMenu(11);
    DesktopWindow indications;
    ASSERT_TRUE(m_run.WaitWindow("Pre Market Indications", indications));
    m_run.Move(indications, 420, 60);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.IndicationRequests() == 1; }))
        << "the window asked the server nothing";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Shows(indications, 0x008000) && Shows(indications, 0xFF0000); }))
        << "no green or red change shows";

    OpenFromWindowsMenu(13);
    DesktopWindow statuses;
    ASSERT_TRUE(m_run.WaitWindow("Security Status", statuses));
    m_run.Move(statuses, 420, 400);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.StatusRequests() == 1; }))
        << "the window asked the server nothing";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Shows(statuses, 0xFF0000) && Shows(statuses, 0x008000); }))
        << "the halt and the resumption do not show in their colours";

    RefreshByMenu(indications);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.IndicationRequests() == 2; }))
        << "Refresh from the context menu asked nothing";
    RefreshByMenu(statuses);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.StatusRequests() == 2; }))
        << "Refresh from the context menu asked nothing";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Shows(statuses, 0xFF0000); })) << "the answers show again";

    // The layout keeps both; after a restart they come back where they were and fill again.
    ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
    const std::string profile = m_run.ProfileText();
    EXPECT_NE(profile.find("Window ID=1023"), std::string::npos);
    EXPECT_NE(profile.find("Window ID=1029"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow back;
    ASSERT_TRUE(m_run.WaitWindow("Pre Market Indications", back));
    EXPECT_EQ(back.x, indications.x);
    EXPECT_EQ(back.y, indications.y);
    ASSERT_TRUE(m_run.WaitWindow("Security Status", back));
    EXPECT_EQ(back.y, statuses.y);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.StatusRequests() == 3 && m_desk.IndicationRequests() == 3; }))
        << "the reopened windows found the new session's lists empty and asked";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Shows(back, 0x008000); }));
}

}  // namespace
