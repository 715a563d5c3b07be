// The personal ticker made by a session that is not connected: the session's ticker lines and phantom
// registrations reach it, and the day's erase empties it.

#include "OfflineClientFixture.h"

#include "platform/ui/CListBox.h"
#include "windows/common/ListBoxTexts.h"
#include "windows/quotes/CTickerPersonalDlg.h"
#include "windows/quotes/model/TickerText.h"

namespace {

// Opens a personal ticker through an unconnected client session and checks what the session passes
// on to it. Lines enter through the client, which stamps them from a fixed clock, and the tests
// read them back from the window's list.
std::string Caption(CBaseDlg* w)
{
    std::string text;
    w->GetCaption(text);
    return text;
}

class PersonalTickerTest : public quotestest::OfflineClientTest {
protected:
    void SetUp() override
    {
        OfflineClientTest::SetUp();
        // A fatal failure in the base SetUp does not stop this one, so it is checked before the
        // client is used.
        if (!HasFatalFailure())
            m_client->SetLocalClock([] { return int64_t{1700000000}; });
    }

    CTickerPersonalDlg* Open(const STRING_LIST& symbols)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_PERSONAL_TICKER;
        record.symbolList = symbols;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CTickerPersonalDlg*>(m_client->FindLastDialog(WT_PERSONAL_TICKER));
    }
};

TEST_F(PersonalTickerTest, KeepsLinesOfItsChosenSymbolsOnly)
{
    CTickerPersonalDlg* window = Open({"MSFT", "IBM"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(window), "Personal Ticker - MSFT, IBM");
    // Releasing a count of 0 has to leave it at 0, or registering would not bring it to 1.
    EXPECT_EQ(m_client->GetPhantomCount("MSFT"), 1) << "released, then registered again";
    EXPECT_FALSE(window->AcceptsMessage(M_TRADE));

    m_client->AddPersonalTickerLine("ORCL", "not chosen", 0xFFFFFF);
    // Symbols match by exact case, so "ibm" is not IBM.
    m_client->AddPersonalTickerLine("ibm", "not exact", 0xFFFFFF);
    EXPECT_EQ(window->List()->GetItemCount(), 0);
    m_client->AddPersonalTickerLine("IBM", "IBM 10.02 High Bid", 185);
    std::string text;
    COLORREF colour = 0;
    ASSERT_TRUE(window->List()->GetRowText(0, text, colour));
    EXPECT_EQ(text, TickerClockText(1700000000) + "  IBM 10.02 High Bid");
    EXPECT_EQ(colour, 185u);
    // Erasing the day's data empties the list while the window stays open.
    m_client->EraseAllTradingData();
    EXPECT_EQ(window->List()->GetItemCount(), 0);
}

}  // namespace
