#pragma once
// Rules of the chart's context menu (menu 317, popup "Chart"): the check marks and greyed items set just
// before it is shown, the ids of the two submenus filled each time ("OverLay Indexes" by menu 341's
// positions, "Remove" from 33181 on) and the caps that keep their ids off the menu's other commands.

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace charts {

// Positions of the popup's submenus.
enum class ChartSubmenu { Interval = 0, BarStyle = 1, Indicator = 2, LineStudy = 3, MarketTime = 4, OverlayIndexes = 5,
                          Remove = 23 };

constexpr int kCmdRemoveAll = 33181;
// The chart control's object kind of an indicator line (its series menu and its colours).
constexpr int kIndicatorObject = 497;
// "RemoveAll" and ten further entries: 33192 on are other commands of the menu (33194 "Tick").
constexpr int kRemoveEntryLimit = 11;

// What the marks are set from.
struct ChartMenuInput {
    bool settingsBarShown = true;
    bool showVolume = true;
    bool volumeColorsProperty = false;  // control property 26
    bool xGridProperty = false;         // 14
    bool displayInfo = true;
    bool priceView = true;
    bool regionalPrints = false;
    bool pinned = false;
    bool daySeparatorProperty = false;  // 31
    bool realTimeLabelProperty = true;  // 1
    std::string intervalText;           // the interval list's selected entry
    std::string styleText;              // the bar-style list's selected entry
    std::vector<bool> indicatorChecks;  // the indicator list's checks, by position
    int marketTimeMode = 0;
    bool overlayOn = false;
    bool hasBars = false;  // the main symbol's close series holds a record
};

struct MenuMark {
    bool checked = false;
    bool enabled = true;
};

// The plain items' check marks, by command id.
std::vector<std::pair<int, bool>> PlainItemChecks(const ChartMenuInput& in);
// The mark of a submenu item at a position with its text.
MenuMark SubmenuItemMark(ChartSubmenu submenu, int position, const std::string& text, const ChartMenuInput& in);

// Whether the dispatcher acts on an "OverLay Indexes" command: the first 18 of menu 341's 20 ids
// (33130-33144, 33208-33210).
bool IsIndexCommand(int command);
// Whether a command is a "Remove" entry (33181-33191).
bool IsRemoveCommand(int command);

// The "Remove" entries in order: "RemoveAll", in overlay mode the overlaid symbols (all but the first),
// then "<display name>{<count>}" per counted indicator kind; at most kRemoveEntryLimit of them, the
// i-th taking the id kCmdRemoveAll + i.
std::vector<std::string> RemoveMenuTexts(bool overlayOn, const std::list<std::string>& symbols,
                                         const std::map<long, int>& kindCounts);

// The line study a command starts: the add-trend-line operation (isTrendLine) or the study code of the
// add-line-study operation. False for another command.
bool LineStudyOfCommand(int command, bool& isTrendLine, int& code);

}  // namespace charts
