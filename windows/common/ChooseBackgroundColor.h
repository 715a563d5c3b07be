#pragma once
// The "Change Background Color..." command of list windows: the full colour dialog starts from the
// colour the settings record keeps.

#include "platform/core/WinTypes.h"

class CWnd;

// True when the user chose a colour other than `color` (which holds it now); false leaves it as it was.
bool ChooseBackgroundColor(COLORREF& color, CWnd* parent);
