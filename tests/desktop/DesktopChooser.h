#pragma once
// Steps of the desktop scenarios that go through a context menu and the platform's file chooser.

#include "tests/desktop/DesktopRun.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace desktopsteps {

inline std::set<unsigned long> WindowIds(CDesktopRun& run)
{
    std::set<unsigned long> ids;
    for (const DesktopWindow& w : run.Windows("", true))
        ids.insert(w.id);
    return ids;
}

// The windows showing with this caption.
inline std::set<unsigned long> WindowsNamed(CDesktopRun& run, const std::string& caption)
{
    std::set<unsigned long> ids;
    for (const DesktopWindow& w : run.Windows(caption))
        ids.insert(w.id);
    return ids;
}

// A new top-level window (a menu, a chooser) since `before` was taken.
inline bool WaitNewWindow(CDesktopRun& run, const std::set<unsigned long>& before, DesktopWindow& out)
{
    return CDesktopRun::WaitUntil([&] {
        for (const DesktopWindow& w : run.Windows("", true))
            if (!before.count(w.id)) {
                out = w;
                return true;
            }
        return false;
    });
}

// A context menu opened by a right click at (x, y) of the window, then an entry by its mnemonic keys.
inline bool ContextMenu(CDesktopRun& run, DesktopWindow& window, int x, int y, const std::string& keys)
{
    if (!run.Geometry(window))
        return false;
    const std::set<unsigned long> before = WindowIds(run);
    run.RightClick(window.x + x, window.y + y);
    DesktopWindow menu;
    if (!WaitNewWindow(run, before, menu))
        return false;
    run.WaitPainted(menu);
    run.Keys(keys);
    return true;
}

// The platform's file chooser ("Save As" or "Open"), answered with a typed path. A Return goes to the
// name completer's list when it shows (the list closes, the chooser stays): it is pressed again once the
// list has gone.
inline bool ChooseFile(CDesktopRun& run, const std::string& caption, const std::string& path)
{
    DesktopWindow chooser;
    if (!run.WaitWindow(caption, chooser))
        return false;
    run.WaitFocus(chooser);
    const std::set<unsigned long> withChooser = WindowIds(run);
    run.Type(path);
    auto gone = [&] { return run.Windows(caption).empty(); };
    for (int i = 0; i < 3; ++i) {
        unsigned long list = 0;
        for (const DesktopWindow& w : run.Windows("", true))
            if (!withChooser.count(w.id))
                list = w.id;
        run.Keys("Return");
        if (list) {
            CDesktopRun::WaitUntil([&] { return gone() || !WindowIds(run).count(list); }, 3000);
            if (gone())
                return true;
            continue;
        }
        if (CDesktopRun::WaitUntil(gone, 3000))
            return true;
    }
    return false;
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace desktopsteps
