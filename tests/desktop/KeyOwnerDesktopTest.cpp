// A key acts in the window the X server shows holding the keyboard when it is typed, and nowhere else:
// a click on a Level 2 book under its click sheet's box, or away from the stop box, leaves the keyboard
// where the display puts it (under a window manager the manager decides), and the next order key acts
// there. Bare and under the window manager.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class KeyOwnerDesktopTest : public DesktopFixture {
protected:
    // The window of ours the display gives the keyboard to: a pop-up's focus names the pop-up.
    unsigned long SettledFocus()
    {
        m_run.WaitSettled(500, 5000);
        return m_run.Focus();
    }
};

}  // namespace

// Level 2 IBM with its click sheet; Buy on the sheet with no duration: "Please enter order DURATION" comes up.
// A click on the Level 2 book; then the order key (Shift+9) twice. Where the display shows the keyboard in the
// box (a manager keeps a modal box active), the key sends nothing; where it shows it in the Level 2 window (a bare
// display gives the clicked window the keyboard), the key trades from there.
TEST_F(KeyOwnerDesktopTest, AnOrderKeyAfterAClickOnTheBookUnderTheSheetsBoxActsWhereTheKeyboardIs)
{
    m_run.AddProfileLines({"[Trading]Order Confirms=0", "[Market]Show Click Entry on MM start=1",
                           "[Window settings\\Window 01]Window ID=129",
                           "[Window settings\\Window 01]Window rectangle=520,1150,1550,40",
                           "[Window settings\\Window 01]Window's symbol=IBM"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, sheet;
    ASSERT_TRUE(m_run.WaitWindow("IBM - ", level2, true)) << "the stored Level 2 window did not load IBM";
    ASSERT_TRUE(m_run.WaitWindow("Click", sheet)) << "the click sheet did not open with the Level 2 window";
    ASSERT_TRUE(m_run.Geometry(sheet));
    ASSERT_TRUE(m_run.Geometry(level2));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("IBM") > 0; }));
    const int pageX = 14, pageY = 36;
    const auto across = [&](int dlu) { return pageX + DluX(dlu) * (sheet.width - 2 * pageX) / DluX(332); };
    m_run.ClickIn(sheet, across(232), pageY + DluY(8));
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("250");
    const std::set<unsigned long> before = Shown();
    m_run.Click(sheet.x + across(42), sheet.y + pageY + DluY(57));
    DesktopWindow box;
    ASSERT_TRUE(WaitNewWindow(before, box)) << "Buy without a duration showed no box";
    m_run.WaitPainted(box);
    // A row of the book, above the sheet docked at the window's bottom.
    m_run.Click(level2.x + level2.width / 4, level2.y + 150);
    const unsigned long focus = SettledFocus();
    const bool inLevel2 = focus == level2.id;
    const bool inBox = focus == box.id;
    ASSERT_TRUE(inLevel2 || inBox) << "the keyboard is in neither the box nor the Level 2 window: " << focus;
    m_run.Keys("shift+9");
    m_run.WaitSettled(500, 5000);
    m_run.Keys("shift+9");
    if (inLevel2)
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Orders().empty(); }, 10000))
            << "the screen shows the keyboard in the Level 2 window, but its order key sent nothing";
    else {
        m_run.WaitSettled(1000, 5000);
        EXPECT_TRUE(Orders().empty()) << "an order went out from behind the box the screen shows holding the keyboard";
        EXPECT_TRUE(Shown().count(box.id)) << "the box went";
    }
    // The box answered, the program closes.
    m_run.FocusWindow(box);
    m_run.Keys("Return");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(box.id); }, 10000)) << "Enter left the box up";
    ASSERT_TRUE(m_run.CloseProgram());
}

// Shift+N on a Level 2 book opens the stop box; a click on the Message Center gives it the keyboard (the box
// goes, as the Level 2 window resets its order when another window activates), and the order key typed next
// (Shift+B, a buy in the Level 2 window) sends nothing: it was typed into the Message Center.
TEST_F(KeyOwnerDesktopTest, AClickAwayFromTheStopBoxLeavesTheKeyboardWithTheWindowClicked)
{
    DesktopWindow level2;
    ASSERT_NO_FATAL_FAILURE(OpenLevel2OnIbm(level2));
    DesktopWindow box;
    ASSERT_NO_FATAL_FAILURE(OpenStopBoxByKey(box));
    DesktopWindow center;
    ASSERT_TRUE(m_run.WaitWindow("Message Center", center)) << "no Message Center";
    ASSERT_TRUE(m_run.Geometry(center));
    m_run.ClickIn(center, center.width / 2, center.height / 2);
    ASSERT_TRUE(m_run.WaitFocus(center)) << "the click gave the Message Center no keyboard";
    EXPECT_EQ(SettledFocus(), center.id) << "the keyboard left the window clicked";
    m_run.Keys("shift+b");
    m_run.WaitSettled(1000, 5000);
    EXPECT_TRUE(Orders().empty()) << "a key typed into the Message Center sent an order from the Level 2 window";
    ASSERT_TRUE(m_run.CloseProgram());
}
