#pragma once
// A context menu asked for from the keyboard arrives with the point (-1, -1); such a menu opens at the
// window's client origin. Any other point is kept.

#include "platform/core/WinTypes.h"

class CWnd;

POINT ContextMenuPoint(const CWnd& window, POINT point);
