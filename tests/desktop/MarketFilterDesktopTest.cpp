// The market filter window in the real program: a layout holding a market filter window and its stored
// filter reopens it at login and subscribes the scan; the loopback server's hits show as rows that
// take the age colours; the trader opens Filter Settings from the window's context menu with the
// keyboard and subscribes again with a click; the close box ends the scan and the filter is still in the
// profile when the program ends.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MarketFilterCodes.h"
#include "protocol/MessageTypes.h"
#include "protocol/ScannerRecords.h"
#include "tools/CLoopbackFilterDesk.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The profile's hex form of a filter record.
std::string HexOf(const CMsgMarketFilter& filter)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const auto* bytes = reinterpret_cast<const unsigned char*>(&filter);
    std::string text;
    for (size_t i = 0; i < sizeof filter; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text + ";";
}

class MarketFilterDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        m_desk.Install(m_run.Server());
        AcceptLogins();
    }

    // Pixels of the window showing the colour (0x00RRGGBB).
    size_t CountColour(const DesktopWindow& w, unsigned rgb)
    {
        size_t n = 0;
        for (unsigned p : m_run.Pixels(w.x, w.y, w.width, w.height))
            n += p == rgb;
        return n;
    }

    CLoopbackFilterDesk m_desk;
};

TEST_F(MarketFilterDesktopTest, StoredScanComesBackAgesItsHitsAndSubscribesAgainFromItsMenu)
{
    CMsgMarketFilter stored;
    stored.filterId = 1;
    stored.nyse = 1;
    stored.count = 1;
    stored.criteria[0].firstIndicator = MI_LAST;
    stored.criteria[0].action = MA_ABOVE;
    stored.criteria[0].secondIndicator = MI_VALUE;
    stored.criteria[0].value = 10;
    m_run.AddProfileLines({"[User settings]Market Data Filters=" + HexOf(stored),
                           "[Window settings\\Window 01]Window ID=139",
                           "[Window settings\\Window 01]Window's symbol=1",
                           "[Window settings\\Window 01]Window rectangle=360,420,1100,60"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());

    // The layout's window subscribes its stored scan; the acknowledgement gives it its caption back.
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.IsRunning(1); })) << "no subscription reached the server";
    const auto first = m_desk.LastFilter(1);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(double{first->criteria[0].value}, 10.0);
    EXPECT_EQ(first->nyse, 1);
    DesktopWindow w;
    ASSERT_TRUE(m_run.WaitWindow("Market Filter", w)) << "the window never showed its caption";

    // Hits: after a second their rows turn to the first age colour (0x00D0D0 as a COLORREF).
    for (const char* symbol : {"IBM", "GE", "MSFT"}) {
        CLoopbackFilterDesk::HIT hit;
        hit.symbol = symbol;
        hit.filterId = 1;
        hit.last = 12.5f;
        hit.volume = 1000;
        ASSERT_TRUE(m_desk.SendHit(hit));
    }
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return CountColour(w, 0xD0D000) > 300; }))
        << "no row took the age colour";

    // The context menu by the keyboard, "&Subscribe ..." by its letter, and the dialog's Subscribe button
    // by a click: the same scan goes out again.
    const size_t before = m_desk.RequestCount();
    m_run.ClickIn(w, w.width / 2, w.height - 10);
    m_run.Keys("Menu");
    m_run.Keys("s");
    DesktopWindow settings;
    ASSERT_TRUE(m_run.WaitWindow("Filter Settings", settings)) << "the context menu opened no settings dialog";
    // A starved program can lose a click on a dialog it has only just shown (the dialog is even mapped a
    // second time): the button is clicked where the dialog shows now, and again while it stays without
    // having sent anything.
    ASSERT_TRUE(m_run.Retry("pressing Subscribe", [&] {
        if (m_run.WaitWindow("Filter Settings", settings, false, 5000))  // gone: the click was taken
            m_run.Click(settings.x + DluX(331), settings.y + 381);
    }, [&] { return m_desk.RequestCount() > before; })) << "Subscribe sent nothing";
    const auto again = m_desk.LastFilter(1);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->subscribe, 1);
    EXPECT_EQ(again->count, 1);
    EXPECT_EQ(again->criteria[0].firstIndicator, MI_LAST);
    EXPECT_EQ(double{again->criteria[0].value}, 10.0);

    // The close box ends the scan; the filter stays in the profile when the program ends.
    m_run.CloseWindow(w);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !m_desk.IsRunning(1); }, 10000)) << "the scan was not ended";
    ASSERT_TRUE(m_run.CloseProgram());
    const std::string profile = m_run.ProfileText();
    EXPECT_NE(profile.find("Market Data Filters=" + HexOf(stored).substr(0, 80)), std::string::npos);
}

}  // namespace
