#pragma once
// What the session asks of a Level 2 window (window type 129) beyond the base window: the session never
// includes windows/, so the window implements this and the session finds it with a dynamic_cast.
// Interface thread unless said otherwise.

#include <string>
#include <vector>

class ILevel2Dialog {
public:
    virtual ~ILevel2Dialog() = default;
    // Makes the symbol the window's symbol: snapshot, panes, subscriptions, history.
    virtual void LoadSymbol(const std::string& symbol, bool sendToLinked, bool userLoad) = 0;
    // Level 2 then Level 1 subscription of the symbol (after a relogin).
    virtual void SubscribeSymbol(const std::string& symbol) = 0;
    // The order box's price lock (nothing while the window has no order box).
    virtual void SetOrderBoxOption(int value) = 0;
    // The book lists reload their colours.
    virtual void ApplyListColors() = 0;
    // Up to n symbols of the window's history, newest first.
    virtual std::vector<std::string> GetRecentSymbols(int n) = 0;
    // Re-pairs the position-line markers of the two book lists (any thread).
    virtual void UpdatePositionLine() = 0;
    virtual bool ShowsPositionLine() const = 0;
    // The symbol the window shows (any thread).
    virtual std::string GetLevel2Symbol() const = 0;
    // Another window was activated: the pending hotkey order goes (box closed, title restored).
    virtual void ResetPendingOrder() = 0;
    // The window is left by the next/previous Level 2 window key: venue and destination back to INET,
    // route mode off, the symbol box shows the symbol, the pending order goes.
    virtual void ResetAfterHop() = 0;
    // The lists' repaint period in ms (0: 40 while active, 200 while not): the CPU conservation mode.
    virtual void SetRefreshRate(int /*ms*/) {}
    // Hides (0) the window's click sheet, or shows it again (1) when it was visible before hiding.
    virtual int ShowClickSheet(int /*show*/) { return 0; }
    // The session's trader accounts changed: the click sheet's account box is refilled.
    virtual void ReloadAccounts() {}
};
