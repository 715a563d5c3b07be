#pragma once
// Which outside windows a Level 2 window links its symbol to by drag and drop: chart windows by their
// class or title prefix, edit fields outside dialog boxes. The windows are read through a source, so
// the rules run over any desktop (or a test's fake one).

#include <cstdint>
#include <string>
#include <vector>

using OUTSIDE_WINDOW = std::uintptr_t;  // 0 = none

class IOutsideWindowSource {
public:
    virtual ~IOutsideWindowSource() = default;
    // The outside window under a screen point (0 for none).
    virtual OUTSIDE_WINDOW WindowAt(int x, int y) const = 0;
    virtual bool IsWindow(OUTSIDE_WINDOW w) const = 0;
    virtual OUTSIDE_WINDOW Parent(OUTSIDE_WINDOW w) const = 0;
    virtual std::string ClassName(OUTSIDE_WINDOW w) const = 0;
    virtual std::string Text(OUTSIDE_WINDOW w) const = 0;
    // A window of this program (one of the session's open tool windows).
    virtual bool IsOwn(OUTSIDE_WINDOW w) const = 0;
    // Types the symbol and Enter into a chart window brought to the front; posts it to an edit field.
    virtual void SendKeys(OUTSIDE_WINDOW w, const std::string& symbol) = 0;
    virtual void PostKeys(OUTSIDE_WINDOW w, const std::string& symbol) = 0;
};

// self is the Level 2 window itself (an edit field of its own is never linked).
bool IsLinkableChartWindow(const IOutsideWindowSource& src, OUTSIDE_WINDOW w, OUTSIDE_WINDOW self);
bool IsLinkableEditWindow(const IOutsideWindowSource& src, OUTSIDE_WINDOW w, OUTSIDE_WINDOW self);

// Appends w unless it is there already.
void AddLinkedWindow(std::vector<OUTSIDE_WINDOW>& windows, OUTSIDE_WINDOW w);

// Sends the symbol to every linked window still alive and not the program's own, dropping the others.
void SendToLinkedWindows(IOutsideWindowSource& src, std::vector<OUTSIDE_WINDOW>& charts,
                         std::vector<OUTSIDE_WINDOW>& edits, const std::string& symbol);
