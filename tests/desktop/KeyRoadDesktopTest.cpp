// Each key lands in one place, by real X keys: a character typed into the stop box's price is that field's
// (never the Level 2 window's size step), Enter and Escape on a Trader View order row close no page, the
// settings sheet opens with the keyboard on its page, not on OK, and keys typed at a macro's pace around a
// box go, in order, where they would have gone had the box come and gone at once.

#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopSettingsSheet.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class KeyRoadDesktopTest : public DesktopFixture {
};

}  // namespace

// The stop box (Shift+N): Size 1500, then "1,000" typed into Stop Price: the field shows it as typed, its ","
// is no "Reduce Size To Next 1000" of the window, and Submit sends 1,500 shares at the stop typed.
TEST_F(KeyRoadDesktopTest, TheStopBoxSendsTheSizeSetAndThePriceTypedWithItsComma)
{
    DesktopWindow level2;
    ASSERT_NO_FATAL_FAILURE(OpenLevel2OnIbm(level2));
    DesktopWindow box;
    ASSERT_NO_FATAL_FAILURE(OpenStopBoxByKey(box));
    m_run.Geometry(box);
    // The box's controls share its width as its template lays them out (327 dialog units wide); the edits'
    // middle is 35 units down.
    const auto at = [&](int dluX) { return box.width * dluX / 327; };
    const int y = DluY(35);
    m_run.ClickIn(box, at(248), y);   // Size
    m_run.Keys("ctrl+a");
    m_run.Type("1500");
    m_run.ClickIn(box, at(34), y);    // Stop Price
    m_run.Keys("ctrl+a");
    m_run.Type("1,000");
    EXPECT_EQ(CopiedText(), "1,000") << "the price field did not take \"1,000\" as typed";
    // A stop the box sends (1,000 is beyond twice IBM's close): typed over the selected text.
    m_run.Type("260");
    m_run.Keys("Return");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Orders().empty(); })) << "Submit sent no order";
    const CMsgOrder order = Orders().back();
    EXPECT_EQ(order.quantity, 1500) << "the \",\" stepped the box's size";
    EXPECT_FLOAT_EQ(order.stopPrice, 260.0f);
    EXPECT_EQ(m_run.WindowName(level2).rfind("IBM - ", 0), 0u) << "the window's symbol changed";
    ASSERT_TRUE(m_run.CloseProgram());
}

// Trader View: a click on a working order's row, then Escape and Enter. Its page sheet (a window of its own
// on the display) is there afterwards; no cancel went out.
TEST_F(KeyRoadDesktopTest, EscapeAndEnterOnATraderViewRowCloseNoPage)
{
    m_run.AddProfileLines({"[Trading]Order Confirms=0",
                           "[Window settings\\Window 01]Window ID=282",
                           "[Window settings\\Window 01]Window rectangle=760,360,960,400"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow view, sheet;
    ASSERT_TRUE(WindowAt(360, 400, view)) << "no Trader View";
    // Places on the page are the sheet's: under a manager the view's client area starts a title bar lower
    // while the sheet stays at its place on the screen.
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        for (DesktopWindow w : m_run.Windows("Trader View", true))
            if (w.id != view.id && m_run.Geometry(w) && w.x >= view.x && w.y > view.y && w.y < view.y + view.height)
                return sheet = w, true;
        return false;
    })) << "the trader view shows no sheet of pages";
    const auto listsABuy = [&] { return HasColour(sheet.x + 139, sheet.y + 37, 60, 18, 0x008000); };
    m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(WorkingLimitBuy(7401, "IBM", 1, "DEMO-1")));
    ASSERT_TRUE(CDesktopRun::WaitUntil(listsABuy)) << "the Orders page lists no order";
    const std::set<unsigned long> windows = Shown();
    for (const char* key : {"Escape", "Return"}) {
        SCOPED_TRACE(key);
        m_run.Click(sheet.x + 94, sheet.y + 46);
        m_run.WaitSettled(300, 3000);
        m_run.Keys(key);
        m_run.WaitSettled(500, 5000);
        EXPECT_TRUE(Shown().count(sheet.id)) << "the page sheet is gone";
        EXPECT_EQ(Shown(), windows);
    }
    EXPECT_TRUE(Received<CMsgCancel>(CONNECTION_ORDER, M_CANCEL).empty());
    ASSERT_TRUE(m_run.CloseProgram());
}

// The settings sheet opens with the keyboard on its page: a Space typed at once ticks the page's first
// control instead of pressing OK, and the sheet stays up.
TEST_F(KeyRoadDesktopTest, TheSettingsSheetOpensWithTheKeyboardOnItsPage)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow sheet;
    ASSERT_TRUE(desktopsteps::OpenSettingsSheet(m_run, m_main, sheet));
    m_run.Keys("space");
    m_run.WaitSettled(500, 5000);
    EXPECT_TRUE(Shown().count(sheet.id)) << "Space pressed OK and the sheet closed";
    m_run.Keys("Escape");
    m_run.WaitSettled(500, 5000);
    EXPECT_FALSE(Shown().count(sheet.id)) << "Escape left the sheet up";
    ASSERT_TRUE(m_run.CloseProgram());
}

// A share count the order cannot carry, Enter (the refusal box), Enter for the box, then "300" Enter and
// Shift+9 (SDOT Limit Buy), each key a few milliseconds apart as a keypad macro types them: the box takes
// its Enter, the keys typed after it reach the window in their order once the box is gone, and the buy
// carries 300, never the size set before the round.
TEST_F(KeyRoadDesktopTest, KeysTypedAroundARefusalBoxAtAMacrosPaceSendTheSizeTypedAfterIt)
{
    DesktopWindow level2;
    ASSERT_NO_FATAL_FAILURE(OpenLevel2OnIbm(level2));
    const std::set<unsigned long> windows = Shown();
    for (const int pause : {0, 2, 5, 30}) {
        SCOPED_TRACE("keys " + std::to_string(pause) + " ms apart");
        m_run.SetKeyPause(-1);
        m_run.Type("500");
        m_run.Keys("Return");
        m_run.WaitSettled(300, 5000);
        const size_t sent = Orders().size();
        m_run.SetKeyPause(pause);
        m_run.Keys("9 9 9 9 9 9 9 9 9 9 9 Return Return 3 0 0 Return shift+9");
        m_run.SetKeyPause(-1);
        CDesktopRun::WaitUntil([&] { return Orders().size() > sent; }, 3000);
        m_run.WaitSettled(500, 5000);
        const std::vector<CMsgOrder> orders = Orders();
        ASSERT_EQ(orders.size(), sent + 1) << "the buy key sent no order, or more than one";
        EXPECT_EQ(orders.back().quantity, 300) << "the buy key sent a size other than the one typed after the box";
        EXPECT_EQ(Shown(), windows) << "the refusal box stayed up";
        CloseNewWindows(windows);
    }
    ASSERT_TRUE(m_run.CloseProgram());
}

// The click sheet's "Please enter order DURATION" box (Buy with no duration, clicked from the Level 2 window)
// is modal to the sheet: while it is up, a click on the sheet's Cancel button cancels nothing and leaves the
// box up; once it is answered, the same click cancels the symbol's working order.
TEST_F(KeyRoadDesktopTest, TheClickSheetsCancelCancelsNothingWhileItsDurationBoxIsUp)
{
    m_run.AddProfileLines({"[Trading]Order Confirms=0", "[Market]Show Click Entry on MM start=1",
                           "[Window settings\\Window 01]Window ID=129",
                           "[Window settings\\Window 01]Window's symbol=IBM"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, sheet;
    ASSERT_TRUE(m_run.WaitWindow("IBM - ", level2, true)) << "the stored Level 2 window did not load IBM";
    ASSERT_TRUE(m_run.WaitWindow("Click", sheet)) << "the click sheet did not open with the Level 2 window";
    ASSERT_TRUE(m_run.Geometry(sheet));
    m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(WorkingLimitBuy(7501, "IBM", 1, "DEMO-1")));
    ASSERT_TRUE(m_run.WaitLog("==> Order: BUY 100 IBM")) << "the working order did not reach the session";
    // The Click Entry page below the sheet's frame and tab strip spreads its 332 dialog units over the
    // sheet's width: Price at (232,8), Buy at (42,57), Cancel at (289,57).
    const int pageX = 14, pageY = 36;
    const auto across = [&](int dlu) { return pageX + DluX(dlu) * (sheet.width - 2 * pageX) / DluX(332); };
    const auto cancels = [&] { return Received<CMsgCancel>(CONNECTION_ORDER, M_CANCEL).size(); };
    m_run.ClickIn(sheet, across(232), pageY + DluY(8));
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("250");
    // Buy clicked while the Level 2 window has the keyboard: the box belongs to the sheet all the same.
    m_run.ClickIn(level2, 40, 12);
    const std::set<unsigned long> before = Shown();
    m_run.Click(sheet.x + across(42), sheet.y + pageY + DluY(57));
    DesktopWindow box;
    ASSERT_TRUE(WaitNewWindow(before, box)) << "Buy without a duration showed no box";
    m_run.WaitPainted(box);
    m_run.Click(sheet.x + across(289), sheet.y + pageY + DluY(57));
    m_run.WaitSettled(500, 5000);
    EXPECT_EQ(cancels(), 0u) << "the sheet's Cancel acted under its box";
    EXPECT_TRUE(Shown().count(box.id)) << "the click on the sheet closed its box";
    m_run.FocusWindow(box);
    m_run.Keys("Return");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(box.id); }, 10000)) << "Enter left the box up";
    m_run.Click(sheet.x + across(289), sheet.y + pageY + DluY(57));
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return cancels() > 0; }, 10000))
        << "the sheet's Cancel cancelled nothing once its box was answered";
    EXPECT_TRUE(Orders().empty()) << "Buy without a duration sent an order";
    ASSERT_TRUE(m_run.CloseProgram());
}
