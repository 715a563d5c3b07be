#pragma once
// The font a window starts with while its settings record names no face: the given face, height and
// weight with the character set and quality every window of the program stores (1 and 2).

#include "platform/core/WinTypes.h"

LOGFONT DefaultWindowFont(const char* face, int height, int weight);
