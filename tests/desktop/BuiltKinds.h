#pragma once
// Every kind of tool window this program builds, by window-type id, as the window registry describes it,
// and the stored layout that opens one of each at its default size (no stored rectangle). A test program
// that links the windows reads the registry itself (once the test has registered them, as the program does
// at its start); the desktop tier, which runs the built program and links no window, asks the program
// ("corvantis --window-kinds"), which also gives its Windows menu. So a kind added to the registry is in
// every walk at once, and a kind the registry loses fails the walks that name it.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifdef CP_PROGRAM
#include <sstream>
#include <stdexcept>
#else
#include "session/WindowKinds.h"
#endif

struct BUILT_KIND {
    int type = 0;
    std::string className;
    bool made = true;       // the factory makes a window of it
    bool restored = true;   // a stored layout opens it again
    bool single = false;    // a second one shows the first
    int entitlement = -1;   // the entitlement it needs, -1 none
};

// The kinds that no stored layout and no item of the Windows menu opens alone: another window opens each,
// on something of its own, and each walk of every kind reaches them by that path or names them. A kind
// listed here that the registry no longer describes fails KindsOpenedByAnotherWindowAreRegistered.
struct KIND_OPENED_BY_ANOTHER {
    int type;
    const char* openedBy;
};
inline const std::vector<KIND_OPENED_BY_ANOTHER>& KindsOpenedByAnotherWindow()
{
    static const std::vector<KIND_OPENED_BY_ANOTHER> kinds = {
        {175, "the index arbitrage window's Dummy Trades command, on a loaded basket"},
        {176, "the index arbitrage window's Go Flat command, on a basket with positions"},
        {178, "the index arbitrage window's Replace command, on a basket's working orders"},
        {453, "a headline of the News Trade window, which opens its story"},
    };
    return kinds;
}

inline const KIND_OPENED_BY_ANOTHER* OpenedByAnotherWindow(int type)
{
    for (const KIND_OPENED_BY_ANOTHER& k : KindsOpenedByAnotherWindow())
        if (k.type == type)
            return &k;
    return nullptr;
}

#ifdef CP_PROGRAM

// An item of the main window's Windows menu: its place (the Down keys from the first item, separators
// not counted), its command, and the kind and sub-type it opens (type 0: it opens no kind).
struct PROGRAM_MENU_ITEM {
    int position = 0;
    unsigned command = 0;
    int type = 0;
    int subType = 0;
    std::string text;
};

// What the built program says of its kinds and its Windows menu, read once.
struct PROGRAM_KINDS {
    std::vector<BUILT_KIND> kinds;
    std::vector<PROGRAM_MENU_ITEM> menu;
};

inline const PROGRAM_KINDS& ProgramKinds()
{
    static const PROGRAM_KINDS read = [] {
        PROGRAM_KINDS out;
        FILE* pipe = ::popen((std::string("'") + CP_PROGRAM + "' --window-kinds").c_str(), "r");
        if (!pipe)
            throw std::runtime_error("can't run the program to list its window kinds");
        std::string text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        const int status = ::pclose(pipe);
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string what;
            words >> what;
            if (what == "kind") {
                BUILT_KIND k;
                std::string flags;
                words >> k.type >> k.className >> flags;
                k.made = flags.find("unmade") == std::string::npos;
                k.restored = flags.find("unrestored") == std::string::npos;
                k.single = flags.find("single") != std::string::npos;
                if (const size_t at = flags.find("entitlement="); at != std::string::npos)
                    k.entitlement = std::stoi(flags.substr(at + 12));
                out.kinds.push_back(k);
            } else if (what == "item") {
                PROGRAM_MENU_ITEM item;
                words >> item.position >> item.command >> item.type >> item.subType;
                std::getline(words >> std::ws, item.text);
                out.menu.push_back(item);
            }
        }
        if (status != 0 || out.kinds.empty() || out.menu.empty())
            throw std::runtime_error("the program did not list its window kinds (--window-kinds): \"" + text + "\"");
        return out;
    }();
    return read;
}

inline std::vector<BUILT_KIND> RegisteredKinds() { return ProgramKinds().kinds; }
inline const std::vector<PROGRAM_MENU_ITEM>& WindowsMenu() { return ProgramKinds().menu; }

#else

// The registry as this test program holds it: the test registers the program's kinds first.
inline std::vector<BUILT_KIND> RegisteredKinds()
{
    std::vector<BUILT_KIND> out;
    for (uint32_t type : DescribedWindowKinds()) {
        const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(type);
        BUILT_KIND k;
        k.type = static_cast<int>(type);
        k.className = kind->className;
        k.made = !kind->notMade;
        k.restored = !kind->notRestored;
        k.single = kind->singleInstance;
        k.entitlement = kind->entitlement;
        out.push_back(k);
    }
    if (out.empty())
        ADD_FAILURE() << "the window kinds were asked for before the program's kinds were registered";
    return out;
}

#endif

// Every kind the factory makes but those another window opens, in increasing order.
inline std::vector<int> BuiltKinds()
{
    std::vector<int> kinds;
    for (const BUILT_KIND& k : RegisteredKinds())
        if (k.made && !OpenedByAnotherWindow(k.type))
            kinds.push_back(k.type);
    return kinds;
}

// The kinds another window opens that the registry no longer describes (none when all are there).
inline std::vector<int> LostKindsOpenedByAnotherWindow()
{
    std::vector<int> lost;
    const std::vector<BUILT_KIND> registered = RegisteredKinds();
    for (const KIND_OPENED_BY_ANOTHER& k : KindsOpenedByAnotherWindow()) {
        bool found = false;
        for (const BUILT_KIND& r : registered)
            found = found || (r.type == k.type && r.made);
        if (!found)
            lost.push_back(k.type);
    }
    return lost;
}

// The stored layout of the kinds from `first` up to `end` in BuiltKinds() (all of them by default).
inline std::vector<std::string> LayoutOfEveryKind(size_t first = 0, size_t end = static_cast<size_t>(-1))
{
    std::vector<std::string> lines;
    int n = 0;
    const std::vector<int> kinds = BuiltKinds();
    end = end < kinds.size() ? end : kinds.size();
    for (size_t i = first; i < end; ++i) {
        char section[64];
        std::snprintf(section, sizeof section, "[Window settings\\Window %02d]", ++n);
        lines.push_back(section + std::string("Window ID=") + std::to_string(kinds[i]));
    }
    return lines;
}
