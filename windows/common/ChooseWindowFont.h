#pragma once
// The "Change Font..." command of windows that keep one font in their settings record: the font
// dialog starts from that font and, on OK, the chosen font replaces it with a positive height.

#include "platform/core/WinTypes.h"

class CWnd;

// True when the user chose a font (`font` holds it now); false leaves `font` as it was.
bool ChooseWindowFont(LOGFONT& font, CWnd* parent);
