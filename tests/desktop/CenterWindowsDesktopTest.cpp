// Center Windows, chosen from the main window's Windows menu by clicks: every tool window is centred on
// the screen (the tool windows' owner is never shown, so the screen stands in for it), frame and all,
// clear of the main window's menu bar wherever the main window stands; and the stored layout keeps the
// centred places through a restart. Run bare and under openbox, which puts the main window at the
// screen's top-left corner.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1600, kScreenHeight = 1000;

class CenterWindowsDesktopTest : public DesktopFixture {
protected:
    // The window's frame on the screen: the window itself on a bare display, with the manager's frame
    // round it under a manager.
    DesktopWindow FrameOf(const DesktopWindow& w)
    {
        DesktopWindow f = w;
        const std::vector<long> e = m_run.WindowNumbers(w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
        if (e.size() == 4) {
            f.x -= static_cast<int>(e[0]);
            f.y -= static_cast<int>(e[2]);
            f.width += static_cast<int>(e[0] + e[1]);
            f.height += static_cast<int>(e[2] + e[3]);
        }
        return f;
    }
    static std::string Place(const DesktopWindow& w)
    {
        return std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.width) + "x" +
               std::to_string(w.height);
    }
    // "Center Windows..." chosen by a click on the Windows title and a click on the item, the third from
    // the menu's end (the menu is taller than the screen and scrolls: the Up key, which wraps round to
    // the end, finds the row that is lit), then Yes to the question.
    void ChooseCenterWindows()
    {
        const std::string caption = "Corvantis Pro -> Center Windows";
        ASSERT_TRUE(m_run.Retry("choosing Center Windows",
                                [&] {
                                    m_run.Raise(m_main);
                                    DesktopWindow menu;
                                    if (!ClickMenuBarTitle(1, menu))
                                        return;
                                    const std::vector<unsigned> unlit = UnlitMenu(menu);
                                    DesktopWindow m = menu;
                                    if (unlit.empty() || !m_run.Geometry(m))
                                        return;
                                    m_run.Keys("Up Up Up");
                                    // The lit row: what differs from the unlit menu once the look holds.
                                    std::vector<unsigned> now, last;
                                    CDesktopRun::WaitUntil([&] {
                                        last = now;
                                        now = m_run.Pixels(m.x, m.y, m.width, m.height);
                                        return now.size() == unlit.size() && now != unlit && now == last;
                                    }, 8000);
                                    int top = m.height, bottom = -1, left = m.width, right = -1;
                                    for (int y = 0; y < m.height; ++y)
                                        for (int x = 0; x < m.width; ++x) {
                                            const size_t at = static_cast<size_t>(y * m.width + x);
                                            if (at < now.size() && at < unlit.size() && now[at] != unlit[at])
                                                top = std::min(top, y), bottom = std::max(bottom, y),
                                                left = std::min(left, x), right = std::max(right, x);
                                        }
                                    if (bottom < 0) {
                                        m_run.Keys("Escape");
                                        return;
                                    }
                                    m_run.Click(m.x + (left + right) / 2, m.y + (top + bottom) / 2);
                                },
                                [&] { return !m_run.Windows(caption).empty(); }, 10000, 3))
            << "Center Windows did not ask its question";
        DesktopWindow box;
        ASSERT_TRUE(m_run.WaitWindow(caption, box));
        m_run.WaitPainted(box);
        // "y" presses Yes (No is the default button); the box has the keyboard once it shows.
        ASSERT_TRUE(m_run.Retry("answering Yes", [&] { m_run.Keys("y"); },
                                [&] { return m_run.Windows(caption).empty(); }, 8000, 3));
    }
};

}  // namespace

TEST_F(CenterWindowsDesktopTest, EveryToolWindowIsCentredOnTheScreenClearOfTheMenuBarAndStaysThereAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    std::vector<DesktopWindow> windows;
    for (const int item : {1, 6}) {  // the ticker and the order ticket, beside the Message Center
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(item);
        DesktopWindow w;
        ASSERT_TRUE(WaitNewWindow(before, w)) << "Windows menu item " << item << " opened no window";
        windows.push_back(w);
    }
    DesktopWindow center;
    ASSERT_TRUE(m_run.WaitWindow("Message Center", center)) << "no Message Center after the login";
    windows.push_back(center);
    // Spread out first, one partly off the screen, so that every window has somewhere to go.
    const int places[][2] = {{1100, 650}, {-120, 420}, {900, 60}};
    for (size_t i = 0; i < windows.size(); ++i)
        m_run.Move(windows[i], places[i][0], places[i][1]);
    m_run.WaitSettled(1000, 10000);

    ASSERT_NO_FATAL_FAILURE(ChooseCenterWindows());
    ASSERT_TRUE(m_run.Geometry(m_main));
    const DesktopWindow main = FrameOf(m_main);
    auto centred = [&](DesktopWindow& w) {
        if (!m_run.Geometry(w))
            return false;
        const DesktopWindow f = FrameOf(w);
        return std::abs(f.x + f.width / 2 - kScreenWidth / 2) <= 1 &&
               std::abs(f.y + f.height / 2 - kScreenHeight / 2) <= 1;
    };
    for (DesktopWindow& w : windows)
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return centred(w); }, 10000))
            << "\"" << m_run.WindowName(w) << "\" is not centred on the screen: its frame is at "
            << Place(FrameOf(w)) << ", the main window's at " << Place(main);
    // The main window's menu bar: the first 20 pixels of its client area.
    for (const DesktopWindow& w : windows) {
        const DesktopWindow f = FrameOf(w);
        EXPECT_FALSE(f.x < m_main.x + m_main.width && f.x + f.width > m_main.x && f.y < m_main.y + 20 &&
                     f.y + f.height > m_main.y)
            << "\"" << m_run.WindowName(w) << "\" at " << Place(f) << " covers the menu bar of the main window at "
            << Place(m_main);
    }
    if (HasFailure())
        return;

    // The centred places are the stored ones: after a restart each window is back where it was centred.
    std::vector<std::pair<std::string, DesktopWindow>> centredPlaces;
    m_run.WaitSettled(1000, 10000);
    for (DesktopWindow& w : windows) {
        ASSERT_TRUE(m_run.Geometry(w));
        centredPlaces.emplace_back(m_run.WindowName(w), w);
    }
    ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    for (const auto& [name, want] : centredPlaces) {
        // Captions carry what the window shows; the kind's name before " -" finds it again.
        const std::string kind = name.substr(0, name.find(" -"));
        DesktopWindow now;
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
            for (DesktopWindow w : m_run.Windows(kind, true))
                if (m_run.Geometry(w) && w.x == want.x && w.y == want.y && w.width == want.width &&
                    w.height == want.height)
                    return true;
            for (DesktopWindow w : m_run.Windows(kind, true))
                now = w;
            return false;
        }, 15000)) << "\"" << kind << "\" is not back at " << Place(want) << " after the restart but at " << Place(now);
    }
}
