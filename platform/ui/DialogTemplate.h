#pragma once
// Dialog templates as data: a dialog's id, caption, size in dialog units, font and controls (item
// id, kind, text, rectangle, style). Templates live in text files under resources/dialogs/ and are
// read on first use; code may also register templates (tests, generated dialogs).
//
// Format and parser in platform/ui/text/DialogTemplateText.h.

#include "platform/ui/text/DialogTemplateText.h"

#include <optional>
#include <string>

// Registry: registered templates first, then files under resources/dialogs/ (all read once).
void RegisterDialogTemplate(const DialogTemplate& dialog);
// Parses a text of templates and registers each good one; false when the text has an error.
bool RegisterDialogTemplates(const std::string& text);
std::optional<DialogTemplate> FindDialogTemplate(UINT id);

// Dialog units to pixels for a template font (base units of the classic 8-point dialog font: 6 x 13).
struct DialogUnits {
    int baseX = 6;
    int baseY = 13;
    int ToPixelsX(int dlu) const { return MulDiv(dlu, baseX, 4); }
    int ToPixelsY(int dlu) const { return MulDiv(dlu, baseY, 8); }
    RECT ToPixels(const RECT& r) const
    {
        return RECT{ToPixelsX(r.left), ToPixelsY(r.top), ToPixelsX(r.right), ToPixelsY(r.bottom)};
    }
};
DialogUnits DialogUnitsForFont(int points);
