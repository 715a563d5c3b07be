// A layout a trader kept from before layouts ended with their closing record: "Load Layout..." of it asks
// once, by a box over the settings sheet. No keeps the windows in use as they are; Yes (the box's default
// button, by Return) makes the layout's windows anew, and the next Save Layout writes the record.

#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopSettingsSheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>

namespace {

class OlderLayoutDesktop : public DesktopFixture {
protected:
    std::set<unsigned long> Named(const std::string& caption) { return desktopsteps::WindowsNamed(m_run, caption); }
    // "Load Layout..." of a file, up to the box it brings.
    bool LoadUpToTheBox(const std::string& path, DesktopWindow& box)
    {
        if (!desktopsteps::OpenLoadLayoutChooser(m_run, m_sheet, DluY(7) + 6, m_layoutTab))
            return false;
        const std::set<unsigned long> before = Shown();
        DesktopWindow chooser;
        if (!m_run.WaitWindow("Open", chooser))
            return false;
        if (!desktopsteps::ChooseFile(m_run, "Open", path))
            return false;
        if (!WaitNewWindow(before, box))
            return false;
        m_run.WaitFocus(box);
        m_run.WaitPainted(box);
        return true;
    }
    // Save Layout to a file, once the Layout page is the sheet's page.
    bool SaveTo(const std::string& path)
    {
        const bool chooser = m_run.Retry("Save Layout's chooser", [&] {
            m_run.FocusWindow(m_sheet);
            m_run.Keys("alt+s");
        }, [&] { return !m_run.Windows("Save As").empty(); }, 8000);
        return chooser && desktopsteps::ChooseFile(m_run, "Save As", path) &&
               CDesktopRun::WaitUntil([&] {
                   return desktopsteps::ReadFileBytes(path).find("\r\n[Layout End]Sections=") != std::string::npos;
               });
    }

    // The caption a window keeps for a second (it names itself once its symbol's data came).
    bool WaitSettledCaption(const DesktopWindow& window, std::string& caption)
    {
        caption.clear();
        auto since = std::chrono::steady_clock::now();
        return CDesktopRun::WaitUntil([&] {
            const std::string now = m_run.WindowName(window);
            if (now != caption) {
                caption = now;
                since = std::chrono::steady_clock::now();
            }
            return !caption.empty() && std::chrono::steady_clock::now() - since >= std::chrono::seconds(1);
        }, 20000);
    }
    // The window shown at `place` other than `gone`.
    bool WaitWindowAt(const DesktopWindow& place, unsigned long gone, DesktopWindow& out)
    {
        return CDesktopRun::WaitUntil([&] {
            for (const DesktopWindow& w : m_run.Windows("", true))
                if (w.id != gone && w.x == place.x && w.y == place.y) {
                    out = w;
                    return true;
                }
            return false;
        }, 20000);
    }

    DesktopWindow m_sheet;
    int m_layoutTab = 0;
};

TEST_F(OlderLayoutDesktop, ALayoutWithoutItsEndMarkIsAskedAboutNoKeepsYesLoads)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    const std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);
    DesktopWindow window;
    ASSERT_TRUE(WaitNewWindow(before, window)) << "the Windows menu opened no window";
    m_run.Move(window, 400, 300);
    std::string caption;
    ASSERT_TRUE(WaitSettledCaption(window, caption)) << "the window's caption did not settle: \"" << caption << "\"";

    // The layout saved now, and the same file as the version before the closing record wrote it.
    const std::string failed = desktopsteps::OpenLayoutPage(m_run, m_main, m_sheet, DluY(7) + 6, m_layoutTab);
    ASSERT_TRUE(failed.empty()) << failed;
    const std::string saved = m_run.Folder() + "/saved.ini";
    ASSERT_TRUE(SaveTo(saved)) << "the layout was not saved";
    const std::string whole = desktopsteps::ReadFileBytes(saved);
    const size_t closing = whole.rfind("\r\n[Layout End]Sections=");
    ASSERT_NE(closing, std::string::npos);
    const std::string older = m_run.Folder() + "/older.ini";
    std::ofstream(older, std::ios::binary) << whole.substr(0, closing + 2);
    // Save Layout closes every window and opens the list it saved again: the window comes back where it
    // was, as it was, as a new X window.
    DesktopWindow back;
    ASSERT_TRUE(WaitWindowAt(window, window.id, back)) << "the window did not come back at its place after the save";
    EXPECT_EQ(back.width, window.width);
    EXPECT_EQ(back.height, window.height);
    const std::string settled = caption;
    ASSERT_TRUE(WaitSettledCaption(back, caption)) << "the window's caption did not settle: \"" << caption << "\"";
    EXPECT_EQ(caption, settled);
    std::set<unsigned long> shown = Named(caption);
    ASSERT_EQ(shown.size(), 1u) << "\"" << caption << "\"";

    // No: the windows in use stay, none made anew.
    DesktopWindow box;
    ASSERT_TRUE(LoadUpToTheBox(older, box)) << "no question for the layout without its end mark";
    ASSERT_TRUE(m_run.Retry("No on the question", [&] { m_run.Keys("alt+n"); },
                            [&] { return !Shown().count(box.id); }, 8000));
    ASSERT_TRUE(m_run.WaitLog("Layout not loaded from '" + older + "': it has no end mark", 15000));
    EXPECT_EQ(Named(caption), shown) << "No closed or made the layout's windows";
    EXPECT_EQ(m_run.CountLog("Layout loaded from '"), 0u);

    // Yes: the layout's windows made anew, one of each.
    ASSERT_TRUE(LoadUpToTheBox(older, box)) << "no question the second time";
    ASSERT_TRUE(m_run.Retry("Yes on the question", [&] { m_run.Keys("Return"); },
                            [&] { return !Shown().count(box.id); }, 8000));
    ASSERT_TRUE(m_run.WaitLog("Layout loaded from '" + older + "' without its end mark", 15000));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        const std::set<unsigned long> now = Named(caption);
        return now.size() == 1 && !shown.count(*now.begin());
    }, 60000)) << "the layout's window was not made anew: " << Named(caption).size();
    EXPECT_EQ(m_run.CountLog("Layout not loaded from '" + older + "': it has no end mark"), 1u) << "asked once per load";

    // The next save writes the closing record.
    const std::string again = m_run.Folder() + "/again.ini";
    m_run.Geometry(m_sheet);
    ASSERT_TRUE(SaveTo(again)) << "the loaded layout was not saved with its closing record";
}

}  // namespace
