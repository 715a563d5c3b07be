// Text fits its boxes on a real display: every kind of window opened at its default size draws no text
// wider than its box (the program's clipped-text check, switched on by its environment), and the Level 2
// window's prints sizes, read from the screen's pixels.

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopSettingsSheet.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackNewsDesk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TextFitDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        m_book.Install(m_run.Server());
        m_news.Install(m_run.Server());
        AcceptLogins("ACC-1 ~");
    }
    // The top row of the Level 2 window's prints list (its right quarter, below the column titles) as
    // words: ink separated by 4 blank columns or more, each the first and last columns of its ink.
    std::vector<std::vector<int>> TopPrintWords(const DesktopWindow& w)
    {
        const int left = w.x + w.width * 3 / 4, top = w.y + 118;
        const int width = w.width / 4 - 4, height = w.height - 122;
        if (width <= 0 || height <= 0)
            return {};
        const std::vector<unsigned> pixels = m_run.Pixels(left, top, width, height);
        if (pixels.size() != static_cast<size_t>(width) * height)
            return {};
        // Text is what stands out from its row's most common colour (rows have backgrounds of their own).
        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
        auto far = [](unsigned a, unsigned b) {
            int d = 0;
            for (int shift : {0, 8, 16})
                d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
            return d > 200;
        };
        auto background = [&](int y) {
            std::map<unsigned, int> counts;
            for (int x = 0; x < width; ++x)
                ++counts[at(x, y)];
            return std::max_element(counts.begin(), counts.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first;
        };
        int first = -1, last = -1;
        unsigned back = 0;
        for (int y = 0; y < height; ++y) {
            const unsigned rowBack = background(y);
            bool any = false;
            for (int x = 0; x < width && !any; ++x)
                any = far(at(x, y), rowBack);
            if (any && first < 0)
                first = y, back = rowBack;
            if (any && rowBack == back)
                last = y + 1;
            else if (first >= 0)
                break;
        }
        auto ink = [&](int x, int y) { return far(at(x, y), back); };
        std::vector<std::vector<int>> words;
        if (first < 0)
            return words;
        int blank = 1000;
        for (int x = 0; x < width; ++x) {
            bool any = false;
            for (int y = first; y < last && !any; ++y)
                any = ink(x, y);
            if (any) {
                if (blank >= 4)
                    words.push_back({x, x});
                words.back()[1] = x;
                blank = 0;
            } else {
                ++blank;
            }
        }
        return words;
    }

    CLoopbackBookScript m_book{"MSFT"};
    CLoopbackNewsDesk m_news;
};

TEST_F(TextFitDesktopTest, APrintsSizeOfThreeDigitsIsNotCut)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2;
    const std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "no Level 2 window";
    m_run.Move(level2, 320, 40);
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "msft", [&] { return Subscriptions("MSFT") > 0; }));
    ASSERT_TRUE(m_run.Geometry(level2));

    // A print of one lot, then one of a hundred lots at the same price and exchange: the size cell of the
    // second is three digits wide, not the first digit of a cut text.
    auto sizeWidth = [&](int32_t shares, int& width) {
        m_run.Server().SendTrade("MSFT", 50.05f, shares, 1700000500, 1, "NYS");
        return CDesktopRun::WaitUntil([&] {
            const std::vector<std::vector<int>> words = TopPrintWords(level2);
            if (words.size() != 3)
                return false;
            width = words[1].back() - words[1].front();
            return true;
        }, 10000);
    };
    int one = 0, hundred = 0;
    ASSERT_TRUE(sizeWidth(100, one)) << "the top print does not read as price, size and exchange";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return sizeWidth(10000, hundred) && hundred != one; }, 15000))
        << "the size of a hundred lots looks like the size of one lot";
    EXPECT_GT(hundred, 2 * one) << "one lot " << one << " px, a hundred lots " << hundred << " px";
}

// On the demo market, as scripts/run starts it: its traders, indices, movers, news and crossed books fill
// the windows with the values a trader sees, which are what the texts must fit.
class TextFitDemoDesktopTest : public DesktopFixture {};

// Every kind this program builds, from a stored layout at its default size, then each window half as large
// again, then each sized to a single pixel by the X server (this display has no window manager to refuse it):
// the program puts each back at the least size it declares, and at every size walks what it shows (widths,
// heights, neighbours, letters large enough) and draws nothing cut.
TEST_F(TextFitDemoDesktopTest, EveryKindAtItsDefaultALargerAndItsLeastSizeWithNoTextCut)
{
    m_run.AddProfileLines(LayoutOfEveryKind());
    m_run.AddEnvironment("CP_CLIPPED_TEXT=1");
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // Every window has painted once the set of windows has stayed the same for a while, and the program's
    // walk of its windows (every second and a half) has been round.
    m_run.WaitSettled(3000, 60000);
    std::vector<std::string> clipped;
    size_t seen = 0;
    auto collect = [&](const std::string& size) {
        // Two rounds of the program's walk after what came before: the second has seen every window as it
        // is now.
        const size_t settled = m_run.ProgramOutput().size();
        auto rounds = [&] {
            const std::string out = m_run.ProgramOutput();
            size_t n = 0;
            for (size_t at = out.find("text fit walked", std::min(settled, out.size())); at != std::string::npos;
                 at = out.find("text fit walked", at + 1))
                ++n;
            return n;
        };
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return rounds() >= 2; }, 30000)) << "the program did not walk its windows";
        const std::string output = m_run.ProgramOutput();
        std::istringstream lines(output.substr(std::min(seen, output.size())));
        seen = output.size();
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("clipped text: ", 0) == 0)
                clipped.push_back(size + ": " + line);
    };
    collect("default");
    std::vector<DesktopWindow> windows = m_run.Windows("", true);
    std::vector<DesktopWindow> tools;
    for (DesktopWindow& w : windows)
        if (w.id != m_main.id && m_run.Geometry(w))
            tools.push_back(w);
    for (DesktopWindow w : tools)
        m_run.Resize(w, w.width * 3 / 2, w.height * 3 / 2);
    m_run.WaitSettled(2000, 60000);
    collect("larger");
    // Below the least size: the program itself holds each window at its least (a few dozen pixels at the
    // very least, never the one pixel asked).
    for (DesktopWindow w : tools)
        m_run.Resize(w, 1, 1);
    m_run.WaitSettled(2000, 60000);
    for (DesktopWindow w : tools) {
        const std::string name = m_run.WindowName(w);
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Geometry(w) && w.width >= 40 && w.height >= 20; }, 15000))
            << name << " stayed at " << w.width << "x" << w.height << " px";
    }
    collect("below the least");
    std::string all;
    for (const std::string& c : clipped)
        all += c + "\n";
    EXPECT_TRUE(clipped.empty()) << clipped.size() << " texts cut:\n" << all;
}

// The Message Center with its messages unfolded by a notice, then Save Layout: the window the layout opens
// again is as high as the one the trader had (it came back short by the messages it had folded). On the
// way the Load Layout chooser is up, and shows its list's columns whole.
TEST_F(TextFitDesktopTest, TheMessageCenterKeepsItsHeightThroughSaveLayout)
{
    m_run.AddEnvironment("CP_CLIPPED_TEXT=1");
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow center;
    ASSERT_TRUE(m_run.WaitWindow("Message Center", center)) << "no Message Center after the login";
    // A notice for the trader: the center shows it under its unfolded "Messages" (the login's notices may
    // have unfolded them already).
    m_news.SendText("Desk closes early today");
    m_run.WaitSettled(1500, 15000);
    m_run.Move(center, 420, 260);
    ASSERT_TRUE(m_run.Geometry(center));
    const DesktopWindow before = center;

    DesktopWindow sheet;
    ASSERT_TRUE(desktopsteps::OpenSettingsSheet(m_run, m_main, sheet));
    int layoutTab = 0;
    ASSERT_TRUE(desktopsteps::OpenLoadLayoutChooser(m_run, sheet, DluY(7) + 6, layoutTab)) << "no Layout page";
    // The chooser shows its list whole: its titles and its files' names, sizes, types and dates (two rounds
    // of the program's walk of what it shows, the chooser up all along).
    const size_t opened = m_run.ProgramOutput().size();
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        const std::string out = m_run.ProgramOutput();
        const size_t first = out.find("text fit walked", std::min(opened, out.size()));
        return first != std::string::npos && out.find("text fit walked", first + 1) != std::string::npos;
    }, 15000)) << "the program did not walk its windows";
    {
        const std::string out = m_run.ProgramOutput();
        std::istringstream lines(out.substr(std::min(opened, out.size())));
        std::string cut;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("clipped text: Open |", 0) == 0)
                cut += line + "\n";
        EXPECT_TRUE(cut.empty()) << "the Load Layout chooser cuts its texts:\n" << cut;
    }
    ASSERT_TRUE(m_run.Retry("closing the Load Layout chooser", [&] { m_run.Keys("Escape"); },
                            [&] { return m_run.Windows("Open").empty(); }, 10000, 3));
    const std::string layout = m_run.Folder() + "/center.ini";
    ASSERT_TRUE(m_run.Retry("Save Layout's chooser", [&] {
        m_run.FocusWindow(sheet);
        m_run.Keys("alt+s");
    }, [&] { return !m_run.Windows("Save As").empty(); }, 8000));
    ASSERT_TRUE(desktopsteps::ChooseFile(m_run, "Save As", layout)) << "the chooser did not take the path";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return desktopsteps::ReadFileBytes(layout).find("[Layout End]") != std::string::npos; }))
        << "the layout was not saved";

    // The center the layout opened again (a window of its own).
    DesktopWindow after;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        for (DesktopWindow w : m_run.Windows("Message Center"))
            if (w.id != before.id && m_run.Geometry(w)) {
                after = w;
                return true;
            }
        return false;
    })) << "the layout did not open the Message Center again";
    m_run.WaitSettled(1000, 15000);
    ASSERT_TRUE(m_run.Geometry(after));
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height) << "the Message Center came back " << before.height - after.height
                                           << " px shorter";
}

}  // namespace
