#pragma once
// Steps of the desktop scenarios that go through the settings sheet: opened from the main window's
// "Settings" item, and the Layout page's Load Layout chooser.

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopRun.h"

#include <functional>
#include <set>
#include <string>

namespace desktopsteps {

// Opens the settings sheet (a click on the main window's first menu item).
inline bool OpenSettingsSheet(CDesktopRun& run, DesktopWindow& main, DesktopWindow& sheet)
{
    const bool opened = run.Retry("opening the settings sheet", [&] {
        const std::set<unsigned long> before = WindowIds(run);
        run.Raise(main);
        run.Click(main.x + 25, main.y + 8);
        WaitNewWindow(run, before, sheet);
    }, [&] { return sheet.id != 0 && WindowIds(run).count(sheet.id) != 0; });
    if (!opened)
        return false;
    run.WaitSettled(500, 10000);
    run.Geometry(sheet);
    run.WaitPainted(sheet);
    return true;
}

// "L&oad Layout..." of the Layout page, up to its "Open" chooser. The page's tab is found along the
// sheet's tab row (its place depends on the faces the tab captions are drawn with): each tab clicked in
// turn until the page's Alt+O opens the chooser. `x` keeps where it was found for the next time.
inline bool OpenLoadLayoutChooser(CDesktopRun& run, DesktopWindow& sheet, int tabRowY, int& x)
{
    auto chooser = [&] { return !run.Windows("Open").empty(); };
    auto look = [&] { return run.Pixels(sheet.x, sheet.y, sheet.width, sheet.height); };
    // With `eachTab`, a click that changes nothing on the sheet (the tab already shown) has no Alt+O of
    // its own: that page has had one.
    auto tryAt = [&](int at, bool eachTab) {
        // Windows a layout just opened took the focus: the sheet gets it back first.
        run.FocusWindow(sheet);
        const std::vector<unsigned> before = look();
        run.Click(sheet.x + at, sheet.y + tabRowY);
        if (eachTab && !CDesktopRun::WaitUntil([&] { return look() != before; }, 400))
            return false;
        run.Keys("alt+o");
        return CDesktopRun::WaitUntil(chooser, at == x ? 8000 : 1500);
    };
    if (x > 0 && tryAt(x, false))
        return true;
    // Each tab once; then, as a slow program can show a page later than the look above waits, every place.
    for (bool eachTab : {true, false})
        for (int at = 20; at < sheet.width - 20; at += 16)
            if (tryAt(at, eachTab && at > 20)) {
                x = at;
                return true;
            }
    return false;
}

// Opens the settings sheet and its Layout page, found by the page's Load Layout chooser, which then goes
// again (Escape, again while it stays: a slow program, a sanitizer build, can show it before it takes the
// keys). `x` as OpenLoadLayoutChooser's. What failed; empty when nothing did.
inline std::string OpenLayoutPage(CDesktopRun& run, DesktopWindow& main, DesktopWindow& sheet, int tabRowY, int& x)
{
    if (!OpenSettingsSheet(run, main, sheet))
        return "the settings sheet did not open";
    if (!OpenLoadLayoutChooser(run, sheet, tabRowY, x))
        return "no Layout page";
    if (!run.Retry("closing the Load Layout chooser", [&] { run.Keys("Escape"); },
                   [&] { return run.Windows("Open").empty(); }, 10000, 3))
        return "the Load Layout chooser did not go";
    return std::string();
}

}  // namespace desktopsteps
