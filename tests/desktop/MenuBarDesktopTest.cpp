// The main window's menu bar by the mouse: the Windows menu opens at the first click, whichever window
// was active before, and the main window's own commands are there to be chosen (About opens its box).

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class MenuBarDesktopTest : public DesktopFixture {
protected:
    // The titles of the menu bar as the screen shows them: the first and last columns of each word of ink
    // in the bar's strip, words being parted by 6 blank columns or more.
    std::vector<std::pair<int, int>> BarTitles()
    {
        const int height = 16, top = m_main.y + 3, width = std::min(m_main.width, 400);
        const std::vector<unsigned> pixels = m_run.Pixels(m_main.x, top, width, height);
        std::vector<std::pair<int, int>> words;
        if (pixels.size() != static_cast<size_t>(width) * height)
            return words;
        std::map<unsigned, int> counts;
        for (unsigned p : pixels)
            ++counts[p];
        const unsigned back =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
        auto far = [&](unsigned p) {
            int d = 0;
            for (int shift : {0, 8, 16})
                d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((back >> shift) & 0xFF));
            return d > 200;
        };
        int blank = 1000;
        for (int x = 0; x < width; ++x) {
            bool ink = false;
            for (int y = 0; y < height && !ink; ++y)
                ink = far(pixels[static_cast<size_t>(y) * width + x]);
            if (ink) {
                if (blank >= 6)
                    words.push_back({x, x});
                words.back().second = x;
                blank = 0;
            } else {
                ++blank;
            }
        }
        return words;
    }

    // Clicks once on the n-th title of the menu bar; the pop-up that showed, if one did.
    bool ClickTitle(size_t n, DesktopWindow& menu)
    {
        const std::vector<std::pair<int, int>> titles = BarTitles();
        if (titles.size() <= n)
            return false;
        const std::set<unsigned long> before = Shown();
        m_run.Click(m_main.x + (titles[n].first + titles[n].second) / 2, m_main.y + 10);
        return CDesktopRun::WaitUntil([&] {
            for (const DesktopWindow& w : m_run.Windows("", true))
                if (!before.count(w.id)) {
                    menu = w;
                    return true;
                }
            return false;
        }, 8000);
    }
};

}  // namespace

TEST_F(MenuBarDesktopTest, TheWindowsMenuOpensAtTheFirstClickAndAboutFromTheHelpMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.Geometry(m_main));
    ASSERT_EQ(BarTitles().size(), 3u) << "the menu bar should show Settings, Windows and Help";

    // Another window active, then the main window's Windows title clicked once, a few times over.
    std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(1);  // the ticker
    DesktopWindow ticker;
    ASSERT_TRUE(WaitNewWindow(before, ticker)) << "no ticker opened";
    // Opened without a stored place, with no window manager to place it: clear of the menu bar, which it
    // covered when it opened at the desktop's corner (a click on a title then met the ticker).
    ASSERT_TRUE(m_run.Geometry(ticker));
    const bool coversBar = ticker.x < m_main.x + m_main.width && ticker.x + ticker.width > m_main.x &&
                           ticker.y < m_main.y + 20 && ticker.y + ticker.height > m_main.y;
    ASSERT_FALSE(coversBar) << "the ticker opened over the menu bar at " << ticker.x << "," << ticker.y;
    // The menu is put away by Escape, or by a click into the other window, which also makes it active.
    for (const bool escape : {true, false, true, false}) {
        SCOPED_TRACE(escape ? "after Escape" : "after a click elsewhere");
        m_run.ClickIn(ticker, ticker.width / 2, ticker.height / 2);
        DesktopWindow menu;
        ASSERT_TRUE(ClickTitle(1, menu)) << "the Windows menu did not open at the first click";
        if (escape)
            m_run.Keys("Escape");
        else
            m_run.ClickIn(ticker, ticker.width / 2, ticker.height / 2);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(menu.id); }, 8000));
    }

    // Help > About: the About box opens.
    DesktopWindow help;
    ASSERT_TRUE(ClickTitle(2, help)) << "the Help menu did not open";
    m_run.ClickIn(help, 20, 10);
    DesktopWindow about;
    ASSERT_TRUE(m_run.WaitWindow("About Corvantis Pro", about)) << "About did not open from the Help menu";
    // Escape again while the box stays: a slow program shows it before it takes the keys.
    EXPECT_TRUE(m_run.Retry("closing the About box", [&] { m_run.Keys("Escape"); },
                            [&] { return m_run.Windows("About Corvantis Pro").empty(); }, 8000, 3));
}
