/*
 * Works out where a window opens from plain rectangles, doing no drawing and asking no system for
 * screens. PlaceOnScreens asks only that a piece of the title strip show on some screen, while
 * FitInsideScreens demands that the whole frame lie inside one. CenterOverOwner and
 * FitInsideScreens pick a screen with MostOverlapped and hand the clamping to the inner
 * KeepInside, which the public KeepInside shares. Sums are done in 64 bits and narrowed at the
 * end, and an inverted side counts as size 0.
 */
#include "platform/core/ScreenPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

// The part of the frame the trader grabs to move a window.
constexpr int64_t kTitleStrip = 24;

// Length shared by two half-open spans, 0 when they only touch: 0..100 and 60..200 share 40.
int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1)
{
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

bool IsStoredRectInRange(const RECT& rect)
{
    // Each side is tested alone and the limit itself passes, so an inverted rectangle can still be
    // in range.
    for (const LONG side : {rect.left, rect.top, rect.right, rect.bottom})
        if (side < -kMaxStoredCoordinate || side > kMaxStoredCoordinate)
            return false;
    return true;
}

RECT PlaceOnScreens(const RECT& frame, const std::vector<RECT>& screens)
{
    if (screens.empty())
        return frame;
    // 64-bit arithmetic: a stored rectangle may hold any 32-bit sides.
    const int64_t left = frame.left;
    const int64_t top = frame.top;
    const int64_t width = std::max<int64_t>(0, int64_t(frame.right) - left);
    const int64_t height = std::max<int64_t>(0, int64_t(frame.bottom) - top);
    // Clamped to at least 1 so that a frame without height still has a line to test against the
    // screens.
    const int64_t strip = std::clamp<int64_t>(height, 1, kTitleStrip);
    for (const RECT& screen : screens) {
        if (Overlap(left, left + std::max<int64_t>(width, 1), screen.left, screen.right) > 0 &&
            Overlap(top, top + strip, screen.top, screen.bottom) > 0)
            return RECT{frame.left, frame.top, static_cast<LONG>(left + width), static_cast<LONG>(top + height)};
    }
    const RECT& primary = screens.front();
    // Reached when no screen shows the strip. With a primary area 0,0,1920,1040, the frame
    // 2500,100,3300,700 keeps its 800 x 600 and becomes 1120,100,1920,700.
    const int64_t w = std::min<int64_t>(width, std::max<int64_t>(0, int64_t(primary.right) - primary.left));
    const int64_t h = std::min<int64_t>(height, std::max<int64_t>(0, int64_t(primary.bottom) - primary.top));
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const int64_t x = std::clamp<int64_t>(left, primary.left, std::max<int64_t>(primary.left, primary.right - w));
    const int64_t y = std::clamp<int64_t>(top, primary.top, std::max<int64_t>(primary.top, primary.bottom - h));
    return RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
}

namespace {

int64_t Width(const RECT& r) { return std::max<int64_t>(0, int64_t(r.right) - r.left); }
int64_t Height(const RECT& r) { return std::max<int64_t>(0, int64_t(r.bottom) - r.top); }

// The screen a rectangle (left, top, width, height) lies on most; the primary one (the first) when it
// lies on none.
const RECT& MostOverlapped(int64_t left, int64_t top, int64_t width, int64_t height, const std::vector<RECT>& screens)
{
    // Needs at least one screen; both callers return earlier when the list is empty.
    const RECT* best = &screens.front();
    int64_t most = 0;
    for (const RECT& screen : screens) {
        const int64_t a = Overlap(left, left + width, screen.left, screen.right) *
                          Overlap(top, top + height, screen.top, screen.bottom);
        // Strictly greater, so on a tie the earlier screen wins.
        if (a > most)
            most = a, best = &screen;
    }
    return *best;
}

// Wide arithmetic throughout: any 32-bit rectangle is taken, and only the result, which lies inside the
// area, is narrowed.
RECT KeepInside(int64_t left, int64_t top, int64_t width, int64_t height, const RECT& area)
{
    // Cutting the size first keeps right - w at or above left, so the clamp bounds stay in order.
    const int64_t w = std::min(width, Width(area));
    const int64_t h = std::min(height, Height(area));
    const int64_t x = std::clamp<int64_t>(left, area.left, int64_t(area.right) - w);
    const int64_t y = std::clamp<int64_t>(top, area.top, int64_t(area.bottom) - h);
    return RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
}

}  // namespace

RECT KeepInside(const RECT& frame, const RECT& area)
{
    if (Width(area) == 0 || Height(area) == 0)
        return frame;
    return KeepInside(frame.left, frame.top, Width(frame), Height(frame), area);
}

RECT CenterOverOwner(const RECT& frame, const RECT& owner, const std::vector<RECT>& screens)
{
    const int64_t w = Width(frame), h = Height(frame);
    // Owner 100..500 and a frame 200 wide give 300 - 100 = 200, so the frame spans 200..400.
    const int64_t x = (int64_t(owner.left) + owner.right) / 2 - w / 2;
    const int64_t y = (int64_t(owner.top) + owner.bottom) / 2 - h / 2;
    if (screens.empty())
        return RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
    const RECT& area = MostOverlapped(owner.left, owner.top, Width(owner), Height(owner), screens);
    return KeepInside(x, y, w, h, area);
}

RECT FitInsideScreens(const RECT& frame, const std::vector<RECT>& screens)
{
    if (screens.empty())
        return frame;
    const int64_t w = Width(frame), h = Height(frame);
    for (const RECT& screen : screens)
        if (frame.left >= screen.left && frame.top >= screen.top && int64_t(frame.left) + w <= screen.right &&
            int64_t(frame.top) + h <= screen.bottom)
            return RECT{frame.left, frame.top, static_cast<LONG>(frame.left + w), static_cast<LONG>(frame.top + h)};
    // A frame across two screens is inside neither and moves: 1800..2400 over 0..1920 and
    // 1920..3840 overlaps the second more and starts at 1920.
    return KeepInside(frame.left, frame.top, w, h, MostOverlapped(frame.left, frame.top, w, h, screens));
}
