// Keys while a modal window is up, on a real X display: a Level 2 window buys by its hotkey (Shift+B), and
// while the settings sheet is up, and the Load Layout chooser over it, the display is made to send the keys
// to the Level 2 window (as it does when its focus has not followed the modal window). The hotkey sends no
// order, and the Escape typed the same way closes the topmost modal: first the chooser, then the sheet.
// Once the last one has gone the hotkey buys again.

#include "tests/desktop/BookDeskFixture.h"
#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopSettingsSheet.h"

#include "protocol/MessageTypes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class ModalKeysDesktop : public BookDeskFixture {
protected:
    // Orders the server received (the scenario trades MSFT only).
    size_t MsftOrders() { return Orders().size(); }
};

}  // namespace

TEST_F(ModalKeysDesktop, AHotkeyTypedWhileAModalIsUpActsInNoWindowBelowAndTheModalGetsItsKeys)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);
    DesktopWindow level2;
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
    m_run.Move(level2, 640, 40);
    const auto subscribed = [&] { return Subscriptions("MSFT", [](const CMsgSubscribe&) { return true; }) > 0; };
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "msft", subscribed)) << "the Level 2 window did not take MSFT";

    // The hotkey buys from the Level 2 window (once its book is in): the key acts there.
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        if (MsftOrders() > 0)
            return true;
        m_run.ClickIn(level2, 40, 12);
        m_run.Keys("shift+b");
        return CDesktopRun::WaitUntil([&] { return MsftOrders() > 0; }, 3000);
    }, 30000)) << "the hotkey sent no order from the Level 2 window";
    m_run.WaitSettled(1000, 10000);
    const size_t orders = MsftOrders();

    // The settings sheet (a modal dialog of the main window), then the Load Layout chooser over it.
    DesktopWindow sheet;
    ASSERT_TRUE(desktopsteps::OpenSettingsSheet(m_run, m_main, sheet));
    int layoutTab = 0;
    ASSERT_TRUE(desktopsteps::OpenLoadLayoutChooser(m_run, sheet, DluY(7) + 6, layoutTab)) << "no Layout page";
    DesktopWindow chooser;
    ASSERT_TRUE(m_run.WaitWindow("Open", chooser));
    m_run.WaitPainted(chooser);

    struct Step {
        const char* name;
        const char* caption;  // the modal on top
        const DesktopWindow& modal;
    } const steps[] = {{"the chooser over the sheet", "Open", chooser}, {"the sheet", "", sheet}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The display sends the keys to the Level 2 window: the hotkey, then Escape.
        m_run.FocusWindow(level2);
        m_run.Keys("shift+b");
        m_run.WaitSettled(1000, 10000);
        EXPECT_EQ(MsftOrders(), orders) << "the hotkey sent an order from under a modal window";
        EXPECT_TRUE(Shown().count(step.modal.id)) << "the hotkey closed the modal";
        m_run.FocusWindow(level2);
        m_run.Keys("Escape");
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(step.modal.id); }, 10000))
            << "the Escape did not reach the modal window on top";
    }
    m_run.WaitSettled(1000, 10000);
    EXPECT_EQ(MsftOrders(), orders);

    // With no modal up the hotkey acts in the Level 2 window again.
    m_run.ClickIn(level2, 40, 12);
    m_run.Keys("shift+b");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return MsftOrders() > orders; }, 20000))
        << "the hotkey stayed held after the last modal closed";
    ASSERT_TRUE(m_run.CloseProgram());
}
