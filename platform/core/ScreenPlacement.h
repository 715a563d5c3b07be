#pragma once
// Where a top-level window opens: a stored rectangle may come from another desktop (a screen since
// removed, a larger one) or from a damaged profile. A window whose title strip would lie on no screen
// could never be reached; it comes back onto the primary screen, at its size where that fits.

#include <vector>

#include "platform/core/WinTypes.h"

// Rectangles of stored settings whose sides lie beyond this are not window rectangles.
constexpr LONG kMaxStoredCoordinate = 1000000;

// True when every side lies within +-kMaxStoredCoordinate.
bool IsStoredRectInRange(const RECT& rect);

// The rectangle a top-level window of the given frame opens at. screens: the screens' work areas, the
// primary one first (none: the frame as it is). Any rectangle is taken, inverted or extreme ones too:
// such a one has no size, and its place is kept only where it lies on a screen.
RECT PlaceOnScreens(const RECT& frame, const std::vector<RECT>& screens);

// The frame moved the least distance that puts it wholly inside the area; a frame larger than the area
// takes the area's size on that side. An empty area leaves the frame as it is.
RECT KeepInside(const RECT& frame, const RECT& area);

// "Center Windows": the frame centred over its owner, then kept wholly inside the work area of the
// screen the owner lies on most (screens as for PlaceOnScreens).
RECT CenterOverOwner(const RECT& frame, const RECT& owner, const std::vector<RECT>& screens);

// "Fit Windows Inside": a frame wholly inside one screen stays; one partly or wholly off the screens
// comes wholly inside the screen it overlaps most (the primary one when it overlaps none).
RECT FitInsideScreens(const RECT& frame, const std::vector<RECT>& screens);
