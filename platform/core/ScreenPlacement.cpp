#include "platform/core/ScreenPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

// The part of the frame the trader grabs to move a window.
constexpr int64_t kTitleStrip = 24;

int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1)
{
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

bool IsStoredRectInRange(const RECT& rect)
{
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
    const int64_t strip = std::clamp<int64_t>(height, 1, kTitleStrip);
    for (const RECT& screen : screens) {
        if (Overlap(left, left + std::max<int64_t>(width, 1), screen.left, screen.right) > 0 &&
            Overlap(top, top + strip, screen.top, screen.bottom) > 0)
            return RECT{frame.left, frame.top, static_cast<LONG>(left + width), static_cast<LONG>(top + height)};
    }
    const RECT& primary = screens.front();
    const int64_t w = std::min<int64_t>(width, std::max<int64_t>(0, int64_t(primary.right) - primary.left));
    const int64_t h = std::min<int64_t>(height, std::max<int64_t>(0, int64_t(primary.bottom) - primary.top));
    const int64_t x = std::clamp<int64_t>(left, primary.left, std::max<int64_t>(primary.left, primary.right - w));
    const int64_t y = std::clamp<int64_t>(top, primary.top, std::max<int64_t>(primary.top, primary.bottom - h));
    return RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
}
