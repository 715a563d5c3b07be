/*
 * Picks out windows of other programs that can take a symbol and delivers the symbol to them. Two
 * tests that call each other judge a window by its own class or title and by what its ancestors
 * are. Handles are collected without repeats in two vectors, and sending walks the charts first,
 * then the edit fields, pruning both on the way.
 */
#include "windows/level2/model/OutsideWindowLinks.h"

#include <algorithm>

namespace {

// Class names and titles are read into 255-character buffers.
std::string Clip(std::string text)
{
    // 254 characters and the terminator fill such a buffer, so longer text is judged by its cut
    // form.
    if (text.size() > 254)
        text.resize(254);
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The two tests climb the parent chain through each other; a chain deeper than this is a loop.
constexpr int kMostDepth = 64;

bool Chart(const IOutsideWindowSource& src, OUTSIDE_WINDOW w, OUTSIDE_WINDOW self, int depth);
bool Edit(const IOutsideWindowSource& src, OUTSIDE_WINDOW w, OUTSIDE_WINDOW self, int depth);

bool Chart(const IOutsideWindowSource& src, OUTSIDE_WINDOW w, OUTSIDE_WINDOW self, int depth)
{
    if (depth > kMostDepth || !w || !src.IsWindow(w))
        return false;
    const OUTSIDE_WINDOW parent = src.Parent(w);
    // A window inside an accepted edit field is no chart. Each climb adds one to depth, so a
    // looping chain is cut off with false at depth 65.
    if (parent && (src.IsOwn(parent) || Edit(src, parent, self, depth + 1)))
        return false;
    const std::string cls = Clip(src.ClassName(w));
    for (const char* prefix : {"PEGraphClass", "Chart", "WindowsForms10.Window", "Cht", "Afx:00400000:b"})
        if (StartsWith(cls, prefix))
            return true;
    const std::string text = Clip(src.Text(w));
    for (const char* prefix : {"Chart", "TOS", "Cht"})
        if (StartsWith(text, prefix))
            return true;
    return false;
}

bool Edit(const IOutsideWindowSource& src, OUTSIDE_WINDOW w, OUTSIDE_WINDOW self, int depth)
{
    if (depth > kMostDepth || !w || !src.IsWindow(w))
        return false;
    const OUTSIDE_WINDOW parent = src.Parent(w);
    // An edit field inside a chart belongs to that chart and is refused.
    if (parent && (src.IsOwn(parent) || Chart(src, parent, self, depth + 1) || parent == self))
        return false;
    // #32770 is the system's class for dialog boxes; only the direct parent is looked at.
    if (parent && StartsWith(Clip(src.ClassName(parent)), "#32770"))
        return false;
    return StartsWith(Clip(src.ClassName(w)), "Edit");
}

void Walk(IOutsideWindowSource& src, std::vector<OUTSIDE_WINDOW>& windows, const std::string& symbol, bool chart)
{
    // The index advances only past an entry that stays, because an erase moves the next handle
    // into the same place.
    for (size_t i = 0; i < windows.size();) {
        const OUTSIDE_WINDOW w = windows[i];
        if (!src.IsWindow(w) || src.IsOwn(w)) {
            windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (chart)
            src.SendKeys(w, symbol);
        else
            src.PostKeys(w, symbol);
        ++i;
    }
}

}  // namespace

bool IsLinkableChartWindow(const IOutsideWindowSource& src, OUTSIDE_WINDOW w, OUTSIDE_WINDOW self)
{
    return Chart(src, w, self, 0);
}

bool IsLinkableEditWindow(const IOutsideWindowSource& src, OUTSIDE_WINDOW w, OUTSIDE_WINDOW self)
{
    return Edit(src, w, self, 0);
}

void AddLinkedWindow(std::vector<OUTSIDE_WINDOW>& windows, OUTSIDE_WINDOW w)
{
    if (w && std::find(windows.begin(), windows.end(), w) == windows.end())
        windows.push_back(w);
}

void SendToLinkedWindows(IOutsideWindowSource& src, std::vector<OUTSIDE_WINDOW>& charts,
                         std::vector<OUTSIDE_WINDOW>& edits, const std::string& symbol)
{
    Walk(src, charts, symbol, true);
    Walk(src, edits, symbol, false);
}
