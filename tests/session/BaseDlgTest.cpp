// The tool window base: its own copy of the settings record, the caption toggle and the stored
// rectangle.

#include "SessionTestSupport.h"

using namespace sessiontest;

namespace {

class BaseDlgTest : public OfflineClientTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartClientWithTestWindows());
        WINDOW_SETTINGS s;
        s.windowId = WT_LEVEL2;
        s.windowRect = RECT{100, 100, 400, 300};
        ASSERT_TRUE(m_client->CreateDialog(s, TRUE));
        m_window = m_client->FindDialog(WT_LEVEL2);
        m_window->MoveWindow(s.windowRect);
    }

    RECT Rect() const
    {
        RECT r{};
        m_window->GetWindowRect(&r);
        return r;
    }

    CBaseDlg* m_window = nullptr;
};

}  // namespace

TEST_F(BaseDlgTest, TheCaptionToggleChangesTheStyleAndIsStored)
{
    m_window->ShowCaption(FALSE);
    EXPECT_EQ(m_window->GetSettings()->showCaption, 0);
    EXPECT_EQ(m_window->GetStyle() & WS_CAPTION, 0u);
    m_window->ShowCaption(TRUE);
    EXPECT_EQ(m_window->GetSettings()->showCaption, 1);
    EXPECT_EQ(m_window->GetStyle() & WS_CAPTION, WS_CAPTION);
}

TEST_F(BaseDlgTest, AMoveIsStoredUnlessTheWindowIsStretchedToFullHeight)
{
    m_window->MoveWindow(150, 120, 300, 200);
    m_window->OnExitSizeMove();
    const RECT stored = m_window->GetSettings()->windowRect;
    EXPECT_EQ(stored.right - stored.left, 300);

    m_window->SetFullHeight(true);
    m_window->MoveWindow(10, 0, 300, 700);
    m_window->OnExitSizeMove();
    EXPECT_EQ(m_window->GetSettings()->windowRect.left, stored.left);
    EXPECT_EQ(m_window->GetSettings()->windowRect.bottom, stored.bottom);
}

TEST_F(BaseDlgTest, TheWindowKeepsItsOwnCopyOfTheRecord)
{
    WINDOW_SETTINGS s;
    s.windowId = WT_ECN_BOOK;
    SetField(s.symbol, "IBM");
    ASSERT_TRUE(m_client->CreateDialog(s, TRUE));
    SetField(s.symbol, "MSFT");   // the caller's record changes afterwards
    EXPECT_EQ(std::string(m_client->FindDialog(WT_ECN_BOOK)->GetSettings()->symbol), "IBM");
}

// What a window passes on to the windows and parts it makes is every facet but the window base's own: the base
// keeps that one, and still closes through it.
TEST_F(BaseDlgTest, TheBaseKeepsItsOwnFacetFromWhatItPassesOn)
{
    const SESSION_FACETS& passed = m_window->Facets();
    EXPECT_EQ(passed.host, nullptr);
    for (const void* facet : {static_cast<const void*>(passed.log), static_cast<const void*>(passed.settings),
                              static_cast<const void*>(passed.orders), static_cast<const void*>(passed.records),
                              static_cast<const void*>(passed.marketData), static_cast<const void*>(passed.windows),
                              static_cast<const void*>(passed.alerts), static_cast<const void*>(passed.connection)})
        EXPECT_NE(facet, nullptr);
    m_window->OnClose();
    EXPECT_TRUE(WaitFor([&] { return m_client->FindDialog(WT_LEVEL2) == nullptr; }))
        << "the base no longer closes through the session";
}
