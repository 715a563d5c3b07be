#pragma once
// An edit with its own text and background colours.

#include "controls/CColoredControl.h"
#include "platform/ui/CEdit.h"

class CColorEdit : public CColoredControl<CEdit> {};
