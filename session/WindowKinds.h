#pragma once
// The window factory's registry. Every kind of tool window describes itself when it registers: its
// window-type id (which is also its dialog template id), its class, the Windows-menu item it checks and
// the rules the factory follows for it. The factory works from these descriptors alone, so a new kind
// registers in windows/<kind>/ at start-up and never edits the session. A described kind without a
// maker is reported as not available.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

class CBaseDlg;
struct SESSION_FACETS;
struct WINDOW_SETTINGS;

// Session data kept up to date while a window of a kind that wants it is open (Client::IsTickerOpen,
// IsPersonalTickerOpen, IsChartDataWanted). Chart data is wanted from before the window starts: a load
// begun in its start-up must find the cache fed with its reply.
enum WINDOW_WANTS : unsigned {
    WANTS_NOTHING = 0,
    WANTS_TICKER_LINES = 1,
    WANTS_PERSONAL_TICKER_LINES = 2,
    WANTS_CHART_DATA = 4,
};

struct WINDOW_KIND {
    uint32_t type = 0;
    const char* className = "";
    int arg = 0;                           // the extra constructor argument (0 when the class takes none)
    UINT menuId = 0;                       // Windows-menu item checked while the window is open (0: none)
    const UINT* subTypeMenuIds = nullptr;  // instead, the item by the record's sub-type 1..count
    int subTypeMenuCount = 0;
    int32_t menuSubType = 0;               // the sub-type its menu item opens it with; -1: 0 for the first,
                                           // 1 while one is open
    bool menuShowsOpenOne = false;         // its menu item shows an open one (of that sub-type) instead of
                                           // making another
    UINT otherCommand = 0;                 // a further command of the main window, not on the menu, that
                                           // opens it as its menu item does
    bool singleInstance = false;           // a second one shows and activates the first instead
    int entitlement = -1;                  // index of the entitlement flag the kind needs, -1 none
    bool ownTaskbarButton = false;         // a taskbar button of its own (the others have one only while
                                           // "Show Windows Icons" is on)
    bool hiddenUnlessShown = false;        // made with show FALSE it stays hidden
    bool notRestored = false;              // a stored layout never reopens it
    bool restoredOnce = false;             // a stored layout reopens only its first record of the kind
    bool takesStatusText = false;          // the session's status texts go to it; made when one must be
                                           // shown, and a second one only moves the first
    unsigned wants = WANTS_NOTHING;        // WINDOW_WANTS bits wanted while one is open
    bool notMade = false;                  // the factory does not make it; its menu item is unchecked
                                           // when one is destroyed
};

// Makes the window object (not yet created on screen) for a settings record.
using WindowMaker = std::function<CBaseDlg*(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, int arg)>;

// Describes a kind and gives its maker (replacing both, and dropping the handlers the kind subscribed
// before: the kind subscribes its own right after). Interface thread, at start-up (the program's main
// and the tests).
void RegisterWindowKind(const WINDOW_KIND& kind, WindowMaker maker);
// Replaces only the maker of a kind (a stand-in in tests); null removes it, and the kind is then not
// available. The kind's handlers go with the maker they came with.
void RegisterWindowMaker(uint32_t type, WindowMaker maker);
WindowMaker FindWindowMaker(uint32_t type);
// Removes a kind, its description and its maker with its handlers (a test's own kind, once the test is done
// with it: the walks over every kind would find it).
void ForgetWindowKind(uint32_t type);

// The descriptor of a window type, or null for an id no kind described.
std::shared_ptr<const WINDOW_KIND> FindWindowKind(uint32_t type);
// The types of every described kind, in increasing order.
std::vector<uint32_t> DescribedWindowKinds();
// The Windows-menu item of a window of the type (by the record's sub-type where the kind says so), 0 none.
UINT WindowMenuId(uint32_t type, int32_t subType);
// What a command of the main window opens: the kind, the sub-type, and whether an open one is shown
// instead. False when no kind answers the command.
struct WINDOW_MENU_COMMAND {
    uint32_t type = 0;
    int32_t subType = 0;
    bool showsOpenOne = false;
};
bool FindWindowMenuCommand(UINT command, WINDOW_MENU_COMMAND& out);
// The menu items of the kinds that need an entitlement, with its index.
std::vector<std::pair<UINT, int>> EntitledWindowMenuItems();
// The kind the session's status texts go to, 0 when none is described.
uint32_t StatusTextWindowType();
