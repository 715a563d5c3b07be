#pragma once
// Dialog units to pixels as a template is laid out on this platform. The base units come from the face
// that stands in for the template's font here: its real height, and its real average width of the 52
// letters kept as a fraction. The classic rounding to whole pixels gave 6 for a face whose letters
// average 6.4, and every caption came out wider than the box its template drew for it.

#include "platform/core/WinTypes.h"

#include <string>

struct TemplateScale {
    int alphabetWidth = 312;  // "A".."Z" and "a".."z" together, in pixels
    int baseY = 13;
    RECT ToPixels(const RECT& r) const;
};

// Never narrower or lower than the classic units of the size (6 x 13 at 8 points).
TemplateScale TemplateScaleForFont(int points, const std::string& face);
