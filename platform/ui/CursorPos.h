#pragma once
// Where the mouse pointer is, in screen coordinates (interface thread). Windows that open at the
// pointer read it here.

#include "platform/core/WinTypes.h"

BOOL GetCursorPos(POINT* point);
