// Where a window opens for the rectangle it asks for: on a screen it stays, off every screen it comes
// onto the primary one; any 32-bit rectangle is taken without overflow.

#include "platform/core/ScreenPlacement.h"

#include <climits>

#include <gtest/gtest.h>

TEST(ScreenPlacement, WindowsOpenWhereATraderCanReachThem)
{
    // The primary screen's work area first, a second screen to its right.
    const std::vector<RECT> screens = {RECT{0, 0, 1920, 1050}, RECT{1920, 0, 3200, 1024}};
    struct Case {
        const char* name;
        RECT stored;
        RECT opens;
    };
    const Case cases[] = {
        {"on the primary", {100, 100, 500, 400}, {100, 100, 500, 400}},
        {"on the second", {2000, 50, 2400, 350}, {2000, 50, 2400, 350}},
        {"half over an edge", {1800, 900, 2300, 1300}, {1800, 900, 2300, 1300}},
        {"title strip just on", {-390, 1040, 10, 1340}, {-390, 1040, 10, 1340}},
        {"right of every screen", {4000, 100, 4400, 400}, {1520, 100, 1920, 400}},
        {"above every screen", {100, -500, 500, -200}, {100, 0, 500, 300}},
        {"below the second", {2000, 1100, 2400, 1300}, {1520, 850, 1920, 1050}},
        {"left of every screen", {-3000, -3000, -2000, -2500}, {0, 0, 1000, 500}},
        {"larger than the primary", {5000, 0, 9000, 3000}, {0, 0, 1920, 1050}},
        {"zero", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"zero off screen", {5000, 5000, 5000, 5000}, {1920, 1050, 1920, 1050}},
        {"inverted", {500, 400, 100, 100}, {500, 400, 500, 400}},
        {"inverted off screen", {9000, 9000, -9000, -9000}, {1920, 1050, 1920, 1050}},
        {"extreme", {INT_MAX, INT_MIN, INT_MIN, INT_MAX}, {1920, 0, 1920, 1050}},
        {"extreme wide", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 1920, 1050}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceOnScreens(c.stored, screens), c.opens);
    }
    // Without a screen (nothing known yet) the rectangle stays as it is.
    EXPECT_EQ(PlaceOnScreens(RECT{4000, 100, 4400, 400}, {}), (RECT{4000, 100, 4400, 400}));
}

TEST(ScreenPlacement, StoredRectanglesStayWithinTheirBound)
{
    EXPECT_TRUE(IsStoredRectInRange(RECT{-kMaxStoredCoordinate, 0, kMaxStoredCoordinate, 10}));
    EXPECT_FALSE(IsStoredRectInRange(RECT{INT_MAX, INT_MAX, INT_MIN, INT_MIN}));
    EXPECT_FALSE(IsStoredRectInRange(RECT{0, 0, 0, kMaxStoredCoordinate + 1}));
}

// The main window's commands: "Center Windows" keeps each window wholly on the owner's screen, "Fit
// Windows Inside" brings each window that is partly or wholly off the screens wholly onto one.
TEST(ScreenPlacement, CenteredAndFittedWindowsLieWhollyOnAScreen)
{
    const std::vector<RECT> screens = {RECT{0, 0, 1920, 1050}, RECT{1920, 0, 3200, 1024}};
    const RECT mainWindow{20, 20, 260, 140};  // a small main window near the top left corner
    struct Case {
        const char* name;
        RECT frame;
        RECT owner;
        RECT centred;
        RECT fitted;
    };
    const Case cases[] = {
        // Centred on a small owner in the corner, a large window went to -194,-96 over the menu bar.
        {"large over a corner owner", {0, 0, 628, 472}, mainWindow, {0, 0, 628, 472}, {0, 0, 628, 472}},
        {"small over a corner owner", {500, 500, 600, 560}, mainWindow, {90, 50, 190, 110}, {500, 500, 600, 560}},
        {"owner mid screen", {0, 0, 400, 300}, {800, 400, 1000, 600}, {700, 350, 1100, 650}, {0, 0, 400, 300}},
        {"owner at the bottom right", {0, 0, 400, 300}, {1800, 1000, 1920, 1050}, {1520, 750, 1920, 1050},
         {0, 0, 400, 300}},
        {"owner on the second screen", {0, 0, 400, 300}, {3100, 900, 3200, 1000}, {2800, 724, 3200, 1024},
         {0, 0, 400, 300}},
        {"owner off every screen", {0, 0, 400, 300}, {-900, -900, -700, -700}, {0, 0, 400, 300}, {0, 0, 400, 300}},
        {"larger than the screen", {0, 0, 2500, 1400}, mainWindow, {0, 0, 1920, 1050}, {0, 0, 1920, 1050}},
        {"off the bottom right", {1700, 1100, 2100, 1400}, mainWindow, {0, 0, 400, 300}, {1520, 750, 1920, 1050}},
        {"off the left", {-300, 600, 100, 900}, mainWindow, {0, 0, 400, 300}, {0, 600, 400, 900}},
        {"over both screens", {1800, 100, 2200, 400}, mainWindow, {0, 0, 400, 300}, {1920, 100, 2320, 400}},
        {"wholly on the second", {2000, 50, 2400, 350}, mainWindow, {0, 0, 400, 300}, {2000, 50, 2400, 350}},
        {"above every screen", {100, -500, 500, -200}, mainWindow, {0, 0, 400, 300}, {100, 0, 500, 300}},
        {"zero size off screen", {5000, 5000, 5000, 5000}, mainWindow, {140, 80, 140, 80}, {1920, 1050, 1920, 1050}},
        {"extreme", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, mainWindow, {0, 0, 1920, 1050}, {0, 0, 1920, 1050}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CenterOverOwner(c.frame, c.owner, screens), c.centred);
        EXPECT_EQ(FitInsideScreens(c.frame, screens), c.fitted);
    }
    // Without a screen a window is centred as it is and not fitted.
    EXPECT_EQ(CenterOverOwner(RECT{0, 0, 400, 300}, mainWindow, {}), (RECT{-60, -70, 340, 230}));
    EXPECT_EQ(FitInsideScreens(RECT{-300, 600, 100, 900}, {}), (RECT{-300, 600, 100, 900}));
}
