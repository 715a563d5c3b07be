// The Replace window on a real X display: opened from the stored layout, it lists the order the server
// reports working; Replace without an Index Arbitrage window is refused with a message box and nothing is
// cancelled; a click on the row and on the panel's Cancel sends the order's cancel to the server.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int32_t kServerId = 7001;

class ReplaceDesktop : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
    }
    // The cancels of the working order that reached the server.
    size_t CancelsReceived()
    {
        return Received<CMsgCancel>(CONNECTION_ORDER, M_CANCEL, [](const CMsgCancel& c) {
                   return c.serverId == kServerId;
               }).size();
    }
    // Whether the list's first row (template 2,58 in dialog units) shows light text.
    bool FirstRowShowsText(DesktopWindow& w)
    {
        if (!m_run.Geometry(w))
            return false;
        for (unsigned p : m_run.Pixels(w.x + 6, w.y + 96, 400, 14))
            if (((p >> 16) & 0xff) > 0xa0 && ((p >> 8) & 0xff) > 0xa0 && (p & 0xff) > 0xa0)
                return true;
        return false;
    }

    // Whether the Cancel cell of the first row (about 462 px from the window's left) shows text: light
    // pixels (white or yellow) on the row's background.
    bool CancelCellShowsText(DesktopWindow& w)
    {
        if (!m_run.Geometry(w))
            return false;
        size_t light = 0;
        for (unsigned p : m_run.Pixels(w.x + 464, w.y + 95, 48, 13))
            light += ((p >> 16) & 0xff) > 0xa0 && ((p >> 8) & 0xff) > 0xa0;
        return light > 10;
    }
};

TEST_F(ReplaceDesktop, TheLayoutsReplaceWindowRefusesToReplaceAloneAndCancelsTheClickedOrder)
{
    // Rectangles are stored as bottom, left, right, top.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=178",
                           "[Window settings\\Window 01]Window rectangle=400,20,860,40",
                           "[Trading]Order Confirms=0"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow replace;
    ASSERT_TRUE(m_run.WaitWindow("Replace", replace));

    // The server reports a working basket order of this trader.
    CMsgOrder order = WorkingLimitBuy(kServerId, "IBM", 10, "ACC-1");
    SetField(order.basketId, "ABC");
    SetField(order.waveId, "093015250B1");
    m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(order));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return FirstRowShowsText(replace); }, 15000)) << "no row";

    // The row (its Order cell), then Replace (panel button at 54,18 in dialog units): refused.
    m_run.ClickIn(replace, DluX(27), 101);
    EXPECT_FALSE(CancelCellShowsText(replace));
    m_run.ClickIn(replace, 3 + DluX(54) + DluX(26), 3 + 29 + 10);
    DesktopWindow box;
    ASSERT_TRUE(m_run.WaitWindow("Replace Controls Dialog", box, false, 15000)) << "no refusal";
    m_run.WaitFocus(box);
    m_run.Keys("Return");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Windows("Replace Controls Dialog").empty(); }, 10000));
    EXPECT_EQ(CancelsReceived(), 0u) << "nothing is cancelled without the Index Arbitrage window";

    // Cancel (panel button at 166,18): the order's cancel reaches the server.
    m_run.ClickIn(replace, 3 + DluX(166) + DluX(26), 3 + 29 + 10);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return CancelsReceived() == 1; }, 15000)) << "no cancel";
    EXPECT_TRUE(m_run.WaitLog("***** ReplaceControlsDlg -> OnButtonCancel() *****", 10000));
    // The row shows its cancel pending: light text in the Cancel column (a blank cell before).
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return CancelCellShowsText(replace); }, 10000));
    ASSERT_TRUE(m_run.CloseProgram());
}

}  // namespace
