#pragma once
// What every desktop scenario sets up: a run of its own (display, loopback server, folder), skipped
// with a message where the machine lacks the tools, the screen and the program's log kept when it
// fails, and the steps most scenarios take (log in, the Windows menu, what reached the server).

#include "tests/desktop/DesktopRun.h"
#include "tests/desktop/DesktopWatchdog.h"

#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DesktopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Desks, login answers and profile lines, installed once the run has started and before the
    // program starts.
    virtual void SetUpServer() {}
    // True for a scenario that scripts its own desks and data on the bare server; the others see the demo
    // market, as scripts/run starts it.
    virtual bool BareServer() const { return false; }
    // True for a run under the window manager (openbox), as a trader's desktop has one; false on a bare
    // X server. By default the environment decides (CP_DESKTOP_WINDOW_MANAGER set, as tests/CMakeLists.txt
    // sets it for the scenarios it runs a second time under the manager); a scenario about the manager
    // itself overrides it, or derives from DesktopManagerFixture.
    virtual bool WindowManager() const;
    // True for a scenario of many rounds (suite name "...LongDesktop"), which runs under the long limit
    // of tests/CMakeLists.txt.
    bool LongScenario() const
    {
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        return suite.size() > 11 && suite.compare(suite.size() - 11, 11, "LongDesktop") == 0;
    }

    // The program's key trace lines (CP_KEY_TRACE) of keys that acted in another window than the one the
    // display had given them to, not typed ahead of a move of the keyboard; empty when there are none.
    static std::string KeysActedElsewhere(const std::string& programOutput);

    // Starts the program with a Level 2 window at a stored place (no order confirms), loads IBM into it by
    // typing and waits for its quotes; the window holds the keyboard.
    void OpenLevel2OnIbm(DesktopWindow& level2);
    // The stop box the Level 2 window holding the keyboard opens by Shift+N, painted.
    void OpenStopBoxByKey(DesktopWindow& box);

    // Logins are accepted; the reply names the trader's accounts when given (orders need one).
    void AcceptLogins(const char* accounts = nullptr);
    // Starts the program and logs in from "Connect..." with the keyboard and the mouse.
    void StartAndLogIn();

    // Top-level windows showing now, by X id.
    std::set<unsigned long> Shown();
    // Windows shown since `known` (a box, a chooser, a dialog a command opened, a drop-down list) go
    // again: by their close box, then by Escape.
    void CloseNewWindows(const std::set<unsigned long>& known);
    // A box a command showed after its windows were put away (a chooser a loaded machine builds for
    // seconds) goes before the next command: up, it would hold the window. Shown without the keyboard it
    // answers no close request, so a modal box (and, with `popUpsOfHome`, a pop-up of a window in `home`)
    // gets the keyboard and Escape, as a trader puts it away; `seen` keeps each one to a single try. The
    // rest go as CloseNewWindows puts them.
    void PutAwayLateBoxes(const std::set<unsigned long>& home, bool popUpsOfHome,
                          std::set<unsigned long>* seen = nullptr);
    // The context menu at (x, y) of `window` (after a click there), and its n-th command chosen by the keys
    // (greyed commands are passed over by them).
    void ContextCommand(const DesktopWindow& window, int x, int y, int n);
    // Waits for a window that was not among `before` (the largest when several came, once they settled).
    bool WaitNewWindow(const std::set<unsigned long>& before, DesktopWindow& out);
    // Opens the n-th item of the main window's Windows menu by keys.
    void OpenFromWindowsMenu(int index);
    // The titles of the main window's menu bar as the screen shows them: the first and last columns of
    // each word of ink in the bar's strip, relative to the main window.
    std::vector<std::pair<int, int>> MenuBarTitles();
    // Clicks once on the n-th title of the menu bar; the pop-up that showed, if one did.
    bool ClickMenuBarTitle(size_t n, DesktopWindow& menu);
    // A row of a menu the keys lit: its centre and top, in the menu.
    struct MenuRow {
        int x = 0, y = 0, top = 0;
    };
    // The rows of a showing menu, in the order the Down key lights them from none highlighted (as a menu
    // opened by the mouse starts), up to `most` or, with `toTheFirst`, until the keys come round to the
    // first. The menu stays up, its last row found lit. `look`, when given, gets the menu unlit.
    std::vector<MenuRow> MenuRows(const DesktopWindow& menu, int most, bool toTheFirst = true,
                                  std::vector<unsigned>* look = nullptr);
    // A showing menu as it looks with no row lit (the pointer moved off it), once it has painted whole.
    std::vector<unsigned> UnlitMenu(const DesktopWindow& menu);
    // Chooses an item of a menu that shows by a click on it: the keys walk `downs` items down, the row
    // that lit up is clicked. False when no row lit up (no such item). The keys find the row only: the
    // choice is the click.
    bool ClickMenuItem(const DesktopWindow& menu, int downs);
    // Opens the item at `position` of the main window's Windows menu (the Down keys from its first item)
    // by a click on the Windows title and a click on the item; false when the menu did not show or the
    // item was not found.
    bool OpenFromWindowsMenuByClicks(int position);
    // The text of the field that has the keyboard, as the trader copies it (Ctrl+A, Ctrl+C); empty when
    // the field gave none.
    std::string CopiedText(int ms = 3000);

    // Pixels of a point given in dialog units of an 8-point template, as the program lays templates out
    // with this machine's faces (its letters set the width of a unit).
    static int DluX(int dlu);
    static int DluY(int dlu);
    // A working limit buy of 100 shares of this trader (user 77), as the server reports one.
    static CMsgOrder WorkingLimitBuy(int32_t serverId, const char* symbol, float price, const char* account);
    // Whether a rectangle of the screen holds a pixel of the colour (0x00RRGGBB).
    bool HasColour(int x, int y, int width, int height, unsigned colour);
    // Waits for the window at a place of the stored layout (its top-left corner; under a manager, its
    // frame's).
    bool WindowAt(int x, int y, DesktopWindow& out);

    // Records of `type` the server received on a connection that `match` accepts (all when none), in order.
    template <class T>
    std::vector<T> Received(int connection, int32_t type, const std::function<bool(const T&)>& match = nullptr)
    {
        std::vector<T> out;
        for (const CLoopbackServer::Bytes& frame : m_run.Server().Received(connection)) {
            if (frame.size() < sizeof(T))
                continue;
            T record;
            std::memcpy(static_cast<void*>(&record), frame.data(), sizeof(T));
            if (record.type == type && (!match || match(record)))
                out.push_back(record);
        }
        return out;
    }
    // Subscriptions (type 111, subscribing) of a symbol the data connection received that `match`
    // accepts; by default the quote subscriptions (kind 0).
    size_t Subscriptions(const std::string& symbol,
                         const std::function<bool(const CMsgSubscribe&)>& match = [](const CMsgSubscribe& s) {
                             return s.kind == 0;
                         });
    // Orders (type 202) the order connection received that `match` accepts, in order.
    std::vector<CMsgOrder> Orders(const std::function<bool(const CMsgOrder&)>& match = [](const CMsgOrder&) {
        return true;
    });

    CDesktopRun m_run;
    DesktopWindow m_main;
    // After m_run: it is stopped before the run ends.
    CDesktopWatchdog m_watchdog{m_run};
};

// A scenario that runs under the window manager only.
class DesktopManagerFixture : public DesktopFixture {
protected:
    bool WindowManager() const override { return true; }
};
