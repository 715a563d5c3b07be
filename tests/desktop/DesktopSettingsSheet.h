#pragma once
// Steps of the desktop scenarios that go through the settings sheet: opened from the main window's
// "Settings" item, its Layout page shown, and the page's Load Layout chooser.

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopRun.h"

#include <functional>
#include <set>
#include <string>

namespace desktopsteps {

// Opens the settings sheet (a click on the main window's first menu item) and shows its Layout page
// (the third tab: the first tab clicked, then Right twice). `dluX`/`dluY` are the fixture's.
inline bool OpenLayoutPage(CDesktopRun& run, DesktopWindow& main, DesktopWindow& sheet,
                           const std::function<int(int)>& dluX, const std::function<int(int)>& dluY)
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
    run.Click(sheet.x + dluX(7) + 12, sheet.y + dluY(7) + 6);
    run.Keys("Right");
    run.Keys("Right");
    run.WaitSettled(300, 5000);
    return true;
}

// "L&oad Layout..." on the Layout page, up to its "Open" chooser.
inline bool OpenLoadLayoutChooser(CDesktopRun& run, DesktopWindow& sheet)
{
    return run.Retry("Load Layout's chooser", [&] {
        run.FocusWindow(sheet);
        run.Keys("alt+o");
    }, [&] { return !run.Windows("Open").empty(); }, 8000);
}

}  // namespace desktopsteps
