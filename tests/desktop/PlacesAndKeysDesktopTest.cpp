// Windows a trader taps, moves, restarts and types in, on a real X display: a quick tap on a window's body
// that drags it leaves the window where it is; every kind moved to a place of its own comes back to the
// pixel start after start; an alert firing while the trader types in another window leaves the keyboard
// there; the link colour pop-up lights the colour under the pointer and a click on it sets the group.

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopPriceAlerts.h"
#include "tests/desktop/DesktopSettingsSheet.h"
#include "tests/desktop/RestartedLayoutFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// A window of the stored layout at a rectangle (left, top, right, bottom), as the profile stores it.
std::vector<std::string> StoredWindow(int n, int type, int left, int top, int right, int bottom)
{
    char section[64];
    std::snprintf(section, sizeof section, "[Window settings\\Window %02d]", n);
    return {section + std::string("Window ID=") + std::to_string(type),
            section + std::string("Window rectangle=") + std::to_string(bottom) + "," + std::to_string(left) + "," +
                std::to_string(right) + "," + std::to_string(top)};
}

class PlacesAndKeysDesktop : public RestartedLayoutFixture {};

// What only a window manager changes (a move it is asked for, the frame it puts round a window): these run
// under it alone.
class PlacesUnderManagerDesktop : public PlacesAndKeysDesktop {
protected:
    bool WindowManager() const override { return true; }
};
class PlacesUnderManagerLongDesktop : public PlacesUnderManagerDesktop {};

// The Message Center and the Orders window move by their bodies. A press and release in one place (a
// trader's quick click on the window) must not start a move: a window manager asked to move the window on
// the press kept it glued to the pointer after the tap. A press held and moved still moves it.
TEST_F(PlacesUnderManagerDesktop, AQuickClickOnABodyThatDragsItsWindowMovesNothing)
{
    std::vector<std::string> layout = StoredWindow(1, 179, 40, 300, 440, 640);
    for (const std::string& line : StoredWindow(2, 131, 500, 300, 980, 600))
        layout.push_back(line);
    m_run.AddProfileLines(layout);
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    struct Body {
        const char* name;
        int x, y;   // a spot of the window's own background, from its top-left corner
    } bodies[] = {{"Message Center", 330, 22}, {"Orders/Positions", 455, 180}};
    for (const Body& b : bodies) {
        DesktopWindow w;
        ASSERT_TRUE(m_run.WaitWindow(b.name, w)) << b.name << " did not open; showing: " << DescribeShown();
        m_run.WaitSettled(500, 5000);
        ASSERT_TRUE(m_run.Geometry(w));
        const DesktopWindow before = w;
        for (int tap = 0; tap < 3; ++tap) {
            m_run.Click(before.x + b.x, before.y + b.y);
            // A window glued to the pointer follows it here.
            m_run.MovePointer(before.x + b.x + 90 + tap * 20, before.y + b.y + 70);
            m_run.WaitSettled(500, 3000);
            DesktopWindow now = w;
            ASSERT_TRUE(m_run.Geometry(now));
            ASSERT_TRUE(now.x == before.x && now.y == before.y)
                << b.name << " moved from " << Describe(before) << " to " << Describe(now) << " after tap " << tap;
        }
        // Pressed and moved, it still moves with the pointer (the manager's move starts from the pointer's
        // first step past the drag distance: the window follows from there).
        m_run.Drag(before.x + b.x, before.y + b.y, before.x + b.x + 60, before.y + b.y + 40);
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
            DesktopWindow now = w;
            return m_run.Geometry(now) && now.x >= before.x + 40 && now.x <= before.x + 60 &&
                   now.y >= before.y + 26 && now.y <= before.y + 40;
        }, 10000)) << b.name << " did not follow a drag of its body from " << Describe(before) << "; showing: "
                   << DescribeShown();
    }
}

struct Area {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The bounding box of the pixels of a colour (0x00RRGGBB) in a rectangle of the screen; false when none.
bool FindColour(CDesktopRun& run, int x, int y, int width, int height, unsigned colour, Area& out)
{
    const std::vector<unsigned> pixels = run.Pixels(x, y, width, height);
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    bool found = false;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            if ((pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] & 0xFFFFFF) != colour)
                continue;
            if (!found)
                out = Area{x + column, y + row, x + column + 1, y + row + 1};
            out.left = std::min(out.left, x + column);
            out.top = std::min(out.top, y + row);
            out.right = std::max(out.right, x + column + 1);
            out.bottom = std::max(out.bottom, y + row + 1);
            found = true;
        }
    return found;
}

// The Level 2 window's link button opens the colour pop-up; the pointer moved over a colour with no button
// held lights it, and a click on it sets the group (the button then shows the group's colour).
TEST_F(PlacesAndKeysDesktop, TheLinkColourPopupFollowsThePointerAndAClickSetsTheGroup)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);  // Market Maker
    DesktopWindow level2;
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
    m_run.Move(level2, 420, 60);
    ASSERT_TRUE(m_run.Geometry(level2));
    // The button shows a yellow chain under the word LINK while the window is in no group.
    Area link;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        return FindColour(m_run, level2.x + level2.width / 2, level2.y, level2.width / 2, 40, 0xFFFF00, link);
    }, 10000)) << "no link button in the Level 2 window's top row";
    before = Shown();
    m_run.Click((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    DesktopWindow popup;
    ASSERT_TRUE(WaitNewWindow(before, popup)) << "the link button opened no pop-up";
    m_run.WaitPainted(popup);
    // Link 2's swatch is red.
    Area red;
    ASSERT_TRUE(FindColour(m_run, popup.x, popup.y, popup.width, popup.height, 0xFF0000, red))
        << "no red swatch in the pop-up";
    // The cell's edge left of its swatch: lit by the pointer over the cell.
    const int edgeX = popup.x + 1, edgeWidth = red.left - popup.x - 2;
    const int edgeY = red.top - 3, edgeHeight = red.bottom - red.top + 6;
    const std::vector<unsigned> unlit = m_run.Pixels(edgeX, edgeY, edgeWidth, edgeHeight);
    const int overX = (red.left + red.right) / 2, overY = (red.top + red.bottom) / 2;
    m_run.MovePointer(overX, overY);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Pixels(edgeX, edgeY, edgeWidth, edgeHeight) != unlit; }, 5000))
        << "the colour under the pointer did not light up";
    m_run.Click(overX, overY);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(popup.id); }, 5000)) << "a click left the pop-up up";
    Area bar;
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        return FindColour(m_run, link.left - 12, link.top - 12, link.right - link.left + 24, link.bottom - link.top + 24,
                          0xFF0000, bar);
    }, 5000)) << "the link button does not show group 2's colour after the click";
}

// A price alert fires while the trader types a symbol in the Price Alerts window, with a Level 2 window on
// MSFT open beside it: the pop-up shows, the keyboard stays where the trader was typing, and the next keys
// (Shift+9 among them, a buy key in the Level 2 window) land there: no order goes out.
TEST_F(PlacesAndKeysDesktop, AnAlertFiringWhileTheTraderTypesElsewhereLeavesTheKeyboardThere)
{
    m_run.AddProfileLines({"[User settings]Price Alerts Popup=1",
                           "[User settings]Price Alert Dialog Position=0,900,0,420"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);  // Market Maker
    DesktopWindow level2;
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
    m_run.Move(level2, 420, 40);
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "msft", [&] { return Subscriptions("MSFT") > 0; }))
        << "the Level 2 window took no symbol";

    OpenFromWindowsMenu(14);  // Price Alerts
    DesktopWindow alerts;
    ASSERT_TRUE(m_run.WaitWindow("Price Alerts", alerts)) << "the Windows menu opened no Price Alerts window";
    // A window opened from the menu takes the keyboard.
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Focus() == alerts.id; }, 10000))
        << "the window opened from the menu did not get the keyboard";
    m_run.Move(alerts, 20, 300);
    ASSERT_TRUE(desktopsteps::AddPriceAlert(m_run, alerts, DluX(63), "ibm", "20")) << "Enter added no alert";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("IBM") > 0; })) << "the alert's symbol was not subscribed";

    // The trader starts typing the next symbol.
    m_run.ClickIn(alerts, DluX(63), 28);
    m_run.Keys("ctrl+a");
    m_run.Type("ab");
    const size_t ordersBefore = Orders().size();
    m_run.Server().SendTrade("IBM", 20.0f, 100, 0, 0, "NYS");
    DesktopWindow popup;
    ASSERT_TRUE(m_run.WaitWindow("Price Alert", popup)) << "no pop-up";
    m_run.WaitSettled(1000, 10000);
    EXPECT_EQ(m_run.Focus(), alerts.id) << "the alert moved the keyboard; showing: " << DescribeShown();
    m_run.Keys("c shift+9");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        std::string text = CopiedText();
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        return text.find("ABC") != std::string::npos;
    }, 10000))
        << "the keys typed after the alert did not reach the field the trader was typing in";
    EXPECT_EQ(Orders().size(), ordersBefore) << "a key typed after the alert sent an order";
    EXPECT_EQ(m_run.CountLog("Key Pressed - Send Order"), 0u);

    // The pop-up is topmost: held "above" by the window system, over the windows about it, and over the
    // window the trader clicks next.
    const std::vector<std::string> states = m_run.WindowStates(popup);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE"), states.end())
        << "the alert pop-up is not held above";
    for (DesktopWindow* w : {&alerts, &level2}) {
        m_run.ClickIn(*w, w == &alerts ? DluX(63) : 40, w == &alerts ? 28 : 12);
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Geometry(popup) && m_run.LiesAbove(popup, alerts) &&
                                                        m_run.LiesAbove(popup, level2); }, 10000))
            << "the alert pop-up lies under a window clicked (" << m_run.WindowName(*w) << ")";
    }
}

// One window of every kind from a stored layout, each moved by the window manager to a place of its own (a
// window that came with another follows it and is not moved itself), then three starts of the program:
// after each every window is back at its exact rectangle, none creeping by its frame from one start to the
// next (the bare display, which frames nothing, has its own restart scenarios).
TEST_F(PlacesUnderManagerLongDesktop, EveryKindMovedComesBackToThePixelStartAfterStart)
{
    ComeBackAfterRestarts(0, BuiltKinds().size(),
                          {.restarts = 3,
                           .cascade = {.left = 60, .top = 30, .columns = 13, .columnStep = 41, .rows = 7,
                                       .rowStep = 33, .roundStep = 9},
                           .startQuietMs = 2000,
                           .moveQuietMs = 300,
                           .backMs = 10000});
}

// Save Layout from the settings sheet closes the tool windows and opens them again: they come up behind
// the sheet the trader is working in (a Level 2 window laid over the sheet's corner).
TEST_F(PlacesAndKeysDesktop, SaveLayoutOpensTheWindowsAgainBehindTheSettingsSheet)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);  // Market Maker
    DesktopWindow level2;
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
    DesktopWindow sheet;
    int layoutTab = 0;
    const std::string failed = desktopsteps::OpenLayoutPage(m_run, m_main, sheet, DluY(7) + 6, layoutTab);
    ASSERT_TRUE(failed.empty()) << failed;
    // The Level 2 window under the sheet's top-left corner; the sheet over it.
    m_run.Move(level2, sheet.x + 40, sheet.y + 30);
    m_run.FocusWindow(sheet);
    m_run.WaitSettled(500, 5000);
    const int cornerX = sheet.x + 45, cornerY = sheet.y + 35, cornerWidth = 120, cornerHeight = 40;
    const std::vector<unsigned> corner = m_run.Pixels(cornerX, cornerY, cornerWidth, cornerHeight);
    const std::string layout = m_run.Folder() + "/behind.ini";
    const std::string level2Name = m_run.WindowName(level2);
    ASSERT_TRUE(m_run.Retry("Save Layout's chooser", [&] {
        m_run.FocusWindow(sheet);
        m_run.Keys("alt+s");
    }, [&] { return !m_run.Windows("Save As").empty(); }, 8000));
    ASSERT_TRUE(desktopsteps::ChooseFile(m_run, "Save As", layout)) << "the chooser did not take the path";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        return !Shown().count(level2.id) && !desktopsteps::WindowsNamed(m_run, level2Name).empty();
    }, 20000)) << "the Level 2 window was not opened again; showing: " << DescribeShown();
    m_run.WaitSettled(1000, 10000);
    EXPECT_TRUE(m_run.Pixels(cornerX, cornerY, cornerWidth, cornerHeight) == corner)
        << "a window opened again over the settings sheet; showing: " << DescribeShown();
}

// An Order Entry window opens at the mouse pointer; with the pointer by the screen's right and bottom edges
// it opens wholly on the screen, its frame included.
TEST_F(PlacesAndKeysDesktop, AWindowOpenedAtThePointerByTheScreensEdgeOpensOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    const int screenWidth = 1600, screenHeight = 1000;   // the run's display
    const std::set<unsigned long> before = Shown();
    m_run.FocusWindow(m_main);
    m_run.MovePointer(screenWidth - 15, screenHeight - 20);
    ASSERT_TRUE(m_run.Retry("the Windows menu", [&] { m_run.Keys("alt+w"); }, [&] {
        return Shown().size() > before.size();
    }, 8000));
    m_run.Keys("Down Down Down Down Down Down Return");  // Order Entry
    DesktopWindow entry;
    ASSERT_TRUE(m_run.WaitWindow("Order Entry", entry, true)) << "no Order Entry window; showing: " << DescribeShown();
    m_run.WaitSettled(500, 5000);
    ASSERT_TRUE(m_run.Geometry(entry));
    EXPECT_TRUE(entry.x >= 0 && entry.y >= 0 && entry.x + entry.width <= screenWidth &&
                entry.y + entry.height <= screenHeight)
        << "the Order Entry window opened at " << Describe(entry) << ", off the " << screenWidth << "x" << screenHeight
        << " screen";
}

}  // namespace
