#pragma once
// A static with its own text and background colours.

#include "controls/CColoredControl.h"
#include "platform/ui/CStatic.h"

class CColorStatic : public CColoredControl<CStatic> {};
