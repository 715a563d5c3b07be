// What a window manager makes of the program's frames and moves, read from the X server: a box over a
// window carries a title and a close box only, and a request to iconify it hides neither it nor the window
// it stands over; a window opened with no stored place has its whole frame, title bar included, on the
// screen; a drag of a window's body whose press, move and release come at once ends with the release (the
// window stays where it went and does not follow the pointer), bare and under the manager.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Describe(const DesktopWindow& w)
{
    return std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.width) + "x" +
           std::to_string(w.height);
}

// A window of the stored layout at a rectangle (stored as bottom, left, right, top).
std::vector<std::string> StoredWindow(int n, int type, int left, int top, int right, int bottom)
{
    char section[64];
    std::snprintf(section, sizeof section, "[Window settings\\Window %02d]", n);
    return {section + std::string("Window ID=") + std::to_string(type),
            section + std::string("Window rectangle=") + std::to_string(bottom) + "," + std::to_string(left) + "," +
                std::to_string(right) + "," + std::to_string(top)};
}

class ManagerFramesDesktop : public DesktopManagerFixture {
protected:
    // The window's frame as the manager drew it round the window: the window's place less the extents the
    // manager wrote on it (left, right, top, bottom). False until the manager has written them.
    bool FrameOf(const DesktopWindow& w, DesktopWindow& frame)
    {
        frame = w;
        const std::vector<long> extents = m_run.WindowNumbers(w, "_NET_FRAME_EXTENTS");
        if (extents.size() != 4 || !m_run.Geometry(frame))
            return false;
        frame.x -= static_cast<int>(extents[0]);
        frame.y -= static_cast<int>(extents[2]);
        frame.width += static_cast<int>(extents[0] + extents[1]);
        frame.height += static_cast<int>(extents[2] + extents[3]);
        return extents[2] > 0;   // a title bar
    }
    // Whether the frame's top-left corner, its title bar's start, lies on the screen.
    bool TitleOnScreen(const DesktopWindow& w, DesktopWindow& frame)
    {
        return FrameOf(w, frame) && frame.x >= 0 && frame.y >= 0;
    }
    bool Shows(const DesktopWindow& w)
    {
        DesktopWindow now = w;
        return m_run.Geometry(now);
    }
};

// The ticket's refusal box (Submit with nothing filled in): its frame offers the trader no minimize and no
// maximize, and the manager asked to iconify it (as its window list or a key does) leaves the box and the
// ticket on the screen: a minimized box took its ticket with it, out of the trader's reach.
TEST_F(ManagerFramesDesktop, ABoxOverAWindowHasOnlyItsCloseBoxAndHidesNothingWhenIconified)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // "Order Entry" is the seventh item of the Windows menu; Submit lies at dialog units (59,103).
    OpenFromWindowsMenu(6);
    DesktopWindow ticket;
    ASSERT_TRUE(m_run.WaitWindow("Order Entry", ticket, true)) << "the Windows menu opened no ticket";
    m_run.Move(ticket, 40, 120);
    m_run.WaitSettled(500, 5000);
    DesktopWindow box;
    ASSERT_TRUE(m_run.Retry("the ticket's refusal box", [&] {
        const std::set<unsigned long> before = Shown();
        m_run.Click(ticket.x + DluX(59), ticket.y + DluY(103));
        WaitNewWindow(before, box);
    }, [&] { return box.id != 0 && m_run.TransientFor(box) == ticket.id; })) << "Submit showed no box over the ticket";
    m_run.WaitPainted(box);

    DesktopWindow frame;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return FrameOf(box, frame); }, 10000))
        << "the manager gave the box no title bar";
    std::vector<std::string> actions;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !(actions = m_run.WindowAtoms(box, "_NET_WM_ALLOWED_ACTIONS")).empty(); },
                                       10000));
    const auto offers = [&](const char* action) {
        return std::find(actions.begin(), actions.end(), std::string("_NET_WM_ACTION_") + action) != actions.end();
    };
    EXPECT_TRUE(offers("CLOSE")) << "the box cannot be closed from its frame";
    EXPECT_TRUE(offers("MOVE")) << "the box cannot be moved by its title bar";
    for (const char* action : {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"})
        EXPECT_FALSE(offers(action)) << "the box's frame offers " << action;

    m_run.AskIconify(box);
    m_run.WaitSettled(1000, 10000);
    EXPECT_TRUE(Shows(box) && !m_run.Iconic(box)) << "the box was iconified";
    EXPECT_TRUE(Shows(ticket) && !m_run.Iconic(ticket)) << "iconifying the box hid the ticket";

    // The box still answers as a box.
    m_run.FocusWindow(box);
    m_run.Keys("Return");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Shows(box); }, 10000)) << "Enter left the box up";
    EXPECT_TRUE(Shows(ticket));
    ASSERT_TRUE(m_run.CloseProgram());
}

// The main window (no stored place in a new profile) and a Trader View opened from the Windows menu lie
// with their title bars on the screen, where the trader can take them to move them or to minimize them.
TEST_F(ManagerFramesDesktop, WindowsWithNoStoredPlaceOpenWithTheirTitleBarsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow frame;
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return TitleOnScreen(m_main, frame); }, 10000))
        << "the main window's frame lies at " << Describe(frame) << ", the window at " << Describe(m_main);
    const std::set<unsigned long> before = Shown();
    // "Trader View" is the fifth item of the Windows menu.
    OpenFromWindowsMenu(4);
    DesktopWindow view;
    ASSERT_TRUE(WaitNewWindow(before, view)) << "the Windows menu opened no window";
    ASSERT_EQ(m_run.WindowName(view), "Trader View");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return TitleOnScreen(view, frame); }, 10000))
        << "the Trader View's frame lies at " << Describe(frame) << ", the window at " << Describe(view);
    ASSERT_TRUE(m_run.CloseProgram());
}

// The Message Center and the Orders window move by their bodies. A drag whose press, move and release come
// at once (a quick flick of the mouse) ends with its release: the window, wherever the drag left it, stays
// there as the pointer moves on.
class BodyDragDesktop : public DesktopFixture {
protected:
    void FlickEachBody()
    {
        std::vector<std::string> layout = StoredWindow(1, 179, 40, 300, 440, 640);
        for (const std::string& line : StoredWindow(2, 131, 500, 300, 980, 600))
            layout.push_back(line);
        m_run.AddProfileLines(layout);
        ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
        struct Body {
            const char* name;
            int x, y;   // a spot of the window's own background, from its top-left corner
        } const bodies[] = {{"Message Center", 330, 22}, {"Orders/Positions", 455, 180}};
        for (const Body& b : bodies) {
            DesktopWindow w;
            ASSERT_TRUE(m_run.WaitWindow(b.name, w)) << b.name << " did not open";
            m_run.WaitSettled(500, 5000);
            for (int flick = 0; flick < 4; ++flick) {
                DesktopWindow before = w;
                ASSERT_TRUE(m_run.Geometry(before));
                const int fromX = before.x + b.x, fromY = before.y + b.y;
                m_run.DragAtOnce(fromX, fromY, fromX + 60, fromY + 40);
                m_run.WaitSettled(500, 5000);
                DesktopWindow went = w;
                ASSERT_TRUE(m_run.Geometry(went));
                // A window glued to the pointer follows it here.
                m_run.MovePointer(fromX + 60 + 120, fromY + 40 + 90);
                m_run.WaitSettled(500, 5000);
                DesktopWindow after = w;
                ASSERT_TRUE(m_run.Geometry(after));
                ASSERT_TRUE(after.x == went.x && after.y == went.y)
                    << b.name << " followed the pointer after flick " << flick << ": from " << Describe(went)
                    << " to " << Describe(after);
            }
            // A press held and moved still moves it.
            DesktopWindow before = w;
            ASSERT_TRUE(m_run.Geometry(before));
            m_run.Drag(before.x + b.x, before.y + b.y, before.x + b.x + 60, before.y + b.y + 40);
            EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
                DesktopWindow now = w;
                return m_run.Geometry(now) && now.x >= before.x + 40 && now.x <= before.x + 60 &&
                       now.y >= before.y + 26 && now.y <= before.y + 40;
            }, 10000)) << b.name << " did not follow a drag of its body from " << Describe(before);
            // Out of the way of the next window's flicks.
            m_run.Move(w, 10 + (&b - bodies) * 500, 600);
        }
        ASSERT_TRUE(m_run.CloseProgram());
    }
};
class BodyDragBareDesktop : public BodyDragDesktop {
protected:
    bool WindowManager() const override { return false; }
};
class BodyDragUnderManagerDesktop : public BodyDragDesktop {
protected:
    bool WindowManager() const override { return true; }
};

TEST_F(BodyDragBareDesktop, AFlickOfABodyEndsWithItsRelease) { FlickEachBody(); }
TEST_F(BodyDragUnderManagerDesktop, AFlickOfABodyEndsWithItsRelease) { FlickEachBody(); }

}  // namespace
