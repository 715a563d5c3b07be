#pragma once
// A visible child control of a dialog template the controls register for their own dialogs: kind, id
// and text at x, y, cx by cy dialog units, with its style.

#include "platform/ui/text/DialogTemplateText.h"

ControlTemplate TemplateControl(ControlKind kind, UINT id, const char* text, int x, int y, int cx, int cy, DWORD style);
