#pragma once
// Moves a child control's left and right edges to the fractions its layout recorded, for a parent now
// `width` wide; the control keeps its top and height, and is not moved when its edges are already there.

#include "platform/core/WinTypes.h"

class CProportionalLayout;
class CWnd;

void PlaceProportionally(CWnd& parent, CProportionalLayout& layout, UINT key, CWnd& child, int width);
