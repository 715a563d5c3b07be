#pragma once
// A window whose eleven-pair sorter colour scheme (Regular, Selection, Up Tick, Down Tick, Positive
// Value, Negative Value, Price Indication, New High, New Low, Open High, Open Low) the stock sorter
// colours dialog edits. Interface thread.

#include <string>

#include "platform/core/WinTypes.h"

class CDialog;

class IColorSchemeOwner {
public:
    virtual ~IColorSchemeOwner() = default;
    // The 22 colours in decimal joined by ",": recolours the window and stores the text.
    virtual void ApplyColorSettings(const std::string& text) = 0;
    // Items 0 to 10: the current or the construction (defaults) colour; any other item the button
    // face as background and 0 as text.
    virtual COLORREF GetColor(int item, bool text, bool defaults) const = 0;
    // The colours dialog is going; the window forgets it when it is the one it holds.
    virtual void ForgetColorsDialog(CDialog* dialog) = 0;
};
