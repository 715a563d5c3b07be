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
