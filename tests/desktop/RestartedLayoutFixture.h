#pragma once
// The walk the restart scenarios share: one window of each kind of a stored layout, each moved to a place
// of its own, comes back at its exact rectangle after every start of the program.

#include "tests/desktop/BookDeskFixture.h"
#include "tests/desktop/BuiltKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// The places the windows are moved to: slot n (from 1) at left + (n % columns) * columnStep, top +
// (n % rows) * rowStep + (n / columns) * roundStep, a cascade of distinct places.
struct RESTART_CASCADE {
    int left = 30, top = 20;
    int columns = 12, columnStep = 37;
    int rows = 9, rowStep = 29;
    int roundStep = 7;
};

// How a walk goes: the starts after the move, the places, and the quiet the program is given to settle
// (after a start, after each move) and to show a window back.
struct RESTART_WALK {
    int restarts = 1;
    RESTART_CASCADE cascade;
    int startQuietMs = 3000;
    int moveQuietMs = 500;
    int backMs = 15000;
};

class RestartedLayoutFixture : public BookDeskFixture {
protected:
    // Opens the kinds from `first` up to `end` in BuiltKinds() from a stored layout, moves each by the
    // desktop to a place of its own (a window that came with another follows it and is not moved itself),
    // then starts the program `walk.restarts` times: after each start every window is back at its exact
    // rectangle.
    void ComeBackAfterRestarts(size_t first, size_t end, const RESTART_WALK& walk = {})
    {
        end = std::min(end, BuiltKinds().size());
        m_run.AddProfileLines(LayoutOfEveryKind(first, end));
        ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
        m_run.WaitSettled(walk.startQuietMs, 60000);
        std::vector<DesktopWindow> shown;
        for (const DesktopWindow& w : m_run.Windows("", true))
            if (w.id != m_main.id)
                shown.push_back(w);
        ASSERT_GE(shown.size(), (end - first) / 2) << "the stored layout opened few windows: " << DescribeShown();
        struct Placed {
            DesktopWindow window;
            std::string name;
        };
        std::vector<Placed> placed;
        std::set<unsigned long> companions;
        const RESTART_CASCADE& c = walk.cascade;
        int slot = 0;
        for (DesktopWindow& w : shown) {
            if (companions.count(w.id))
                continue;
            std::vector<DesktopWindow> before;
            for (const DesktopWindow& other : shown)
                if (other.id != w.id && !companions.count(other.id)) {
                    DesktopWindow now = other;
                    if (m_run.Geometry(now))
                        before.push_back(now);
                }
            ++slot;
            const int x = c.left + (slot % c.columns) * c.columnStep;
            const int y = c.top + (slot % c.rows) * c.rowStep + (slot / c.columns) * c.roundStep;
            m_run.Move(w, x, y);
            m_run.WaitSettled(walk.moveQuietMs, 5000);
            for (const DesktopWindow& b : before) {
                DesktopWindow now = b;
                if (m_run.Geometry(now) && (now.x != b.x || now.y != b.y))
                    companions.insert(b.id);  // it followed: it belongs to the window moved
            }
            DesktopWindow now = w;
            ASSERT_TRUE(m_run.Geometry(now));
            placed.push_back({now, m_run.WindowName(now)});
        }
        // The program takes a move as finished a moment after the last one.
        m_run.WaitSettled(1000, 10000);
        auto cameBack = [&](const DesktopWindow& want) {
            for (const DesktopWindow& w : m_run.Windows("", true))
                if (w.x == want.x && w.y == want.y && w.width == want.width && w.height == want.height)
                    return true;
            return false;
        };
        for (int start = 1; start <= walk.restarts; ++start) {
            ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
            ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
            m_run.WaitSettled(walk.startQuietMs, 60000);
            for (const Placed& p : placed)
                EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return cameBack(p.window); }, walk.backMs))
                    << "\"" << p.name << "\" is not back at " << Describe(p.window) << " after start " << start
                    << "; showing: " << DescribeShown();
            if (HasFailure())
                return;
        }
    }
};
