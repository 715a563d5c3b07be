#pragma once
// The "Change Font..." command of windows that keep one font in their settings record: the font
// dialog starts from that font and, on OK, the chosen font replaces it.

#include "platform/core/WinTypes.h"

class CWnd;

// True when the user chose a font (`font` holds it now, with a positive height); false leaves `font`
// as it was.
bool ChooseWindowFont(LOGFONT& font, CWnd* parent);
// The form of the windows drawn by lists (prints, executions, venue books): the dialog is also told to
// start from the record, and the chosen font is kept as the dialog gives it.
bool ChooseListFont(LOGFONT& font, CWnd* parent);
